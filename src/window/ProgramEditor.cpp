// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramEditor.h"

#include "ownprogram/ProgramDocument.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The listing's own sizes: the number column at its narrowest, the white
// gap between numbers and code.
constexpr int leastNumberWidth = 30;
constexpr int gapWidth = 15;
// The listing's rows lie on a panel with a raised edge of one pixel, white
// at the top and left, the shadow colour at the right; the text keeps that
// pixel's distance, and the edge shows beside it.
constexpr int panelEdge = 1;
// The caret's width, and a pixel on either side of it.
constexpr int caretWidth = 2;
constexpr int caretRoom = caretWidth + 2;

} // namespace

// Rows as the listing has them: each line as high as the classic platform
// makes a line of the font, its baseline where the platform puts it. Qt's
// own metrics give a tighter line (24 pixels instead of 29 for 24-pixel
// Tahoma); the lines Qt lays out are moved into the taller rows here, as
// each block's place is asked for before it is drawn or hit.
class ListingRowLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    void setRows(int height, int baselineDrop)
    {
        m_height = height;
        m_drop = baselineDrop;
    }

    // Room past the longest line for the caret behind its last letter,
    // which the view scrolls to along a long line.
    QSizeF documentSize() const override
    {
        return QPlainTextDocumentLayout::documentSize() + QSizeF(caretRoom, 0);
    }

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (!block.isVisible() || m_height <= 0)
            return rect;
        QTextLayout *layout = block.layout();
        for (int index = 0; index < layout->lineCount(); ++index) {
            QTextLine line = layout->lineAt(index);
            const QPointF place(line.position().x(), index * m_height + m_drop);
            if (line.position() != place)
                line.setPosition(place);
        }
        rect.setHeight(std::max(1, layout->lineCount()) * m_height);
        return rect;
    }

private:
    int m_height = 0;
    int m_drop = 0;
};

// The white panel the text lies on, as wide as the editor inside its frame:
// what shows of it beside the text is the number column, the gap and the
// panel's edge. The editor draws it.
class ProgramLineNumbers : public QWidget
{
public:
    explicit ProgramLineNumbers(ProgramEditor *editor) : QWidget(editor), m_editor(editor)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->paintNumbers(event); }

    // A click on a number puts the caret at the start of its line.
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPointF inText =
            m_editor->intoLetters({0, event->position().y() - m_editor->viewport()->y() + y()});
        QTextCursor cursor = m_editor->cursorForPosition(inText.toPoint());
        cursor.movePosition(QTextCursor::StartOfBlock);
        m_editor->setTextCursor(cursor);
        m_editor->setFocus(Qt::MouseFocusReason);
        event->accept();
    }

private:
    ProgramEditor *m_editor;
};

ProgramEditor::ProgramEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    auto *text = new QTextDocument(this);
    m_rows = new ListingRowLayout(text);
    text->setDocumentLayout(m_rows);
    text->setDocumentMargin(0);
    setDocument(text);
    m_numbers = new ProgramLineNumbers(this);
    // Under the text and the scroll bars: what shows of it is the number
    // column and the panel's edge around the text.
    m_numbers->lower();

    setAccessibleName(QStringLiteral("Текст программы"));
    // The listing's box: a sunken edge, white ground, black letters.
    setFrameShape(QFrame::WinPanel);
    setFrameShadow(QFrame::Sunken);
    // Long lines run on past the right edge, as the listing's do; the view
    // follows the caret there.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCursorWidth(caretWidth);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, toQColor(Graphics::clWhite));
    colours.setColor(QPalette::Text, toQColor(Graphics::clBlack));
    // Qt marks a selection only as high as its own, tighter line; the
    // editor paints it the height of the row itself (paintRows), and Qt
    // only turns the selected letters light.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Highlight, Qt::transparent);
    setPalette(colours);

    QFont code = defaultControlFont();
    code.setPixelSize(24);
    code.setBold(true);
    setFont(code);
    takeFont();

    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(checkDelayMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &ProgramEditor::checkNow);
    connect(text, &QTextDocument::contentsChanged, this, &ProgramEditor::contentsEdited);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &ProgramEditor::placeNumbers);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy != 0)
            m_numbers->update();
        else
            m_numbers->update(0, rect.y() + panelEdge, m_numbers->width(), rect.height());
    });
    // A selection is painted by the editor: it changes when the caret does.
    connect(this, &QPlainTextEdit::selectionChanged, viewport(), qOverload<>(&QWidget::update));
}

ProgramEditor::~ProgramEditor() = default;

