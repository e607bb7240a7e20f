// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The listing made editable: it looks like the listing it stands in for,
// its keys do what an editor's keys do (and what the window's shortcuts
// would otherwise take), every change reaches the program's document, errors
// are marked shortly after typing stops and go once the text is right, and
// assistive tools read its name, text and caret. Run at scale 1 and, as
// tst_programeditor_scale2, at QT_SCALE_FACTOR 2.

#include "LessonProgram.h"
#include "TForm1Access.h"
#include "ownprogram/ProgramDocument.h"
#include "window/ProgramEditor.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <memory>

namespace {

// The error colour, written out: light red, red 255, green 160, blue 160.
constexpr QRgb errorRed = qRgb(255, 160, 160);
// The line numbers' light grey.
constexpr QRgb numberGrey = qRgb(233, 233, 233);

const QString lessonText = lessonProgram.join(QLatin1Char('\n'));

// Keys that type `text` as a keyboard with its layout sends them; QTest's
// own know ASCII only.
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Steps of a key table: "type:TEXT", or keys as a shortcut names them.
void perform(QWidget *widget, const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("type:"))) {
            type(widget, step.mid(5));
            continue;
        }
        const QKeySequence keys = QKeySequence::fromString(step);
        QVERIFY2(keys.count() == 1, qPrintable(step));
        QTest::keyClick(widget, keys[0].key(), keys[0].keyboardModifiers());
    }
}

QPoint caretOf(const ProgramEditor &editor)
{
    const QTextCursor caret = editor.textCursor();
    return {caret.positionInBlock() + 1, caret.blockNumber() + 1};
}

// A fresh editor of `text`, shown, focused, the caret at `line`.
struct EditorFixture
{
    ProgramDocument document;
    ProgramEditor editor;

    explicit EditorFixture(const QString &text, int line = 1, QSize size = {463, 575})
    {
        document.openText(ProgramDocument::Origin::File, QStringLiteral("p.pas"), text);
        editor.resize(size);
        editor.show();
        editor.beginSession(&document, line);
        QApplication::setActiveWindow(&editor);
        editor.setFocus();
    }

    void placeCaret(int line, int column)
    {
        QTextCursor caret(editor.document()->findBlockByNumber(line - 1));
        caret.setPosition(caret.position() + column - 1);
        editor.setTextCursor(caret);
    }

    QImage picture()
    {
        QApplication::processEvents();
        return editor.grab().toImage();
    }

    // Which rows show the error colour across the code, counted from 1 at
    // the top of the editor.
    QList<int> redRows()
    {
        const QImage image = picture();
        const qreal scale = image.devicePixelRatio();
        const QRect code = editor.viewport()->geometry();
        QList<int> rows;
        for (int row = 1; (row - 1) * editor.rowHeight() < code.height(); ++row) {
            const int top = code.top() + (row - 1) * editor.rowHeight();
            // Across the middle of the row, every pixel not of a letter.
            const int y = qRound((top + editor.rowHeight() / 2.0) * scale);
            if (y >= image.height())
                break;
            int red = 0;
            for (int x = int(code.left() * scale); x < int((code.right() + 1) * scale); ++x)
                red += image.pixel(x, y) == errorRed;
            if (red > code.width() * scale / 2)
                rows.append(row);
        }
        return rows;
    }
};

} // namespace

class TestProgramEditor : public QObject
{
    Q_OBJECT

private slots:
    void looksLikeTheListing_data();
    void looksLikeTheListing();
    void rowsAreTheListingsRows();
    void aClickBetweenLettersLandsOnItsRow();
    void numbersWidenForLongPrograms();
    void theCaretStartsOnTheLineAskedFor_data();
    void theCaretStartsOnTheLineAskedFor();

    void editingKeys_data();
    void editingKeys();
    void classroomKeysTypeOrMove_data();
    void classroomKeysTypeOrMove();
    void editingKeysBeatTheWindowsShortcuts();
    void undoReachesBackToTheSessionsStart();
    void pastedLineEndsMakeLines();

    void errorMarkedOnceTypingRests();
    void errorGoesOnceTheTextIsRight();
    void aProgramThatCompilesShowsNothing();
    void aBurstOfTypingIsCheckedOnce();
    void aMissingEndMarksTheLastLine_data();
    void aMissingEndMarksTheLastLine();
    void theEmptyLastLineHasNoNumber();
    void theViewFollowsTheCaretAlongALongLine();
    void marksCoverWholeRows();
    void theMarkFollowsItsLine();

