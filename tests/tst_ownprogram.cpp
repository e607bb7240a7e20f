// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A teacher's own program in the lesson's window: each way of opening one,
// what the window shows after chosen steps of a table of programs, input at
// read and readln, run-time errors and errors before the run, files the
// window refuses, stepping back and forward again, the speed keys, the
// examples that come with the program, and the lesson coming back as it
// was.

#include "ViewHelpers.h"
#include "pascal/Program.h"
#include "window/MemoryArea.h"
#include "window/OwnListing.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The background of a line with an error: light red (red 255, green 160,
// blue 160), unlike any colour a step paints.
constexpr TColor errorRed = 0xA0A0FF;

// The screen's last line once a run is over. A normal end, a run-time error and Stop each write
// it, so finding it shows that the run ended but not how; the tests look at the error lines as
// well.
const QString endMessage = QStringLiteral("Программа закончена...");
// The window's title while the lesson is shown. A refused file or paste must leave it as it is,
// and Ctrl+L must bring it back.
const QString lessonCaption =
    QStringLiteral("Обработка двумерных массивов. Обмен столбцов массива.");
// The lesson's text in Label4. The speed keys add the chosen pace behind it, so speedKeys() looks
// for it as a prefix, and for exactly this text at the normal pace.
const QString lessonTask =
    QStringLiteral("Задание: обменять первый и пятый столбец этого массива.");

// Makes a shown and active window for one test, owned by that test and destroyed at its end. A
// test that declares its temporary folder before the window has the window destroyed first, with
// the folder still there.
std::unique_ptr<TForm1> shownWindow()
{
    // A new window starts in the lesson, with no own program open, so a test that needs one opens
    // it itself.
    auto window = std::make_unique<TForm1>(alwaysSeven);
    window->show();
    QApplication::setActiveWindow(window.get());
    // Visibility, grabbed pictures and scroll positions mean something only after the window has
    // been laid out and exposed. A failure is just a warning here: QVERIFY returns without a
    // value, which a function that returns a pointer cannot do.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not shown");
    return window;
}

// Keys go to the widget with the focus, as they do from a real keyboard, so the tests also show
// that a shortcut works from there. Before a child has taken the focus, focusWidget() is null and
// the window itself gets the key.
QWidget *keyTarget(TForm1 &window)
{
    return window.focusWidget() ? window.focusWidget() : &window;
}

// Sends a press and a release of one key. `text` is the character the event carries; it stays
// empty for shortcuts and must be given where the key is meant as typed input, as type() does.
void press(TForm1 &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString &text = {})
{
    QTest::sendKeyEvent(QTest::Click, keyTarget(window), key, text, modifiers);
}

// Types text as the keyboard would, one key per character.
void type(TForm1 &window, const QString &text)
{
    // The key code is worked out from the character: '7' gives Qt::Key_0 + 7, and 'c' gives
    // Qt::Key_A + 2, which is Key_C. Beyond the blank, minus, period and digits this holds for
    // Latin letters alone, so `text` must keep to these.
    for (const QChar c : text) {
        const Qt::Key key = c == ' '      ? Qt::Key_Space
                            : c == '-'    ? Qt::Key_Minus
                            : c == '.'    ? Qt::Key_Period
                            : c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue())
                                          : Qt::Key(Qt::Key_A + (c.toLower().unicode() - 'a'));
        // Upper and lower case share a key code and no Shift is sent; the case lives in the
        // event's text.
        press(window, key, Qt::NoModifier, QString(c));
    }
}

// The lines whose letters are `colour`, in order.
QList<int> linesLettered(const TForm1 &window, TColor colour)
{
    return linesIn(window, colour);
}

// Where the listing shows the line, in the coordinates of the scroll box's
// view.
QRect lineInView(const TForm1 &window, int line)
{
    // ownListing() must not be null, so an own program has to be open before this is called.
    const OwnListing *listing = window.ownListing();
    // The offset to the viewport changes with scrolling, so the result is good until the next
    // scroll. Callers work it out afresh after a step instead of keeping it.
    return listing->lineRect(line).translated(
        listing->mapTo(window.ScrollBox1->viewport(), QPoint(0, 0)));
}

// Both ends count: linesBetween(9, 10) is {9, 10}. With `last` below `first` the list is empty.
QList<int> linesBetween(int first, int last)
{
    QList<int> lines;
    for (int line = first; line <= last; ++line)
        lines.append(line);
    return lines;
}

// Listing lines are counted from 1, as in the messages to the user, so the numbers found here
// compare directly with the line of an error.
QList<int> errorLines(const TForm1 &window)
{
    QList<int> lines;
    for (int n = 1; n <= window.listingLineCount(); ++n)
        if (window.listingLine(n).background == errorRed)
            lines.append(n);
    return lines;
}

// Names the colours the step tests speak of. Another colour is given by its value, so that a
// failed comparison tells which one it was: errorRed comes out as "$00a0a0ff".
QString colourName(TColor colour)
{
    if (colour == writtenBox)
        return QStringLiteral("written");
    if (colour == readBox)
        return QStringLiteral("read");
    if (colour == normalBox)
        return QStringLiteral("normal");
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0'));
}

// A box of the memory area as the user reads it: "caption colour", by the
// name the program declares it with ("s", "a[2]", "b[1, 3]").
QString box(const TForm1 &window, const QString &spelt)
{
    // There is no memory area while the lesson is shown. This and the other dead ends below return
    // a text instead of failing, so the caller's QCOMPARE prints the reason beside the value it
    // expected.
    MemoryArea *area = window.memoryArea();
    if (!area)
        return QStringLiteral("no memory area");
    // The memory area finds its boxes by a variable's index in the program, not by its name. The
    // text is compiled again here to turn the name into that index, so Memo1 must hold a program
    // that compiles; otherwise the result is "no program".
    const auto compiled = pascal::Program::compile(window.Memo1->toPlainText());
    const auto *program = std::get_if<std::shared_ptr<const pascal::Program>>(&compiled);
    if (!program)
        return QStringLiteral("no program");
    pascal::Location location;
    // The part before the bracket is the variable: "b" for "b[1, 3]", and the whole of "s".
    const QString name = spelt.section('[', 0, 0);
    location.variable = (*program)->variableIndex(name);
    // For "b[1, 3]" the part after the bracket is "1, 3]"; one character is chopped off and the
    // split gives "1" and " 3". For "s" nothing is chopped and, as empty parts are skipped, the
    // list is empty.
    const QStringList indices =
        spelt.section('[', 1).chopped(spelt.contains('[') ? 1 : 0).split(',', Qt::SkipEmptyParts);
    // At most two indices are taken. They go into the location as the program spells them, not
    // counted from the lower bound: "b[1, 0]" of an array[1..2, 0..1] gives 1 and 0.
    for (qsizetype i = 0; i < indices.size() && i < 2; ++i)
        location.index[i] = indices[i].trimmed().toLongLong();
    const TPanel *shown = area->box(location);
    if (!shown)
        return QStringLiteral("no box ") + spelt;
    return shown->caption() + ' ' + colourName(shown->color());
}

// Writes the bytes as they are, with no change of line ends or encoding, and returns the full
// path. The file is closed when `file` goes out of scope, so its content is complete before the
// caller opens it.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // Without its file a test would check nothing, so the whole run is aborted here.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// QVERIFY leaves only the function it stands in. After a failure here the caller goes on, and one
// that must not do so has to ask QTest::currentTestFailed().
void clickStart(TForm1 &window)
{
    QVERIFY(window.bbStart->isEnabled());
    window.bbStart->click();
}

// Start, then Next until `steps` steps have run.
void stepTo(TForm1 &window, int steps)
{
    // Start already runs the first step, hence the loop from 1: stepTo(window, 3) is Start and two
    // clicks on Next. With `steps` at 1 there is no click on Next.
    clickStart(window);
    for (int step = 1; step < steps; ++step) {
        // Next goes off when the run ends, so a program shorter than the test thinks is reported
        // with the step it got to.
        QVERIFY2(window.bbNext->isEnabled(), qPrintable(QStringLiteral("step %1").arg(step)));
        window.bbNext->click();
    }
}

