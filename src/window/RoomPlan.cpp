// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RoomPlan.h"

#include <algorithm>

RoomShares planRoom(const RoomWishes &wishes)
{
    RoomShares shares;

    // Across: the column first gets what the memory area needs, then the
    // listing its lesson's width, the column what the memory area would
    // like, the listing what its longest line would like; the rest is
    // shared between the two.
    const int width = wishes.middle.width();
    const int edgesAcross = wishes.columnEdges.width();
    const int columnNeeds =
        std::max(wishes.lessonColumnWidth, wishes.memoryNeeds.width() + edgesAcross);
    int column = std::min(columnNeeds, width - leastListingWidth);
    int listing = width - column;
    int spare = std::max(0, listing - wishes.lessonListingWidth);
    listing -= spare;
    const int columnWants = wishes.memoryWants.width() + edgesAcross;
    const int toColumn = std::clamp(columnWants - column, 0, spare);
    column += toColumn;
    spare -= toColumn;
    const int toListing = std::clamp(wishes.listingWidth - listing, 0, spare);
    listing += toListing;
    spare -= toListing;
    listing += spare / 2;
    shares.listingWidth = listing;

    // Down the column: the memory area gets what it would like as long as
    // the screen keeps its lines, and what it needs as long as the screen
    // keeps its least; the screen has the rest.
    const int height =
        wishes.middle.height() - wishes.columnEdges.height() - wishes.memoryCaptionHeight;
    int memory = std::min(wishes.memoryWants.height(), height - wishes.screenKeeps);
    if (memory < wishes.memoryNeeds.height())
        memory = std::min(wishes.memoryNeeds.height(), height - wishes.screenLeast);
    shares.memoryHeight = std::max(0, memory);
    shares.screenHeight = height - shares.memoryHeight;
    return shares;
}
