// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ownprogram/ProgramDocument.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class LeftOverProgram;
class QFileDialog;
class QMessageBox;
class QWidget;

// The dialogs and questions around an own program's file, as the window
// asks them: Qt's own dialogs in Russian, modal to the window only and
// never waited for, so that the window's timers and painting go on. Each
// hands its answer to a function once the teacher has given it.
namespace ProgramFiles {

// What Ctrl+N starts with: short, with a comment for the task line, and a
// program that runs as it is.
QString newProgramTemplate();
// What a new program is called until it is saved.
QString newProgramName();
// What the lesson's program is called as a document, and once its text is
// changed, until it is saved.
QString lessonProgramName();
QString changedLessonName();

// «Сохранить изменения в «sum.pas»?», or in the program from the
// clipboard, the lesson's program, the new program.
QString saveChangesQuestion(const ProgramDocument &document);
// The file name the save dialog offers: the file's own, else the name on
// the program's `program` line, else «программа»; with ".pas".
QString suggestedFileName(const ProgramDocument &document);
// Where the save dialog starts: the file's own folder, else the user's
// documents folder (the home folder where there is none).
QString saveFolder(const ProgramDocument &document);

// Qt's save dialog, starting in saveFolder with suggestedFileName; a name
// typed without a suffix gets ".pas", and Qt asks before an existing file
// is replaced. `chosen` gets the path; nothing happens when cancelled.
QFileDialog *askWhereToSave(QWidget *window, const ProgramDocument &document,
                            std::function<void(const QString &)> chosen);

enum class Answer { Save, Discard, Cancel };
// «Сохранить изменения в FILE?» with Сохранить, Не сохранять and Отмена
// (Escape and closing the box are Отмена).
QMessageBox *askToSaveChanges(QWidget *window, const ProgramDocument &document,
                              std::function<void(Answer)> answered);

// At start, a text a program left unsaved when it ended: Восстановить
// (true), or Не восстанавливать (false, the text goes).
QMessageBox *askToRecover(QWidget *window, const LeftOverProgram &leftOver,
                          std::function<void(bool)> answered);

// A message the teacher reads and closes: a save that failed, a file now
// in another encoding.
QMessageBox *tell(QWidget *window, const QString &title, const QString &text);

} // namespace ProgramFiles

// Saving as the window's keys do it, with every question on the way:
// Ctrl+S saves to the program's file, or asks for one (a pasted program,
// a changed lesson, a new one); Ctrl+Shift+S always asks; a file someone
// else changed since is overwritten only when the teacher says so; a save
// that fails says why and leaves the text as it was. Before a program
// goes (another one opened, Ctrl+L, Ctrl+N, the window closed) its
// changes are saved or discarded as the teacher answers.
class ProgramSaving : public QObject
{
    Q_OBJECT

public:
    ProgramSaving(QWidget *window, ProgramDocument *document);

    // `saved` runs once the document is saved.
    void save(std::function<void()> saved = {});
    void saveAs(std::function<void()> saved = {});
    // `proceed` runs at once without changes; else after the question,
    // once they are saved or discarded; never after Отмена or a save that
    // failed or was cancelled.
    void settleChanges(std::function<void()> proceed);

private:
    void saveAnyway(const std::function<void()> &saved);
    void finish(const ProgramDocument::SaveResult &result, const std::function<void()> &saved);

    QWidget *m_window;
    QPointer<ProgramDocument> m_document;
};