// Relies on message boxes being children of the window and on their not blocking the call that
// shows them. A box is found as long as it exists, shown or not, so a test expecting a second one
// must first get rid of the first.
QMessageBox *messageBox(const TForm1 &window)
{
    return window.findChild<QMessageBox *>();
}

const QString sumProgram = QStringLiteral("{ Сумма элементов\n"
                                          "  одномерного массива. }\n"
                                          "program sum;\n"
                                          "var\n"
                                          "  i, s: integer;\n"
                                          "  a: array[1..3] of integer;\n"
                                          "begin\n"
                                          "  s := 0;\n"
                                          "  for i := 1 to 3 do\n"
                                          "    a[i] := i;\n"
                                          "  for i := 1 to 3 do\n"
                                          "    s := s + a[i];\n"
                                          "  writeln('s = ', s);\n"
                                          "end.\n");

} // namespace

// Qt Test calls the private slots one after another. A slot whose name ends in _data fills a
// table, and the slot of the same name without it runs once per row, reading the row with QFETCH.
// The tests open a window of their own, so a run left unfinished in one does not reach the next;
// the clipboard is shared, and a test that pastes sets it first.
class OwnProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void openingRoutes_data();
    void openingRoutes();
    void openingStopsTheRunFirst();
    void ctrlOShowsQtsDialogInTheExamples();
    void pasteRefusesWhatIsNotAProgram();
    void lessonComesBackAsItWas();
    void listingIsBuiltAsTheLessons();
    void taskLine_data();
    void taskLine();
    void stepsShowWhatTheProgramDoes_data();
    void stepsShowWhatTheProgramDoes();
    void endKeepsTheValues();
    void endedRunIsSteppedThroughAgain_data();
    void endedRunIsSteppedThroughAgain();
    void stepBackToAKeptCopyOfTheRun();
    void loopsColouredPastLine255();
    void listingFollowsTheCurrentLine();
    void input();
    void inputRefusedAndAskedAgain();
    void runtimeError();
    void errorsBeforeTheRun_data();
    void errorsBeforeTheRun();
    void unicodeSeparatorsKeepTheLines_data();
    void unicodeSeparatorsKeepTheLines();
    void fileErrors_data();
    void fileErrors();
    void stepBackAndForwardAgain();
    void stepBackOverInput();
    void stepBackAfterRefusedInput();
    void speedKeys();
    void examplesRunToTheirEnd_data();
    void examplesRunToTheirEnd();
};

// The value picks the branch in openingRoutes(), where whatever is not one of the first three is
// taken as Ctrl+V. A new route therefore needs a branch as well as a row.
void OwnProgramTest::openingRoutes_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("command line") << "command line";
    QTest::newRow("dropped on the window") << "drop";
    QTest::newRow("Ctrl+O") << "Ctrl+O";
    QTest::newRow("Ctrl+V") << "Ctrl+V";
}

// Opens the same program by one route per row and then makes the same checks for each, so the
// routes may differ in the title alone.
void OwnProgramTest::openingRoutes()
{
    QFETCH(QString, route);
    QTemporaryDir folder;
    const QString path = writeFile(folder, "sum.pas", sumProgram.toUtf8());
    const auto window = shownWindow();

    if (route == QLatin1String("command line")) {
        // The list is laid out like a program's arguments: the program's own name comes first and
        // the file second.
        window->openFromCommandLine({"arrayswap", path});
    } else if (route == QLatin1String("drop")) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // A point in the middle of the output, in the window's coordinates: a file may be dropped
        // over a child widget, not just on bare window.
        const QPoint at = window->mOut->mapTo(window.get(), window->mOut->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        // Qt delivers a drop only to a widget that accepted the drag when it entered, so an
        // ignored enter event would mean that no real drop arrives.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
    } else if (route == QLatin1String("Ctrl+O")) {
        press(*window, Qt::Key_O, Qt::ControlModifier);
        // The key press returns with the dialog still open. That is what lets the test find it
        // among the window's children and work it.
        auto *dialog = window->findChild<QFileDialog *>();
        QVERIFY(dialog);
        // QFileDialog declares accept() protected while QDialog has it public. The call through
        // the base class is virtual and so still runs the file dialog's own version.
        dialog->selectFile(path);
        // As the dialog's Open button does.
        static_cast<QDialog *>(dialog)->accept();
    } else {
        QApplication::clipboard()->setText(sumProgram);
        press(*window, Qt::Key_V, Qt::ControlModifier);
    }

    QVERIFY(!messageBox(*window));
    // Text from the clipboard has no file name, so the title uses a fixed phrase in its place.
    const QString name = route == QLatin1String("Ctrl+V")
                             ? QStringLiteral("Программа из буфера обмена")
                             : QStringLiteral("sum.pas");
    QCOMPARE(window->windowTitle(), name + " — Обработка двумерных массивов");
    // The opening comment spans two lines in the source; the caption joins them with a single
    // blank.
    QCOMPARE(window->Label4->caption(), "Сумма элементов одномерного массива.");
    QCOMPARE(window->Memo1->toPlainText(), sumProgram);
    QCOMPARE(window->listingLineCount(), 14);
    QCOMPARE(window->listingLine(12).text, "    s := s + a[i];");
    // This is the state with no run going on: one can be started by hand or in automatic mode,
    // while Next and Stop are off. The tests look for the same string after a run has ended.
    QCOMPARE(enabledButtons(*window), "E--E-");
    QVERIFY(screenLines(window->mOut).isEmpty());
    QCOMPARE(highlightedLine(*window), 0);
    QCOMPARE(linesLettered(*window, markedLetters), QList<int>());
    // "?!" is shown for a variable that has not been given a value yet. Opening runs no step, so s
    // and the cells of `a` are still without one.
    QCOMPARE(box(*window, "s"), "?! normal");
    QCOMPARE(box(*window, "a[3]"), "?! normal");
    // The lesson's boxes make way for the program's.
    QVERIFY(!window->za11->isVisible());
    QVERIFY(!window->z_i->isVisible());
    QVERIFY(window->memoryArea()->isVisible());
}

// Opens a program over a run that is still going on, first the lesson's in automatic mode, then an
// own program's run by hand. Both times the window must end up as if nothing had been running.
void OwnProgramTest::openingStopsTheRunFirst()
{
    QTemporaryDir folder;
    const QString path = writeFile(folder, "sum.pas", sumProgram.toUtf8());
    const auto window = shownWindow();
    window->bbAuto->click();
    QVERIFY(window->Timer1->isEnabled());

    QVERIFY(window->openProgramFile(path));
    // A timer left on would go on making steps, now in the program just opened.
    QVERIFY(!window->Timer1->isEnabled());
    QVERIFY(!window->isAuto());
    QCOMPARE(enabledButtons(*window), "E--E-");
    QVERIFY(screenLines(window->mOut).isEmpty());

    // And an own program's run the same way, by another program.
    stepTo(*window, 3);
    // Three steps have left s at 0 and a line highlighted. Opening the same file again still
    // starts afresh, with "?!" in the box and no line highlighted.
    QVERIFY(window->openProgramFile(path));
    QCOMPARE(enabledButtons(*window), "E--E-");
    QCOMPARE(highlightedLine(*window), 0);
    QCOMPARE(box(*window, "s"), "?! normal");
}

void OwnProgramTest::ctrlOShowsQtsDialogInTheExamples()
{
    const auto window = shownWindow();
    press(*window, Qt::Key_O, Qt::ControlModifier);
    auto *dialog = window->findChild<QFileDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->nameFilters(), QStringList{"Программы на Паскале (*.pas *.pp *.dpr *.txt)"});
    // Both sides are made canonical, so a link or a ".." in the path built into the test makes no
    // difference.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(),
             QDir(QStringLiteral(ARRAYSWAP_EXAMPLES)).canonicalPath());
    // Closing the dialog without a choice must leave the lesson open.
    dialog->reject();
    QCOMPARE(window->windowTitle(), lessonCaption);
}

