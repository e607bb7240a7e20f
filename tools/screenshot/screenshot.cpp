// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders the lesson window to a PNG, for the README and for review.
//
//   screenshot OUT.png [STEPS [TAB [FILE]]]
//
// STEPS > 0 clicks Start and then Next until that many steps have run, with
// a fixed sequence of array values so the picture is the same every time.
// TAB selects the page shown (0 or 1). FILE opens a Pascal program instead of
// the built-in lesson (one without randomize gives the same picture each
// time).

#include "window/Unit1.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <iterator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [STEPS [TAB [FILE]]]\n", argv[0]);
        return 2;
    }
    const int steps = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    const int tab = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0;

    // A fixed array, so that the picture only changes when the window does.
    const int values[] = {3, 10, 7, 1, 5, 8, 2, 9, 4, 6, 10, 1, 6, 3, 2};
    std::size_t drawn = 0;
    TForm1 window([&](int) { return values[drawn++ % std::size(values)] - 1; });
    if (argc > 4 && !window.openProgramFile(QString::fromLocal8Bit(argv[4]))) {
        std::fprintf(stderr, "cannot open %s\n", argv[4]);
        return 1;
    }
    window.PageControl1->setCurrentIndex(tab);
    window.show();
    if (steps > 0) {
        window.bbStart->click();
        for (int step = 1; step < steps; ++step)
            window.bbNext->click();
    }
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
