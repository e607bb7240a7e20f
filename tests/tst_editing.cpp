// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program shown, edited in the window: F2 or a double click puts the
// editor in the listing's place with the memory and screen areas greyed;
// errors show on the task line while typing; leaving runs what was typed
// as a program just opened, the lesson's text included, and Ctrl+L brings
// the lesson back as it was; saving, the question before a program with
// unsaved changes goes, a save that fails, and the text a killed window
// left behind offered at the next start. The pixels of the window while
// editing are checked at scale 1 and, as tst_editing_scale2, at scale 2.

#include "LessonProgram.h"
#include "ViewHelpers.h"
#include "ownprogram/ProgramDocument.h"
#include "ownprogram/Recovery.h"
#include "pascal/Program.h"
#include "window/MemoryArea.h"
#include "window/OwnListing.h"
#include "window/ProgramEditor.h"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// An own program's line with an error, and the task line showing an error
// typed: light red, red 255, green 160, blue 160.
constexpr TColor errorRed = 0xA0A0FF;
// The task line's own ground: the system's button face.
constexpr TColor buttonFace = 0x8000000F;

// The title the window carries while it shows the lesson unchanged. Tests compare it to tell that
// the lesson, and not an own program, is back in the window.
const QString lessonCaption =
    QStringLiteral("Обработка двумерных массивов. Обмен столбцов массива.");
// What the task line says for the lesson. A lesson saved to a file carries this same sentence as
// its first comment, in braces.
const QString lessonTask =
    QStringLiteral("Задание: обменять первый и пятый столбец этого массива.");
// join() puts line feeds between the lines only, so it adds none after the last one; texts read
// from the editor are compared with this exactly.
const QString lessonText = lessonProgram.join(QLatin1Char('\n'));
const QString endMessage = QStringLiteral("Программа закончена...");

const QString sumProgram = QStringLiteral("program sum;\n"                 // 1
                                          "var\n"                          // 2
                                          "  i, s: integer;\n"             // 3
                                          "  a: array[1..3] of integer;\n" // 4
                                          "begin\n"                        // 5
                                          "  s := 0;\n"                    // 6
                                          "  for i := 1 to 3 do\n"         // 7
                                          "    a[i] := i;\n"               // 8
                                          "  for i := 1 to 3 do\n"         // 9
                                          "    s := s + a[i];\n"           // 10
                                          "  writeln('s = ', s);\n"        // 11
                                          "end.\n");

// Gives back the window even when it did not become active and only warns, so a test that depends
// on the focus may then fail further on; the warning tells why.
std::unique_ptr<TForm1> shownWindow()
{
    auto window = std::make_unique<TForm1>(alwaysSeven);
    window->show();
    // Keys are sent to the application's focus widget, and there is one only while a window of the
    // application is active.
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}

// The widget that would get a key now. It is asked again for each key, since a key can move the
// focus: after F2 the next one goes to the editor. With no focus widget the window itself gets the
// key.
QWidget *keyTarget(TForm1 &window)
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : &window;
}

// Sends a press and a release through keyTarget(), so a test need not know which widget handles
// the key. The window must be active for the focus to be the right one.
void press(TForm1 &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyTarget(window), key, modifiers);
}

// Keys that type `text` as a keyboard with its layout sends them; QTest's
// own know ASCII only.
void type(TForm1 &window, const QString &text)
{
    for (const QChar c : text) {
        // A line end goes as the Return key and not as a character, so that the editor breaks the
        // line as it does for a user.
        if (c == QLatin1Char('\n')) {
            press(window, Qt::Key_Return);
            continue;
        }
        // The key code is 0 and only the event's text carries the character, which is how a
        // Cyrillic letter gets through.
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(keyTarget(window), &down);
        QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(keyTarget(window), &up);
    }
}

// Puts the editor's caret at a line and column, both counted from 1.
void placeCaret(TForm1 &window, int line, int column)
{
    // Blocks are counted from 0 and the tests' lines from 1. The line must exist in the text as it
    // is now, so earlier typed line ends count.
    ProgramEditor *editor = window.editor();
    QTextCursor caret(editor->document()->findBlockByNumber(line - 1));
    // The position of a new cursor on a block is the block's start, and column 1 adds nothing to
    // it. Column 5 of "  s := 0;" puts the caret between the space and the colon, so Delete
    // removes the colon and Backspace would remove the space.
    caret.setPosition(caret.position() + column - 1);
    editor->setTextCursor(caret);
}

// Types at a place, as the teacher clicks there and types.
void typeAt(TForm1 &window, int line, int column, const QString &text)
{
    placeCaret(window, line, column);
    type(window, text);
}

// Writes the bytes as given, with no translation of line ends, and gives the path back so that a
// call can stand inside openProgramFile(). An existing file is replaced.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // qFatal() ends the whole test program, since no later check means anything without the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads as "(none)", which differs from the empty bytes of an empty
// file and shows up readably when a comparison fails.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The one box or dialog the window shows now.
template <typename Dialog>
Dialog *shown(QWidget &window)
{
    // A dialog opened by an event still in the queue is not visible yet, so pending events are
    // handled before looking.
    QApplication::processEvents();
    Dialog *found = nullptr;
    for (Dialog *dialog : window.findChildren<Dialog *>())
        if (dialog->isVisible()) {
            // Two visible ones give null just as none does, so a caller's check for null also
            // catches a second box that should not be there. Hidden dialogs still owned by the
            // window are passed over.
            if (found)
                return nullptr;
            found = dialog;
        }
    return found;
}

// Finds a button by its exact caption. A null box is accepted and gives null, so that answerWith()
// can hand over the result of shown() unchecked.
QAbstractButton *buttonSaying(QMessageBox *box, const QString &caption)
{
    if (!box)
        return nullptr;
    for (QAbstractButton *button : box->buttons())
        if (button->text() == caption)
            return button;
    return nullptr;
}

// Presses a button of the one box shown. A failed check leaves only this helper: the test is
// marked as failed, but the calling function goes on with its next line.
void answerWith(TForm1 &window, const QString &caption)
{
    QAbstractButton *button = buttonSaying(shown<QMessageBox>(window), caption);
    QVERIFY2(button, qPrintable("no box with " + caption));
    button->click();
    // Lets whatever the answer set off, such as the next dialog, happen before the caller looks at
    // the window.
    QApplication::processEvents();
}

// Types a name into the save dialog and presses its button.
void chooseName(TForm1 &window, const QString &folder, const QString &name)
{
    // The dialog has to be open already. As in answerWith(), a failed check returns from this
    // helper only.
    auto *dialog = shown<QFileDialog>(window);
    QVERIFY(dialog);
    dialog->setDirectory(folder);
    // This is the object name of the name field in Qt's own file dialog; a dialog drawn by the
    // system has no such child, and the check after it would fail.
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
    // accept() is protected in QFileDialog, so it is called by its name as a slot. The names
    // passed in have no extension, while the tests expect a file ending in ".pas".
    QMetaObject::invokeMethod(dialog, "accept");
    QApplication::processEvents();
}

// Waits until the editor has checked what was typed.
void waitForCheck(TForm1 &window)
{
    // The check comes some time after the typing, so the event loop has to run meanwhile. The 30
    // seconds are only a limit: waiting ends as soon as nothing is pending.
    QTRY_VERIFY_WITH_TIMEOUT(!window.editor()->isCheckPending(), 30000);
}

// The numbers, from 1, of the listing's lines drawn on the error colour, in rising order; an empty
// list means that the listing shows no error.
QList<int> errorLines(const TForm1 &window)
{
    QList<int> lines;
    for (int n = 1; n <= window.listingLineCount(); ++n)
        if (window.listingLine(n).background == errorRed)
            lines.append(n);
    return lines;
}

// The caret's line and column, both from 1.
QPoint caretOf(const TForm1 &window)
{
    const QTextCursor caret = window.editor()->textCursor();
    return {caret.positionInBlock() + 1, caret.blockNumber() + 1};
}