    void assistiveToolsReadNameTextAndCaret();
};

void TestProgramEditor::looksLikeTheListing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("the lesson, longer than the box") << lessonText;
    // On a panel as tall as the box, with its lower edge.
    // Every line within the column: the listing cuts the tops of tall
    // letters on a line longer than its column, the editor draws them whole.
    QTest::newRow("a program of one's own shorter than the box")
        << QStringLiteral("program sum;\nvar\n  i, s: integer;\n  A: array[1..5] of integer;\n"
                          "begin\n  s := 0;\n  for i := 1 to 5 do\n  begin\n    A[i] := i * i;\n"
                          "    s := s + A[i];\n  end;\n  writeln('Сумма: ', s);\nend.\n");
}

void TestProgramEditor::looksLikeTheListing()
{
    QFETCH(QString, text);

    // The listing with every line black (the lesson after Stop, a program
    // just opened), beside the editor of the same text, the same size,
    // without its caret.
    TForm1 form;
    form.show();
    if (text != lessonText) {
        QTemporaryDir folder;
        QFile file(folder.filePath("sum.pas"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        QVERIFY(form.openProgramFile(file.fileName()));
    }
    TForm1Access::MarkLines(form, {});
    QApplication::processEvents();
    const QImage listing = form.ScrollBox1->grab().toImage();

    EditorFixture edit(text, 1, form.ScrollBox1->size());
    edit.editor.clearFocus();
    const QImage editor = edit.picture();
    QCOMPARE(editor.size(), listing.size());

    // Everything left of a scroll bar, whose slider differs: the listing
    // scrolls by pixels, the editor by rows. Letters drawn by two paths may
    // differ in their anti-aliased edges: a pixel counts as different when
    // a channel differs by more than 4 of 255, and at most one in ten
    // thousand may (none at scale 1 when this was written, six at scale 2).
    const qreal scale = listing.devicePixelRatio();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
        QCOMPARE(scale, 2.0);
    const QScrollBar *bar = form.ScrollBox1->verticalScrollBar();
    QCOMPARE(edit.editor.verticalScrollBar()->isVisible(), bar->isVisible());
    int width = listing.width();
    if (bar->isVisible()) {
        const int barLeft = bar->mapTo(form.ScrollBox1, QPoint(0, 0)).x();
        QCOMPARE(edit.editor.verticalScrollBar()->mapTo(&edit.editor, QPoint(0, 0)).x(), barLeft);
        width = qRound(barLeft * scale);
    }
    int different = 0;
    for (int y = 0; y < listing.height(); ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb a = listing.pixel(x, y);
            const QRgb b = editor.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 4 || qAbs(qGreen(a) - qGreen(b)) > 4
                || qAbs(qBlue(a) - qBlue(b)) > 4)
                ++different;
        }
    qInfo("%d of %d pixels differ by more than 4 of 255", different, width * listing.height());
    QVERIFY2(different <= width * listing.height() / 10000,
             qPrintable(QStringLiteral("%1 pixels differ").arg(different)));
}

void TestProgramEditor::rowsAreTheListingsRows()
{
    EditorFixture edit(lessonText);
    QCOMPARE(edit.editor.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(edit.editor.font().pixelSize(), 24);
    QVERIFY(edit.editor.font().bold());
    QCOMPARE(edit.editor.rowHeight(), 29);
    for (int line = 1; line < 10; ++line) {
        edit.placeCaret(line, 1);
        const int top = edit.editor.cursorRect().top();
        edit.placeCaret(line + 1, 1);
        QCOMPARE(edit.editor.cursorRect().top() - top, 29);
    }
    // Numbers in their column, then the gap: the code starts where the
    // listing's does, 45 pixels and the panel's edge in.
    QCOMPARE(edit.editor.viewport()->x(), edit.editor.frameWidth() + 1 + 45);
    QCOMPARE(edit.editor.viewport()->y(), edit.editor.frameWidth() + 1);
}

void TestProgramEditor::aClickBetweenLettersLandsOnItsRow()
{
    EditorFixture edit(lessonText);
    QWidget *text = edit.editor.viewport();
    // Line 7, "  for i := 1 to 3 do": a click at the x of column 9 in the
    // middle of the row, then in its topmost and lowest pixel rows, above
    // and below Qt's own tighter line.
    edit.placeCaret(7, 9);
    const int x = edit.editor.cursorRect().left() + 1;
    const int top = 6 * edit.editor.rowHeight();
    for (const int y : {top + 14, top, top + edit.editor.rowHeight() - 1}) {
        edit.placeCaret(1, 1);
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QCOMPARE(caretOf(edit.editor), QPoint(9, 7));
    }
}

void TestProgramEditor::numbersWidenForLongPrograms()
{
    QStringList lines;
    for (int n = 1; n <= 1200; ++n)
        lines << QStringLiteral("{ %1 }").arg(n);
    EditorFixture edit(lines.join('\n'), 1000);
    const QImage image = edit.picture();
    const qreal scale = image.devicePixelRatio();
    const int codeLeft = edit.editor.viewport()->x();
    // Wider than the lesson's column, and the gap before the code white.
    QVERIFY(codeLeft > edit.editor.frameWidth() + 1 + 45);
    bool inkInColumn = false;
    for (int y = int(edit.editor.viewport()->y() * scale); y < image.height() - 4; ++y) {
        for (int x = int((codeLeft - 15) * scale); x < int(codeLeft * scale); ++x)
            QVERIFY2(image.pixel(x, y) == qRgb(255, 255, 255),
                     qPrintable(QStringLiteral("ink in the gap at %1, %2").arg(x).arg(y)));
        for (int x = int((edit.editor.frameWidth() + 1) * scale); x < int((codeLeft - 15) * scale);
             ++x)
            inkInColumn = inkInColumn || image.pixel(x, y) == numberGrey;
    }
    QVERIFY(inkInColumn);
}

void TestProgramEditor::theCaretStartsOnTheLineAskedFor_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QPoint>("caret");
    QTest::newRow("the first line") << 1 << QPoint(1, 1);
    QTest::newRow("a line in the middle") << 14 << QPoint(1, 14);
    QTest::newRow("the last line") << 30 << QPoint(1, 30);
    QTest::newRow("before the first") << 0 << QPoint(1, 1);
    QTest::newRow("past the last") << 31 << QPoint(1, 30);
}

void TestProgramEditor::theCaretStartsOnTheLineAskedFor()
{
    QFETCH(int, line);
    QFETCH(QPoint, caret);

    EditorFixture edit(lessonText, line);
    QCOMPARE(caretOf(edit.editor), caret);
    // In sight, for typing at once.
    QVERIFY(edit.editor.viewport()->rect().contains(edit.editor.cursorRect()));
}

void TestProgramEditor::editingKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("caret"); // column, line
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QPoint>("caretAfter");

    QTest::newRow("Enter keeps the line's indentation")
        << "begin\n  for i := 1 to 3 do\nend." << QPoint(21, 2) << QStringList{"Return"}
        << "begin\n  for i := 1 to 3 do\n  \nend." << QPoint(3, 3);
    QTest::newRow("Enter in the indentation keeps what lies left of the caret")
        << "    x;" << QPoint(3, 1) << QStringList{"Return"} << "  \n    x;" << QPoint(3, 2);
    QTest::newRow("keypad Enter too")
        << "  a;" << QPoint(5, 1) << QStringList{"Enter"} << "  a;\n  " << QPoint(3, 2);
    QTest::newRow("Shift+Enter breaks the line the same way")
        << "  a;" << QPoint(5, 1) << QStringList{"Shift+Return"} << "  a;\n  " << QPoint(3, 2);
    QTest::newRow("Enter replaces the selection")
        << "  ab cd" << QPoint(5, 1) << QStringList{"Shift+End", "Return"} << "  ab\n  "
        << QPoint(3, 2);
    QTest::newRow("Tab puts two blanks")
        << "ab" << QPoint(2, 1) << QStringList{"Tab"} << "a  b" << QPoint(4, 1);
    QTest::newRow("Tab indents the selected lines")
        << "a\nbc\nd" << QPoint(1, 1) << QStringList{"Shift+Down", "Shift+Right", "Tab"}
        << "  a\n  bc\nd" << QPoint(4, 2);
    QTest::newRow("Tab indents a line selected in part, not replacing the selection")
        << "  ab;" << QPoint(3, 1) << QStringList{"Shift+Right", "Tab"} << "    ab;"
        << QPoint(6, 1);
    QTest::newRow("Tab leaves the line a selection only ends at")
        << "a\nb\nc" << QPoint(1, 1) << QStringList{"Shift+Down", "Tab"} << "  a\nb\nc"
        << QPoint(1, 2);
    QTest::newRow("the selection goes on after Tab: Tab again")
        << "a\nb" << QPoint(1, 1) << QStringList{"Shift+Down", "Shift+End", "Tab", "Tab"}
        << "    a\n    b" << QPoint(6, 2);
    QTest::newRow("Ctrl+Z takes the indented lines back at once")
        << "a\nb\nc" << QPoint(1, 1) << QStringList{"Shift+Down", "Shift+Down", "Tab", "Ctrl+Z"}
        << "a\nb\nc" << QPoint(1, 1);
    QTest::newRow("Shift+Tab takes two blanks from the caret's line")
        << "begin\n    x := 1;" << QPoint(8, 2) << QStringList{"Shift+Backtab"}
        << "begin\n  x := 1;" << QPoint(6, 2);
    QTest::newRow("Shift+Tab as Shift with Tab, too")
        << "    x;" << QPoint(5, 1) << QStringList{"Shift+Tab"} << "  x;" << QPoint(3, 1);
    QTest::newRow("Shift+Tab takes the one blank there is")
        << " x;" << QPoint(4, 1) << QStringList{"Shift+Backtab"} << "x;" << QPoint(3, 1);
    QTest::newRow("Shift+Tab takes no letters")
        << "x;" << QPoint(2, 1) << QStringList{"Shift+Backtab"} << "x;" << QPoint(2, 1);
    QTest::newRow("Shift+Tab un-indents the selected lines, each by up to two")
        << "    a\n b\nc\n  d" << QPoint(1, 1)
        << QStringList{"Shift+Down", "Shift+Down", "Shift+End", "Shift+Backtab"} << "  a\nb\nc\n  d"
        << QPoint(2, 3);
    QTest::newRow("Ctrl+Z takes Shift+Tab back at once")
        << "  a\n  b" << QPoint(1, 1) << QStringList{"Ctrl+A", "Shift+Backtab", "Ctrl+Z"}
        << "  a\n  b" << QPoint(3, 1);
    QTest::newRow("typing Cyrillic") << "writeln('');" << QPoint(10, 1) << QStringList{"type:Ёлка"}
                                     << "writeln('Ёлка');" << QPoint(14, 1);
    QTest::newRow("Ctrl+Z takes typing back")
        << "x" << QPoint(2, 1) << QStringList{"type:yz", "Ctrl+Z"} << "x" << QPoint(2, 1);
    QTest::newRow("Ctrl+Y brings it again")
        << "x" << QPoint(2, 1) << QStringList{"type:yz", "Ctrl+Z", "Ctrl+Y"} << "xyz"
        << QPoint(4, 1);
    QTest::newRow("Ctrl+Shift+Z brings it again")
        << "x" << QPoint(2, 1) << QStringList{"type:yz", "Ctrl+Z", "Ctrl+Shift+Z"} << "xyz"
        << QPoint(4, 1);
    QTest::newRow("Ctrl+Z takes back an Enter with its indentation at once")
        << "  a;" << QPoint(5, 1) << QStringList{"Return", "Ctrl+Z"} << "  a;" << QPoint(5, 1);
    QTest::newRow("nothing to undo before the first edit")
        << "x" << QPoint(2, 1) << QStringList{"Ctrl+Z", "Ctrl+Z"} << "x" << QPoint(2, 1);
    QTest::newRow("Ctrl+A and typing replace everything")
        << "a\nb\nc" << QPoint(1, 2) << QStringList{"Ctrl+A", "type:z"} << "z" << QPoint(2, 1);
    QTest::newRow("Ctrl+X and Ctrl+V move text")
        << "ab cd" << QPoint(1, 1)
        << QStringList{"Shift+Right", "Shift+Right", "Ctrl+X", "End", "Ctrl+V"} << " cdab"
        << QPoint(6, 1);
    QTest::newRow("Ctrl+C and Ctrl+V copy text")
        << "ab" << QPoint(1, 1) << QStringList{"Shift+End", "Ctrl+C", "End", "Ctrl+V"} << "abab"
        << QPoint(5, 1);
    QTest::newRow("Backspace and Delete delete")
        << "abc" << QPoint(2, 1) << QStringList{"Backspace", "Delete"} << "c" << QPoint(1, 1);
}

