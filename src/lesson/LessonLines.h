// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TLineSet.h"

// The parts of the lesson program that the listing colours, each named once
// by its own line numbers: an outer block in blue while it runs, the inner
// loop in it in violet.
namespace LessonLines {
inline const TLineSet arrayDeclaration = {4};
inline const TLineSet fillLoop = {7, 8, 9};
inline const TLineSet fillInnerLoop = {8, 9};
inline const TLineSet printLoop1 = TLineSet::range(11, 16);
inline const TLineSet printInnerLoop1 = {13, 14};
inline const TLineSet swapLoop = TLineSet::range(17, 22);
inline const TLineSet printLoop2 = TLineSet::range(24, 29);
inline const TLineSet printInnerLoop2 = {26, 27};
// Blue as the window starts: the array's declaration, the loop that fills it
// and the loop that swaps its columns.
inline const TLineSet atStart = arrayDeclaration | fillLoop | swapLoop;
} // namespace LessonLines
