// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures editing a program in the window's editor and checks every
// figure against its budget:
//
//   checking a 300-line program after a keystroke (the engine reads and
//   checks the editor's text and the editor marks the outcome), 99th
//   percentile of 300 keystrokes                          at most 5 ms
//   a keystroke in a 2,000-line program until the editor has repainted
//   (letters, Backspace, Enter, Tab, undo and Space in turn; the document, the
//   line numbers and writes of the recovery file, here every 50 ms,
//   included), 99th percentile of 1,000 keystrokes          at most 16 ms
//
// Each line also gives the median and the machine's load average (as
// `uptime` shows it) while it was measured. Exits with 1 when a budget is
// missed, 2 when the measurement itself failed. Meant for a release build
// on a machine otherwise idle; it takes a few seconds. Runs on the
// offscreen platform unless QT_QPA_PLATFORM names another.

#include "ownprogram/ProgramDocument.h"
#include "ownprogram/Recovery.h"
#include "window/ProgramEditor.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int checkedLines = 300;
constexpr int checks = 300;
constexpr double checkBudgetMs = 5.0;
constexpr int typedLines = 2000;
constexpr int keystrokes = 1000;
constexpr double keystrokeBudgetMs = 16.0;

[[noreturn]] void giveUp(const QString &why)
{
    std::fprintf(stderr, "editbench: %s\n", qPrintable(why));
    std::exit(2);
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const auto index = std::size_t(share * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The one-minute load average, as the first figure `uptime` prints.
QString load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0);
}

class Verdict
{
public:
    void atMost(const char *figure, const std::vector<double> &times, double budget)
    {
        const double p99 = percentile(times, 0.99);
        const bool met = p99 <= budget;
        if (!met)
            ++m_missed;
        std::printf("%-48s p99 %7.3f ms  median %7.3f ms  budget <= %.1f ms  ratio %.3f  %s  "
                    "load %s\n",
                    figure, p99, percentile(times, 0.5), budget, p99 / budget,
                    met ? "ok" : "MISSED", qPrintable(load()));
        std::fflush(stdout);
    }
    int missedCount() const { return m_missed; }

private:
    int m_missed = 0;
};

// A program of the kind a teacher writes, made long: filling, printing,
// summing, sorting and searching, over and over, `lines` lines in all.
QString longProgram(int lines)
{
    QStringList text = {
        "program long;",
        "const",
        "  N = 5;",
        "  M = 6;",
        "var",
        "  i, j, t, s, x: integer;",
        "  found: boolean;",
        "  A: array[1..N, 1..M] of integer;",
        "  B: array[1..M] of integer;",
        "begin",
    };
    const QStringList block = {
        "  for i := 1 to N do",
        "    for j := 1 to M do",
        "      A[i, j] := (i * 7 + j * 3) mod 10 + 1;",
        "  s := 0;",
        "  for i := 1 to N do",
        "  begin",
        "    for j := 1 to M do",
        "    begin",
        "      s := s + A[i, j];",
        "      write(A[i, j]:3);",
        "    end;",
        "    writeln(' ', s / M:0:2);",
        "  end;",
        "  for j := 1 to M do",
        "    B[j] := A[1, j] - A[N, j] * 2;",
        "  for i := 1 to M - 1 do",
        "    for j := 1 to M - i do",
        "      if B[j] > B[j + 1] then",
        "      begin",
        "        t := B[j];",
        "        B[j] := B[j + 1];",
        "        B[j + 1] := t;",
        "      end;",
        "  x := B[3]; i := 1; found := false;",
        "  while (i <= M) and not found do",
        "    if B[i] = x then found := true else inc(i);",
    };
    while (text.size() + block.size() + 1 <= lines)
        text += block;
    while (text.size() + 1 < lines)
        text << "  s := s + 1;";
    text << "end.";
    return text.join('\n');
}

// The editor as the window will have it, telling when it has painted.
class WatchedEditor : public ProgramEditor
{
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ProgramEditor::paintEvent(event);
        painted = true;
    }
};

