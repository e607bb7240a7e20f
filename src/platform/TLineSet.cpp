// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLineSet.h"

TLineSet::TLineSet(std::initializer_list<int> lines)
{
    for (int line : lines)
        include(line);
}

TLineSet TLineSet::range(int first, int last)
{
    TLineSet set;
    for (int line = first; line <= last; ++line)
        set.include(line);
    return set;
}

void TLineSet::include(int line)
{
    if (line >= 0 && line < int(m_bits.size()))
        m_bits.set(std::size_t(line));
}

bool TLineSet::contains(int line) const
{
    return line >= 0 && line < int(m_bits.size()) && m_bits.test(std::size_t(line));
}

TLineSet TLineSet::operator|(const TLineSet &other) const
{
    TLineSet both;
    both.m_bits = m_bits | other.m_bits;
    return both;
}
