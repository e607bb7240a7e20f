// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Program.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace pascal {

// One value a read takes from its input, or why it takes none.
struct InputItem
{
    enum class Kind {
        Value,   // `integer` (a char's code too) or `real`
        End,     // the text ended before a value began
        Invalid, // `token` is no number of the variable's type
    };
    Kind kind = Kind::End;
    std::int64_t integer = 0;
    long double real = 0;
    QStringView token;
    bool afterBlanks = false; // End: blanks or line ends came before it
};

// Walks a program's input as Free Pascal's read and readln take it: a
// number skips blanks and line ends and ends at a blank; a char is the next
// character, a line end included; readln then goes past the end of its line.
// The one reader both for checking a line typed in the window and for
// performing the read: it says what each variable would take, and the run
// decides what to make of it.
class InputReader
{
public:
    InputReader(QStringView text, qsizetype position) : m_text(text), m_position(position) {}

    // The next value for a variable of `type`.
    InputItem next(BaseType type);
    // Past the next line end; false, at the end of the text, when there is
    // none.
    bool skipLine();
    qsizetype position() const { return m_position; }

private:
    QStringView m_text;
    qsizetype m_position;
};

} // namespace pascal
