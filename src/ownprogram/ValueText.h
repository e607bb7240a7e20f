// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pascal/Run.h"

#include <QString>
#include <QStringList>

// How the memory area writes a value: whole where there is room (a box's
// tooltip, what a screen reader describes), and short enough for a cell.
// It measures nothing: the area tries the short forms in turn and keeps the
// first that fits its cell.
namespace valuetext {

// The value unshortened, as a teacher reads it: 12345678, 2.5, 3.0 (a real
// keeps its point), 0.30000000000000004, 1E-7, TRUE, 'x', #10 for a
// character without a picture.
QString whole(const pascal::Value &value);

// The ways to show the value in a cell, the most exact first: an integer
// only in full, never rounded (a cell too narrow clips it instead); a
// real whole, then to 15 digits (2.5, 0.3) and fewer; T or F; a character
// as 'x' or #10, the quote also as #39. Never empty. Letters differ in
// width, so a later form may be no shorter in characters and still narrower.
QStringList cellForms(const pascal::Value &value);

// The first of cellForms() at most `characters` long, else the shortest.
QString cellText(const pascal::Value &value, int characters);

} // namespace valuetext
