// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Evaluator.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

namespace pascal {

namespace {

using Op = Expression::Op;
using format::RealKind;

[[noreturn]] void fail(const QString &message)
{
    throw RunError{message};
}

[[noreturn]] void overflow()
{
    fail(QStringLiteral("переполнение: результат не помещается в 64 бита"));
}

std::int64_t checkedAdd(std::int64_t a, std::int64_t b, bool trapping)
{
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result) && trapping)
        overflow();
    return result;
}

std::int64_t checkedSubtract(std::int64_t a, std::int64_t b, bool trapping)
{
    std::int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result) && trapping)
        overflow();
    return result;
}

std::int64_t checkedMultiply(std::int64_t a, std::int64_t b, bool trapping)
{
    std::int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result) && trapping)
        overflow();
    return result;
}

// Rounds half to even, as Free Pascal's round does, or truncates; a number
// beyond 64 bits stops the run.
std::int64_t roundToInteger(long double value, bool truncate)
{
    const long double whole = truncate ? std::trunc(value) : std::nearbyint(value);
    if (!(whole >= -9223372036854775808.0L && whole < 9223372036854775808.0L))
        fail(QStringLiteral("число %1 не помещается в целое")
                 .arg(static_cast<double>(value), 0, 'g', 17));
    return static_cast<std::int64_t>(whole);
}

} // namespace

QString indexText(BaseType type, std::int64_t value)
{
    switch (type) {
    case BaseType::Char:
        if (value == u'\'')
            return QStringLiteral("''''");
        if (value >= 32 && value < 127)
            return QStringLiteral("'%1'").arg(QChar(static_cast<char16_t>(value)));
        return QStringLiteral("#%1").arg(value);
    case BaseType::Boolean: return format::boolean(value != 0);
    case BaseType::Integer:
    case BaseType::Real: break;
    }
    return QString::number(value);
}

QString rangeText(const IndexRange &range)
{
    return indexText(range.type, range.low) + QStringLiteral("..")
           + indexText(range.type, range.high);
}

long double Evaluator::roundTo(RealKind kind, long double value)
{
    switch (kind) {
    case RealKind::Single: return static_cast<float>(value);
    case RealKind::Double: return static_cast<double>(value);
    case RealKind::Extended: break;
    }
    return value;
}

// Free Pascal stops where the processor raises a floating-point exception:
// an infinite result is an overflow, a NaN an invalid operation.
long double Evaluator::checkedReal(long double value, RealKind kind)
{
    if (std::isnan(value))
        fail(QStringLiteral("недопустимая операция с вещественными числами"));
    const long double limit = kind == RealKind::Single   ? static_cast<long double>(FLT_MAX)
                              : kind == RealKind::Double ? static_cast<long double>(DBL_MAX)
                                                         : LDBL_MAX;
    if (std::fabs(value) > limit)
        fail(QStringLiteral("переполнение вещественного числа"));
    return roundTo(kind, value);
}

void Evaluator::recordRead(const Location &location) const
{
    if (reads && m_indexDepth == 0)
        reads->push_back(location);
}

int Evaluator::locate(const Target &target, Location &cell)
{
    const Variable &variable = m_data.variables[static_cast<std::size_t>(target.variable)];
    const Storage &storage = m_data.storage[static_cast<std::size_t>(target.variable)];
    cell.variable = target.variable;
    if (!variable.isArray())
        return storage.offset;
    ++m_indexDepth;
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < variable.ranges.size(); ++k) {
        std::int64_t index = 0;
        try {
            index = ordinal(target.index[k]);
        } catch (...) {
            --m_indexDepth;
            throw;
        }
        const IndexRange &range = variable.ranges[k];
        if (index < range.low || index > range.high) {
            --m_indexDepth;
            QStringList ranges;
            for (const IndexRange &r : variable.ranges)
                ranges << rangeText(r);
            fail(QStringLiteral("индекс %1 вне границ массива %2 [%3]")
                     .arg(indexText(range.type, index), variable.name,
                          ranges.join(QStringLiteral(", "))));
        }
        cell.index[k] = index;
        offset = offset * range.size() + (index - range.low);
    }
    --m_indexDepth;
    return storage.offset + static_cast<int>(offset);
}

std::int64_t Evaluator::element(const Expression &node)
{
    Target target;
    target.variable = node.variable;
    target.index[0] = node.a;
    target.index[1] = node.b;
    Location cell;
    const int offset = locate(target, cell);
    recordRead(cell);
    return load(offset);
}

void Evaluator::storeOrdinal(int variable, int offset, std::int64_t value)
{
    const Storage &storage = m_data.storage[static_cast<std::size_t>(variable)];
    if (value < storage.low || value > storage.high)
        fail(QStringLiteral("значение %1 вне диапазона %2").arg(value).arg(storage.typeName));
    (*m_memory)[static_cast<std::size_t>(offset)] = value;
}

