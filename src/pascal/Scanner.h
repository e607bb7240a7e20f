// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

namespace pascal {

// The first error in a program's text; thrown by the scanner and the
// compiler, caught once in Program::compile.
struct CompileError
{
    int line = 0;
    int column = 0;
    QString message;
};

struct Token
{
    enum class Kind {
        EndOfText,
        Identifier, // also every word of the language: `word` tells which
        Integer,
        Real,
        String, // a quoted literal, #-codes included
        Symbol, // `text` holds it: + - * / = <> < <= > >= := ( ) [ ] , ; : . ..
    };
    Kind kind = Kind::EndOfText;
    QString text; // as written (a string literal: its characters)
    QString word; // an identifier in lower case
    std::int64_t integer = 0;
    long double real = 0;
    int line = 1;
    int column = 1;
};

// Splits a program's text into tokens; words are case-insensitive, comments
// `{ }`, `(* *)` and `//` are skipped.
class Scanner
{
public:
    explicit Scanner(const QString &text);
    Token next();

private:
    QChar peek(int ahead = 0) const;
    void advance();
    void skipBlanksAndComments();
    void skipBraceComment();
    void skipParenComment();
    Token number();
    Token word();
    Token string();
    [[noreturn]] void fail(int line, int column, const QString &message) const;

    const QString &m_text;
    int m_position = 0;
    int m_line = 1;
    int m_column = 1;
};

} // namespace pascal
