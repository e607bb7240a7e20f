#include "Accessibility.h"
#include "FirstFrameReport.h"
#include "QtTranslation.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Ties the window to its installed menu entry and icon on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("arrayswap"));
    installQtRussian(application);
    installAccessibility();
    TForm1 Form1;
    FirstFrameReport::installWhenAsked(&Form1);
    Form1.show();
    return QApplication::exec();
}
