// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Makes Tahoma available to this program alone, from `file`, without changing
// which fonts any other program sees; by default from where Debian's
// fonts-wine puts Wine's Tahoma, a metric twin of the face the window is laid
// out for. Only the regular face is added: Wine's bold face is hardly heavier
// than its regular one, and the bold that Qt draws from the regular outlines
// looks far more like Tahoma Bold. Call it once the application object exists
// and before the window is made.
//
// Where the file is missing or unreadable nothing is added and Qt's
// substitute for Tahoma shows every text. On Windows the system's own Tahoma
// serves and nothing is added. Returns the id Qt gave the face, or -1.
int addPrivateTahoma(const QString &file = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