// Where a widget lies in the window.
QRect inWindow(const QWidget *widget, const QWidget *window)
{
    // Widgets with different parents, such as the editor and the listing it replaces, can be
    // compared only in the coordinates of one common ancestor.
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

// What the widget looks like, in device pixels: at scale 2 the image is twice as wide and high as
// the widget. One fixed format is used because images of different formats do not compare as
// equal.
QImage picture(QWidget *widget)
{
    // Pending layout and paint events are handled first, so that the picture does not show a state
    // the window is about to leave.
    QApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A box of an own program's memory area by the name it is declared with.
QString ownBox(const TForm1 &window, const QString &name, qint64 index = 0, qint64 column = 0)
{
    // Each way of finding nothing gives a text of its own instead of a caption, so a failed
    // comparison names the cause. "no box" is also an expected result, for an index outside the
    // array.
    const MemoryArea *area = window.memoryArea();
    if (!area)
        return QStringLiteral("no memory area");
    // The memory area finds its boxes by variable number and not by name, so the text on the
    // second tab is compiled again just to look the number up. That text must therefore be the
    // program the area was built from; while something is being typed it may lag behind.
    const auto compiled = pascal::Program::compile(window.Memo1->toPlainText());
    // compile() gives a variant. For a text with an error the pointer is null here and the
    // function ends with "no program".
    const auto *program = std::get_if<std::shared_ptr<const pascal::Program>>(&compiled);
    if (!program)
        return QStringLiteral("no program");
    pascal::Location location;
    location.variable = (*program)->variableIndex(name);
    // Indexes are the ones written in the Pascal text, not counted from 0: for array[1..4] the
    // last element is index 4. A simple variable leaves both at 0.
    location.index[0] = index;
    location.index[1] = column;
    const TPanel *box = area->box(location);
    return box ? box->caption() : QStringLiteral("no box");
}

// A window with sum.pas opened from `folder`.
std::unique_ptr<TForm1> windowWithSum(const QTemporaryDir &folder, QString *path = nullptr)
{
    // The file lies in the caller's folder, which has to outlive the window in tests that save the
    // program or read the file again.
    const QString file = writeFile(folder.filePath("sum.pas"), sumProgram.toUtf8());
    if (path)
        *path = file;
    auto window = shownWindow();
    if (!window->openProgramFile(file))
        qWarning("sum.pas did not open");
    return window;
}

// sum.pas edited: the array and the loops to 4, and left.
const QString sumToFour =
    QString(sumProgram).replace("array[1..3]", "array[1..4]").replace("to 3 do", "to 4 do");

// Makes sumProgram into sumToFour by keys alone and leaves the editor open, so the caller decides
// how editing ends. Each change replaces one character and no line end, so the places of the later
// ones stay valid.
void editSumToFour(TForm1 &window)
{
    press(window, Qt::Key_F2);
    // The new digit goes in front of the old one: "1..3" becomes "1..43" with the caret before the
    // 3, which Delete then removes.
    typeAt(window, 4, 15, QStringLiteral("4"));
    // Deletes the "3" behind the caret.
    press(window, Qt::Key_Delete);
    // Both loops have their upper bound at column 17. With one of them left at 3, the array would
    // be filled or added up only in part and the sum would not be 10.
    for (int line : {7, 9}) {
        typeAt(window, line, 17, QStringLiteral("4"));
        press(window, Qt::Key_Delete);
    }
}

} // namespace

// Qt Test runs initTestCase() once and then the test slots in the order they are declared. A slot
// with a partner ending in _data runs once for each row of that table, and init() runs before each
// of those runs, so rows do not see each other's recovery files.
class EditingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void beginning_data();
    void beginning();
    void theAreasStayGreyed();
    void theWindowWhileEditing();
    void theEditorKeepsTheListingsPlaceAsTheWindowChanges();
    void leavingUnchangedLeavesTheWindowAsItWas_data();
    void leavingUnchangedLeavesTheWindowAsItWas();
    void errorsShowOnTheTaskLine();
    void leavingRunsTheEditedText_data();
    void leavingRunsTheEditedText();
    void aTextWithAnErrorDoesNotStart_data();
    void aTextWithAnErrorDoesNotStart();
    void theSecondTabShowsTheTextAsEdited();
    void theLessonChangedAndBack_data();
    void theLessonChangedAndBack();
    void theLessonsOwnTextIsTheLessonAgain();
    void ctrlNStartsANewProgramToWrite();
    void aFileDroppedOnTheEditorOpens();
    void saving_data();
    void saving();
    void theSavedLessonKeepsItsTask_data();
    void theSavedLessonKeepsItsTask();
    void unsavedChangesAreAskedAbout_data();
    void unsavedChangesAreAskedAbout();
    void aFailedSaveKeepsTheText_data();
    void aFailedSaveKeepsTheText();
    void aReadOnlyFolderSaysWhy();
    void typingInTheWindowIsKeptForRecovery();
    void whatAKilledWindowLeftIsOfferedAtStart_data();
    void whatAKilledWindowLeftIsOfferedAtStart();

private:
    // Stands in for the user's home on Unix. It is a member so that it exists as long as the tests
    // run and is removed with the test object.
    QTemporaryDir m_home;
    // Asked for at each call and not stored, so that no path from before the settings of
    // initTestCase() is kept.
    QString recoveryFolder() const { return RecoveryStore::defaultFolder(); }
    // Where the save dialog starts for a program without a file: the
    // documents folder of the test's own home on Unix; on Windows, whose
    // documents folder no variable moves, the one Windows keeps for the
    // user.
    QString documentsFolder() const;
};

QString EditingTest::documentsFolder() const
{
#ifdef Q_OS_UNIX
    // The folder initTestCase() makes; the two names must stay the same.
    return QDir(m_home.path()).filePath("Documents");
#else
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#endif
}

void EditingTest::initTestCase()
{
    // Recovery files and the save dialog's documents folder in a home of
    // the test's own, never the user's.
    QStandardPaths::setTestModeEnabled(true);
#ifdef Q_OS_UNIX
    QVERIFY(m_home.isValid());
    // Set before any window or helper process exists. Helpers started later take over this
    // environment, so by default they work in the same home.
    qputenv("HOME", m_home.path().toLocal8Bit());
    // Left set, this variable would go on naming a folder of the user's real home even though HOME
    // has been moved.
    qunsetenv("XDG_CONFIG_HOME");
    // The folder has to exist: saving() compares canonical paths, and the canonical path of a
    // missing folder is empty.
    QVERIFY(QDir(m_home.path()).mkdir("Documents"));
#endif
}

void EditingTest::init()
{
    // Recovery tests count the files in this folder, so one left by an earlier test or run would
    // make them fail. Removing a folder that does not exist does no harm.
    QDir(recoveryFolder()).removeRecursively();
}

void EditingTest::beginning_data()
{
    QTest::addColumn<QString>("program"); // "lesson", "sum", "error"
    // 0 leaves the program at rest. A positive number is Start and then Next one time fewer: 4 is
    // Start and three times Next. A negative one is automatic mode: -2 is Auto and one timer tick.
    QTest::addColumn<int>("steps");       // run to this many steps first
    QTest::addColumn<QString>("how");     // "F2", "row N", "number N"
    QTest::addColumn<int>("caretLine");

    QTest::newRow("F2 at rest: the first line in view") << "lesson" << 0 << "F2" << 1;
    QTest::newRow("F2 during a run: the line about to run") << "lesson" << 4 << "F2" << 9;
    QTest::newRow("F2 in automatic mode") << "lesson" << -2 << "F2" << 7;
    QTest::newRow("double click on a row") << "lesson" << 0 << "row 12" << 12;
    QTest::newRow("double click on a number") << "lesson" << 3 << "number 5" << 5;
    QTest::newRow("double click on an own program's row") << "sum" << 2 << "row 6" << 6;
    QTest::newRow("double click on an own program's number") << "sum" << 0 << "number 4" << 4;
    QTest::newRow("F2 on an own program's run") << "sum" << 3 << "F2" << 8;
    QTest::newRow("F2 on an own program at rest") << "sum" << 0 << "F2" << 1;
    QTest::newRow("F2 on a program with an error: its line") << "error" << 0 << "F2" << 3;
}

