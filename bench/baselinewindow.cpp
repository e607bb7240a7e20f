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
//   baselinewindow fonts  one line in each font the lesson's first frame
//                         draws with: what a window that shows the lesson's
//                         faces and sizes pays at least, before any control

#include "FirstFrameReport.h"
#include "platform/Fonts.h"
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
    const bool text = argc > 1 && std::strcmp(argv[1], "text") == 0;
    const bool fonts = argc > 1 && std::strcmp(argv[1], "fonts") == 0;
    if (text || fonts) {
        // The faces, found the way the lesson program finds them.
        addPrivateTahoma();
        if (fonts)
            window.setFont(defaultControlFont());
        struct Line
        {
            const char *text;
            const char *face;
            int pixels;
            bool bold;
        };
        // The listing; then the window's own font (buttons, tabs, task
        // line), the area captions, the index numbers, the cells and the
        // screen area.
        static constexpr Line listing{"  for i := 1 to 3 do", "Tahoma", 24, true};
        static constexpr Line others[] = {
            {"Задание: обменять первый и пятый столбец этого массива.", "Tahoma", 11, false},
            {"Память:", "Tahoma", 19, false},
            {"1 2 3 4 5", "Tahoma", 19, true},
            {"?!", "Tahoma", 40, true},
            {"Исходный массив:", "Courier New", 27, true},
        };
        int top = 60;
        const auto add = [&](const Line &line) {
            auto *label = new QLabel(QString::fromUtf8(line.text), &window);
            QFont font(QString::fromLatin1(line.face));
            font.setPixelSize(line.pixels);
            font.setBold(line.bold);
            label->setFont(font);
            label->move(45, top);
            top += line.pixels + 20;
        };
        add(listing);
        if (fonts) {
            for (const Line &line : others)
                add(line);
        }
    }
    FirstFrameReport::installWhenAsked(&window);
    window.show();
    return QApplication::exec();
}
