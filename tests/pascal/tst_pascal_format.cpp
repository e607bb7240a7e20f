// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What write and read do with numbers, held against Free Pascal itself: the
// test writes a Pascal program that prints a table of values in many formats
// (and one that reads a list of tokens), compiles it with fpc -Mobjfpc -Cr
// -Co, runs it, and compares every line with pascal::format's text for the
// same value, kind, width and decimals. Values travel to the Pascal program
// as bit patterns, so both sides print exactly the same number. Without
// fpc on PATH (the Windows build under Wine) the test skips.

#include "pascal/Format.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using pascal::format::RealKind;

namespace {

// A real as Free Pascal keeps it: single and double by their IEEE bits, an
// extended by its sign-and-exponent word and its 64-bit mantissa.
struct RealValue
{
    // Decides how bits is read: for Single only the low 32 bits count, for Double all 64 are the
    // IEEE pattern, and for Extended they are the mantissa including its explicit integer bit,
    // with the sign and exponent in signExponent.
    RealKind kind = RealKind::Double;
    std::uint64_t bits = 0;
    std::uint16_t signExponent = 0; // extended only

    // Widens to long double, which holds every single and double exactly. For an extended to come
    // back unchanged, long double must itself have a 64-bit mantissa and a 15-bit exponent.
    long double value() const
    {
        switch (kind) {
        case RealKind::Single: return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        case RealKind::Double: return std::bit_cast<double>(bits);
        case RealKind::Extended: break;
        }
        const bool negative = (signExponent & 0x8000U) != 0;
        const int exponent = signExponent & 0x7FFF;
        long double magnitude = 0;
        if (exponent == 0x7FFF) {
            // The shift drops the integer bit, so only the fraction decides: 0x8000000000000000
            // becomes 0 and means infinity, while 0xC000000000000000 keeps a bit and means NaN.
            magnitude = (bits << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                         : std::numeric_limits<long double>::quiet_NaN();
        } else {
            // The mantissa is taken as an integer whose integer bit is worth 2^63, hence the 63
            // next to the bias 16383. For 1.0 that is 2^63 with exponent 16383, scaled by 2^-63.
            // Denormals store exponent 0 but have the scale of exponent 1, which is what std::max
            // supplies.
            magnitude =
                std::ldexp(static_cast<long double>(bits), std::max(exponent, 1) - 16383 - 63);
        }
        // Negating at the end, rather than multiplying a signed mantissa, keeps the sign of zero:
        // sign bit set with mantissa 0 gives -0.0.
        return negative ? -magnitude : magnitude;
    }

    // Serves both as the visible row name and as the key by which addRealGroup finds duplicates.
    // The hex bits make it unique per pattern, where the decimal text alone would not be: every
    // NaN prints alike.
    QString name() const
    {
        switch (kind) {
        case RealKind::Single:
            return QStringLiteral("single %1 (%2)")
                .arg(QString::number(static_cast<double>(value()), 'g', 9))
                .arg(bits, 8, 16, QLatin1Char('0'));
        case RealKind::Double:
            return QStringLiteral("double %1 (%2)")
                .arg(QString::number(static_cast<double>(value()), 'g', 17))
                .arg(bits, 16, 16, QLatin1Char('0'));
        case RealKind::Extended: break;
        }
        // The decimal text goes through double, so an extended beyond a double's range shows as
        // inf or 0 and extra mantissa bits vanish; the exponent word and mantissa in hex are what
        // identify the value.
        return QStringLiteral("extended %1 (%2 %3)")
            .arg(QString::number(static_cast<double>(value()), 'g', 17))
            .arg(signExponent, 4, 16, QLatin1Char('0'))
            .arg(bits, 16, 16, QLatin1Char('0'));
    }
};

// Gives one double in the bits of the wanted kind. Double and Extended keep the value exactly;
// Single rounds it, so 1e23 and 9.999999999999999e22 end up as the same single and addRealGroup
// keeps only the first.
RealValue fromDouble(double value, RealKind kind)
{
    switch (kind) {
    case RealKind::Single:
        return {kind, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 0};
    case RealKind::Double: return {kind, std::bit_cast<std::uint64_t>(value), 0};
    case RealKind::Extended: break;
    }
    // The double widened exactly, spelt as the 80-bit format.
    const auto sign = static_cast<std::uint16_t>(std::signbit(value) ? 0x8000U : 0U);
    // A quiet NaN: integer bit and top fraction bit set, exponent field all ones. RealValue::value
    // reads this pattern back as NaN because a fraction bit remains.
    if (std::isnan(value))
        return {kind, 0xC000000000000000ULL, static_cast<std::uint16_t>(sign | 0x7FFFU)};
    if (std::isinf(value))
        return {kind, 0x8000000000000000ULL, static_cast<std::uint16_t>(sign | 0x7FFFU)};
    // Zero has to leave before frexp, which reports exponent 0 for it; the formula below would
    // then store the exponent field 16382 with an empty mantissa. Returning the sign alone keeps
    // -0.0 apart from 0.0.
    if (value == 0)
        return {kind, 0, sign};
    int exponent = 0;
    // frexp gives a fraction in [0.5, 1), so scaling by 2^64 lands in [2^63, 2^64): the integer
    // bit is set and the result fits 64 bits. For 2.5 the fraction is 0.625 and the exponent 2,
    // which makes mantissa 0xA000000000000000 and exponent field 2 - 1 + 16383 = 0x4000.
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa =
        static_cast<std::uint64_t>(std::ldexp(static_cast<long double>(fraction), 64));
    // No denormal case is needed: the smallest double, 2^-1074, has frexp exponent -1073 and so
    // the field 15309, well inside the normal range of an extended.
    return {kind, mantissa,
            static_cast<std::uint16_t>(sign | static_cast<unsigned>(exponent - 1 + 16383))};
}

// The width and decimals of one write parameter, either of them none when left out. Pascal has no
// way to give decimals without a width, so decimals count only when width is set.
struct Field
{
    int width = pascal::format::none;
    int decimals = pascal::format::none;

