// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Position.h"

#include <QString>

#include <cstdint>

namespace pascal {

struct Token
{
    enum class Kind : std::uint8_t {
        EndOfText,
        Identifier,
        Integer,
        Real,
        String, // a quoted literal, #-codes included

        // Operators and delimiters.
        Plus,         // +
        Minus,        // -
        Times,        // *
        Slash,        // /
        Equal,        // =
        NotEqual,     // <>
        Less,         // <
        LessEqual,    // <=
        Greater,      // >
        GreaterEqual, // >=
        Becomes,      // :=
        LeftParen,    // (
        RightParen,   // )
        LeftBracket,  // [
        RightBracket, // ]
        Comma,        // ,
        Semicolon,    // ;
        Colon,        // :
        Period,       // .
        Ellipsis,     // ..
        Caret,        // ^
        At,           // @

        // Keywords.
        And,
        Array,
        Begin,
        Break,
        Case,
        Const,
        Continue,
        Div,
        Do,
        Downto,
        Else,
        End,
        For,
        Function,
        If,
        Mod,
        Not,
        Of,
        Or,
        Otherwise,
        Procedure,
        Program,
        Repeat,
        Then,
        To,
        Type,
        Until,
        Var,
        While,
        Xor,
        // Reserved in Free Pascal's objfpc mode, of no use to this engine:
        // no name may be spelt so.
        Reserved,
        // Free Pascal's reserved words for what this engine does not run
        // (record, uses, shl …): `word` tells which.
        Unsupported,
    };
    Kind kind = Kind::EndOfText;
    QString text; // as written (a string literal: its characters)
    QString word; // a name or a word of the language in lower case
    std::int64_t integer = 0;
    long double real = 0;
    int line = 1;
    int column = 1;
    Position position() const { return {line, column}; }
};

// How an operator, a delimiter or a keyword is spelt, for messages: ";",
// "then".
QString spelling(Token::Kind kind);

// Splits a program's text into tokens, as go/scanner does: each word is
// looked up once, here, and a keyword comes out as a kind of its own. Words
// are case-insensitive; comments `{ }`, `(* *)` and `//` are skipped.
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

    const QString &m_text;
    int m_position = 0;
    int m_line = 1;
    int m_column = 1;
};

} // namespace pascal
