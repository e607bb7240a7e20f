// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Program.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pascal {

// A value as the program holds it. Integers, booleans (0 or 1) and chars
// (their code) are in `integer`; reals in `real` (a real variable is a
// double, expressions are computed wider).
struct Value
{
    BaseType type = BaseType::Integer;
    std::int64_t integer = 0;
    double real = 0;
};

// A variable or cell a step wrote or read, with its value after the step.
struct Access
{
    Location where;
    Value value;
};

// The lines of one running loop: from its header to the last line of its
// body.
struct LoopLines
{
    int first = 0;
    int last = 0;
    friend bool operator==(const LoopLines &, const LoopLines &) = default;
};

// One visible step: what a viewer needs to show it, and nothing about how
// it is shown.
struct Step
{
    enum class Kind {
        Statement,       // a step ran at `line`
        WaitingForInput, // the read at `line` needs a line of input; nothing changed
        Ended,           // the program's final `end.`: no line of its own
        RuntimeError,    // the step at `line` failed: `error` says why; the run is over
    };
    Kind kind = Kind::Statement;
    int line = 0;
    std::vector<LoopLines> loops; // the loops running, outermost first
    std::vector<Access> written;  // in the order written, each location once
    std::vector<Access> read;     // read and not written, each location once
    QString output;               // text the step wrote; '\n' ends a line
    // "Строка 13: индекс 6 вне границ массива a [1..5]"
    QString error;
};

// What a run drew from outside, so that it can be run again the same way:
// the seed each `randomize` took, and every line of input, in order.
struct Recording
{
    std::vector<std::uint64_t> randomizeSeeds;
    QStringList inputLines;
};

// The generator behind `random`. Deterministic for a seed; without
// `randomize` a run starts from a fixed seed, so that a program repeats its
// values, as a compiled one does.
class Random
{
public:
    explicit Random(std::uint64_t seed = defaultSeed);
    static constexpr std::uint64_t defaultSeed = 0x5eed;
    // Uniform in 0 … range − 1; 0 when range ≤ 0.
    std::int64_t below(std::int64_t range);
    // Uniform in [0, 1).
    long double fraction();

private:
    std::array<std::uint64_t, 4> m_state{};
};

class RunState;

// One run of a program, stepped lazily by its viewer. A value: copying a
// run copies its whole state, so a viewer may keep earlier runs to go back
// to.
class Run
{
public:
    struct Options
    {
        // Where `randomize` takes its seed; the clock when empty.
        std::function<std::uint64_t()> clock;
        // Replays a recording: the run's n-th `randomize` takes the n-th
        // seed, and its n-th line of input is the n-th line, taken as a read
        // needs it, never waiting. Past the recording's end the run goes on
        // by the clock and by the lines handed in. The recording is shared,
        // not copied, by every copy of the run: whoever holds it may lengthen
        // it meanwhile, so that a copy kept from earlier goes the way the
        // run went on (a viewer's way back).
        std::shared_ptr<const Recording> replay;
        // Interactive (a viewer): a line of input is echoed to the screen
        // output as it is taken, a missing line makes the run wait, and a
        // line that does not read as the variable's type is refused. Stream
        // (pascalrun): `streamInput` is the whole input; an invalid number or
        // reading past its end is the run-time error a compiled program
        // gives.
        bool interactive = true;
        QString streamInput;
    };

    // (Two constructors rather than a default argument: a nested struct with
    // member initialisers cannot be a default argument inside its class.)
    explicit Run(std::shared_ptr<const Program> program);
    Run(std::shared_ptr<const Program> program, Options options);
    Run(const Run &other);
    Run &operator=(const Run &other);
    Run(Run &&) noexcept;
    Run &operator=(Run &&) noexcept;
    ~Run();

    // Runs one visible step. After Ended or RuntimeError every call returns
    // the same final step again and changes nothing.
    Step step();

    // While the run waits for input: hands it one line (without its line
    // end). Returns a message in Russian when the line does not read as
    // what the read expects, and then changes nothing; std::nullopt when it
    // is taken (the next step() completes the read, or waits again if the
    // read needs more).
    std::optional<QString> supplyInput(const QString &line);
    bool isWaitingForInput() const;
    bool isOver() const;

    // The current value of a variable or cell.
    Value value(const Location &location) const;
    // What this run has drawn from outside so far.
    const Recording &recording() const;
    // Steps run so far, waiting steps not counted.
    std::uint64_t stepCount() const;

    const Program &program() const;

private:
    std::unique_ptr<RunState> m_state;
};

} // namespace pascal
