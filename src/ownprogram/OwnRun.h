// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// src/ownprogram/: a teacher's own program apart from the window: its run as
// the window steps it and steps back (OwnRun), its file and document with
// encoding and line ends (ProgramFile, ProgramDocument), the unsaved text kept
// for recovery (Recovery), typed input, and where the memory area puts every
// block, box and number (MemoryLayout) with the texts of values (ValueText).
// It includes the engine and the platform layer below it; not src/lesson/,
// not src/window/, and no widgets.

#include "pascal/Program.h"
#include "pascal/Run.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The run of a teacher's own program as the window steps it: the engine's
// run, plus what stepping back needs. It knows nothing of widgets; the
// window draws what it hands out.
//
// Positions count the steps shown: position 1 is the run's first step, and
// waiting for input is not a position of its own. Going back to an earlier
// position replays the program from the nearest kept copy of the run with
// the same seeds for `randomize` and the same lines of input (the engine's
// own replay), so that going forward again shows the same values; a copy
// holds the frames of the calls active where it was made. The output of
// every position is kept as one text with the end of each position in it,
// and each location remembers the position that first wrote it (a
// subprogram's variable, in its own call: the same variable of a later
// call at the same depth is new again), so that going back one step undoes
// exactly what that step changed.
class OwnRun
{
public:
    // Where `randomize` takes a new seed; the clock unless a test says.
    using SeedSource = std::function<std::uint64_t()>;

    explicit OwnRun(std::shared_ptr<const pascal::Program> program, SeedSource seeds = {});
    ~OwnRun();

    const pascal::Program &program() const { return *m_program; }

    // Forgets the previous run and begins a new one; no step is run.
    void start();
    // Runs the next step: a statement, waiting for input, the end or a
    // run-time error. Where the run goes again over ground it covered before
    // stepping back, recorded input is handed in without waiting.
    pascal::Step step();
    // While waiting: hands in a typed line; a message when it is refused.
    std::optional<QString> supplyInput(const QString &line);
    bool isWaitingForInput() const;

    // Goes back to the previous position; false, changing nothing, on the
    // first position or before any step. After the run is over, by its end
    // or a run-time error, the final step counts as one more: going back
    // from it shows the last position again, and the run goes on from there
    // the way it went. Afterwards `current()` is the step now shown and
    // `undone()` the one whose effects are to be taken away.
    bool stepBack();
    // Goes back to an earlier position, `target`, at once, as many steps as it takes:
    // what stepping over a whole call undoes. Afterwards `undone()` is
    // empty, since more than one step's effects go: ask for the values.
    bool stepBackTo(std::uint64_t target);
    // The program has ended or stopped at a run-time error.
    bool isOver() const;
    // The step shown at the current position; a default step before any.
    const pascal::Step &current() const { return m_current; }
    const pascal::Step &undone() const { return m_undone; }
    // Whether the location had a value before the current position's step
    // ran the first time: given to it at declaration (a subprogram's local,
    // at its call's start) or written earlier, in the same call for a
    // subprogram's variable. A by-reference parameter has what it stands
    // for: ask for that.
    bool hasValue(const pascal::Location &location) const;
    pascal::Value value(const pascal::Location &location) const;

    std::uint64_t position() const { return m_position; }
    // What the program has written up to the current position.
    QString output() const { return m_output; }

    // Every variable's locations: each scalar, each cell of each array.
    static std::vector<pascal::Location> locationsOf(const pascal::Program &program, int variable);

private:
    // A location as one call has it: the call's number, 0 for the program's
    // own variables.
    struct Written
    {
        pascal::Location location;
        std::uint64_t call = 0;
        friend bool operator==(const Written &, const Written &) = default;
    };
    struct WrittenHash
    {
        std::size_t operator()(const Written &written) const;
    };
    struct Checkpoint
    {
        pascal::Run run;
        std::size_t bytes = 0;
    };

    static Written written(const pascal::Step &step, const pascal::Location &location);
    void keepCheckpoint();
    std::size_t checkpointBytes() const;
    pascal::Run freshRun();
    // What the run has drawn beyond the course so far.
    void extendCourse();
    void taken(const pascal::Step &step);

    std::shared_ptr<const pascal::Program> m_program;
    SeedSource m_seedSource;
    // The seeds `randomize` took and the lines typed, in order, across
    // every course of this run: the run and every copy of it replay them,
    // so going back and forward again reuses them.
    std::shared_ptr<pascal::Recording> m_course;

    std::optional<pascal::Run> m_run;
    // Copies of the run at positions 0, n, 2n …; thinned out as the run
    // grows, to at most 64 and 256 MiB.
    std::map<std::uint64_t, Checkpoint> m_checkpoints;
    std::uint64_t m_checkpointEvery = 256;

    std::uint64_t m_position = 0;
    pascal::Step m_current;
    pascal::Step m_undone;
    QString m_output;
    std::vector<qsizetype> m_outputEnds; // index p − 1: where position p ends
    std::unordered_map<Written, std::uint64_t, WrittenHash> m_firstWritten;
};
