// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The dialogs and questions around a program's file, as the window's keys
// will bring them up: Qt's save dialog in Russian with ".pas" added, the
// question «Сохранить изменения в FILE?» and what each answer does, a file
// changed on disk, a save that fails, the question after a crash, and the
// new program's template.

#include "ownprogram/ProgramDocument.h"
#include "ownprogram/Recovery.h"
#include "pascal/Program.h"
#include "platform/QtTranslation.h"
#include "window/ProgramFiles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives the save, discard and recovery questions in a real window and checks three outcomes: what
// the callback was told, whether the document still counts as modified, and which bytes are on
// disk. A call that needs an answer returns with its box or dialog still open. The test then finds
// that dialog among the window's children, presses a button and lets Qt process events before it
// looks at the result. Folder and window are made anew before each test and data row, while the
// home folder and the translation are set up once for the whole run.
Q_DECLARE_METATYPE(ProgramDocument::Origin)

namespace {

const QString programText = QStringLiteral("program p;\nbegin\n  writeln('Привет');\nend.\n");

// A program that never was a file is written with the line ends of the
// system's own text files: CR LF on Windows, where Notepad before 2018 and
// the Pascal systems of a school expect them, LF elsewhere.
const QByteArray systemLineEnd =
#ifdef Q_OS_WIN
    "\r\n";
#else
    "\n";
#endif

// Replaces the whole content. The file is closed when the function returns, so the bytes are there
// for the next reader. A failing QVERIFY leaves this helper only, not the test that called it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that can't be opened distinct from an empty one, so a comparison
    // with expected bytes fails with a readable value.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The button of a box by what it says.
QAbstractButton *buttonSaying(QMessageBox *box, const QString &caption)
{
    // The whole caption must match, a mnemonic "&" included.
    for (QAbstractButton *button : box->buttons())
        if (button->text() == caption)
            return button;
    return nullptr;
}

QStringList captions(QMessageBox *box)
{
    QStringList all;
    // Those the teacher sees.
    for (QAbstractButton *button : box->buttons())
        if (!button->isHidden())
            all << button->text();
    // The order of buttons in a box depends on the platform's layout. Sorting removes that, so the
    // lists in the tests are written in sorted order, not as seen on screen.
    all.sort();
    return all;
}

// The one box or dialog the window shows now.
template <typename Dialog>
Dialog *shown(QWidget &window)
{
    // Lets boxes that were just opened or closed reach their final visibility before the search.
    QApplication::processEvents();
    Dialog *found = nullptr;
    for (Dialog *dialog : window.findChildren<Dialog *>())
        if (dialog->isVisible()) {
            // Two visible dialogs of one type give nullptr as well, so a test that expects a
            // single box fails instead of answering an arbitrary one.
            if (found)
                return nullptr;
            found = dialog;
        }
    return found;
}

// Types a name into the save dialog and presses its button.
void chooseName(QFileDialog *dialog, const QString &folder, const QString &name)
{
    // The name typed below is relative and is resolved against this folder.
    dialog->setDirectory(folder);
    // The object name Qt gives the name field of its own widget dialog. A native dialog has no
    // such child.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
    // QFileDialog::accept() is protected, so it is called by name through the meta-object. Both
    // live in one thread, so it has run when this line returns.
    QMetaObject::invokeMethod(dialog, "accept");
    QApplication::processEvents();
}

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared. A slot
// ending in _data fills the rows for the slot it is named after.
class TestProgramFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void theNewProgramRuns();
    void questionsNameTheProgram_data();
    void questionsNameTheProgram();
    void saveDialogIsQtsOwnInRussian();
    void saveDialogAddsPas_data();
    void saveDialogAddsPas();
    void saveQuestionAnswers_data();
    void saveQuestionAnswers();
    void savesAFileWithoutAsking();
    void savesAProgramWithoutAFileWhereTheTeacherSays();
    void asksBeforeOverwritingAChangedFile_data();
    void asksBeforeOverwritingAChangedFile();
    void aFailedSaveSaysWhyAndGoesNoFurther();
    void anEncodingChangeIsTold();
    void recoveryQuestion();
    void anAnswerAfterTheSavingIsGoneDoesNothing();

private:
    // Lasts as long as the test object, because on Unix HOME points into it for the whole run.
    QTemporaryDir m_home;
    // Replaced before each test and row, so a p.pas written by one never meets the next.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Parent of the boxes and dialogs, which is how shown() finds them. Replacing the window also
    // deletes those a test left open.
    std::unique_ptr<QWidget> m_window;
    // Whether the Russian translation was installed. It is checked only where Qt's translation
    // file is present.
    bool m_translated = false;
    QString path(const QString &name) const { return m_folder->filePath(name); }
    std::unique_ptr<ProgramDocument> openedFile(const QByteArray &bytes);
};