void EditingTest::beginning()
{
    QFETCH(QString, program);
    QFETCH(int, steps);
    QFETCH(QString, how);
    QFETCH(int, caretLine);

    QTemporaryDir folder;
    auto window = program == "sum" ? windowWithSum(folder) : shownWindow();
    if (program == "error")
        QVERIFY(window->openProgramFile(
            writeFile(folder.filePath("bad.pas"), "program p;\nbegin\n  x := 1;\nend.\n")));
    // Taken before editing starts, so that the editor's text can be held against what the window
    // showed.
    const QString textShown = window->Memo1->toPlainText();
    if (steps < 0) {
        window->bbAuto->click();
        // The timer's signal is sent by hand, so the test need not wait out the real interval.
        // Auto itself takes the first step, hence one tick fewer than the number.
        for (int tick = 0; tick < -steps - 1; ++tick)
            emit window->Timer1->OnTimer();
    } else if (steps > 0) {
        // Start already stands on the first step, so the loop after it counts from 1.
        window->bbStart->click();
        for (int step = 1; step < steps; ++step)
            window->bbNext->click();
    }
    // Measured while the listing is still visible; the editor has to appear in exactly this
    // rectangle.
    const QRect listing = inWindow(window->ScrollBox1, window.get());
    const bool wasRunning = steps != 0;

    if (how == "F2") {
        press(*window, Qt::Key_F2);
    } else {
        // The part after the space: "number 5" gives 5.
        const int line = how.section(' ', 1).toInt();
        // The two kinds of listing need different clicks: an own program's is one widget, where a
        // row is only a rectangle, while the lesson has a widget for each line and for each
        // number.
        if (const OwnListing *own = window->ownListing()) {
            // An own program's listing draws its rows and numbers itself.
            QRect row = own->lineRect(line);
            // Narrowed to the column of numbers, the rectangle has its centre on the number
            // instead of on the text.
            if (how.startsWith("number"))
                row.setWidth(own->numberWidth());
            QTest::mouseDClick(const_cast<OwnListing *>(own), Qt::LeftButton, {}, row.center());
        } else {
            QWidget *target = window->codeLines()[std::size_t(line - 1)];
            if (how.startsWith("number")) {
                // Number labels are found by their caption, since only the code lines come as a
                // list in order.
                target = nullptr;
                for (TLabel *number : window->NPanel->findChildren<TLabel *>())
                    if (number->caption() == QString::number(line))
                        target = number;
                QVERIFY(target);
            }
            QTest::mouseDClick(target, Qt::LeftButton, {}, target->rect().center());
        }
    }

    QVERIFY(window->isEditing());
    ProgramEditor *editor = window->editor();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QVERIFY(!window->ScrollBox1->isVisible());
    QCOMPARE(inWindow(editor, window.get()), listing);
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->programText(), textShown);
    QCOMPARE(caretOf(*window), QPoint(1, caretLine));
    // A run in progress stopped first; Start and Auto run what is typed.
    QVERIFY(!window->Timer1->isEnabled());
    QCOMPARE(enabledButtons(*window), "E--E-");
    // Entering the editor during a run ends it the way Stop does, with the closing message on the
    // screen. At rest there was no run and so no message to look for.
    if (wasRunning)
        QCOMPARE(screenLines(window->mOut).last(), endMessage);
    // None of the titles has the asterisk: opening the editor is not yet a change.
    QCOMPARE(window->windowTitle(), program == "lesson" ? lessonCaption
                                    : program == "sum"
                                        ? QStringLiteral("sum.pas — Обработка двумерных массивов")
                                        : QStringLiteral("bad.pas — Обработка двумерных массивов"));
}

void EditingTest::theAreasStayGreyed()
{
    // An own program stopped mid-run: its values, and what it printed, stay.
    QTemporaryDir folder;
    const auto window = windowWithSum(folder);
    window->bbStart->click();
    for (int step = 1; step < 7; ++step)
        window->bbNext->click();
    // Stopped before the first picture, so that the closing message is already in it and the
    // greying is the only difference left between the two.
    window->bbStop->click();
    // Names, captions and colours of the boxes, read from the widgets and not from pixels. They
    // have to stay the same although the picture gets paler, which shows that the boxes themselves
    // were not changed.
    const auto boxesShown = [&window] {
        QStringList boxes;
        for (const TPanel *box : window->Panel2->findChildren<TPanel *>())
            boxes << box->objectName() + ' ' + box->caption() + ' ' + QString::number(box->color());
        return boxes;
    };
    const QStringList boxes = boxesShown();
    const QStringList screen = screenLines(window->mOut);
    const QImage before = picture(window->Panel2);

    press(*window, Qt::Key_F2);
    QVERIFY(window->isEditing());
    const QImage greyed = picture(window->Panel2);
    QCOMPARE(boxesShown(), boxes);
    QCOMPARE(screenLines(window->mOut), screen);

    // Each pixel as it was, two thirds of the way to the window's grey: the
    // same picture, paler, every part of it.
    QCOMPARE(greyed.size(), before.size());
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    // The share of grey in the mixture, 170 of 255 or two thirds. Where the grey is 240, a white
    // channel becomes 255 - 15 * 2/3 = 245 and a black one 0 + 240 * 2/3 = 160.
    const double veil = 170.0 / 255.0;
    const auto expected = [veil](int channel, int grey) {
        return channel + (grey - channel) * veil;
    };
    int wrong = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QRgb was = before.pixel(x, y);
            const QRgb now = greyed.pixel(x, y);
            // Blending in whole numbers rounds differently from this calculation, so each channel
            // may be off by 2.
            if (qAbs(qRed(now) - expected(qRed(was), face.red())) > 2
                || qAbs(qGreen(now) - expected(qGreen(was), face.green())) > 2
                || qAbs(qBlue(now) - expected(qBlue(was), face.blue())) > 2)
                ++wrong;
        }
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels are not greyed").arg(wrong)));
    // The screen's cream, for one, is paler now.
    const QPoint cream = window->mOut->viewport()->mapTo(window->Panel2, QPoint(4, 4));
    // pixel() counts in device pixels and the point is in widget coordinates, so it is multiplied
    // by the scale.
    const qreal scale = before.devicePixelRatio();
    // Guards the comparison above it: pixels that were the window's grey from the start would
    // satisfy the formula with no veil at all.
    QVERIFY(greyed.pixel(cream * scale) != before.pixel(cream * scale));

    // A click there reaches neither the screen nor a box.
    for (QWidget *area : {static_cast<QWidget *>(window->mOut->viewport()),
                          static_cast<QWidget *>(window->memoryArea())}) {
        const QPoint centre = area->mapTo(window.get(), area->rect().center());
        // childAt() gives the topmost widget that takes the mouse at this point and passes over
        // those transparent to it. Something else must therefore lie above the area; a cover that
        // let clicks through would not be enough.
        QWidget *hit = window->childAt(centre);
        QVERIFY(hit);
        QVERIFY(hit != area && !area->isAncestorOf(hit));
    }
}

void EditingTest::theWindowWhileEditing()
{
    // Everything but the listing's place and the greyed areas as it was;
    // in the listing's place the editor, drawn as the listing with every
    // line black, as Stop leaves it.
    const auto window = shownWindow();
    window->bbStart->click();
    window->bbStop->click();
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    // Taken with the focus cleared, because a focus frame would be in this picture and gone from
    // the next one, and outside the listing's place not a single pixel may differ.
    const QImage before = picture(window.get());
    press(*window, Qt::Key_F2);
    QVERIFY(window->isEditing());
    const QImage editing = picture(window.get());
    QCOMPARE(editing.size(), before.size());

    const qreal scale = before.devicePixelRatio();
    // Turns a rectangle of the window into device pixels. At scale 2, a place at (10, 20) sized 30
    // by 40 becomes (20, 40) sized 60 by 80.
    const auto device = [scale](const QRect &rect) {
        return QRect((QPointF(rect.topLeft()) * scale).toPoint(),
                     (QSizeF(rect.size()) * scale).toSize());
    };
    // The listing is hidden by now, but a hidden widget still has its position and size.
    const QRect listing = device(inWindow(window->ScrollBox1, window.get()));
    const QRect greyed = device(inWindow(window->Panel2, window.get()));
    // Left of the scroll bars, whose sliders differ (the listing scrolls by
    // pixels, the editor by rows), and below the caret's row.
    const QScrollBar *bar = window->editor()->verticalScrollBar();
    const int barLeft = device(inWindow(bar, window.get())).left();
    // The caret is on the first row here, as F2 at rest puts it there, so leaving out one row from
    // the top of the text keeps the caret out of the comparison.
    const int belowCaret = device(inWindow(window->editor()->viewport(), window.get())).top()
                           + qRound(window->editor()->rowHeight() * scale);
    // Two different demands are counted apart: no difference at all outside the listing's place,
    // and a few within it, measured against the number of pixels compared there.
    int elsewhere = 0;
    int inListing = 0;
    int compared = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QPoint at(x, y);
            const QRgb a = before.pixel(at);
            const QRgb b = editing.pixel(at);
            // The greyed areas are meant to differ; theAreasStayGreyed() checks them by their own
            // formula.
            if (greyed.contains(at))
                continue;
            if (!listing.contains(at)) {
                elsewhere += a != b;
                continue;
            }
            if (x >= barLeft || y < belowCaret)
                continue;
            ++compared;
            // Small differences in the smoothing of letters pass; a pixel counts only when one of
            // its channels is off by more than 4.
            if (qAbs(qRed(a) - qRed(b)) > 4 || qAbs(qGreen(a) - qGreen(b)) > 4
                || qAbs(qBlue(a) - qBlue(b)) > 4)
                ++inListing;
        }
    QCOMPARE(elsewhere, 0);
    qInfo("%d of %d pixels of the listing's place differ by more than 4 of 255", inListing,
          compared);
    // One pixel in ten thousand may differ. The division is in whole numbers: 250000 pixels
    // compared allow 25, and fewer than 10000 allow none.
    QVERIFY2(inListing <= compared / 10000,
             qPrintable(QStringLiteral("%1 pixels differ").arg(inListing)));
}

