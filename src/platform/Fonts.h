// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Fonts the way the classic platform hands them out and measures them.

#include <QFont>

class QWidget;

// The face and size the classic platform gives every new control, Tahoma
// 11 pixels; the lesson window keeps it as its own font.
QFont defaultControlFont();

// The layout gives font sizes in pixels, which a widget's font property
// cannot hold.
void setFontPixels(QWidget *control, int pixels);

// The height of a line of text and the distance from its top to the
// baseline, as the classic platform measures them: from the font's Windows
// ascent and descent. Qt's own metrics may come from other tables of the
// same font and give a tighter line (24 instead of 29 pixels for 24-pixel
// Tahoma), which would squeeze the listing.
struct LineMetrics
{
    int ascent = 0;
    int height = 0;
};
LineMetrics classicLineMetrics(const QFont &font);
