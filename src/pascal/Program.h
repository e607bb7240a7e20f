// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// src/pascal/: the Pascal engine. It reads a school program (Scanner,
// Compiler, Typing, Lowering), checks it as Free Pascal's objfpc mode does, and runs it
// one visible step at a time (Run, Evaluator), writing and reading numbers as
// Free Pascal does (Format, Natural) and reading program files in their
// encodings (Encoding). Program.h is what it hands out: a compiled program, its
// declarations and its steps. It uses Qt Core at most and includes nothing
// else of this program: no widgets, no window, no lesson.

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

// A variable: the program's own, a typed constant (which Free Pascal keeps
// in memory like a variable), or a subprogram's parameter, result or local
// variable. Plain constants are not variables.
struct Variable
{
    // What it is to the subprogram that declares it.
    enum class Kind {
        Global, // the program's own
        Value,  // a parameter passed by value: each call's own copy
        Var,    // var parameter: stands for the caller's variable or cell
        Const,  // const parameter: a copy for a scalar, the caller's own array
        Out,    // out parameter: stands for the caller's variable or cell
        Result, // a function's result, named Result
        Local,  // declared in the subprogram: each call's own
        Static, // a typed constant declared in a subprogram: one for the run
    };
    QString name; // spelt as declared
    BaseType type = BaseType::Integer;
    // Empty for a scalar, else one or two. An open array (`array of
    // integer`) has one range 0..−1 here: its cells come with each call
    // (Run::ranges).
    std::vector<IndexRange> ranges;
    int line = 0; // where it is declared
    // Has a value before the first step; a local variable, at the start of
    // each call.
    bool initialised = false;
    Kind kind = Kind::Global;
    int subprogram = -1; // whose: index into Program::subprograms(); −1 the program's own
    bool openArray = false;
    bool isArray() const { return !ranges.empty(); }
    // Whether a call's parameter stands for the caller's variable rather
    // than holding a copy: var and out parameters, and const arrays.
    bool isReference() const
    {
        return kind == Kind::Var || kind == Kind::Out || (kind == Kind::Const && isArray());
    }
    // Whether each active call has its own: parameters, result, locals.
    bool inFrame() const { return subprogram >= 0 && kind != Kind::Static; }
};

// A procedure or function the program declares.
struct Subprogram
{
    QString name;    // spelt as declared
    int line = 0;    // of its heading
    int endLine = 0; // of its final `end`, the step of its return
    bool function = false;
    int parent = -1;             // the subprogram it is declared in; −1 at the program's level
    std::vector<int> parameters; // variables, in order
    int result = -1;             // a function's Result variable
    std::vector<int> locals;     // the rest of its own variables, in the order declared
};

// A variable, or one cell of an array, by its real Pascal indices. A
// subprogram's variable is one call's: `frame` says which of the calls
// active at the step (Step::calls(), 0 the outermost).
struct Location
{
    int variable = -1;                       // index into Program::variables()
    std::array<std::int64_t, 2> index{0, 0}; // unused indices are 0
    int frame = -1;                          // −1 for the program's own and static variables
    friend bool operator==(const Location &, const Location &) = default;
};

// What a by-reference parameter stands for in one call: the caller's
// variable, one of its cells, or, for an array parameter, a whole array or
// one row of a two-index array. The target is never a parameter itself: a
// parameter passed on stands for what it stood for.
struct Reference
{
    Location target; // indices past `indices` are 0
    int indices = 0; // how many of target's indices are given: 0 the whole variable
    friend bool operator==(const Reference &, const Reference &) = default;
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

    // Every variable, the subprograms' too, in the order declared.
    const std::vector<Variable> &variables() const;
    // In the order their headings come.
    const std::vector<Subprogram> &subprograms() const;
    // Finds one of the program's own variables by name, case-insensitively;
    // −1 when there is none.
    int variableIndex(const QString &name) const;
    // "a[2, 3]" (Spelling::Display) or "a[2,3]" (Spelling::Compact), "s";
    // a subprogram's variable with its subprogram's name: "Swap.t".
    enum class Spelling { Display, Compact };
    QString spell(const Location &location, Spelling spelling = Spelling::Display) const;
    // What a reference names: "a[2]", "m", a row "m[2]", "Sort.a[3]".
    QString spell(const Reference &reference, Spelling spelling = Spelling::Display) const;

    // The engine's own representation; only the engine looks inside.
    const ProgramData &data() const { return *m_data; }

private:
    explicit Program(std::unique_ptr<ProgramData> data);
    std::unique_ptr<ProgramData> m_data;
};

} // namespace pascal
