// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace pascal {

// The types a school array program declares its variables with. Integer
// stands for both integer and longint (32 bits each, as Free Pascal's objfpc
// mode has them).
enum class BaseType { Integer, Real, Boolean, Char };

// One index range of an array, bounds included. A char or boolean index
// holds the code or 0 and 1, as a value does.
struct IndexRange
{
    std::int64_t low = 0;
    std::int64_t high = 0;
    BaseType type = BaseType::Integer; // integer, char or boolean
    std::int64_t size() const { return high - low + 1; }
};

// A variable of the program, or a typed constant (which Free Pascal keeps in
// memory like a variable). Plain constants are not variables.
struct Variable
{
    QString name; // spelt as declared
    BaseType type = BaseType::Integer;
    std::vector<IndexRange> ranges; // empty for a scalar, else one or two
    int line = 0;                   // where it is declared
    bool initialised = false;       // has a value before the first step
    bool isArray() const { return !ranges.empty(); }
};

// A variable, or one cell of an array, by its real Pascal indices.
struct Location
{
    int variable = -1;                       // index into Program::variables()
    std::array<std::int64_t, 2> index{0, 0}; // unused indices are 0
    friend bool operator==(const Location &, const Location &) = default;
};

// The first error in a program's text, found before it runs.
struct Diagnostic
{
    int line = 0;
    int column = 0;
    QString message; // in Russian, without the place
    // "Строка 6, позиция 3: ожидалась «;», а встретилось «writeln»"
    QString text() const;
};

class ProgramData;

// A program's text, read, checked and made ready to run. Immutable and
// shared by every run of it.
class Program
{
public:
    // Reads and checks the text; one diagnostic for the first error.
    static std::variant<std::shared_ptr<const Program>, Diagnostic> compile(const QString &text);

    ~Program();

    // In the order declared.
    const std::vector<Variable> &variables() const;
    // Finds a variable by name, case-insensitively; −1 when there is none.
    int variableIndex(const QString &name) const;
    // "a[2, 3]" (Spelling::Display) or "a[2,3]" (Spelling::Compact), "s".
    enum class Spelling { Display, Compact };
    QString spell(const Location &location, Spelling spelling = Spelling::Display) const;

    // The engine's own representation; only the engine looks inside.
    const ProgramData &data() const { return *m_data; }

private:
    explicit Program(std::unique_ptr<ProgramData> data);
    std::unique_ptr<ProgramData> m_data;
};

} // namespace pascal