    // Spells the parameter as Pascal source, for instance x, x:8 or x:8:2. The variable is
    // inserted first and the numbers by later arg calls, so its text must hold no percent sign
    // followed by a digit, or the width would replace that instead.
    QString pascal(const QString &variable) const
    {
        if (width == pascal::format::none)
            return variable;
        if (decimals == pascal::format::none)
            return QStringLiteral("%1:%2").arg(variable).arg(width);
        return QStringLiteral("%1:%2:%3").arg(variable).arg(width).arg(decimals);
    }
    QString name() const
    {
        return width == pascal::format::none ? QStringLiteral("unformatted")
                                             : pascal(QStringLiteral("x"));
    }
};

// Runs Free Pascal on `source` in `directory` and then the program it made,
// with `input` as its standard input; returns what it printed, line by line.
QStringList compileAndRun(const QTemporaryDir &directory, const QString &name,
                          const QString &source, const QByteArray &input = {})
{
    const QString sourcePath = directory.filePath(name + QStringLiteral(".pas"));
    QFile file(sourcePath);
    // Failures here end the whole test program through qFatal. QVERIFY would not compile in this
    // function, as it expands to a plain return and a list has to be returned.
    if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(sourcePath));
    // Closing flushes the buffered source to disk before the compiler opens it.
    file.close();
    QProcess compiler;
    compiler.setWorkingDirectory(directory.path());
    // -Cr turns range checks on and -Co overflow checks, so the generated programs must stay
    // within their declared types or they stop with a run-time error, which the exit code check
    // below reports.
    compiler.start(QStringLiteral("fpc"), {"-Mobjfpc", "-Cr", "-Co", sourcePath});
    // The limit is in milliseconds, ten minutes. waitForFinished also returns false when the
    // process could not be started, so that case ends here as well.
    if (!compiler.waitForFinished(600000) || compiler.exitCode() != 0)
        qFatal("fpc failed on %s:\n%s", qPrintable(sourcePath), compiler.readAll().constData());

