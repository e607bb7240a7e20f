// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A teacher's own program with procedures and functions in the window: the
// two buttons of calls, only for such a program; F7 into a call, F8 over
// it, Shift+F8 out of it, and stepping back over a call as the one step it
// was taken as; the lines each waiting call was made from, in a colour of
// their own beside the yellow current line.

#include "CaptionInk.h"
#include "ViewHelpers.h"
#include "pascal/Program.h"
#include "platform/Colors.h"
#include "platform/TLabel.h"
#include "window/MemoryArea.h"
#include "window/OwnListing.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <memory>

namespace {

// The lines where a waiting call was made: light green (red 176, green 240,
// blue 176).
constexpr TColor callerGreen = 0xB0F0B0;

// Its steps, as pascalrun --steps says them (the line, then the call):
//   18, 19, 18, 19, 18, 19, 18; 20 Swap entered; 9, 10, 11, 12 (its
//   return); 21 Twice entered; 15, 16 (its return); 21, 22.
const QString callsProgram = QStringLiteral("{ Обмен через var и функция. }\n" // 1
                                            "program calls;\n"
                                            "var\n"
                                            "  a: array[1..3] of integer;\n"
                                            "  i, m: integer;\n" // 5
                                            "procedure Swap(var x, y: integer);\n"
                                            "var t: integer;\n"
                                            "begin\n"
                                            "  t := x;\n"
                                            "  x := y;\n" // 10
                                            "  y := t\n"
                                            "end;\n"
                                            "function Twice(n: integer): integer;\n"
                                            "begin\n"
                                            "  Twice := 2 * n\n" // 15
                                            "end;\n"
                                            "begin\n"
                                            "  for i := 1 to 3 do\n"
                                            "    a[i] := i;\n"
                                            "  Swap(a[1], a[3]);\n" // 20
                                            "  m := Twice(a[1]);\n"
                                            "  writeln(m)\n"
                                            "end.\n");

// Fact(12) by recursion, 12 calls deep: line 9 makes the recursive call.
const QString factProgram = QStringLiteral("{ Факториал рекурсией. }\n"
                                           "program factorial;\n"
                                           "var f: integer;\n"
                                           "function Fact(n: integer): integer;\n"
                                           "begin\n" // 5
                                           "  if n <= 1 then\n"
                                           "    Fact := 1\n"
                                           "  else\n"
                                           "    Fact := n * Fact(n - 1)\n"
                                           "end;\n" // 10
                                           "begin\n"
                                           "  f := Fact(12);\n"
                                           "  writeln(f)\n"
                                           "end.\n");

// A call whose block holds a local array, a var parameter and two
// integers: Fill(a[2], 3) at line 18; its last statement at line 13.
const QString fillProgram = QStringLiteral("{ Заполнить строку и запомнить её конец. }\n"
                                           "program filling;\n"
                                           "var\n"
                                           "  a: array[1..5] of integer;\n"
                                           "  i: integer;\n" // 5
                                           "procedure Fill(var x: integer; n: integer);\n"
                                           "var\n"
                                           "  row: array[1..4] of integer;\n"
                                           "  k: integer;\n"
                                           "begin\n" // 10
                                           "  for k := 1 to 4 do\n"
                                           "    row[k] := n * k;\n"
                                           "  x := row[4]\n"
                                           "end;\n"
                                           "begin\n" // 15
                                           "  for i := 1 to 5 do\n"
                                           "    a[i] := i;\n"
                                           "  Fill(a[2], 3);\n"
                                           "  writeln(a[2])\n"
                                           "end.\n"); // 20

// A matrix as wide as the area holds at the window's own size, and a
// recursion whose blocks, each with a local array, reach far below it.
const QString rowSumProgram = QStringLiteral("{ Сумма строки матрицы рекурсией. }\n"
                                             "program rows;\n"
                                             "var\n"
                                             "  m: array[1..3, 1..9] of integer;\n"
                                             "  i, j, s: integer;\n" // 5
                                             "function RowSum(r, k: integer): integer;\n"
                                             "var\n"
                                             "  part: array[1..3] of integer;\n"
                                             "begin\n"
                                             "  part[1] := r;\n" // 10
                                             "  part[2] := k;\n"
                                             "  part[3] := m[r, k];\n"
                                             "  if k = 1 then\n"
                                             "    RowSum := m[r, 1]\n"
                                             "  else\n" // 15
                                             "    RowSum := m[r, k] + RowSum(r, k - 1)\n"
                                             "end;\n"
                                             "begin\n"
                                             "  for i := 1 to 3 do\n"
                                             "    for j := 1 to 9 do\n" // 20
                                             "      m[i, j] := i * j;\n"
                                             "  s := RowSum(2, 9);\n"
                                             "  writeln(s)\n"
                                             "end.\n");

// A var parameter standing for a cell of a two-index array named `name`:
// Add(name[10, 10], 5) at line 17.
QString addProgram(const QString &name)
{
    return QStringLiteral("{ Прибавить к клетке матрицы. }\n"
                          "program addition;\n"
                          "type\n"
                          "  TMatrix = array[1..10, 1..10] of integer;\n"
                          "var\n" // 5
                          "  %1: TMatrix;\n"
                          "  i, j: integer;\n"
                          "procedure Add(var cell: integer; amount: integer);\n"
                          "var\n"
                          "  before: integer;\n" // 10
                          "begin\n"
                          "  before := cell;\n"
                          "  cell := before + amount\n"
                          "end;\n"
                          "begin\n" // 15
                          "  for i := 1 to 10 do for j := 1 to 10 do %1[i, j] := i + j;\n"
                          "  Add(%1[10, 10], 5);\n"
                          "  writeln(%1[10, 10])\n"
                          "end.\n")
        .arg(name);
}

const QString plainProgram = QStringLiteral("{ Без подпрограмм. }\n"
                                            "program plain;\n"
                                            "var s: integer;\n"
                                            "begin\n"
                                            "  s := 1;\n"
                                            "  writeln(s)\n"
                                            "end.\n");

struct Shown
{
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TForm1> window;
};

// The window showing `text` as an opened program file (none: the lesson).
Shown shownWith(const QString &text)
{
    Shown shown{std::make_unique<QTemporaryDir>(), std::make_unique<TForm1>(alwaysSeven)};
    shown.window->show();
    QApplication::setActiveWindow(shown.window.get());
    if (!QTest::qWaitForWindowExposed(shown.window.get()))
        qWarning("the window was not shown");
    if (text.isEmpty())
        return shown;
    const QString path = shown.folder->filePath(QStringLiteral("calls.pas"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
    file.close();
    if (!shown.window->openProgramFile(path))
        qWarning("the program did not open");
    return shown;
}

void press(TForm1 &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::sendKeyEvent(QTest::Click, target, key, QString(), modifiers);
}

// The yellow line, and the lines in the callers' colour, as "12 / 20".
QString lines(const TForm1 &window)
{
    int current = 0;
    QStringList callers;
    for (int n = 1; n <= window.listingLineCount(); ++n) {
        const TColor background = window.listingLine(n).background;
        if (background == yellow)
            current = n;
        else if (background == callerGreen)
            callers << QString::number(n);
    }
    return QString::number(current) + (callers.isEmpty() ? QString() : " / " + callers.join(' '));
}

// What the box of a program's own variable or cell shows: "3", "?!".
QString boxText(const TForm1 &window, const QString &name, std::int64_t index = 0)
{
    const auto compiled = pascal::Program::compile(window.Memo1->toPlainText());
    const auto *program = std::get_if<std::shared_ptr<const pascal::Program>>(&compiled);
    if (!program || !window.memoryArea())
        return QStringLiteral("no program");
    pascal::Location location;
    location.variable = (*program)->variableIndex(name);
    location.index[0] = index;
    const TPanel *box = window.memoryArea()->box(location);
    return box ? box->caption() : QStringLiteral("no box");
}

TColor boxColour(const TForm1 &window, const QString &name, std::int64_t index)
{
    const auto compiled = pascal::Program::compile(window.Memo1->toPlainText());
    const auto *program = std::get_if<std::shared_ptr<const pascal::Program>>(&compiled);
    if (!program || !window.memoryArea())
        return white;
    pascal::Location location;
    location.variable = (*program)->variableIndex(name);
    location.index[0] = index;
    const TPanel *box = window.memoryArea()->box(location);
    return box ? box->color() : white;
}

// Steps on by F7 until the current line and the callers' are `wanted`
// (as lines() says them); false where the run ends first.
bool stepTo(TForm1 &window, const QString &wanted)
{
    if (window.runState() == RunState::Idle)
        window.bbStart->click();
    for (int step = 0; step < 500 && lines(window) != wanted; ++step) {
        if (!window.bbNext->isEnabled())
            return false;
        press(window, Qt::Key_F7);
    }
    QApplication::processEvents();
    return lines(window) == wanted;
}

// A widget's rectangle in the window's picture, in whole device pixels.
QRect deviceRect(const QWidget *widget, const QRect &rect, qreal ratio)
{
    const QRect logical(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
    return {(QPointF(logical.topLeft()) * ratio).toPoint(),
            (QSizeF(logical.size()) * ratio).toSize()};
}

// A widget's rectangle in the memory area's viewport.
QRect inViewport(const MemoryArea &memory, const QWidget *widget)
{
    return {widget->mapTo(memory.viewport(), QPoint()), widget->size()};
}

// Why a label of the memory area is not drawn whole, or nothing: its dark,
// greyed letters (the pixels at least half covered) must cover what the
// same text drawn alone covers, within 2 device pixels each way, which they
// do not where its place cuts them.
QString labelFault(const QImage &image, const TLabel *label)
{
    const qreal ratio = image.devicePixelRatio();
    const QRgb ground = toQColor(Graphics::clBtnFace).rgb();
    const QRgb greyed = systemColor(QPalette::Dark).rgb();
    const int half =
        std::max({std::abs(qRed(ground) - qRed(greyed)), std::abs(qGreen(ground) - qGreen(greyed)),
                  std::abs(qBlue(ground) - qBlue(greyed))})
        / 2;
    const QRect place = deviceRect(label, label->rect(), ratio)
                            .adjusted(0, 0, qCeil(ratio), qCeil(ratio))
                            .intersected(image.rect());
    const QRect ink = inkBounds(image, place, ground, half);
    return wholeInkFault(label->caption(), label->font(), ratio, 127, ink);
}

// Why a box's maroon letters are not drawn whole inside its edges, or
// nothing: the pixels at least half covered lie a device pixel or more
// inside the box's inner edges and cover what the same text drawn alone
// covers, within 2 device pixels each way.
QString boxFault(const QImage &image, const TPanel *box)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect inside = deviceRect(box, box->captionRect(), ratio);
    QImage letters = image.copy(inside);
    letters.setDevicePixelRatio(1);
    const QRect ink =
        halfInkBounds(letters, QColor(shownAs(maroon)), QColor(shownAs(box->color())));
    if (ink.isEmpty())
        return QStringLiteral("\"%1\": no letters").arg(box->caption());
    if (!letters.rect().adjusted(1, 1, -1, -1).contains(ink))
        return QStringLiteral("\"%1\" reaches the box's edge").arg(box->caption());
    return wholeInkFault(box->caption(), box->font(), ratio, 127, ink);
}

// The title labels of the calls, as the area shows them.
QList<const TLabel *> callTitles(const MemoryArea &memory)
{
    QList<const TLabel *> titles;
    const QStringList lines = memory.callLines();
    for (const TLabel *label : memory.widget()->findChildren<TLabel *>(Qt::FindDirectChildrenOnly))
        if (label->isVisible() && lines.contains(label->caption()))
            titles.append(label);
    return titles;
}

} // namespace

class CallsTest : public QObject
{
    Q_OBJECT

private slots:
    // «Обойти» and «Выйти» after Pause, in the row's height, with their
    // keys in the tooltips, enabled as Next is; only for a program that
    // declares subprograms.
    void callButtons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("calls");
        QTest::newRow("lesson") << QString() << false;
        QTest::newRow("program without subprograms") << plainProgram << false;
        QTest::newRow("program with subprograms") << callsProgram << true;
        QTest::newRow("recursion") << factProgram << true;
    }

    void callButtons()
    {
        QFETCH(QString, text);
        QFETCH(bool, calls);
        const Shown shown = shownWith(text);
        TForm1 &window = *shown.window;
        QCOMPARE(window.bbStepOver->isVisible(), calls);
        QCOMPARE(window.bbStepOut->isVisible(), calls);
        QCOMPARE(window.bbStepOver->text(), QStringLiteral("Обойти"));
        QCOMPARE(window.bbStepOut->text(), QStringLiteral("Выйти"));
        QVERIFY(window.bbStepOver->toolTip().contains(QStringLiteral("F8")));
        QVERIFY(window.bbStepOut->toolTip().contains(QStringLiteral("Shift+F8")));
        const QRect pause = window.bbPauseAuto->geometry();
        QCOMPARE(window.bbStepOver->geometry().left(), pause.right() + 1);
        QCOMPARE(window.bbStepOut->geometry().left(), window.bbStepOver->geometry().right() + 1);
        QCOMPARE(window.bbStepOver->geometry().height(), pause.height());
        QCOMPARE(window.bbStepOver->y(), pause.y());
        QVERIFY(!window.bbStepOver->isEnabled());

        window.bbStart->click();
        QCOMPARE(window.bbStepOver->isEnabled(), calls);
        QCOMPARE(window.bbStepOut->isEnabled(), calls);
        window.bbPauseAuto->click(); // automatic: only Pause and Stop
        QVERIFY(!window.bbStepOver->isEnabled());
        QVERIFY(!window.bbStepOut->isEnabled());
        window.bbStopClick();
        QVERIFY(!window.bbStepOver->isEnabled());
    }

    // F7 steps into a call as Next does, and the line it was made from
    // turns green while the call runs; Shift+F8 runs on to its return step.
    void intoAndOut()
    {
        const Shown shown = shownWith(callsProgram);
        TForm1 &window = *shown.window;
        press(window, Qt::Key_F7); // starts, as Next would
        QCOMPARE(lines(window), "18");
        for (int step = 2; step <= 8; ++step)
            press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "20"); // Swap entered, at its calling line
        press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "9 / 20");
        QCOMPARE(boxText(window, "a", 1), "1");

