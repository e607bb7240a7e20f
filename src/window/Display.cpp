// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

#include "OwnListing.h"
#include "platform/Colors.h"

#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

// The display operations: the listing's highlight and letter colours, the
// value boxes and cells of the lesson's memory area, the screen. Their
// contracts are in LessonDisplay.h and WindowDisplay.h.

using namespace Graphics;

// Whitens the whole listing first, so an error's or a caller's background goes too and at most one
// line is left coloured. An N outside 1..line count, such as 0, only clears.
void TForm1::HighlightLine(int N)
{
    const int lines = listingLineCount();
    for (int m = 1; m <= lines; ++m)
        setLineBackground(m, clWhite);
    if (N >= 1 && N <= lines)
        setLineBackground(N, clCurrentLine);
}

void TForm1::MarkLines(const TLineSet &Lines)
{
    const int lines = listingLineCount();
    for (int m = 1; m <= lines; ++m)
        setLineLetters(m, Lines.contains(m) ? clMarked : clBlack);
}

// Colours only the lines given and resets none, so it goes over what MarkLines set. Called before
// MarkLines it would be lost, as that sets every line's letters.
void TForm1::TintLines(const TLineSet &Lines)
{
    const int lines = listingLineCount();
    for (int m = 1; m <= lines; ++m)
        if (Lines.contains(m))
            setLineLetters(m, clTinted);
}

void TForm1::ShowValue(TControl *Panel, const QString &Text, bool Highlight)
{
    Panel->setCaption(Text);
    if (Highlight)
        PaintPanel(Panel, BoxColour::Written);
}

void TForm1::PaintPanel(TControl *Panel, BoxColour Mode)
{
    // A mode for which boxBackground() gives no colour leaves the panel as it was.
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
    if (N >= 1 && N <= listingLineCount())
        setLineBackground(N, clErrorLine);
}

void TForm1::HighlightPosition(int N, const TLineSet &Callers)
{
    const int lines = listingLineCount();
    // The current line wins over a caller's: a line that is both, as recursion can make it, shows
    // as the one running.
    for (int m = 1; m <= lines; ++m)
        setLineBackground(m, m == N ? clCurrentLine : Callers.contains(m) ? clCallerLine : clWhite);
}

void TForm1::MarkLoops(const TLineSet &Outer, const TLineSet &Inner)
{
    const int lines = listingLineCount();
    // Inner wins where the sets overlap. The result is that of MarkLines(Outer) followed by
    // TintLines(Inner), in one pass.
    for (int m = 1; m <= lines; ++m)
        setLineLetters(m, Inner.contains(m) ? clTinted : Outer.contains(m) ? clMarked : clBlack);
}

void TForm1::ShowLineInView(int N)
{
    if (!m_ownListing || N < 1 || N > m_ownListing->lineCount())
        return;
    // The line with two lines of context above and below it, as far as the
    // listing has them; nothing moves while that is all in view.
    constexpr int context = 2;
    // lineRect() counts from the listing's own top, the scroll bar from Panel8's; the offset
    // brings both to the same origin.
    const int offset = m_ownListing->mapTo(Panel8, QPoint(0, 0)).y();
    const QRect line = m_ownListing->lineRect(N).translated(0, offset);
    const QRect wanted =
        m_ownListing->lineRect(std::max(1, N - context))
            .united(m_ownListing->lineRect(std::min(m_ownListing->lineCount(), N + context)))
            .translated(0, offset);
    QScrollBar *scroll = ScrollBox1->verticalScrollBar();
    const int shown = ScrollBox1->viewport()->height();
    const int top = scroll->value();
    // QRect's bottom() is the last row of pixels inside it, hence the strict comparison here and
    // the + 1 below.
    if (wanted.top() >= top && wanted.bottom() < top + shown)
        return;
    if (wanted.height() > shown) {
        // Too low a view for the context: the line in its middle.
        scroll->setValue(line.center().y() - shown / 2);
    } else if (wanted.top() < top) {
        scroll->setValue(wanted.top());
    } else {
        scroll->setValue(wanted.bottom() + 1 - shown);
    }
}

int TForm1::listingLineCount() const
{
    return m_ownListing ? m_ownListing->lineCount() : int(ACodeString.size());
}

TForm1::ListingLine TForm1::listingLine(int N) const
{
    if (m_ownListing)
        return {m_ownListing->text(N), m_ownListing->background(N), m_ownListing->letters(N)};
    if (N < 1 || N > int(ACodeString.size()))
        return {};
    const TLabel *line = ACodeString[std::size_t(N - 1)];
    return {line->caption(), line->color(), line->fontColor()};
}

// N must be within 1..listingLineCount(), as the loops above keep it: the labels are indexed by N
// − 1 with no check here. The same holds for setLineLetters.
void TForm1::setLineBackground(int N, TColor colour)
{
    if (m_ownListing)
        m_ownListing->setBackground(N, colour);
    else
        ACodeString[std::size_t(N - 1)]->setColor(colour);
}

void TForm1::setLineLetters(int N, TColor colour)
{
    if (m_ownListing)
        m_ownListing->setLetters(N, colour);
    else
        ACodeString[std::size_t(N - 1)]->setFontColor(colour);
}

void TForm1::clearScreen()
{
    screenLines().Clear();
}

void TForm1::addLine(const QString &text)
{
    screenLines().Add(text);
}

// Needs a line on the screen already, since with none the index would be −1; appendToLastLine
// needs one too.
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

// Goes on from the end of the last line, unlike addLine. With "x" last, "ab\ncd" makes it "xab"
// and puts "cd" on a new line. Text ending in a break leaves an empty line, to which the next call
// adds.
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

// Replaces only what follows the common beginning. From "a\nbc" to "a\nbd" the first 3 characters
// stay and "c" gives way to "d". Equal text returns early, so the view does not scroll.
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
    // Inserting replaces the selection. Where the new text is just a beginning of the old, mid()
    // is empty and the tail is only removed.
    cursor.insertText(text.mid(same));
    // The cursor above is not the widget's own, so editing through it does not bring the end into
    // view.
    mOut->verticalScrollBar()->setValue(mOut->verticalScrollBar()->maximum());
}
