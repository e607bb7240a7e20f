// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Lets screen readers and other assistive tools read the classic panels and
// labels, which Qt would otherwise present as blank widgets:
//
// - a panel with a caption is a value box or an array cell; its name says
//   what it shows (given in the window's layout: "i", "A[2, 3]") and its
//   value is the caption, announced each time the caption changes;
// - a panel without a caption is a pane that only groups what lies in it;
// - a label is static text reading its caption;
// - a form, a top-level plain widget, is a window named by its caption.
//
// Installs once per program; later calls do nothing. Call it before the
// window is shown.
void installAccessibility();