// A paste is turned down in two ways: with a message when the text holds no program, and silently
// while a run goes on, even though the text is then a good program.
void OwnProgramTest::pasteRefusesWhatIsNotAProgram()
{
    const auto window = shownWindow();
    // The whole window is compared as a picture, which also catches changes no other check here
    // asks about, such as a button or a scroll bar.
    const QImage before = window->grab().toImage();
    QApplication::clipboard()->setText("Список покупок: хлеб, молоко");
    press(*window, Qt::Key_V, Qt::ControlModifier);
    QMessageBox *refusal = messageBox(*window);
    QVERIFY(refusal);
    QVERIFY2(refusal->text().contains("нет программы"), qPrintable(refusal->text()));
    // The box is closed and the pending events are handled before the second picture, so that the
    // window is drawn in its settled state.
    refusal->close();
    QApplication::processEvents();
    QCOMPARE(window->windowTitle(), lessonCaption);
    QCOMPARE(window->grab().toImage(), before);

    // While a run goes on, Ctrl+V does not disturb it.
    QApplication::clipboard()->setText(sumProgram);
    window->bbStart->click();
    press(*window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window->windowTitle(), lessonCaption);
    QCOMPARE(highlightedLine(*window), 6);
}

// Takes pictures of both pages of a window in which nothing was opened, then compares them with a
// window that has been through an own program and back. Whatever the program changed and Ctrl+L
// did not restore shows up as a difference.
void OwnProgramTest::lessonComesBackAsItWas()
{
    const auto fresh = shownWindow();
    const QImage designed = fresh->grab().toImage();
    fresh->PageControl1->setCurrentIndex(1);
    const QImage designedText = fresh->grab().toImage();
    fresh->close();

    QTemporaryDir folder;
    QString longProgram = "program long;\nvar s: integer;\nbegin\n";
    for (int line = 0; line < 120; ++line)
        longProgram += "  s := s + 1;\n";
    longProgram += "end.\n";
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "long.pas", longProgram.toUtf8())));
    stepTo(*window, 40);
    press(*window, Qt::Key_L, Qt::ControlModifier);

    QCOMPARE(window->windowTitle(), lessonCaption);
    QCOMPARE(window->Label4->caption(), lessonTask);
    // The memory area belongs to the own program and has to be gone with it, not just hidden.
    QVERIFY(!window->memoryArea());
    QCOMPARE(enabledButtons(*window), "E--E-");
    QCOMPARE(window->grab().toImage(), designed);
    window->PageControl1->setCurrentIndex(1);
    QCOMPARE(window->grab().toImage(), designedText);
    window->PageControl1->setCurrentIndex(0);

    // And the lesson runs as it does.
    window->bbStart->click();
    QCOMPARE(highlightedLine(*window), 6);
    window->bbNext->click();
    // The lesson's second step gives i its first value. It shows in the lesson's own box z_i,
    // which was hidden while the program was open.
    QCOMPARE(window->z_i->caption(), "1");
}

void OwnProgramTest::listingIsBuiltAsTheLessons()
{
    QTemporaryDir folder;
    QString text = "program wide;\nvar s: integer;   \nbegin\n\ts := 0;\n";
    text += "  s := 1; { " + QString(200, 'x') + " }\n";
    for (int line = 6; line < 1000; ++line)
        text += "  s := s + 1;\n";
    text += "end.\n";
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "wide.pas", text.toUtf8())));
    // A tab as blanks to the next multiple of four columns; the text to
    // copy keeps it.
    QCOMPARE(window->listingLine(4).text, "    s := 0;");
    // The listing shows the tab as four blanks, but Memo1, from which the text is copied, has to
    // match the file character by character.
    QCOMPARE(window->Memo1->toPlainText(), text);
    QCOMPARE(window->listingLineCount(), 1000);
    // Trailing blanks kept, every row one line of the listing's font high,
    // one under the other.
    QCOMPARE(window->listingLine(2).text, "var s: integer;   ");
    const OwnListing *listing = window->ownListing();
    QVERIFY(listing);
    for (int line = 1; line <= 1000; ++line) {
        QCOMPARE(listing->lineRect(line).height(), 29);
        // Row n starts (n - 1) * 29 below the first, so row 1000 lies 999 * 29 = 28971 lower. A
        // rounding error of even a fraction per row would add up and show over so many rows.
        QCOMPARE(listing->lineRect(line).top(), listing->lineRect(1).top() + (line - 1) * 29);
    }
    // The numbers column holds "1000" whole, before the code.
    const QFontMetrics digits(listing->font());
    QVERIFY(digits.horizontalAdvance("1000") <= listing->numberWidth());
    QVERIFY(listing->numberWidth() < listing->codeLeft());
    // The long line is not cut: the listing is as wide as it, and the
    // listing scrolls sideways to its end.
    QApplication::processEvents();
    // Where the longest line ends, measured from the listing's left edge: the start of the code
    // plus the width of the text in the listing's font.
    const int longLine =
        listing->codeLeft() + digits.horizontalAdvance(window->listingLine(5).text);
    QVERIFY2(listing->width() >= longLine,
             qPrintable(QStringLiteral("%1 < %2").arg(listing->width()).arg(longLine)));
    const QScrollBar *across = window->ScrollBox1->horizontalScrollBar();
    QVERIFY(across->isVisible());
    // The furthest point that scrolling can bring into view is the bar's maximum plus the width of
    // the view. It must reach the end of the long line.
    QVERIFY(across->maximum() + window->ScrollBox1->viewport()->width() >= longLine);
    // The panel grows with the listing: 1000 rows of 29 and 20 more, 29020 in all.
    QCOMPARE(window->Panel8->height(), 1000 * 29 + 20);
}

// The task comes from a comment before anything else in the program. The first three rows cover
// its three spellings, the other four what does not count as a task; there the caption falls back
// to "Программа: " and the file's name.
void OwnProgramTest::taskLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("task");

    QTest::newRow("braces over two lines") << "{ Найти максимум\n  и его место. }\nbegin end."
                                           << "Найти максимум и его место.";
    // The blanks next to the comment marks do not become part of the task.
    QTest::newRow("parenthesis and star") << "(* Обмен строк *)\nbegin end."
                                          << "Обмен строк";
    // Slash comments on neighbouring lines count as one comment, joined with a blank, and end at
    // the first line that is not one.
    QTest::newRow("slashes, line after line")
        << "// Сдвиг массива\n// на один элемент\nprogram p;\nbegin end."
        << "Сдвиг массива на один элемент";
    // This comment stands after the program's heading, so it is no longer the opening one.
    QTest::newRow("no comment first") << "program p; { поздно }\nbegin end."
                                      << "Программа: p.pas";
    QTest::newRow("an empty comment") << "{ }\nbegin end."
                                      << "Программа: p.pas";
    // A `$` right after the opening mark makes it an instruction to the compiler, which tells a
    // class nothing about the task.
    QTest::newRow("a compiler directive") << "{$mode objfpc}\nbegin end."
                                          << "Программа: p.pas";
    QTest::newRow("a directive in parentheses") << "(*$H+*)\nbegin end."
                                                << "Программа: p.pas";
}

void OwnProgramTest::taskLine()
{
    QFETCH(QString, text);
    QFETCH(QString, task);
    QTemporaryDir folder;
    const auto window = shownWindow();
    // The name p.pas matters: the rows without a task expect it in the caption.
    QVERIFY(window->openProgramFile(writeFile(folder, "p.pas", text.toUtf8())));
    QCOMPARE(window->Label4->caption(), task);
}

