// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "window/Unit1.h"

#include <vector>

// Lets a test call the window's own listing and display operations, which
// only the programs it steps use, the lesson's own SetCell, and a step as
// the handlers take it.
struct TForm1Access
{
    static void HighlightLine(TForm1 &form, int line) { form.HighlightLine(line); }
    static void MarkLines(TForm1 &form, const TLineSet &lines) { form.MarkLines(lines); }
    static void TintLines(TForm1 &form, const TLineSet &lines) { form.TintLines(lines); }
    static void ShowValue(TForm1 &form, TPanel *panel, const QString &text, bool highlight)
    {
        form.ShowValue(panel, text, highlight);
    }
    // The mode by its number, as the display operations' contract gives it.
    static void PaintPanel(TForm1 &form, TPanel *panel, int mode)
    {
        form.PaintPanel(panel, BoxColour(mode));
    }
    static void ResetCells(TForm1 &form) { form.ResetCells(); }
    static void PaintCell(TForm1 &form, int row, int col, TColor color)
    {
        form.PaintCell(row, col, color);
    }
    static void SetCell(TForm1 &form, int value, int row, int col, bool highlight)
    {
        form.m_lesson->SetCell(value, row, col, highlight);
    }
    // DoStep as Next and the timer call it, with what the run does after it.
    static void DoStep(TForm1 &form) { form.takeStep(); }
    static void setNextStep(TForm1 &form, int state) { form.m_lesson->NextStep = state; }
};
