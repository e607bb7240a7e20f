// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The text of a program file as a teacher saved it: school computers keep
// Pascal files in Windows-1251, newer editors in UTF-8 or UTF-16. Qt Core
// alone, without ICU, which the Windows build may lack.
namespace pascal {

enum class SourceEncoding { Utf8, Utf8WithBom, Utf16LittleEndian, Utf16BigEndian, Windows1251 };

// UTF-16 by its byte order mark; UTF-8 with its mark, or without one when
// every byte sequence is valid UTF-8; otherwise Windows-1251.
SourceEncoding detectEncoding(const QByteArray &bytes);
// The text in the encoding detectEncoding finds, without the byte order mark.
QString decodeSource(const QByteArray &bytes);
// One kind of line end, whatever the text came with: CR LF and a CR alone
// (an old Macintosh's) become LF, which alone ends a line for the scanner,
// as all three do for Free Pascal. The Unicode line and paragraph
// separators end a row in a viewer's listing but no line for Free Pascal: a
// blank stands in their place, so that rows and lines stay alike.
QString withPlainLineEnds(QString text);
// The program text a file's bytes hold: decoded, with plain line ends. The
// window and pascalrun read a file through this one function.
QString programText(const QByteArray &bytes);
// Whether the bytes are no text file at all: a NUL byte (outside UTF-16),
// or control characters other than tab, line ends, form feed and the old
// end-of-file mark making up more than one character in twenty.
bool looksBinary(const QByteArray &bytes);

} // namespace pascal

#include <optional>

namespace pascal {

// Where in `text` the first character lies that `encoding` has no place
// for; −1 when it holds them all. Windows-1251 holds ASCII, Cyrillic and
// some punctuation; UTF-8 holds every character but a lone surrogate;
// UTF-16 holds anything a QString can.
qsizetype firstUnencodable(const QString &text, SourceEncoding encoding);
// The bytes of `text` in `encoding`, with the byte order mark that encoding
// starts with, so that decodeSource reads back the same text; nothing when
// firstUnencodable finds a character that would be lost.
std::optional<QByteArray> encodeSource(const QString &text, SourceEncoding encoding);

} // namespace pascal