// Runs once before the tests, so the environment is in place before a dialog looks up the
// documents folder.
void TestProgramFiles::initTestCase()
{
#ifdef Q_OS_UNIX
    // A home of the test's own with a documents folder, where the save
    // dialog starts for a program without a file.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    // On Linux Qt reads the location of the user's folders from the configuration directory. Were
    // this variable left set, the real user's settings could send Documents outside the test's
    // home.
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(QDir(m_home.path()).mkdir("Documents"));
#endif
    m_translated = installQtRussian(*qApp);
}

// Runs before each test function and again before each of its data rows.
void TestProgramFiles::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_window = std::make_unique<QWidget>();
    m_window->resize(987, 672);
    m_window->show();
}

// Writes the bytes as p.pas in the test's folder and opens them through the program's own reader,
// so encoding and line ends are taken from the file. If reading fails, the document comes back
// without a file, not as a null pointer, and the caller's comparisons fail.
std::unique_ptr<ProgramDocument> TestProgramFiles::openedFile(const QByteArray &bytes)
{
    writeFile(path("p.pas"), bytes);
    auto read = readProgramFileToEdit(path("p.pas"));
    auto document = std::make_unique<ProgramDocument>();
    if (std::holds_alternative<ProgramFile>(read))
        document->openFile(std::get<ProgramFile>(read));
    return document;
}

void TestProgramFiles::theNewProgramRuns()
{
    const QString text = ProgramFiles::newProgramTemplate();
    const auto compiled = pascal::Program::compile(text);
    // Null when compile() gave a program and not a diagnostic.
    const auto *error = std::get_if<pascal::Diagnostic>(&compiled);
    // The message may be built even when the check passes, so the null pointer must be guarded
    // there too.
    QVERIFY2(!error, qPrintable(error ? error->text() : QString()));
    // Whole on the listing's 19 rows, its task on the task line.
    QVERIFY(text.count('\n') <= 19);
    QCOMPARE(taskLineOf({ProgramFiles::newProgramName(), text, false}),
             QStringLiteral("Новая программа: напишите здесь её задачу."));
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::New, ProgramFiles::newProgramName(), text);
    QCOMPARE(ProgramFiles::suggestedFileName(document), QStringLiteral("arrays.pas"));
}

void TestProgramFiles::questionsNameTheProgram_data()
{
    // A column of this type needs it known to Qt's meta-type system, hence the declaration at the
    // top.
    QTest::addColumn<ProgramDocument::Origin>("origin");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("a file") << ProgramDocument::Origin::File << programText
                            << "Сохранить изменения в «p.pas»?"
                            << "p.pas";
    // The heading's keyword is in capitals here, and the name keeps its own case: "PROGRAM Sum;"
    // gives Sum.pas.
    QTest::newRow("pasted") << ProgramDocument::Origin::Clipboard << "PROGRAM Sum;\nbegin end."
                            << "Сохранить изменения в программе из буфера обмена?"
                            << "Sum.pas";
    QTest::newRow("the lesson") << ProgramDocument::Origin::Lesson
                                << "program lab;\nvar \n  i: integer;\nbegin\nend."
                                << "Сохранить изменения в программе урока?"
                                << "lab.pas";
    // With no heading to take a name from, the suggestion falls back to a fixed one.
    QTest::newRow("a new program without a program line")
        << ProgramDocument::Origin::New << "begin\n  writeln(1)\nend."
        << "Сохранить изменения в новой программе?"
        << "программа.pas";
}

