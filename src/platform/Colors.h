// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// src/platform/: the thin layer over Qt that the rest of the program draws
// and reads through: the classic controls (TPanel, TLabel, TMemo, TBitBtn,
// TTimer) with their colours, captions, font colours, enabling and memo
// lines, look-up by name, the value boxes' look, the fonts the program
// carries, Qt's own texts in Russian and what assistive tools are told. It
// includes Qt and nothing of this program above it.

// Colours as the classic controls take them, and the lesson's colour
// vocabulary: every caller names a colour by what it means here.

#include <QColor>
#include <QPalette>

#include <cstdint>

// A colour as the classic controls take it: $00BBGGRR, blue in the high byte.
// Values with the high bit set name a system colour that the palette resolves.
using TColor = std::uint32_t;

namespace Graphics {
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clInfoBk = 0x80000018;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clWindowText = 0x80000008;

// A value box's or cell's background: what the current step did with it.
inline constexpr TColor clNormal = clInfoBk;
inline constexpr TColor clWritten = clYellow;
inline constexpr TColor clRead = 0x80C2FF; // light orange

// The listing.
inline constexpr TColor clCurrentLine = clYellow; // background of the line about to run
inline constexpr TColor clLineNumber = 0xE9E9E9;  // light grey
inline constexpr TColor clMarked = 0xFF0000;      // blue: the running outer block
inline constexpr TColor clTinted = 0xFA0580;      // violet: the running inner loop
// Background of the lines where each call still waiting for its callee was
// made: light green (red 176, green 240, blue 176), a hue of its own beside
// the yellow current line and the light red error, and blue and violet
// letters stay readable on it.
inline constexpr TColor clCallerLine = 0xB0F0B0;
// Background of an own program's line with an error, found before the run
// or stopping it: light red (red 255, green 160, blue 160), unlike any
// colour a step paints.
inline constexpr TColor clErrorLine = 0xA0A0FF;
} // namespace Graphics

// Turns a TColor into what Qt paints with; system colours follow the
// desktop's palette (clInfoBk its colour for hints), so they change with the
// desktop's theme.
QColor toQColor(TColor color);

// The desktop's colour for a palette role: the shades of the classic 3-D
// edges and of greyed text.
QColor systemColor(QPalette::ColorRole role);
