// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The floors that Qt itself sets, reporting their first frame the same way
// the lesson program does, in a window of the lesson window's fixed size and
// caption:
//
//   baselinewindow        an empty window, which never starts the font system
//   baselinewindow text   one line of the listing in the listing's font, added
//                         the way the lesson program adds it: what any
//                         window that shows text pays at least

#include "FirstFrameReport.h"
#include "platform/PrivateFont.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(987, 672);
    window.setWindowTitle(QStringLiteral("Обработка двумерных массивов. Обмен столбцов массива."));
    if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
        // The listing's face, found the way the lesson program finds it.
        addPrivateTahoma();
        auto *line = new QLabel(QStringLiteral("  for i := 1 to 3 do"), &window);
        QFont listingFont(QStringLiteral("Tahoma"));
        listingFont.setPixelSize(24);
        listingFont.setBold(true);
        line->setFont(listingFont);
        line->move(45, 60);
    }
    FirstFrameReport::installWhenAsked(&window);
    window.show();
    return QApplication::exec();
}