void TestProgramEditor::editingKeys()
{
    QFETCH(QString, text);
    QFETCH(QPoint, caret);
    QFETCH(QStringList, steps);
    QFETCH(QString, result);
    QFETCH(QPoint, caretAfter);

    EditorFixture edit(text);
    edit.placeCaret(caret.y(), caret.x());
    perform(&edit.editor, steps);
    QCOMPARE(edit.editor.programText(), result);
    QCOMPARE(caretOf(edit.editor), caretAfter);
    // Every change reaches the document.
    QCOMPARE(edit.document.text(), result);
    QCOMPARE(edit.document.isModified(), result != text);
}

void TestProgramEditor::classroomKeysTypeOrMove_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("result"); // empty: the text stays, the caret moves
    QTest::addColumn<QPoint>("caretAfter");

    // Keys that step the lesson outside the editor.
    QTest::newRow("Page Down") << "PgDown"
                               << "" << QPoint(1, 20);
    QTest::newRow("Page Up") << "PgUp"
                             << "" << QPoint(1, 1);
    QTest::newRow("Right") << "Right"
                           << "" << QPoint(2, 2);
    QTest::newRow("Left") << "Left"
                          << "" << QPoint(3, 1);
    QTest::newRow("Backspace") << "Backspace"
                               << "abc\nd" << QPoint(3, 1);
    QTest::newRow("Space") << "Space"
                           << "ab\n c\nd" << QPoint(2, 2);
    QTest::newRow("B") << "B"
                       << "ab\nbc\nd" << QPoint(2, 2);
    QTest::newRow("full stop") << "."
                               << "ab\n.c\nd" << QPoint(2, 2);
    QTest::newRow("plus") << "+"
                          << "ab\n+c\nd" << QPoint(2, 2);
    QTest::newRow("minus") << "-"
                           << "ab\n-c\nd" << QPoint(2, 2);
}

