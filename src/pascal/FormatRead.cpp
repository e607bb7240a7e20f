// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Format.h"

#include "Natural.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace pascal::format {

namespace {

// Where an integer's digits begin, after the sign and the base's prefix.
struct IntegerStart
{
    qsizetype position = 0;
    bool negative = false;
    unsigned base = 10;
};

IntegerStart integerStart(QStringView token)
{
    IntegerStart start;
    qsizetype &position = start.position;
    const qsizetype length = token.size();
    while (position < length && (token[position] == u' ' || token[position] == u'\t'))
        ++position;
    if (position < length && (token[position] == u'-' || token[position] == u'+')) {
        start.negative = token[position] == u'-';
        ++position;
    }
    if (position >= length)
        return start;
    const QChar prefix = token[position];
    if (prefix == u'$' || prefix == u'x' || prefix == u'X') {
        start.base = 16;
        ++position;
    } else if (prefix == u'%') {
        start.base = 2;
        ++position;
    } else if (prefix == u'&') {
        start.base = 8;
        ++position;
    } else if (prefix == u'0' && position + 1 < length
               && (token[position + 1] == u'x' || token[position + 1] == u'X')) {
        start.base = 16;
        position += 2;
    }
    return start;
}

// A digit's value in any base up to 16; 16 for anything else.
unsigned digitValue(QChar symbol)
{
    const char16_t code = symbol.unicode();
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (code >= u'A' && code <= u'F')
        return code - u'A' + 10;
    if (code >= u'a' && code <= u'f')
        return code - u'a' + 10;
    return 16;
}

} // namespace

std::optional<std::int64_t> readInteger(QStringView token)
{
    // Free Pascal's Val for a 64-bit integer: a sign, then $, x or 0x for
    // hexadecimal, % for binary, & for octal; every character after that a
    // digit of the base. Decimal must fit the signed range; the other bases
    // may fill all 64 bits, the top one taken as the sign ($FFFFFFFFFFFFFFFF
    // is -1).
    const IntegerStart start = integerStart(token);
    if (start.position >= token.size())
        return std::nullopt;
    const std::uint64_t largest =
        start.base == 10 ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                               + (start.negative ? 1U : 0U)
                         : std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const QChar symbol : token.sliced(start.position)) {
        const unsigned digit = digitValue(symbol);
        if (digit >= start.base || value > std::numeric_limits<std::uint64_t>::max() / start.base
            || largest - digit < value * start.base)
            return std::nullopt;
        value = value * start.base + digit;
    }
    if (start.negative)
        value = ~value + 1U;
    return static_cast<std::int64_t>(value);
}

namespace {

// The extended number nearest to mantissa * 10^exponent (ties to even),
// with the range of the 80-bit type: infinity above it, denormals and
// zero below.
long double nearestExtended(const Natural &mantissa, int exponent)
{
    constexpr int precision = 64;
    constexpr int lowestExponent = -16382 - (precision - 1); // of the smallest denormal
    constexpr int overflowExponent = 16384;
    // The exact value as numerator / denominator.
    Natural numerator = mantissa;
    Natural denominator(1);
    if (exponent >= 0)
        numerator = numerator.times(Natural::powerOfTen(exponent));
    else
        denominator = Natural::powerOfTen(-exponent);
    // Scale by 2^-shift so that the quotient has 66 bits or a few more, then
    // keep only as many bits as the type holds at that magnitude.
    const int shift = numerator.bitLength() - denominator.bitLength() - (precision + 2);
    if (shift > 0)
        denominator.shiftLeft(shift);
    else
        numerator.shiftLeft(-shift);
    Natural quotient;
    const int steps = numerator.bitLength() - denominator.bitLength();
    Natural divisor = denominator;
    divisor.shiftLeft(std::max(steps, 0));
    for (int bitIndex = std::max(steps, 0); bitIndex >= 0; --bitIndex) {
        quotient.shiftLeft(1);
        if (numerator.compare(divisor) >= 0) {
            numerator.subtract(divisor);
            quotient.add(Natural(1));
        }
        divisor.shiftRight(1);
    }
    const bool remainder = !numerator.isZero();
    // value = (quotient + remainder) * 2^shift
    int drop = quotient.bitLength() - precision;
    const int lowestKept = shift + drop; // exponent of the last kept bit
    if (lowestKept < lowestExponent)
        drop += lowestExponent - lowestKept;
    if (drop > quotient.bitLength() + 1)
        return 0.0L;
    bool roundUp = false;
    if (drop > 0) {
        const bool half = quotient.bit(drop - 1);
        bool beyondHalf = remainder;
        for (int i = 0; i < drop - 1 && !beyondHalf; ++i)
            beyondHalf = quotient.bit(i);
        quotient.shiftRight(drop);
        roundUp = half && (beyondHalf || quotient.bit(0));
    } else {
        quotient.shiftLeft(-drop);
    }
    if (roundUp)
        quotient.add(Natural(1));
    // Free Pascal keeps the biased exponent in 16 bits: a number of 2^16385
    // or more wraps round to a negative exponent and is read as zero; only
    // the binade just above the largest extended becomes infinity.
    const int top = shift + drop + quotient.bitLength();
    if (top > overflowExponent + 1)
        return 0.0L;
    if (top > overflowExponent)
        return std::numeric_limits<long double>::infinity();
    long double value = 0.0L;
    for (int i = quotient.bitLength() - 1; i >= 0; --i)
        value = value * 2 + (quotient.bit(i) ? 1 : 0);
    return std::ldexp(value, shift + drop);
}

} // namespace