void TestProgramFiles::questionsNameTheProgram()
{
    QFETCH(ProgramDocument::Origin, origin);
    QFETCH(QString, text);
    QFETCH(QString, question);
    QFETCH(QString, fileName);

    std::unique_ptr<ProgramDocument> document;
    // A document of origin File needs a real file behind it. The other origins are opened from
    // text alone.
    if (origin == ProgramDocument::Origin::File) {
        document = openedFile(text.toUtf8());
    } else {
        document = std::make_unique<ProgramDocument>();
        // This name appears in none of the expected strings: question and file name must come from
        // the origin and the text.
        document->openText(origin, "без файла", text);
    }
    QCOMPARE(ProgramFiles::saveChangesQuestion(*document), question);
    QCOMPARE(ProgramFiles::suggestedFileName(*document), fileName);
}

void TestProgramFiles::saveDialogIsQtsOwnInRussian()
{
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::Lesson, "урок", "program lab;\nbegin\nend.");
    QString chosen;
    // The dialog comes back already open. The callback hands over the path later, once a name is
    // accepted.
    QFileDialog *dialog = ProgramFiles::askWhereToSave(
        m_window.get(), document, [&chosen](const QString &path) { chosen = path; });
    QCOMPARE(shown<QFileDialog>(*m_window), dialog);
    // The tests reach into the dialog's widgets, which exist only while Qt draws the dialog
    // itself.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Сохранить программу"));
    QCOMPARE(dialog->nameFilters(),
             (QStringList{"Программы на Паскале (*.pas *.pp *.dpr)", "Все файлы (*)"}));
    // Taken from the heading "program lab;", not from the document's name «урок».
    QCOMPARE(dialog->findChild<QLineEdit *>("fileNameEdit")->text(), QStringLiteral("lab.pas"));
    // The documents folder of the test's own home on Unix; on Windows,
    // whose documents folder no variable moves, the one Windows keeps for
    // the user.
#ifdef Q_OS_UNIX
    const QString documents = m_home.filePath("Documents");
#else
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#endif
    // Canonical paths resolve symbolic links, so a temporary folder reached through a link still
    // compares equal.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(documents).canonicalPath());
    const QString translations =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm";
    // A Qt installed without its Russian translation can't show these captions, so there the check
    // is left out.
    if (QFile::exists(translations)) {
        QVERIFY(m_translated);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QStringList texts;
        // The captions carry "&" as a shortcut mark, which is dropped before comparing.
        for (QAbstractButton *button : buttons->buttons())
            texts << button->text().remove('&');
        QVERIFY2(texts.contains("Сохранить") && texts.contains("Отмена"),
                 qPrintable(texts.join(", ")));
    }
    dialog->reject();
    QApplication::processEvents();
    // Rejecting the dialog must not deliver a path.
    QCOMPARE(chosen, QString());

    // A program with a file starts in its folder, with its name.
    std::unique_ptr<ProgramDocument> file = openedFile(programText.toUtf8());
    dialog = ProgramFiles::askWhereToSave(m_window.get(), *file, [](const QString &) {});
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(m_folder->path()).canonicalPath());
    QCOMPARE(dialog->findChild<QLineEdit *>("fileNameEdit")->text(), QStringLiteral("p.pas"));
    dialog->reject();
}

void TestProgramFiles::saveDialogAddsPas_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    // Only a name without a suffix is extended: "sum" becomes sum.pas, while sum.txt and sum.pas
    // stay as typed.
    QTest::newRow("no suffix") << "sum"
                               << "sum.pas";
    QTest::newRow("a Cyrillic name") << "сумма"
                                     << "сумма.pas";
    QTest::newRow("a suffix of its own") << "sum.txt"
                                         << "sum.txt";
    QTest::newRow(".pas typed") << "sum.pas"
                                << "sum.pas";
}