void TestProgramEditor::classroomKeysTypeOrMove()
{
    QFETCH(QString, key);
    QFETCH(QString, result);
    QFETCH(QPoint, caretAfter);

    QString text = QStringLiteral("ab\nc\nd");
    if (key.startsWith("Pg")) {
        // Long enough for pages: the caret starts in the middle.
        QStringList lines;
        for (int n = 1; n <= 60; ++n)
            lines << QString::number(n);
        text = lines.join('\n');
    }
    EditorFixture edit(text);
    if (key.startsWith("Pg"))
        edit.placeCaret(key == "PgUp" ? 19 : 1, 1);
    else
        edit.placeCaret(2, 1);
    perform(&edit.editor, {key});
    QCOMPARE(edit.editor.programText(), result.isEmpty() ? text : result);
    if (key == "PgDown")
        QVERIFY2(caretOf(edit.editor).y() >= caretAfter.y(),
                 qPrintable(QString::number(caretOf(edit.editor).y())));
    else
        QCOMPARE(caretOf(edit.editor), caretAfter);
}

void TestProgramEditor::editingKeysBeatTheWindowsShortcuts()
{
    // A window with shortcuts of its own on the editor's keys, as the
    // classroom's Escape (Stop) would be.
    QWidget window;
    QList<QString> taken;
    for (const char *keys : {"Escape", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z"}) {
        auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), &window);
        connect(shortcut, &QShortcut::activated, &window,
                [&taken, keys] { taken << QString::fromLatin1(keys); });
    }
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::New, "Новая программа", "x");
    auto *editor = new ProgramEditor(&window);
    window.resize(463, 300);
    editor->resize(463, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    editor->beginSession(&document, 1);
    editor->setFocus();
    QSignalSpy leave(editor, &ProgramEditor::leaveRequested);

    QTest::keyClick(editor, Qt::Key_End);
    type(editor, "y");
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->programText(), QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor->programText(), QStringLiteral("xy"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->programText(), QStringLiteral("xy"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(leave.count(), 1);
    QCOMPARE(editor->programText(), QStringLiteral("xy"));
    QCOMPARE(taken, QList<QString>());
}

void TestProgramEditor::undoReachesBackToTheSessionsStart()
{
    EditorFixture edit(lessonText, 6);
    // Edits far apart, each its own step back.
    const QList<QPoint> places = {{3, 6}, {1, 30}, {5, 12}, {9, 1}, {3, 24}};
    QStringList texts = {lessonText};
    for (const QPoint &place : places) {
        edit.placeCaret(place.y(), place.x());
        type(&edit.editor, "{ ! }");
        texts << edit.editor.programText();
    }
    for (int back = int(places.size()) - 1; back >= 0; --back) {
        QTest::keyClick(&edit.editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit.editor.programText(), texts.at(back));
        QCOMPARE(edit.document.text(), texts.at(back));
    }
    QVERIFY(!edit.document.isModified());
    QTest::keyClick(&edit.editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.editor.programText(), lessonText);
    for (qsizetype forth = 1; forth < texts.size(); ++forth) {
        QTest::keyClick(&edit.editor, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit.document.text(), texts.at(forth));
    }

    // A new session starts with nothing to undo.
    edit.editor.beginSession(&edit.document, 1);
    QTest::keyClick(&edit.editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.editor.programText(), texts.last());
}

void TestProgramEditor::pastedLineEndsMakeLines()
{
    EditorFixture edit("begin\nend.");
    edit.placeCaret(1, 6);
    QApplication::clipboard()->setText(QStringLiteral("\r\n  a := 1;\r  b := 2;") + QChar(0x2028)
                                       + QStringLiteral("  c := 3;") + QChar(0x2029)
                                       + QStringLiteral("  d := 4;"));
    QTest::keyClick(&edit.editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.editor.programText(),
             QStringLiteral("begin\n  a := 1;\n  b := 2;\n  c := 3;\n  d := 4;\nend."));
    QCOMPARE(edit.editor.blockCount(), 6);
}

void TestProgramEditor::errorMarkedOnceTypingRests()
{
    EditorFixture edit(lessonText, 8);
    QSignalSpy errors(&edit.editor, &ProgramEditor::errorChanged);
    QVERIFY(!edit.editor.error());
    QCOMPARE(edit.redRows(), QList<int>());

    QElapsedTimer sinceTyping;
    qint64 markedAfter = -1;
    connect(&edit.editor, &ProgramEditor::errorChanged, this,
            [&] { markedAfter = sinceTyping.elapsed(); });
    QTest::keyClick(&edit.editor, Qt::Key_End);
    type(&edit.editor, " x");
    sinceTyping.start();
    // Nothing while the teacher may still be typing (the moment the mark
    // comes is stamped below).
    QCOMPARE(errors.count(), 0);
    QVERIFY(edit.editor.isCheckPending());
    QVERIFY(!edit.editor.error());

    QVERIFY(errors.wait(10000));
    // About 0.3 s after the last key; Qt's timers may fire up to 5 % early.
    QVERIFY2(markedAfter >= 285, qPrintable(QString::number(markedAfter)));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().at(0).toString(),
             QStringLiteral("Строка 8, позиция 24: неизвестное имя «x»"));
    QCOMPARE(edit.editor.error()->line, 8);
    QCOMPARE(edit.redRows(), QList<int>{8});
}

void TestProgramEditor::errorGoesOnceTheTextIsRight()
{
    EditorFixture edit(lessonText, 8);
    QTest::keyClick(&edit.editor, Qt::Key_End);
    type(&edit.editor, " x");
    edit.editor.checkNow();
    QCOMPARE(edit.redRows(), QList<int>{8});

    QSignalSpy errors(&edit.editor, &ProgramEditor::errorChanged);
    QTest::keyClick(&edit.editor, Qt::Key_Backspace);
    QTest::keyClick(&edit.editor, Qt::Key_Backspace);
    QVERIFY(errors.wait(10000));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().at(0).toString(), QString());
    QVERIFY(!edit.editor.error());
    QCOMPARE(edit.redRows(), QList<int>());
}