// A program, how many steps to take, and what the window shows then.
void OwnProgramTest::stepsShowWhatTheProgramDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("line");           // highlighted
    QTest::addColumn<QList<int>>("blue");    // lines in blue letters
    QTest::addColumn<QList<int>>("violet");  // lines in violet letters
    QTest::addColumn<QStringList>("boxes");  // "name=caption colour"
    QTest::addColumn<QStringList>("screen"); // its lines

    QTest::newRow("sum, first step")
        << sumProgram << 1 << 8 << QList<int>() << QList<int>()
        << QStringList{"s=0 written", "i=?! normal", "a[1]=?! normal"} << QStringList();
    // Entering a loop is a step of its own. It gives i its value, highlights the loop's first line
    // and turns the letters of the whole loop blue, the body included.
    QTest::newRow("sum, loop entered")
        << sumProgram << 2 << 9 << linesBetween(9, 10) << QList<int>()
        << QStringList{"s=0 normal", "i=1 written", "a[1]=?! normal"} << QStringList();
    // One step can colour several boxes: `a[i] := i` reads i and writes a[1].
    QTest::newRow("sum, a cell written, i read")
        << sumProgram << 3 << 10 << linesBetween(9, 10) << QList<int>()
        << QStringList{"i=1 read", "a[1]=1 written", "a[2]=?! normal"} << QStringList();
    QTest::newRow("sum, the loop ends after its last pass")
        << sumProgram << 8 << 9 << linesBetween(9, 10) << QList<int>()
        << QStringList{"i=3 normal", "a[3]=3 normal"} << QStringList();
    // An index alone is not a read.
    QTest::newRow("sum, a cell read and s written")
        << sumProgram << 10 << 12 << linesBetween(11, 12) << QList<int>()
        << QStringList{"s=1 written", "a[1]=1 read", "i=1 normal", "a[3]=3 normal"}
        << QStringList();
    // Read through the engine's one function for a file's text, as pascalrun reads it.
    QTest::newRow("sum in a file with an old Macintosh's line ends")
        << QString(sumProgram).replace(u'\n', u'\r') << 10 << 12 << linesBetween(11, 12)
        << QList<int>() << QStringList{"s=1 written", "a[1]=1 read", "i=1 normal", "a[3]=3 normal"}
        << QStringList();
    // The sum is 1 + 2 + 3 = 6. After writeln the screen has an empty last line, where the next
    // output would go; after a plain write it has none.
    QTest::newRow("sum, the output")
        << sumProgram << 16 << 13 << QList<int>() << QList<int>()
        << QStringList{"s=6 read", "i=3 normal"} << QStringList{"s = 6", ""};

    // The second index runs from 0, which checks that boxes are found by the declared bounds and
    // not by a position counted from 1.
    const QString nested = QStringLiteral("program nested;\n"
                                          "var\n"
                                          "  i, j: integer;\n"
                                          "  b: array[1..2, 0..1] of integer;\n"
                                          "begin\n"
                                          "  for i := 1 to 2 do\n"
                                          "  begin\n"
                                          "    for j := 0 to 1 do\n"
                                          "      b[i, j] := 7;\n"
                                          "    write(b[i, 0]);\n"
                                          "  end;\n"
                                          "end.\n");
    QTest::newRow("nested, inner loop violet")
        << nested << 3 << 9 << QList<int>{6, 7, 10, 11} << linesBetween(8, 9)
        << QStringList{"b[1, 0]=7 written", "b[1, 1]=?! normal", "j=0 normal"} << QStringList();
    QTest::newRow("nested, inner loop over, outer blue")
        << nested << 7 << 10 << linesBetween(6, 11) << QList<int>()
        << QStringList{"b[1, 0]=7 read", "b[1, 1]=7 normal"} << QStringList{"7"};

    const QString whileLoop = QStringLiteral("program w;\n"
                                             "var k: integer;\n"
                                             "begin\n"
                                             "  k := 3;\n"
                                             "  while k > 1 do\n"
                                             "    k := k - 1;\n"
                                             "  writeln('k=', k);\n"
                                             "  write('конец');\n"
                                             "end.\n");
    // Testing the condition colours k as read, although the line assigns nothing.
    QTest::newRow("while, condition read")
        << whileLoop << 2 << 5 << linesBetween(5, 6) << QList<int>() << QStringList{"k=3 read"}
        << QStringList();
    QTest::newRow("while, body writes") << whileLoop << 3 << 6 << linesBetween(5, 6) << QList<int>()
                                        << QStringList{"k=2 written"} << QStringList();
    QTest::newRow("write after writeln")
        << whileLoop << 8 << 8 << QList<int>() << QList<int>() << QStringList{"k=1 normal"}
        << QStringList{"k=1", "конец"};

    // Loops far down a long listing are coloured as near the top.
    QString deep = QStringLiteral("program deep;\nvar i, j, s: integer;\nbegin\n");
    for (int line = 4; line <= 300; ++line)
        deep += QStringLiteral("  s := 0;\n");
    deep += QStringLiteral("  for i := 1 to 2 do\n"   // line 301
                           "    for j := 1 to 2 do\n" // line 302
                           "      s := s + 1;\n"      // line 303
                           "end.\n");
    QTest::newRow("loops past line 255")
        << deep << 300 << 303 << QList<int>{301} << linesBetween(302, 303)
        << QStringList{"s=1 written", "i=1 normal", "j=1 normal"} << QStringList();
}

// Opens the row's program, takes its steps and compares what the window shows. The table holds
// views from the middle of a run, not from its end, which has tests of its own.
void OwnProgramTest::stepsShowWhatTheProgramDoes()
{
    QFETCH(QString, text);
    QFETCH(int, steps);
    QFETCH(int, line);
    QFETCH(QList<int>, blue);
    QFETCH(QList<int>, violet);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, screen);

    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "p.pas", text.toUtf8())));
    stepTo(*window, steps);
    // A failed check inside stepTo() leaves stepTo() alone, so without this test the comparisons
    // below would go on with a run at the wrong step.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(highlightedLine(*window), line);
    QCOMPARE(linesLettered(*window, markedLetters), blue);
    QCOMPARE(linesLettered(*window, tintedLetters), violet);
    for (const QString &expected : boxes) {
        const QString name = expected.section('=', 0, 0);
        // The name is put back before the result so that a failure tells which box differs:
        // "a[1]=1 read" against "a[1]=?! normal".
        QCOMPARE(name + '=' + box(*window, name), expected);
    }
    QCOMPARE(screenLines(window->mOut), screen);
    // The state during a run: Next and Stop are on, and a new run cannot be started.
    QCOMPARE(enabledButtons(*window), "-EE-E");
}

// sumProgram takes 16 steps and the 17th is its `end.`, which runs no statement but closes the
// run.
void OwnProgramTest::endKeepsTheValues()
{
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "sum.pas", sumProgram.toUtf8())));
    stepTo(*window, 17);
    // The final `end.`: the run is over, the values stay, colours normal.
    QCOMPARE(enabledButtons(*window), "E--E-");
    QCOMPARE(highlightedLine(*window), 0);
    QCOMPARE(linesLettered(*window, markedLetters), QList<int>());
    QCOMPARE(screenLines(window->mOut), QStringList({"s = 6", "", endMessage}));
    QCOMPARE(box(*window, "s"), "6 normal");
    QCOMPARE(box(*window, "a[2]"), "2 normal");
    // Start shows "?!" again.
    window->bbStart->click();
    // Start has already made the first step when these lines look: the old values are cleared, and
    // s has its new 0.
    QCOMPARE(box(*window, "a[2]"), "?! normal");
    QCOMPARE(box(*window, "s"), "0 written");
    QVERIFY(screenLines(window->mOut).isEmpty());
}

// After the end, a run-time error or Stop, the class can step back through
// the finished run and forward to its end again: every step looks as it did
// the first time, the end as well, and Page Down at the end begins nothing.
void OwnProgramTest::endedRunIsSteppedThroughAgain_data()
{
    QTest::addColumn<QString>("input"); // typed at the read; empty: none
    QTest::addColumn<int>("stopAfter"); // steps before Stop; 0: none

    // The program of the test below has s = 1 + 4 + 9 = 14 at its read. With 2 typed in, the
    // division gives 7 and the run comes to its normal end.
    QTest::newRow("the end") << "2" << 0;
    QTest::newRow("a run-time error") << "0" << 0;
    QTest::newRow("Stop") << "" << 6;
    QTest::newRow("Stop while waiting for input") << "" << 12;
}

