// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor that Qt itself sets: an empty window of the lesson window's
// fixed size, reporting its first frame the same way the lesson program does.

#include "FirstFrameReport.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(987, 672);
    FirstFrameReport::installWhenAsked(&window);
    window.show();
    return QApplication::exec();
}
