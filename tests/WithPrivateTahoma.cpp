// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Linked into the tests, the screenshot tool and the benchmark, so that they
// see the window with the face the program adds for itself at start-up.

#include "platform/PrivateFont.h"

#include <QCoreApplication>

namespace {

void addTahomaAtStart()
{
    addPrivateTahoma();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(addTahomaAtStart)