void TestProgramEditor::aProgramThatCompilesShowsNothing()
{
    EditorFixture edit(lessonText, 7);
    QSignalSpy errors(&edit.editor, &ProgramEditor::errorChanged);
    // "for i := 1 to 3" becomes "for i := 1 to 2", then a comment.
    edit.placeCaret(7, 17);
    QTest::keyClick(&edit.editor, Qt::Key_Delete);
    type(&edit.editor, "2");
    edit.placeCaret(1, 13);
    type(&edit.editor, " { сумма }");
    QVERIFY(edit.editor.isCheckPending());
    QTRY_VERIFY_WITH_TIMEOUT(!edit.editor.isCheckPending(), 10000);
    QCOMPARE(errors.count(), 0);
    QVERIFY(!edit.editor.error());
    QCOMPARE(edit.redRows(), QList<int>());
    QVERIFY(edit.document.isModified());
}

void TestProgramEditor::aBurstOfTypingIsCheckedOnce()
{
    EditorFixture edit(lessonText, 8);
    QTest::keyClick(&edit.editor, Qt::Key_End);
    // Each key below leaves an error behind it that differs from the one
    // before, so that each check made between them is seen.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> checks;
    connect(&edit.editor, &ProgramEditor::errorChanged, &edit.editor,
            [&] { checks.append(clock.elapsed()); });
    // Keys as a quick typist's, through the event loop, each a little
    // sooner after the last than the check would come.
    const int spacing = ProgramEditor::checkDelayMs * 2 / 3;
    QList<qint64> keys;
    for (const QChar c : QStringLiteral(" x y := 1 +")) {
        keys.append(clock.elapsed());
        type(&edit.editor, c);
        QTest::qWait(spacing);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!checks.isEmpty() && !edit.editor.isCheckPending(), 10000);
    QTest::qWait(2 * ProgramEditor::checkDelayMs);

    // A check comes only once typing has rested for the delay (a coarse
    // timer may be a few percent early), stamped against the key before it.
    for (const qint64 check : checks) {
        const auto before = std::find_if(keys.crbegin(), keys.crend(),
                                         [check](qint64 key) { return key <= check; });
        QVERIFY(before != keys.crend());
        QVERIFY2(check - *before >= ProgramEditor::checkDelayMs * 9 / 10,
                 qPrintable(QStringLiteral("checked %1 ms after a key").arg(check - *before)));
    }
    // One check after the last key; a loaded machine may have rested long
    // enough between two keys for one more there, and no more than that.
    int longRests = 0;
    for (qsizetype n = 1; n < keys.size(); ++n)
        longRests += keys.at(n) - keys.at(n - 1) >= ProgramEditor::checkDelayMs * 9 / 10;
    QVERIFY(checks.last() >= keys.last());
    QVERIFY2(
        checks.size() <= 1 + longRests,
        qPrintable(QStringLiteral("%1 checks, %2 long rests").arg(checks.size()).arg(longRests)));
}

