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
    // The variable or cell itself: through a by-reference parameter, the
    // caller's that the parameter stands for.
    Location where;
    Value value;
    // The by-reference parameter, in the running call, that the step named
    // `where` through (its cell, for an array); variable −1 when the step
    // named `where` itself.
    Location via;
};

// A parameter as one call has it.
struct Argument
{
    // A by-reference parameter's caller's variable, cell or row; its
    // target.variable is −1 for a parameter passed by value.
    Reference reference;
    // An open array's number of cells, which it indexes from 0.
    std::int64_t length = 0;
};

// One call of a subprogram, from the step that makes it to its return.
// Never changed once made: every step that shows the call shares it.
struct Call
{
    Call() = default;
    Call(const Call &) = default;
    Call &operator=(const Call &) = default;
    Call(Call &&) = default;
    Call &operator=(Call &&) = default;
    // Lets a long chain of callers go one by one, not by as deep a
    // recursion.
    ~Call();

    int subprogram = -1;                // index into Program::subprograms()
    int line = 0;                       // the line it was called from
    std::uint64_t number = 0;           // the run's n-th call, from 1: tells calls apart
    int depth = 0;                      // 0 for a call from the program's own statements
    std::vector<Argument> arguments;    // one per parameter, in order
    std::shared_ptr<const Call> caller; // null for depth 0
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
    // How the step stands to calls: it makes a call (at the calling line, its
    // arguments read, its value parameters written: the new call is
    // already `call`), or it is the running call's return (at the
    // subprogram's final `end`, a function's Result written; the next step
    // runs in the caller).
    enum class Calling { None, Enters, Returns };

    Kind kind = Kind::Statement;
    Calling calling = Calling::None;
    int line = 0;
    // The running call's loops, outermost first (at a call's first step, the
    // new call's: none).
    std::vector<LoopLines> loops;
    std::vector<Access> written; // in the order written, each location once
    std::vector<Access> read;    // read and not written, each location once
    QString output;              // text the step wrote; '\n' ends a line
    // "Строка 13: индекс 6 вне границ массива a [1..5]"
    QString error;
    // The call the step runs in, the newest of the active calls, and
    // through its callers the others; null at the program's own level.
    std::shared_ptr<const Call> call;
    int depth = 0; // how many calls are active: call->depth + 1, or 0

    // The active calls, outermost first.
    std::vector<const Call *> calls() const;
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

    // The current value of a variable or cell; for a by-reference
    // parameter, of what it stands for. A location in no active call has
    // the type's zero.
    Value value(const Location &location) const;
    // An array variable's index ranges as the call in `frame` has it: an
    // open array's are 0..length − 1.
    std::vector<IndexRange> ranges(int variable, int frame) const;
    // How many calls are active.
    int depth() const;
    // About how many bytes the run's state holds: its cells, calls and
    // input, what a copy of it costs.
    std::size_t footprint() const;
    // What this run has drawn from outside so far.
    const Recording &recording() const;
    // Steps run so far, waiting steps not counted.
    std::uint64_t stepCount() const;

    const Program &program() const;

private:
    std::unique_ptr<RunState> m_state;
};

} // namespace pascal
