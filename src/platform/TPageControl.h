// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTabWidget>

// The page control: Qt's tab widget, with the same pixels, its frame drawn
// in bands of rows.
//
// Qt's raster engine hands any fill or line of 96 rows or more to its thread
// pool and waits for the pool's threads, however narrow it is; and where a
// widget's area is cut around opaque children, as the frame behind the pages
// is, it lets a line run its whole length before clipping it. The frame made
// half of the hand-overs of the window's first frame, milliseconds spent
// waking threads for fills a few pixels wide. Drawn once for each band of
// each rectangle of the area being painted, every fill and line of it stays
// on the window's own thread. That is how Fusion, the style the window has
// where Qt draws every pixel itself, draws it: a few fills and lines, cheap
// to repeat.
class TPageControl : public QTabWidget
{
    Q_OBJECT

public:
    using QTabWidget::QTabWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
