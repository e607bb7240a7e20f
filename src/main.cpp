// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FirstFrameReport.h"
#include "platform/Accessibility.h"
#include "platform/Fonts.h"
#include "platform/PrivateFont.h"
#include "platform/QtTranslation.h"
#include "window/Unit1.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Ties the window to its installed menu entry and icon on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.arrayswap"));
    addPrivateTahoma();
    installQtRussian(application);
    installAccessibility();
    // New controls take Tahoma, as on the platform the lesson was made for;
    // that also spares loading the desktop's face for controls that are
    // measured before they join the window.
    QApplication::setFont(defaultControlFont());
    TForm1 Form1;
    Form1.openFromCommandLine(QApplication::arguments());
    FirstFrameReport::installWhenAsked(&Form1);
    Form1.show();
    // Once the window is up: what a window that ended unsaved left behind.
    QTimer::singleShot(0, &Form1, &TForm1::offerLeftOverPrograms);
    return QApplication::exec();
}
