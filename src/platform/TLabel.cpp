// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLabel.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QEvent>
#include <QPainter>

#include <algorithm>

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

TLabel::TLabel(QWidget *parent) : TControl(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TLabel::captionChanged(const QString &)
{
    m_captionWidth.reset();
    fitToText();
    update();
    // Assistive tools read a label's caption as its name unless it has one;
    // while none is listening, they ask for it when they come.
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TLabel::colorChanged()
{
    if (!m_transparent)
        update();
}

void TLabel::fontColorChanged()
{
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

void TLabel::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    update();
}

namespace {

int wrappedFlags(TAlignment alignment)
{
    const int across = alignment == TAlignment::RightJustify ? Qt::AlignRight
                       : alignment == TAlignment::Center     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    return across | Qt::AlignTop | Qt::TextWordWrap;
}

} // namespace

int TLabel::wrappedHeight(int width) const
{
    const QMargins margins = contentsMargins();
    const QRect room(0, 0, std::max(1, width - margins.left() - margins.right()), QWIDGETSIZE_MAX);
    return QFontMetrics(font()).boundingRect(room, wrappedFlags(m_alignment), caption()).height()
           + margins.top() + margins.bottom();
}

QSize TLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int height = lineMetrics().height + margins.top() + margins.bottom();
    // A label as wide as its layout makes it (alignTop) need not measure its
    // text: shaping every line of a long listing only to be told its width
    // would cost the window's start for nothing.
    if (sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        return {0, height};
    if (!m_captionWidth)
        m_captionWidth = QFontMetrics(font()).horizontalAdvance(caption());
    return {*m_captionWidth + margins.left() + margins.right(), height};
}

QSize TLabel::minimumSizeHint() const
{
    // A long line is cut at the edge of its column, never allowed to widen it.
    const QMargins margins = contentsMargins();
    return {0, lineMetrics().height + margins.top() + margins.bottom()};
}

void TLabel::fitToText()
{
    updateGeometry();
    // Until the window is about to show, captions and fonts may still change:
    // measuring each of them would load fonts that never show.
    if (testAttribute(Qt::WA_WState_Polished))
        resize(sizeHint());
}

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
    // The base forgets the line metrics of the old font first.
    TControl::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_captionWidth.reset();
        fitToText();
    }
}

void TLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), toQColor(color()));
    if (m_wordWrap) {
        paintWrapped(painter);
        return;
    }

    // The line box as the classic platform lays it out: the baseline sits at
    // its ascent from the top, whatever ascent Qt reports for the font.
    const QRect area = contentsRect();
    const QFontMetricsF textMetrics(font());
    const double baseline = area.top() + lineMetrics().ascent;
    // One line, placed as a text rectangle would place it, but drawn
    // straight: laying a single line out as a paragraph costs more than
    // drawing it.
    const double width =
        m_alignment == TAlignment::LeftJustify ? 0.0 : textMetrics.horizontalAdvance(caption());
    double left = area.left();
    if (m_alignment == TAlignment::RightJustify)
        left += area.width() - width;
    else if (m_alignment == TAlignment::Center)
        left += (area.width() - width) / 2;
    const QPointF origin(left, baseline);
    if (isEnabled()) {
        painter.setPen(toQColor(fontColor()));
    } else {
        // Greyed the classic way: an etched copy in the highlight colour one
        // pixel down and right, under the text in the shadow colour.
        painter.setPen(systemColor(QPalette::Light));
        painter.drawText(origin + QPointF(1, 1), caption());
        painter.setPen(systemColor(QPalette::Dark));
    }
    painter.drawText(origin, caption());
}

void TLabel::paintWrapped(QPainter &painter)
{
    const QRect area = contentsRect();
    const int flags = wrappedFlags(m_alignment);
    if (isEnabled()) {
        painter.setPen(toQColor(fontColor()));
    } else {
        painter.setPen(systemColor(QPalette::Light));
        painter.drawText(area.translated(1, 1), flags, caption());
        painter.setPen(systemColor(QPalette::Dark));
    }
    painter.drawText(area, flags, caption());
}

void alignTop(QWidget *control, QWidget *parent)
{
    // The column decides the width.
    control->setSizePolicy(QSizePolicy::Ignored, control->sizePolicy().verticalPolicy());
    auto *column = qobject_cast<QBoxLayout *>(parent->layout());
    if (!column) {
        column = new QVBoxLayout(parent);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addStretch();
    }
    column->insertWidget(column->count() - 1, control);
}
