// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TControl.h"

#include <QEvent>

#include <utility>

// Keeps a control's caption, colours and cached line metrics, calling the derived class's hook
// only when a value really changes.
TControl::TControl(QWidget *parent) : QWidget(parent) {}

void TControl::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    // The new caption is stored first, so the hook can compare caption() with the old one.
    const QString previous = std::exchange(m_caption, caption);
    captionChanged(previous);
}

void TControl::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    colorChanged();
}

void TControl::setFontColor(TColor color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    fontColorChanged();
}

void TControl::setFontPixelSize(int pixels)
{
    setFontPixels(this, pixels);
}

const LineMetrics &TControl::lineMetrics() const
{
    if (!m_lineMetrics)
        m_lineMetrics = classicLineMetrics(font());
    return *m_lineMetrics;
}

void TControl::changeEvent(QEvent *event)
{
    // Also reached through setFontPixelSize; the next lineMetrics() call measures anew, so keep no
    // reference across a font change.
    if (event->type() == QEvent::FontChange)
        m_lineMetrics.reset();
    QWidget::changeEvent(event);
}
