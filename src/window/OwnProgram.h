// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "StepSource.h"
#include "ownprogram/OwnRun.h"
#include "ownprogram/ProgramInput.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class MemoryArea;
class WindowDisplay;
namespace pascal {
class Program;
struct Step;
struct LoopLines;
} // namespace pascal

// A teacher's own program running in the lesson's window: its run, the line
// typed while it waits for input, and each of its steps drawn through the
// window's display operations and its memory area, in the lesson's colours.
// The engine says what a step did (pascal::Step); this decides how the
// window shows it.
//
// Like the lesson it decides what a step shows, never when; the window's
// run control does that. It does not open files or lay out the window: the
// window gives it a program that compiled and a memory area laid out from
// the program's declarations, and keeps both on screen.
class OwnProgram final : public StepSource
{
public:
    OwnProgram(WindowDisplay &display, std::shared_ptr<const pascal::Program> program,
               MemoryArea &memory);
    ~OwnProgram() override;

    // The values the program declares with its variables, in their boxes;
    // every other box shows "?!". As it opens and as a run begins.
    void showInitialValues();

    void start() override;
    Outcome step() override;
    bool stepBack() override;
    void stop() override;
    bool keepsEndedRun() const override { return true; }
    bool isReviewing() const override { return m_ended && !m_endShown; }
    bool reviewBack() override;
    Outcome reviewForward() override;

    // Whether the program declares procedures or functions: only then are
    // there calls to step over or out of.
    bool hasSubprograms() const { return !m_run.program().subprograms().empty(); }
    // F8: the next step, and when it begins a call, the whole call with it,
    // up to the next step of the call shown now (of its caller, after a
    // return) or the first step of the next call it makes. Shown at a call's
    // first step, the rest of that call. Shift+F8: on to the return step of
    // the call shown now (after a return step, of its caller); nothing at
    // the program's own level. The
    // steps between are taken as the program takes them, their values and
    // output shown, and stepping back goes back over them as one step. A
    // read, the end or an error on the way stops there as a step would.
    Outcome stepOver();
    Outcome stepOut();

    // While the run waits at read or readln: the typed line grows at the end
    // of the screen's last line and shrinks by a character.
    void typeInput(const QString &text);
    void eraseInput();
    // Hands the typed line to the program: true when it took it, and the run
    // is to take its next step; false when it refused it, the message under
    // the line, and it waits on.
    bool submitInput();

private:
    // What every step shown has in common, forward or back: its line, the
    // loops running, the colours of what it wrote and read.
    Outcome show(const pascal::Step &step);
    // Steps on until `done` says so; what it shows, the one step to go back
    // over.
    template <typename Done>
    Outcome stepUntil(Done done);
    void showPosition(const pascal::Step &step);
    // The current line, and the lines of the calls waiting for theirs.
    void markPosition(const pascal::Step &step);
    void showAllValues();
    void markLoops(const std::vector<pascal::LoopLines> &loops);
    void showWrittenValues(const pascal::Step &step);
    void showCalls(const pascal::Step &step);
    void paintStepColours(const pascal::Step &step);
    void waitForInput();
    // Shows the step the run stands at after going back: its position, and
    // what the program wrote up to it.
    void showSteppedBack();
    void showScreenAndPosition();

    WindowDisplay &m_display;
    MemoryArea &m_memory;
    OwnRun m_run;
    ProgramInput m_input;
    // The boxes the shown step coloured, to be painted normal by the next.
    std::vector<pascal::Location> m_painted;
    // Where stepping over or out of a call landed, and the position it
    // began at, newest last: stepping back from a landing goes back to its
    // start.
    struct Leap
    {
        std::uint64_t landing = 0;
        std::uint64_t origin = 0;
    };
    std::vector<Leap> m_leaps;
    // Leaps gone back over while looking back at a finished run, newest
    // last: forward again takes each as the one step it was.
    std::vector<Leap> m_undoneLeaps;
    // The line of a run-time error that ended the run, marked once the run
    // has stopped; 0 for none.
    int m_errorLine = 0;

    // The run has ended and is kept for the class to look at, until the
    // next run begins.
    bool m_ended = false;
    // Its end is what the window shows, not a step back into it.
    bool m_endShown = false;
    // The end came from the program, at its end or a run-time error, which
    // the run reaches again going forward; else from Stop, at this position.
    bool m_endedByItself = false;
    std::uint64_t m_endPosition = 0;
    // The screen at a Stop, under the end message: shown again on coming
    // back to it.
    QString m_screenAtStop;
};
