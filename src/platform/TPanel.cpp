// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TPanel.h"

#include <QAccessible>
#include <QPainter>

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

} // namespace

TPanel::TPanel(QWidget *parent) : TControl(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::captionChanged(const QString &previous)
{
    update(captionRect());
    // Assistive tools read a box's caption as its value (Windows) or its
    // text (AT-SPI); while none is listening, they ask for it when they come.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent valueChanged(this, caption());
    QAccessible::updateAccessibility(&valueChanged);
    QAccessibleTextUpdateEvent textChanged(this, 0, previous, caption());
    QAccessible::updateAccessibility(&textChanged);
}

void TPanel::colorChanged()
{
    update();
}

void TPanel::fontColorChanged()
{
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
    painter.fillRect(inside, toQColor(color()));

    if (caption().isEmpty())
        return;
    // Centred the classic way: the font's whole line, Windows ascent plus
    // descent, sits in the middle of the area, and the baseline lies its
    // ascent below the line's top. Centring Qt's tighter line box instead
    // would lift a large caption several pixels.
    const QRect lineBox = captionLine();
    const QFontMetrics qtMetrics(font());
    const QRect textRect(lineBox.left(), lineBox.top() + lineMetrics().ascent - qtMetrics.ascent(),
                         lineBox.width(), qtMetrics.height());
    painter.setPen(toQColor(fontColor()));
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, caption());
}

QRect TPanel::captionLine() const
{
    const QRect area = captionRect();
    const int height = lineMetrics().height;
    return {area.left(), area.top() + (area.height() - height) / 2, area.width(), height};
}
