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

// The builtin stores the sum wrapped to 64 bits even when it reports an overflow, so with trapping
// off the caller gets the wrapped value, and with it on the run stops before the value is used.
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
    // nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2
    // and 3.5 gives 4, while trunc gives 2 and 3.
    const long double whole = truncate ? std::trunc(value) : std::nearbyint(value);
    // The bounds are −2^63 inclusive and 2^63 exclusive, both exact in floating point. The test is
    // written as a negated "in range" so that a NaN, for which every comparison is false, also
    // fails instead of reaching the cast.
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
        // An apostrophe is doubled inside its quotes, as in a Pascal literal. Codes 32 to 126
        // print as quoted characters and the rest as a number sign with the code, so a tab shows
        // as #9.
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

// The cast to the narrower type and back drops the extra digits, so later arithmetic sees what a
// variable of that kind could hold. An extended value passes unchanged.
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
    // The limit is that of the kind, and it is compared before rounding, because the narrowing
    // cast in roundTo would no longer show how large the value was. An infinity exceeds even
    // LDBL_MAX, so it fails for every kind.
    const long double limit = kind == RealKind::Single   ? static_cast<long double>(FLT_MAX)
                              : kind == RealKind::Double ? static_cast<long double>(DBL_MAX)
                                                         : LDBL_MAX;
    if (std::fabs(value) > limit)
        fail(QStringLiteral("переполнение вещественного числа"));
    return roundTo(kind, value);
}

void Evaluator::recordRead(const Location &where, const Location &via) const
{
    // A depth above zero means that indexed() is computing an index somewhere up the call chain,
    // and whatever is read there is left out.
    if (reads && m_indexDepth == 0)
        reads->push_back(Access{where, Value{}, via});
}

int Evaluator::frameOf(int variable) const
{
    const Storage &storage = m_data.storage[static_cast<std::size_t>(variable)];
    // Level 0 is the program's own level; its variables lie in no frame, and slotOf takes the −1
    // to mean an absolute offset. Past this point a call must be active, since the innermost frame
    // is read next.
    if (storage.level == 0)
        return -1;
    const std::vector<Frame> &frames = m_memory->frames;
    int frame = static_cast<int>(frames.size()) - 1;
    int level =
        m_data.code[static_cast<std::size_t>(frames[static_cast<std::size_t>(frame)].subprogram)]
            .level;
    // Each hop along outer goes out exactly one level of declaration. From a subprogram at level
    // 2, a variable of level 1 takes one hop. Following outer rather than the previous frame finds
    // the right call under recursion, where several calls of the same subprogram are active.
    while (level > storage.level) {
        frame = frames[static_cast<std::size_t>(frame)].outer;
        --level;
    }
    return frame;
}

int Evaluator::slotOf(int variable, int frame) const
{
    const int offset = m_data.storage[static_cast<std::size_t>(variable)].offset;
    // With a frame whose base is 40, a variable at offset 3 lives in cell 43; without a frame it
    // lives in cell 3.
    return frame < 0 ? offset : m_memory->frames[static_cast<std::size_t>(frame)].base + offset;
}

std::int64_t Evaluator::openLength(int variable, int frame) const
{
    // An open array takes two cells in its frame: the first holds the offset of its first element,
    // the next one its length.
    return load(slotOf(variable, frame) + 1);
}

// Meant for by-reference parameters: the frame must be a real one, not −1, because the answer is
// read from the arguments of the call kept in it.
Reference Evaluator::referenceOf(int variable, int frame) const
{
    const int parameter = m_data.storage[static_cast<std::size_t>(variable)].parameter;
    return m_memory->frames[static_cast<std::size_t>(frame)]
        .call->arguments[static_cast<std::size_t>(parameter)]
        .reference;
}

// What a by-reference parameter's cell is in what it stands for: its
// indices past the reference's own, shifted from the parameter's bounds
// (an open array's start at 0) to the target's.
Location Evaluator::mapped(const ProgramData &data, const Reference &reference,
                           const Variable &parameter, const std::array<std::int64_t, 2> &indices)
{
    Location target = reference.target;
    const Variable &owner = data.variables[static_cast<std::size_t>(target.variable)];
    for (std::size_t k = 0; k < parameter.ranges.size(); ++k) {
        // The reference may already fix leading indices of its target, so the parameter's k-th
        // index lands after them. When a row of a two-index array was passed, reference.indices is
        // 1 and the parameter's first index becomes the target's second.
        const std::size_t at = static_cast<std::size_t>(reference.indices) + k;
        if (at >= owner.ranges.size())
            break;
        const std::int64_t parameterLow = parameter.openArray ? 0 : parameter.ranges[k].low;
        const std::int64_t targetLow = owner.openArray ? 0 : owner.ranges[at].low;
        // For a parameter declared 1..5 that stands for an array starting at 10, index 3 becomes 3
        // − 1 + 10 = 12.
        target.index[at] = indices[k] - parameterLow + targetLow;
    }
    return target;
}

