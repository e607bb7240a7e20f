// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLineSet.h"

#include <algorithm>
#include <cstddef>

// Builds, queries and joins line sets held as one flag per line; each way of building leaves the
// last flag true, which empty() and the defaulted equality rely on.
TLineSet::TLineSet(std::initializer_list<int> lines)
{
    for (int line : lines)
        include(line);
}

TLineSet TLineSet::range(int first, int last)
{
    TLineSet set;
    // Clamping first makes range(-3, 1) hold 0 and 1, while range(-5, -1) becomes 0 to -1 and
    // returns empty.
    first = std::max(first, 0);
    if (last < first)
        return set;
    set.m_lines.assign(std::size_t(last) + 1, false);
    std::fill(set.m_lines.begin() + first, set.m_lines.end(), true);
    return set;
}

void TLineSet::include(int line)
{
    if (line < 0)
        return;
    // Grows only for a line past the end, which then becomes the last, true flag.
    if (std::size_t(line) >= m_lines.size())
        m_lines.resize(std::size_t(line) + 1, false);
    m_lines[std::size_t(line)] = true;
}

bool TLineSet::contains(int line) const
{
    return line >= 0 && std::size_t(line) < m_lines.size() && m_lines[std::size_t(line)];
}

TLineSet TLineSet::operator|(const TLineSet &other) const
{
    // Copying the longer set keeps every index of the shorter in bounds.
    TLineSet both = m_lines.size() >= other.m_lines.size() ? *this : other;
    const TLineSet &shorter = m_lines.size() >= other.m_lines.size() ? other : *this;
    for (std::size_t line = 0; line < shorter.m_lines.size(); ++line)
        if (shorter.m_lines[line])
            both.m_lines[line] = true;
    return both;
}
