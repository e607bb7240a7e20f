// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PrivateFont.h"

#include <QFontDatabase>

int addPrivateTahoma(const QString &file)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    return -1;
#else
    return QFontDatabase::addApplicationFont(file);
#endif
}
