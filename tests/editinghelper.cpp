// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A program the editing tests start as a process of its own, for what one
// process cannot show about itself:
//
//   editinghelper type FOLDER
//       types into the editor of a new program, its recovery file in
//       FOLDER, prints "written" once the recovery file holds the typing,
//       and goes on running until it is killed;
//   editinghelper save FILE TEXT
//       opens FILE, replaces its text with TEXT, saves, and prints the
//       outcome (status, message, whether changes are still unsaved and
//       the text still TEXT), one per line: run as another user where the
//       test itself may write anywhere;
//   editinghelper window-save FILE TEXT
//       the same through the window: opens FILE, types TEXT at the start of
//       its first line in the editor, presses Ctrl+S, and prints the
//       message box's title and text, the window's caption, and whether the
//       editor still holds what was typed.

#include "ownprogram/ProgramDocument.h"
#include "ownprogram/Recovery.h"
#include "window/ProgramEditor.h"
#include "window/Unit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>

#include <cstdio>
#include <variant>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Keys that type `text`, one by one, as a keyboard with its layout would
// send them (QTest's own only knows ASCII).
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

int typeUntilKilled(const QString &folder)
{
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::New, QStringLiteral("Новая программа"),
                      QStringLiteral("begin\n  writeln(1);\nend.\n"));
    ProgramRecovery recovery(&document, folder, 100);
    ProgramEditor editor;
    editor.show();
    editor.beginSession(&document, 1);
    QObject::connect(&recovery, &ProgramRecovery::written, [] { say(QStringLiteral("written")); });
    type(&editor, QStringLiteral("{ напечатано до сбоя }"));
    QTest::keyClick(&editor, Qt::Key_Return);
    return QApplication::exec();
}

int save(const QString &path, const QString &text)
{
    auto read = readProgramFileToEdit(path);
    if (const auto *refusal = std::get_if<QString>(&read)) {
        say(QStringLiteral("refused"));
        say(*refusal);
        return 1;
    }
    ProgramDocument document;
    document.openFile(std::get<ProgramFile>(read));
    document.setText(text);
    const ProgramDocument::SaveResult result = document.save();
    using Status = ProgramDocument::SaveResult::Status;
    say(result.status == Status::Saved           ? QStringLiteral("saved")
        : result.status == Status::ChangedOnDisk ? QStringLiteral("changed on disk")
                                                 : QStringLiteral("failed"));
    say(result.message);
    say(document.isModified() ? QStringLiteral("modified") : QStringLiteral("unmodified"));
    say(document.text() == text ? QStringLiteral("text kept") : QStringLiteral("text lost"));
    return 0;
}

int saveInWindow(const QString &path, const QString &text)
{
    TForm1 window;
    window.show();
    QApplication::setActiveWindow(&window);
    if (!window.openProgramFile(path)) {
        say(QStringLiteral("not opened"));
        return 1;
    }
    QTest::keyClick(&window, Qt::Key_F2);
    type(window.editor(), text);
    QTest::keyClick(window.editor(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    auto *box = window.findChild<QMessageBox *>();
    say(box ? box->windowTitle() : QStringLiteral("no message"));
    say(box ? box->text() : QString());
    say(window.windowTitle());
    say(window.editor()->programText().startsWith(text) ? QStringLiteral("text kept")
                                                        : QStringLiteral("text lost"));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("type"))
        return typeUntilKilled(arguments.at(2));
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("save"))
        return save(arguments.at(2), arguments.at(3));
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("window-save"))
        return saveInWindow(arguments.at(2), arguments.at(3));
    std::fprintf(stderr,
                 "usage: editinghelper type FOLDER | save FILE TEXT | window-save FILE TEXT\n");
    return 2;
}