    QProcess program;
    program.setWorkingDirectory(directory.path());
    // The input file is written even when input is empty. The program then meets the end of its
    // input at once; writing nothing returns 0, which the check for a negative result lets pass.
    const QString inputPath = directory.filePath(name + QStringLiteral(".in"));
    QFile inputFile(inputPath);
    if (!inputFile.open(QIODevice::WriteOnly) || inputFile.write(input) < 0)
        qFatal("cannot write %s", qPrintable(inputPath));
    inputFile.close();
    program.setStandardInputFile(inputPath);
    // Relies on the compiler leaving the executable next to the source under the source's name
    // without .pas.
    program.start(directory.filePath(name), {});
    if (!program.waitForFinished(600000) || program.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(name), program.readAllStandardError().constData());
    // The output ends with a newline, so the split leaves an empty last piece: n printed lines
    // give n + 1 entries. writePlainTable counts on this in its size check.
    return QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// A Pascal array of typed constants.
QString pascalArray(const QString &name, const QString &type, const QStringList &items)
{
    // Indexes start at 1, matching the loops in the generated program. Type and items go in by one
    // arg call with two texts, so neither is searched for placeholders of the other.
    return QStringLiteral("  %1: array[1..%2] of %3 = (\n    %4);\n")
        .arg(name)
        .arg(items.size())
        .arg(type, items.join(QStringLiteral(",\n    ")));
}

// Pascal's int64 is signed, so a pattern with the top bit set is written as the negative number of
// the same bits: 0xC000000000000000 becomes -4611686018427387904. Assigned back in the Pascal
// program, it restores the pattern.
QString int64Literal(std::uint64_t bits)
{
    return QString::number(static_cast<qint64>(bits));
}

// The values of the table: ones whose digits need care (halves, ties at
// the last digit, 2.675, powers of ten, the ends of each type's range) and
// fixed pseudo-random ones.
std::vector<double> interestingDoubles()
{
    // The literals are the nearest doubles, not the decimals as typed: 2.675 is stored slightly
    // below 2.675, so 2.67 or 2.68 depends on how many digits are considered before rounding. 1 +
    // 2^-17 is exactly 1.00000762939453125, 18 significant digits ending in 5, and therefore a tie
    // when cut to 17.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  1.5,
                                  2.5,
                                  -2.5,
                                  0.125,
                                  2.675,
                                  -2.675,
                                  0.1,
                                  0.2,
                                  0.3,
                                  1.0 / 3,
                                  2.0 / 3,
                                  123.456,
                                  9.995,
                                  99.5,
                                  999999.5,
                                  0.05,
                                  0.005,
                                  0.015,
                                  1.005,
                                  1.015,
                                  1.025,
                                  1.035,
                                  1.045,
                                  4.35,
                                  8.345,
                                  1e23,
                                  9.999999999999999e22,
                                  1 + std::ldexp(1.0, -17),
                                  3 * std::ldexp(1.0, -24),
                                  12345678.9,
                                  0.000123456789,
                                  3.141592653589793,
                                  2.718281828459045,
                                  2.5e-10,
                                  1e-300,
                                  1e300,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  4000000000.0,
                                  0.999999999,
                                  9.5,
                                  0.95,
                                  0.0095,
                                  99999999999999.99,
                                  123456789012345678.0};
    // Each power of ten moves the decimal point by one place, so the fixed widths and decimals in
    // the table meet numbers of every length from 1e-12 to 1e25.
    for (int power = -12; power <= 25; ++power)
        values.push_back(std::pow(10.0, power));
    // 0.5 to 9.5 are exact in binary and true ties at zero decimals. Even and odd whole parts
    // alternate, which tells rounding to even from rounding away from zero: 2.5 gives 2 in one and
    // 3 in the other.
    for (int half = 0; half < 10; ++half)
        values.push_back(half + 0.5);
    // The seed fixes the engine's output, but the standard leaves the distributions' algorithms to
    // the library, so the values may differ between standard libraries. The comparison still
    // holds, because both sides are given the bits of whatever was drawn.
    std::mt19937_64 random(20260101);
    std::uniform_real_distribution<double> near(-1000.0, 1000.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-80, 80);
    for (int i = 0; i < 60; ++i) {
        values.push_back(near(random));
        // Spreads magnitudes up to 2^80, about 1.2e24, and down to 2^-80 and below. The two draws
        // are arguments of one call and may happen in either order.
        values.push_back(std::ldexp(unit(random), exponent(random)));
    }
    return values;
}

// Extended numbers a double cannot be: full 64-bit mantissas, exponents far
// beyond a double's, denormals.
std::vector<RealValue> wideExtendeds()
{
    std::vector<RealValue> values;
    std::mt19937_64 random(20260102);
    // Exponents within 70 powers of two of 1.0, where digits fall on both sides of the decimal
    // point; wide covers every exponent field of a normal extended, leaving out 0 for denormals
    // and 32767 for infinities and NaNs.
    std::uniform_int_distribution<int> nearOne(16383 - 70, 16383 + 70);
    std::uniform_int_distribution<int> wide(1, 32766);
    for (int i = 0; i < 40; ++i) {
        // A normal extended stores its leading 1 explicitly. Without this bit, a nonzero exponent
        // field would make a pattern the x87 format treats as invalid.
        const std::uint64_t mantissa = random() | 0x8000000000000000ULL;
        const int exponent = i % 2 == 0 ? nearOne(random) : wide(random);
        const auto sign = static_cast<std::uint16_t>((random() & 1U) != 0 ? 0x8000U : 0U);
        values.push_back(
            {RealKind::Extended, mantissa, static_cast<std::uint16_t>(sign | exponent)});
    }
    // The ends of the format, in order: the smallest denormal, the largest denormal, the largest
    // finite number and the smallest normal one.
    values.push_back({RealKind::Extended, 0x0000000000000001ULL, 0});
    values.push_back({RealKind::Extended, 0x7FFFFFFFFFFFFFFFULL, 0});
    values.push_back({RealKind::Extended, 0xFFFFFFFFFFFFFFFFULL, 0x7FFE});
    values.push_back({RealKind::Extended, 0x8000000000000000ULL, 0x0001});
    return values;
}

// The fields each value of the table is written in, 48 in all: the unformatted one, 12 widths
// alone, 32 pairs of width and decimals, and three extreme pairs. The count must stay different
// from that of everyField, since addRealGroup tells the two lists apart by size.
std::vector<Field> fieldsForEveryValue()
{
    // The inner braces make one default Field, so the list starts with the unformatted case rather
    // than empty.
    std::vector<Field> fields = {{}};
    for (const int width : {0, 1, 5, 8, 9, 10, 12, 15, 20, 25, 30, 300})
        fields.push_back({width, pascal::format::none});
    for (const int width : {0, 1, 8, 12})
        for (const int decimals : {0, 1, 2, 3, 5, 10, 17, 20})
            fields.push_back({width, decimals});
    fields.push_back({0, 216});
    fields.push_back({0, 230});
    fields.push_back({260, 2});
    return fields;
}

// The full grid: one unformatted field plus 26 widths, each with 22 choices of decimals (none and
// 0 to 20), 573 in total. That is too many lines for every value, so writeRealTable uses it for a
// short list only.
std::vector<Field> everyField()
{
    std::vector<Field> fields = {{}};
    for (int width = 0; width <= 25; ++width) {
        fields.push_back({width, pascal::format::none});
        for (int decimals = 0; decimals <= 20; ++decimals)
            fields.push_back({width, decimals});
    }
    return fields;
}

// One write of one value, which becomes one entry in each array of the Pascal program and one line
// of its output.
struct RealCase
{
    RealValue value;
    Field field;
};

// Tokens typed for read: Free Pascal's own forms and near misses.
const QStringList typedTokens = {"0",
                                 "7",
                                 "-7",
                                 "+7",
                                 "00012",
                                 "-0",
                                 "+0",
                                 "-00",
                                 "000",
                                 "$1F",
                                 "$1f",
                                 "-$10",
                                 "+$10",
                                 "$",
                                 "x1F",
                                 "X1f",
                                 "-x1",
                                 "x",
                                 "0x1F",
                                 "0X1f",
                                 "0x",
                                 "0x0",
                                 "0xG",
                                 "%101",
                                 "%102",
                                 "%",
                                 "%2",
                                 "&17",
                                 "&18",
                                 "&",
                                 "&8",
                                 "1e3",
                                 "5.",
                                 "5.0",
                                 ".5",
                                 ".",
                                 "-.",
                                 "12abc",
                                 "abc",
                                 "+",
                                 "-",
                                 "--5",
                                 "+-5",
                                 "1A",
                                 "9223372036854775807",
                                 "9223372036854775808",
                                 "-9223372036854775808",
                                 "-9223372036854775809",
                                 "$FFFFFFFFFFFFFFFF",
                                 "$10000000000000000",
                                 "-$FFFFFFFFFFFFFFFF",
                                 "$8000000000000000",
                                 "2147483647",
                                 "2147483648",
                                 "-2147483649",
                                 "$FFFFFFFF",
                                 "1_000",
                                 "0b101",
                                 "0x-1",
                                 "0$1",
                                 "$-1",
                                 "0%1",
                                 "0&7",
                                 "1.5",
                                 "+1.5",
                                 "e5",
                                 "E5",
                                 ".e5",
                                 "1e",
                                 "1e+",
                                 "1e-",
                                 "1e5",
                                 "1E+05",
                                 "1e-5",
                                 "1.5e3",
                                 "1.5E-3",
                                 "inf",
                                 "-inf",
                                 "INF",
                                 "Inf",
                                 "+inf",
                                 "nan",
                                 "NaN",
                                 "-nan",
                                 "infinity",
                                 "1e5000",
                                 "-1e5000",
                                 "1e-5000",
                                 "1e400",
                                 "-1e400",
                                 "1e-400",
                                 "0x10",
                                 "1,5",
                                 "1.5.",
                                 "1..5",
                                 "--1",
                                 "+-1",
                                 "1e5.5",
                                 "0.1",
                                 "2.675",
                                 "123456789012345678901234567890",
                                 "1e99999",
                                 "1e100000",
                                 "00.5",
                                 "1.5f",
                                 "e",
                                 "-e",
                                 "e+",
                                 "4.9e-324",
                                 "1.8e308",
                                 "1e-4950",
                                 "1e4932",
                                 "1.5e4932",
                                 "2e4932",
                                 "2.5e4932",
                                 "1e4933",
                                 "1e4995",
                                 "1e4996",
                                 "1e-5068",
                                 "1e+-5",
                                 "1e--5",
                                 "0e0",
                                 "0.30000000000000000000000000005",
                                 "0.299999999999999999999999999949",
                                 "3.14159265358979323846264338327950288",
                                 "1234567890123456789012345678"};

// Makes up to 400 decimal tokens, fewer when duplicates are dropped. The fixed seed repeats the
// engine's sequence, while the choices made from it may vary with the standard library.
QStringList randomReadTokens()
{
    QStringList tokens;
    std::mt19937 random(20260103);
    // Both ends are included, so an upper bound used as an index must be one less than the array's
    // size: 13 for the 14 lengths below, 2 for the three exponent ranges.
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int i = 0; i < 400; ++i) {
        const int length =
            std::array{1, 2, 3, 5, 8, 15, 17, 19, 20, 21, 25, 28, 29, 30}[pick(0, 13)];
        QString digits;
        for (int k = 0; k < length; ++k)
            digits += QLatin1Char(static_cast<char>('0' + pick(0, 9)));
        // Eight tokens in ten get a point, at any place from before the first digit to after the
        // last, so forms such as .25 and 25. occur too.
        if (pick(0, 9) < 8)
            digits.insert(pick(0, length), QLatin1Char('.'));
        if (pick(0, 9) < 6) {
            // The ranges reach from ordinary exponents, through ones beyond a double's limit near
            // 308, to the limits of an extended near 4932. Long digit strings shift the true
            // magnitude further.
            const int range = std::array{30, 400, 4950}[pick(0, 2)];
            digits += QStringLiteral("e%1").arg(pick(-range, range));
        }
        if (pick(0, 9) < 3)
            digits.prepend(QLatin1Char('-'));
        // The token is also the row name in the read tests, so a repeated one would give two rows
        // that cannot be told apart. One-digit tokens repeat easily.
        if (!tokens.contains(digits) && !typedTokens.contains(digits))
            tokens.append(digits);
    }
    return tokens;
}