// The first `count` indices of a target, each checked against its range,
// and the cells before the one they name, counted in those dimensions.
std::int64_t Evaluator::indexed(const Variable &variable, const std::vector<IndexRange> &ranges,
                                const Target &target, std::size_t count,
                                std::array<std::int64_t, 2> &indices)
{
    // Indices are no reads of the step.
    struct Quiet
    {
        // A counter rather than a flag, because indices nest, as in a[b[i]]. The destructor lowers
        // it again even when an index fails and the exception leaves the loop; otherwise later
        // reads would go unrecorded.
        int &depth;
        explicit Quiet(int &depth) : depth(depth) { ++depth; }
        ~Quiet() { --depth; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;
    } quiet(m_indexDepth);
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < count; ++k) {
        // The target holds expression numbers; the values computed from them go out through
        // indices, for the caller to build a Location from.
        const std::int64_t index = ordinal(target.index[k]);
        const IndexRange &range = ranges[k];
        if (index < range.low || index > range.high) {
            QStringList spans;
            for (const IndexRange &r : ranges)
                spans << rangeText(r);
            fail(QStringLiteral("индекс %1 вне границ массива %2 [%3]")
                     .arg(indexText(range.type, index), variable.name,
                          spans.join(QStringLiteral(", "))));
        }
        indices[k] = index;
        // Rows lie one after another, the last index running fastest. In an array [1..3, 0..4] the
        // indices 2, 3 give first 2 − 1 = 1, then 1 * 5 + 3 = 8. With only the first index given
        // the result is 1, a count of rows that region() multiplies by the row's length.
        offset = offset * range.size() + (index - range.low);
    }
    return offset;
}

Evaluator::Place Evaluator::locate(const Target &target)
{
    const Variable &variable = m_data.variables[static_cast<std::size_t>(target.variable)];
    const int frame = frameOf(target.variable);
    const int slot = slotOf(target.variable, frame);
    Place place;
    if (!variable.isArray()) {
        if (variable.isReference()) {
            // The cell of a by-reference scalar holds the offset of the cell it stands for, so one
            // load leads to the value. The place is reported under the target's name, with the
            // parameter itself as via.
            place.offset = static_cast<int>(load(slot));
            place.where = referenceOf(target.variable, frame).target;
            place.via = Location{target.variable, {0, 0}, frame};
        } else {
            place.offset = slot;
            place.where = Location{target.variable, {0, 0}, frame};
        }
        return place;
    }
    // An open array's bounds exist only at run time. A length of 0 makes the range 0..−1, so every
    // index into it is refused.
    const std::vector<IndexRange> openRange =
        variable.openArray
            ? std::vector<IndexRange>{IndexRange{0, openLength(target.variable, frame) - 1}}
            : std::vector<IndexRange>{};
    const std::vector<IndexRange> &ranges = variable.openArray ? openRange : variable.ranges;
    std::array<std::int64_t, 2> indices{0, 0};
    const std::int64_t offset = indexed(variable, ranges, target, ranges.size(), indices);
    const bool elsewhere = variable.openArray || variable.isReference();
    // For an open array or a by-reference parameter the cell at slot holds where the elements
    // start; for other arrays the elements start at slot itself.
    place.offset = static_cast<int>((elsewhere ? load(slot) : slot) + offset);
    const Location own{target.variable, {indices[0], indices[1]}, frame};
    if (variable.isReference()) {
        place.where = mapped(m_data, referenceOf(target.variable, frame), variable, indices);
        place.via = own;
    } else {
        place.where = own;
    }
    return place;
}

