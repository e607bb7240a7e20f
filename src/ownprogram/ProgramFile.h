// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <variant>

// A teacher's own program as the window takes it in: from a file, from the
// clipboard, and where the examples that come with the program lie. It
// reads text and says why it refuses it; it shows nothing.

// A program's text and the name the window calls it by: the file's name, or
// what a pasted program is called.
struct ProgramSource
{
    QString name;
    QString text; // lines end with '\n' alone
    bool fromFile = true;
};

// What the window reads at most: larger files are surely not a school
// program, and would make a listing nobody could step through.
inline constexpr qint64 largestProgramBytes = qint64(256) * 1024;
inline constexpr int mostProgramLines = 2000;

// Reads a program file in any encoding a school computer writes. A file that
// cannot be read, is empty, is not text, or is too large is refused with a
// message in Russian that names it and says why.
std::variant<ProgramSource, QString> readProgramFile(const QString &path);

// Takes the clipboard's text when it reads as a program: it starts with
// `program`, or holds `begin` and ends with `end.`; anything else is refused
// with a message in Russian.
std::variant<ProgramSource, QString> programFromClipboard(const QString &clipboard);

// The task line above the listing: the program's first comment, its lines
// joined by spaces, when the text starts with one; else «Программа: NAME».
QString taskLineOf(const ProgramSource &source);

// Where the examples that come with the program lie, the first of these that
// exists: ../share/arrayswap/examples beside the program (installed on
// Linux), examples beside it (the Windows folder), the source tree's
// examples (a build tree); empty when none does.
QString examplesFolder(const QString &programFolder);