// One value in each of the fields, unless the same value is there already
// (different doubles may be the same single).
void addRealGroup(std::vector<std::vector<RealCase>> &groups, QSet<QString> &seen,
                  const RealValue &value, const std::vector<Field> &fields)
{
    // The number of fields is part of the key, so 2.675 is kept twice, once with the common fields
    // and once with the full grid, while 2.5, which interestingDoubles yields twice, is kept once.
    // Comparing by name rather than by value also keeps 0.0 and -0.0 apart and recognises equal
    // NaNs.
    const QString key = value.name() + QString::number(fields.size());
    if (seen.contains(key))
        return;
    seen.insert(key);
    std::vector<RealCase> group;
    group.reserve(fields.size());
    for (const Field &field : fields)
        group.push_back({value, field});
    groups.push_back(group);
}

// A program that prints every case of the groups on a line of its own,
// between brackets so that blanks show.
QString realTableProgram(const std::vector<std::vector<RealCase>> &groups)
{
    // Five parallel lists, one entry per case, in group order. The program prints in the same
    // order, and writeRealTable cuts its output back into groups by counting, so the nesting of
    // these loops must match the one there.
    QStringList kinds;
    QStringList bits;
    QStringList exponents;
    QStringList widths;
    QStringList decimals;
    for (const auto &group : groups) {
        for (const RealCase &item : group) {
            kinds << QString::number(static_cast<int>(item.value.kind));
            bits << int64Literal(item.value.bits);
            exponents << QString::number(item.value.signExponent);
            widths << QString::number(item.field.width);
            decimals << QString::number(item.field.decimals);
        }
    }
    // The labels of the Pascal case statement come from the same cast of RealKind as the entries
    // of K, so the two agree whatever numbers the enumerators have.
    const auto kindNumber = [](RealKind kind) { return QString::number(static_cast<int>(kind)); };
    // Each real variable is laid over an integer by absolute, so assigning the integer sets the
    // real's bits with no conversion or rounding. The record is packed so that the
    // sign-and-exponent word follows directly after the 8 mantissa bytes, as in a 10-byte extended
    // on a little-endian machine.
    QString source =
        QStringLiteral("program reals;\n"
                       "var\n"
                       "  sq: longword; sv: single absolute sq;\n"
                       "  dq: int64; dv: double absolute dq;\n"
                       "  eb: packed record m: int64; se: word; end; ev: extended absolute eb;\n"
                       "  i: longint;\n"
                       "const\n");
    source += pascalArray(QStringLiteral("K"), QStringLiteral("byte"), kinds);
    source += pascalArray(QStringLiteral("B"), QStringLiteral("int64"), bits);
    source += pascalArray(QStringLiteral("X"), QStringLiteral("word"), exponents);
    source += pascalArray(QStringLiteral("W"), QStringLiteral("longint"), widths);
    source += pascalArray(QStringLiteral("D"), QStringLiteral("longint"), decimals);
    source +=
        QStringLiteral("begin\n  for i := 1 to %1 do begin\n    case K[i] of\n").arg(kinds.size());
    // Pascal fixes in the source whether a width or decimals are present, so each of the three
    // forms needs its own writeln, chosen at run time. The tests for < 0 rely on
    // pascal::format::none being negative.
    const auto writeAll = [](const QString &variable) {
        return QStringLiteral("if W[i] < 0 then writeln('[', %1, ']') "
                              "else if D[i] < 0 then writeln('[', %1:W[i], ']') "
                              "else writeln('[', %1:W[i]:D[i], ']');")
            .arg(variable);
    };
    // A single's pattern fills the low 32 bits of B[i], and the cast takes just these into sq,
    // under which sv lies.
    source += QStringLiteral("    %1: begin sq := longword(B[i]); %2 end;\n")
                  .arg(kindNumber(RealKind::Single), writeAll(QStringLiteral("sv")));
    source += QStringLiteral("    %1: begin dq := B[i]; %2 end;\n")
                  .arg(kindNumber(RealKind::Double), writeAll(QStringLiteral("dv")));
    // Both parts are set before the write, since ev is read from the whole record; X holds a
    // meaningful word only for this kind.
    source += QStringLiteral("    %1: begin eb.m := B[i]; eb.se := X[i]; %2 end;\n")
                  .arg(kindNumber(RealKind::Extended), writeAll(QStringLiteral("ev")));
    source += QStringLiteral("    end;\n  end;\nend.\n");
    return source;
}

} // namespace

