// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TPanel.h"

// The look every value box and array cell of the memory area shares, so that
// the window's layout gives each only its name, place and accessible name:
// a sunken single border, one pixel of border width inside the bevel, the
// normal background, Tahoma 40 pixels bold in maroon, and "?!" until the
// lesson gives it a value.
class ValueBox : public TPanel
{
    Q_OBJECT

public:
    explicit ValueBox(QWidget *parent = nullptr);
};
