// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A program's variables written the short way a test table reads best:
// "a: 1..3, 1..5" is an integer array, "x real" a real scalar, items apart
// by ";".

#include "pascal/Program.h"

#include <QString>
#include <QStringList>

#include <vector>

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
                variable.ranges.push_back({bounds[0].toLongLong(), bounds[1].toLongLong()});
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
