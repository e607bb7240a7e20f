// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <initializer_list>
#include <vector>

// A set of listing line numbers, as many as a listing has: the lesson's
// thirty and an own program's thousands alike. Negative numbers are never
// members, neither when the set is built nor when it is asked.
class TLineSet
{
public:
    TLineSet() = default;
    TLineSet(std::initializer_list<int> lines);
    // Every line from first to last; empty when last comes before first.
    static TLineSet range(int first, int last);

    void include(int line);
    bool contains(int line) const;
    bool empty() const { return m_lines.empty(); }
    bool operator==(const TLineSet &other) const = default;
    // The lines of both sets.
    TLineSet operator|(const TLineSet &other) const;

private:
    // Element n: whether line n is a member. It ends at the largest member,
    // so that equal sets hold equal vectors.
    std::vector<bool> m_lines;
};
