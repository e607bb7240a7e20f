// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Position.h"
#include "ProgramData.h"

#include <QString>

#include <cstdint>

namespace pascal {

// How deep statements and expressions may nest: deeper text gets a message
// instead of exhausting the stack.
inline constexpr int maximumDepth = 150;

// Free Pascal's typing of expressions and its folding of constants, as the
// compiler meets them (fpc -Mobjfpc): the type an operation gives its
// operands (integer held in 32 or 64 bits; real as single, double or
// extended; boolean; char), where an integer widens to a real, and the value
// of an operation on constants, computed as a run computes it.
//
// Each call adds the node of one expression to the program's data and
// returns its index; where Free Pascal refuses the expression it throws
// CompileError at the place given. It reads no text and knows no names: the
// compiler calls it with what it has read and where it stands.
class Typing
{
public:
    using Op = Expression::Op;

    explicit Typing(ProgramData &data) : m_data(data) {}

    const Expression &node(int index) const
    {
        return m_data.expressions[static_cast<std::size_t>(index)];
    }
    const Type &typeOf(int index) const { return node(index).type; }
    bool isConstant(int index) const { return index >= 0 && node(index).op == Op::Constant; }
    // Whether Free Pascal holds an integer expression in 32 bits rather
    // than 64, which decides where abs, sqr, not, and, or and xor wrap.
    bool isNarrow(int index) const;

    // What stands for itself: a literal, a named constant, a variable.
    int constant(Type type, std::int64_t integer, long double real, Position at);
    int realLiteral(long double value, Position at);
    int stringLiteral(const QString &text, Position at);
    // A named constant where it is used.
    int copyOf(int constant, Position at);
    // A variable or one of its cells.
    int variable(const Target &target, Position at);
    // A function's call, the site in ProgramData::calls.
    int call(int site, Type result, Position at);
    // The number of cells of an open array, which only a call knows.
    int openLength(int variable, Position at);
    // A value kept in the running call's temporary.
    int temporary(int temporary, Type type, Position at);
    // The same operation on other operands (never folded: they are what a
    // call left).
    int rebuilt(int index, int a, int b);

    // The operations, `spelt` as the program writes the operator.
    int relation(Op op, int left, int right, Position at);
    int arithmetic(Op op, int left, int right, Position at,
                   const QString &spelt); // + - * / div mod and or xor
    int sign(bool negate, int operand, Position at, const QString &spelt); // unary - and +
    int logicalNot(int operand, Position at);
    // abs, sqr, sqrt, round, trunc, odd, ord, chr, succ, pred, upcase, and
    // random(n) as Op::RandomBelow; `spelt` names it in messages.
    int standardFunction(Op function, int argument, Position at, const QString &spelt);
    int randomReal(Position at); // random without an argument

    // A value where a variable of type `wanted` takes it: an integer widens
    // to a real (double), nothing else converts.
    int coerce(int index, Type wanted);
    [[noreturn]] void mismatch(int index, const Type &expected) const;

    static Type::Base baseOf(BaseType type);
    static QString typeName(const Type &type);
    // Free Pascal gives a real literal the type single when it holds the
    // value exactly, else extended (never double).
    static format::RealKind literalKind(long double value);

private:
    int add(Expression expression);
    int fold(int index);
    int unary(Op op, Type type, int a, Position at);
    int binary(Op op, Type type, int a, int b, Position at);
    int toReal(int index, format::RealKind kind);
    int retype(int index, format::RealKind kind);
    void markNarrow(int index, bool narrow);
    int keepingWidth(Op op, int argument, Position at);
    static bool accepts(Op function, const Type &type);

    ProgramData &m_data;
};

} // namespace pascal