void TestProgramEditor::aMissingEndMarksTheLastLine_data()
{
    QTest::addColumn<QString>("text");
    const QString withoutEnd = lessonProgram.mid(0, 29).join('\n');
    QTest::newRow("no line break after the last line") << withoutEnd;
    QTest::newRow("a line break after the last line") << withoutEnd + '\n';
    QTest::newRow("empty lines after the last line") << withoutEnd + "\n\n\n";
}

void TestProgramEditor::aMissingEndMarksTheLastLine()
{
    QFETCH(QString, text);

    const int last = text.endsWith("\n\n") ? 31 : 29;
    EditorFixture edit(text, last);
    QVERIFY(edit.editor.error());
    // The engine places it past the text; the editor marks where the text
    // stops short as the listing does, on its last line, in view. A last
    // line break leaves no line of its own.
    QVERIFY(edit.editor.error()->line >= 29);
    const int firstShown = edit.editor.cursorForPosition({0, 0}).blockNumber() + 1;
    QCOMPARE(edit.redRows(), QList<int>{last - firstShown + 1});
}

void TestProgramEditor::theEmptyLastLineHasNoNumber()
{
    EditorFixture edit("begin\nend.\n", 3);
    const auto numbered = [&edit] {
        const QImage image = edit.picture();
        const qreal scale = image.devicePixelRatio();
        const QRect code = edit.editor.viewport()->geometry();
        QList<int> rows;
        for (int row = 1; row <= 4; ++row) {
            bool ink = false;
            for (int y = code.top() + (row - 1) * 29; y < code.top() + row * 29; ++y)
                for (int x = edit.editor.frameWidth(); x < code.left() - 15; ++x)
                    ink = ink || image.pixel(int(x * scale), int(y * scale)) != qRgb(255, 255, 255);
            if (ink)
                rows << row;
        }
        return rows;
    };
    // As in the listing: two lines, the caret on the empty row after them.
    QCOMPARE(numbered(), (QList<int>{1, 2}));
    QCOMPARE(caretOf(edit.editor), QPoint(1, 3));
    type(&edit.editor, "{ }");
    QCOMPARE(numbered(), (QList<int>{1, 2, 3}));
}

