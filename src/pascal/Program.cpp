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
    // The message goes in last: a percent sign with a digit inside it would otherwise be taken for
    // a marker by a later arg.
    return QStringLiteral("Строка %1, позиция %2: %3").arg(line).arg(column).arg(message);
}

// Turns the CompileError thrown at the first mistake into a returned Diagnostic; exceptions of
// other types pass through to the caller.
std::variant<std::shared_ptr<const Program>, Diagnostic> Program::compile(const QString &text)
{
    try {
        // Plain new, because the constructor is private and std::make_shared could not call it.
        return std::shared_ptr<const Program>(new Program(Compiler::compile(text)));
    } catch (const CompileError &error) {
        return Diagnostic{error.line, error.column, error.message};
    }
}

Program::Program(std::unique_ptr<ProgramData> data) : m_data(std::move(data)) {}

// Defined here, where ProgramData is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
Program::~Program() = default;

const std::vector<Variable> &Program::variables() const
{
    return m_data->variables;
}

const std::vector<Subprogram> &Program::subprograms() const
{
    return m_data->subprograms;
}

// Looks only at variables that belong to no subprogram, so the "t" of "Swap.t" is not found by its
// name. The result is an index into variables().
int Program::variableIndex(const QString &name) const
{
    for (std::size_t k = 0; k < m_data->variables.size(); ++k) {
        const Variable &variable = m_data->variables[k];
        if (variable.subprogram < 0 && variable.name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(k);
    }
    return -1;
}

namespace {

// The name a variable is spelt with: a subprogram's own with the
// subprogram's name, "Swap.t".
QString qualifiedName(const ProgramData &data, const Variable &variable)
{
    if (variable.subprogram < 0)
        return variable.name;
    return data.subprograms[static_cast<std::size_t>(variable.subprogram)].name + u'.'
           + variable.name;
}

// The caller must have checked that location.variable is in range. A count of 0 gives the bare
// name, and more than two indices are never read, since a Location holds two.
QString spelt(const ProgramData &data, const Location &location, int indices,
              Program::Spelling spelling)
{
    const Variable &variable = data.variables[static_cast<std::size_t>(location.variable)];
    QString name = qualifiedName(data, variable);
    if (indices <= 0)
        return name;
    QStringList given;
    for (int k = 0; k < indices && k < 2; ++k)
        given << QString::number(location.index[k]);
    const QString separator =
        spelling == Program::Spelling::Display ? QStringLiteral(", ") : QStringLiteral(",");
    return QStringLiteral("%1[%2]").arg(name, given.join(separator));
}

} // namespace

QString Program::spell(const Location &location, Spelling spelling) const
{
    if (location.variable < 0 || location.variable >= static_cast<int>(m_data->variables.size()))
        return {};
    const Variable &variable = m_data->variables[static_cast<std::size_t>(location.variable)];
    // The declared ranges set the count: a scalar has none and gets no brackets, a two-dimensional
    // cell gets both indices.
    return spelt(*m_data, location, static_cast<int>(variable.ranges.size()), spelling);
}

// Here the reference brings its own count, so part of an array can be named: with 1 index, a
// two-dimensional a gives "a[2]", with 0 just "a". A variable out of range gives an empty string.
QString Program::spell(const Reference &reference, Spelling spelling) const
{
    const Location &target = reference.target;
    if (target.variable < 0 || target.variable >= static_cast<int>(m_data->variables.size()))
        return {};
    return spelt(*m_data, target, reference.indices, spelling);
}

} // namespace pascal