void EditingTest::theEditorKeepsTheListingsPlaceAsTheWindowChanges()
{
    // A line longer than the listing at the window's own size, so that an
    // enlarged window gives the listing more room.
    QTemporaryDir folder;
    const QString file = writeFile(
        folder.filePath("wide.pas"),
        "program wide;\n"
        "{ Сложить числа от одного до десяти и напечатать сумму, а потом ещё раз то же самое }\n"
        "var\n"
        "  i, s: integer;\n"
        "begin\n"
        "  s := 0;\n"
        "  for i := 1 to 10 do s := s + i;\n"
        "  writeln('Сумма чисел от одного до десяти равна ', s, ', как и следовало ожидать');\n"
        "end.\n");
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(file));
    const QSize own = window->size();
    // The system may carry out a resize later than it is asked for, so this waits until the window
    // has the size. It gives false when that does not happen in time.
    const auto resizedTo = [&](QSize size) {
        window->resize(size);
        return QTest::qWaitFor([&] {
            QApplication::processEvents();
            return window->size() == size;
        });
    };
    QVERIFY(resizedTo({1280, 1024}));
    // The listing's own width at both sizes is measured before editing, and the editor is then
    // held to these two numbers.
    const int wide = window->ScrollBox1->width();
    QVERIFY(resizedTo(own));
    const int narrow = window->ScrollBox1->width();
    // With equal widths the comparisons after this would pass even for an editor that never
    // followed the window.
    QVERIFY2(wide > narrow, "the listing should get more room in a larger window");

    press(*window, Qt::Key_F2);
    QVERIFY(window->isEditing());
    // Tried repeatedly, since the editor may get its new place only after the window's own resize
    // has been handled.
    QTRY_COMPARE(window->editor()->width(), narrow);
    QVERIFY(resizedTo({1280, 1024}));
    QTRY_COMPARE(window->editor()->width(), wide);
    QVERIFY(resizedTo(own));
    QTRY_COMPARE(window->editor()->width(), narrow);
}

void EditingTest::leavingUnchangedLeavesTheWindowAsItWas_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("leave"); // "Escape", "typed and undone"
    QTest::newRow("the lesson at rest, Escape") << "lesson"
                                                << "Escape";
    QTest::newRow("the lesson, typed and undone") << "lesson"
                                                  << "typed and undone";
    QTest::newRow("an own program stopped") << "sum"
                                            << "Escape";
}

void EditingTest::leavingUnchangedLeavesTheWindowAsItWas()
{
    QFETCH(QString, program);
    QFETCH(QString, leave);

    QTemporaryDir folder;
    auto window = program == "sum" ? windowWithSum(folder) : shownWindow();
    if (program == "sum") {
        // A run that was started, stepped and stopped leaves its values and messages in the
        // window, and passing through the editor must not wipe them.
        window->bbStart->click();
        window->bbNext->click();
        window->bbStop->click();
    }
    // Remembered as a widget, because leaving the editor has to give the focus back to this very
    // one.
    QWidget *focus = QApplication::focusWidget();
    const QImage firstTab = picture(window.get());
    window->PageControl1->setCurrentIndex(1);
    const QImage secondTab = picture(window.get());
    window->PageControl1->setCurrentIndex(0);
    const QString caption = window->windowTitle();

    press(*window, Qt::Key_F2);
    if (leave == "typed and undone") {
        typeAt(*window, 6, 3, QStringLiteral("x := 1; "));
        // Showing the second tab while the text is changed puts the changed text there, so leaving
        // has to put the old text back as well.
        window->PageControl1->setCurrentIndex(1);
        window->PageControl1->setCurrentIndex(0);
        // Changing tabs may move the focus, and press() sends its keys to whatever has it.
        window->editor()->setFocus();
        // The typed text has 8 characters, so 8 undos are enough even if each takes back only one;
        // any left over find nothing to undo.
        for (int undo = 0; undo < 8; ++undo)
            press(*window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->editor()->programText(), lessonText);
    }
    press(*window, Qt::Key_Escape);

    QVERIFY(!window->isEditing());
    QVERIFY(!window->editor()->isVisible());
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(QApplication::focusWidget(), focus);
    // Compared pixel by pixel with no tolerance, on this tab and then on the other one.
    QCOMPARE(picture(window.get()), firstTab);
    window->PageControl1->setCurrentIndex(1);
    QCOMPARE(picture(window.get()), secondTab);
}

void EditingTest::errorsShowOnTheTaskLine()
{
    const auto window = shownWindow();
    press(*window, Qt::Key_F2);
    // "randomize;" loses its semicolon: the error is found where the next
    // statement begins, line 7, column 3.
    placeCaret(*window, 6, 13);
    press(*window, Qt::Key_Backspace);
    waitForCheck(*window);
    QVERIFY2(window->Label4->caption().startsWith("Строка 7, позиция 3"),
             qPrintable(window->Label4->caption()));
    QCOMPARE(window->Label4->color(), errorRed);
    const QImage taskLine = picture(window->Label4);
    // A point close to the left edge at half height, where the line's ground is expected; it shows
    // that the colour is really painted and not only set.
    QCOMPARE(taskLine.pixel(2, taskLine.height() / 2), shownAs(errorRed));
    // Nothing of it on the greyed screen.
    QVERIFY(screenLines(window->mOut).isEmpty());

    // The caret is still where Backspace left it, so the semicolon returns to its old place.
    type(*window, ";");
    waitForCheck(*window);
    QCOMPARE(window->Label4->caption(), lessonTask);
    QCOMPARE(window->Label4->color(), buttonFace);

    // Left with the error, the task line is the program's again and the
    // error shows as a program's error does.
    press(*window, Qt::Key_Backspace);
    // No wait for the check here: leaving must find the error by itself, even when the check after
    // the last key has not run yet.
    press(*window, Qt::Key_Escape);
    QCOMPARE(window->Label4->color(), buttonFace);
    QCOMPARE(window->Label4->caption(), lessonTask);
    QCOMPARE(errorLines(*window), QList<int>{7});
}

void EditingTest::leavingRunsTheEditedText_data()
{
    QTest::addColumn<QString>("leave");
    // 0 stands for no highlighted line, which is how a program at rest looks.
    QTest::addColumn<int>("line"); // highlighted after leaving
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<bool>("timerOn");

    QTest::newRow("Escape") << "Escape" << 0 << "E--E-" << false;
    QTest::newRow("F5") << "F5" << 6 << "-EE-E" << false;
    QTest::newRow("Start") << "Start" << 6 << "-EE-E" << false;
    QTest::newRow("Auto") << "Auto" << 6 << "--E-E" << true;
}

void EditingTest::leavingRunsTheEditedText()
{
    QFETCH(QString, leave);
    QFETCH(int, line);
    QFETCH(QString, buttons);
    QFETCH(bool, timerOn);

    QTemporaryDir folder;
    const auto window = windowWithSum(folder);
    window->bbStart->click();
    // A run is in progress when editing starts. Its position and values must not survive into the
    // program that leaves the editor.
    window->bbNext->click();
    editSumToFour(*window);
    QCOMPARE(window->editor()->programText(), sumToFour);
    if (leave == "Escape" || leave == "F5")
        press(*window, leave == "F5" ? Qt::Key_F5 : Qt::Key_Escape);
    else
        QTest::mouseClick(leave == "Start" ? window->bbStart : window->bbAuto, Qt::LeftButton);

    QVERIFY(!window->isEditing());
    QVERIFY(window->ScrollBox1->isVisible());
    QCOMPARE(window->Memo1->toPlainText(), sumToFour);
    QCOMPARE(window->listingLine(4).text, "  a: array[1..4] of integer;");
    // The asterisk marks changes not yet written to the file: the edited text runs without having
    // been saved.
    QCOMPARE(window->windowTitle(), "sum.pas* — Обработка двумерных массивов");
    QCOMPARE(highlightedLine(*window), line);
    QCOMPARE(enabledButtons(*window), buttons);
    QCOMPARE(window->Timer1->isEnabled(), timerOn);
    // Memory laid out from the new declarations, as a program just opened.
    QCOMPARE(ownBox(*window, "a", 4), "?!");
    // The declaration now ends at 4, so index 4 has a box, still without a value, and index 5 has
    // none.
    QCOMPARE(ownBox(*window, "a", 5), "no box");
    // A run afresh: nothing to step back to on its first step.
    if (line != 0) {
        // PageUp steps back. If steps of the run from before the edit were still remembered, the
        // highlight would move.
        press(*window, Qt::Key_PageUp);
        QCOMPARE(highlightedLine(*window), line);
        // In automatic mode the run is paused first, so that the loop after this can go on with
        // Next.
        if (window->isAuto())
            window->bbPauseAuto->click();
        // Next is disabled when the program has ended, which ends the loop without counting steps.
        while (window->bbNext->isEnabled())
            window->bbNext->click();
        // The result of the edited text: 1 + 2 + 3 + 4 = 10, where the old text would give 6.
        QCOMPARE(screenLines(window->mOut), QStringList({"s = 10", "", endMessage}));
        QCOMPARE(ownBox(*window, "a", 4), "4");
    }
}

