// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramFiles.h"

#include "ownprogram/Recovery.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The guillemets and the name go in with a single arg() call, so a name that itself contains "%1"
// is not substituted again.
QString quoted(const QString &name)
{
    return QStringLiteral("«%1»").arg(name);
}

// Modal to the window only, and gone once answered.
QMessageBox *messageBox(QWidget *window, QMessageBox::Icon icon, const QString &title,
                        const QString &text)
{
    // The window owns the box as its parent, but WA_DeleteOnClose removes it earlier, so the
    // returned pointer is good only until the box closes. The caller still has to add buttons and
    // call open(), since nothing is shown here.
    auto *box = new QMessageBox(icon, title, text, QMessageBox::NoButton, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    return box;
}

} // namespace

// Run unchanged, the program prints the squares 1 to 25, each in a field of four: "   1   4   9
// 16  25". Its `program` line makes suggestedFileName offer "arrays.pas".
QString ProgramFiles::newProgramTemplate()
{
    return QStringLiteral("{ Новая программа: напишите здесь её задачу. }\n"
                          "program arrays;\n"
                          "var\n"
                          "  i: integer;\n"
                          "  A: array[1..5] of integer;\n"
                          "begin\n"
                          "  for i := 1 to 5 do\n"
                          "    A[i] := i * i;\n"
                          "  for i := 1 to 5 do\n"
                          "    write(A[i]:4);\n"
                          "  writeln;\n"
                          "end.\n");
}

QString ProgramFiles::newProgramName()
{
    return QStringLiteral("Новая программа");
}

QString ProgramFiles::lessonProgramName()
{
    return QStringLiteral("Программа урока");
}

QString ProgramFiles::changedLessonName()
{
    return QStringLiteral("Программа урока (изменена)");
}

QString ProgramFiles::saveChangesQuestion(const ProgramDocument &document)
{
    // Only a File origin leaves the switch, for the question below that quotes the document's
    // name. There is no default label, so a compiler can warn when an origin is added without a
    // question of its own.
    switch (document.origin()) {
    case ProgramDocument::Origin::Clipboard:
        return QStringLiteral("Сохранить изменения в программе из буфера обмена?");
    case ProgramDocument::Origin::Lesson:
        return QStringLiteral("Сохранить изменения в программе урока?");
    case ProgramDocument::Origin::New:
        return QStringLiteral("Сохранить изменения в новой программе?");
    case ProgramDocument::Origin::File: break;
    }
    return QStringLiteral("Сохранить изменения в %1?").arg(quoted(document.name()));
}

