// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OwnRun.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Kept copies of the run; past this many, every other one goes and the
// distance between them doubles, so that a long run keeps its memory bounded
// and a step back replays at most a few hundred steps while it is short.
constexpr std::size_t mostCheckpoints = 64;

// Nor more than this in all: each copy holds every cell of the program and
// of its active calls, and a large array or a deep recursion would otherwise
// take gigabytes. Fewer copies only make a step back replay more steps from
// an older one.
constexpr std::size_t mostCheckpointBytes = std::size_t(256) * 1024 * 1024;

std::uint64_t clockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

std::size_t OwnRun::WrittenHash::operator()(const Written &written) const
{
    std::size_t hash = std::hash<int>()(written.location.variable);
    for (const std::int64_t index : written.location.index)
        hash = hash * 1000003u ^ std::hash<std::int64_t>()(index);
    return hash * 1000003u ^ std::hash<std::uint64_t>()(written.call);
}

OwnRun::OwnRun(std::shared_ptr<const pascal::Program> program, SeedSource seeds)
    : m_program(std::move(program)), m_seedSource(seeds ? std::move(seeds) : SeedSource(clockSeed))
{
}

// The location in the call that the step shows it in.
OwnRun::Written OwnRun::written(const pascal::Step &step, const pascal::Location &location)
{
    Written key{location, 0};
    for (const pascal::Call *call = step.call.get(); call && location.frame >= 0;
         call = call->caller.get()) {
        if (call->depth == location.frame) {
            key.call = call->number;
            break;
        }
    }
    return key;
}

OwnRun::~OwnRun() = default;

pascal::Run OwnRun::freshRun()
{
    pascal::Run::Options options;
    options.clock = m_seedSource;
    options.replay = m_course;
    options.interactive = true;
    return {m_program, std::move(options)};
}

void OwnRun::start()
{
    m_course = std::make_shared<pascal::Recording>();
    m_checkpoints.clear();
    m_checkpointEvery = 256;
    m_run.emplace(freshRun());
    m_checkpoints.emplace(0, Checkpoint{*m_run, m_run->footprint()});
    m_position = 0;
    m_current = {};
    m_undone = {};
    m_output.clear();
    m_outputEnds.clear();
    m_firstWritten.clear();
}

void OwnRun::extendCourse()
{
    const pascal::Recording &drawn = m_run->recording();
    for (std::size_t k = m_course->randomizeSeeds.size(); k < drawn.randomizeSeeds.size(); ++k)
        m_course->randomizeSeeds.push_back(drawn.randomizeSeeds[k]);
    for (qsizetype k = m_course->inputLines.size(); k < drawn.inputLines.size(); ++k)
        m_course->inputLines.append(drawn.inputLines.at(k));
}

pascal::Step OwnRun::step()
{
    if (!m_run)
        start();
    // Where the run goes again over ground it covered before stepping
    // back, the engine takes the course's seeds and lines without waiting.
    pascal::Step step = m_run->step();
    extendCourse();
    if (step.kind == pascal::Step::Kind::WaitingForInput)
        m_output += step.output; // a read across lines echoes the lines it took
    else
        taken(step);
    return step;
}

void OwnRun::taken(const pascal::Step &step)
{
    const bool statement = step.kind == pascal::Step::Kind::Statement;
    const std::uint64_t at = m_position + 1;
    for (const pascal::Access &access : step.written)
        m_firstWritten.try_emplace(written(step, access.where), at);
    m_output += step.output;
    m_undone = {};
    m_current = step;
    if (!statement)
        return;
    m_position = at;
    m_outputEnds.push_back(m_output.size());
    keepCheckpoint();
}

void OwnRun::keepCheckpoint()
{
    if (m_position % m_checkpointEvery != 0 || m_checkpoints.contains(m_position))
        return;
    m_checkpoints.emplace(m_position, Checkpoint{*m_run, m_run->footprint()});
    // The start's copy and one more stay, however large.
    while (m_checkpoints.size() > 2
           && (m_checkpoints.size() > mostCheckpoints || checkpointBytes() > mostCheckpointBytes)) {
        m_checkpointEvery *= 2;
        std::erase_if(m_checkpoints,
                      [this](const auto &kept) { return kept.first % m_checkpointEvery != 0; });
    }
}

