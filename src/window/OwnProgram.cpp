// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OwnProgram.h"

#include "MemoryArea.h"
#include "WindowDisplay.h"

#include <utility>

using pascal::Step;

namespace {

// What the screen shows of a program's output: each line ending in a line
// break, the last one included, as the screen operations leave it.
QString screenTextOf(const QString &output)
{
    return output.isEmpty() ? QString() : output + QLatin1Char('\n');
}

} // namespace

OwnProgram::OwnProgram(WindowDisplay &display, std::shared_ptr<const pascal::Program> program,
                       MemoryArea &memory)
    : m_display(display), m_memory(memory), m_run(std::move(program))
{
    m_run.start();
}

OwnProgram::~OwnProgram() = default;

void OwnProgram::showInitialValues()
{
    const std::vector<pascal::Variable> &variables = m_run.program().variables();
    for (std::size_t v = 0; v < variables.size(); ++v)
        if (variables[v].initialised)
            for (const pascal::Location &location : OwnRun::locationsOf(m_run.program(), int(v)))
                m_memory.showValue(location, m_run.value(location));
}

void OwnProgram::start()
{
    m_input.end();
    m_run.start();
    m_errorLine = 0;
    m_ended = false;
    m_endShown = false;
    // Every box "?!" again, but for what the program declares with a value.
    m_display.clearScreen();
    m_display.MarkLines({});
    m_memory.paintAllNormal(true);
    m_painted.clear();
    showInitialValues();
}

StepSource::Outcome OwnProgram::step()
{
    const Step step = m_run.step();
    switch (step.kind) {
    case Step::Kind::Statement:
        showWrittenValues(step);
        showPosition(step);
        m_display.writeToScreen(step.output);
        return Outcome::Taken;
    case Step::Kind::WaitingForInput:
        showWrittenValues(step);
        showPosition(step);
        m_display.writeToScreen(step.output);
        waitForInput();
        return Outcome::WaitingForInput;
    case Step::Kind::Ended: m_display.writeToScreen(step.output); return Outcome::Ended;
    case Step::Kind::RuntimeError:
        showWrittenValues(step);
        paintStepColours(step);
        m_display.writeToScreen(step.output);
        m_display.addLine(step.error);
        m_errorLine = step.line;
        return Outcome::Ended;
    }
    return Outcome::None;
}

bool OwnProgram::stepBack()
{
    if (m_input.isActive()) {
        // Waiting is shown after the step before it: back to that step.
        if (m_run.position() == 0)
            return false;
        m_input.end();
    } else if (!m_run.stepBack()) {
        return false;
    }
    showSteppedBack();
    return true;
}

void OwnProgram::showSteppedBack()
{
    for (const pascal::Access &written : m_run.undone().written) {
        if (m_run.hasValue(written.where))
            m_memory.showValue(written.where, m_run.value(written.where));
        else
            m_memory.showUnknown(written.where);
    }
    // What the program wrote, without what was typed or a refusal of it.
    m_display.setScreenText(screenTextOf(m_run.output()));
    showPosition(m_run.current());
}

void OwnProgram::stop()
{
    m_display.HighlightLine(0);
    if (m_input.isActive()) {
        m_display.setScreenText(m_input.screenWithoutInput());
        m_input.end();
    }
    if (!m_ended) {
        m_ended = true;
        m_endedByItself = m_run.isOver();
        m_endPosition = m_run.position();
        m_screenAtStop = m_display.screenText();
    } else if (!m_endedByItself) {
        // Back at a Stop from a step before it: the screen as Stop left it.
        m_display.setScreenText(m_screenAtStop);
    }
    m_endShown = true;
    // The values stay for the class to look at; Start shows "?!" again.
    m_memory.paintAllNormal(false);
    m_painted.clear();
    m_display.MarkLines({});
    if (m_errorLine > 0) {
        m_display.HighlightError(m_errorLine);
        m_display.ShowLineInView(m_errorLine);
    }
}

bool OwnProgram::reviewBack()
{
    if (!m_ended)
        return false;
    if (!m_endShown) {
        if (!m_run.stepBack())
            return false;
    } else if (m_endedByItself) {
        // From the end or the error back to the last step before it.
        if (!m_run.stepBack())
            return false;
    } else if (m_endPosition == 0) {
        return false; // stopped before a first step was shown
    } else {
        // From Stop back to the step it stopped at: nothing to undo.
        m_display.setScreenText(screenTextOf(m_run.output()));
        showPosition(m_run.current());
        m_endShown = false;
        return true;
    }
    m_endShown = false;
    showSteppedBack();
    return true;
}

StepSource::Outcome OwnProgram::reviewForward()
{
    if (!isReviewing())
        return Outcome::None;
    // The run takes the way it took, with the same values and input: as far
    // as the end if it ended by itself, else as far as where Stop came.
    if (m_endedByItself || m_run.position() < m_endPosition)
        return step();
    return Outcome::Ended;
}

void OwnProgram::typeInput(const QString &text)
{
    if (!m_input.isActive())
        return;
    m_input.type(text);
    m_display.setScreenText(m_input.screenWithInput());
}

void OwnProgram::eraseInput()
{
    if (!m_input.isActive())
        return;
    m_input.erase();
    m_display.setScreenText(m_input.screenWithInput());
}

bool OwnProgram::submitInput()
{
    if (!m_input.isActive())
        return false;
    if (const std::optional<QString> refused = m_run.supplyInput(m_input.line())) {
        m_input.refuse(*refused);
        m_display.setScreenText(m_input.screenWithInput());
        return false;
    }
    // The program echoes the line it took as its output, in place of what
    // was typed.
    m_display.setScreenText(m_input.screenWithoutInput());
    m_input.end();
    return true;
}

void OwnProgram::showPosition(const Step &step)
{
    m_display.HighlightLine(step.line);
    markLoops(step.loops);
    paintStepColours(step);
    m_display.ShowLineInView(step.line);
}

void OwnProgram::markLoops(const std::vector<pascal::LoopLines> &loops)
{
    if (loops.empty()) {
        m_display.MarkLines({});
        return;
    }
    m_display.MarkLines(TLineSet::range(loops.front().first, loops.front().last));
    if (loops.size() >= 2)
        m_display.TintLines(TLineSet::range(loops.back().first, loops.back().last));
}

void OwnProgram::showWrittenValues(const Step &step)
{
    for (const pascal::Access &written : step.written)
        m_memory.showValue(written.where, written.value);
}

void OwnProgram::paintStepColours(const Step &step)
{
    for (const pascal::Location &painted : m_painted)
        m_memory.paint(painted, BoxColour::Normal);
    m_painted.clear();
    for (const pascal::Access &written : step.written) {
        m_memory.paint(written.where, BoxColour::Written);
        m_painted.push_back(written.where);
    }
    for (const pascal::Access &read : step.read) {
        m_memory.paint(read.where, BoxColour::Read);
        m_painted.push_back(read.where);
    }
    if (!m_painted.empty())
        m_memory.follow(m_painted.front());
}

void OwnProgram::waitForInput()
{
    // Typed at the end of what the screen shows: the program's output, and
    // under it any line refused before with its message.
    m_input.begin(m_display.screenText());
    m_display.setScreenText(m_input.screenWithInput());
}