void TestProgramFiles::saveDialogAddsPas()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);

    ProgramDocument document;
    document.openText(ProgramDocument::Origin::New, "Новая программа", programText);
    QString chosen;
    QFileDialog *dialog = ProgramFiles::askWhereToSave(
        m_window.get(), document, [&chosen](const QString &path) { chosen = path; });
    chooseName(dialog, m_folder->path(), typed);
    // Name and folder are compared apart, because a canonical path can be had only for what
    // exists, and the chosen file need not exist yet.
    QCOMPARE(QFileInfo(chosen).fileName(), saved);
    QCOMPARE(QFileInfo(chosen).dir().canonicalPath(), QDir(m_folder->path()).canonicalPath());
}

void TestProgramFiles::saveQuestionAnswers_data()
{
    QTest::addColumn<QString>("answer");
    // Whether the action waiting behind the question goes on.
    QTest::addColumn<bool>("proceeds");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::addColumn<QByteArray>("onDisk");

    const QByteArray original = programText.toUtf8();
    // The file was opened with LF and without a byte order mark, and saving must keep both, on
    // Windows too.
    const QByteArray edited = (programText + "{ ещё }\n").toUtf8();
    QTest::newRow("Сохранить") << "Сохранить" << true << false << edited;
    // Going on without saving leaves the old bytes on disk, yet the document no longer counts as
    // modified.
    QTest::newRow("Не сохранять") << "Не сохранять" << true << false << original;
    QTest::newRow("Отмена") << "Отмена" << false << true << original;
    // Not a caption but the key, which must do the same as «Отмена».
    QTest::newRow("Escape") << "Escape" << false << true << original;
}

void TestProgramFiles::saveQuestionAnswers()
{
    QFETCH(QString, answer);
    QFETCH(bool, proceeds);
    QFETCH(bool, modifiedAfter);
    QFETCH(QByteArray, onDisk);

    std::unique_ptr<ProgramDocument> document = openedFile(programText.toUtf8());
    // The recovery and the saving hold plain pointers to the document. Declared after it, they are
    // destroyed before it.
    ProgramRecovery recovery(document.get(), path("recovery"), 10);
    ProgramSaving saving(m_window.get(), document.get());
    int proceeded = 0;
    // Nothing to ask without changes.
    saving.settleChanges([&proceeded] { ++proceeded; });
    // Without changes the callback runs inside the call, with no events processed.
    QCOMPARE(proceeded, 1);
    QCOMPARE(shown<QMessageBox>(*m_window), nullptr);

    document->setText(programText + "{ ещё }\n");
    // Puts a recovery file on disk now. Without one, the check at the end that it is gone would
    // prove nothing.
    QVERIFY(recovery.writeNow());
    saving.settleChanges([&proceeded] { ++proceeded; });
    QMessageBox *box = shown<QMessageBox>(*m_window);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Сохранить изменения в «p.pas»?"));
    QCOMPARE(captions(box), (QStringList{"Не сохранять", "Отмена", "Сохранить"}));
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    // Pressing Enter therefore saves and doesn't lose the changes.
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Сохранить"));
    if (answer == "Escape")
        QTest::keyClick(box, Qt::Key_Escape);
    else
        buttonSaying(box, answer)->click();
    QApplication::processEvents();

    // One call came from the unmodified document above. An answer that goes on makes it 2, a
    // cancelled one leaves it at 1.
    QCOMPARE(proceeded, proceeds ? 2 : 1);
    QCOMPARE(document->isModified(), modifiedAfter);
    QCOMPARE(fileBytes(path("p.pas")), onDisk);
    // The recovery goes with the changes, saved or discarded.
    QCOMPARE(QFile::exists(recovery.filePath()), modifiedAfter);
    QCOMPARE(shown<QMessageBox>(*m_window), nullptr);
}

