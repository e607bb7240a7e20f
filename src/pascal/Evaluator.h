// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProgramData.h"
#include "Run.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace pascal {

// A run-time error, as the step that meets it reports it (without its line).
struct RunError
{
    QString message;
    int line = 0; // of the expression that failed, 0 for the statement's own line
};

// Computes expressions over a run's memory, recording every variable and
// cell it reads. Typing uses it without memory to fold constant
// expressions, so that a constant and a run compute alike.
class Evaluator
{
public:
    Evaluator(const ProgramData &data, std::vector<std::int64_t> *memory, Random *random)
        : m_data(data), m_memory(memory), m_random(random)
    {
    }

    // Integers, booleans (0, 1) and chars (their codes).
    std::int64_t ordinal(int expression);
    // Reals, rounded to the expression's own kind.
    long double real(int expression);

    // Where a target's value lives, its indices checked; adds the cell to
    // `cell`.
    int locate(const Target &target, Location &cell);
    std::int64_t load(int offset) const { return (*m_memory)[static_cast<std::size_t>(offset)]; }
    // Stores into a variable or cell, checking the value fits it.
    void storeOrdinal(int variable, int offset, std::int64_t value);
    void storeReal(int offset, long double value);

    Value valueAt(const Location &location) const { return valueIn(m_data, *m_memory, location); }
    static Value valueIn(const ProgramData &data, const std::vector<std::int64_t> &memory,
                         const Location &location);

    // Whether real operations stop at overflow, division by zero and
    // invalid operations, as a run does. Free Pascal folds real constants
    // without stopping (1 / 0 is +Inf), integer ones stopping as a run.
    bool trapping = true;

    // Reads are recorded here when set; indices never count as reads.
    std::vector<Location> *reads = nullptr;

private:
    static long double roundTo(format::RealKind kind, long double value);
    std::int64_t ordinalOf(int expression);
    long double realOf(int expression);
    void noteLine(RunError &error, int expression) const;
    long double checkedReal(long double value, format::RealKind kind);
    std::int64_t element(const Expression &node);
    void recordRead(const Location &location) const;
    bool compare(const Expression &node);
    std::int64_t function(const Expression &node);

    const ProgramData &m_data;
    std::vector<std::int64_t> *m_memory;
    Random *m_random;
    int m_indexDepth = 0;
};

} // namespace pascal