// Runs Free Pascal four times in all, in initTestCase, and keeps the output in members. The _data
// slots then turn these into rows, and the test slots compare each row with pascal::format. Rows
// carry indexes or lines into lists built together, so these lists must not change after
// initTestCase.
class TestPascalFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void realsAsFreePascalWritesThem_data();
    void realsAsFreePascalWritesThem();
    void integersBooleansCharsAndStrings_data();
    void integersBooleansCharsAndStrings();
    void integersAsFreePascalReadsThem_data();
    void integersAsFreePascalReadsThem();
    void realsAsFreePascalReadsThem_data();
    void realsAsFreePascalReadsThem();

private:
    // Plain private methods, not slots, so Qt Test does not run them as tests of their own.
    void writeRealTable();
    void writePlainTable();
    void readTokens();

    // Holds sources, inputs and executables of all four programs, which is why each needs its own
    // name. It is removed when the test object is destroyed.
    QTemporaryDir directory;
    // Every real of the table with the fields it is written in, grouped by
    // value; and Free Pascal's line for each, in the same order.
    std::vector<std::vector<RealCase>> realGroups;
    // realExpected[i] has as many lines as realGroups[i] has cases, in the same order.
    std::vector<QStringList> realExpected;
    // Row name -> (Pascal's text, our text) for the other types.
    std::vector<std::pair<QString, std::pair<QString, QString>>> plainCases;
    // Line i belongs to plainCases[i]; the comparison takes Pascal's text from here.
    QStringList plainExpected;
    // Index i is shared by the three lists: a token, what the int64 program answered to it, and
    // what the extended program answered.
    QStringList tokens;
    QStringList integerReadLines;
    QStringList realReadLines;
};

