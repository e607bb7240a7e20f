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
    m_leaps.clear();
    m_undoneLeaps.clear();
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
    return show(m_run.step());
}

StepSource::Outcome OwnProgram::show(const Step &step)
{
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
        showCalls(step);
        paintStepColours(step);
        m_display.writeToScreen(step.output);
        m_display.addLine(step.error);
        m_errorLine = step.line;
        return Outcome::Ended;
    }
    return Outcome::None;
}

template <typename Done>
StepSource::Outcome OwnProgram::stepUntil(Done done)
{
    // An endless loop inside a call must not hang the window: past this
    // many steps it stops where it got, as a step by hand would.
    constexpr int mostSteps = 100000;
    const std::uint64_t origin = m_run.position();
    Step step = m_run.step();
    for (int taken = 1; step.kind == Step::Kind::Statement && !done(step) && taken < mostSteps;
         ++taken) {
        showWrittenValues(step);
        m_display.writeToScreen(step.output);
        step = m_run.step();
    }
    const Outcome outcome = show(step);
    if (m_run.position() > origin + 1)
        m_leaps.push_back({m_run.position(), origin});
    return outcome;
}

StepSource::Outcome OwnProgram::stepOver()
{
    // A call's first step shows its calling line: over from there is over
    // the call it begins.
    const Step &shown = m_run.current();
    const int depth = shown.depth - (shown.calling == Step::Calling::Enters ? 1 : 0);
    bool first = true;
    return stepUntil([depth, first](const Step &step) mutable {
        const bool another =
            !first && step.calling == Step::Calling::Enters && step.depth == depth + 1;
        first = false;
        return step.depth <= depth || another;
    });
}

StepSource::Outcome OwnProgram::stepOut()
{
    const Step &shown = m_run.current();
    const int depth = shown.depth - (shown.calling == Step::Calling::Returns ? 1 : 0);
    if (depth <= 0)
        return Outcome::None;
    return stepUntil([depth](const Step &step) {
        return step.depth < depth
               || (step.depth == depth && step.calling == Step::Calling::Returns);
    });
}

bool OwnProgram::stepBack()
{
    if (m_input.isActive()) {
        // Waiting is shown after the step before it: back to that step.
        if (m_run.position() == 0)
            return false;
        m_input.end();
    } else if (!m_leaps.empty() && m_leaps.back().landing == m_run.position() && !m_run.isOver()) {
        // A call stepped over goes back as the one step it was taken as.
        if (!m_run.stepBackTo(m_leaps.back().origin))
            return false;
        m_leaps.pop_back();
        showAllValues();
        showScreenAndPosition();
        return true;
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
    showScreenAndPosition();
}

void OwnProgram::showScreenAndPosition()
{
    // What the program wrote, without what was typed or a refusal of it.
    m_display.setScreenText(screenTextOf(m_run.output()));
    showPosition(m_run.current());
}

void OwnProgram::showAllValues()
{
    const std::vector<pascal::Variable> &variables = m_run.program().variables();
    for (std::size_t v = 0; v < variables.size(); ++v) {
        if (variables[v].subprogram >= 0)
            continue;
        for (const pascal::Location &location : OwnRun::locationsOf(m_run.program(), int(v))) {
            if (m_run.hasValue(location))
                m_memory.showValue(location, m_run.value(location));
            else
                m_memory.showUnknown(location);
        }
    }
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
        if (!m_leaps.empty() && m_leaps.back().landing == m_run.position()) {
            // A call stepped over goes back as the one step it was taken as,
            // here as while the run went.
            if (!m_run.stepBackTo(m_leaps.back().origin))
                return false;
            m_undoneLeaps.push_back(m_leaps.back());
            m_leaps.pop_back();
            showAllValues();
            showScreenAndPosition();
            return true;
        }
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
    if (m_endedByItself || m_run.position() < m_endPosition) {
        if (!m_undoneLeaps.empty() && m_undoneLeaps.back().origin == m_run.position()) {
            const std::uint64_t landing = m_undoneLeaps.back().landing;
            m_undoneLeaps.pop_back();
            return stepUntil([this, landing](const Step &) { return m_run.position() >= landing; });
        }
        return step();
    }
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
    markPosition(step);
    markLoops(step.loops);
    showCalls(step);
    paintStepColours(step);
    m_display.ShowLineInView(step.line);
}

void OwnProgram::markPosition(const Step &step)
{
    TLineSet callers;
    for (const pascal::Call *call : step.calls())
        if (call->line != step.line)
            callers = callers | TLineSet{call->line};
    m_display.HighlightPosition(step.line, callers);
}

void OwnProgram::markLoops(const std::vector<pascal::LoopLines> &loops)
{
    const TLineSet outer =
        loops.empty() ? TLineSet{} : TLineSet::range(loops.front().first, loops.front().last);
    const TLineSet inner =
        loops.size() >= 2 ? TLineSet::range(loops.back().first, loops.back().last) : TLineSet{};
    m_display.MarkLoops(outer, inner);
}

void OwnProgram::showWrittenValues(const Step &step)
{
    for (const pascal::Access &written : step.written)
        m_memory.showValue(written.where, written.value);
}

void OwnProgram::showCalls(const Step &step)
{
    // Only a program that declares subprograms has calls to show.
    if (m_run.program().subprograms().empty())
        return;
    m_memory.showCalls(m_run.program(), step.calls(),
                       [this](const pascal::Location &location) -> std::optional<pascal::Value> {
                           if (!m_run.hasValue(location))
                               return std::nullopt;
                           return m_run.value(location);
                       });
}

void OwnProgram::paintStepColours(const Step &step)
{
    for (const pascal::Location &painted : m_painted)
        m_memory.paint(painted, BoxColour::Normal);
    m_painted.clear();
    // A by-reference parameter is coloured with what it stands for.
    const auto paint = [this](const pascal::Access &access, BoxColour colour) {
        m_memory.paint(access.where, colour);
        m_painted.push_back(access.where);
        if (access.via.variable >= 0) {
            m_memory.paint(access.via, colour);
            m_painted.push_back(access.via);
        }
    };
    for (const pascal::Access &written : step.written)
        paint(written, BoxColour::Written);
    for (const pascal::Access &read : step.read)
        paint(read, BoxColour::Read);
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
