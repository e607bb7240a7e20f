// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Program.h"

#include "Compiler.h"
#include "Position.h"
#include "ProgramData.h"

#include <QStringList>

namespace pascal {

QString Diagnostic::text() const
{
    return QStringLiteral("Строка %1, позиция %2: %3").arg(line).arg(column).arg(message);
}

std::variant<std::shared_ptr<const Program>, Diagnostic> Program::compile(const QString &text)
{
    try {
        return std::shared_ptr<const Program>(new Program(Compiler::compile(text)));
    } catch (const CompileError &error) {
        return Diagnostic{error.line, error.column, error.message};
    }
}

Program::Program(std::unique_ptr<ProgramData> data) : m_data(std::move(data)) {}

Program::~Program() = default;

const std::vector<Variable> &Program::variables() const
{
    return m_data->variables;
}

int Program::variableIndex(const QString &name) const
{
    for (std::size_t k = 0; k < m_data->variables.size(); ++k) {
        if (m_data->variables[k].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(k);
    }
    return -1;
}

QString Program::spell(const Location &location, Spelling spelling) const
{
    if (location.variable < 0 || location.variable >= static_cast<int>(m_data->variables.size()))
        return {};
    const Variable &variable = m_data->variables[static_cast<std::size_t>(location.variable)];
    if (!variable.isArray())
        return variable.name;
    QStringList indices;
    for (std::size_t k = 0; k < variable.ranges.size(); ++k)
        indices << QString::number(location.index[k]);
    const QString separator =
        spelling == Spelling::Display ? QStringLiteral(", ") : QStringLiteral(",");
    return QStringLiteral("%1[%2]").arg(variable.name, indices.join(separator));
}

} // namespace pascal