void TestPascalFormat::initTestCase()
{
    // A skip in initTestCase makes Qt Test skip all the test functions, so none of them runs with
    // empty tables.
    if (QStandardPaths::findExecutable(QStringLiteral("fpc")).isEmpty())
        QSKIP("Free Pascal (fpc) is not on PATH; these expectations come from it");
    QVERIFY(directory.isValid());
    // A QVERIFY failing inside one of these only returns from that method, and the next one still
    // runs. The failure is recorded, though, and Qt Test runs no test function after a failed
    // initTestCase.
    writeRealTable();
    writePlainTable();
    readTokens();
}

void TestPascalFormat::writeRealTable()
{
    // The reals: every kind of every interesting double, the wide
    // extendeds, and a few values in every width 0..25 and decimals 0..20.
    const std::vector<Field> common = fieldsForEveryValue();
    const std::vector<Field> all = everyField();
    QSet<QString> seen;
    // One set of seen keys serves all three loops below, so a value is dropped whichever loop
    // brought it first.
    const auto addGroup = [&](const RealValue &value, const std::vector<Field> &fields) {
        addRealGroup(realGroups, seen, value, fields);
    };
    for (const double value : interestingDoubles()) {
        for (const RealKind kind : {RealKind::Single, RealKind::Double, RealKind::Extended})
            addGroup(fromDouble(value, kind), common);
    }
    for (const RealValue &value : wideExtendeds())
        addGroup(value, common);
    // Nine values in three kinds make 27 groups of 573 lines, 15471 in total, on top of the common
    // table.
    for (const double value : {2.675, 0.125, -0.0, 1e15, 1e20, 1.0 / 3, -123.456, 0.05, 99.95}) {
        for (const RealKind kind : {RealKind::Single, RealKind::Double, RealKind::Extended})
            addGroup(fromDouble(value, kind), all);
    }

    const QString source = realTableProgram(realGroups);
    const QStringList realLines = compileAndRun(directory, QStringLiteral("reals"), source);
    qsizetype line = 0;
    for (const auto &group : realGroups) {
        QVERIFY2(line + static_cast<qsizetype>(group.size()) <= realLines.size(),
                 "Free Pascal printed too few lines");
        realExpected.push_back(realLines.mid(line, static_cast<qsizetype>(group.size())));
        line += static_cast<qsizetype>(group.size());
    }
}

