// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

// Looks up one of the window's components by name, as the form designer
// names them.
template <class Control>
Control *FindComponent(const QObject *owner, const QString &name)
{
    return owner->findChild<Control *>(name);
}