void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &up);
}

void placeCaret(ProgramEditor &editor, int line, int column)
{
    QTextCursor caret(editor.document()->findBlockByNumber(line - 1));
    caret.setPosition(caret.position() + column - 1);
    editor.setTextCursor(caret);
}

void measureChecks(Verdict &verdict)
{
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::File, QStringLiteral("long.pas"),
                      longProgram(checkedLines));
    ProgramEditor editor;
    editor.resize(463, 575);
    editor.show();
    editor.beginSession(&document, checkedLines / 2);
    if (editor.error())
        giveUp("the program of the benchmark does not compile: " + editor.error()->text());
    // Typed into a comment at the end of a line in the middle: the text
    // stays a program, checked to its end every time.
    placeCaret(editor, checkedLines / 2, 1);
    QTextCursor end = editor.textCursor();
    end.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(end);
    for (const QChar c : QStringLiteral(" { }"))
        press(&editor, 0, Qt::NoModifier, QString(c));
    press(&editor, Qt::Key_Left, Qt::NoModifier, QString());
    press(&editor, Qt::Key_Left, Qt::NoModifier, QString());

    std::vector<double> times;
    for (int n = 0; n < checks; ++n) {
        press(&editor, 0, Qt::NoModifier, QString(QChar(u'a' + n % 26)));
        const auto start = std::chrono::steady_clock::now();
        editor.checkNow();
        times.push_back(millisecondsSince(start));
        if (editor.error())
            giveUp("the typed text made an error: " + editor.error()->text());
    }
    verdict.atMost("checking a 300-line program after a keystroke", times, checkBudgetMs);
}

void measureKeystrokes(Verdict &verdict)
{
    QTemporaryDir recoveryFolder;
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::File, QStringLiteral("long.pas"),
                      longProgram(typedLines));
    // Written every 50 ms rather than every few seconds, so that writes of
    // the recovery file fall among the keystrokes measured.
    ProgramRecovery recovery(&document, recoveryFolder.path(), 50);
    int recoveryWrites = 0;
    QObject::connect(&recovery, &ProgramRecovery::written, [&recoveryWrites] { ++recoveryWrites; });
    WatchedEditor editor;
    editor.resize(463, 575);
    editor.show();
    editor.beginSession(&document, typedLines / 2);
    placeCaret(editor, typedLines / 2, 7);
    QApplication::processEvents();

    struct Key
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    const std::vector<Key> cycle = {
        {Qt::Key_X, Qt::NoModifier, QStringLiteral("x")},
        {Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")},
        {Qt::Key_Backspace, Qt::NoModifier, QString()},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")},
        {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")},
        {Qt::Key_Z, Qt::ControlModifier, QString()},
        {Qt::Key_Z, Qt::ControlModifier, QString()},
        // Each round leaves "x " behind: the text stays changed, and its
        // recovery file is kept.
        {Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")},
    };
    std::vector<double> times;
    for (int n = 0; n < keystrokes; ++n) {
        const Key &key = cycle[std::size_t(n) % cycle.size()];
        editor.painted = false;
        const auto start = std::chrono::steady_clock::now();
        press(&editor, key.key, key.modifiers, key.text);
        while (!editor.painted) {
            QApplication::processEvents(QEventLoop::AllEvents, 1);
            if (millisecondsSince(start) > 5000)
                giveUp("a keystroke was not painted within five seconds");
        }
        times.push_back(millisecondsSince(start));
    }
    if (recoveryWrites == 0)
        giveUp("the recovery file was never written while typing");
    verdict.atMost("a keystroke in a 2,000-line program to its repaint", times, keystrokeBudgetMs);
    std::printf("  the recovery file written meanwhile: %d times\n", recoveryWrites);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Verdict verdict;
    measureChecks(verdict);
    measureKeystrokes(verdict);
    if (verdict.missedCount() == 0) {
        std::printf("all budgets met\n");
        return 0;
    }
    std::printf("%d budget(s) missed\n", verdict.missedCount());
    return 1;
}
