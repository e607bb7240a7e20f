#include "TControl.h"

#include "Fonts.h"

#include <utility>

TControl::TControl(QWidget *parent) : QWidget(parent) {}

void TControl::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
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