void TestProgramEditor::theViewFollowsTheCaretAlongALongLine()
{
    const QString longLine = "  writeln('" + QString(60, 'x') + "');";
    EditorFixture edit("begin\n" + longLine + "\nend.", 2);
    // No scroll bar across, as the listing has none.
    QVERIFY(!edit.editor.horizontalScrollBar()->isVisible());
    QTest::keyClick(&edit.editor, Qt::Key_End);
    QVERIFY(edit.editor.viewport()->rect().contains(edit.editor.cursorRect()));
    QCOMPARE(caretOf(edit.editor), QPoint(int(longLine.size()) + 1, 2));
    QTest::keyClick(&edit.editor, Qt::Key_Home);
    QVERIFY(edit.editor.viewport()->rect().contains(edit.editor.cursorRect()));
}

void TestProgramEditor::marksCoverWholeRows()
{
    // Lines 3, 4 and 6 to 8 of the lesson start with blanks: at their first
    // blank there is nothing but the mark's colour, top to bottom, with no
    // white between the rows (Qt's own line is five pixels lower than the
    // listing's row).
    EditorFixture edit(lessonText, 3);
    const auto columnOfRows = [&edit](int first, int last) {
        const QImage image = edit.picture();
        const qreal scale = image.devicePixelRatio();
        const QRect code = edit.editor.viewport()->geometry();
        QSet<QRgb> colours;
        const int x = qRound((code.left() + 3) * scale);
        for (int y = qRound((code.top() + (first - 1) * 29) * scale);
             y < qRound((code.top() + last * 29) * scale); ++y)
            colours.insert(image.pixel(x, y));
        return colours;
    };
    QTextCursor selection(edit.editor.document()->findBlockByNumber(5));
    selection.setPosition(edit.editor.document()->findBlockByNumber(7).position(),
                          QTextCursor::KeepAnchor);
    edit.editor.setTextCursor(selection);
    const QRgb highlight =
        QApplication::palette(&edit.editor).color(QPalette::Active, QPalette::Highlight).rgb();
    QCOMPARE(columnOfRows(6, 7), QSet<QRgb>{highlight});
    // The rows around it are white there.
    QCOMPARE(columnOfRows(3, 4), QSet<QRgb>{qRgb(255, 255, 255)});
    QCOMPARE(columnOfRows(8, 8), QSet<QRgb>{qRgb(255, 255, 255)});

    edit.placeCaret(3, 3);
    type(&edit.editor, "1");
    edit.editor.checkNow();
    QVERIFY(edit.editor.error());
    QCOMPARE(edit.editor.error()->line, 3);
    QCOMPARE(columnOfRows(3, 3), QSet<QRgb>{errorRed});
    QCOMPARE(columnOfRows(4, 4), QSet<QRgb>{qRgb(255, 255, 255)});
}

