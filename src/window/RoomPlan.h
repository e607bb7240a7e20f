// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>

// How the window shares its middle, between the task line and the button
// bar, while a teacher's own program is shown: the listing on the left, and
// on the right the memory area over the screen area. The lesson's window
// keeps its designed layout and never asks.
//
// The memory area comes first: it gets the room its blocks need, taken from
// the listing down to a least width and from the screen down to a few
// lines; then the listing keeps the lesson's width, the memory area gets
// the room it would like, the listing the room its longest line would like,
// and what is left is shared. Sizes are in the window's pixels; it knows
// nothing of widgets, so that it can be tested apart from them.
struct RoomWishes
{
    // The middle of the tab sheet: its whole width, and the height between
    // the task line and the button bar.
    QSize middle;
    // The listing's width in the lesson's window, and the memory and screen
    // column's then: the rest of the lesson's middle.
    int lessonListingWidth = 0;
    int lessonColumnWidth = 0;
    // How wide the listing would be to show its longest line whole.
    int listingWidth = 0;
    // What the memory and screen column spends besides the two areas:
    // its edges, and the "Память:" caption above the memory area.
    QSize columnEdges;
    int memoryCaptionHeight = 0;
    // The memory area: the least room in which its blocks show without
    // scrolling, and the room in which they show as they would like.
    QSize memoryNeeds;
    QSize memoryWants;
    // The screen area with its caption: the height it keeps while the
    // memory area takes only what it would like, and the least it gives up
    // to the memory area's needs.
    int screenKeeps = 0;
    int screenLeast = 0;
};

struct RoomShares
{
    int listingWidth = 0;
    int memoryHeight = 0;
    // What is left of the column under the memory area.
    int screenHeight = 0;
};

// The least width the listing keeps for the memory area's needs: about
// fifteen letters of code beside the numbers.
inline constexpr int leastListingWidth = 300;

RoomShares planRoom(const RoomWishes &wishes);
