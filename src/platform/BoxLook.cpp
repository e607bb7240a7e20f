// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BoxLook.h"

// Gives value boxes their placeholder text and mode backgrounds.
QString unknownValue()
{
    return QStringLiteral("?!");
}

std::optional<TColor> boxBackground(BoxColour mode)
{
    switch (mode) {
    case BoxColour::Read: return Graphics::clRead;
    case BoxColour::Normal: return Graphics::clNormal;
    case BoxColour::Written: return Graphics::clWritten;
    }
    // Reached by a number cast to BoxColour that names no mode, such as 2.
    return std::nullopt;
}