// Records what the window shows after each step on the first way through, then goes back and
// forward again and compares every view with the recorded one.
void OwnProgramTest::endedRunIsSteppedThroughAgain()
{
    QFETCH(QString, input);
    QFETCH(int, stopAfter);
    const QString text = QStringLiteral("program walk;\n"                // 1
                                        "var i, s: integer;\n"           // 2
                                        "  a: array[1..3] of integer;\n" // 3
                                        "begin\n"                        // 4
                                        "  s := 0;\n"                    // 5
                                        "  for i := 1 to 3 do\n"         // 6
                                        "  begin\n"                      // 7
                                        "    a[i] := i * i;\n"           // 8
                                        "    s := s + a[i];\n"           // 9
                                        "  end;\n"                       // 10
                                        "  writeln('s = ', s);\n"        // 11
                                        "  readln(i);\n"                 // 12
                                        "  writeln(s div i);\n"          // 13
                                        "end.\n");
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "walk.pas", text.toUtf8())));
    // Takes down the colours of the lines, the variables' boxes and the screen as one list of
    // texts, so that two moments can be compared with == and a difference can be read in the
    // failure message. It captures by reference and looks at the window anew on each call.
    const auto seenNow = [&] {
        QStringList all;
        for (int line = 1; line <= window->listingLineCount(); ++line)
            all << QStringLiteral("line %1: %2 %3")
                       .arg(line)
                       .arg(colourName(window->listingLine(line).background),
                            colourName(window->listingLine(line).letters));
        for (const char *name : {"i", "s", "a[1]", "a[2]", "a[3]"})
            all << QLatin1String(name) + QStringLiteral(": ") + box(*window, name);
        all << screenLines(window->mOut);
        return all;
    };

    // The run as first seen, each step shown by hand.
    clickStart(*window);
    // Start's own step is the first view, so shown[k] belongs to step k + 1. The messages below
    // add that 1.
    QList<QStringList> shown{seenNow()};
    // The limit of 30 is well above the length of this run and keeps the test from going round
    // forever if the run did not end.
    for (int step = 1; step < 30 && window->bbNext->isEnabled(); ++step) {
        if (stopAfter > 0 && step == stopAfter)
            break;
        window->bbNext->click();
        if (window->isWaitingForInput()) {
            if (input.isEmpty())
                continue;
            type(*window, input);
            press(*window, Qt::Key_Return);
        }
        // Next is off once the run is over, so the end is left out of `shown`; it is taken down
        // separately as atTheEnd.
        if (window->bbNext->isEnabled())
            shown << seenNow();
    }
    if (stopAfter > 0)
        window->bbStop->click();
    QCOMPARE(enabledButtons(*window), "E--E-");
    QCOMPARE(screenLines(window->mOut).last(), endMessage);
    const QStringList atTheEnd = seenNow();
    // Guards against a run that stopped at once and left nothing to compare. The row that stops
    // after six steps has exactly six views: one from Start and five from Next.
    QVERIFY(shown.size() >= 6);

    // Page Down and Right leave the result as it is.
    press(*window, Qt::Key_PageDown);
    press(*window, Qt::Key_Right);
    QCOMPARE(seenNow(), atTheEnd);
    QCOMPARE(enabledButtons(*window), "E--E-");

    // Back through the whole run, the end counting as a step: Next leads on.
    for (qsizetype step = shown.size() - 1; step >= 0; --step) {
        press(*window, step % 2 ? Qt::Key_PageUp : Qt::Key_Left);
        QVERIFY2(seenNow() == shown[step],
                 qPrintable(QStringLiteral("back at step %1: [%2], expected [%3]")
                                .arg(step + 1)
                                .arg(seenNow().join('|'), shown[step].join('|'))));
        // Unlike during a run, Start is on together with Next: the finished run can be followed
        // forward again or replaced by a new one.
        QCOMPARE(enabledButtons(*window), "EE-E-");
    }
    // Backspace is the third key that goes back. At the first step it must leave the view alone
    // and not lead to a state before the run.
    press(*window, Qt::Key_Backspace); // the first step: nothing before it
    QCOMPARE(seenNow(), shown[0]);

    // Forward again to the end, the same values and input.
    for (qsizetype step = 1; step < shown.size(); ++step) {
        press(*window, Qt::Key_PageDown);
        QVERIFY2(seenNow() == shown[step],
                 qPrintable(QStringLiteral("forward at step %1: [%2], expected [%3]")
                                .arg(step + 1)
                                .arg(seenNow().join('|'), shown[step].join('|'))));
    }
    // The number typed on the first way through is used again, so going forward does not stop at
    // the read.
    QVERIFY(!window->isWaitingForInput());
    // From the last step Next leads to the recorded end once more, with its message and, in the
    // row that divides by zero, the error's line.
    window->bbNext->click();
    QCOMPARE(seenNow(), atTheEnd);
    QCOMPARE(enabledButtons(*window), "E--E-");
    press(*window, Qt::Key_Right);
    QCOMPARE(seenNow(), atTheEnd);

    // Start begins anew.
    press(*window, Qt::Key_F5);
    // Start gives up the old run: the view is that of the first step, and the buttons are those of
    // a run in progress.
    QCOMPARE(seenNow(), shown[0]);
    QCOMPARE(enabledButtons(*window), "-EE-E");
}

// Going back to a step where the run keeps a copy of itself shows that
// step, not an empty one: the copies are kept every 256 steps.
void OwnProgramTest::stepBackToAKeptCopyOfTheRun()
{
    const QString text = QStringLiteral("program many;\n"
                                        "var i, s: integer;\n"
                                        "begin\n"
                                        "  s := 0;\n"
                                        "  for i := 1 to 200 do\n"
                                        "    s := s + i;\n"
                                        "end.\n");
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "many.pas", text.toUtf8())));
    // Step 1 at line 4, then lines 5 and 6 by turns: step 256 is at line 5,
    // step 257 at line 6.
    stepTo(*window, 257);
    QCOMPARE(highlightedLine(*window), 6);
    QCOMPARE(box(*window, "s"), QString::number(128 * 129 / 2) + " written");
    press(*window, Qt::Key_PageUp);
    QCOMPARE(highlightedLine(*window), 5);
    QCOMPARE(box(*window, "i"), "128 written");
    // One step earlier i already has 128, but it has not been added yet: s is 127 * 128 / 2 =
    // 8128.
    QCOMPARE(box(*window, "s"), QString::number(127 * 128 / 2) + " normal");
    // Step 255 lies on the other side of the kept copy, so this goes past it as well as onto it.
    press(*window, Qt::Key_PageUp);
    QCOMPARE(highlightedLine(*window), 6);
}

void OwnProgramTest::loopsColouredPastLine255()
{
    QString text = "program far;\nvar i, s: integer;\nbegin\n";
    for (int line = 4; line < 280; ++line)
        text += "  s := 0;\n";
    text += "  for i := 1 to 2 do\n" // line 280
            "    s := s + i;\n"      // line 281
            "end.\n";
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "far.pas", text.toUtf8())));
    stepTo(*window, 278);
    QCOMPARE(highlightedLine(*window), 281);
    QCOMPARE(linesLettered(*window, markedLetters), linesBetween(280, 281));
    // The highlighted line is in view.
    QVERIFY2(window->ScrollBox1->viewport()->rect().contains(lineInView(*window, 281)),
             "line 281 is out of view");
}

void OwnProgramTest::listingFollowsTheCurrentLine()
{
    constexpr int lines = 60;
    QString text = "program down;\nvar s: integer;\nbegin\n";
    // Every statement assigns its own line number and there are no loops, so a step moves down by
    // one line: step n is at line n + 3.
    for (int line = 4; line < lines; ++line)
        text += "  s := " + QString::number(line) + ";\n";
    text += "end.\n";
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "down.pas", text.toUtf8())));
    QScrollBar *scroll = window->ScrollBox1->verticalScrollBar();
    // The view's rectangle starts at 0, 0 and does not move with scrolling; lineInView() takes
    // care of that. One copy therefore serves the whole test.
    const QRect view = window->ScrollBox1->viewport()->rect();
    QCOMPARE(scroll->value(), 0);
    // Each line with two lines of context above and below it, as far as
    // the listing has them.
    const auto withContext = [&](int line) {
        return lineInView(*window, std::max(1, line - 2))
            .united(lineInView(*window, std::min(lines, line + 2)));
    };
    clickStart(*window);
    for (int line = 4; line < lines; ++line) {
        if (line > 4) {
            // Nothing moves while the line and its context are in view.
            const bool inViewBefore = view.contains(withContext(line));
            const int before = scroll->value();
            window->bbNext->click();
            if (inViewBefore)
                QCOMPARE(scroll->value(), before);
            else // just enough: the context's last row at the view's bottom
                QCOMPARE(withContext(line).bottom(), view.bottom());
        }
        QCOMPARE(highlightedLine(*window), line);
        QVERIFY2(view.contains(withContext(line)),
                 qPrintable(QStringLiteral("line %1 and its context are out of view").arg(line)));
    }
    // Shows that the listing did scroll, so that the branch for lines out of view was really
    // taken.
    QVERIFY(scroll->value() > 0);

    // The teacher looked elsewhere; the next step brings the line back,
    // with its context.
    window->bbStop->click();
    window->bbStart->click();
    for (int step = 0; step < 40; ++step)
        window->bbNext->click();
    scroll->setValue(0);
    window->bbNext->click();
    QCOMPARE(highlightedLine(*window), 45);
    QVERIFY(view.contains(withContext(45)));
    QCOMPARE(withContext(45).bottom(), view.bottom());
    // Going back up, the same: just enough, the context's first row at the
    // view's top.
    for (int line = 44; line >= 4; --line) {
        // The same as on the way down: the position before the key decides whether the listing may
        // move at all.
        const bool inViewBefore = view.contains(withContext(line));
        const int before = scroll->value();
        press(*window, Qt::Key_PageUp);
        QCOMPARE(highlightedLine(*window), line);
        if (inViewBefore)
            QCOMPARE(scroll->value(), before);
        else
            QCOMPARE(withContext(line).top(), view.top());
        QVERIFY(view.contains(withContext(line)));
    }
}