void Evaluator::storeReal(int offset, long double value)
{
    // An infinity or NaN can only come from input, where Free Pascal takes it.
    const double stored = std::isfinite(value)
                              ? static_cast<double>(checkedReal(value, RealKind::Double))
                              : static_cast<double>(value);
    (*m_memory)[static_cast<std::size_t>(offset)] = std::bit_cast<std::int64_t>(stored);
}

Value Evaluator::valueIn(const ProgramData &data, const std::vector<std::int64_t> &memory,
                         const Location &location)
{
    const Variable &variable = data.variables[static_cast<std::size_t>(location.variable)];
    const Storage &storage = data.storage[static_cast<std::size_t>(location.variable)];
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < variable.ranges.size(); ++k) {
        const IndexRange &range = variable.ranges[k];
        const std::int64_t index = std::clamp(location.index[k], range.low, range.high);
        offset = offset * range.size() + (index - range.low);
    }
    Value value;
    value.type = variable.type;
    const std::int64_t bits = memory[static_cast<std::size_t>(storage.offset + offset)];
    if (variable.type == BaseType::Real)
        value.real = std::bit_cast<double>(bits);
    else
        value.integer = bits;
    return value;
}

std::int64_t Evaluator::ordinal(int expression)
{
    try {
        return ordinalOf(expression);
    } catch (RunError &error) {
        noteLine(error, expression);
        throw;
    }
}

long double Evaluator::real(int expression)
{
    try {
        return realOf(expression);
    } catch (RunError &error) {
        noteLine(error, expression);
        throw;
    }
}

// The innermost expression that fails names the line, as Free Pascal's
// line info does when one statement spans several lines.
void Evaluator::noteLine(RunError &error, int expression) const
{
    if (error.line == 0)
        error.line = m_data.expressions[static_cast<std::size_t>(expression)].line;
}

std::int64_t Evaluator::ordinalOf(int expression)
{
    const Expression &node = m_data.expressions[static_cast<std::size_t>(expression)];
    switch (node.op) {
    case Op::Constant: return node.integer;
    case Op::Variable: {
        recordRead(Location{node.variable, {0, 0}});
        return load(m_data.storage[static_cast<std::size_t>(node.variable)].offset);
    }
    case Op::Element: return element(node);
    case Op::Negate: return checkedSubtract(0, ordinal(node.a), true);
    case Op::Not:
        if (node.type.base == Type::Base::Boolean)
            return ordinal(node.a) == 0 ? 1 : 0;
        return ~ordinal(node.a);
    case Op::Add: {
        const std::int64_t a = ordinal(node.a);
        return checkedAdd(a, ordinal(node.b), true);
    }
    case Op::Subtract: {
        const std::int64_t a = ordinal(node.a);
        return checkedSubtract(a, ordinal(node.b), true);
    }
    case Op::Multiply: {
        const std::int64_t a = ordinal(node.a);
        return checkedMultiply(a, ordinal(node.b), true);
    }
    case Op::Div:
    case Op::Mod: {
        const std::int64_t a = ordinal(node.a);
        const std::int64_t b = ordinal(node.b);
        if (b == 0)
            fail(QStringLiteral("деление на ноль"));
        if (b == -1)
            return node.op == Op::Div ? checkedSubtract(0, a, true) : 0;
        return node.op == Op::Div ? a / b : a % b;
    }
    case Op::And:
        if (node.type.base == Type::Base::Boolean)
            return ordinal(node.a) != 0 && ordinal(node.b) != 0 ? 1 : 0;
        else {
            const std::int64_t a = ordinal(node.a);
            return a & ordinal(node.b);
        }
    case Op::Or:
        if (node.type.base == Type::Base::Boolean)
            return ordinal(node.a) != 0 || ordinal(node.b) != 0 ? 1 : 0;
        else {
            const std::int64_t a = ordinal(node.a);
            return a | ordinal(node.b);
        }
    case Op::Xor: {
        const std::int64_t a = ordinal(node.a);
        return a ^ ordinal(node.b);
    }
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual: return compare(node) ? 1 : 0;
    default: return function(node);
    }
}

bool Evaluator::compare(const Expression &node)
{
    const Expression &left = m_data.expressions[static_cast<std::size_t>(node.a)];
    int order = 0;
    if (left.type.base == Type::Base::Real) {
        const long double a = real(node.a);
        const long double b = real(node.b);
        order = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        const std::int64_t a = ordinal(node.a);
        const std::int64_t b = ordinal(node.b);
        order = a < b ? -1 : (a > b ? 1 : 0);
    }
    switch (node.op) {
    case Op::Equal: return order == 0;
    case Op::NotEqual: return order != 0;
    case Op::Less: return order < 0;
    case Op::LessEqual: return order <= 0;
    case Op::Greater: return order > 0;
    default: return order >= 0;
    }
}

