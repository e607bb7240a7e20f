// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Colors.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

QColor toQColor(TColor color)
{
    if (color & 0x80000000u) {
        // The same index into the system colours that the classic toolkit
        // uses, mapped onto the palette role that Qt fills from the desktop.
        QPalette::ColorRole role = QPalette::Window;
        switch (color & 0xFFu) {
        case 0x08: role = QPalette::WindowText; break;
        case 0x0F: role = QPalette::Button; break;
        case 0x18:
            // The hint colour is in the palette Qt gives its tooltips: on
            // Windows COLOR_INFOBK, which the application palette lacks.
            return QToolTip::palette().color(QPalette::Active, QPalette::ToolTipBase);
        default: break;
        }
        return systemColor(role);
    }
    return {int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu)};
}

QColor systemColor(QPalette::ColorRole role)
{
    return QApplication::palette().color(QPalette::Active, role);
}