// Follows one read from the moment the program asks until the value is stored, and then a second
// one that Escape breaks off.
void OwnProgramTest::input()
{
    const QString text = QStringLiteral("program ask;\n"
                                        "var n, m: integer;\n"
                                        "begin\n"
                                        "  write('n = ');\n"
                                        "  readln(n);\n"
                                        "  m := n * 2;\n"
                                        "  writeln(m);\n"
                                        "end.\n");
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "ask.pas", text.toUtf8())));
    // The second step is the readln. It is shown, with its line highlighted, while the program
    // waits; it is complete once the input is entered.
    stepTo(*window, 2);
    QVERIFY(window->isWaitingForInput());
    QCOMPARE(highlightedLine(*window), 5);
    // While the program waits, "_" marks where the typed text goes, on the same line as the prompt
    // from write.
    QCOMPARE(screenLines(window->mOut), QStringList{"n = _"});

    // Next, the timer and the keys that step make no step while it waits.
    window->bbNext->click();
    press(*window, Qt::Key_Right);
    QVERIFY(window->isWaitingForInput());
    QCOMPARE(highlightedLine(*window), 5);

    // Keys go to the input wherever the focus is, "-" and Backspace too.
    window->bbStop->setFocus();
    // Outside a read "-" slows the timer and Backspace steps back. Here they must edit the input:
    // "-12" loses its last character and gains a 3, which makes "-13".
    type(*window, "-12");
    press(*window, Qt::Key_Backspace);
    type(*window, "3");
    QCOMPARE(screenLines(window->mOut), QStringList{"n = -13_"});
    // Typing changes the screen but not the variable; n gets its value with Enter.
    QCOMPARE(box(*window, "n"), "?! normal");
    press(*window, Qt::Key_Return);
    QVERIFY(!window->isWaitingForInput());
    QCOMPARE(highlightedLine(*window), 5);
    QCOMPARE(box(*window, "n"), "-13 written");
    // Enter ends the line on the screen as well, so the mark is gone and output goes on in a new
    // line.
    QCOMPARE(screenLines(window->mOut), QStringList({"n = -13", ""}));
    window->bbNext->click();
    // The first click runs `m := n * 2` and the second writes m, whose box is therefore coloured
    // as read.
    window->bbNext->click();
    QCOMPARE(screenLines(window->mOut), QStringList({"n = -13", "-26", ""}));
    QCOMPARE(box(*window, "m"), "-26 read");

    window->bbNext->click(); // the end
    QCOMPARE(enabledButtons(*window), "E--E-");

    // Escape stops, waiting or not.
    window->bbStart->click();
    window->bbNext->click();
    QVERIFY(window->isWaitingForInput());
    type(*window, "4");
    press(*window, Qt::Key_Escape);
    QVERIFY(!window->isWaitingForInput());
    QCOMPARE(enabledButtons(*window), "E--E-");
    // The unfinished "4" is taken off the screen again, and the end message stands on a line of
    // its own.
    QCOMPARE(screenLines(window->mOut), QStringList({"n = ", endMessage}));
}

// Input that is not a number must not end the run: the program says so and asks again, and in
// automatic mode goes on by itself after a good answer.
void OwnProgramTest::inputRefusedAndAskedAgain()
{
    const QString text = QStringLiteral("program ask;\n"
                                        "var n: integer;\n"
                                        "begin\n"
                                        "  readln(n);\n"
                                        "  writeln(n);\n"
                                        "end.\n");
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "ask.pas", text.toUtf8())));
    // In automatic mode too: the timer waits with the program.
    window->bbAuto->click();
    QVERIFY(window->isWaitingForInput());
    // With the timer off no step can come due while the user is typing. It is switched on again
    // when the input has been accepted.
    QVERIFY(!window->Timer1->isEnabled());
    type(*window, "abc");
    // The Enter key of the number pad has another key code than Return and must do the same.
    press(*window, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(window->isWaitingForInput());
    QStringList shown = screenLines(window->mOut);
    // Three lines: the refused text stays, the message follows, and the mark waits on a new line.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0], "abc");
    QVERIFY2(!shown[1].isEmpty(), "no message");
    QCOMPARE(shown[2], "_");
    QCOMPARE(box(*window, "n"), "?! normal");
    type(*window, "7");
    press(*window, Qt::Key_Return);
    QCOMPARE(box(*window, "n"), "7 written");
    QVERIFY(window->Timer1->isEnabled());
    shown = screenLines(window->mOut);
    // The first two lines are still the refused text and the message, so the new answer comes
    // third.
    QCOMPARE(shown.mid(2), QStringList({"7", ""}));
}

// The loop runs one past the array's upper bound, so the error comes in its fourth pass, after
// output and values that must stay visible.
void OwnProgramTest::runtimeError()
{
    const QString text = QStringLiteral("program oops;\n"
                                        "var\n"
                                        "  i: integer;\n"
                                        "  a: array[1..3] of integer;\n"
                                        "begin\n"
                                        "  write('до');\n"
                                        "  for i := 1 to 4 do\n"
                                        "    a[i] := i;\n"
                                        "end.\n");
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "oops.pas", text.toUtf8())));
    clickStart(*window);
    // The run needs nine steps, the ninth being the assignment that fails. The limit of 20 keeps
    // the loop finite if it did not end there.
    for (int step = 0; step < 20 && window->bbNext->isEnabled(); ++step)
        window->bbNext->click();
    QCOMPARE(enabledButtons(*window), "E--E-");
    QCOMPARE(errorLines(*window), QList<int>{8});
    QCOMPARE(highlightedLines(*window), QList<int>{-8});
    const QStringList shown = screenLines(window->mOut);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0], "до");
    // The message names the line that the listing marks.
    QVERIFY2(shown[1].contains("Строка 8"), qPrintable(shown[1]));
    QCOMPARE(shown[2], endMessage);
    QCOMPARE(box(*window, "a[3]"), "3 normal");
    // The loop's first line had given i its 4 before `a[4]` failed, so 4 is what the box keeps.
    QCOMPARE(box(*window, "i"), "4 normal");
    // Until the next Start.
    window->bbStart->click();
    QCOMPARE(errorLines(*window), QList<int>());
    QCOMPARE(highlightedLine(*window), 6);
}

void OwnProgramTest::errorsBeforeTheRun_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("place");

    QTest::newRow("missing semicolon")
        << "program p;\nvar s: integer;\nbegin\n  s := 1\n  s := 2;\nend.\n"
        << 5 << "Строка 5, позиция 3";
    QTest::newRow("unknown name") << "program p;\nbegin\n  x := 1;\nend.\n"
                                  << 3 << "Строка 3, позиция 3";
    // The comment runs to the end of the text, yet the error is reported where it opens, which is
    // the place to mend.
    QTest::newRow("unterminated comment") << "program p;\nbegin\n  { вечно\nend.\n"
                                          << 3 << "Строка 3, позиция 3";
    // The text ends before the error's line: the listing's last row shows it.
    QTest::newRow("missing end at the end of the text")
        << "program p;\nvar s: integer;\nbegin\n  s := 1;\n"
        << 4 << "Строка 5";
}