Evaluator::Region Evaluator::region(const Target &target)
{
    const Variable &variable = m_data.variables[static_cast<std::size_t>(target.variable)];
    const int frame = frameOf(target.variable);
    const int slot = slotOf(target.variable, frame);
    // The ranges are copied for the call in question, so that an open array has its actual length
    // here and the loops below need no special case for it.
    const std::vector<IndexRange> ranges = rangesIn(m_data, *m_memory, target.variable, frame);
    const auto given = static_cast<std::size_t>(target.indexCount());
    std::array<std::int64_t, 2> indices{0, 0};
    const std::int64_t offset = indexed(variable, ranges, target, given, indices);
    // The length is the product of the dimensions left unnamed. For [1..3, 0..4] with one index
    // given it is 5, and row 2 starts 1 * 5 cells in; with no index it is 15 from the start.
    std::int64_t length = 1;
    for (std::size_t k = given; k < ranges.size(); ++k)
        length *= std::max<std::int64_t>(ranges[k].size(), 0);
    const bool elsewhere = variable.openArray || variable.isReference();
    Region region;
    region.offset = static_cast<int>((elsewhere ? load(slot) : slot) + offset * length);
    region.length = length;
    if (variable.isReference()) {
        // What the parameter stands for, narrowed to the row named.
        const Reference outer = referenceOf(target.variable, frame);
        region.reference = outer;
        // mapped() shifts all the parameter's indices, also those not named, which are still 0
        // here and mean nothing. Hence only the first given ones are copied into the reference.
        const Location row = mapped(m_data, outer, variable, indices);
        for (std::size_t k = 0; k < given; ++k) {
            const std::size_t at = static_cast<std::size_t>(outer.indices) + k;
            region.reference.target.index[at] = row.index[at];
        }
        // Indices fixed by the outer reference and those named here add up, so that cellOf() and
        // mapped() know how many leading dimensions are already settled.
        region.reference.indices = outer.indices + static_cast<int>(given);
    } else {
        region.reference.target = Location{target.variable, {indices[0], indices[1]}, frame};
        region.reference.indices = static_cast<int>(given);
    }
    return region;
}

Location Evaluator::cellOf(const Reference &region, std::int64_t n) const
{
    Location cell = region.target;
    const std::vector<IndexRange> ranges = rangesIn(m_data, *m_memory, cell.variable, cell.frame);
    // The reverse of the sum in indexed(), taking the last dimension first. In [1..3, 0..4] with
    // nothing fixed, n = 8 gives 0 + 8 % 5 = 3, then n = 1 gives 1 + 1 = 2: the cell [2, 3].
    for (std::size_t k = ranges.size(); k-- > static_cast<std::size_t>(region.indices);) {
        // At least 1, so that an empty range does not lead to a division by zero.
        const std::int64_t size = std::max<std::int64_t>(ranges[k].size(), 1);
        cell.index[k] = ranges[k].low + n % size;
        n /= size;
    }
    return cell;
}

std::int64_t Evaluator::scalar(int variable)
{
    Target target;
    target.variable = variable;
    const Place place = locate(target);
    recordRead(place.where, place.via);
    return load(place.offset);
}

std::int64_t Evaluator::element(const Expression &node)
{
    Target target;
    target.variable = node.variable;
    // Both indices are passed on, but locate() evaluates as many as the array has dimensions, so
    // the second is left alone for a one-index array.
    target.index[0] = node.a;
    target.index[1] = node.b;
    const Place place = locate(target);
    recordRead(place.where, place.via);
    return load(place.offset);
}

// The range is that of the variable named, while the offset says where to write, as locate() found
// it. The check comes first, so a refused value leaves the cell as it was.
void Evaluator::storeOrdinal(int variable, int offset, std::int64_t value)
{
    const Storage &storage = m_data.storage[static_cast<std::size_t>(variable)];
    if (value < storage.low || value > storage.high)
        fail(QStringLiteral("значение %1 вне диапазона %2").arg(value).arg(storage.typeName));
    m_memory->cells[static_cast<std::size_t>(offset)] = value;
}

void Evaluator::storeReal(int offset, long double value)
{
    // Cells are 64-bit integers, so the double's bits are kept rather than its value converted;
    // realOf() and valueIn() turn them back the same way.
    m_memory->cells[static_cast<std::size_t>(offset)] = std::bit_cast<std::int64_t>(stored(value));
}

double Evaluator::stored(long double value)
{
    // An infinity or NaN can only come from input, where Free Pascal takes it.
    return std::isfinite(value) ? static_cast<double>(checkedReal(value, RealKind::Double))
                                : static_cast<double>(value);
}

