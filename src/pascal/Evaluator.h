// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProgramData.h"
#include "Run.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace pascal {

// A run-time error, as the step that meets it reports it (without its line).
struct RunError
{
    QString message;
    int line = 0; // of the expression that failed, 0 for the statement's own line
};

// An active call's place in a run's memory.
struct Frame
{
    int subprogram = -1;
    int base = 0;        // its first cell
    int temporaries = 0; // its first temporary
    // The call that its subprogram is declared in, whose variables it sees
    // (Pascal's static link); −1 for a subprogram of the program's level.
    int outer = -1;
    int returnTo = 0; // the caller's instruction to go on at
    int result = -1;  // the temporary that takes a function's result; −1 for none
    std::shared_ptr<const Call> call;
};

// A value kept between the instructions of one statement: a function's
// result, or an operand computed before a call that could change it.
struct Operand
{
    std::int64_t integer = 0;
    long double real = 0;
};

// A run's memory: the program's own cells, then each active call's frame
// on top of them; the calls, innermost last; the temporaries, the
// program's own first, then each call's.
struct Memory
{
    std::vector<std::int64_t> cells; // reals as the bits of a double
    std::vector<Frame> frames;
    std::vector<Operand> temporaries;
};

// Computes expressions over a run's memory, in its running call, recording
// every variable and cell it reads. Typing uses it without memory to fold
// constant expressions, so that a constant and a run compute alike.
class Evaluator
{
public:
    Evaluator(const ProgramData &data, Memory *memory, Random *random)
        : m_data(data), m_memory(memory), m_random(random)
    {
    }

    // Integers, booleans (0, 1) and chars (their codes).
    std::int64_t ordinal(int expression);
    // Reals, rounded to the expression's own kind.
    long double real(int expression);

    // A variable or cell of the running call: the cell its value lives in,
    // and what it is (through a by-reference parameter: the caller's, with
    // the parameter as `via`). Indices are checked against the array's
    // bounds; they never count as reads.
    struct Place
    {
        int offset = 0;
        Location where;
        Location via;
    };
    Place locate(const Target &target);
    // A whole array or one row of a two-index array named as an argument:
    // where its cells start, how many there are, and what it is.
    struct Region
    {
        int offset = 0;
        std::int64_t length = 0;
        Reference reference;
    };
    Region region(const Target &target);
    // The location of the n-th cell of a region, counted from 0 in the
    // order of memory.
    Location cellOf(const Reference &region, std::int64_t n) const;

    std::int64_t load(int offset) const
    {
        return m_memory->cells[static_cast<std::size_t>(offset)];
    }
    // Stores into a variable or cell, checking the value fits it.
    void storeOrdinal(int variable, int offset, std::int64_t value);
    void storeReal(int offset, long double value);
    // A real as a real variable holds it: a double, a value beyond its
    // range stopping the run.
    double stored(long double value);
    // The running call's temporary.
    Operand &temporary(int index);

    Value valueAt(const Location &location) const { return valueIn(m_data, *m_memory, location); }
    static Value valueIn(const ProgramData &data, const Memory &memory, const Location &location);
    // An array's ranges as the call in `frame` has it (an open array's are
    // 0..length − 1).
    static std::vector<IndexRange> rangesIn(const ProgramData &data, const Memory &memory,
                                            int variable, int frame);
    // The frame of the call whose variable it is, seen from the running
    // call: Pascal's static link followed out to its subprogram's level;
    // −1 for the program's own cells.
    int frameOf(int variable) const;

    // Whether real operations stop at overflow, division by zero and
    // invalid operations, as a run does. Free Pascal folds real constants
    // without stopping (1 / 0 is +Inf), integer ones stopping as a run.
    bool trapping = true;

    // Reads are recorded here when set (their values filled in later);
    // indices never count as reads.
    std::vector<Access> *reads = nullptr;

private:
    static long double roundTo(format::RealKind kind, long double value);
    std::int64_t ordinalOf(int expression);
    long double realOf(int expression);
    void noteLine(RunError &error, int expression) const;
    long double checkedReal(long double value, format::RealKind kind);
    std::int64_t element(const Expression &node);
    std::int64_t scalar(int variable);
    std::int64_t indexed(const Variable &variable, const std::vector<IndexRange> &ranges,
                         const Target &target, std::size_t count,
                         std::array<std::int64_t, 2> &indices);
    void recordRead(const Location &where, const Location &via) const;
    bool compare(const Expression &node);
    std::int64_t function(const Expression &node);
    int slotOf(int variable, int frame) const;
    std::int64_t openLength(int variable, int frame) const;
    Reference referenceOf(int variable, int frame) const;
    static Location mapped(const ProgramData &data, const Reference &reference,
                           const Variable &parameter, const std::array<std::int64_t, 2> &indices);

    const ProgramData &m_data;
    Memory *m_memory;
    Random *m_random;
    int m_indexDepth = 0;
};

} // namespace pascal
