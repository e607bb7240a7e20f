// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Controls.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <utility>

QColor toQColor(TColor color)
{
    if (color & 0x80000000u) {
        // The same index into the system colours that the classic toolkit
        // uses, mapped onto the palette role that Qt fills from the desktop.
        QPalette::ColorRole role = QPalette::Window;
        switch (color & 0xFFu) {
        case 0x08: role = QPalette::WindowText; break;
        case 0x0F: role = QPalette::Button; break;
        case 0x18: role = QPalette::ToolTipBase; break;
        default: break;
        }
        return QApplication::palette().color(QPalette::Active, role);
    }
    return {int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu)};
}

LineMetrics classicLineMetrics(const QFont &font)
{
    const QFontMetrics qtMetrics(font);
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    constexpr int winAscentAt = 74;
    constexpr int unitsPerEmAt = 18;
    if (os2.size() < winAscentAt + 4 || head.size() < unitsPerEmAt + 2)
        return {qtMetrics.ascent(), qtMetrics.height()};

    const auto bigEndian16 = [](const QByteArray &table, int at) {
        return int(quint8(table[at])) << 8 | int(quint8(table[at + 1]));
    };
    const int unitsPerEm = bigEndian16(head, unitsPerEmAt);
    if (unitsPerEm == 0)
        return {qtMetrics.ascent(), qtMetrics.height()};
    const double pixelsPerUnit = raw.pixelSize() / unitsPerEm;
    const int ascent = qRound(bigEndian16(os2, winAscentAt) * pixelsPerUnit);
    const int descent = qRound(bigEndian16(os2, winAscentAt + 2) * pixelsPerUnit);
    return {ascent, ascent + descent};
}

TLineSet::TLineSet(std::initializer_list<int> lines)
{
    for (int line : lines)
        include(line);
}

TLineSet TLineSet::range(int first, int last)
{
    TLineSet set;
    for (int line = first; line <= last; ++line)
        set.include(line);
    return set;
}

void TLineSet::include(int line)
{
    if (line >= 0 && line < int(bits.size()))
        bits.set(std::size_t(line));
}

bool TLineSet::contains(int line) const
{
    return line >= 0 && line < int(bits.size()) && bits.test(std::size_t(line));
}

namespace {

// Draws a one-pixel frame, top and left in one colour, bottom and right in
// the other, and shrinks the rectangle to what lies inside it.
void frame3D(QPainter &painter, QRect &rect, const QColor &topLeft, const QColor &bottomRight)
{
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topLeft);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    rect.adjust(1, 1, -1, -1);
}

QColor systemColor(QPalette::ColorRole role)
{
    return QApplication::palette().color(QPalette::Active, role);
}

int qtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::RightJustify: return Qt::AlignRight;
    case TAlignment::Center: return Qt::AlignHCenter;
    case TAlignment::LeftJustify: break;
    }
    return Qt::AlignLeft;
}

// The layout gives fonts in pixels, which its own font property cannot hold.
void setFontPixels(QWidget *control, int pixels)
{
    QFont font = control->font();
    font.setPixelSize(pixels);
    control->setFont(font);
}

} // namespace

TPanel::TPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    const QString previous = std::exchange(m_caption, caption);
    update(captionRect());
    // Assistive tools read a box's caption as its value (Windows) or its
    // text (AT-SPI).
    QAccessibleValueChangeEvent valueChanged(this, m_caption);
    QAccessible::updateAccessibility(&valueChanged);
    QAccessibleTextUpdateEvent textChanged(this, 0, previous, m_caption);
    QAccessible::updateAccessibility(&textChanged);
}

void TPanel::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TPanel::setFontColor(TColor color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    update(captionRect());
}

void TPanel::setBevelOuter(bool raised)
{
    m_bevelRaised = raised;
    update();
}

void TPanel::setBorderSingle(bool single)
{
    m_borderSingle = single;
    update();
}

void TPanel::setBorderWidth(int width)
{
    m_borderWidth = width;
    update();
}

