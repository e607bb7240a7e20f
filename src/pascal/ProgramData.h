// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Format.h"
#include "Position.h"
#include "Program.h"
#include "Run.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// What the compiler makes of a program and the run executes: expressions as
// small trees in one array, statements lowered to a flat list of
// instructions with jumps, one visible instruction per step. Only the engine
// includes this.
namespace pascal {

// The values of Free Pascal's integer and longint: 32 bits each in objfpc mode.
inline constexpr std::int64_t integerLow = -2147483648LL;
inline constexpr std::int64_t integerHigh = 2147483647LL;

// The static type of an expression. String is a literal's type only: no
// variable holds one, write prints it.
struct Type
{
    enum class Base { Integer, Real, Boolean, Char, String };
    Base base = Base::Integer;
    format::RealKind kind = format::RealKind::Double; // for Real only
    bool isOrdinal() const
    {
        return base == Base::Integer || base == Base::Boolean || base == Base::Char;
    }
    bool isNumber() const { return base == Base::Integer || base == Base::Real; }
};

// One node of an expression tree. Children are indices into
// ProgramData::expressions; −1 where there is none.
struct Expression
{
    enum class Op {
        Constant, // `integer` or `real` or `text`
        Variable, // a scalar variable
        Element,  // a cell: variable, indices in a and b
        ToReal,   // an integer used as a real
        Negate,
        Not,
        Add,
        Subtract,
        Multiply,
        Divide, // /
        Div,
        Mod,
        And, // short-circuit on booleans, bitwise on integers
        Or,
        Xor,
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        Abs,
        Sqr,
        Sqrt,
        Round,
        Trunc,
        Odd,
        Ord,
        Chr,
        Succ,
        Pred,
        Upcase,
        RandomBelow, // random(n)
        RandomReal,  // random
    };
    Op op = Op::Constant;
    Type type;
    int a = -1;
    int b = -1;
    int variable = -1;
    std::int64_t integer = 0;
    long double real = 0;
    QString text;
    int line = 0;
    int column = 0;
    bool narrow = false; // abs and sqr of an integer variable: 32 bits, wrapping
    int depth = 1;       // of the tree below, this node included
    int startLine = 0;   // where the whole expression starts, for messages about it
    int startColumn = 0;
    Position position() const { return {line, column}; }
    Position start() const { return {startLine, startColumn}; }
};

// A variable or a cell as the target of an assignment, read, inc or dec.
struct Target
{
    int variable = -1;
    std::array<int, 2> index{-1, -1}; // expressions; −1 for a scalar or an unused index
};

// One argument of write or writeln: the value and its field width and
// decimals (expressions, −1 where not given).
struct WriteArgument
{
    int value = -1;
    int width = -1;
    int decimals = -1;
};

// One alternative of a case statement: its labels as ranges, and where its
// statement starts.
struct CaseLabel
{
    std::int64_t low = 0;
    std::int64_t high = 0;
    int jump = 0;
};

// One instruction. Every kind but Jump is one visible step at `line`.
struct Instruction
{
    enum class Kind {
        Assign, // target := a
        Write,  // arguments; newline for writeln
        Read,   // targets; newline for readln
        Inc,    // target, amount a (−1: by one)
        Dec,
        Randomize,
        ForEnter, // target := a; limit b; downward; jump past the loop when empty
        ForNext,  // the test after a pass; jump to the body or past the loop
        Test,     // while, until, if: jump when a is false
        Case,     // a selects among labels; jump to `jump` when none matches
        Break,    // jump
        Continue, // jump
        Jump,     // invisible
        End,      // the final `end.`
    };
    Kind kind = Kind::Jump;
    int line = 0;
    int loopSet = 0; // index into ProgramData::loopSets
    Target target;
    int a = -1;
    int b = -1;
    int jump = -1;
    int loop = -1;         // a for loop's number, for its limit
    bool downward = false; // for … downto
    bool newline = false;  // writeln, readln
    std::vector<WriteArgument> arguments;
    std::vector<Target> targets;
    std::vector<CaseLabel> labels;
};

// Where a variable lives in the run's memory and what it may hold.
struct Storage
{
    int offset = 0;
    int size = 1;
    std::int64_t low = 0; // the values an integer, char or boolean may hold
    std::int64_t high = 0;
    QString typeName; // for messages: "integer", "1..10"
};

// An index as the program writes it, for messages: 5, 'B', #10, TRUE.
QString indexText(BaseType type, std::int64_t value);
// An index range so: 1..5, 'a'..'z'.
QString rangeText(const IndexRange &range);

class ProgramData
{
public:
    std::vector<Variable> variables;
    std::vector<Storage> storage;
    std::vector<std::int64_t> initialMemory; // reals as the bits of a double
    std::vector<Expression> expressions;
    std::vector<Instruction> instructions;
    std::vector<std::vector<LoopLines>> loopSets; // [0] is the empty set
    int forLoopCount = 0;
};

} // namespace pascal
