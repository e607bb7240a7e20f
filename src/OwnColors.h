// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Colors.h"

// The one colour own programs add to the lesson's vocabulary.
namespace Graphics {
// Background of the listing line with an error, found before the run or
// stopping it: light red (red 255, green 160, blue 160), unlike any colour
// a step paints.
inline constexpr TColor clErrorLine = 0xA0A0FF;
} // namespace Graphics