// Such a program is opened all the same, with its text and the error on view, so that it can be
// discussed. What it cannot do is run.
void OwnProgramTest::errorsBeforeTheRun()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, place);
    QTemporaryDir folder;
    const auto window = shownWindow();
    // True although the text does not compile: false is for files that are not opened at all, as
    // in fileErrors().
    QVERIFY(window->openProgramFile(writeFile(folder, "bad.pas", text.toUtf8())));
    QCOMPARE(window->Memo1->toPlainText(), text);
    QCOMPARE(errorLines(*window), QList<int>{line});
    const QStringList shown = screenLines(window->mOut);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(place), qPrintable(shown[0]));
    // Not even Start is on, as there is no program to run.
    QCOMPARE(enabledButtons(*window), "-----");
    // Nor do the keys start it.
    press(*window, Qt::Key_F5);
    press(*window, Qt::Key_B);
    QCOMPARE(enabledButtons(*window), "-----");
    QCOMPARE(errorLines(*window), QList<int>{line});
    // A runnable program opens over it.
    QVERIFY(window->openProgramFile(writeFile(folder, "sum.pas", sumProgram.toUtf8())));
    QCOMPARE(enabledButtons(*window), "E--E-");
    // The mark belongs to the program with the error and must not stay in the next one's listing.
    QCOMPARE(errorLines(*window), QList<int>());
}

// The Unicode line and paragraph separators end no line for the compiler:
// the listing's rows must not split at them either, or the error's line
// number points at another row.
void OwnProgramTest::unicodeSeparatorsKeepTheLines_data()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow("line separator") << QString(QChar(QChar::LineSeparator));
    QTest::newRow("paragraph separator") << QString(QChar(QChar::ParagraphSeparator));
}

void OwnProgramTest::unicodeSeparatorsKeepTheLines()
{
    QFETCH(QString, separator);
    const QString text = "program p;\nbegin" + separator + "  x := 1;\nend.\n";
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "p.pas", text.toUtf8())));
    QCOMPARE(window->listingLineCount(), 3);
    QCOMPARE(errorLines(*window), QList<int>{2});
    QVERIFY(window->listingLine(2).text.contains(QLatin1String("x := 1;")));
}

// `says` is a piece of the expected message, not the whole of it. The rows that are not ordinary
// files have no bytes, and fileErrors() tells them apart by name.
void OwnProgramTest::fileErrors_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("says");

    QTest::newRow("no such file") << QByteArray() << "missing.pas"
                                  << "нет";
    QTest::newRow("a folder") << QByteArray() << "folder"
                              << "папка";
#ifdef Q_OS_UNIX
    // Opening a pipe for reading normally waits for someone to write to it. Nobody does here, so
    // the window has to refuse it without waiting.
    QTest::newRow("a named pipe") << QByteArray() << "pipe.pas"
                                  << "не удалось прочитать";
#endif
    QTest::newRow("empty") << QByteArray("") << "empty.pas"
                           << "пуст";
    QByteArray binary(1000, '\0');
    // 37 and 256 have no common divisor, so 256 bytes in a row take on every value once, the zero
    // byte and bytes that cannot stand so in UTF-8 among them.
    for (int at = 0; at < binary.size(); ++at)
        binary[at] = char(at * 37 % 256);
    QTest::newRow("binary") << binary << "picture.pas"
                            << "не текст";
    // 6 + 262144 + 5 = 262155 bytes, a little over the limit of 262144. The blanks make it long
    // without adding lines, so the limit on lines is not what refuses it.
    QTest::newRow("over 256 KiB") << QByteArray("begin\n") + QByteArray(256 * 1024, ' ')
                                         + QByteArray("end.\n")
                                  << "huge.pas"
                                  << "256 КиБ";
    // `begin`, 2000 lines with a semicolon and `end.` make 2002 lines, the number the message has
    // to give, in a file far below the size limit.
    QByteArray manyLines = "begin\n";
    for (int line = 0; line < 2000; ++line)
        manyLines += ";\n";
    QTest::newRow("over 2000 lines") << manyLines + "end.\n"
                                     << "many.pas"
                                     << "2002 строк";
}

// Makes whatever the row's name stands for, tries to open it, and checks both the message and that
// the window has not changed.
void OwnProgramTest::fileErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, says);
    QTemporaryDir folder;
    QString path = folder.filePath(name);
    if (name == QLatin1String("folder"))
        QVERIFY(QDir(folder.path()).mkdir(name));
#ifdef Q_OS_UNIX
    else if (name == QLatin1String("pipe.pas"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    else if (name != QLatin1String("missing.pas"))
        path = writeFile(folder, name, bytes);

    const auto window = shownWindow();
    // Over an own program as well as over the lesson: either stays.
    for (bool own : {false, true}) {
        if (own)
            QVERIFY(window->openProgramFile(writeFile(folder, "sum.pas", sumProgram.toUtf8())));
        // Title and picture are taken anew in both turns, because the second has an own program in
        // the window.
        const QString caption = window->windowTitle();
        const QImage before = window->grab().toImage();
        QVERIFY(!window->openProgramFile(path));
        QMessageBox *refusal = messageBox(*window);
        QVERIFY(refusal);
        QVERIFY2(refusal->text().contains(says), qPrintable(refusal->text()));
        // Every message names the file alike: by its name in quotes, never
        // by the folders it lies in.
        QVERIFY2(refusal->text().contains(QStringLiteral("«%1»").arg(name)),
                 qPrintable(refusal->text()));
        QVERIFY2(!refusal->text().contains(QDir::toNativeSeparators(folder.path())),
                 qPrintable(refusal->text()));
        // Deleted and not just closed: messageBox() would otherwise find this box in the second
        // turn and take it for the new one.
        delete refusal;
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->grab().toImage(), before);
    }
}

// Random numbers would come out differently if stepping back and forward simply ran the program
// anew. The views must be the same ones, digit for digit.
void OwnProgramTest::stepBackAndForwardAgain()
{
    const QString text = QStringLiteral("program r;\n"
                                        "var\n"
                                        "  i: integer;\n"
                                        "  a: array[1..4] of integer;\n"
                                        "begin\n"
                                        "  randomize;\n"
                                        "  for i := 1 to 4 do\n"
                                        "    a[i] := random(1000);\n"
                                        "  for i := 1 to 4 do\n"
                                        "    write(a[i], ' ');\n"
                                        "  randomize;\n"
                                        "  a[1] := random(1000);\n"
                                        "end.\n");
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "r.pas", text.toUtf8())));
    const auto seenNow = [&] {
        // Here the highlighted line and the number of blue lines stand for the listing, next to
        // the boxes and the screen.
        QStringList all{QString::number(highlightedLine(*window))};
        for (const char *name : {"i", "a[1]", "a[2]", "a[3]", "a[4]"})
            all << box(*window, name);
        all << QString::number(linesLettered(*window, markedLetters).size())
            << screenLines(window->mOut);
        return all;
    };
    clickStart(*window);
    QList<QStringList> shown{seenNow()};
    // Twenty views reach past both loops and leave the run unfinished, so this test steps back
    // within a live run and not after its end.
    while (window->bbNext->isEnabled() && shown.size() < 20) {
        window->bbNext->click();
        if (window->bbNext->isEnabled())
            shown << seenNow();
    }
    QCOMPARE(shown.size(), 20);
    // The window already shows the last view, so the first step back leads to the one before it:
    // hence size() - 2.
    for (qsizetype step = shown.size() - 2; step >= 0; --step) {
        press(*window, Qt::Key_Left);
        QCOMPARE(seenNow(), shown[step]);
    }
    press(*window, Qt::Key_PageUp); // the first step: nothing before it
    QCOMPARE(seenNow(), shown[0]);
    for (qsizetype step = 1; step < shown.size(); ++step) {
        press(*window, Qt::Key_Right);
        QCOMPARE(seenNow(), shown[step]);
    }
}