        press(window, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(lines(window), "12 / 20");
        QCOMPARE(boxText(window, "a", 1), "3");
        QCOMPARE(boxText(window, "a", 3), "1");

        // Back over what Shift+F8 ran, in one step: into the call's first
        // line again, the cells as they were.
        press(window, Qt::Key_PageUp);
        QCOMPARE(lines(window), "9 / 20");
        QCOMPARE(boxText(window, "a", 1), "1");
        QCOMPARE(boxText(window, "a", 3), "3");

        // x := y writes the caller's cell that x stands for and reads the
        // one y stands for: those are the boxes coloured.
        press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "10 / 20");
        QCOMPARE(boxText(window, "a", 1), "3");
        QCOMPARE(boxColour(window, "a", 1), writtenBox);
        QCOMPARE(boxColour(window, "a", 3), readBox);
        QCOMPARE(boxColour(window, "a", 2), normalBox);

        // Out of the call and on; at the program's own level Shift+F8 does
        // nothing.
        press(window, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(lines(window), "12 / 20");
        press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "21"); // Twice entered
        press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "15 / 21");
        press(window, Qt::Key_F7);
        press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "21");
        QCOMPARE(boxText(window, "m"), "6");
        press(window, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(lines(window), "21");
    }

    // F8 takes a whole call as one step, from the step before it or from
    // its first step; going back goes back over it in one step, and the
    // values and the screen follow both ways.
    void overAndBack()
    {
        const Shown shown = shownWith(callsProgram);
        TForm1 &window = *shown.window;
        window.bbStart->click();
        for (int step = 2; step <= 7; ++step)
            press(window, Qt::Key_F8); // no call yet: as Next
        QCOMPARE(lines(window), "18");
        QCOMPARE(boxText(window, "a", 3), "3");

        press(window, Qt::Key_F8); // Swap, whole, to where Twice is called
        QCOMPARE(lines(window), "21");
        QCOMPARE(boxText(window, "a", 1), "3");
        QCOMPARE(boxText(window, "a", 3), "1");
        QCOMPARE(boxText(window, "m"), "?!");
        window.bbStepOver->click(); // the rest of Twice's call, by the button
        QCOMPARE(lines(window), "21");
        QCOMPARE(boxText(window, "m"), "6");
        press(window, Qt::Key_F8);
        QCOMPARE(lines(window), "22");
        QCOMPARE(screenLines(window.mOut), QStringList({"6", ""}));

        press(window, Qt::Key_PageUp);
        QCOMPARE(lines(window), "21");
        QCOMPARE(screenLines(window.mOut), QStringList());
        press(window, Qt::Key_PageUp); // back over Twice's call
        QCOMPARE(lines(window), "21");
        QCOMPARE(boxText(window, "m"), "?!");
        press(window, Qt::Key_PageUp); // back over Swap's
        QCOMPARE(lines(window), "18");
        QCOMPARE(boxText(window, "a", 1), "1");
        QCOMPARE(boxText(window, "a", 3), "3");
        press(window, Qt::Key_PageUp); // a step of its own again
        QCOMPARE(lines(window), "19");

        // Forward again by F7 goes through the calls step by step.
        press(window, Qt::Key_F7);
        press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "20");
        press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "9 / 20");
    }

    // Over a recursive call twelve deep in one step; Shift+F8 from deep
    // inside returns one level, its caller's line still green.
    void recursion()
    {
        const Shown shown = shownWith(factProgram);
        TForm1 &window = *shown.window;
        window.bbStart->click();
        QCOMPARE(lines(window), "12"); // Fact(12) entered
        press(window, Qt::Key_F8);
        QCOMPARE(lines(window), "12");
        QCOMPARE(boxText(window, "f"), "479001600");
        press(window, Qt::Key_PageUp);
        QCOMPARE(lines(window), "12");
        QCOMPARE(boxText(window, "f"), "?!");

        // Down to the third call: Fact(12) at line 12, the others at 9.
        for (int step = 0; step < 5; ++step)
            press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "6 / 9 12");
        press(window, Qt::Key_F8, Qt::ShiftModifier); // the third call's return
        QCOMPARE(lines(window), "10 / 9 12");
        press(window, Qt::Key_F8, Qt::ShiftModifier); // the second's
        QCOMPARE(lines(window), "10 / 9 12");
        press(window, Qt::Key_F8, Qt::ShiftModifier); // the first's
        QCOMPARE(lines(window), "10 / 12");
        press(window, Qt::Key_F8, Qt::ShiftModifier); // none is left
        QCOMPARE(lines(window), "10 / 12");
        press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "12");
        QCOMPARE(boxText(window, "f"), "479001600");
    }

    // As drawn, at the scale the test runs at (1, and 2 as
    // tst_calls_scale2): the line of the waiting call light green and the
    // current line yellow across their rows (exact fills: a tolerance of 2
    // per channel), and each button of calls with its whole caption on its
    // face, clear of its edges (ink: more than 40 from the face's shade).
    void pixels()
    {
        const Shown shown = shownWith(callsProgram);
        TForm1 &window = *shown.window;
        window.bbStart->click();
        for (int step = 2; step <= 9; ++step)
            window.bbNext->click();
        QCOMPARE(lines(window), "9 / 20");
        const OwnListing *listing = window.ownListing();
        const QWidget *view = window.ScrollBox1->viewport();
        // The listing scrolled to show a line whole, as the window then
        // draws it: Windows' Tahoma makes rows taller, so that the caller's
        // line need not be in view with the current one.
        const auto grabShowing = [&](int line) {
            const QRect row = listing->lineRect(line);
            const QPoint centre = listing->mapTo(window.ScrollBox1->widget(), row.center());
            window.ScrollBox1->ensureVisible(0, centre.y(), 0, row.height());
            return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        QImage image = grabShowing(9);
        const qreal ratio = image.devicePixelRatio();
        const auto inImage = [&](const QWidget *widget, const QRect &rect) {
            const QRect inWindow(widget->mapTo(&window, rect.topLeft()), rect.size());
            return QRect(QPoint(qCeil(inWindow.left() * ratio), qCeil(inWindow.top() * ratio)),
                         QPoint(qFloor((inWindow.right() + 1) * ratio) - 1,
                                qFloor((inWindow.bottom() + 1) * ratio) - 1));
        };
        const auto filledAt = [&](int line, TColor colour) {
            image = grabShowing(line);
            const QRect row = listing->lineRect(line);
            // The row's right end in view, past its letters.
            const int right =
                std::min(row.right(), listing->mapFrom(view, QPoint(view->width() - 1, 0)).x());
            const QRect end =
                inImage(listing, QRect(right - 12, row.top() + 2, 8, row.height() - 4));
            for (int y = end.top(); y <= end.bottom(); ++y)
                for (int x = end.left(); x <= end.right(); ++x)
                    if (isInk(image.pixel(x, y), shownAs(colour), 2))
                        return false;
            return true;
        };
        QVERIFY(filledAt(20, callerGreen));
        QVERIFY(filledAt(9, yellow));
        QVERIFY(filledAt(19, white));

        for (const TBitBtn *button : {window.bbStepOver, window.bbStepOut}) {
            const QRect face = inImage(button, button->rect().adjusted(3, 3, -3, -3));
            QRect ink;
            for (int y = face.top(); y <= face.bottom(); ++y)
                for (int x = face.left(); x <= face.right(); ++x)
                    if (isInk(image.pixel(x, y), image.pixel(face.left(), y), 40))
                        ink |= QRect(x, y, 1, 1);
            QVERIFY2(ink.isValid(), qPrintable(button->text()));
            QVERIFY2(ink.width() > face.width() / 3, qPrintable(button->text()));
            QVERIFY2(face.adjusted(2, 2, -2, -2).contains(ink), qPrintable(button->text()));
        }
    }

    // The memory area shows a block for each active call under the
    // program's own variables: it comes with the call's first step, titled
    // with the call and its line, its var parameters saying which cells they
    // stand for, a write and a read in it coloured as the program's own
    // are, and it goes after the return step; stepping back brings it back.
    void callBlocks()
    {
        const Shown shown = shownWith(callsProgram);
        TForm1 &window = *shown.window;
        const MemoryArea &memory = *window.memoryArea();
        const auto compiled = pascal::Program::compile(callsProgram);
        const auto &program = *std::get<std::shared_ptr<const pascal::Program>>(compiled);
        const auto own = [&](const QString &sub, const QString &name, int frame) {
            for (std::size_t v = 0; v < program.variables().size(); ++v) {
                const pascal::Variable &variable = program.variables()[v];
                if (variable.subprogram >= 0 && variable.name == name
                    && program.subprograms()[std::size_t(variable.subprogram)].name == sub)
                    return pascal::Location{int(v), {0, 0}, frame};
            }
            return pascal::Location{};
        };
        const auto inCall = [&](const QString &sub, const QString &name) -> const TPanel * {
            const MemoryArea *area = memory.callArea(0);
            return area ? area->box(own(sub, name, 0)) : nullptr;
        };
        const auto text = [&](const QString &sub, const QString &name) {
            const TPanel *box = inCall(sub, name);
            return box ? box->caption() : QStringLiteral("no box");
        };
        window.bbStart->click();
        for (int step = 2; step <= 7; ++step)
            press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "18");
        QCOMPARE(memory.callLines(), QStringList());
        QVERIFY(!memory.callArea(0));

        press(window, Qt::Key_F7); // Swap(a[1], a[3]) begins
        QCOMPARE(lines(window), "20");
        QCOMPARE(memory.callLines(), QStringList{"Swap(a[1], a[3]) — строка 20"});
        QCOMPARE(text("Swap", "x"), "→ a[1]");
        QCOMPARE(text("Swap", "y"), "→ a[3]");
        QCOMPARE(text("Swap", "t"), "?!");
        QVERIFY(memory.callArea(0)->isVisible());
        // Under the program's own variables.
        const QRect block(memory.callArea(0)->mapTo(window.memoryArea()->widget(), QPoint()),
                          memory.callArea(0)->size());
        QVERIFY(block.top() >= window.memoryArea()->widget()->childrenRect().top());

        press(window, Qt::Key_F7); // t := x
        QCOMPARE(lines(window), "9 / 20");
        QCOMPARE(text("Swap", "t"), "1");
        QCOMPARE(inCall("Swap", "t")->color(), yellow);
        QCOMPARE(inCall("Swap", "x")->color(), lightOrange);
        QCOMPARE(boxColour(window, "a", 1), lightOrange);
        press(window, Qt::Key_F7); // x := y: the caller's a[1] written through x
        QCOMPARE(inCall("Swap", "x")->color(), yellow);
        QCOMPARE(boxColour(window, "a", 1), yellow);
        QCOMPARE(inCall("Swap", "t")->color(), boxColour(window, "a", 2)); // normal, as a global
        press(window, Qt::Key_F7);
        press(window, Qt::Key_F7); // Swap's return: its block still shown
        QCOMPARE(lines(window), "12 / 20");
        QCOMPARE(memory.callLines().size(), 1);

        press(window, Qt::Key_F7); // Twice(a[1]) begins: Swap's block gone
        QCOMPARE(lines(window), "21");
        QCOMPARE(memory.callLines(), QStringList{"Twice(3) — строка 21"});
        QCOMPARE(text("Twice", "n"), "3");
        QCOMPARE(text("Twice", "Result"), "?!");
        press(window, Qt::Key_F7);
        press(window, Qt::Key_F7); // the return: the result written
        QCOMPARE(lines(window), "16 / 21");
        QCOMPARE(text("Twice", "Result"), "6");
        press(window, Qt::Key_F7); // back in the program: no block
        QCOMPARE(lines(window), "21");
        QCOMPARE(memory.callLines(), QStringList());
        QVERIFY(!memory.callArea(0));
        press(window, Qt::Key_PageUp);
        QCOMPARE(lines(window), "16 / 21");
        QCOMPARE(memory.callLines(), QStringList{"Twice(3) — строка 21"});
        QCOMPARE(text("Twice", "Result"), "6");
    }

    // Twelve calls deep the three newest are shown in full, the five
    // before them a line each with their parameter, the rest counted; the
    // newest block is scrolled into view.
    void callBlocksFold()
    {
        const Shown shown = shownWith(factProgram);
        TForm1 &window = *shown.window;
        const MemoryArea &memory = *window.memoryArea();
        window.bbStart->click();
        for (int step = 2; step <= 23; ++step) // two steps a level
            press(window, Qt::Key_F7);
        QCOMPARE(memory.callLines(),
                 QStringList({"Свёрнуто вызовов: 4", "Fact(n = 8)", "Fact(n = 7)", "Fact(n = 6)",
                              "Fact(n = 5)", "Fact(n = 4)", "Fact(3) — строка 9",
                              "Fact(2) — строка 9", "Fact(1) — строка 9"}));
        for (int frame = 0; frame < 9; ++frame)
            QVERIFY(!memory.callArea(frame));
        for (int frame = 9; frame < 12; ++frame)
            QVERIFY(memory.callArea(frame));
        const MemoryArea *newest = memory.callArea(11);
        const QRect inView(newest->mapTo(memory.viewport(), QPoint()), newest->size());
        QVERIFY(memory.viewport()->rect().contains(inView));
    }

    // One call's block as drawn at scale 1: the written local's box filled
    // yellow and the read parameter's light orange inside their edges
    // (exact fills, a tolerance of 2 per channel), and the title in ink.
    void callBlockPixels()
    {
        const Shown shown = shownWith(callsProgram);
        TForm1 &window = *shown.window;
        window.bbStart->click();
        for (int step = 2; step <= 9; ++step)
            press(window, Qt::Key_F7);
        QCOMPARE(lines(window), "9 / 20");
        const MemoryArea *area = window.memoryArea()->callArea(0);
        QVERIFY(area);
        const auto compiled = pascal::Program::compile(callsProgram);
        const auto &program = *std::get<std::shared_ptr<const pascal::Program>>(compiled);
        const pascal::Subprogram &swap = program.subprograms().front();
        const TPanel *t = area->box(pascal::Location{swap.locals.front(), {0, 0}, 0});
        const TPanel *x = area->box(pascal::Location{swap.parameters.front(), {0, 0}, 0});
        QVERIFY(t && x);
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.devicePixelRatio(), 1.0);
        const auto fillOf = [&](const TPanel *box, TColor colour) {
            // A strip along the box's top, inside its edges and above its
            // letters.
            const QPoint at = box->mapTo(&window, QPoint(6, 5));
            for (int y = at.y(); y < at.y() + 3; ++y)
                for (int px = at.x(); px < at.x() + box->width() - 12; ++px)
                    if (isInk(image.pixel(px, y), shownAs(colour), 2))
                        return false;
            return true;
        };
        QVERIFY(fillOf(t, yellow));
        QVERIFY(fillOf(x, lightOrange));
    }

    // A call's block as drawn at the scale the test runs at (1, and 2 as
    // tst_calls_scale2): its title, its array's caption and index numbers
    // and its scalars' names drawn whole (their ink within 2 device pixels
    // of the same text drawn alone), its values and «→ a[2]» whole inside
    // their boxes' edges, and all of it inside the area's view.
    void callBlockDrawnWhole()
    {
        const Shown shown = shownWith(fillProgram);
        TForm1 &window = *shown.window;
        QVERIFY(stepTo(window, "13 / 18"));
        const MemoryArea &memory = *window.memoryArea();
        QCOMPARE(memory.callLines(), QStringList{"Fill(a[2], 3) — строка 18"});
        const MemoryArea *block = memory.callArea(0);
        QVERIFY(block);
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect view = memory.viewport()->rect();

        QList<const TLabel *> labels = callTitles(memory);
        QCOMPARE(labels.size(), 1);
        QStringList texts;
        for (const TLabel *label : block->widget()->findChildren<TLabel *>())
            if (label->isVisible()) {
                labels.append(label);
                texts << label->caption();
            }
        texts.sort();
        QCOMPARE(texts, QStringList({"1", "2", "3", "4", "k:", "n:", "x:", "Массив row:"}));
        for (const TLabel *label : labels) {
            QVERIFY2(view.contains(inViewport(memory, label)), qPrintable(label->caption()));
            const QString fault = labelFault(image, label);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }

        QStringList values;
        for (const TPanel *box : block->widget()->findChildren<TPanel *>()) {
            if (!box->isVisible())
                continue;
            values << box->caption();
            QVERIFY2(view.contains(inViewport(memory, box)), qPrintable(box->caption()));
            const QString fault = boxFault(image, box);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        values.sort();
        QCOMPARE(values, QStringList({"12", "3", "3", "4", "6", "9", "→ a[2]"}));
    }

    // A call block that makes the area scroll: the area's scroll bar
    // shows, and covers none of the program's own variables nor of the
    // blocks: every box, caption and index number lies left of it, at
    // every step from the first call down to the sixth.
    void scrollBarCoversNothing()
    {
        const Shown shown = shownWith(rowSumProgram);
        TForm1 &window = *shown.window;
        QCOMPARE(window.size(), QSize(987, 672));
        const MemoryArea &memory = *window.memoryArea();
        QVERIFY(stepTo(window, "22"));
        bool scrolled = false;
        while (memory.callLines().size() < 6 || !memory.callArea(5)) {
            QApplication::processEvents();
            const bool scrolls = memory.verticalScrollBar()->isVisible();
            scrolled = scrolled || scrolls;
            const int right = memory.viewport()->width();
            if (scrolls)
                QCOMPARE(right, memory.width() - memory.verticalScrollBar()->width());
            QCOMPARE(memory.horizontalScrollBar()->isVisible(), false);
            const auto inside = [&](const QWidget *widget) {
                const QRect rect = inViewport(memory, widget);
                return rect.left() >= 0 && rect.right() < right;
            };
            for (const TPanel *box : memory.widget()->findChildren<TPanel *>())
                if (box->isVisible())
                    QVERIFY2(inside(box),
                             qPrintable(QStringLiteral("%1 at line %2")
                                            .arg(box->accessibleName(), lines(window))));
            for (const TLabel *label : memory.widget()->findChildren<TLabel *>())
                if (label->isVisible())
                    QVERIFY2(
                        inside(label),
                        qPrintable(
                            QStringLiteral("%1 at line %2").arg(label->caption(), lines(window))));
            // No block scrolls in a pane of its own, so that all of it is
            // laid out in the area.
            for (const QAbstractScrollArea *pane :
                 memory.widget()->findChildren<QAbstractScrollArea *>())
                QVERIFY(!pane->verticalScrollBar()->isVisible()
                        && !pane->horizontalScrollBar()->isVisible());
            QVERIFY(window.bbNext->isEnabled());
            press(window, Qt::Key_F7);
        }
        QVERIFY(scrolled);
        QVERIFY(memory.verticalScrollBar()->isVisible());
    }

    // A var parameter standing for a cell with a long name: the block's
    // other values keep the size their boxes give them, the lesson's 40
    // pixels in its 60-pixel box in proportion, and the reference is shown
    // whole or plainly cut with an ellipsis, at a size of its own, its
    // letters inside its box (as drawn at the scale the test runs at).
    void longReferenceKeepsDigits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short name") << "m";
        QTest::newRow("long name") << "matrixOfValues";
        QTest::newRow("very long name") << "valuesOfTheMatrixOfTheSecondLesson";
    }

    void longReferenceKeepsDigits()
    {
        QFETCH(QString, name);
        const QString text = addProgram(name);
        const Shown shown = shownWith(text);
        TForm1 &window = *shown.window;
        QVERIFY(stepTo(window, "12 / 17")); // before := cell
        const MemoryArea *block = window.memoryArea()->callArea(0);
        QVERIFY(block);
        const auto compiled = pascal::Program::compile(text);
        const auto &program = *std::get<std::shared_ptr<const pascal::Program>>(compiled);
        const pascal::Subprogram &add = program.subprograms().front();
        const TPanel *cell = block->box(pascal::Location{add.parameters[0], {0, 0}, 0});
        const TPanel *amount = block->box(pascal::Location{add.parameters[1], {0, 0}, 0});
        const TPanel *before = block->box(pascal::Location{add.locals[0], {0, 0}, 0});
        QVERIFY(cell && amount && before);
        QCOMPARE(amount->caption(), "5");
        QCOMPARE(before->caption(), "20");
        QCOMPARE(amount->size(), before->size());
        const int valuePixels = qRound(amount->width() * 40.0 / 60);
        QVERIFY(valuePixels >= MemoryArea::leastFontPixels);
        for (const TPanel *box : {amount, before})
            QCOMPARE(box->font().pixelSize(), valuePixels);

        const QString reference = QStringLiteral("→ %1[10, 10]").arg(name);
        QCOMPARE(cell->toolTip(), reference);
        const QString drawn = cell->caption();
        const qsizetype cut = drawn.indexOf(QChar(0x2026));
        if (cut < 0) {
            QCOMPARE(drawn, reference);
        } else {
            // The beginning and the end of the whole, around one ellipsis.
            QVERIFY2(reference.startsWith(drawn.left(cut)) && reference.endsWith(drawn.mid(cut + 1))
                         && cut >= 2,
                     qPrintable(drawn));
            QVERIFY(drawn.size() < reference.size());
        }
        QVERIFY(cell->font().pixelSize() >= MemoryArea::smallestFontPixels);
        QVERIFY(cell->font().pixelSize() <= MemoryArea::lessonFontPixels);

        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const TPanel *box : {cell, amount, before}) {
            const QString fault = boxFault(image, box);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    // The lesson and a program without subprograms take no key of calls.
    void keysOfCallsOnlyWithCalls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("lesson") << QString();
        QTest::newRow("program without subprograms") << plainProgram;
    }

    void keysOfCallsOnlyWithCalls()
    {
        QFETCH(QString, text);
        const Shown shown = shownWith(text);
        TForm1 &window = *shown.window;
        press(window, Qt::Key_F7);
        QCOMPARE(window.runState(), RunState::Idle);
        window.bbStart->click();
        const QString before = lines(window);
        press(window, Qt::Key_F7);
        press(window, Qt::Key_F8);
        press(window, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(lines(window), before);
    }
};

QTEST_MAIN(CallsTest)
#include "tst_calls.moc"