void TestProgramFiles::savesAFileWithoutAsking()
{
    std::unique_ptr<ProgramDocument> document = openedFile(programText.toUtf8());
    document->setText(programText + "{ ещё }\n");
    ProgramSaving saving(m_window.get(), document.get());
    int saved = 0;
    saving.save([&saved] { ++saved; });
    // For a program with a file and nothing in the way, the save is finished when save() returns.
    QCOMPARE(saved, 1);
    QCOMPARE(fileBytes(path("p.pas")), (programText + "{ ещё }\n").toUtf8());
    QCOMPARE(shown<QMessageBox>(*m_window), nullptr);
    QCOMPARE(shown<QFileDialog>(*m_window), nullptr);

    // Save as: always the dialog.
    saving.saveAs([&saved] { ++saved; });
    QFileDialog *dialog = shown<QFileDialog>(*m_window);
    QVERIFY(dialog);
    chooseName(dialog, m_folder->path(), "copy");
    QCOMPARE(saved, 2);
    // After saving under a new name the document belongs to the new file.
    QCOMPARE(document->name(), QStringLiteral("copy.pas"));
    // The text didn't change between the two saves, so the copy must match p.pas byte for byte.
    QCOMPARE(fileBytes(path("copy.pas")), fileBytes(path("p.pas")));
}

void TestProgramFiles::savesAProgramWithoutAFileWhereTheTeacherSays()
{
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::Clipboard, "Программа из буфера обмена",
                      programText);
    document.setText(programText + "{ ещё }\n");
    ProgramSaving saving(m_window.get(), &document);
    int saved = 0;
    saving.save([&saved] { ++saved; });
    QFileDialog *dialog = shown<QFileDialog>(*m_window);
    QVERIFY(dialog);
    // The callback waits for a name to be chosen.
    QCOMPARE(saved, 0);
    chooseName(dialog, m_folder->path(), "p");
    QCOMPARE(saved, 1);
    QVERIFY(document.hasFile());
    QVERIFY(!document.isModified());
    // A program that had no file gets a UTF-8 byte order mark and the system's line ends, unlike
    // one opened from disk, which keeps its own form.
    QCOMPARE(fileBytes(path("p.pas")),
             "\xEF\xBB\xBF" + (programText + "{ ещё }\n").toUtf8().replace("\n", systemLineEnd));

    // Cancelled: nothing saved, nothing run.
    document.setText(programText);
    ProgramDocument pasted;
    pasted.openText(ProgramDocument::Origin::Clipboard, "Программа из буфера обмена", "x");
    pasted.setText("y");
    ProgramSaving other(m_window.get(), &pasted);
    // Counts into the same variable as the save above, so it must still be 1 after the cancel.
    other.save([&saved] { ++saved; });
    shown<QFileDialog>(*m_window)->reject();
    QApplication::processEvents();
    QCOMPARE(saved, 1);
    QVERIFY(pasted.isModified());
}

void TestProgramFiles::asksBeforeOverwritingAChangedFile_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Перезаписать") << "Перезаписать";
    QTest::newRow("Сохранить как…") << "Сохранить как…";
    QTest::newRow("Отмена") << "Отмена";
}