// Numbers count from the running call's first temporary, or from the program's own when no call is
// active. The result points into a vector, so it must not be kept across anything that resizes the
// temporaries.
Operand &Evaluator::temporary(int index)
{
    const std::size_t base = m_memory->frames.empty()
                                 ? 0
                                 : static_cast<std::size_t>(m_memory->frames.back().temporaries);
    return m_memory->temporaries[base + static_cast<std::size_t>(index)];
}

std::vector<IndexRange> Evaluator::rangesIn(const ProgramData &data, const Memory &memory,
                                            int variable, int frame)
{
    const Variable &declared = data.variables[static_cast<std::size_t>(variable)];
    if (!declared.openArray)
        return declared.ranges;
    // A location may outlive the call it was made in. An open array then has no length to read,
    // and an empty range stands in for it.
    if (frame < 0 || frame >= static_cast<int>(memory.frames.size()))
        return {IndexRange{0, -1}};
    const int slot = memory.frames[static_cast<std::size_t>(frame)].base
                     + data.storage[static_cast<std::size_t>(variable)].offset;
    return {IndexRange{0, memory.cells[static_cast<std::size_t>(slot) + 1] - 1}};
}

Value Evaluator::valueIn(const ProgramData &data, const Memory &memory, const Location &location)
{
    const Variable &variable = data.variables[static_cast<std::size_t>(location.variable)];
    const Storage &storage = data.storage[static_cast<std::size_t>(location.variable)];
    Value value;
    value.type = variable.type;
    int base = 0;
    if (variable.inFrame()) {
        // A location of a call that is over, or of another subprogram's.
        if (location.frame < 0 || location.frame >= static_cast<int>(memory.frames.size())
            || memory.frames[static_cast<std::size_t>(location.frame)].subprogram
                   != variable.subprogram)
            return value;
        const Frame &frame = memory.frames[static_cast<std::size_t>(location.frame)];
        if (variable.isReference()) {
            const Reference &reference =
                frame.call->arguments[static_cast<std::size_t>(storage.parameter)].reference;
            // A parameter has no value of its own to show, so the search goes on at the cell it
            // stands for, with the indices translated to that array's bounds.
            return valueIn(data, memory, mapped(data, reference, variable, location.index));
        }
        base = frame.base;
    }
    const int slot = base + storage.offset;
    std::int64_t offset = slot;
    if (variable.openArray) {
        const std::int64_t length = memory.cells[static_cast<std::size_t>(slot) + 1];
        if (length <= 0)
            return value;
        // Unlike indexed(), which stops the run, this lookup moves an index outside the array to
        // its nearest end: with length 4, index 9 reads element 3.
        offset = memory.cells[static_cast<std::size_t>(slot)]
                 + std::clamp<std::int64_t>(location.index[0], 0, length - 1);
    } else {
        std::int64_t linear = 0;
        for (std::size_t k = 0; k < variable.ranges.size(); ++k) {
            const IndexRange &range = variable.ranges[k];
            const std::int64_t index = std::clamp(location.index[k], range.low, range.high);
            linear = linear * range.size() + (index - range.low);
        }
        offset += linear;
    }
    const std::int64_t bits = memory.cells[static_cast<std::size_t>(offset)];
    if (variable.type == BaseType::Real)
        value.real = std::bit_cast<double>(bits);
    else
        value.integer = bits;
    return value;
}

// Operands are evaluated through this function and real() rather than through ordinalOf()
// directly, so an error passes a handler at each level of the expression. The bare throw sends on
// the same object, with the line noted in it.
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
    // A line already set came from a deeper operand and is kept.
    if (error.line == 0)
        error.line = m_data.expressions[static_cast<std::size_t>(expression)].line;
}

