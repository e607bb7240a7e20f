// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// src/lesson/: the built-in lesson, apart from the window. The lesson
// program's run laid out as a fixed state machine (DoStep, StepEngine.cpp,
// one state per executed line), its variables, the listing lines its loops
// colour (LessonLines.h), and the display operations it draws through
// (LessonDisplay.h), which the window implements. It includes the platform
// layer below it and nothing else of the program: not src/window/, not
// src/ownprogram/, not the Pascal engine.

#include "LessonDisplay.h"

#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

// The lesson: it fills a 3×5 array with random numbers, prints it, swaps its
// first and fifth columns and prints it again, one visible step at a time.
// Each step highlights the line about to run, does what that line does to
// the variables and the display, and names the state that follows.
//
// It decides what a step does, never when: the window's run control (the
// buttons, the keys and the timer) starts a run, steps it, steps it back and
// stops it. It switches no timer and enables no button.
//
// Every change to what is shown goes through the display operations. The
// lesson also keeps its own record of what it has drawn, so that after each
// step it can keep what that step showed and, to step back, draw an earlier
// step again through the same operations. The random values a run draws
// are kept with it: stepping forward again after stepping back shows the
// same ones.
class Lesson
{
public:
    // Returns a uniform pseudo-random integer in 0 … range − 1.
    using RandomSource = std::function<int(int range)>;

    // The boxes the lesson's values show in: i, j and t, and A[r][c] in
    // ZA[r][c] (one-based; index 0 of each dimension is never used).
    struct Boxes
    {
        TControl *z_i = nullptr;
        TControl *z_j = nullptr;
        TControl *z_k = nullptr;
        std::array<std::array<TControl *, 6>, 4> ZA{};
    };

    Lesson(LessonDisplay &display, const Boxes &boxes, RandomSource random);

    // What a step did.
    enum class StepResult {
        Taken, // a state ran; the run goes on
        Ended, // the lesson program has finished: the run is to be stopped
        None,  // NextStep named no state: nothing changed
    };

    // As the window starts and comes back to the lesson: no run, no line
    // highlighted, every box and cell "?!" on its normal colour, the
    // array's declaration and the loops that fill it and swap its columns
    // in blue. The screen is left to the window.
    void showAtStart();
    // A new run, at state 0; the values and steps of any earlier run are
    // forgotten. Nothing is shown until the first step.
    void start();
    // Performs the state NextStep names and keeps what it shows.
    StepResult step();
    // Shows again what the lesson showed one step earlier, with the values
    // it had then; false, changing nothing, on the run's first step or when
    // there is no run.
    bool stepBack();
    // Stop: the run is over. No line highlighted, every box and cell "?!" on
    // its normal colour, every line black. What the program printed stays;
    // so do the values in x_i, x_j, x_k and A, until a new run overwrites
    // them.
    void stop();

    // The state the next step performs.
    int nextStep() const { return NextStep; }

    // The lesson program's variables i, j and t, and its array A[1..3][1..5].
    int x_i = 0;
    int x_j = 0;
    int x_k = 0;
    std::array<std::array<int, 6>, 4> A{};

private:
    // Tests reach the state machine and the lesson's own operations
    // through this.
    friend struct TForm1Access;

    // What one box shows.
    struct BoxShown
    {
        QString caption;
        BoxColour colour = BoxColour::Normal;
    };
    // What the lesson has drawn: its record of the listing, the boxes and
    // the screen, as its display operations left them.
    struct Picture
    {
        int highlighted = 0;
        TLineSet marked;
        TLineSet tinted;
        std::array<BoxShown, 18> boxes; // the cells row by row, then i, j, t
        QStringList screen;             // since state 0 cleared it
    };
    // All that a step changes, kept after each step of a run.
    struct Snapshot
    {
        int i = 0;
        int j = 0;
        int t = 0;
        std::array<std::array<int, 6>, 4> values{};
        int nextStep = 0;
        std::size_t valuesUsed = 0;
        Picture picture;
    };

    // The state machine (StepEngine.cpp).
    StepResult DoStep();
    void AssignI(int value);
    void AssignJ(int value);
    int randomValue();

    // The display operations as the lesson uses them: each draws through
    // the display and notes what it drew.
    void HighlightLine(int N);
    void MarkLines(const TLineSet &Lines);
    void TintLines(const TLineSet &Lines);
    void ShowValue(TControl *Panel, const QString &Text, bool Highlight);
    void PaintPanel(TControl *Panel, BoxColour Mode);
    void PaintRead(TControl *Panel) { PaintPanel(Panel, BoxColour::Read); }
    void PaintNormal(TControl *Panel) { PaintPanel(Panel, BoxColour::Normal); }
    void ResetCells();
    void PaintCell(int Row, int Col, BoxColour Mode);
    void PaintCellRead(int Row, int Col) { PaintCell(Row, Col, BoxColour::Read); }
    void PaintCellWritten(int Row, int Col) { PaintCell(Row, Col, BoxColour::Written); }
    // Stores Value in A[Row][Col] and shows it in its cell, painted written
    // with Highlight. Row and Col must lie in 1 … 3 and 1 … 5.
    void SetCell(int Value, int Row, int Col, bool Highlight);
    // The screen: cleared; a line added; its last line replaced, or a value
    // appended to it as write(v:3) writes it.
    void clearScreen();
    void addLine(const QString &text);
    void replaceLastLine(const QString &text);
    void appendToLastLine(int value);

    // The lesson at rest, as start-up and Stop leave it: no run, no line
    // highlighted, every box "?!" on its normal colour, the given lines in
    // blue and the others black.
    void rest(const TLineSet &blueLines);
    Snapshot snapshot() const;
    void restore(const Snapshot &snapshot);
    // Where the record keeps the box, among the eighteen.
    std::size_t boxIndex(const TControl *box) const;

    LessonDisplay &m_display;
    TControl *const z_i;
    TControl *const z_j;
    TControl *const z_k;
    const std::array<std::array<TControl *, 6>, 4> ZA;
    RandomSource m_random;

    int NextStep = 0;
    Picture m_shown;
    // The values drawn in this run, in order, and how many of them the
    // steps shown so far have used.
    std::vector<int> m_drawn;
    std::size_t m_valuesUsed = 0;
    // What each step of this run showed; the last is what is shown now.
    std::vector<Snapshot> m_steps;
};
