// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

#include "platform/Colors.h"

#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

// The display operations: the listing's highlight and letter colours, the
// value boxes and cells of the lesson's memory area, the screen. Their
// contracts are in LessonDisplay.h and WindowDisplay.h.

using namespace Graphics;

void TForm1::HighlightLine(int N)
{
    for (TLabel *line : ACodeString)
        line->setColor(clWhite);
    if (N >= 1 && N <= int(ACodeString.size()))
        ACodeString[std::size_t(N - 1)]->setColor(clCurrentLine);
}

void TForm1::MarkLines(const TLineSet &Lines)
{
    for (int m = 1; m <= int(ACodeString.size()); ++m)
        ACodeString[std::size_t(m - 1)]->setFontColor(Lines.contains(m) ? clMarked : clBlack);
}

void TForm1::TintLines(const TLineSet &Lines)
{
    for (int m = 1; m <= int(ACodeString.size()); ++m)
        if (Lines.contains(m))
            ACodeString[std::size_t(m - 1)]->setFontColor(clTinted);
}

void TForm1::ShowValue(TControl *Panel, const QString &Text, bool Highlight)
{
    Panel->setCaption(Text);
    if (Highlight)
        PaintPanel(Panel, BoxColour::Written);
}

void TForm1::PaintPanel(TControl *Panel, BoxColour Mode)
{
    if (const std::optional<TColor> background = boxBackground(Mode))
        Panel->setColor(*background);
}

void TForm1::ResetCells()
{
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            ZA[r][c]->setColor(clNormal);
}

void TForm1::PaintCell(int Row, int Col, TColor Color)
{
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            if (r == Row && c == Col)
                ZA[r][c]->setColor(Color);
}

void TForm1::HighlightError(int N)
{
    HighlightLine(0);
    if (N >= 1 && N <= int(ACodeString.size()))
        ACodeString[std::size_t(N - 1)]->setColor(clErrorLine);
}

void TForm1::HighlightCallers(const TLineSet &Lines)
{
    for (int m = 1; m <= int(ACodeString.size()); ++m) {
        TLabel *line = ACodeString[std::size_t(m - 1)];
        if (Lines.contains(m) && line->color() != clCurrentLine)
            line->setColor(clCallerLine);
    }
}

void TForm1::ShowLineInView(int N)
{
    if (N < 1 || N > int(ACodeString.size()))
        return;
    const TLabel *line = ACodeString[std::size_t(N - 1)];
    QScrollBar *scroll = ScrollBox1->verticalScrollBar();
    const int top = line->mapTo(Panel8, QPoint(0, 0)).y();
    const int bottom = top + line->height();
    const int shown = ScrollBox1->viewport()->height();
    if (top < scroll->value())
        scroll->setValue(top);
    else if (bottom > scroll->value() + shown)
        scroll->setValue(bottom - shown);
}

void TForm1::clearScreen()
{
    screenLines().Clear();
}

void TForm1::addLine(const QString &text)
{
    screenLines().Add(text);
}

void TForm1::replaceLastLine(const QString &text)
{
    TStrings screen = screenLines();
    screen.Put(screen.Count() - 1, text);
}

void TForm1::appendToLastLine(const QString &text)
{
    TStrings screen = screenLines();
    const int last = screen.Count() - 1;
    screen.Put(last, screen.Get(last) + text);
}

void TForm1::writeToScreen(const QString &text)
{
    TStrings screen = screenLines();
    const QStringList pieces = text.split(QLatin1Char('\n'));
    for (qsizetype piece = 0; piece < pieces.size(); ++piece) {
        const QString &written = pieces[piece];
        if (!written.isEmpty()) {
            if (screen.Count() == 0)
                screen.Add(written);
            else
                screen.Put(screen.Count() - 1, screen.Get(screen.Count() - 1) + written);
        }
        // A line break ends the line written on, the first one too.
        if (piece + 1 < pieces.size()) {
            if (screen.Count() == 0)
                screen.Add(QString());
            screen.Add(QString());
        }
    }
}

QString TForm1::screenText() const
{
    return mOut->toPlainText();
}

void TForm1::setScreenText(const QString &text)
{
    const QString shown = mOut->toPlainText();
    if (shown == text)
        return;
    qsizetype same = 0;
    const qsizetype common = std::min(shown.size(), text.size());
    while (same < common && shown[same] == text[same])
        ++same;
    QTextCursor cursor(mOut->document());
    cursor.setPosition(int(same));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(same));
    mOut->verticalScrollBar()->setValue(mOut->verticalScrollBar()->maximum());
}