void OwnProgramTest::stepBackOverInput()
{
    const QString text = QStringLiteral("program ask;\n"
                                        "var n, m: integer;\n"
                                        "begin\n"
                                        "  readln(n);\n"
                                        "  readln(m);\n"
                                        "  writeln(n + m);\n"
                                        "end.\n");
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "ask.pas", text.toUtf8())));
    // The read is the first statement, so Start itself ends in waiting.
    clickStart(*window);
    QVERIFY(window->isWaitingForInput());
    type(*window, "5");
    press(*window, Qt::Key_Return);
    QCOMPARE(box(*window, "n"), "5 written");
    // A read that waits counts as a step, though an unfinished one; going back from it therefore
    // leads to the last finished step, where n was read.
    window->bbNext->click();
    QVERIFY(window->isWaitingForInput());
    // Back from waiting: the step before it again.
    press(*window, Qt::Key_PageUp);
    QVERIFY(!window->isWaitingForInput());
    QCOMPARE(box(*window, "n"), "5 written");
    QCOMPARE(screenLines(window->mOut), QStringList({"5", ""}));
    // The second read was never answered, so going forward asks for m as at first.
    window->bbNext->click();
    type(*window, "8");
    press(*window, Qt::Key_Return);
    QCOMPARE(box(*window, "m"), "8 written");
    // Back over both reads, and forward again with the same input.
    press(*window, Qt::Key_Left);
    // Going back undoes the read itself: m is without a value again, and its typed line has left
    // the screen.
    QCOMPARE(box(*window, "m"), "?! normal");
    QCOMPARE(box(*window, "n"), "5 written");
    QCOMPARE(screenLines(window->mOut), QStringList({"5", ""}));
    press(*window, Qt::Key_Right);
    // This time the read had been answered, so its 8 is used again without asking.
    QVERIFY(!window->isWaitingForInput());
    QCOMPARE(box(*window, "m"), "8 written");
    QCOMPARE(screenLines(window->mOut), QStringList({"5", "8", ""}));
    press(*window, Qt::Key_Right);
    QCOMPARE(screenLines(window->mOut), QStringList({"5", "8", "13", ""}));
}

void OwnProgramTest::stepBackAfterRefusedInput()
{
    const QString text = QStringLiteral("program ask;\n"
                                        "var n: integer;\n"
                                        "begin\n"
                                        "  writeln('n?');\n"
                                        "  readln(n);\n"
                                        "end.\n");
    QTemporaryDir folder;
    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(writeFile(folder, "ask.pas", text.toUtf8())));
    clickStart(*window);
    window->bbNext->click();
    QVERIFY(window->isWaitingForInput());
    type(*window, "abc");
    press(*window, Qt::Key_Return);
    QVERIFY(window->isWaitingForInput());
    // At least four lines: the program's "n?", the refused "abc", the message and the line with
    // the mark.
    QVERIFY(screenLines(window->mOut).size() > 3);
    // Back to the step before the read: only what the program wrote.
    press(*window, Qt::Key_PageUp);
    QVERIFY(!window->isWaitingForInput());
    // The refused text and the message are not the program's output, so they must not remain after
    // stepping back.
    QCOMPARE(screenLines(window->mOut), QStringList({"n?", ""}));
}

// The paces form a ladder of 100, 250, 500, 1000, 2000 and 4000 milliseconds between steps. Plus
// goes one rung faster, minus one slower, and the window starts at 1000.
void OwnProgramTest::speedKeys()
{
    const auto window = shownWindow();
    QCOMPARE(window->Timer1->interval(), 1000);
    // Kept to check that the button's tip returns to its first wording at the normal pace and does
    // not just lose a part.
    const QString designedTip = window->bbAuto->toolTip();
    struct Press
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        int interval;
        // The pace as the user reads it, with a decimal comma. Empty means the normal pace, at
        // which nothing is added to the caption or the tip.
        QString seconds;
    };
    // Each row builds on the one before it, so their order matters. The doubled last presses in
    // both directions check that the ends of the ladder hold: at 100 and 4000 another press
    // changes nothing.
    const QList<Press> presses = {
        {Qt::Key_Plus, Qt::ShiftModifier, "+", 500, "0,5"},
        {Qt::Key_Plus, Qt::KeypadModifier, "+", 250, "0,25"},
        {Qt::Key_Plus, Qt::NoModifier, "+", 100, "0,1"},
        {Qt::Key_Plus, Qt::NoModifier, "+", 100, "0,1"},
        {Qt::Key_Minus, Qt::NoModifier, "-", 250, "0,25"},
        {Qt::Key_Minus, Qt::KeypadModifier, "-", 500, "0,5"},
        {Qt::Key_Minus, Qt::NoModifier, "-", 1000, ""},
        {Qt::Key_Minus, Qt::NoModifier, "-", 2000, "2"},
        {Qt::Key_Minus, Qt::NoModifier, "-", 4000, "4"},
        {Qt::Key_Minus, Qt::NoModifier, "-", 4000, "4"},
    };
    for (const Press &p : presses) {
        press(*window, p.key, p.modifiers, p.text);
        QCOMPARE(window->Timer1->interval(), p.interval);
        if (p.seconds.isEmpty()) {
            QCOMPARE(window->Label4->caption(), lessonTask);
            QCOMPARE(window->bbAuto->toolTip(), designedTip);
        } else {
            const QString shown = "шаг в " + p.seconds + " с";
            QVERIFY2(window->Label4->caption().startsWith(lessonTask)
                         && window->Label4->caption().contains(shown),
                     qPrintable(window->Label4->caption()));
            QVERIFY2(window->bbAuto->toolTip().contains(shown),
                     qPrintable(window->bbAuto->toolTip()));
        }
    }
    // The lesson steps at the chosen pace; an own program keeps it too.
    window->bbAuto->click();
    // Starting automatic mode must take over the chosen interval, not set it back to 1000.
    QCOMPARE(window->Timer1->interval(), 4000);
    QCOMPARE(window->Timer1->isEnabled(), true);
}

void OwnProgramTest::examplesRunToTheirEnd_data()
{
    QTest::addColumn<QString>("path");
    const QDir examples(QStringLiteral(ARRAYSWAP_EXAMPLES));
    const QStringList found = examples.entryList({"*.pas"}, QDir::Files, QDir::Name);
    // A wrong folder would give an empty list and so no programs to try; the lower limit makes
    // that a failure.
    QVERIFY(found.size() >= 10);
    for (const QString &name : found)
        QTest::newRow(qPrintable(name)) << examples.filePath(name);
}

// Runs every example to its end with the input that lies beside it, so an example that no longer
// compiles, asks for more than it is given or ends in an error is found here.
void OwnProgramTest::examplesRunToTheirEnd()
{
    QFETCH(QString, path);
    QStringList input;
    // "name.pas" without its last four characters gives "name", and its input is in "name.in". An
    // example that reads nothing needs no such file; the list then stays empty.
    QFile given(path.chopped(4) + ".in");
    // One line of the file answers one read. Empty lines are skipped, so they cannot serve as
    // input.
    if (given.open(QIODevice::ReadOnly))
        input = QString::fromUtf8(given.readAll()).split('\n', Qt::SkipEmptyParts);

    const auto window = shownWindow();
    QVERIFY(window->openProgramFile(path));
    QCOMPARE(enabledButtons(*window), "E--E-");
    // The caption falls back to "Программа:" when a program does not open with a comment, so this
    // makes sure each example states its task.
    QVERIFY2(!window->Label4->caption().startsWith("Программа:"), "no task comment");
    clickStart(*window);
    int steps = 1;
    // Stop is on as long as the run goes on, also while it waits for input. The limit keeps an
    // example that does not end from holding up the tests.
    while (window->bbStop->isEnabled() && steps < 100000) {
        if (window->isWaitingForInput()) {
            QVERIFY2(!input.isEmpty(), "more input asked for than given");
            // Goes to the window directly and not through type(), which knows the keys of just a
            // few characters.
            window->typeInput(input.takeFirst());
            window->submitInput();
        } else {
            window->bbNext->click();
        }
        ++steps;
    }
    QCOMPARE(enabledButtons(*window), "E--E-");
    // A run-time error also ends with endMessage, so the last line alone would not tell a good end
    // from a bad one.
    QCOMPARE(errorLines(*window), QList<int>());
    QCOMPARE(screenLines(window->mOut).last(), endMessage);
}

// Supplies main() with a QApplication and runs the slots. The .moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(OwnProgramTest)
#include "tst_ownprogram.moc"
