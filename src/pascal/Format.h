// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// Text in and out as a program compiled by Free Pascal (x86-64, objfpc mode)
// writes and reads it: the exact characters of write/writeln with and without
// field widths (FormatWrite.cpp), and the numbers read/readln accepts
// (FormatRead.cpp). Both compute exactly with the big natural number of
// Natural.h, as Free Pascal's own conversions must be reproduced digit for
// digit.
namespace pascal::format {

// Free Pascal gives real expressions one of three types, and writes each
// unformatted with its own number of digits.
enum class RealKind { Single, Double, Extended };

// A field width or a count of decimals that the program did not give.
inline constexpr int none = -1;

// write(v), write(v:width)
QString integer(std::int64_t value, int width = none);
// write(v), write(v:width), write(v:width:decimals); the value already
// rounded to its kind (a single holds a float, a double a double). A
// negative width in the program is not `none` for a real: Free Pascal
// writes v:-1 as v:0 (two digits), so pass max(width, 0); a negative
// count of decimals is the scientific form, as `none`.
QString real(long double value, RealKind kind, int width = none, int decimals = none);
// TRUE / FALSE, right-aligned in width.
QString boolean(bool value, int width = none);
QString character(QChar value, int width = none);
QString string(const QString &value, int width = none);

// A number as read/readln takes it from one token of input (leading blanks
// already skipped, the token ends at any character up to ' ', control
// characters included, or at the line's end): decimal, with a sign, or
// $hex, %binary, &octal as Free Pascal accepts; nullopt for anything it
// refuses (its run-time error 106). readInteger gives the 64-bit value;
// storing one outside a 32-bit variable's range is run-time error 201.
// readReal gives the 80-bit value, Inf and NaN included ("inf", "nan"),
// with Free Pascal's own limits (1e5000 is Inf, 1e-5000 and 1e4933 are 0).
std::optional<std::int64_t> readInteger(QStringView token);
std::optional<long double> readReal(QStringView token);

} // namespace pascal::format