QString ProgramFiles::suggestedFileName(const ProgramDocument &document)
{
    if (document.hasFile())
        return document.name();
    // The name a Pascal program gives itself: "program lab;" is lab.pas.
    static const QRegularExpression programLine(
        QStringLiteral("^\\s*program\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*;"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // MultilineOption lets ^ match at the start of each line, so a comment above the `program`
    // line does not hide it: for the new program's text the first line fails and the second gives
    // "arrays". The name keeps the letter case it was typed in.
    const QRegularExpressionMatch match = programLine.match(document.text());
    return (match.hasMatch() ? match.captured(1) : QStringLiteral("программа"))
           + QStringLiteral(".pas");
}

QString ProgramFiles::saveFolder(const ProgramDocument &document)
{
    if (document.hasFile())
        return QFileInfo(document.filePath()).absolutePath();
    // The documents location may come back empty or name a folder that does not exist. isDir() is
    // false for both, and the home folder is used.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The dialog is already open when this returns, and it deletes itself on closing. `document` is
// read only during the call, so it need not outlive it; `chosen` must look after the lifetime of
// whatever it captures.
QFileDialog *ProgramFiles::askWhereToSave(QWidget *window, const ProgramDocument &document,
                                          std::function<void(const QString &)> chosen)
{
    auto *dialog =
        new QFileDialog(window, QStringLiteral("Сохранить программу"), saveFolder(document),
                        QStringLiteral("Программы на Паскале (*.pas *.pp *.dpr);;"
                                       "Все файлы (*)"));
    // Qt's own dialog, as the open dialog: the same on every desktop, and
    // in Russian with Qt's translations.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which a first save needs.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("pas"));
    dialog->selectFile(suggestedFileName(document));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // fileSelected is sent only when the dialog is accepted, so cancelling needs no handling here.
    // The dialog is also the connection's context, so `chosen` is released along with it.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, std::move(chosen));
    dialog->open();
    return dialog;
}

QMessageBox *ProgramFiles::askToSaveChanges(QWidget *window, const ProgramDocument &document,
                                            std::function<void(Answer)> answered)
{
    QMessageBox *box =
        messageBox(window, QMessageBox::Question, QStringLiteral("Программа изменена"),
                   saveChangesQuestion(document));
    // The standard buttons have to exist before their texts are set, because button() returns null
    // for one the box does not have.
    box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box->button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    box->button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box->setDefaultButton(QMessageBox::Save);
    box->setEscapeButton(QMessageBox::Cancel);
    // The handler asks the box which button was clicked and ignores the result number.
    // WA_DeleteOnClose deletes through the event loop, so the box is still alive here. Whatever is
    // neither Save nor Discard counts as Cancel, so no unforeseen way of closing can drop changes.
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)](int) {
        const QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
        answered(clicked == QMessageBox::Save      ? Answer::Save
                 : clicked == QMessageBox::Discard ? Answer::Discard
                                                   : Answer::Cancel);
    });
    box->open();
    return box;
}

QMessageBox *ProgramFiles::askToRecover(QWidget *window, const LeftOverProgram &leftOver,
                                        std::function<void(bool)> answered)
{
    const ProgramDocument::State &state = leftOver.state();
    // Each phrase is worded to follow "изменения в" in the message below: a file named sum.pas
    // gives "программе «sum.pas»". The last branch takes whatever origin is left.
    const QString what = state.origin == ProgramDocument::Origin::File
                             ? QStringLiteral("программе %1").arg(quoted(state.name))
                         : state.origin == ProgramDocument::Origin::Lesson
                             ? QStringLiteral("программе урока")
                         : state.origin == ProgramDocument::Origin::Clipboard
                             ? QStringLiteral("программе из буфера обмена")
                             : QStringLiteral("новой программе");
    // The locale is named outright so that the month is written in Russian whatever the system's
    // language.
    const QString when = QLocale(QLocale::Russian)
                             .toString(leftOver.written(), QStringLiteral("d MMMM yyyy, HH:mm"));
    // arg(what, when) fills both places in one pass. With two chained calls, a file name
    // containing "%2" would have the time put into it.
    QMessageBox *box = messageBox(
        window, QMessageBox::Question, QStringLiteral("Несохранённые изменения"),
        QStringLiteral("Когда окно закрылось в прошлый раз, изменения в %1 не были сохранены "
                       "(последние — %2). Восстановить их?")
            .arg(what, when));
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("Восстановить"));
    box->button(QMessageBox::No)->setText(QStringLiteral("Не восстанавливать"));
    box->setDefaultButton(QMessageBox::Yes);
    // Escape and closing the box therefore answer false, just as the No button does.
    box->setEscapeButton(QMessageBox::No);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)](int) {
        answered(box->standardButton(box->clickedButton()) == QMessageBox::Yes);
    });
    box->open();
    return box;
}

// Returns while the message is still on screen, so the caller's next steps run before it has been
// read.
QMessageBox *ProgramFiles::tell(QWidget *window, const QString &title, const QString &text)
{
    QMessageBox *box = messageBox(window, QMessageBox::Warning, title, text);
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
    return box;
}

// The window is the QObject parent and so destroys this object with itself. The document is only
// watched: its QPointer turns null when the document goes, which is why each step checks it again.
ProgramSaving::ProgramSaving(QWidget *window, ProgramDocument *document)
    : QObject(window), m_window(window), m_document(document)
{
}

