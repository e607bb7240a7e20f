// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TMemo.h"

#include "Fonts.h"

#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>

#include <utility>

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
}

void TMemo::setColor(TColor color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, toQColor(color));
    setPalette(colours);
}

void TMemo::setFontPixelSize(int pixels)
{
    setFontPixels(this, pixels);
}

void TMemo::setWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// The text takes the memo's font when the memo is first shown, not at every
// change before: the layout sets the face and then the size, and each change
// would lay the text out again in a font loaded only for that, while the
// second page's memo is not seen at start at all. From then on the text
// follows each change at once, as it would in any text edit.
void TMemo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange && !m_shown) {
        // The text edit's own handling of the change is only to pass the
        // font to its text, which is what waits; the frame's goes on.
        QAbstractScrollArea::changeEvent(event); // NOLINT(bugprone-parent-virtual-call)
        return;
    }
    QPlainTextEdit::changeEvent(event);
}

void TMemo::showEvent(QShowEvent *event)
{
    // Each setting lays the text out again, even in the font it has.
    if (!std::exchange(m_shown, true) && document()->defaultFont() != font())
        document()->setDefaultFont(font());
    QPlainTextEdit::showEvent(event);
}

int TStrings::Count() const
{
    const QTextDocument *document = m_memo->document();
    // The break after the last line leaves an empty block behind it.
    return document->blockCount() - (document->lastBlock().text().isEmpty() ? 1 : 0);
}

QString TStrings::Get(int index) const
{
    return m_memo->document()->findBlockByNumber(index).text();
}

void TStrings::Put(int index, const QString &text)
{
    const QTextBlock block = m_memo->document()->findBlockByNumber(index);
    if (!block.isValid() || index >= Count())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    showEnd();
}

void TStrings::Add(const QString &text)
{
    QTextCursor cursor(m_memo->document());
    cursor.movePosition(QTextCursor::End);
    if (!m_memo->document()->lastBlock().text().isEmpty())
        cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(text + QLatin1Char('\n'));
    showEnd();
}

void TStrings::Clear()
{
    m_memo->clear();
}

void TStrings::showEnd()
{
    m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
}
