// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class Lesson;

// What the window steps: the built-in lesson or a teacher's own program,
// the one chosen when a program opens. The window's run control decides
// when (the buttons, the keys, the timer, the run's state); a source
// decides what each step shows and draws it through the display
// operations. Going back a step is a source's own business: the lesson
// keeps what each step showed, an own program replays its run.
class StepSource
{
public:
    virtual ~StepSource() = default;

    enum class Outcome {
        Taken,           // a step ran; the run goes on
        WaitingForInput, // the program waits at read or readln for a line
        Ended,           // the program has finished, or stopped at an error
        None,            // nothing happened
    };

    // A new run from the beginning; the previous run is forgotten.
    virtual void start() = 0;
    virtual Outcome step() = 0;
    // Shows again what was shown one step earlier; false, changing nothing,
    // on the run's first step.
    virtual bool stepBack() = 0;
    // The run is over, ended by Stop or by itself: its display at rest.
    // The window then writes the end message under it.
    virtual void stop() = 0;

    // A run that has ended, by itself or by Stop, and what is left of it.
    // The lesson keeps nothing: its end puts "?!" back, and the next run
    // begins anew. An own program keeps its finished run for the class to
    // look at: stepping back goes into it, the end counting as one step,
    // and stepping forward again leads back to the end.
    virtual bool keepsEndedRun() const = 0;
    // Whether a step back into the ended run is shown, from which a step
    // forward leads on towards the end.
    virtual bool isReviewing() const = 0;
    // One step back into the ended run; false, changing nothing, on its
    // first step or where nothing is kept.
    virtual bool reviewBack() = 0;
    // One step forward within the ended run: Taken, or Ended on coming back
    // to the end, which the window then shows as it did the first time
    // (stop(), then the end message); None when not reviewing.
    virtual Outcome reviewForward() = 0;
};

// The built-in lesson as a step source.
class LessonSource final : public StepSource
{
public:
    explicit LessonSource(Lesson &lesson) : m_lesson(lesson) {}

    void start() override;
    Outcome step() override;
    bool stepBack() override;
    void stop() override;
    bool keepsEndedRun() const override { return false; }
    bool isReviewing() const override { return false; }
    bool reviewBack() override { return false; }
    Outcome reviewForward() override { return Outcome::None; }

private:
    Lesson &m_lesson;
};