void TestPascalFormat::writePlainTable()
{
    // Builds the program and plainCases side by side: every writeln added to the source is matched
    // by one entry pushed in the same pass, and this alone ties line i to case i. An extra
    // writeln, or a push without one, would shift all later comparisons.
    QString plain = QStringLiteral("program plain;\nvar i: int64; b: boolean; c: char;\nbegin\n");
    const std::vector<qint64> integers = {0,
                                          7,
                                          -7,
                                          42,
                                          2147483647,
                                          -2147483648LL,
                                          4000000000LL,
                                          std::numeric_limits<qint64>::max(),
                                          std::numeric_limits<qint64>::min()};
    for (const qint64 value : integers) {
        // The minus sign is an operator applied to the number after it, and 9223372036854775808 by
        // itself does not fit an int64, so the lowest value is written as a sum that stays in
        // range.
        const QString literal = value == std::numeric_limits<qint64>::min()
                                    ? QStringLiteral("(-9223372036854775807 - 1)")
                                    : QString::number(value);
        plain += QStringLiteral("  i := %1;\n").arg(literal);
        // -1 stands for the unformatted write, which Field recognises by comparing with
        // pascal::format::none. The longest number here, the lowest int64, has 20 characters, so
        // 22 still shows padding for it.
        for (int width = -1; width <= 22; ++width) {
            const Field field{width, pascal::format::none};
            plain +=
                QStringLiteral("  writeln('[', %1, ']');\n").arg(field.pascal(QStringLiteral("i")));
            plainCases.push_back({QStringLiteral("integer %1 %2").arg(value).arg(field.name()),
                                  {QString(), pascal::format::integer(value, width)}});
        }
    }
    for (const bool value : {false, true}) {
        plain += QStringLiteral("  b := %1;\n")
                     .arg(value ? QStringLiteral("true") : QStringLiteral("false"));
        // FALSE has five letters, so the widths run from too narrow for either word to padded for
        // both.
        for (int width = -1; width <= 8; ++width) {
            const Field field{width, pascal::format::none};
            plain +=
                QStringLiteral("  writeln('[', %1, ']');\n").arg(field.pascal(QStringLiteral("b")));
            plainCases.push_back({QStringLiteral("boolean %1 %2")
                                      .arg(value ? QStringLiteral("true") : QStringLiteral("false"))
                                      .arg(field.name()),
                                  {QString(), pascal::format::boolean(value, width)}});
        }
    }
    for (const char value : {'a', 'Z', ' ', '*'}) {
        // Giving the character by its code, 97 for 'a', avoids any quoting in the Pascal source.
        plain += QStringLiteral("  c := chr(%1);\n").arg(static_cast<int>(value));
        for (int width = -1; width <= 4; ++width) {
            const Field field{width, pascal::format::none};
            plain +=
                QStringLiteral("  writeln('[', %1, ']');\n").arg(field.pascal(QStringLiteral("c")));
            plainCases.push_back(
                {QStringLiteral("char %1 %2").arg(static_cast<int>(value)).arg(field.name()),
                 {QString(), pascal::format::character(QLatin1Char(value), width)}});
        }
    }
    for (const QString &value :
         {QString(), QStringLiteral("x"), QStringLiteral("Sum = "), QStringLiteral("  a b  ")}) {
        for (int width = -1; width <= 10; ++width) {
            const Field field{width, pascal::format::none};
            // The text is put between apostrophes as it is, so a value added to this list must not
            // contain an apostrophe, which would end the literal, nor a percent sign followed by a
            // digit, which Field::pascal would take for a placeholder.
            const QString literal = QLatin1Char('\'') + value + QLatin1Char('\'');
            plain += QStringLiteral("  writeln('[', %1, ']');\n").arg(field.pascal(literal));
            plainCases.push_back({QStringLiteral("string '%1' %2").arg(value, field.name()),
                                  {QString(), pascal::format::string(value, width)}});
        }
    }
    plain += QStringLiteral("end.\n");
    plainExpected = compileAndRun(directory, QStringLiteral("plain"), plain);
    // Strictly greater, because of the empty piece after the last newline: n cases need n + 1
    // entries. If one line were missing, the sizes would be equal and the check would fail.
    QVERIFY(plainExpected.size() > static_cast<qsizetype>(plainCases.size()));
}

void TestPascalFormat::readTokens()
{
    // Every token on a line of its own, read into an int64 and
    // into an extended with {$I-}; the result code, and the value's bits.
    tokens = typedTokens + randomReadTokens();
    // Each token ends with a newline, the last one too, so that the readln after every read has a
    // line to finish.
    const QByteArray input = tokens.join(QLatin1Char('\n')).toLatin1() + '\n';
    // With {$I-} a failed read only sets a code, and Free Pascal ignores further input and output
    // until IOResult has fetched and cleared it. So r is taken before readln, which then drops the
    // rest of the line, as for 12abc, and the next token starts afresh. The second IOResult clears
    // whatever readln left behind.
    const QString reader =
        QStringLiteral("program %1;\n{$I-}\n"
                       "var v: %2; r, i: longint;%3\n"
                       "begin\n"
                       "  for i := 1 to %4 do begin\n"
                       "    v := 0; read(v); r := IOResult; readln; IOResult;\n"
                       "    if r <> 0 then writeln('ERR ', r) else writeln('OK ', %5);\n"
                       "  end;\n"
                       "end.\n");
    // The first arg call fills %1 to %3 together, the later ones %4 and %5. The third text is
    // empty here, since an int64 is printed directly and needs no overlay.
    integerReadLines =
        compileAndRun(directory, QStringLiteral("readint"),
                      reader.arg(QStringLiteral("readint"), QStringLiteral("int64"), QString())
                          .arg(tokens.size())
                          .arg(QStringLiteral("v")),
                      input);
    // Prints the bits of the extended rather than a decimal text, so the comparison does not
    // depend on how either side writes reals. The record e lies over v; hexStr pads to 4 and 16
    // digits.
    realReadLines = compileAndRun(
        directory, QStringLiteral("readreal"),
        reader
            .arg(QStringLiteral("readreal"), QStringLiteral("extended"),
                 QStringLiteral(" e: packed record m: qword; se: word; end absolute v;"))
            .arg(tokens.size())
            .arg(QStringLiteral("hexStr(e.se, 4), ' ', hexStr(e.m, 16)")),
        input);
}

void TestPascalFormat::realsAsFreePascalWritesThem_data()
{
    QTest::addColumn<int>("group");
    // One row per group, not per case, with just the index as data. front is valid because both
    // field lists begin with the unformatted field, so no group is empty. The field count in the
    // name separates a value's common row from its full-grid row.
    for (std::size_t i = 0; i < realGroups.size(); ++i) {
        const RealCase &first = realGroups[i].front();
        const QString name =
            QStringLiteral("%1, %2 fields").arg(first.value.name()).arg(realGroups[i].size());
        QTest::newRow(qPrintable(name)) << static_cast<int>(i);
    }
}

