// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "lesson/LessonDisplay.h"

#include <QString>

// Every display operation of the window: the lesson's, and the few that a
// teacher's own program adds to them. The window implements them; an own
// program's run (OwnProgram) draws through them, and through its memory
// area, as the lesson draws through its own.
class WindowDisplay : public LessonDisplay
{
public:
    // Paints line N in the error colour, every other line white: an own
    // program's line with an error, before or while it runs.
    virtual void HighlightError(int N) = 0;
    // Paints line N as HighlightLine does and the given lines' backgrounds,
    // N excepted, in the callers' colour: an own program's current line
    // and the lines where each waiting call was made. Each line is painted
    // its colour once, so that a line keeping its colour is not drawn again.
    virtual void HighlightPosition(int N, const TLineSet &Callers) = 0;
    // The letters as MarkLines(Outer) followed by TintLines(Inner) leave
    // them, each line given its colour once: the loops running in an own
    // program, the lines of the inner one staying tinted from step to step
    // without being drawn again.
    virtual void MarkLoops(const TLineSet &Outer, const TLineSet &Inner) = 0;
    // Scrolls the listing just enough to show line N whole (own programs;
    // the lesson's listing is scrolled by the user alone).
    virtual void ShowLineInView(int N) = 0;
    // Appends what a program wrote: text goes on the last line, each line
    // break starts a new one.
    virtual void writeToScreen(const QString &text) = 0;
    // What the screen shows, each line ending in a line break: the input a
    // program waits for is typed at its end.
    virtual QString screenText() const = 0;
    // Makes the screen show `text` (each line ending in a line break),
    // changing only what differs.
    virtual void setScreenText(const QString &text) = 0;

protected:
    ~WindowDisplay() = default;
};
