// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A program's variables written the short way a test table reads best:
// "a: 1..3, 1..5" is an integer array, "c: 'a'..'z'" and "f: false..true"
// arrays indexed by letters and by false and true (their ranges as the
// engine reports them, by the codes), "x real" a real scalar, items apart
// by ";".

#include "ownprogram/MemoryLayout.h"
#include "pascal/Program.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The bound as a number: a letter's code, 0 for false, 1 for true.
inline std::int64_t boundOf(const QString &bound)
{
    if (bound.startsWith(QLatin1Char('\'')))
        return bound.at(1).unicode();
    if (bound == QLatin1String("false"))
        return 0;
    if (bound == QLatin1String("true"))
        return 1;
    return bound.toLongLong();
}

// How each variable's indices are written.
// The type of an array's two indices (the first alone for one index).
using IndexKinds = std::array<pascal::BaseType, 2>;

// How each variable's indices are written, read from the text alone.
inline std::vector<IndexKinds> indexKinds(const QString &declarations)
{
    std::vector<IndexKinds> kinds;
    for (const QString &item : declarations.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        IndexKinds itemKinds{pascal::BaseType::Integer, pascal::BaseType::Integer};
        const QStringList ranges = item.section(QLatin1Char(':'), 1).split(QLatin1Char(','));
        for (qsizetype k = 0; k < ranges.size() && k < 2; ++k) {
            if (ranges[k].contains(QLatin1Char('\'')))
                itemKinds[std::size_t(k)] = pascal::BaseType::Char;
            else if (ranges[k].contains(QStringLiteral("false")))
                itemKinds[std::size_t(k)] = pascal::BaseType::Boolean;
        }
        kinds.push_back(itemKinds);
    }
    return kinds;
}

inline std::vector<pascal::Variable> declare(const QString &declarations)
{
    std::vector<pascal::Variable> variables;
    for (const QString &item : declarations.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pascal::Variable variable;
        QString text = item.trimmed();
        const QString types[] = {QStringLiteral(" real"), QStringLiteral(" boolean"),
                                 QStringLiteral(" char")};
        const pascal::BaseType baseTypes[] = {pascal::BaseType::Real, pascal::BaseType::Boolean,
                                              pascal::BaseType::Char};
        for (int k = 0; k < 3; ++k)
            if (text.endsWith(types[k])) {
                variable.type = baseTypes[k];
                text.chop(types[k].size());
            }
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        variable.name = text.left(colon).trimmed();
        if (colon >= 0)
            for (const QString &range : text.mid(colon + 1).split(QLatin1Char(','))) {
                const QStringList bounds = range.trimmed().split(QStringLiteral(".."));
                const pascal::BaseType type =
                    bounds[0].startsWith(QLatin1Char('\'')) ? pascal::BaseType::Char
                    : bounds[0] == QLatin1String("false")   ? pascal::BaseType::Boolean
                                                            : pascal::BaseType::Integer;
                variable.ranges.push_back({boundOf(bounds[0]), boundOf(bounds[1]), type});
            }
        variables.push_back(variable);
    }
    return variables;
}

inline pascal::Location at(int variable, std::int64_t first = 0, std::int64_t second = 0)
{
    pascal::Location location;
    location.variable = variable;
    location.index[0] = first;
    location.index[1] = second;
    return location;
}

// Every box of the program, in the order declared, cells row by row.
inline std::vector<pascal::Location> everyBox(const std::vector<pascal::Variable> &variables)
{
    std::vector<pascal::Location> all;
    for (std::size_t v = 0; v < variables.size(); ++v) {
        const pascal::Variable &variable = variables[v];
        if (variable.ranges.empty())
            all.push_back(at(int(v)));
        else if (variable.ranges.size() == 1)
            for (std::int64_t i = variable.ranges[0].low; i <= variable.ranges[0].high; ++i)
                all.push_back(at(int(v), i));
        else
            for (std::int64_t i = variable.ranges[0].low; i <= variable.ranges[0].high; ++i)
                for (std::int64_t j = variable.ranges[1].low; j <= variable.ranges[1].high; ++j)
                    all.push_back(at(int(v), i, j));
    }
    return all;
}