std::size_t OwnRun::checkpointBytes() const
{
    std::size_t bytes = 0;
    for (const auto &kept : m_checkpoints)
        bytes += kept.second.bytes;
    return bytes;
}

std::optional<QString> OwnRun::supplyInput(const QString &line)
{
    if (!m_run)
        return QString();
    const auto taken = qsizetype(m_run->recording().inputLines.size());
    std::optional<QString> refused = m_run->supplyInput(line);
    if (!refused) {
        // A line typed where the course had another replaces the rest.
        m_course->inputLines.resize(taken);
        extendCourse();
    }
    return refused;
}

bool OwnRun::isWaitingForInput() const
{
    return m_run && m_run->isWaitingForInput();
}

bool OwnRun::isOver() const
{
    return m_run && m_run->isOver();
}

bool OwnRun::stepBack()
{
    if (!m_run)
        return false;
    // The final step is no position of its own: it is undone by going back
    // to the last position, which the run then stands at again.
    const std::uint64_t undonePosition = m_run->isOver() ? m_position + 1 : m_position;
    if (undonePosition <= 1)
        return false;
    const pascal::Step undone = m_current;
    if (!stepBackTo(undonePosition - 1))
        return false;
    m_undone = undone;
    return true;
}

bool OwnRun::stepBackTo(std::uint64_t target)
{
    if (!m_run)
        return false;
    const std::uint64_t last = m_run->isOver() ? m_position + 1 : m_position;
    if (target < 1 || target >= last)
        return false;
    // A copy from before the target, so that at least its step is run again
    // and shown: a copy kept at the target itself holds no step to show.
    auto from = std::prev(m_checkpoints.lower_bound(target));
    pascal::Run run = from->second.run;
    std::uint64_t reached = from->first;
    pascal::Step shown;
    while (reached < target) {
        shown = run.step();
        if (shown.kind != pascal::Step::Kind::Statement)
            return false; // a course the run never took: leave it as it is
        ++reached;
    }

    m_current = std::move(shown);
    m_undone = {};
    // What the steps taken back wrote first is unwritten again, the final
    // step's too.
    std::erase_if(m_firstWritten, [target](const auto &first) { return first.second > target; });
    m_position = target;
    m_outputEnds.resize(std::size_t(target));
    m_output.truncate(m_outputEnds.back());
    m_run = std::move(run);
    return true;
}

bool OwnRun::hasValue(const pascal::Location &location) const
{
    const std::vector<pascal::Variable> &variables = m_program->variables();
    if (location.variable >= 0 && std::size_t(location.variable) < variables.size()
        && variables[std::size_t(location.variable)].initialised)
        return true;
    return m_firstWritten.contains(written(m_current, location));
}

pascal::Value OwnRun::value(const pascal::Location &location) const
{
    return m_run ? m_run->value(location) : pascal::Value{};
}

std::vector<pascal::Location> OwnRun::locationsOf(const pascal::Program &program, int variable)
{
    const pascal::Variable &declared = program.variables().at(std::size_t(variable));
    std::vector<pascal::Location> all;
    pascal::Location location;
    location.variable = variable;
    if (!declared.isArray()) {
        all.push_back(location);
        return all;
    }
    const pascal::IndexRange rows = declared.ranges[0];
    const pascal::IndexRange columns =
        declared.ranges.size() > 1 ? declared.ranges[1] : pascal::IndexRange{0, 0};
    for (std::int64_t r = rows.low; r <= rows.high; ++r)
        for (std::int64_t c = columns.low; c <= columns.high; ++c) {
            location.index[0] = r;
            location.index[1] = declared.ranges.size() > 1 ? c : 0;
            all.push_back(location);
        }
    return all;
}