void EditingTest::aTextWithAnErrorDoesNotStart_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("F5") << "F5";
    QTest::newRow("Start") << "Start";
    QTest::newRow("Auto") << "Auto";
}

void EditingTest::aTextWithAnErrorDoesNotStart()
{
    QFETCH(QString, leave);
    QTemporaryDir folder;
    const auto window = windowWithSum(folder);
    press(*window, Qt::Key_F2);
    // "s = 0;" with no colon: line 6, column 5.
    placeCaret(*window, 6, 5);
    press(*window, Qt::Key_Delete);
    if (leave == "Escape" || leave == "F5")
        press(*window, leave == "F5" ? Qt::Key_F5 : Qt::Key_Escape);
    else
        QTest::mouseClick(leave == "Start" ? window->bbStart : window->bbAuto, Qt::LeftButton);

    QVERIFY(!window->isEditing());
    QCOMPARE(errorLines(*window), QList<int>{6});
    // No button is enabled, so there is no way to start this program until its text is edited.
    QCOMPARE(enabledButtons(*window), "-----");
    QVERIFY(!window->Timer1->isEnabled());
    const QStringList screen = screenLines(window->mOut);
    QVERIFY2(!screen.isEmpty() && screen.first().startsWith("Строка 6, позиция 5"),
             qPrintable(screen.join('|')));
    // Escape only leaves the editor, so the error stands alone on the screen. The other three ways
    // ask for a run, and a second line says why there is none.
    if (leave == "Escape")
        QCOMPARE(screen.size(), 1);
    else
        QCOMPARE(screen, QStringList({screen.first(),
                                      "Программа с ошибкой не запускается: исправьте её (F2)."}));
    // Back into editing at the error's line.
    press(*window, Qt::Key_F2);
    // The caret goes to the line of the error but to its start, not to column 5 where the error
    // was found.
    QCOMPARE(caretOf(*window), QPoint(1, 6));
    QCOMPARE(enabledButtons(*window), "E--E-");
    placeCaret(*window, 6, 5);
    type(*window, ":");
    press(*window, Qt::Key_F5);
    // With the colon back the program starts from its first statement, and the mark on the line is
    // gone.
    QCOMPARE(highlightedLine(*window), 6);
    QCOMPARE(errorLines(*window), QList<int>());
}

void EditingTest::theSecondTabShowsTheTextAsEdited()
{
    const auto window = shownWindow();
    press(*window, Qt::Key_F2);
    // The typed text ends with a line end, so the whole lesson moves down by one line.
    typeAt(*window, 1, 1, QStringLiteral("{ вариант }\n"));
    window->PageControl1->setCurrentIndex(1);
    QCOMPARE(window->Memo1->toPlainText(), "{ вариант }\n" + lessonText);
    QVERIFY(window->Memo1->isReadOnly());
    window->PageControl1->setCurrentIndex(0);
    // The tab was changed, so the editor needs the focus back before more keys are sent.
    window->editor()->setFocus();
    typeAt(*window, 1, 3, QStringLiteral("новый "));
    // Not on every keystroke: only when shown, or when editing ends.
    QCOMPARE(window->Memo1->toPlainText(), "{ вариант }\n" + lessonText);
    // Ending the editing is the other moment at which the second tab takes over the text.
    press(*window, Qt::Key_Escape);
    QCOMPARE(window->Memo1->toPlainText(), "{ новый вариант }\n" + lessonText);
    // Its comment is its task now.
    QCOMPARE(window->Label4->caption(), "новый вариант");
}

void EditingTest::theLessonChangedAndBack_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("not saved") << "Не сохранять";
    QTest::newRow("saved first") << "Сохранить";
}

void EditingTest::theLessonChangedAndBack()
{
    QFETCH(QString, answer);

    // What a fresh window shows, to hold the lesson against at the end.
    const auto fresh = shownWindow();
    // Pictures of both tabs from a window nobody has touched; after all the changes the other
    // window has to match them exactly.
    const QImage designed = picture(fresh.get());
    fresh->PageControl1->setCurrentIndex(1);
    const QImage designedText = picture(fresh.get());
    // Closed so that the second window is the active one and gets the keys.
    fresh->close();

    const auto window = shownWindow();
    press(*window, Qt::Key_F2);
    // Values from 11 to 20 instead of 1 to 10.
    typeAt(*window, 9, 29, QStringLiteral("1"));
    QCOMPARE(window->editor()->document()->findBlockByNumber(8).text(),
             "      A[i, j] := random(10)+11;");
    QCOMPARE(window->windowTitle(), "Программа урока (изменена)* — Обработка двумерных массивов");
    press(*window, Qt::Key_F5);

    // An own program stepped by the engine: its memory area, not the
    // lesson's boxes; the lesson's task.
    QVERIFY(window->memoryArea());
    QVERIFY(!window->za11->isVisible());
    QCOMPARE(window->windowTitle(), "Программа урока (изменена)* — Обработка двумерных массивов");
    QCOMPARE(window->Label4->caption(), lessonTask);
    QCOMPARE(highlightedLine(*window), 6);
    for (int step = 0; step < 3; ++step)
        window->bbNext->click();
    QCOMPARE(highlightedLine(*window), 9);
    window->bbNext->click();
    const QString shownValue = ownBox(*window, "A", 1, 1);
    // toInt() gives 0 for a caption that is not a number, so an empty or unset box fails here too.
    QVERIFY2(shownValue.toInt() >= 11 && shownValue.toInt() <= 20, qPrintable(shownValue));

    press(*window, Qt::Key_L, Qt::ControlModifier);
    QMessageBox *question = shown<QMessageBox>(*window);
    QVERIFY(question);
    // The changed lesson has no file, so the question speaks of the lesson's program instead of
    // giving a file name.
    QCOMPARE(question->text(), "Сохранить изменения в программе урока?");
    answerWith(*window, answer);
    // Only this answer leads on to the save dialog, because the changed lesson has no file to go
    // to yet.
    if (answer == "Сохранить") {
        QTemporaryDir folder;
        chooseName(*window, folder.path(), "вариант");
        // Read inside this block, since the temporary folder is deleted at its end. The byte order
        // mark and the platform's line ends are taken out first, so that one expected text fits
        // all systems. The task stands in front as a comment although it was never typed.
        QCOMPARE(QString::fromUtf8(fileBytes(folder.filePath("вариант.pas")))
                     .remove(QChar(0xFEFF))
                     .replace("\r\n", "\n"),
                 "{ " + lessonTask + " }\n"
                     + QString(lessonText).replace("random(10)+1;", "random(10)+11;"));
    }

    // From here on both answers must give the same result: the lesson as a fresh window shows it.
    QCOMPARE(window->windowTitle(), lessonCaption);
    QVERIFY(!window->memoryArea());
    QCOMPARE(enabledButtons(*window), "E--E-");
    QCOMPARE(window->Memo1->toPlainText(), lessonText);
    QCOMPARE(picture(window.get()), designed);
    window->PageControl1->setCurrentIndex(1);
    QCOMPARE(picture(window.get()), designedText);
    window->PageControl1->setCurrentIndex(0);
    // And the lesson steps as it does, by its own state machine.
    window->bbStart->click();
    window->bbNext->click();
    QCOMPARE(window->z_i->caption(), "1");
}