void TestProgramFiles::asksBeforeOverwritingAChangedFile()
{
    QFETCH(QString, answer);

    std::unique_ptr<ProgramDocument> document = openedFile(programText.toUtf8());
    const QByteArray mine = (programText + "{ моё }\n").toUtf8();
    const QByteArray theirs = (programText + "{ чужое }\n").toUtf8();
    document->setText(QString::fromUtf8(mine));
    // Written after the document was opened, so the file on disk is no longer the one it read. The
    // two texts differ, which shows whose version survives.
    writeFile(path("p.pas"), theirs);

    ProgramSaving saving(m_window.get(), document.get());
    int saved = 0;
    saving.save([&saved] { ++saved; });
    QMessageBox *box = shown<QMessageBox>(*m_window);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Файл «p.pas» изменила другая программа после того, как "
                                         "он был открыт или сохранён здесь. Записать программу "
                                         "поверх?"));
    QCOMPARE(captions(box), (QStringList{"Отмена", "Перезаписать", "Сохранить как…"}));
    buttonSaying(box, answer)->click();
    QApplication::processEvents();

    if (answer == "Перезаписать") {
        QCOMPARE(fileBytes(path("p.pas")), mine);
        QCOMPARE(saved, 1);
    } else if (answer == "Сохранить как…") {
        // This answer leads on to the save dialog, and the other program's version in p.pas must
        // stay untouched.
        QFileDialog *dialog = shown<QFileDialog>(*m_window);
        QVERIFY(dialog);
        chooseName(dialog, m_folder->path(), "mine");
        QCOMPARE(fileBytes(path("mine.pas")), mine);
        QCOMPARE(fileBytes(path("p.pas")), theirs);
        QCOMPARE(saved, 1);
    } else {
        QCOMPARE(fileBytes(path("p.pas")), theirs);
        QCOMPARE(saved, 0);
        QVERIFY(document->isModified());
    }
}

// Follows the whole chain: the question is answered with «Сохранить», which opens the save dialog,
// whose path can't be written. The action waiting behind the question must then not run.
void TestProgramFiles::aFailedSaveSaysWhyAndGoesNoFurther()
{
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::New, "Новая программа", programText);
    document.setText(programText + "{ ещё }\n");
    ProgramSaving saving(m_window.get(), &document);
    int proceeded = 0;
    saving.settleChanges([&proceeded] { ++proceeded; });
    buttonSaying(shown<QMessageBox>(*m_window), "Сохранить")->click();
    QFileDialog *dialog = shown<QFileDialog>(*m_window);
    QVERIFY(dialog);
    // A folder removed while the dialog was open, after its name was typed.
    // Not the folder the dialog shows: Windows keeps that one until the
    // dialog stops watching it, and the file would be saved into it.
    QVERIFY(QDir(m_folder->path()).mkdir("gone"));
    dialog->setDirectory(m_folder->path());
    // Relative to the folder set above, so the target is p.pas inside "gone", which still exists
    // at this moment.
    dialog->findChild<QLineEdit *>("fileNameEdit")->setText("gone/p");
    QVERIFY(QDir(path("gone")).removeRecursively());
    QVERIFY(!QFileInfo::exists(path("gone")));
    // chooseName() isn't used here: it types and accepts in one go, leaving no moment in between
    // to remove the folder.
    QMetaObject::invokeMethod(dialog, "accept");
    QApplication::processEvents();

    QMessageBox *box = shown<QMessageBox>(*m_window);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Программа не сохранена"));
    QCOMPARE(box->text(),
             QStringLiteral("Файл «p.pas» не сохранён: папки «%1» нет.")
                 .arg(QDir::toNativeSeparators(QFileInfo(path("gone")).absoluteFilePath())));
    box->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
    // Neither the failure nor closing its message may count as settled changes.
    QCOMPARE(proceeded, 0);
    QVERIFY(document.isModified());
    QCOMPARE(document.text(), programText + "{ ещё }\n");
}

void TestProgramFiles::anEncodingChangeIsTold()
{
    // The bytes in the quotes are «Привет» in Windows-1251. They aren't valid UTF-8, since CF must
    // be followed by a continuation byte and F0 is none, so the file can't pass for UTF-8.
    std::unique_ptr<ProgramDocument> document =
        openedFile("program p;\r\nbegin\r\n  writeln('\xCF\xF0\xE8\xE2\xE5\xF2');\r\nend.\r\n");
    document->setText(programText + "{ ≠ }\n");
    ProgramSaving saving(m_window.get(), document.get());
    int saved = 0;
    saving.save([&saved] { ++saved; });
    // The callback has run although the message is still open: it informs and holds nothing up.
    QCOMPARE(saved, 1);
    QMessageBox *box = shown<QMessageBox>(*m_window);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Программа сохранена"));
    QCOMPARE(box->text(), QStringLiteral("В кодировке Windows-1251, в которой был файл «p.pas», "
                                         "нет знака «≠», U+2260 в строке 5, позиция 3. Файл "
                                         "сохранён в кодировке UTF-8."));
    box->close();
}

