// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StepSource.h"

#include "lesson/Lesson.h"

void LessonSource::start()
{
    m_lesson.start();
}

// Never yields WaitingForInput, so a lesson run cannot put the window into its waiting states.
StepSource::Outcome LessonSource::step()
{
    switch (m_lesson.step()) {
    case Lesson::StepResult::Taken: return Outcome::Taken;
    case Lesson::StepResult::Ended: return Outcome::Ended;
    case Lesson::StepResult::None: break;
    }
    return Outcome::None;
}

bool LessonSource::stepBack()
{
    return m_lesson.stepBack();
}

// Also called after step() returns Ended, because the window finishes such a run through its Stop
// handler.
void LessonSource::stop()
{
    m_lesson.stop();
}