void EditingTest::theLessonsOwnTextIsTheLessonAgain()
{
    const auto fresh = shownWindow();
    const QImage designed = picture(fresh.get());
    QVERIFY(fresh->focusWidget());
    // The widgets of two windows are different objects, so the one that had the focus is
    // remembered by its name and looked up in the other window later.
    const QString freshFocus = fresh->focusWidget()->objectName();
    fresh->close();

    // Changed, run, then typed back to what it was: the lesson itself.
    const auto window = shownWindow();
    press(*window, Qt::Key_F2);
    typeAt(*window, 9, 29, QStringLiteral("1"));
    press(*window, Qt::Key_Escape);
    // After this first change the program counts as an own one, with a memory area. That is the
    // state the rest of the test has to undo.
    QVERIFY(window->memoryArea());
    press(*window, Qt::Key_F2);
    // Behind the inserted digit: it went in at column 29, so Backspace from column 30 removes that
    // one.
    placeCaret(*window, 9, 30);
    press(*window, Qt::Key_Backspace);
    // The title changes while the editor is still open: it is the text that decides whether this
    // is the lesson, not the fact that it was edited before.
    QCOMPARE(window->windowTitle(), lessonCaption);
    press(*window, Qt::Key_Escape);
    QVERIFY(!window->memoryArea());
    QCOMPARE(window->windowTitle(), lessonCaption);
    // The focus where a fresh window has it (the tab strip): Windows draws
    // its frame.
    QWidget *focus = window->findChild<QWidget *>(freshFocus);
    QVERIFY(focus);
    focus->setFocus(Qt::OtherFocusReason);
    QCOMPARE(picture(window.get()), designed);
}

void EditingTest::ctrlNStartsANewProgramToWrite()
{
    const auto window = shownWindow();
    // Begun on the other tab, so that Ctrl+N has to bring back the tab with the editor.
    window->PageControl1->setCurrentIndex(1);
    press(*window, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(window->PageControl1->currentIndex(), 0);
    QVERIFY(window->isEditing());
    QCOMPARE(QApplication::focusWidget(), window->editor());
    QCOMPARE(caretOf(*window), QPoint(1, 1));
    QCOMPARE(window->windowTitle(), "Новая программа — Обработка двумерных массивов");
    QVERIFY(window->editor()->programText().startsWith("{ Новая программа"));
    QVERIFY(window->memoryArea());
    press(*window, Qt::Key_F5);
    // The text a new program starts with already runs as it is.
    QCOMPARE(enabledButtons(*window), "-EE-E");
    // Nothing typed: nothing to save, nothing asked on Ctrl+L.
    press(*window, Qt::Key_L, Qt::ControlModifier);
    // A new program nobody has typed into does not count as changed, although it was never saved.
    QVERIFY(!shown<QMessageBox>(*window));
    QCOMPARE(window->windowTitle(), lessonCaption);
}

void EditingTest::aFileDroppedOnTheEditorOpens()
{
    QTemporaryDir folder;
    const QString other =
        writeFile(folder.filePath("other.pas"), "program other;\nbegin\n  writeln(1);\nend.\n");
    const auto window = shownWindow();
    press(*window, Qt::Key_F2);
    // In a scrolling text widget, drag and drop events arrive at the viewport and not at the
    // widget around it.
    QWidget *text = window->editor()->viewport();
    QMimeData data;
    // The data holds both a file address and a plain text, as a drag from a file manager may. A
    // text editor would by itself insert the text, so this shows that the address is preferred.
    data.setUrls({QUrl::fromLocalFile(other)});
    data.setText(other);
    const QPoint at = text->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text, &enter);
    // A drop follows only where the entering drag was accepted, so this is checked before the drop
    // is sent.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text, &drop);
    // Opened, not its name typed into the lesson.
    QVERIFY(!window->isEditing());
    QCOMPARE(window->windowTitle(), "other.pas — Обработка двумерных массивов");
    QCOMPARE(window->document().text(), QString::fromUtf8(fileBytes(other)));
}

void EditingTest::saving_data()
{
    QTest::addColumn<QString>("program"); // "file", "pasted"
    QTest::addColumn<QString>("keys");    // "Ctrl+S", "Ctrl+Shift+S"
    QTest::addColumn<bool>("whileEditing");
    QTest::addColumn<QString>("savedAs"); // the file written, in the test's folder

    QTest::newRow("Ctrl+S, a file, while editing") << "file"
                                                   << "Ctrl+S" << true << "sum.pas";
    QTest::newRow("Ctrl+S, a file, after editing") << "file"
                                                   << "Ctrl+S" << false << "sum.pas";
    QTest::newRow("Ctrl+S, a pasted program: the dialog") << "pasted"
                                                          << "Ctrl+S" << false << "sum.pas";
    QTest::newRow("Ctrl+Shift+S, a file: another name") << "file"
                                                        << "Ctrl+Shift+S" << true << "sum2.pas";
}

void EditingTest::saving()
{
    QFETCH(QString, program);
    QFETCH(QString, keys);
    QFETCH(bool, whileEditing);
    QFETCH(QString, savedAs);

    QTemporaryDir folder;
    QString path;
    std::unique_ptr<TForm1> window;
    if (program == "file") {
        // Keeps the path of the original, which saving under another name must leave as it was.
        window = windowWithSum(folder, &path);
    } else {
        window = shownWindow();
        // Pasted outside the editor, a clipboard text becomes the program shown. It has no file,
        // so a plain Ctrl+S has to ask for a name.
        QApplication::clipboard()->setText(sumProgram);
        press(*window, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window->windowTitle(),
                 "Программа из буфера обмена — Обработка двумерных массивов");
    }
    // Opens the editor and leaves it open, so the rows that save after editing have to press
    // Escape themselves.
    editSumToFour(*window);
    if (!whileEditing)
        press(*window, Qt::Key_Escape);
    QVERIFY(window->windowTitle().contains("* — "));

    const QKeySequence sequence(keys);
    // The row's text is read as a key sequence, and its one combination is split into the key and
    // the modifiers press() takes.
    press(*window, sequence[0].key(), sequence[0].keyboardModifiers());
    if (program == "pasted" || keys == "Ctrl+Shift+S") {
        auto *dialog = shown<QFileDialog>(*window);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), "Сохранить программу");
        // Canonical paths are compared because a temporary folder can be reached through a
        // symbolic link, and then the same folder has two spellings.
        if (program == "pasted")
            QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                     QDir(documentsFolder()).canonicalPath());
        // Given without its extension, "sum2" for "sum2.pas", so the file found afterwards shows
        // that the extension was added.
        chooseName(*window, folder.path(), QFileInfo(savedAs).completeBaseName());
    }
    QVERIFY(!shown<QMessageBox>(*window));
    // A program without a file is written in UTF-8 with its mark, with the
    // platform's line ends; a file as it was read.
    QCOMPARE(QString::fromUtf8(fileBytes(folder.filePath(savedAs)))
                 .remove(QChar(0xFEFF))
                 .replace("\r\n", "\n"),
             sumToFour);
    // Saving under another name writes only the new file; the first one still has the text it was
    // opened with.
    if (keys == "Ctrl+Shift+S")
        QCOMPARE(fileBytes(path), sumProgram.toUtf8());
    QCOMPARE(window->windowTitle(), savedAs + " — Обработка двумерных массивов");
    QCOMPARE(window->isEditing(), whileEditing);
    if (whileEditing) {
        // Editing goes on, and leaving it runs what was saved.
        QCOMPARE(window->focusWidget(), window->editor());
        // Closing the dialog may leave no window active, and the F5 after this would then not
        // reach the editor.
        QApplication::setActiveWindow(window.get());
        press(*window, Qt::Key_F5);
        QCOMPARE(enabledButtons(*window), "-EE-E");
    }
    // Nothing left to ask about.
    press(*window, Qt::Key_L, Qt::ControlModifier);
    // Going to the lesson without a question is the proof that the program counts as saved.
    QVERIFY(!shown<QMessageBox>(*window));
    QCOMPARE(window->windowTitle(), lessonCaption);
}

void EditingTest::theSavedLessonKeepsItsTask_data()
{
    QTest::addColumn<QString>("typed"); // at the start of line 9, or none
    QTest::addColumn<bool>("whileEditing");
    QTest::addColumn<QString>("task");

    QTest::newRow("changed, saved while editing") << "  A[1, 1] := 0;\n" << true << lessonTask;
    QTest::newRow("changed, saved after editing") << "  A[1, 1] := 0;\n" << false << lessonTask;
    QTest::newRow("unchanged, saved as it is shown") << QString() << false << lessonTask;
    QTest::newRow("unchanged, saved while editing") << QString() << true << lessonTask;
}