void ProgramSaving::save(std::function<void()> saved)
{
    if (!m_document)
        return;
    if (!m_document->hasFile()) {
        saveAs(std::move(saved));
        return;
    }
    const ProgramDocument::SaveResult result = m_document->save();
    // Only a file changed on disk needs a question. Every other result, a failure included, goes
    // to finish().
    if (result.status != ProgramDocument::SaveResult::Status::ChangedOnDisk) {
        finish(result, saved);
        return;
    }
    QMessageBox *box = messageBox(m_window, QMessageBox::Warning, QStringLiteral("Файл изменён"),
                                  result.message + QStringLiteral(" Записать программу поверх?"));
    QPushButton *overwrite =
        box->addButton(QStringLiteral("Перезаписать"), QMessageBox::DestructiveRole);
    QPushButton *elsewhere =
        box->addButton(QStringLiteral("Сохранить как…"), QMessageBox::ActionRole);
    QPushButton *cancel = box->addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    // Enter picks saving elsewhere, so overwriting takes a deliberate choice.
    box->setDefaultButton(elsewhere);
    box->setEscapeButton(cancel);
    // With `this` as context the handler is dropped if this object goes first. Cancelling matches
    // neither branch, so `saved` never runs.
    connect(box, &QMessageBox::finished, this,
            [this, box, overwrite, elsewhere, saved = std::move(saved)](int) {
                if (box->clickedButton() == overwrite)
                    saveAnyway(saved);
                else if (box->clickedButton() == elsewhere)
                    saveAs(saved);
            });
    box->open();
}

void ProgramSaving::saveAnyway(const std::function<void()> &saved)
{
    // The document may have gone while the question was open.
    if (!m_document)
        return;
    finish(m_document->save(ProgramDocument::IfChangedOnDisk::Overwrite), saved);
}

void ProgramSaving::saveAs(std::function<void()> saved)
{
    if (!m_document)
        return;
    // The dialog may outlive this object: the answer then goes nowhere.
    QPointer<ProgramSaving> self(this);
    ProgramFiles::askWhereToSave(m_window, *m_document,
                                 [self, saved = std::move(saved)](const QString &path) {
                                     // The document can go while the dialog is open even if this
                                     // object stays, so both are checked before the path is used.
                                     if (self && self->m_document)
                                         self->finish(self->m_document->saveAs(path), saved);
                                 });
}

void ProgramSaving::finish(const ProgramDocument::SaveResult &result,
                           const std::function<void()> &saved)
{
    using Status = ProgramDocument::SaveResult::Status;
    // Returning before `saved` is what stops a waiting settleChanges() when its save fails.
    if (result.status == Status::Failed) {
        ProgramFiles::tell(m_window, QStringLiteral("Программа не сохранена"), result.message);
        return;
    }
    // A save can succeed and still have something to tell. The message does not hold up `saved`,
    // which runs while it is open.
    if (!result.message.isEmpty())
        ProgramFiles::tell(m_window, QStringLiteral("Программа сохранена"), result.message);
    // `saved` is empty by default, and calling an empty std::function throws.
    if (saved)
        saved();
}

void ProgramSaving::settleChanges(std::function<void()> proceed)
{
    // With nothing to settle, `proceed` runs before this function returns; otherwise it runs
    // later, from an answer's handler. Callers must cope with both orders.
    if (!m_document || !m_document->isModified()) {
        proceed();
        return;
    }
    QPointer<ProgramSaving> self(this);
    ProgramFiles::askToSaveChanges(
        m_window, *m_document, [self, proceed = std::move(proceed)](ProgramFiles::Answer answer) {
            if (!self || !self->m_document)
                return;
            switch (answer) {
            // `proceed` travels on as the save's `saved`, through saveAs() or the overwrite
            // question if need be, and runs only when finish() reaches its end.
            case ProgramFiles::Answer::Save: self->save(proceed); break;
            case ProgramFiles::Answer::Discard:
                // The changes are discarded first, so `proceed` starts with that already done.
                self->m_document->discardChanges();
                proceed();
                break;
            case ProgramFiles::Answer::Cancel: break;
            }
        });
}