void TestProgramFiles::recoveryQuestion()
{
    // The left-over program is put together by hand, so the question is tested without a crash or
    // a recovery file.
    ProgramDocument::State state;
    state.origin = ProgramDocument::Origin::File;
    state.name = "sum.pas";
    state.text = programText;
    LeftOverProgram leftOver(state, QDateTime(QDate(2026, 3, 12), QTime(10, 15)), QString(),
                             nullptr);
    using ProgramFiles::Recovery;
    QList<Recovery> answers;
    // Asks anew on each call and returns the box. The earlier box must be gone by then, or shown()
    // would see two and return nullptr.
    const auto ask = [&] {
        ProgramFiles::askToRecover(m_window.get(), leftOver,
                                   [&](Recovery answer) { answers.append(answer); });
        return shown<QMessageBox>(*m_window);
    };
    QMessageBox *box = ask();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Когда окно закрылось в прошлый раз, изменения в "
                                         "программе «sum.pas» не были сохранены (последние — 12 "
                                         "марта 2026, 10:15). Восстановить их?"));
    QCOMPARE(captions(box), (QStringList{"Восстановить", "Не восстанавливать"}));
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Восстановить"));
    buttonSaying(box, "Восстановить")->click();
    QApplication::processEvents();
    QCOMPARE(answers, QList<Recovery>{Recovery::TakeBack});

    buttonSaying(ask(), "Не восстанавливать")->click();
    QApplication::processEvents();
    QCOMPARE(answers.last(), Recovery::Discard);

    // Waving the question away deletes nothing: only the button says so.
    QTest::keyClick(ask(), Qt::Key_Escape);
    QApplication::processEvents();
    QCOMPARE(answers.last(), Recovery::Later);
    // Closing the box from its title bar must count the same as Escape.
    ask()->close();
    QApplication::processEvents();
    QCOMPARE(answers.last(), Recovery::Later);
    // TakeBack, Discard and two times Later. The last answer was already Later before the box was
    // closed, so only the count shows that closing it gave an answer of its own.
    QCOMPARE(answers.size(), 4);
    QVERIFY(!shown<QMessageBox>(*m_window));
}

// The dialogs belong to the window and outlive the ProgramSaving that opened them. An answer given
// afterwards must neither run the callback nor touch the document or the disk.
void TestProgramFiles::anAnswerAfterTheSavingIsGoneDoesNothing()
{
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::New, "Новая программа", programText);
    document.setText(programText + "{ ещё }\n");
    // Held by pointer so that it can be destroyed while its dialog is open.
    auto saving = std::make_unique<ProgramSaving>(m_window.get(), &document);
    int saved = 0;
    saving->saveAs([&saved] { ++saved; });
    QFileDialog *dialog = shown<QFileDialog>(*m_window);
    QVERIFY(dialog);
    saving.reset();
    // The dialog itself still works and accepts the name, but there is nobody left to save.
    chooseName(dialog, m_folder->path(), "p");
    QCOMPARE(saved, 0);
    QVERIFY(!QFile::exists(path("p.pas")));
    QVERIFY(document.isModified());

    saving = std::make_unique<ProgramSaving>(m_window.get(), &document);
    saving->settleChanges([&saved] { ++saved; });
    QMessageBox *box = shown<QMessageBox>(*m_window);
    QVERIFY(box);
    saving.reset();
    // This answer would normally drop the changes and go on, so a late effect would show both in
    // the counter and in the modified flag.
    buttonSaying(box, "Не сохранять")->click();
    QApplication::processEvents();
    QCOMPARE(saved, 0);
    QVERIFY(document.isModified());
}

// Makes the QApplication that widgets need and runs the tests. The moc output is included below
// because the class with Q_OBJECT is defined in a source file, not a header.
QTEST_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
