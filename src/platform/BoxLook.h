// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Colors.h"

#include <QString>

#include <optional>

// What a value box or an array cell shows besides its value, the same in the
// lesson's memory area and in an own program's: the text it shows until the
// run writes it, and the background that says what the current step did
// with it.

// "?!": the box has no value in this run.
QString unknownValue();

// The paint modes of the boxes, by the numbers the display operations take:
// −1 read, 0 normal, 1 written. Any other number is no mode; painting with
// it changes nothing.
enum class BoxColour : int { Read = -1, Normal = 0, Written = 1 };

// The background a mode paints; none for a number that is no mode.
std::optional<TColor> boxBackground(BoxColour mode);