namespace {

bool isDecimalDigit(QChar symbol)
{
    return symbol >= u'0' && symbol <= u'9';
}

// A real's significant digits: at most 28 count, rounded half to even by
// the next one and any non-zero after it; the value is mantissa * 10^exponent.
class DecimalMantissa
{
public:
    void take(QChar symbol, bool beforePoint)
    {
        constexpr int acceptedDigits = 28;
        const int digit = symbol.unicode() - u'0';
        if (count < acceptedDigits) {
            mantissa.multiplyAdd(10, static_cast<std::uint32_t>(digit));
            if (!beforePoint)
                --exponent;
        } else {
            if (count == acceptedDigits)
                roundDigit = digit;
            else
                sticky = sticky || digit != 0;
            if (beforePoint)
                ++exponent;
        }
        ++count;
    }
    // Zeros after the point before any other digit.
    void skipLeadingZero() { --exponent; }
    bool empty() const { return count == 0; }

    Natural rounded() const
    {
        Natural result = mantissa;
        if (roundDigit > 5 || (roundDigit == 5 && (sticky || (mantissa.lowLimb() & 1U) != 0)))
            result.add(Natural(1));
        return result;
    }
    int decimalExponent() const { return exponent; }

private:
    Natural mantissa;
    int count = 0;
    int exponent = 0;
    int roundDigit = 0;
    bool sticky = false;
};

// Digits with an optional point; either side may be empty, even both.
DecimalMantissa readMantissa(QStringView token, qsizetype &position)
{
    DecimalMantissa mantissa;
    const qsizetype length = token.size();
    while (position < length && token[position] == u'0')
        ++position;
    for (; position < length && isDecimalDigit(token[position]); ++position)
        mantissa.take(token[position], true);
    if (position < length && token[position] == u'.') {
        ++position;
        if (mantissa.empty()) {
            for (; position < length && token[position] == u'0'; ++position)
                mantissa.skipLeadingZero();
        }
        for (; position < length && isDecimalDigit(token[position]); ++position)
            mantissa.take(token[position], false);
    }
    return mantissa;
}

// The power of ten after E: a sign and digits, which may be missing after
// the sign ("1e+" is 1) but not after the E alone. Only its first digits
// count up to a magnitude of 100000. nullopt for anything else.
std::optional<int> readExponent(QStringView token, qsizetype position)
{
    const qsizetype length = token.size();
    if (position >= length)
        return 0;
    if (token[position] != u'e' && token[position] != u'E')
        return std::nullopt;
    ++position;
    if (position >= length)
        return std::nullopt;
    bool minus = false;
    if (token[position] == u'+' || token[position] == u'-') {
        minus = token[position] == u'-';
        ++position;
    }
    int written = 0;
    for (; position < length; ++position) {
        if (!isDecimalDigit(token[position]))
            return std::nullopt;
        if (written < 100000)
            written = written * 10 + (token[position].unicode() - u'0');
    }
    return minus ? -written : written;
}

} // namespace

std::optional<long double> readReal(QStringView token)
{
    // Free Pascal's Val for a real: blanks and a sign, then a mantissa and
    // an exponent ("." and "E5" are 0), or Inf / Nan in any case. The value
    // is the extended nearest to the mantissa's digits.
    qsizetype position = 0;
    const qsizetype length = token.size();
    bool minus = false;
    for (; position < length; ++position) {
        const QChar symbol = token[position];
        if (symbol == u'+' || symbol == u'-') {
            minus = symbol == u'-';
            ++position;
            break;
        }
        if (symbol != u' ')
            break;
    }
    if (position >= length)
        return std::nullopt;
    const long double sign = minus ? -1.0L : 1.0L;
    const QChar first = token[position];
    if (!isDecimalDigit(first) && first != u'.' && first != u'e' && first != u'E') {
        const QStringView rest = token.sliced(position);
        if (rest.compare(u"inf", Qt::CaseInsensitive) == 0)
            return sign * std::numeric_limits<long double>::infinity();
        // Free Pascal's NaN is the "real indefinite", whose sign bit is set.
        if (rest.compare(u"nan", Qt::CaseInsensitive) == 0)
            return -std::numeric_limits<long double>::quiet_NaN();
        return std::nullopt;
    }
    const DecimalMantissa digits = readMantissa(token, position);
    const std::optional<int> written = readExponent(token, position);
    if (!written)
        return std::nullopt;
    const Natural mantissa = digits.rounded();
    const int total = *written + digits.decimalExponent();
    // Its largest cached power of ten is 10^4995: beyond it, infinity.
    constexpr int largestPower = 4995;
    if (*written >= 100000 || total > largestPower)
        return mantissa.isZero() ? sign * 0.0L
                                 : sign * std::numeric_limits<long double>::infinity();
    // Beyond ten thousand decimal places the extended type holds nothing.
    constexpr int exponentLimit = 10000;
    if (mantissa.isZero() || *written <= -100000 || total <= -exponentLimit)
        return sign * 0.0L;
    return sign * nearestExtended(mantissa, total);
}

} // namespace pascal::format
