// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests share to read the window as the user sees it. The colours
// are written out here from the lesson's colour table, never taken from the
// program's own constants, so that a wrong colour in the program cannot pass
// for the right one.

#include "TForm1Access.h"

#include <QApplication>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QToolTip>

// Colours as the window's controls report them: $00BBGGRR, or a system
// colour (high bit set) with the system's colour index in the low byte.
inline constexpr TColor black = 0x000000;
inline constexpr TColor white = 0xFFFFFF;
inline constexpr TColor yellow = 0x00FFFF;      // red 255, green 255, blue 0
inline constexpr TColor blue = 0xFF0000;        // red 0, green 0, blue 255
inline constexpr TColor violet = 0xFA0580;      // red 128, green 5, blue 250
inline constexpr TColor lightOrange = 0x80C2FF; // red 255, green 194, blue 128
inline constexpr TColor lightGrey = 0xE9E9E9;   // the line numbers
inline constexpr TColor maroon = 0x000080;      // the boxes' letters
inline constexpr TColor infoBk = 0x80000018;    // the tooltip background, system colour 24

// A listing line's letters: normal, in the running outer block, in the
// running inner loop.
inline constexpr TColor normalLetters = black;
inline constexpr TColor markedLetters = blue;
inline constexpr TColor tintedLetters = violet;

// A value box's or cell's background, by what the current step did with it.
inline constexpr TColor normalBox = infoBk;
inline constexpr TColor writtenBox = yellow;
inline constexpr TColor readBox = lightOrange;

// The desktop's colour for hints, clInfoBk: the ground of the tooltips Qt
// shows (on Windows, COLOR_INFOBK).
inline QColor hintColour()
{
    return QToolTip::palette().color(QPalette::Active, QPalette::ToolTipBase);
}

// The pixel a colour shows as; system colours as the desktop has them.
inline QRgb shownAs(TColor colour)
{
    if (colour == infoBk)
        return hintColour().rgb();
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Whether any pixel of `image` is exactly `colour`.
inline bool hasPixel(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

inline bool hasPixel(const QImage &image, const QColor &colour)
{
    return hasPixel(image, colour.rgb());
}

// The listing lines painted yellow, in order; a line painted neither white
// nor yellow counts as its number negated, which is always wrong.
inline QList<int> highlightedLines(const TForm1 &form)
{
    QList<int> lines;
    for (int n = 1; n <= form.listingLineCount(); ++n) {
        const TColor background = form.listingLine(n).background;
        if (background == yellow)
            lines.append(n);
        else if (background != white)
            lines.append(-n);
    }
    return lines;
}

// The listing lines whose letters are in the colour, in order.
inline QList<int> linesIn(const TForm1 &form, TColor colour)
{
    QList<int> lines;
    for (int n = 1; n <= form.listingLineCount(); ++n)
        if (form.listingLine(n).letters == colour)
            lines.append(n);
    return lines;
}

// The one highlighted line, 0 for none, −1 for anything else.
inline int highlightedLine(const TForm1 &form)
{
    const QList<int> lines = highlightedLines(form);
    if (lines.isEmpty())
        return 0;
    return lines.size() == 1 && lines.first() > 0 ? lines.first() : -1;
}

// A random source for which every random(10) + 1 of the lesson gives 7.
inline int alwaysSeven(int)
{
    return 6;
}

// The screen area's text, line by line as the user reads it. Every line the
// lesson writes ends with a line break, so an empty screen has no lines.
inline QStringList screenLines(const QPlainTextEdit *memo)
{
    QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// The five buttons' states in bar order, Start to Pause: E enabled, - not.
inline QString enabledButtons(const TForm1 &form)
{
    QString states;
    for (const QPushButton *button :
         {form.bbStart, form.bbNext, form.bbStop, form.bbAuto, form.bbPauseAuto})
        states += button->isEnabled() ? 'E' : '-';
    return states;
}
