// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Format.h"

#include <cmath>
#include <cstdio>

namespace pascal::format {

namespace {

// Free Pascal pads on the left and never cuts a text longer than its field.
QString padded(const QString &text, int width)
{
    if (width <= text.size())
        return text;
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

} // namespace

QString integer(std::int64_t value, int width)
{
    return padded(QString::number(value), width);
}

QString real(long double value, RealKind kind, int width, int decimals)
{
    // A first form; the digits of Free Pascal's own conversion follow.
    char buffer[128];
    if (decimals != none && width != none)
        std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
    else {
        const int digits = kind == RealKind::Single ? 8 : kind == RealKind::Double ? 15 : 18;
        std::snprintf(buffer, sizeof buffer, "% .*LE", digits, value);
    }
    return padded(QString::fromLatin1(buffer), width);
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

std::optional<std::int64_t> readInteger(QStringView token)
{
    bool ok = false;
    const qlonglong value = token.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<long double> readReal(QStringView token)
{
    bool ok = false;
    const double value = token.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace pascal::format
