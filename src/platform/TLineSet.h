// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <bitset>
#include <initializer_list>

// A set of listing line numbers 0 … 255. Larger or negative numbers are
// never members, neither when the set is built nor when it is asked.
class TLineSet
{
public:
    TLineSet() = default;
    TLineSet(std::initializer_list<int> lines);
    static TLineSet range(int first, int last);

    void include(int line);
    bool contains(int line) const;
    bool empty() const { return m_bits.none(); }
    bool operator==(const TLineSet &other) const = default;
    // The lines of both sets.
    TLineSet operator|(const TLineSet &other) const;

private:
    std::bitset<256> m_bits;
};