void ProgramEditor::takeFont()
{
    const LineMetrics classic = classicLineMetrics(font());
    m_rowHeight = classic.height;
    m_drop = classic.ascent - QFontMetrics(font()).ascent();
    m_rows->setRows(m_rowHeight, m_drop);
    document()->setDefaultFont(font());
    // A tab stands for four columns, as the listing expands it.
    setTabStopDistance(4 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    document()->markContentsDirty(0, document()->characterCount());
    placeNumbers();
}

int ProgramEditor::codeLeft() const
{
    return m_numberWidth + gapWidth;
}

int ProgramEditor::lineCount() const
{
    // The break after the last line leaves an empty block behind it, which
    // the listing does not count as a line.
    const int blocks = blockCount();
    return blocks > 1 && document()->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

void ProgramEditor::placeNumbers()
{
    // Wide enough for the largest line number, never narrower than the
    // lesson's column, as the listing's.
    const QFontMetrics digits(font());
    const int width =
        std::max(leastNumberWidth, digits.horizontalAdvance(QString::number(lineCount())) + 2);
    if (width != m_numberWidth) {
        m_numberWidth = width;
        setViewportMargins(panelEdge + codeLeft(), panelEdge, panelEdge, 0);
        m_numbers->update();
    }
    m_numbers->setGeometry(contentsRect());
}

void ProgramEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    placeNumbers();
}

void ProgramEditor::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_rows)
        takeFont();
}

void ProgramEditor::beginSession(ProgramDocument *document, int line)
{
    endSession();
    m_document = document;
    m_loading = true;
    setPlainText(document->text());
    m_loading = false;
    QTextCursor caret(this->document()->findBlockByNumber(std::clamp(line, 1, blockCount()) - 1));
    setTextCursor(caret);
    ensureCursorVisible();
    // Another program in its place (opened, taken back after a crash) is
    // a new session of its own.
    m_writeThrough = connect(document, &ProgramDocument::replaced, this, [this] {
        if (!m_document.isNull() && m_document->text() != programText())
            beginSession(m_document, 1);
    });
    checkNow();
}

void ProgramEditor::endSession()
{
    disconnect(m_writeThrough);
    m_checkTimer.stop();
    m_document = nullptr;
}

