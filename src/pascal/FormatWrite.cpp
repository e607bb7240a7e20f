// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Format.h"

#include "Natural.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

} // namespace pascal::format
