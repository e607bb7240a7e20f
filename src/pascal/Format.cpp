// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace pascal::format {

namespace {

// Free Pascal pads on the left and never cuts a text longer than its field.
QString padded(const QString &text, int width)
{
    if (width <= text.size())
        return text;
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

// An unsigned integer of any length, in 32-bit limbs, lowest first, with no
// zero limb on top: enough to hold a power of ten exactly and to spell a
// binary fraction in decimal.
class Natural
{
public:
    Natural() = default;
    explicit Natural(std::uint64_t value)
    {
        for (; value != 0; value >>= 32)
            limbs.push_back(static_cast<std::uint32_t>(value));
    }

    bool isZero() const { return limbs.empty(); }

    int bitLength() const
    {
        if (limbs.empty())
            return 0;
        int bits = static_cast<int>(limbs.size() - 1) * 32;
        for (std::uint32_t top = limbs.back(); top != 0; top >>= 1)
            ++bits;
        return bits;
    }

    bool bit(int index) const
    {
        const auto limb = static_cast<std::size_t>(index / 32);
        return limb < limbs.size() && ((limbs[limb] >> (index % 32)) & 1U) != 0;
    }

    std::uint32_t lowLimb() const { return limbs.empty() ? 0 : limbs.front(); }

    // *this = *this * factor + addend
    void multiplyAdd(std::uint32_t factor, std::uint32_t addend = 0)
    {
        std::uint64_t carry = addend;
        for (auto &limb : limbs) {
            carry += static_cast<std::uint64_t>(limb) * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs.push_back(static_cast<std::uint32_t>(carry));
        trim();
    }

    // *this /= divisor; the remainder is returned.
    std::uint32_t divide(std::uint32_t divisor)
    {
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | limbs[i];
            limbs[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(remainder);
    }

    void shiftLeft(int bits)
    {
        if (limbs.empty() || bits == 0)
            return;
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        limbs.insert(limbs.begin(), whole, 0);
        if (part != 0) {
            std::uint32_t carry = 0;
            for (std::size_t i = whole; i < limbs.size(); ++i) {
                const std::uint32_t limb = limbs[i];
                limbs[i] = (limb << part) | carry;
                carry = limb >> (32 - part);
            }
            if (carry != 0)
                limbs.push_back(carry);
        }
    }

    void shiftRight(int bits)
    {
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        if (whole >= limbs.size()) {
            limbs.clear();
            return;
        }
        limbs.erase(limbs.begin(), limbs.begin() + static_cast<std::ptrdiff_t>(whole));
        if (part != 0) {
            for (std::size_t i = 0; i < limbs.size(); ++i) {
                const std::uint32_t above = i + 1 < limbs.size() ? limbs[i + 1] : 0;
                limbs[i] = (limbs[i] >> part) | (above << (32 - part));
            }
        }
        trim();
    }

    // Keeps the lowest `bits` bits.
    void keepLow(int bits)
    {
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        if (whole >= limbs.size())
            return;
        limbs.resize(whole + (part != 0 ? 1 : 0));
        if (part != 0)
            limbs.back() &= (1U << part) - 1U;
        trim();
    }

    int compare(const Natural &other) const
    {
        if (limbs.size() != other.limbs.size())
            return limbs.size() < other.limbs.size() ? -1 : 1;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            if (limbs[i] != other.limbs[i])
                return limbs[i] < other.limbs[i] ? -1 : 1;
        }
        return 0;
    }

    void add(const Natural &other)
    {
        if (limbs.size() < other.limbs.size())
            limbs.resize(other.limbs.size(), 0);
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            carry += limbs[i];
            if (i < other.limbs.size())
                carry += other.limbs[i];
            limbs[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs.push_back(static_cast<std::uint32_t>(carry));
    }

    // *this -= other, where other <= *this.
    void subtract(const Natural &other)
    {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            std::int64_t current = static_cast<std::int64_t>(limbs[i]) - borrow;
            if (i < other.limbs.size())
                current -= other.limbs[i];
            borrow = current < 0 ? 1 : 0;
            limbs[i] = static_cast<std::uint32_t>(current + (borrow << 32));
        }
        trim();
    }

    Natural times(const Natural &other) const
    {
        Natural product;
        if (isZero() || other.isZero())
            return product;
        product.limbs.assign(limbs.size() + other.limbs.size(), 0);
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < other.limbs.size(); ++j) {
                carry +=
                    static_cast<std::uint64_t>(limbs[i]) * other.limbs[j] + product.limbs[i + j];
                product.limbs[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
            product.limbs[i + other.limbs.size()] = static_cast<std::uint32_t>(carry);
        }
        product.trim();
        return product;
    }

    static Natural powerOfTen(int exponent)
    {
        Natural power(1);
        for (; exponent >= 9; exponent -= 9)
            power.multiplyAdd(1000000000U);
        for (; exponent > 0; --exponent)
            power.multiplyAdd(10U);
        return power;
    }

private:
    void trim()
    {
        while (!limbs.empty() && limbs.back() == 0)
            limbs.pop_back();
    }

    std::vector<std::uint32_t> limbs;
};

// A binary floating-point number of the conversion: mantissa * 2^exponent,
// the mantissa 96 bits wide when normalised (Free Pascal's working format
// for the 80-bit extended it converts every real through).
struct Binary
{
    Natural mantissa;
    int exponent = 0;
};

constexpr int mantissaBits = 96;

// 10^exponent to 96 bits, rounded to nearest: the cached powers of ten Free
// Pascal scales with are exactly these values.
Binary powerOfTen(int exponent)
{
    if (exponent >= 0) {
        Natural power = Natural::powerOfTen(exponent);
        const int shift = power.bitLength() - mantissaBits;
        if (shift <= 0) {
            power.shiftLeft(-shift);
            return {power, shift};
        }
        const bool roundUp = power.bit(shift - 1);
        power.shiftRight(shift);
        int binaryExponent = shift;
        if (roundUp)
            power.add(Natural(1));
        if (power.bitLength() > mantissaBits) {
            power.shiftRight(1);
            ++binaryExponent;
        }
        return {power, binaryExponent};
    }
    // 1 / 10^-exponent by long division: the remainder starts at 2^(L-1),
    // below the divisor of L bits, and 97 quotient bits follow.
    const Natural divisor = Natural::powerOfTen(-exponent);
    const int length = divisor.bitLength();
    Natural remainder(1);
    remainder.shiftLeft(length - 1);
    Natural quotient;
    for (int i = 0; i <= mantissaBits; ++i) {
        remainder.shiftLeft(1);
        quotient.shiftLeft(1);
        if (remainder.compare(divisor) >= 0) {
            remainder.subtract(divisor);
            quotient.add(Natural(1));
        }
    }
    const bool roundUp = quotient.bit(0);
    quotient.shiftRight(1);
    int binaryExponent = -(length + mantissaBits - 1);
    if (roundUp)
        quotient.add(Natural(1));
    if (quotient.bitLength() > mantissaBits) {
        quotient.shiftRight(1);
        ++binaryExponent;
    }
    return {quotient, binaryExponent};
}

// How Free Pascal writes each kind: significant digits unformatted, and the
// exponent's digits.
struct Profile
{
    int digits;
    int exponentDigits;
};

Profile profileOf(RealKind kind)
{
    switch (kind) {
    case RealKind::Single: return {10, 2};
    case RealKind::Double: return {17, 3};
    case RealKind::Extended: break;
    }
    return {21, 4};
}

// The longest text a real's conversion makes (a shortstring); the field
// is padded beyond it afterwards.
constexpr int maxLength = 255;
// More decimals than this are not written (as in Delphi).
constexpr int maxDecimals = 216;
// The digits the conversion computes at most (those of the extended type).
constexpr int nativeDigits = 21;

// Decimal digits (0..9 each) of a number, the first one non-zero.
using Digits = std::vector<int>;

// Rounds `digits` (of which `count` are valid) to `keep` digits; returns 1
// when the rounding carried out of the first digit (the decimal point moves
// one place), else 0. `count` becomes the number of digits left, without
// the zeros a carry leaves behind.
int roundDigits(Digits &digits, int &count, int keep, bool halfToEven)
{
    const int available = count;
    count = keep;
    int roundDigit = digits[static_cast<std::size_t>(keep)];
    if (!halfToEven && roundDigit == 4 && keep < available - 3
        && digits[static_cast<std::size_t>(available - 2)] >= 8) {
        // Free Pascal's work-around for digits such as 2.6749999999999998:
        // a 4 followed by nothing but nines up to the last two digits counts
        // as a half, so that 2.675:0:2 gives 2.68.
        int i = available - 2;
        do
            --i;
        while (i != keep && digits[static_cast<std::size_t>(i)] == 9);
        if (i == keep)
            roundDigit = 9;
    }
    if (roundDigit < 5)
        return 0;
    if (roundDigit == 5 && halfToEven
        && (keep == 0 || digits[static_cast<std::size_t>(keep - 1)] % 2 == 0)) {
        bool beyondHalf = false;
        for (int i = keep + 1; i < available && !beyondHalf; ++i)
            beyondHalf = digits[static_cast<std::size_t>(i)] != 0;
        if (!beyondHalf)
            return 0;
    }
    for (int i = keep; i > 0;) {
        --i;
        if (++digits[static_cast<std::size_t>(i)] < 10) {
            count = i + 1;
            return 0;
        }
    }
    digits[0] = 1;
    count = 1;
    return 1;
}

QString repeated(char symbol, int count)
{
    return count > 0 ? QString(count, QLatin1Char(symbol)) : QString();
}

QString digitText(const Digits &digits, int from, int count)
{
    QString text;
    for (int i = from; i < from + count; ++i)
        text += QLatin1Char(static_cast<char>('0' + digits[static_cast<std::size_t>(i)]));
    return text;
}

// write(v:width:decimals); nullopt when the text would exceed a shortstring
// (Free Pascal then writes the number in scientific form).
std::optional<QString> fixedText(bool minus, Digits digits, int count, int dotPosition,
                                 int minWidth, int decimals)
{
    const int cutAt = dotPosition + decimals;
    if (cutAt < 0)
        count = 0;
    else if (cutAt < count)
        dotPosition += roundDigits(digits, count, cutAt, false);

    int beforeDot = 0;
    int beforeDotZeros = 0;
    if (dotPosition <= 0 || count == 0) {
        beforeDotZeros = 1;
    } else if (dotPosition > count) {
        beforeDot = count;
        beforeDotZeros = dotPosition - count;
    } else {
        beforeDot = dotPosition;
    }
    const int afterDotZeros = std::min(dotPosition < 0 ? -dotPosition : 0, decimals);
    const int afterDot = count - beforeDot;
    const int tailZeros = decimals - afterDot - afterDotZeros;

    int length = (minus ? 1 : 0) + beforeDot + beforeDotZeros;
    if (decimals > 0)
        length += afterDotZeros + afterDot + tailZeros + 1;
    if (length > maxLength)
        return std::nullopt;
    QString text = repeated(' ', std::min(minWidth - length, maxLength - length));
    if (minus)
        text += QLatin1Char('-');
    text += digitText(digits, 0, beforeDot);
    text += repeated('0', beforeDotZeros);
    if (decimals != 0) {
        text += QLatin1Char('.');
        text += repeated('0', afterDotZeros);
        text += digitText(digits, beforeDot, afterDot);
        text += repeated('0', tailZeros);
    }
    return text;
}

QString scientificText(bool minus, const Digits &digits, int count, int shownDigits, int exponent,
                       int exponentDigits, int minWidth)
{
    const QString exponentText = QString::number(std::abs(exponent));
    int length = std::max(static_cast<int>(exponentText.size()), exponentDigits);
    length += 1 + shownDigits + 1 + 1;
    if (shownDigits > 1)
        ++length;
    QString text = repeated(' ', std::min(minWidth - length, maxLength - length));
    text += QLatin1Char(minus ? '-' : ' ');
    text += count > 0 ? QLatin1Char(static_cast<char>('0' + digits[0])) : QLatin1Char('0');
    if (shownDigits > 1)
        text += QLatin1Char('.');
    const int fraction = std::max(1, std::min(count, shownDigits));
    text += digitText(digits, 1, fraction - 1);
    text += repeated('0', shownDigits - fraction);
    text += QLatin1Char('E');
    text += QLatin1Char(exponent < 0 ? '-' : '+');
    text += repeated('0', exponentDigits - static_cast<int>(exponentText.size()));
    text += exponentText;
    return text;
}

QString specialText(int sign, const QString &name, int minWidth)
{
    const QString text = (sign > 0   ? QStringLiteral("+")
                          : sign < 0 ? QStringLiteral("-")
                                     : QString())
                         + name;
    return padded(text, std::min(minWidth, maxLength));
}

// The digits of a finite, non-zero number as Free Pascal's conversion
// makes them: `count` digits, the first non-zero, of the number times
// 10^decimalExponent, whose integer part has `dotPosition` digits.
struct DecimalDigits
{
    Digits digits;
    int count = 0;
    int dotPosition = 0;
    int decimalExponent = 0;
};

// The magnitude as a normalised 96-bit mantissa times a power of two.
Binary widened(long double magnitude)
{
    int binaryExponent = 0;
    const long double fraction = std::frexp(magnitude, &binaryExponent);
    Binary number{Natural(static_cast<std::uint64_t>(std::ldexp(fraction, 64))),
                  binaryExponent - 64};
    number.mantissa.shiftLeft(mantissaBits - 64);
    number.exponent -= mantissaBits - 64;
    return number;
}

// The exponent of the cached power of ten that scales a number with this
// binary exponent into [2^-93, 2^30]: the next multiple of 37 at or above
// the one needed, or 0 when the number is in range already.
int scalingExponent(int binaryExponent)
{
    constexpr int alpha = -93;
    constexpr int gamma = 30;
    if (binaryExponent >= alpha && binaryExponent <= gamma)
        return 0;
    const int toAlpha = alpha - binaryExponent;
    const double estimate = toAlpha * 0.301029995663981195213738894724493027;
    auto needed = static_cast<int>(estimate);
    if (toAlpha > 0 && estimate != needed)
        ++needed;
    constexpr int lowest = -5032;
    constexpr int step = 37;
    constexpr int count = 272;
    int index = 0;
    if (needed > lowest) {
        index = (needed - lowest) / step;
        if (index * step + lowest != needed)
            ++index;
        index = std::min(index, count - 1);
    }
    return lowest + index * step;
}

// The product's top 96 bits, rounded half up, as Free Pascal multiplies.
Binary multiplied(const Binary &left, const Binary &right)
{
    Natural product = left.mantissa.times(right.mantissa);
    Natural half(1);
    half.shiftLeft(mantissaBits - 1);
    product.add(half);
    product.shiftRight(mantissaBits);
    return {product, left.exponent + right.exponent + mantissaBits};
}

// All digits of the integer part, then the fraction's up to one beyond
// `need`, then a sticky 1 if anything is left; rounded half to even to
// `need` digits.
void spell(const Binary &scaled, int need, DecimalDigits &result)
{
    Natural integerPart = scaled.mantissa;
    Natural fractionPart;
    const int fractionBits = scaled.exponent < 0 ? -scaled.exponent : 0;
    if (scaled.exponent >= 0) {
        integerPart.shiftLeft(scaled.exponent);
    } else {
        fractionPart = scaled.mantissa;
        fractionPart.keepLow(fractionBits);
        integerPart.shiftRight(fractionBits);
    }
    Digits reversed;
    while (!integerPart.isZero())
        reversed.push_back(static_cast<int>(integerPart.divide(10)));
    Digits &digits = result.digits;
    digits.assign(reversed.rbegin(), reversed.rend());
    result.dotPosition = static_cast<int>(digits.size());
    while (static_cast<int>(digits.size()) <= need && !fractionPart.isZero()) {
        fractionPart.multiplyAdd(10);
        Natural digit = fractionPart;
        digit.shiftRight(fractionBits);
        digits.push_back(static_cast<int>(digit.lowLimb()));
        fractionPart.keepLow(fractionBits);
    }
    if (!fractionPart.isZero() && static_cast<int>(digits.size()) > need) {
        const auto kept = static_cast<std::size_t>(need) + 1;
        digits.resize(kept + 1);
        digits[kept] = 1;
    }
    result.count = static_cast<int>(digits.size());
    if (result.count > need)
        result.dotPosition += roundDigits(digits, result.count, need, true);
}

// Free Pascal's conversion (its str_real): the number, widened to 80 bits,
// is scaled by a cached power of ten in 96-bit arithmetic, its digits are
// rounded half to even to the kind's count, and those digits are then
// rounded half up to the field. Reproduced step for step, because the
// digits of the scaled product, not those of the exact value, decide the
// rounding.
DecimalDigits decimalDigits(long double magnitude, int need)
{
    DecimalDigits result;
    Binary scaled = widened(magnitude);
    result.decimalExponent = scalingExponent(scaled.exponent);
    if (result.decimalExponent != 0)
        scaled = multiplied(scaled, powerOfTen(result.decimalExponent));
    spell(scaled, need, result);
    return result;
}

QString realText(long double value, RealKind kind, int width, int decimals)
{
    const Profile profile = profileOf(kind);
    decimals = std::min(decimals, maxDecimals);
    const int minWidth = width == none ? -1 : std::clamp(width, 0, maxLength);
    int shownDigits = profile.digits;
    if (minWidth >= 0)
        shownDigits = std::clamp(minWidth - 4 - profile.exponentDigits, 2, profile.digits);

    const bool minus = std::signbit(value);
    if (std::isnan(value) || std::isinf(value)) {
        const int specialWidth =
            minWidth < 0 ? profile.digits + profile.exponentDigits + 4 : minWidth;
        if (std::isnan(value))
            return specialText(0, QStringLiteral("Nan"), specialWidth);
        return specialText(minus ? -1 : 1, QStringLiteral("Inf"), specialWidth);
    }
    DecimalDigits number;
    if (value == 0) {
        number.digits.assign(1, 0);
        number.dotPosition = 1;
    } else {
        number = decimalDigits(std::fabs(value), std::min(profile.digits, nativeDigits));
    }
    if (decimals >= 0) {
        if (auto text = fixedText(minus, number.digits, number.count,
                                  number.dotPosition - number.decimalExponent, minWidth, decimals))
            return *text;
    }
    if (number.count > shownDigits)
        number.dotPosition += roundDigits(number.digits, number.count, shownDigits, false);
    const int exponent = number.dotPosition - number.decimalExponent - 1;
    return scientificText(minus, number.digits, number.count, shownDigits, exponent,
                          profile.exponentDigits, minWidth);
}

} // namespace

QString integer(std::int64_t value, int width)
{
    return padded(QString::number(value), width);
}

QString real(long double value, RealKind kind, int width, int decimals)
{
    // Beyond a shortstring's 255 characters the text is padded as any other.
    return padded(realText(value, kind, width, decimals), width);
}

QString boolean(bool value, int width)
{
    return padded(value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), width);
}

QString character(QChar value, int width)
{
    return padded(QString(value), width);
}

QString string(const QString &value, int width)
{
    return padded(value, width);
}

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