void TPanel::setFontPixelSize(int pixels)
{
    setFontPixels(this, pixels);
}

int TPanel::edgeWidth() const
{
    return (m_borderSingle ? 2 : 0) + (m_bevelRaised ? 1 : 0);
}

QRect TPanel::captionRect() const
{
    const int edge = edgeWidth() + m_borderWidth;
    return rect().adjusted(edge, edge, -edge, -edge);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect inside = rect();
    if (m_borderSingle) {
        // The sunken client edge: two pixels deep.
        frame3D(painter, inside, systemColor(QPalette::Dark), systemColor(QPalette::Light));
        frame3D(painter, inside, systemColor(QPalette::Shadow), systemColor(QPalette::Midlight));
    }
    if (m_bevelRaised)
        frame3D(painter, inside, systemColor(QPalette::Light), systemColor(QPalette::Dark));
    painter.fillRect(inside, toQColor(m_color));

    if (m_caption.isEmpty())
        return;
    // Centred the classic way: the font's whole line, Windows ascent plus
    // descent, sits in the middle of the area, and the baseline lies its
    // ascent below the line's top. Centring Qt's tighter line box instead
    // would lift a large caption several pixels.
    const QRect lineBox = captionLine();
    const QFontMetrics qtMetrics(font());
    const QRect textRect(lineBox.left(), lineBox.top() + lineMetrics().ascent - qtMetrics.ascent(),
                         lineBox.width(), qtMetrics.height());
    painter.setPen(toQColor(m_fontColor));
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_caption);
}

QRect TPanel::captionLine() const
{
    const QRect area = captionRect();
    const int height = lineMetrics().height;
    return {area.left(), area.top() + (area.height() - height) / 2, area.width(), height};
}

const LineMetrics &TPanel::lineMetrics() const
{
    if (!m_lineMetrics)
        m_lineMetrics = classicLineMetrics(font());
    return *m_lineMetrics;
}

void TPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_lineMetrics.reset();
    QWidget::changeEvent(event);
}

TLabel::TLabel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TLabel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    fitToText();
    update();
    // Assistive tools read a label's caption as its name unless it has one.
    if (accessibleName().isEmpty()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TLabel::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    if (!m_transparent)
        update();
}

void TLabel::setFontColor(TColor color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    if (isEnabled())
        update();
}

void TLabel::setTransparent(bool transparent)
{
    m_transparent = transparent;
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    update();
}

void TLabel::setAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TLabel::setFontPixelSize(int pixels)
{
    setFontPixels(this, pixels);
}

QSize TLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {QFontMetrics(font()).horizontalAdvance(m_caption) + margins.left() + margins.right(),
            lineMetrics().height + margins.top() + margins.bottom()};
}

QSize TLabel::minimumSizeHint() const
{
    // A long line is cut at the edge of its column, never allowed to widen it.
    return {0, sizeHint().height()};
}

const LineMetrics &TLabel::lineMetrics() const
{
    if (!m_lineMetrics)
        m_lineMetrics = classicLineMetrics(font());
    return *m_lineMetrics;
}

void TLabel::fitToText()
{
    updateGeometry();
    // Until the window is about to show, captions and fonts may still change:
    // measuring each of them would load fonts that never show.
    if (testAttribute(Qt::WA_WState_Polished))
        resize(sizeHint());
}

namespace {

bool holds(const QLayout *layout, const QWidget *widget)
{
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        if (item->widget() == widget || (item->layout() && holds(item->layout(), widget)))
            return true;
    }
    return false;
}

} // namespace

bool TLabel::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A label placed by hand fits its text once its font is final; one in a
    // layout gets its size from there.
    if (event->type() == QEvent::Polish) {
        const QLayout *layout = parentWidget() ? parentWidget()->layout() : nullptr;
        if (!layout || !holds(layout, this))
            resize(sizeHint());
    }
    return handled;
}

void TLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_lineMetrics.reset();
        fitToText();
    }
    QWidget::changeEvent(event);
}

void TLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), toQColor(m_color));

    const int flags = qtAlignment(m_alignment) | Qt::AlignTop | Qt::TextSingleLine;
    // The line box as the classic platform lays it out: the baseline sits at
    // its ascent from the top, whatever ascent Qt reports for the font.
    QRect textRect = contentsRect();
    textRect.setTop(textRect.top() + lineMetrics().ascent - QFontMetrics(font()).ascent());
    if (isEnabled()) {
        painter.setPen(toQColor(m_fontColor));
    } else {
        // Greyed the classic way: an etched copy in the highlight colour one
        // pixel down and right, under the text in the shadow colour.
        painter.setPen(systemColor(QPalette::Light));
        painter.drawText(textRect.translated(1, 1), flags, m_caption);
        painter.setPen(systemColor(QPalette::Dark));
    }
    painter.drawText(textRect, flags, m_caption);
}

void alignTop(QWidget *control, QWidget *parent)
{
    auto *column = qobject_cast<QBoxLayout *>(parent->layout());
    if (!column) {
        column = new QVBoxLayout(parent);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addStretch();
    }
    column->insertWidget(column->count() - 1, control);
}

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

int TStrings::Count() const
{
    const QTextDocument *document = memo->document();
    // The break after the last line leaves an empty block behind it.
    return document->blockCount() - (document->lastBlock().text().isEmpty() ? 1 : 0);
}

QString TStrings::Get(int index) const
{
    return memo->document()->findBlockByNumber(index).text();
}

void TStrings::Put(int index, const QString &text)
{
    const QTextBlock block = memo->document()->findBlockByNumber(index);
    if (!block.isValid() || index >= Count())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    showEnd();
}

void TStrings::Add(const QString &text)
{
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    if (!memo->document()->lastBlock().text().isEmpty())
        cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(text + QLatin1Char('\n'));
    showEnd();
}

void TStrings::Clear()
{
    memo->clear();
}

void TStrings::showEnd()
{
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
}

TTimer::TTimer(QObject *parent) : QObject(parent)
{
    // The lesson's one-second rhythm must not drift by the coarse timer's 5 %.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &TTimer::wake);
}

void TTimer::setEnabled(bool on)
{
    if (!on) {
        timer.stop();
    } else if (!timer.isActive()) {
        due = QDeadlineTimer(interval, Qt::PreciseTimer);
        waitForDue();
    }
}

void TTimer::setInterval(int milliseconds)
{
    interval = milliseconds;
    // As a running Qt timer does: the wait starts over with the new length.
    if (timer.isActive()) {
        due = QDeadlineTimer(interval, Qt::PreciseTimer);
        waitForDue();
    }
}

void TTimer::waitForDue()
{
    // The kernel lets a sleep overshoot by a thousandth of its length: a
    // millisecond on the lesson's second, which every automatic step would
    // add to the next. So the long part of the wait ends a little early, the
    // rest is slept in whole milliseconds, too short to overshoot, and the
    // last fraction of a millisecond, which no Qt timer can express, passes
    // in the event loop.
    constexpr qint64 millisecond = 1000LL * 1000;
    constexpr qint64 shortSleep = 20 * millisecond;
    const qint64 left = due.remainingTimeNSecs();
    const qint64 sleep = left > 2 * shortSleep ? left - shortSleep : std::max<qint64>(left, 0);
    timer.start(int(sleep / millisecond));
}

void TTimer::wake()
{
    if (!due.hasExpired()) {
        waitForDue();
        return;
    }
    // Still on after the tick unless its handler switches it off; the next
    // tick keeps to the rhythm of the first, as a repeating timer does.
    due = QDeadlineTimer::addNSecs(due, qint64(interval) * 1000 * 1000);
    if (due.hasExpired())
        due = QDeadlineTimer(interval, Qt::PreciseTimer);
    waitForDue();
    emit OnTimer();
}
