// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace pascal {

// A place in a program's text, both counted from 1; turned into words only
// for a message.
struct Position
{
    int line = 1;
    int column = 1;
};

// The first error in a program's text; thrown by the scanner and the
// compiler, caught once in Program::compile.
struct CompileError
{
    int line = 0;
    int column = 0;
    QString message;
};

[[noreturn]] inline void failAt(Position at, const QString &message)
{
    throw CompileError{at.line, at.column, message};
}

} // namespace pascal
