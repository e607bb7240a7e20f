// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QCoreApplication;

// Makes the texts Qt itself shows (the text areas' context menu: copy,
// select all) Russian, as the rest of the interface is, whatever language the
// desktop is set to. They come from the Qt translations installed on the
// system; where those are missing Qt's English stays and nothing else
// changes. Returns whether the translation was found.
bool installQtRussian(QCoreApplication &application);
