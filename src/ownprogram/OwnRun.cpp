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

// Nor more than this in all: each copy holds every cell of the program, and
// a large array would otherwise take gigabytes. Fewer copies only make a
// step back replay more steps from an older one.
constexpr double mostCheckpointBytes = 256.0 * 1024 * 1024;

// How many copies fit, from the program's cells; never fewer than two, the
// start's and one more.
std::size_t checkpointsThatFit(const pascal::Program &program)
{
    // In doubles: the product of two large ranges may not fit 64 bits.
    double cells = 0;
    for (const pascal::Variable &variable : program.variables()) {
        double count = 1;
        for (const pascal::IndexRange &range : variable.ranges)
            count *= double(std::max<std::int64_t>(range.size(), 0));
        cells += count;
    }
    // A few kilobytes besides the cells: the loops, the output, the recording.
    const double perCopy = cells * double(sizeof(pascal::Value)) + 4096.0;
    return std::size_t(std::clamp(mostCheckpointBytes / perCopy, 2.0, double(mostCheckpoints)));
}

std::uint64_t clockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

std::size_t OwnRun::LocationHash::operator()(const pascal::Location &location) const
{
    std::size_t hash = std::hash<int>()(location.variable);
    for (const std::int64_t index : location.index)
        hash = hash * 1000003u ^ std::hash<std::int64_t>()(index);
    return hash;
}

OwnRun::OwnRun(std::shared_ptr<const pascal::Program> program, SeedSource seeds)
    : m_program(std::move(program)), m_seedSource(seeds ? std::move(seeds) : SeedSource(clockSeed)),
      m_mostCheckpoints(checkpointsThatFit(*m_program))
{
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
    m_checkpoints.emplace(0, *m_run);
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
    for (const pascal::Access &written : step.written)
        m_firstWritten.try_emplace(written.where, at);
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
    m_checkpoints.emplace(m_position, *m_run);
    if (m_checkpoints.size() <= m_mostCheckpoints)
        return;
    m_checkpointEvery *= 2;
    std::erase_if(m_checkpoints,
                  [this](const auto &kept) { return kept.first % m_checkpointEvery != 0; });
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
    const bool over = m_run->isOver();
    const std::uint64_t undonePosition = over ? m_position + 1 : m_position;
    if (undonePosition <= 1)
        return false;
    const std::uint64_t target = undonePosition - 1;
    // A copy from before the target, so that at least its step is run again
    // and shown: a copy kept at the target itself holds no step to show.
    auto from = std::prev(m_checkpoints.lower_bound(target));
    pascal::Run run = from->second;
    std::uint64_t reached = from->first;
    pascal::Step shown;
    while (reached < target) {
        shown = run.step();
        if (shown.kind != pascal::Step::Kind::Statement)
            return false; // a course the run never took: leave it as it is
        ++reached;
    }

    m_undone = std::exchange(m_current, std::move(shown));
    for (const pascal::Access &written : m_undone.written) {
        const auto first = m_firstWritten.find(written.where);
        if (first != m_firstWritten.end() && first->second == undonePosition)
            m_firstWritten.erase(first);
    }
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
    return m_firstWritten.contains(location);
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