void TestProgramEditor::theMarkFollowsItsLine()
{
    EditorFixture edit(lessonText, 8);
    QTest::keyClick(&edit.editor, Qt::Key_End);
    type(&edit.editor, " x");
    edit.editor.checkNow();
    QCOMPARE(edit.redRows(), QList<int>{8});
    // A line typed above it: the mark moves with its line at once, and the
    // next check says the new number.
    QSignalSpy errors(&edit.editor, &ProgramEditor::errorChanged);
    edit.placeCaret(1, 1);
    QTest::keyClick(&edit.editor, Qt::Key_Return);
    QCOMPARE(edit.redRows(), QList<int>{9});
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
    QCOMPARE(errors.first().at(0).toString(),
             QStringLiteral("Строка 9, позиция 24: неизвестное имя «x»"));
}

void TestProgramEditor::assistiveToolsReadNameTextAndCaret()
{
    EditorFixture edit("begin\n  writeln(1)\nend.", 2);
    QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(&edit.editor);
    QVERIFY(editor);
    QCOMPARE(editor->role(), QAccessible::EditableText);
    QCOMPARE(editor->text(QAccessible::Name), QStringLiteral("Текст программы"));
    QVERIFY(editor->state().editable);
    QVERIFY(!editor->state().readOnly);
    QVERIFY(editor->state().focused);
    QAccessibleTextInterface *text = editor->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("begin\n  writeln(1)\nend."));
    QCOMPARE(text->cursorPosition(), 6);

    QTest::keyClick(&edit.editor, Qt::Key_End);
    QCOMPARE(text->cursorPosition(), 18);
    type(&edit.editor, ";");
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("begin\n  writeln(1);\nend."));
    QCOMPARE(text->cursorPosition(), 19);

    // An error is read as the editor's description, and goes with it.
    type(&edit.editor, " x");
    edit.editor.checkNow();
    QCOMPARE(editor->text(QAccessible::Description),
             QStringLiteral("Строка 2, позиция 15: неизвестное имя «x»"));
    QTest::keyClick(&edit.editor, Qt::Key_Backspace);
    QTest::keyClick(&edit.editor, Qt::Key_Backspace);
    edit.editor.checkNow();
    QCOMPARE(editor->text(QAccessible::Description), QString());
}

QTEST_MAIN(TestProgramEditor)
#include "tst_programeditor.moc"
