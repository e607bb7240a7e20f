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

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// `arrayswap --help` and `arrayswap --version` answer on standard output
// and end, as command-line programs do, before anything needs a display;
// the exit status, or nothing where the window is to start.
std::optional<int> answerCommandLine(int argc, char **argv)
{
    if (argc != 2)
        return std::nullopt;
    const char *option = argv[1];
    if (std::strcmp(option, "--version") == 0) {
        std::fputs("arrayswap " ARRAYSWAP_VERSION "\n", stdout);
        return 0;
    }
    if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
        std::fputs("Usage: arrayswap [FILE]\n"
                   "Steps a Pascal lesson on two-dimensional arrays, or the school Pascal\n"
                   "program FILE, one visible step at a time.\n"
                   "\n"
                   "  -h, --help     show this help and exit\n"
                   "      --version  show the version and exit\n"
                   "\n"
                   "The keys are listed in arrayswap(1).\n",
                   stdout);
        return 0;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = answerCommandLine(argc, argv))
        return *answered;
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
