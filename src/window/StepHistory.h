// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TLabel.h"
#include "platform/TPanel.h"

#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class TForm1;

// Lets the teacher go back one step in a run: keeps what the window showed
// after each step of the current run and puts an earlier one back on demand.
// Besides the display it keeps the lesson's variables, its next state and how
// many of the run's random values had been used, and it keeps every value
// the run has drawn, so that stepping forward again after stepping back
// replays the same values instead of drawing new ones.
//
// For a teacher's own program it keeps nothing itself and asks the window,
// whose run goes back by replaying the program (OwnRun).
//
// It watches the window from outside, through the clicks and ticks the
// window's handlers answer, and leaves the step engine as it is: it must be
// made after the window has connected its handlers, so that it hears each
// click and tick after the handler has run. It does not enable, disable or
// click anything and knows nothing of modes; deciding when a step back may
// happen is its user's business.
class StepHistory
{
public:
    explicit StepHistory(TForm1 &form);

    // A run has begun: forget the previous run and its values, and keep what
    // its first step shows.
    void runStarted();
    // One more step has run: keep what it shows, or, when it ended the run,
    // forget the run.
    void stepTaken();
    // The run has ended: forget it and its values.
    void runStopped();
    // Shows again what the window showed one step earlier; false, changing
    // nothing, on the run's first step or when there is no run.
    bool stepBack();

private:
    struct BoxLook
    {
        QString caption;
        TColor colour = 0;
    };

    // All that a step can change, on screen and in the lesson.
    struct Snapshot
    {
        std::vector<std::pair<TColor, TColor>> lines; // background, letters
        std::array<BoxLook, 18> boxes;                // cells row by row, then i, j, t
        QStringList screen;
        int i = 0;
        int j = 0;
        int t = 0;
        std::array<std::array<int, 6>, 4> values{};
        int nextStep = 0;
        std::size_t valuesUsed = 0;
    };

    // The values drawn in this run, in the order drawn, each with the range
    // it was drawn from.
    struct Drawn
    {
        int range;
        int value;
    };

    int draw(int range);
    std::array<TPanel *, 18> boxes() const;
    Snapshot capture() const;
    void restore(const Snapshot &snapshot);

    TForm1 &m_form;
    std::function<int(int)> m_source;
    std::vector<Drawn> m_drawn;
    std::size_t m_valuesUsed = 0;
    std::vector<Snapshot> m_shown;
};