void EditingTest::theSavedLessonKeepsItsTask()
{
    QFETCH(QString, typed);
    QFETCH(bool, whileEditing);
    QFETCH(QString, task);

    QTemporaryDir folder;
    const auto window = shownWindow();
    // The row "unchanged, saved as it is shown" skips this, so the lesson is saved without ever
    // having been in the editor.
    if (!typed.isEmpty() || whileEditing)
        press(*window, Qt::Key_F2);
    if (!typed.isEmpty())
        typeAt(*window, 9, 1, typed);
    if (!whileEditing && window->isEditing())
        press(*window, Qt::Key_Escape);
    press(*window, Qt::Key_S, Qt::ControlModifier);
    chooseName(*window, folder.path(), "lab");
    QVERIFY(!shown<QMessageBox>(*window));
    // The task line and the second tab are certain to show the program only after editing, and
    // they are compared below.
    if (window->isEditing())
        press(*window, Qt::Key_Escape);

    // The file carries the lesson's task, as a program's file does: its
    // first comment.
    const QString path = folder.filePath("lab.pas");
    // Split into lines with the mark and the platform's line ends removed, so the comparisons hold
    // on each system.
    const QStringList saved =
        QString::fromUtf8(fileBytes(path)).remove(QChar(0xFEFF)).replace("\r\n", "\n").split('\n');
    QCOMPARE(saved.first(), "{ " + lessonTask + " }");
    QCOMPARE(saved.mid(1, 8), lessonProgram.mid(0, 8));

    // The window shows what the file shows when it is opened.
    QCOMPARE(window->Label4->caption(), task);
    QCOMPARE(window->windowTitle(), "lab.pas — Обработка двумерных массивов");
    // A second window reads the file afresh. Title, task, text and listing of the first must agree
    // with it, so nothing may depend on whether a program was saved here or opened.
    const auto opened = shownWindow();
    QVERIFY(opened->openProgramFile(path));
    QCOMPARE(opened->Label4->caption(), task);
    QCOMPARE(window->windowTitle(), opened->windowTitle());
    QCOMPARE(window->Memo1->toPlainText(), opened->Memo1->toPlainText());
    QCOMPARE(window->listingLineCount(), opened->listingLineCount());
    QCOMPARE(window->listingLine(1).text, opened->listingLine(1).text);
}

void EditingTest::unsavedChangesAreAskedAbout_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("answer");

    // Seven ways to lose the program times three answers make 21 rows, each named after its pair.
    for (const char *route :
         {"Ctrl+L", "Ctrl+N", "Ctrl+O", "drop", "Ctrl+V", "close", "Ctrl+L while editing"})
        for (const char *answer : {"Сохранить", "Не сохранять", "Отмена"})
            QTest::addRow("%s, %s", route, answer) << route << answer;
}

void EditingTest::unsavedChangesAreAskedAbout()
{
    QFETCH(QString, route);
    QFETCH(QString, answer);

    QTemporaryDir folder;
    QString path;
    const auto window = windowWithSum(folder, &path);
    const QString other =
        writeFile(folder.filePath("other.pas"), "program other;\nbegin\n  writeln(1);\nend.\n");
    editSumToFour(*window);
    // Only the last route keeps the editor open; the others start from the changed program in the
    // listing.
    if (!route.endsWith("while editing"))
        press(*window, Qt::Key_Escape);
    const QString changedCaption = QStringLiteral("sum.pas* — Обработка двумерных массивов");
    QCOMPARE(window->windowTitle(), changedCaption);

    if (route.startsWith("Ctrl+L")) {
        press(*window, Qt::Key_L, Qt::ControlModifier);
    } else if (route == "Ctrl+N") {
        press(*window, Qt::Key_N, Qt::ControlModifier);
    } else if (route == "Ctrl+O") {
        press(*window, Qt::Key_O, Qt::ControlModifier);
        auto *dialog = window->findChild<QFileDialog *>();
        QVERIFY(dialog);
        dialog->selectFile(other);
        // accept() can be called from outside through QDialog, where it is public. It is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
    } else if (route == "drop") {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        // Dropped over the screen area, but the events go to the window itself, which takes files
        // anywhere outside the editor.
        const QPoint at = window->mOut->mapTo(window.get(), window->mOut->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
    } else if (route == "Ctrl+V") {
        QApplication::clipboard()->setText(QString::fromUtf8(fileBytes(other)));
        press(*window, Qt::Key_V, Qt::ControlModifier);
    } else {
        window->close();
    }
    QMessageBox *question = shown<QMessageBox>(*window);
    QVERIFY(question);
    QCOMPARE(question->text(), "Сохранить изменения в «sum.pas»?");
    // On the way to closing, too, the window stays open until the question has been answered.
    QVERIFY(window->isVisible());
    answerWith(*window, answer);

    // Only the answer to save changes the file; after the other two it still has the old text.
    QCOMPARE(fileBytes(path), (answer == "Сохранить" ? sumToFour : sumProgram).toUtf8());
    if (answer == "Отмена") {
        // Nothing happened: the changed program is still there, unsaved.
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), changedCaption);
        QCOMPARE(window->document().text(), sumToFour);
        // Cancelling keeps the mode as well: an editor that was open stays open.
        QCOMPARE(window->isEditing(), route.endsWith("while editing"));
        return;
    }
    // What the window shows once the route has been followed to its end. For "close" the value is
    // not used, as that case returns before the comparison.
    const QString expected =
        route.startsWith("Ctrl+L") ? lessonCaption
        : route == "Ctrl+N"        ? QStringLiteral("Новая программа — Обработка двумерных массивов")
        : route == "Ctrl+V"
            ? QStringLiteral("Программа из буфера обмена — Обработка двумерных массивов")
            : QStringLiteral("other.pas — Обработка двумерных массивов");
    if (route == "close") {
        QVERIFY(!window->isVisible());
        return;
    }
    QCOMPARE(window->windowTitle(), expected);
    // The program that came in counts as unchanged, so none of the old one's state has passed to
    // it.
    QVERIFY(!window->document().isModified());
}

void EditingTest::aFailedSaveKeepsTheText_data()
{
    QTest::addColumn<QString>("cause");
    // The start the message has to have. For the missing folder it reaches into the reason; for
    // the other case only the file's name is fixed.
    QTest::addColumn<QString>("says");
    QTest::newRow("its folder is gone") << "folder gone"
                                        << "Файл «sum.pas» не сохранён: папки";
    QTest::newRow("a folder in the file's place") << "folder in place"
                                                  << "Файл «sum.pas» не сохранён";
}

void EditingTest::aFailedSaveKeepsTheText()
{
    QFETCH(QString, cause);
    QFETCH(QString, says);

    QTemporaryDir folder;
    // A folder within the temporary one, so that it can be taken away while the outer one remains
    // for the second save.
    const QString classFolder = folder.filePath("class");
    QVERIFY(QDir().mkpath(classFolder));
    const QString path = writeFile(classFolder + "/sum.pas", sumProgram.toUtf8());
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(path));
    editSumToFour(*window);
    if (cause == "folder gone") {
        QVERIFY(QDir(classFolder).removeRecursively());
    } else {
        QVERIFY(QFile::remove(path));
        // A folder with the file's own name stands in the way, which makes writing fail even for a
        // user who may write anywhere.
        QVERIFY(QDir().mkpath(path));
    }
    press(*window, Qt::Key_S, Qt::ControlModifier);

    QMessageBox *box = shown<QMessageBox>(*window);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), "Программа не сохранена");
    QVERIFY2(box->text().startsWith(says), qPrintable(box->text()));
    // The message has to be closed before the window can be used again.
    box->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
    // Still in the window, still to be saved.
    QVERIFY(window->isEditing());
    QCOMPARE(window->editor()->programText(), sumToFour);
    QCOMPARE(window->windowTitle(), "sum.pas* — Обработка двумерных массивов");
    // Saved elsewhere, it is saved.
    press(*window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    chooseName(*window, folder.path(), "sum");
    // Compared byte for byte: the program came from a file without a mark and with plain line
    // feeds, and it keeps that form under its new place.
    QCOMPARE(fileBytes(folder.filePath("sum.pas")), sumToFour.toUtf8());
    QCOMPARE(window->windowTitle(), "sum.pas — Обработка двумерных массивов");
}