std::int64_t Evaluator::ordinalOf(int expression)
{
    const Expression &node = m_data.expressions[static_cast<std::size_t>(expression)];
    switch (node.op) {
    case Op::Constant: return node.integer;
    case Op::Variable: return scalar(node.variable);
    case Op::Element: return element(node);
    case Op::Temporary: return temporary(static_cast<int>(node.integer)).integer;
    case Op::Length: return openLength(node.variable, frameOf(node.variable));
    // Computed as 0 − x to share the overflow check: the lowest 64-bit integer has no positive
    // counterpart.
    case Op::Negate: return checkedSubtract(0, ordinal(node.a), true);
    case Op::Not:
        if (node.type.base == Type::Base::Boolean)
            return ordinal(node.a) == 0 ? 1 : 0;
        return ~ordinal(node.a);
    case Op::Add: {
        // The left operand goes into a local first because C++ does not fix the order in which
        // arguments are evaluated. The order decides which reads are recorded first, which
        // operand's error is reported and which one draws the first random number.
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
        // Dividing the lowest 64-bit integer by −1 overflows, which C++ leaves undefined for both
        // / and %, so −1 never reaches them: the quotient is a checked negation and the remainder
        // is 0.
        if (b == -1)
            return node.op == Op::Div ? checkedSubtract(0, a, true) : 0;
        // Both truncate toward zero: −7 div 2 is −3 and −7 mod 2 is −1.
        return node.op == Op::Div ? a / b : a % b;
    }
    case Op::And:
        // Booleans stop at the first operand that settles the result, so in (n <> 0) and (10 div n
        // > 1) the division is skipped for n = 0, and its reads are not recorded. Integers need
        // both operands for the bitwise result.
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
    // The left operand's type decides how both sides are evaluated, so the two must already be of
    // the same base type.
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
        // The result wraps to 32 bits: abs of −2147483648 is 2147483648 in 64 bits and comes back
        // as −2147483648.
        if (node.narrow)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a < 0 ? -a : a));
        // Free Pascal checks neither abs nor sqr for overflow: both wrap.
        return a < 0 ? checkedSubtract(0, a, false) : a;
    }
    case Op::Sqr: {
        const std::int64_t a = ordinal(node.a);
        // Unsigned multiplication wraps without undefined behaviour: the square of 50000,
        // 2500000000, comes back as −1794967296.
        if (node.narrow)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a)
                                             * static_cast<std::uint32_t>(a));
        return checkedMultiply(a, a, false);
    }
    case Op::Round: return roundToInteger(real(node.a), false);
    case Op::Trunc: return roundToInteger(real(node.a), true);
    // The lowest bit is also right for negative numbers in two's complement, where % would give −1
    // for −3.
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
        // The 64-bit check above cannot notice a narrower type running out, so each type has its
        // own test: the successor of char 255 is 256, and that of true is 2.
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
        // Changes the Latin letters a to z; other codes, those above 127 included, come back as
        // they are.
        return a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a;
    }
    case Op::RandomBelow: {
        const std::int64_t range = ordinal(node.a);
        // The range is evaluated even without a random source, so its errors and reads still
        // count; the result is then 0.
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
    // Rounding the operands first matters as much as the type of the operation: in single,
    // 16777216 + 1 gives 16777216, in double 16777217.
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
    // Used when constants are folded. The signs of both operands decide the infinity's sign, and
    // signbit also sees a negative zero: 1 / 0 is +Inf, −1 / 0 is −Inf, 0 / 0 a NaN.
    if (op == Op::Divide && b == 0 && !trapping) {
        if (a == 0 || std::isnan(a))
            return std::numeric_limits<long double>::quiet_NaN();
        return std::signbit(a) != std::signbit(b) ? -std::numeric_limits<long double>::infinity()
                                                  : std::numeric_limits<long double>::infinity();
    }
    // Must come before the operation: the quotient of two finite numbers would come out infinite,
    // and the check at the end would report it as an overflow.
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
    // A NaN that was already in an operand passes through quietly; one that the operation itself
    // produced, as infinity minus infinity does, stops the run. The overflow check below treats
    // infinities the same way.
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
    case Op::Variable: return std::bit_cast<double>(scalar(node.variable));
    case Op::Element: return std::bit_cast<double>(element(node));
    case Op::Temporary: return temporary(static_cast<int>(node.integer)).real;
    // The conversion rounds too: the integer 16777217 becomes 16777216 in single.
    case Op::ToReal: return roundTo(kind, static_cast<long double>(ordinal(node.a)));
    case Op::Negate: return -real(node.a);
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide: {
        const long double a = real(node.a);
        // The left operand is already in a local, so the right one is evaluated after it, in the
        // same order as for integers.
        return computed(node.op, kind, a, real(node.b), trapping);
    }
    case Op::Abs: return std::fabs(real(node.a));
    case Op::Sqr: {
        // The operand is evaluated once and used twice; a second evaluation would record its reads
        // again and could draw another random number.
        const long double a = real(node.a);
        return computed(Op::Multiply, kind, a, a, trapping);
    }
    case Op::Sqrt: {
        const long double a = real(node.a);
        // A NaN is not below zero and goes on through the root. With trapping off a negative
        // number gets that far too, and its root is a NaN.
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
