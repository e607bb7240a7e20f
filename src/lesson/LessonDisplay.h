// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/BoxLook.h"
#include "platform/Colors.h"
#include "platform/TControl.h"
#include "platform/TLineSet.h"

#include <QString>

// The display operations the lesson draws through: the listing's lines, the
// value boxes and cells of the memory area, and the screen. The window
// implements them on its components; the lesson changes what is shown only
// through these, and never a widget itself.
//
// Listing lines are numbered from 1; a line set may hold numbers that are
// not lines, which change nothing. A box is a value box or an array cell;
// cells are addressed by the lesson's row and column, 1 … 3 and 1 … 5.
class LessonDisplay
{
public:
    // Makes line N the one about to run (yellow); any N that is not a
    // listing line, 0 among them, only clears the highlight.
    virtual void HighlightLine(int N) = 0;
    // Blue letters for the lines in the set, black for every other line.
    virtual void MarkLines(const TLineSet &Lines) = 0;
    // Violet letters for the lines in the set; the others stay as they are.
    virtual void TintLines(const TLineSet &Lines) = 0;

    // Shows Text in the box; with Highlight, paints it written as well,
    // otherwise its colour stays.
    virtual void ShowValue(TControl *Panel, const QString &Text, bool Highlight) = 0;
    // Mode −1 paints the box read, 0 normal, 1 written; any other mode
    // changes nothing.
    virtual void PaintPanel(TControl *Panel, BoxColour Mode) = 0;
    // Every cell normal.
    virtual void ResetCells() = 0;
    // Paints the one cell at Row, Col in Color; any other coordinates paint
    // nothing.
    virtual void PaintCell(int Row, int Col, TColor Color) = 0;

    // The screen area, line by line, each line ending in a line break: it is
    // cleared, a line is added at its end, its last line is replaced, or
    // text is appended to its last line. The last two need a line there.
    virtual void clearScreen() = 0;
    virtual void addLine(const QString &text) = 0;
    virtual void replaceLastLine(const QString &text) = 0;
    virtual void appendToLastLine(const QString &text) = 0;

protected:
    // Never deleted through this: the window that implements it owns itself.
    ~LessonDisplay() = default;
};
