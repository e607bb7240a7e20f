// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

// The lesson program as the user must see it on both tabs, trailing blanks
// included: written out here, not read from the window, so that a test can
// hold the window's text against it.
inline const QStringList lessonProgram = {
    "program lab;",
    "var ",
    "  i, j, t: integer;",
    "  A: array[1..3,1..5] of integer;",
    "begin",
    "  randomize;",
    "  for i := 1 to 3 do",
    "    for j := 1 to 5 do",
    "      A[i, j] := random(10)+1;",
    "  writeln('Исходный массив:');",
    "  for i := 1 to 3 do",
    "  begin",
    "    for j := 1 to 5 do",
    "      write(A[i, j]:3);",
    "    writeln;",
    "  end;    ",
    "  for i := 1 to 3 do",
    "  begin",
    "    t := A[i,1];",
    "    A[i,1] := A[i,5];",
    "    A[i,5] := t;",
    "  end;",
    "  writeln('Новый массив:');",
    "  for i := 1 to 3 do",
    "  begin",
    "    for j := 1 to 5 do",
    "      write(A[i, j]:3);",
    "    writeln;",
    "  end;  ",
    "end.",
};
