// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValueBox.h"

#include "platform/BoxLook.h"
#include "platform/Fonts.h"

ValueBox::ValueBox(QWidget *parent) : TPanel(parent)
{
    setBorderWidth(1);
    setBorderSingle(true);
    setColor(Graphics::clNormal);
    // Only size and weight are set here; the family comes from the shared default.
    QFont boxFont = defaultControlFont();
    // Pixels, unlike points, don't scale with the screen's logical DPI.
    boxFont.setPixelSize(40);
    boxFont.setBold(true);
    setFont(boxFont);
    setFontColor(Graphics::clMaroon);
    setCaption(unknownValue());
}