void EditingTest::aReadOnlyFolderSaysWhy()
{
#ifndef Q_OS_UNIX
    QSKIP("permissions are set the Unix way here");
#else
    // The window in a process of its own, as nobody where the test runs as
    // root: root may write anywhere.
    QTemporaryDir folder;
    const QString classFolder = folder.filePath("class");
    QVERIFY(QDir().mkpath(classFolder));
    const QString path = writeFile(classFolder + "/sum.pas", sumProgram.toUtf8());
    // The file itself may be written by everyone, but its folder by no one, so the folder is what
    // the message has to name.
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto enterable =
        readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // A temporary folder is made for its owner alone, and another user could not even reach the
    // file in it; so everyone is let in to read.
    QVERIFY(QFile::setPermissions(folder.path(), enterable | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(classFolder, enterable));
    QVERIFY(QFile::setPermissions(path, readable | QFileDevice::WriteOwner | QFileDevice::WriteGroup
                                            | QFileDevice::WriteOther));

    QProcess helper;
    // The helper's path comes from the build as a macro, so this test cannot run without that
    // program having been built.
    helper.setProgram(QStringLiteral(EDITING_HELPER));
    helper.setArguments({QStringLiteral("window-save"), path, QStringLiteral("{ правка }")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", folder.path());
    // The helper shows its window without a display, so it needs none from the account it runs
    // under.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    helper.setProcessEnvironment(environment);
    if (geteuid() == 0) {
        helper.setChildProcessModifier([] {
            constexpr gid_t nobody = 65534;
            // The group is given up first, because once the user is changed the process no longer
            // has the right to change its group. On failure the child ends at once instead of
            // going on as root, and the test fails.
            if (setgid(nobody) != 0 || setuid(nobody) != 0)
                _exit(3);
        });
    }
    helper.start();
    QVERIFY(helper.waitForFinished(120000));
    const QStringList said = QString::fromUtf8(helper.readAllStandardOutput()).split('\n');
    // The number of lines is checked here because at() in the comparisons below needs them to be
    // there; the error output is added to explain a failure.
    QVERIFY2(helper.exitCode() == 0 && said.size() >= 4,
             qPrintable(said.join('|') + helper.readAllStandardError()));
    QCOMPARE(said.at(0), QStringLiteral("Программа не сохранена"));
    QCOMPARE(said.at(1),
             QStringLiteral("Файл «sum.pas» не сохранён: в папку «%1» нельзя записывать. "
                            "Сохраните программу в другую папку (Ctrl+Shift+S).")
                 .arg(QDir::toNativeSeparators(classFolder)));
    QCOMPARE(said.at(2), QStringLiteral("sum.pas* — Обработка двумерных массивов"));
    // The helper's own word that its window still held the typed text after the failed save.
    QCOMPARE(said.at(3), QStringLiteral("text kept"));
    QCOMPARE(fileBytes(path), sumProgram.toUtf8());
#endif
}

void EditingTest::typingInTheWindowIsKeptForRecovery()
{
    const auto window = shownWindow();
    press(*window, Qt::Key_F2);
    typeAt(*window, 1, 1, QStringLiteral("{ Урок 5 }\n"));
    // Taken from the document, which follows the typing, and not from the second tab, which would
    // still have the old text.
    const QString typed = window->document().text();
    QVERIFY(typed.startsWith("{ Урок 5 }\nprogram lab;"));
    // Once the window's own interval has passed: waited for the file, so
    // that a slow machine takes as long as it needs.
    const QDir folder(recoveryFolder());
    QJsonObject kept;
    // True once there is exactly one file and its text is the whole of what was typed. A file
    // written earlier, or one that cannot be read as JSON yet, just means another try. The object
    // read stays in `kept` for the checks after the wait.
    const auto holdsTheTyping = [&] {
        const QStringList files = folder.entryList({"*.json"}, QDir::Files);
        if (files.size() != 1)
            return false;
        kept = QJsonDocument::fromJson(fileBytes(folder.filePath(files.first()))).object();
        return kept.value("text").toString() == typed;
    };
    QTRY_VERIFY_WITH_TIMEOUT(holdsTheTyping(), 60000);
    QCOMPARE(kept.value("origin").toString(), QStringLiteral("lesson"));
    // The text the changes are measured against is kept too, so that a recovered program can still
    // be told from an unchanged one.
    QCOMPARE(kept.value("savedText").toString(), lessonText);
    // Still this window's: nothing to offer to another start meanwhile.
    QVERIFY(RecoveryStore::takeLeftOver(recoveryFolder()).empty());
    window->close();
    answerWith(*window, "Не сохранять");
    // An answered question settles the matter: with the changes given up, the recovery file goes
    // as well.
    QCOMPARE(folder.entryList({"*.json"}, QDir::Files), QStringList());
}

void EditingTest::whatAKilledWindowLeftIsOfferedAtStart_data()
{
    // The first two are captions of the box's buttons; the other two leave the box without
    // pressing either.
    QTest::addColumn<QString>("answer");
    QTest::newRow("Восстановить") << "Восстановить";
    QTest::newRow("Не восстанавливать") << "Не восстанавливать";
    // Only the explicit answer deletes it.
    QTest::newRow("Escape: asked again at the next start") << "Escape";
    QTest::newRow("the box closed: asked again at the next start") << "closed";
}

void EditingTest::whatAKilledWindowLeftIsOfferedAtStart()
{
    QFETCH(QString, answer);
    const bool takeBack = answer == "Восстановить";

    QProcess helper;
    helper.setProgram(QStringLiteral(EDITING_HELPER));
    // The helper gets the folder of this test, so what it leaves behind is where the window here
    // looks.
    helper.setArguments({QStringLiteral("type"), recoveryFolder()});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    helper.setProcessEnvironment(environment);
    helper.start();
    QVERIFY(helper.waitForStarted(60000));
    QByteArray said;
    // Output can arrive in pieces, so it is gathered until the word appears. Only then is the text
    // on the disk, and killing the helper earlier might leave nothing to find.
    while (!said.contains("written")) {
        QVERIFY2(helper.state() == QProcess::Running, helper.readAllStandardError().constData());
        helper.waitForReadyRead(1000);
        said += helper.readAllStandardOutput();
    }
    // Killed and not closed, so it has no chance to tidy up its recovery file. The wait after it
    // matters too: what a running window keeps is not offered to others.
    helper.kill();
    QVERIFY(helper.waitForFinished(60000));
    // Has to be the text the helper types, character for character.
    const QString typed = QStringLiteral("{ напечатано до сбоя }\nbegin\n  writeln(1);\nend.\n");

    const auto window = shownWindow();
    // Taken before the offer, to show later that a refused or postponed one changes nothing in the
    // window.
    const QImage atStart = picture(window.get());
    window->offerLeftOverPrograms();
    QMessageBox *question = shown<QMessageBox>(*window);
    QVERIFY(question);
    QVERIFY2(question->text().contains("новой программе"), qPrintable(question->text()));
    if (answer == "Escape") {
        QTest::keyClick(question, Qt::Key_Escape);
    } else if (answer == "closed") {
        question->close();
    } else {
        answerWith(*window, answer);
    }
    QTest::qWait(0);
    // Boxes deleted with deleteLater() may still exist, because handling events by hand does not
    // carry out such deletions. This forces them, so no closed box stands in the later pictures
    // and searches.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (answer == "Escape" || answer == "closed") {
        // Nothing more is said, nothing changes, and the text waits.
        QVERIFY(!shown<QMessageBox>(*window));
        QCOMPARE(window->windowTitle(), lessonCaption);
        QCOMPARE(picture(window.get()), atStart);
        // Asks as the next start would: the text is still there, once and complete.
        std::vector<LeftOverProgram> found = RecoveryStore::takeLeftOver(recoveryFolder());
        QCOMPARE(found.size(), std::size_t(1));
        QCOMPARE(found.front().state().text, typed);
        // The text found is deleted here by hand, so that the final checks, which expect an empty
        // folder, hold for these rows as well.
        found.front().discard();
    } else if (takeBack) {
        QCOMPARE(window->Memo1->toPlainText(), typed);
        QCOMPARE(window->document().text(), typed);
        // The asterisk shows that a recovered program counts as unsaved, even though nothing was
        // typed in this window.
        QCOMPARE(window->windowTitle(), "Новая программа* — Обработка двумерных массивов");
        QCOMPARE(window->Label4->caption(), "напечатано до сбоя");
        QCOMPARE(enabledButtons(*window), "E--E-");
        // Kept by this window's own recovery now, and still to save.
        QVERIFY(RecoveryStore::takeLeftOver(recoveryFolder()).empty());
        // The recovered text is guarded like typed text: closing asks first, and giving it up
        // removes its recovery file.
        window->close();
        QVERIFY(shown<QMessageBox>(*window));
        answerWith(*window, "Не сохранять");
        QVERIFY(!window->isVisible());
    } else {
        // Refused in so many words: the lesson stays as it was, and the checks below show that the
        // text is gone for good.
        QCOMPARE(window->windowTitle(), lessonCaption);
        QCOMPARE(picture(window.get()), atStart);
    }
    // Either way, nothing is offered again.
    QVERIFY(RecoveryStore::takeLeftOver(recoveryFolder()).empty());
    QCOMPARE(QDir(recoveryFolder()).entryList({"*.json"}, QDir::Files), QStringList());
}

// Makes main() with a QApplication and runs the slots. The generated file included after it is
// needed because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(EditingTest)
#include "tst_editing.moc"
