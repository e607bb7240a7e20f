// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Typing.h"

#include "Evaluator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pascal {

namespace {

using Op = Expression::Op;
using Base = Type::Base;
using format::RealKind;

// Builds the typed expression tree while checking operand types. Nodes live in one array,
// m_data.expressions, and name their children by index, so the int most methods return is such an
// index and a child has to be added before its parent. Operators and standard functions check
// their operands, insert conversions to real where needed, append a node through add() and pass it
// to fold(), which turns an operation on constants into a constant in place. Type errors leave
// through failAt(), which does not return.
RealKind widest(RealKind a, RealKind b)
{
    // Relies on RealKind listing its kinds from the narrowest to the widest.
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

// The kind two numbers are computed in when one of them is real.
RealKind commonKind(const Type &a, const Type &b)
{
    if (a.base == Base::Real && b.base == Base::Real)
        return widest(a.kind, b.kind);
    if (a.base == Base::Real)
        return a.kind;
    if (b.base == Base::Real)
        return b.kind;
    // Reached when neither side is real, as for `/` between two integers.
    return RealKind::Double;
}

} // namespace

Type::Base Typing::baseOf(BaseType type)
{
    switch (type) {
    case BaseType::Integer: return Base::Integer;
    case BaseType::Real: return Base::Real;
    case BaseType::Boolean: return Base::Boolean;
    case BaseType::Char: return Base::Char;
    }
    return Base::Integer;
}

QString Typing::typeName(const Type &type)
{
    // The precision of a real is left out, so messages say "real" for every RealKind.
    switch (type.base) {
    case Base::Integer: return QStringLiteral("integer");
    case Base::Real: return QStringLiteral("real");
    case Base::Boolean: return QStringLiteral("boolean");
    case Base::Char: return QStringLiteral("char");
    case Base::String: return QStringLiteral("string");
    }
    return {};
}

RealKind Typing::literalKind(long double value)
{
    // Single is chosen only when the value survives the trip through float unchanged: 0.5 does,
    // 0.1 does not and is Extended. The range test comes first because converting a value too
    // large for float is undefined.
    if (std::fabs(value) <= std::numeric_limits<float>::max()
        && static_cast<long double>(static_cast<float>(value)) == value)
        return RealKind::Single;
    return RealKind::Extended;
}

// The one place where nodes are appended, and where what depends on the children is worked out:
// depth, start position, and whether a call lies anywhere beneath. Appending may move the array,
// so a reference got from node() should not be used after this.
int Typing::add(Expression expression)
{
    expression.calls = expression.op == Op::Call;
    for (const int child : {expression.a, expression.b}) {
        if (child >= 0) {
            // Depth is only ever raised here, so a copied node must have it reset first, as
            // rebuilt() does.
            expression.depth = std::max(expression.depth, node(child).depth + 1);
            expression.calls = expression.calls || node(child).calls;
        }
    }
    if (expression.depth > maximumDepth)
        failAt(expression.position(), QStringLiteral("слишком глубокая вложенность"));
    expression.startLine = expression.line;
    expression.startColumn = expression.column;
    // With two operands the text begins at the left one: a message about the start of `a + b`
    // points at a, while line and column stay those given for the node itself.
    if (expression.a >= 0 && expression.b >= 0) {
        expression.startLine = node(expression.a).startLine;
        expression.startColumn = node(expression.a).startColumn;
    }
    m_data.expressions.push_back(std::move(expression));
    return static_cast<int>(m_data.expressions.size()) - 1;
}

// Ordinal values go in `integer` and reals in `real`; the caller passes 0 for the other.
int Typing::constant(Type type, std::int64_t integer, long double real, Position at)
{
    Expression e;
    e.op = Op::Constant;
    e.type = type;
    e.integer = integer;
    e.real = real;
    e.line = at.line;
    e.column = at.column;
    return add(e);
}

int Typing::realLiteral(long double value, Position at)
{
    return constant(Type{Base::Real, literalKind(value)}, 0, value, at);
}

// A one-letter string is a char.
int Typing::stringLiteral(const QString &text, Position at)
{
    // Only a length of exactly one makes a char; an empty literal stays a string.
    if (text.size() == 1)
        return constant(Type{Base::Char}, text.at(0).unicode(), 0, at);
    Expression e;
    e.type = Type{Base::String};
    e.text = text;
    e.line = at.line;
    e.column = at.column;
    return add(e);
}

// The call site's number travels in `integer`. add() marks the node, and through it each ancestor
// added later, as containing a call.
int Typing::call(int site, Type result, Position at)
{
    Expression e;
    e.op = Op::Call;
    e.type = result;
    e.integer = site;
    e.line = at.line;
    e.column = at.column;
    return add(e);
}

int Typing::temporary(int temporary, Type type, Position at)
{
    Expression e;
    e.op = Op::Temporary;
    e.type = type;
    e.integer = temporary;
    e.line = at.line;
    e.column = at.column;
    return add(e);
}

// Gives a node new operands without touching the old one, which others may still refer to. With
// the same operands the old index comes back and nothing is added. A changed copy is not folded,
// even if its new operands are constants.
int Typing::rebuilt(int index, int a, int b)
{
    const Expression &e = node(index);
    if (e.a == a && e.b == b)
        return index;
    Expression copy = e;
    copy.a = a;
    copy.b = b;
    // Lets add() work the depth out from the new operands; the old depth might be greater than
    // theirs calls for.
    copy.depth = 1;
    return add(copy);
}

// fold() leaves Length alone, so the node stays in the tree as a length to be looked up.
int Typing::openLength(int variable, Position at)
{
    Expression e;
    e.op = Op::Length;
    e.type = Type{Base::Integer};
    e.variable = variable;
    e.line = at.line;
    e.column = at.column;
    return add(e);
}

// Each use of a constant gets a node of its own, so errors point at the use and not at the
// original.
int Typing::copyOf(int constant, Position at)
{
    Expression copy = node(constant);
    copy.line = at.line;
    copy.column = at.column;
    return add(copy);
}

int Typing::variable(const Target &target, Position at)
{
    const Variable &declared = m_data.variables[static_cast<std::size_t>(target.variable)];
    Expression e;
    e.op = declared.isArray() ? Op::Element : Op::Variable;
    // A real variable is a double, whatever precision the expressions around it are computed in.
    e.type = Type{baseOf(declared.type), RealKind::Double};
    e.variable = target.variable;
    e.a = target.index[0];
    e.b = target.index[1];
    e.line = at.line;
    e.column = at.column;
    return add(e);
}

// Folds an operation on constants into a constant, computed as the run
// would compute it; Free Pascal rejects what fails here.
int Typing::fold(int index)
{
    const Expression &e = node(index);
    // These are either constant already or have a value known only in the run. A new operation of
    // the latter sort must be added here, or it would be evaluated once, during typing.
    if (e.op == Op::Variable || e.op == Op::Element || e.op == Op::RandomBelow
        || e.op == Op::RandomReal || e.op == Op::Constant || e.op == Op::Call
        || e.op == Op::Temporary || e.op == Op::Length)
        return index;
    // A negative index means no operand, so an operation without any passes this test.
    if ((e.a >= 0 && !isConstant(e.a)) || (e.b >= 0 && !isConstant(e.b)))
        return index;
    // Free Pascal folds reals without the run's traps: 1 / 0 is +Inf
    // and sqrt(-1) NaN.
    Evaluator evaluator(m_data, nullptr, nullptr);
    evaluator.trapping = false;
    std::int64_t integer = 0;
    long double real = 0;
    // An error the run would raise is reported at once, at the operation's position and with the
    // run's own message inside.
    try {
        if (e.type.base == Base::Real)
            real = evaluator.real(index);
        else
            integer = evaluator.ordinal(index);
    } catch (const RunError &error) {
        failAt(e.position(),
               QStringLiteral("ошибка в постоянном выражении: %1").arg(error.message));
    }
    // Rewritten in place, so the index the caller holds stays valid. Type, position and depth are
    // kept; a long sum of constants therefore still counts towards maximumDepth.
    Expression &same = m_data.expressions[static_cast<std::size_t>(index)];
    same.op = Op::Constant;
    same.integer = integer;
    same.real = real;
    same.a = -1;
    same.b = -1;
    return index;
}

int Typing::unary(Op op, Type type, int a, Position at)
{
    Expression e;
    e.op = op;
    e.type = type;
    e.a = a;
    e.line = at.line;
    e.column = at.column;
    // The result may be a Constant instead of `op`, so callers must not assume which operation the
    // returned node holds.
    return fold(add(e));
}

int Typing::binary(Op op, Type type, int a, int b, Position at)
{
    Expression e;
    e.op = op;
    e.type = type;
    e.a = a;
    e.b = b;
    e.line = at.line;
    e.column = at.column;
    return fold(add(e));
}

// An integer where a real of `kind` is wanted.
int Typing::toReal(int index, RealKind kind)
{
    // A real operand keeps its own kind, and `kind` matters only for integers. An integer constant
    // is folded: 2 becomes the real constant 2.0 of that kind.
    if (typeOf(index).base == Base::Real)
        return index;
    return unary(Op::ToReal, Type{Base::Real, kind}, index, node(index).position());
}

// A real constant taken as a wider type, as Free Pascal's functions
// take their constant arguments.
int Typing::retype(int index, RealKind kind)
{
    if (!isConstant(index) || typeOf(index).base != Base::Real)
        return index;
    // Works on a copy, leaving the original node with its kind. Only the kind changes; the value
    // is not rounded again.
    Expression copy = node(index);
    copy.type.kind = kind;
    return add(copy);
}

void Typing::mismatch(int index, const Type &expected) const
{
    failAt(node(index).start(), QStringLiteral("несовместимые типы: ожидался %1, а получен %2")
                                    .arg(typeName(expected), typeName(typeOf(index))));
}

// The only implicit conversion is from integer to real. Real to integer and char to string are
// refused, and a real of another precision passes unchanged.
int Typing::coerce(int index, Type wanted)
{
    const Type &got = typeOf(index);
    if (got.base == wanted.base)
        return index;
    if (wanted.base == Base::Real && got.base == Base::Integer)
        return toReal(index, RealKind::Double);
    mismatch(index, wanted);
}

// Whether Free Pascal holds an integer expression in 32 bits: a
// variable, a constant that fits, and what and, or, xor, not, abs, sqr,
// succ and pred make of such. The rest of its integer arithmetic is 64-bit.
bool Typing::isNarrow(int index) const
{
    const Expression &e = node(index);
    // A constant is judged by its value, so a folded result counts as narrow whenever it fits,
    // whatever its operands were.
    if (e.op == Op::Constant)
        return e.integer >= integerLow && e.integer <= integerHigh;
    // The type is not looked at, so callers make sure first that the expression is an integer.
    return e.op == Op::Variable || e.op == Op::Element || e.narrow;
}

void Typing::markNarrow(int index, bool narrow)
{
    // The operation may have been folded in the meantime; a constant never carries the flag, since
    // isNarrow() goes by its value.
    m_data.expressions[static_cast<std::size_t>(index)].narrow = narrow && !isConstant(index);
}

// = <> < <= > >=: numbers with numbers, else operands of one type.
int Typing::relation(Op op, int left, int right, Position at)
{
    // Copies, not references, because toReal() below may append to the array the types are stored
    // in.
    const Type a = typeOf(left);
    const Type b = typeOf(right);
    if (a.isNumber() && b.isNumber()) {
        if (a.base == Base::Real || b.base == Base::Real) {
            // Two integers are compared as integers. For an integer i in `i < 0.5`, the literal is
            // Single, so i is converted to Single too.
            const RealKind kind = commonKind(a, b);
            left = toReal(left, kind);
            right = toReal(right, kind);
        }
    } else if (a.base != b.base || a.base == Base::String) {
        // Strings are refused even against each other. One-letter literals are chars by now, so
        // 'a' < 'b' passes.
        if (a.base == Base::String || b.base == Base::String)
            failAt(at, QStringLiteral("сравнение строк не поддерживается"));
        mismatch(right, a);
    }
    return binary(op, Type{Base::Boolean}, left, right, at);
}

// The types of Pascal's arithmetic and logic.
int Typing::arithmetic(Op op, int left, int right, Position at, const QString &spelt)
{
    const Type a = typeOf(left);
    const Type b = typeOf(right);
    if (op == Op::And || op == Op::Or || op == Op::Xor) {
        if (a.base == Base::Boolean && b.base == Base::Boolean)
            return binary(op, Type{Base::Boolean}, left, right, at);
        if (a.base == Base::Integer && b.base == Base::Integer) {
            // The result fits 32 bits only if both operands do; one wide operand makes the whole
            // operation wide.
            const bool narrow = isNarrow(left) && isNarrow(right);
            const int result = binary(op, Type{Base::Integer}, left, right, at);
            markNarrow(result, narrow);
            return result;
        }
        failAt(at, QStringLiteral("операция %1 неприменима к типам %2 и %3")
                       .arg(spelt, typeName(a), typeName(b)));
    }
    if (!a.isNumber() || !b.isNumber())
        failAt(at, QStringLiteral("операция %1 неприменима к типам %2 и %3")
                       .arg(spelt, typeName(a), typeName(b)));
    // Free Pascal refuses a division by a constant zero whatever it divides.
    if ((op == Op::Div || op == Op::Mod) && isConstant(right) && b.base == Base::Integer
        && node(right).integer == 0)
        failAt(at, QStringLiteral("деление на ноль"));
    if (op == Op::Div || op == Op::Mod) {
        if (a.base != Base::Integer || b.base != Base::Integer)
            failAt(
                at,
                QStringLiteral("операция %1 применима только к целым, а получен real").arg(spelt));
        return binary(op, Type{Base::Integer}, left, right, at);
    }
    // Divide is kept out because `/` gives a real even for integers: 1 / 2 goes on below, both
    // sides become Double and the result folds to 0.5.
    if (op != Op::Divide && a.base == Base::Integer && b.base == Base::Integer)
        return binary(op, Type{Base::Integer}, left, right, at);
    // The node gets the wider kind of the two; only integer operands are converted, a narrower
    // real stays as it is.
    const RealKind kind = commonKind(a, b);
    return binary(op, Type{Base::Real, kind}, toReal(left, kind), toReal(right, kind), at);
}

int Typing::sign(bool negate, int operand, Position at, const QString &spelt)
{
    const Type type = typeOf(operand);
    if (!type.isNumber())
        failAt(at, QStringLiteral("унарный %1 неприменим к типу %2").arg(spelt, typeName(type)));
    // A plus adds no node. A negation keeps the operand's type but is not marked narrow, so it
    // counts as 64-bit unless it folds to a constant that fits.
    return negate ? unary(Op::Negate, type, operand, at) : operand;
}

int Typing::logicalNot(int operand, Position at)
{
    const Type type = typeOf(operand);
    if (type.base != Base::Boolean && type.base != Base::Integer)
        failAt(at, QStringLiteral("операция not неприменима к типу %1").arg(typeName(type)));
    // Only an integer has a width to keep; for a boolean the flag stays clear.
    const bool narrow = type.base == Base::Integer && isNarrow(operand);
    const int result = unary(Op::Not, type, operand, at);
    markNarrow(result, narrow);
    return result;
}

// Decides on the base type alone. A function not listed falls to the default and takes integers
// only.
bool Typing::accepts(Op function, const Type &type)
{
    switch (function) {
    case Op::Abs:
    case Op::Sqr:
    case Op::Sqrt:
    case Op::Round:
    case Op::Trunc: return type.isNumber();
    case Op::Ord:
    case Op::Succ:
    case Op::Pred: return type.isOrdinal();
    case Op::Upcase: return type.base == Base::Char;
    default: return type.base == Base::Integer; // odd, chr, random
    }
}

// abs, sqr, succ and pred of an ordinal: of a 32-bit integer they are
// 32-bit values, as Free Pascal computes them.
int Typing::keepingWidth(Op op, int argument, Position at)
{
    const Type type = typeOf(argument);
    Expression call;
    call.op = op;
    call.type = type;
    call.a = argument;
    // Set before folding, as it is part of the operation. A constant argument leaves it clear, so
    // constants are not folded as 32-bit values.
    call.narrow = type.base == Base::Integer && isNarrow(argument) && !isConstant(argument);
    call.line = at.line;
    call.column = at.column;
    return fold(add(call));
}

int Typing::standardFunction(Op function, int argument, Position at, const QString &spelt)
{
    const Type type = typeOf(argument);
    if (!accepts(function, type))
        failAt(node(argument).position(),
               QStringLiteral("функция %1 неприменима к типу %2").arg(spelt, typeName(type)));
    // Free Pascal computes these on a constant in extended, on an
    // integer variable in 32 bits (wrapping), else in the argument's type.
    const bool onConstant = isConstant(argument);
    switch (function) {
    case Op::Abs:
    case Op::Sqr: {
        if (type.base == Base::Integer)
            return keepingWidth(function, argument, at);
        // On a constant both the argument and the result become Extended; otherwise the argument's
        // own kind carries over.
        const Type result{Base::Real, onConstant ? RealKind::Extended : type.kind};
        return unary(function, result, onConstant ? retype(argument, RealKind::Extended) : argument,
                     at);
    }
    case Op::Sqrt: {
        const RealKind kind =
            type.base == Base::Real && !onConstant ? type.kind : RealKind::Extended;
        // Both conversions are needed: toReal() turns an integer into Extended but leaves a real
        // constant alone, and retype() then widens that one. For sqrt(0.25) the literal goes from
        // Single to Extended; a real variable passes both unchanged.
        return unary(Op::Sqrt, Type{Base::Real, kind}, retype(toReal(argument, kind), kind), at);
    }
    case Op::Round:
    case Op::Trunc:
        return unary(function, Type{Base::Integer}, toReal(argument, RealKind::Extended), at);
    case Op::Odd: return unary(Op::Odd, Type{Base::Boolean}, argument, at);
    case Op::Ord: return unary(Op::Ord, Type{Base::Integer}, argument, at);
    case Op::Chr: return unary(Op::Chr, Type{Base::Char}, argument, at);
    case Op::Succ:
    case Op::Pred: return keepingWidth(function, argument, at);
    case Op::Upcase: return unary(Op::Upcase, type, argument, at);
    // What remains is random with a limit. It is not folded even when the limit is constant, so
    // random(10) draws anew each time it is evaluated.
    default: return unary(Op::RandomBelow, Type{Base::Integer}, argument, at);
    }
}

int Typing::randomReal(Position at)
{
    // The -1 means no operand. Having none, the node would pass for constant in fold(), and only
    // its place in the list there keeps it from being evaluated during typing.
    return unary(Op::RandomReal, Type{Base::Real, RealKind::Extended}, -1, at);
}

} // namespace pascal