QString ProgramEditor::programText() const
{
    return document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void ProgramEditor::contentsEdited()
{
    if (m_loading || !m_document)
        return;
    m_document->setText(programText());
    m_checkTimer.start();
    // A last line typed into gets its number, and may widen the column.
    placeNumbers();
}

void ProgramEditor::checkNow()
{
    m_checkTimer.stop();
    const auto compiled = pascal::Program::compile(programText());
    if (const auto *found = std::get_if<pascal::Diagnostic>(&compiled))
        showError(*found);
    else
        showError(std::nullopt);
}

void ProgramEditor::showError(std::optional<pascal::Diagnostic> found)
{
    const QString before = m_error ? m_error->text() : QString();
    const QString now = found ? found->text() : QString();
    m_error = std::move(found);
    if (m_error) {
        // An error past the last line (a missing "end.") is marked on the
        // last line, where the text stops short.
        const int row = std::clamp(m_error->line, 1, lineCount());
        m_errorAt = QTextCursor(document()->findBlockByNumber(row - 1));
    } else {
        m_errorAt = QTextCursor();
    }
    viewport()->update();
    if (now == before)
        return;
    setAccessibleDescription(now);
    emit errorChanged(now);
}

int ProgramEditor::errorRow() const
{
    return m_error && !m_errorAt.isNull() ? m_errorAt.blockNumber() + 1 : 0;
}

bool ProgramEditor::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the editor uses itself, whatever the window would make of
        // them: Escape leaves editing rather than stopping a run.
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool ctrl = modifiers == Qt::ControlModifier;
        const bool ctrlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
        if ((key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
            || (ctrl && (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y))
            || (ctrlShift && key->key() == Qt::Key_Z)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ProgramEditor::keyPressEvent(QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        emit leaveRequested();
        return;
    }
    if (key == Qt::Key_Z && modifiers == Qt::ControlModifier) {
        undo();
        return;
    }
    if ((key == Qt::Key_Y && modifiers == Qt::ControlModifier)
        || (key == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
        redo();
        return;
    }
    if (key == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        insertPlainText(QStringLiteral("  "));
        return;
    }
    // Shift+Enter too: a line break inside a line (U+2028) would be one
    // row in the editor and two lines for the compiler.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter)
        && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
        insertLineBreak();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ProgramEditor::insertLineBreak()
{
    QTextCursor cursor = textCursor();
    QTextCursor start = cursor;
    start.setPosition(cursor.selectionStart());
    const QString line = start.block().text();
    qsizetype indent = 0;
    while (indent < line.size()
           && (line.at(indent) == QLatin1Char(' ') || line.at(indent) == QLatin1Char('\t')))
        ++indent;
    indent = std::min<qsizetype>(indent, start.positionInBlock());
    cursor.beginEditBlock();
    cursor.insertText(QLatin1Char('\n') + line.left(indent));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ProgramEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Every kind of line end a pasted text may bring makes a line of its
    // own, as a file's line ends do.
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    insertPlainText(text);
    ensureCursorVisible();
}

void ProgramEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void ProgramEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

QPointF ProgramEditor::intoLetters(const QPointF &at) const
{
    const QTextBlock first = firstVisibleBlock();
    if (!first.isValid() || m_rowHeight <= 0)
        return at;
    const QTextLine line = first.layout()->lineAt(0);
    const qreal top = blockBoundingGeometry(first).translated(contentOffset()).top();
    const qreal row = std::floor((at.y() - top) / m_rowHeight);
    const qreal letters = line.isValid() ? line.y() + line.height() / 2 : m_rowHeight / 2.0;
    return {at.x(), top + row * m_rowHeight + letters};
}

namespace {

// The same event at another place.
std::unique_ptr<QMouseEvent> movedTo(const QMouseEvent *event, const QPointF &place)
{
    auto moved = std::make_unique<QMouseEvent>(
        event->type(), place, event->scenePosition(), event->globalPosition(), event->button(),
        event->buttons(), event->modifiers(), event->pointingDevice());
    moved->setTimestamp(event->timestamp());
    return moved;
}

} // namespace

// Clicks between one row's letters and the next row's, in the rows' extra
// height, land on the row they are in rather than at its start or end.
void ProgramEditor::mousePressEvent(QMouseEvent *event)
{
    const auto moved = movedTo(event, intoLetters(event->position()));
    QPlainTextEdit::mousePressEvent(moved.get());
    event->setAccepted(moved->isAccepted());
}

void ProgramEditor::mouseMoveEvent(QMouseEvent *event)
{
    const auto moved = movedTo(event, intoLetters(event->position()));
    QPlainTextEdit::mouseMoveEvent(moved.get());
    event->setAccepted(moved->isAccepted());
}

void ProgramEditor::mouseReleaseEvent(QMouseEvent *event)
{
    const auto moved = movedTo(event, intoLetters(event->position()));
    QPlainTextEdit::mouseReleaseEvent(moved.get());
    event->setAccepted(moved->isAccepted());
}

void ProgramEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    const auto moved = movedTo(event, intoLetters(event->position()));
    QPlainTextEdit::mouseDoubleClickEvent(moved.get());
    event->setAccepted(moved->isAccepted());
}

void ProgramEditor::paintEvent(QPaintEvent *event)
{
    paintRows();
    QPlainTextEdit::paintEvent(event);
    // A text that fits lies on a panel as tall as the box, whose lower
    // edge shows at the bottom; a longer one runs on below it.
    if (!verticalScrollBar()->isVisible()) {
        QPainter painter(viewport());
        painter.fillRect(QRect(0, viewport()->height() - panelEdge, viewport()->width(), panelEdge),
                         systemColor(QPalette::Dark));
    }
}

void ProgramEditor::paintRows()
{
    QPainter painter(viewport());
    const QPointF offset = contentOffset();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int marked = errorRow();
    if (marked > 0) {
        const QTextBlock block = document()->findBlockByNumber(marked - 1);
        const QRectF row = blockBoundingGeometry(block).translated(offset);
        if (row.bottom() >= 0 && row.top() <= height)
            painter.fillRect(QRectF(0, row.top(), width, row.height()),
                             toQColor(Graphics::clErrorLine));
    }

    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QColor selection = QApplication::palette(this).color(
        isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    // The line break of a selected line shows as a blank's width.
    const qreal lineBreak = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF row = blockBoundingGeometry(block).translated(offset);
        if (row.top() > height || block.position() > end)
            break;
        const QTextLayout *layout = block.layout();
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int from = std::max(start, lineStart);
            const int to = std::min(end, lineEnd);
            if (from > to || (from == to && end <= lineEnd))
                continue;
            const qreal left = line.cursorToX(from - block.position());
            qreal right = line.cursorToX(to - block.position());
            if (end > lineEnd)
                right += lineBreak;
            painter.fillRect(QRectF(offset.x() + left, row.top() + index * m_rowHeight,
                                    right - left, m_rowHeight),
                             selection);
        }
    }
}

void ProgramEditor::paintNumbers(QPaintEvent *event)
{
    QPainter painter(m_numbers);
    painter.fillRect(event->rect(), toQColor(Graphics::clWhite));
    const QRect text = viewport()->geometry().translated(-m_numbers->pos());
    painter.fillRect(QRect(text.right() + 1, 0, panelEdge, text.bottom() + 1),
                     systemColor(QPalette::Dark));
    // The panel's lower edge under the numbers, where the text paints the
    // rest of it (paintEvent).
    if (!verticalScrollBar()->isVisible())
        painter.fillRect(QRect(0, text.bottom(), text.left(), panelEdge),
                         systemColor(QPalette::Dark));
    // Each number within its column, as a label of that width cuts it.
    const QRect column(panelEdge, text.top(), m_numberWidth, text.height());
    painter.setClipRect(column);
    painter.setFont(font());
    painter.setPen(toQColor(Graphics::clLineNumber));
    const QPointF offset = contentOffset() + QPointF(0, text.top());
    const int lines = lineCount();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && block.blockNumber() < lines;
         block = block.next()) {
        const QRectF row = blockBoundingGeometry(block).translated(offset);
        if (row.top() > event->rect().bottom())
            break;
        if (row.bottom() < event->rect().top())
            continue;
        const QRect number(column.left(), int(row.top()) + m_drop, m_numberWidth, m_rowHeight);
        painter.drawText(number, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                         QString::number(block.blockNumber() + 1));
    }
}
