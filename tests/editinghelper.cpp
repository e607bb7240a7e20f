// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A program the editing tests start as a process of its own, for what one
// process cannot show about itself:
//
//   editinghelper save FILE TEXT
//       opens FILE, replaces its text with TEXT, saves, and prints the
//       outcome (status, message, whether changes are still unsaved and
//       the text still TEXT), one per line: run as another user where the
//       test itself may write anywhere.

#include "ownprogram/ProgramDocument.h"

#include <QApplication>

#include <cstdio>
#include <variant>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("save"))
        return save(arguments.at(2), arguments.at(3));
    std::fprintf(stderr, "usage: editinghelper save FILE TEXT\n");
    return 2;
}