// The standard functions with an ordinal result.
std::int64_t Evaluator::function(const Expression &node)
{
    switch (node.op) {
    case Op::Abs: {
        const std::int64_t a = ordinal(node.a);
        if (node.narrow)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a < 0 ? -a : a));
        // Free Pascal checks neither abs nor sqr for overflow: both wrap.
        return a < 0 ? checkedSubtract(0, a, false) : a;
    }
    case Op::Sqr: {
        const std::int64_t a = ordinal(node.a);
        if (node.narrow)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a)
                                             * static_cast<std::uint32_t>(a));
        return checkedMultiply(a, a, false);
    }
    case Op::Round: return roundToInteger(real(node.a), false);
    case Op::Trunc: return roundToInteger(real(node.a), true);
    case Op::Odd: return (ordinal(node.a) & 1) != 0 ? 1 : 0;
    case Op::Ord: return ordinal(node.a);
    case Op::Chr: {
        const std::int64_t a = ordinal(node.a);
        if (a < 0 || a > 255)
            fail(QStringLiteral("значение %1 вне диапазона char (0..255)").arg(a));
        return a;
    }
    case Op::Succ:
    case Op::Pred: {
        const std::int64_t a = ordinal(node.a);
        const std::int64_t result =
            node.op == Op::Succ ? checkedAdd(a, 1, true) : checkedSubtract(a, 1, true);
        if (node.type.base == Type::Base::Char && (result < 0 || result > 255))
            fail(QStringLiteral("значение %1 вне диапазона char (0..255)").arg(result));
        if (node.narrow && (result < INT32_MIN || result > INT32_MAX))
            fail(QStringLiteral("значение %1 вне диапазона integer").arg(result));
        if (node.type.base == Type::Base::Boolean && (result < 0 || result > 1))
            fail(QStringLiteral("значение вне диапазона boolean"));
        return result;
    }
    case Op::Upcase: {
        const std::int64_t a = ordinal(node.a);
        return a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a;
    }
    case Op::RandomBelow: {
        const std::int64_t range = ordinal(node.a);
        return m_random ? m_random->below(range) : 0;
    }
    default: break;
    }
    return 0;
}

namespace {

// One operation in the type Free Pascal computes it in: single and double
// each rounded to their own type (SSE), extended in the x87's 80 bits.
template <typename T>
long double arithmetic(Op op, long double a, long double b)
{
    const T x = static_cast<T>(a);
    const T y = static_cast<T>(b);
    switch (op) {
    case Op::Add: return x + y;
    case Op::Subtract: return x - y;
    case Op::Multiply: return x * y;
    default: return x / y;
    }
}

// The processor's floating-point exceptions, which Free Pascal turns into
// run-time errors: a finite operation that overflows, an invalid one.
long double computed(Op op, RealKind kind, long double a, long double b, bool trapping)
{
    if (op == Op::Divide && b == 0 && !trapping) {
        if (a == 0 || std::isnan(a))
            return std::numeric_limits<long double>::quiet_NaN();
        return std::signbit(a) != std::signbit(b) ? -std::numeric_limits<long double>::infinity()
                                                  : std::numeric_limits<long double>::infinity();
    }
    if (op == Op::Divide && b == 0) {
        if (a == 0 || std::isnan(a))
            fail(QStringLiteral("недопустимая операция с вещественными числами (0/0)"));
        fail(QStringLiteral("деление на ноль"));
    }
    long double result = 0;
    switch (kind) {
    case RealKind::Single: result = arithmetic<float>(op, a, b); break;
    case RealKind::Double: result = arithmetic<double>(op, a, b); break;
    case RealKind::Extended: result = arithmetic<long double>(op, a, b); break;
    }
    if (!trapping)
        return result;
    if (std::isnan(result) && !std::isnan(a) && !std::isnan(b))
        fail(QStringLiteral("недопустимая операция с вещественными числами"));
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b))
        fail(QStringLiteral("переполнение вещественного числа"));
    return result;
}

} // namespace

long double Evaluator::realOf(int expression)
{
    const Expression &node = m_data.expressions[static_cast<std::size_t>(expression)];
    const RealKind kind = node.type.kind;
    switch (node.op) {
    case Op::Constant: return node.real;
    case Op::Variable: {
        recordRead(Location{node.variable, {0, 0}});
        return std::bit_cast<double>(
            load(m_data.storage[static_cast<std::size_t>(node.variable)].offset));
    }
    case Op::Element: return std::bit_cast<double>(element(node));
    case Op::ToReal: return roundTo(kind, static_cast<long double>(ordinal(node.a)));
    case Op::Negate: return -real(node.a);
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide: {
        const long double a = real(node.a);
        return computed(node.op, kind, a, real(node.b), trapping);
    }
    case Op::Abs: return std::fabs(real(node.a));
    case Op::Sqr: {
        const long double a = real(node.a);
        return computed(Op::Multiply, kind, a, a, trapping);
    }
    case Op::Sqrt: {
        const long double a = real(node.a);
        if (a < 0 && trapping)
            fail(QStringLiteral(
                "недопустимая операция с вещественными числами: корень из отрицательного числа"));
        return roundTo(kind, std::sqrt(a));
    }
    case Op::RandomReal: return m_random ? m_random->fraction() : 0;
    default: break;
    }
    return 0;
}

} // namespace pascal
