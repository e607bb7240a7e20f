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

namespace pascal {
enum class SourceEncoding;
}

// How a file's lines end. A file that mixes them is written back with the
// kind most of its lines have.
enum class LineEnd { Lf, CrLf, Cr };

// The line end of the platform's own text files: what a file without any
// line end, or a program that never was a file, is written with.
LineEnd nativeLineEnd();
// The kind of line end most common in `text` as read from a file, before
// its line ends were made uniform; nativeLineEnd() when it has none. On a
// tie the first of CR LF, LF, CR wins.
LineEnd lineEndOf(const QString &text);

// What a file held when it was read or last written, to tell whether
// someone changed it since: its size, the time it was last written, and a
// hash of its bytes. A file that was only touched, its bytes the same, has
// not changed.
struct FileStamp
{
    qint64 size = -1; // −1: no such file
    qint64 lastModifiedMs = 0;
    QByteArray sha256;

    bool exists() const { return size >= 0; }
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The file as it is on disk now; a stamp that does not exist when there is
// no file or it cannot be read.
FileStamp stampOfFile(const QString &path);
// The stamp of `bytes` just read from or written to `path`.
FileStamp stampOfBytes(const QString &path, const QByteArray &bytes);

// A program file with what writing it back needs: where it lies, its
// encoding and line ends, and its stamp.
struct ProgramFile
{
    ProgramSource source;
    QString path; // absolute
    pascal::SourceEncoding encoding{};
    LineEnd lineEnd = LineEnd::Lf;
    FileStamp stamp;
};

// Reads a program file as readProgramFile does, with the same refusals,
// and keeps what it found. The stamp, encoding and line ends belong to the
// same bytes as the text, even when another program writes the file while
// it is read.
std::variant<ProgramFile, QString> readProgramFileToEdit(const QString &path);