void TestPascalFormat::realsAsFreePascalWritesThem()
{
    QFETCH(int, group);
    const auto &cases = realGroups[static_cast<std::size_t>(group)];
    const QStringList &expected = realExpected[static_cast<std::size_t>(group)];
    // Mismatches are collected instead of stopping at the first, so one failure shows which widths
    // and decimals are affected.
    QStringList wrong;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RealCase &item = cases[i];
        // The same brackets as in the Pascal program, so that leading blanks and the width itself
        // take part in the comparison.
        const QString ours = QLatin1Char('[')
                             + pascal::format::real(item.value.value(), item.value.kind,
                                                    item.field.width, item.field.decimals)
                             + QLatin1Char(']');
        const QString theirs = expected[static_cast<qsizetype>(i)];
        if (ours != theirs)
            wrong << QStringLiteral("%1: fpc %2, ours %3").arg(item.field.name(), theirs, ours);
    }
    // At most 20 mismatches are shown, as a full-grid group could otherwise list 573.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(QLatin1Char('\n'))));
}

void TestPascalFormat::integersBooleansCharsAndStrings_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < plainCases.size(); ++i)
        QTest::newRow(qPrintable(plainCases[i].first)) << static_cast<int>(i);
}

void TestPascalFormat::integersBooleansCharsAndStrings()
{
    QFETCH(int, index);
    const QString ours = QLatin1Char('[')
                         + plainCases[static_cast<std::size_t>(index)].second.second
                         + QLatin1Char(']');
    // The index is within range because writePlainTable has checked that there are more lines than
    // cases.
    QCOMPARE(ours, plainExpected[index]);
}

void TestPascalFormat::integersAsFreePascalReadsThem_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("freePascal");
    // The row carries the token and Pascal's answer, both found at the same index; the test slot
    // itself needs no member.
    for (qsizetype i = 0; i < tokens.size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(tokens[i])))
            << tokens[i] << integerReadLines[i];
}

void TestPascalFormat::integersAsFreePascalReadsThem()
{
    QFETCH(QString, token);
    QFETCH(QString, freePascal);
    const auto value = pascal::format::readInteger(token);
    // 106 is Free Pascal's run-time error for an invalid numeric format. An empty result always
    // becomes this code, so a token that Free Pascal refuses with another code would count as a
    // mismatch. An accepted $1F reads as OK 31 on both sides.
    const QString ours = value ? QStringLiteral("OK %1").arg(*value) : QStringLiteral("ERR 106");
    QCOMPARE(ours, freePascal);
}

void TestPascalFormat::realsAsFreePascalReadsThem_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("freePascal");
    for (qsizetype i = 0; i < tokens.size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(tokens[i])))
            << tokens[i] << realReadLines[i];
}

void TestPascalFormat::realsAsFreePascalReadsThem()
{
    QFETCH(QString, token);
    QFETCH(QString, freePascal);
    const auto value = pascal::format::readReal(token);
    QString ours = QStringLiteral("ERR 106");
    if (value) {
        // The 80-bit pattern: sign and exponent, then the mantissa with its
        // integer bit.
        const long double number = *value;
        // The sign comes from signbit rather than from a comparison with 0, so -0 gives 8000 with
        // mantissa 0 and NaNs keep their sign.
        std::uint16_t signExponent = std::signbit(number) ? 0x8000U : 0U;
        std::uint64_t mantissa = 0;
        // A NaN is always spelt with this one mantissa, so only its sign is compared with Free
        // Pascal's, not any other payload the long double might carry.
        if (std::isnan(number)) {
            signExponent |= 0x7FFFU;
            mantissa = 0xC000000000000000ULL;
        } else if (std::isinf(number)) {
            signExponent |= 0x7FFFU;
            mantissa = 0x8000000000000000ULL;
        } else if (number != 0) {
            // The reverse of RealValue::value. 1.5 is 0.75 * 2^1, so biased is 16383 and the
            // mantissa 0.75 * 2^64, which prints as OK 3FFF C000000000000000. Zero never gets
            // here, as its frexp exponent would give a wrong field.
            int exponent = 0;
            const long double fraction = std::frexp(std::fabs(number), &exponent);
            int biased = exponent - 1 + 16383;
            int shift = 64;
            // For the smallest denormal, 2^-16445, frexp gives 0.5 and -16444, so biased is -62,
            // shift becomes 64 - 62 - 1 = 1 and the mantissa 0.5 * 2 = 1. The extra 1 is there
            // because exponent field 0 has the same scale as field 1.
            if (biased <= 0) {
                // A denormal: the mantissa shifted right, the exponent field 0.
                shift += biased - 1;
                biased = 0;
            }
            mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, shift));
            signExponent |= static_cast<std::uint16_t>(biased);
        }
        // Zero padding and upper case match the output of hexStr, so the two lines can be compared
        // as plain text.
        ours = QStringLiteral("OK %1 %2")
                   .arg(signExponent, 4, 16, QLatin1Char('0'))
                   .arg(mantissa, 16, 16, QLatin1Char('0'))
                   .toUpper();
    }
    QCOMPARE(ours, freePascal);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestPascalFormat)
#include "tst_pascal_format.moc"
