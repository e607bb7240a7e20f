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

private:
    Lesson &m_lesson;
};
