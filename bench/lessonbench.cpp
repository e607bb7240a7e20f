// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures the lesson program side by side with the floor Qt sets for a
// window of the same size and caption that shows one line in each of the
// fonts the lesson's first frame uses (baselinewindow fonts), and checks
// every figure against its budget:
//
//   start-up to the first painted frame, from process start, median of
//   interleaved starts                     at most 1.25 × the fonts floor's
//   a 300-line program of the teacher's own, opened from the command line,
//   to its first painted frame              at most 1.2 × the lesson's
//   the same for a 300-line program with ten procedures and functions
//   the same for a 300-line program with 10 procedures and functions
//                                           at most 1.2 × the lesson's
//   resident memory at the first frame       at most the text floor's + 4 MiB
//   one step and the repaint it causes, 99th percentile over a run of 134
//   steps, each step's cost its median over 10 runs            at most 1 ms
//   one step back (Page Up) and its repaint, the same way over the 132
//   steps back from the last printed row to the first step     at most 2 ms
//   CPU time while waiting after start-up and while paused   under 1 ms/s
//   automatic mode: each interval between steps from 1000 ms to
//   1000 ms + the cost of the step that began it + 5 ms
//   a teacher's own program with a 10×10 array: each step with its
//   repaint, 99th percentile over 400 steps             at most 1 ms
//   and each step back over them                       at most 2 ms
//   the same with a 12×12 array, in a window enlarged to 1280 × 1024
//   CPU time while it waits for input                  under 1 ms/s
//   a step inside the deepest of 20 active calls of a recursion, with its
//   repaint, 99th percentile over 400 steps             at most 2 ms
//   leaving the editor with the 300-line program typed in, to the first
//   frame painted of it, median of interleaved rounds   at most 1.2 × opening
//                                                       the same from its file
//
// An empty window of the same size (baselinewindow), which never starts the
// font system, and one that shows a single listing line (baselinewindow
// text), are measured alongside and printed for comparison only.
//
// Start-up, memory and idle time after start-up are taken from the real
// programs, started as child processes that print when their first frame is
// painted (see FirstFrameReport.h). Steps, cadence and the paused run are
// driven inside this process, on the same window class.
//
// Prints one line per figure; where a figure has a budget, the line ends with
// the share of the budget used (above 1 misses it) and ok or MISSED. Exits
// with 1 when a budget is missed, 2 when the measurement itself failed. Meant for the offscreen
// platform, on a machine otherwise idle; it takes about a minute. Parts named
// as arguments (start-up, idle, steps, steps-back, automatic, own, calls,
// editing) run alone.

#include "window/MemoryArea.h"
#include "window/ProgramEditor.h"
#include "window/Unit1.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int startsEach = 15;
constexpr int stepsPerRun = 134;
constexpr int stepRuns = 10;
constexpr int automaticSteps = 20;
constexpr int idleMilliseconds = 5000;

constexpr double startUpFactor = 1.25;
constexpr double ownProgramFactor = 1.2;
constexpr double leavingEditingFactor = 1.2;
constexpr int editingRounds = 15;
constexpr double memoryAllowanceMiB = 4.0;
constexpr double stepBudgetMs = 1.0;
constexpr double stepBackBudgetMs = 2.0;
constexpr double callsStepBudgetMs = 2.0;
constexpr double idleBudgetMsPerSecond = 1.0;
constexpr double intervalMs = 1000.0;
constexpr double latenessBudgetMs = 5.0;

[[noreturn]] void giveUp(const char *why)
{
    std::fprintf(stderr, "lessonbench: %s\n", why);
    std::exit(2);
}

qint64 nanoseconds(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        giveUp("cannot read a clock");
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 monotonicNs()
{
    return nanoseconds(CLOCK_MONOTONIC);
}

double toMs(qint64 ns)
{
    return double(ns) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each step's typical cost: the median of its samples over the runs, so
// that one run disturbed by the machine does not decide a step's figure.
std::vector<double> mediansOfEach(const std::vector<std::vector<double>> &costs)
{
    std::vector<double> typical;
    typical.reserve(costs.size());
    for (const std::vector<double> &samples : costs)
        typical.push_back(median(samples));
    return typical;
}

// Nearest rank: the smallest value that at least p of the samples do not exceed.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::ceil(p * double(values.size())));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

class Verdict
{
public:
    // A figure that must not exceed its budget.
    void atMost(const char *figure, double value, double budget, const char *unit,
                const QString &budgetWhy = {})
    {
        check(figure, value, value <= budget, value / budget,
              QStringLiteral("<= %1 %2").arg(budget, 0, 'f', 2).arg(QLatin1String(unit)), unit,
              budgetWhy);
    }
    // A figure that must stay below its budget.
    void below(const char *figure, double value, double budget, const char *unit)
    {
        check(figure, value, value < budget, value / budget,
              QStringLiteral("< %1 %2").arg(budget, 0, 'f', 2).arg(QLatin1String(unit)), unit, {});
    }
    // A figure that must not fall short of its budget.
    void atLeast(const char *figure, double value, double budget, const char *unit)
    {
        check(figure, value, value >= budget, budget / value,
              QStringLiteral(">= %1 %2").arg(budget, 0, 'f', 2).arg(QLatin1String(unit)), unit, {});
    }
    static void inform(const char *figure, const QString &text)
    {
        std::printf("%-42s %s\n", figure, qPrintable(text));
        std::fflush(stdout);
    }

    bool allMet() const { return missed == 0; }
    int missedCount() const { return missed; }

private:
    void check(const char *figure, double value, bool met, double ratio, const QString &budget,
               const char *unit, const QString &budgetWhy)
    {
        if (!met)
            ++missed;
        std::printf("%-42s %10.3f %-5s budget %s%s  ratio %.3f  %s\n", figure, value, unit,
                    qPrintable(budget),
                    budgetWhy.isEmpty()
                        ? ""
                        : qPrintable(QLatin1String(" (") + budgetWhy + QLatin1Char(')')),
                    ratio, met ? "ok" : "MISSED");
        std::fflush(stdout);
    }

    int missed = 0;
};

// A run of steps judged: its median step told, its 99th percentile held to
// the budget. `typical` holds each step's median over `runs` runs of
// `steps` steps; `what` names them ("step and repaint") and `stepsAre` says
// what the runs were made of ("steps", "steps back").
void judgeSteps(Verdict &verdict, const QByteArray &what, const std::vector<double> &typical,
                int runs, int steps, const char *stepsAre, double budgetMs)
{
    Verdict::inform((what + ", median").constData(),
                    QStringLiteral("%1 ms (each step's median over %2 runs of %3 %4)")
                        .arg(median(typical), 0, 'f', 3)
                        .arg(runs)
                        .arg(steps)
                        .arg(QLatin1String(stepsAre)));
    verdict.atMost((what + ", 99th percentile").constData(), percentile(typical, 0.99), budgetMs,
                   "ms");
}

// Waits in the event loop, so that timers and posted events run meanwhile.
void waitInEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A program started with the request to report its first frame, and kept
// running until this object goes, so that its memory and CPU time can be read.
class Child
{
public:
    explicit Child(const QString &program, const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ARRAYSWAP_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.setProgram(program);
        process.setArguments(arguments);

        const qint64 before = monotonicNs();
        process.start();
        if (!process.waitForStarted(30000))
            giveUp(qPrintable(QStringLiteral("cannot start ") + program));
        QByteArray output;
        while (!output.contains('\n')) {
            if (!process.waitForReadyRead(30000))
                giveUp(qPrintable(program + QStringLiteral(" never reported its first frame")));
            output += process.readAllStandardOutput();
        }
        const QList<QByteArray> words = output.trimmed().split(' ');
        bool isNumber = false;
        const qint64 firstFrame =
            words.size() == 2 && words[0] == "first-frame" ? words[1].toLongLong(&isNumber) : 0;
        if (!isNumber)
            giveUp(qPrintable(program + QStringLiteral(" printed: ")
                              + QString::fromLocal8Bit(output)));
        startUpMs = toMs(firstFrame - before);
        residentMiB = readResidentMiB();
        if (clock_getcpuclockid(pid_t(process.processId()), &cpuClock) != 0)
            giveUp("cannot read a child's CPU clock");
    }

    ~Child()
    {
        process.kill();
        process.waitForFinished(30000);
    }

    double cpuMs() const { return toMs(nanoseconds(cpuClock)); }

    double startUpMs = 0;
    double residentMiB = 0;

private:
    double readResidentMiB()
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            giveUp("cannot read a child's memory");
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        giveUp("no VmRSS in a child's status");
    }

    QProcess process;
    clockid_t cpuClock{};
};

// One of the programs measured at start-up: where it is and how it is called.
struct Program
{
    QString path;
    QStringList arguments;
    std::vector<double> startUpMs;
    std::vector<double> residentMiB;
};

QString spread(const std::vector<double> &values)
{
    return QStringLiteral("median %1 ms of %2 starts (min %3, max %4)")
        .arg(median(values), 0, 'f', 1)
        .arg(values.size())
        .arg(*std::min_element(values.begin(), values.end()), 0, 'f', 1)
        .arg(*std::max_element(values.begin(), values.end()), 0, 'f', 1);
}

// A generated program of 300 lines in the style of the examples: a fill, a
// sum and a swap repeated until the length is reached.
// Ends a program of 300 lines with its statements' last result printed and
// writes it into the folder under the name.
QString writeThreeHundredLines(const QString &folder, const QString &name, QStringList lines)
{
    while (lines.size() < 299)
        lines << QStringLiteral("  writeln(s);");
    lines << QStringLiteral("end.");
    QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        giveUp("cannot write a 300-line program");
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return path;
}

QString writeLongProgram(const QString &folder)
{
    static const char *const head = R"({ Длинная программа для замера открытия }
program long;
const
  n = 10;
var
  i, j, t, s: integer;
  a: array[1..n, 1..n] of integer;
begin
)";
    static const char *const block = R"(  for i := 1 to n do
    for j := 1 to n do
      a[i, j] := (i * 7 + j * 3) mod 10;
  s := 0;
  for i := 1 to n do
  begin
    for j := 1 to n do
      s := s + a[i, j];
    if a[i, 1] > a[i, n] then
    begin
      t := a[i, 1];
      a[i, 1] := a[i, n];
      a[i, n] := t;
    end;
  end;
  writeln(s);
)";
    QStringList lines = QString::fromUtf8(head).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList blockLines =
        QString::fromUtf8(block).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    while (lines.size() + blockLines.size() < 300)
        lines += blockLines;
    return writeThreeHundredLines(folder, QStringLiteral("long.pas"), std::move(lines));
}

// A generated program of 300 lines with 10 subprograms, as a teacher who
// has come to procedures and functions writes one: five pairs of a
// procedure that fills an array through a var parameter and a function
// that sums part of it, each with a loop, called in turn from the main
// block until the length is reached.
QString writeSubprogramsProgram(const QString &folder)
{
    static const char *const head = R"({ Длинная программа с подпрограммами для замера открытия }
program subprograms;
const
  n = 10;
type
  TRow = array[1..n] of integer;
var
  a: TRow;
  s: integer;
)";
    // %1 names the pair, %2 and %3 vary what it computes.
    static const char *const pair = R"(procedure Fill%1(var r: TRow);
var
  i: integer;
begin
  for i := 1 to n do
    r[i] := (i * %2) mod 10;
end;

function Sum%1(const r: TRow): integer;
var
  i, t: integer;
begin
  t := 0;
  for i := 1 to n do
    if r[i] > %3 then
      t := t + r[i];
  Sum%1 := t;
end;

)";
    constexpr int pairs = 5;
    QStringList lines = QString::fromUtf8(head).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int p = 1; p <= pairs; ++p)
        lines += QString::fromUtf8(pair).arg(p).arg(p + 3).arg(p % 5).split(QLatin1Char('\n'));
    lines.removeLast();
    lines << QStringLiteral("begin");
    for (int call = 0; lines.size() + 3 < 300; ++call) {
        const int p = call % pairs + 1;
        lines << QStringLiteral("  Fill%1(a);").arg(p) << QStringLiteral("  s := Sum%1(a);").arg(p)
              << QStringLiteral("  writeln(s);");
    }
    return writeThreeHundredLines(folder, QStringLiteral("subprograms.pas"), std::move(lines));
}

void measureStartUpAndMemory(Verdict &verdict)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        giveUp("cannot make a temporary folder");
    Program lesson{QStringLiteral(LESSON_PROGRAM), {}, {}, {}};
    Program ownProgram{QStringLiteral(LESSON_PROGRAM), {writeLongProgram(folder.path())}, {}, {}};
    Program subprograms{
        QStringLiteral(LESSON_PROGRAM), {writeSubprogramsProgram(folder.path())}, {}, {}};
    Program fontsFloor{QStringLiteral(BASELINE_PROGRAM), {QStringLiteral("fonts")}, {}, {}};
    Program textFloor{QStringLiteral(BASELINE_PROGRAM), {QStringLiteral("text")}, {}, {}};
    Program emptyWindow{QStringLiteral(BASELINE_PROGRAM), {}, {}, {}};
    const std::vector<Program *> programs = {&lesson,     &ownProgram, &subprograms,
                                             &fontsFloor, &textFloor,  &emptyWindow};

    // One start each that is not counted: it fills the disk and font caches.
    for (const Program *program : programs)
        Child warmUp(program->path, program->arguments);

    for (int start = 0; start < startsEach; ++start) {
        for (Program *program : programs) {
            const Child child(program->path, program->arguments);
            program->startUpMs.push_back(child.startUpMs);
            program->residentMiB.push_back(child.residentMiB);
        }
    }

    Verdict::inform("start-up, empty window", spread(emptyWindow.startUpMs));
    Verdict::inform("start-up, text floor", spread(textFloor.startUpMs));
    Verdict::inform("start-up, fonts floor", spread(fontsFloor.startUpMs));
    Verdict::inform("start-up, lesson program", spread(lesson.startUpMs));
    Verdict::inform("start-up, 300-line own program", spread(ownProgram.startUpMs));
    Verdict::inform("start-up, 300 lines, 10 subprograms", spread(subprograms.startUpMs));
    const double floorMs = median(fontsFloor.startUpMs);
    verdict.atMost("start-up to first frame, median", median(lesson.startUpMs),
                   startUpFactor * floorMs, "ms",
                   QStringLiteral("1.25 x fonts floor %1 ms").arg(floorMs, 0, 'f', 1));
    const double lessonMs = median(lesson.startUpMs);
    verdict.atMost("own program to first frame, median", median(ownProgram.startUpMs),
                   ownProgramFactor * lessonMs, "ms",
                   QStringLiteral("1.2 x lesson %1 ms").arg(lessonMs, 0, 'f', 1));
    verdict.atMost("subprograms to first frame, median", median(subprograms.startUpMs),
                   ownProgramFactor * lessonMs, "ms",
                   QStringLiteral("1.2 x lesson %1 ms").arg(lessonMs, 0, 'f', 1));

    Verdict::inform(
        "resident memory, empty window",
        QStringLiteral("median %1 MiB").arg(median(emptyWindow.residentMiB), 0, 'f', 1));
    const double floorMiB = median(textFloor.residentMiB);
    verdict.atMost("resident memory at first frame, median", median(lesson.residentMiB),
                   floorMiB + memoryAllowanceMiB, "MiB",
                   QStringLiteral("text floor %1 MiB + 4 MiB").arg(floorMiB, 0, 'f', 1));
}

void measureIdleAfterStartUp(Verdict &verdict)
{
    // Both wait at once: neither does anything that could disturb the other.
    const Child lesson(QStringLiteral(LESSON_PROGRAM));
    const Child baseline(QStringLiteral(BASELINE_PROGRAM), {QStringLiteral("text")});
    const double lessonBefore = lesson.cpuMs();
    const double baselineBefore = baseline.cpuMs();
    const qint64 wallBefore = monotonicNs();
    waitInEventLoop(idleMilliseconds);
    const double seconds = toMs(monotonicNs() - wallBefore) / 1000;
    Verdict::inform(
        "idle after start-up, text floor",
        QStringLiteral("%1 ms/s").arg((baseline.cpuMs() - baselineBefore) / seconds, 0, 'f', 3));
    verdict.below("idle CPU after start-up", (lesson.cpuMs() - lessonBefore) / seconds,
                  idleBudgetMsPerSecond, "ms/s");
}

// Counts what each step repaints: how many widgets get a paint event and how
// many of their pixels, so that a step that repaints far more than it
// changed shows up.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++widgets;
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
        }
        return QObject::eventFilter(watched, event);
    }

    int widgets = 0;
    qint64 pixels = 0;
};

int deterministicRandom(int range)
{
    static int call = 0;
    return (call++ * 7 + 3) % range;
}

void showAndSettle(TForm1 &window)
{
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
}

void measureSteps(Verdict &verdict)
{
    TForm1 window(deterministicRandom);
    showAndSettle(window);

    PaintCounter counter;
    qApp->installEventFilter(&counter);
    // Every run takes the same path through the states, so step k of one run
    // does what step k of any other does.
    std::vector<std::vector<double>> costsOfStep(stepsPerRun);
    std::vector<int> stateOfStep(stepsPerRun);
    std::vector<double> costs;
    std::vector<double> cpuCosts;
    std::vector<double> widgets;
    std::vector<double> pixels;
    for (int run = 0; run < stepRuns; ++run) {
        for (int step = 0; step < stepsPerRun; ++step) {
            counter.widgets = 0;
            counter.pixels = 0;
            stateOfStep[std::size_t(step)] = window.lesson().nextStep();
            const qint64 cpuBefore = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
            const qint64 before = monotonicNs();
            // Clicked, as the user steps: the step is kept for stepping back.
            if (step == 0)
                window.bbStart->click();
            else
                window.bbNext->click();
            // The step leaves its repaint posted; this runs it, to the frame.
            QApplication::processEvents();
            const double cost = toMs(monotonicNs() - before);
            costs.push_back(cost);
            costsOfStep[std::size_t(step)].push_back(cost);
            cpuCosts.push_back(toMs(nanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore));
            widgets.push_back(counter.widgets);
            pixels.push_back(double(counter.pixels));
            const bool lastStep = step == stepsPerRun - 1;
            if (window.bbStart->isEnabled() != lastStep)
                giveUp("a run did not take 134 steps");
        }
    }
    qApp->removeEventFilter(&counter);

    // What each step of a run costs: its median over the runs. A step that
    // costs much every time stays costly; the moments when another process
    // held the core, which strike a step in one run only, drop out.
    const std::vector<double> typical = mediansOfEach(costsOfStep);
    const auto costliest = std::max_element(typical.begin(), typical.end());
    judgeSteps(verdict, "step and repaint", typical, stepRuns, stepsPerRun, "steps", stepBudgetMs);
    Verdict::inform("step and repaint, maximum",
                    QStringLiteral("%1 ms, step %2 (state %3)")
                        .arg(*costliest, 0, 'f', 3)
                        .arg(costliest - typical.begin() + 1)
                        .arg(stateOfStep[std::size_t(costliest - typical.begin())]));
    Verdict::inform("step and repaint, every sample",
                    QStringLiteral("median %1, 99th percentile %2, max %3 ms")
                        .arg(median(costs), 0, 'f', 3)
                        .arg(percentile(costs, 0.99), 0, 'f', 3)
                        .arg(*std::max_element(costs.begin(), costs.end()), 0, 'f', 3));
    Verdict::inform("step and repaint, CPU time, every sample",
                    QStringLiteral("median %1, 99th percentile %2, max %3 ms")
                        .arg(median(cpuCosts), 0, 'f', 3)
                        .arg(percentile(cpuCosts, 0.99), 0, 'f', 3)
                        .arg(*std::max_element(cpuCosts.begin(), cpuCosts.end()), 0, 'f', 3));
    Verdict::inform("repainted per step",
                    QStringLiteral("median %1 widgets / %2 px, max %3 widgets / %4 px")
                        .arg(median(widgets))
                        .arg(median(pixels))
                        .arg(*std::max_element(widgets.begin(), widgets.end()))
                        .arg(*std::max_element(pixels.begin(), pixels.end())));
}

void measureStepsBack(Verdict &verdict)
{
    TForm1 window(deterministicRandom);
    showAndSettle(window);

    // From the last printed row (state 160 shown) back to the first step.
    constexpr int stepsBack = stepsPerRun - 2;
    std::vector<std::vector<double>> costsOfStep(stepsBack);
    window.bbStart->click();
    for (int run = 0; run < stepRuns; ++run) {
        // Forward again replays the run's values, so every run is the same.
        while (window.bbNext->isEnabled() && window.lesson().nextStep() != 200)
            window.bbNext->click();
        QApplication::processEvents();
        for (int step = 0; step < stepsBack; ++step) {
            QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
            QWidget *focus = window.focusWidget() ? window.focusWidget() : &window;
            const qint64 before = monotonicNs();
            QApplication::sendEvent(focus, &pageUp);
            QApplication::processEvents();
            costsOfStep[std::size_t(step)].push_back(toMs(monotonicNs() - before));
        }
        if (window.lesson().nextStep() != 5)
            giveUp("stepping back did not reach the first step");
    }

    const std::vector<double> typical = mediansOfEach(costsOfStep);
    judgeSteps(verdict, "step back and repaint", typical, stepRuns, stepsBack, "steps back",
               stepBackBudgetMs);
}

void measureCadenceAndPause(Verdict &verdict)
{
    TForm1 window(deterministicRandom);
    showAndSettle(window);

    // The tick is timed on both sides of the window's own handler: its
    // connection is made again between the two that note the time.
    std::vector<qint64> starts;
    std::vector<qint64> stepEnds;
    QEventLoop loop;
    QObject::disconnect(window.Timer1, &TTimer::OnTimer, &window, &TForm1::Timer1Timer);
    QObject::connect(window.Timer1, &TTimer::OnTimer, &loop,
                     [&] { starts.push_back(monotonicNs()); });
    QObject::connect(window.Timer1, &TTimer::OnTimer, &window, &TForm1::Timer1Timer);
    QObject::connect(window.Timer1, &TTimer::OnTimer, &loop, [&] {
        stepEnds.push_back(monotonicNs());
        if (int(stepEnds.size()) == automaticSteps + 1)
            loop.quit();
    });

    QTimer stalled;
    stalled.setSingleShot(true);
    QObject::connect(&stalled, &QTimer::timeout, [] { giveUp("automatic mode stopped stepping"); });
    stalled.start(int(intervalMs) * (automaticSteps + 5));

    starts.push_back(monotonicNs());
    window.bbAutoClick();
    stepEnds.push_back(monotonicNs());
    loop.exec();
    stalled.stop();

    if (starts.size() != stepEnds.size())
        giveUp("ticks and steps do not pair up");

    double shortest = 1e9;
    double worstLateness = -1e9;
    double summed = 0;
    QString intervals;
    for (std::size_t k = 1; k < starts.size(); ++k) {
        const double interval = toMs(starts[k] - starts[k - 1]);
        const double cost = toMs(stepEnds[k - 1] - starts[k - 1]);
        // Past the ideal: 1000 ms after the previous step ended.
        const double lateness = interval - intervalMs - cost;
        shortest = std::min(shortest, interval);
        worstLateness = std::max(worstLateness, lateness);
        summed += lateness;
        intervals += QStringLiteral(" %1").arg(interval, 0, 'f', 1);
    }
    Verdict::inform("automatic intervals (ms)", intervals.trimmed());
    verdict.atLeast("automatic interval, shortest", shortest, intervalMs, "ms");
    verdict.atMost("automatic interval, past 1000 ms + cost", worstLateness, latenessBudgetMs,
                   "ms");
    // Each interval counts from the end of the step before it, so small
    // lateness adds up over a run; no one watching can see it.
    Verdict::inform(
        "automatic lateness, summed",
        QStringLiteral("%1 ms over %2 intervals").arg(summed, 0, 'f', 3).arg(starts.size() - 1));

    // Leave automatic mode mid-run and wait, as a teacher who pauses to talk.
    window.bbPauseAutoClick();
    const int pausedAt = window.lesson().nextStep();
    const qint64 cpuBefore = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    const qint64 wallBefore = monotonicNs();
    waitInEventLoop(idleMilliseconds);
    const double seconds = toMs(monotonicNs() - wallBefore) / 1000;
    const double cpuMs = toMs(nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore);
    if (window.lesson().nextStep() != pausedAt || window.Timer1->isEnabled())
        giveUp("the paused run went on stepping");
    verdict.below("idle CPU paused mid-run", cpuMs / seconds, idleBudgetMsPerSecond, "ms/s");
}

// A teacher's own program with an n×n array: filled, each row sorted by
// exchanges, printed. No random values, so every run takes the same steps.
QString gridProgram(int n)
{
    static constexpr char text[] = R"({ Упорядочить каждую строку массива %1 на %1 }
program grid;
const
  n = %1;
var
  i, j, k, t: integer;
  a: array[1..n, 1..n] of integer;
begin
  for i := 1 to n do
    for j := 1 to n do
      a[i, j] := (i * 37 + j * 11) mod 100;
  for i := 1 to n do
    for j := 1 to n - 1 do
      for k := 1 to n - j do
        if a[i, k] > a[i, k + 1] then
        begin
          t := a[i, k];
          a[i, k] := a[i, k + 1];
          a[i, k + 1] := t;
        end;
  for i := 1 to n do
  begin
    for j := 1 to n do
      write(a[i, j]:3);
    writeln;
  end;
end.
)";
    return QString::fromUtf8(text).arg(n);
}

const char *const inputProgram = R"({ Сложить два числа }
program sum;
var
  a, b: integer;
begin
  readln(a, b);
  writeln(a + b);
end.
)";

QString writeProgram(const QTemporaryDir &folder, const QString &name, const QString &text)
{
    QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        giveUp("cannot write a program");
    return path;
}

void pressKey(TForm1 &window, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QWidget *focus = window.focusWidget() ? window.focusWidget() : &window;
    QApplication::sendEvent(focus, &press);
}

// Steps of a teacher's own n×n program, forward and back, in a window of
// the given size (its own where empty).
void measureOwnSteps(Verdict &verdict, int n, QSize windowSize)
{
    constexpr int stepsEach = 400;
    QTemporaryDir folder;
    if (!folder.isValid())
        giveUp("cannot make a temporary folder");
    TForm1 window(deterministicRandom);
    if (!window.openProgramFile(writeProgram(folder, QStringLiteral("grid.pas"), gridProgram(n))))
        giveUp("the grid program did not open");
    showAndSettle(window);
    if (windowSize.isValid()) {
        window.resize(windowSize);
        const qint64 giveUpAt = monotonicNs() + qint64(30) * 1000 * 1000 * 1000;
        while (window.size() != windowSize) {
            QApplication::processEvents();
            if (monotonicNs() > giveUpAt)
                giveUp("the window did not take the size asked for");
        }
        QApplication::processEvents();
    }

    std::vector<std::vector<double>> costsOfStep(stepsEach);
    std::vector<std::vector<double>> costsBack(stepsEach - 1);
    for (int run = 0; run < stepRuns; ++run) {
        for (int step = 0; step < stepsEach; ++step) {
            const qint64 before = monotonicNs();
            if (step == 0)
                window.bbStart->click();
            else
                window.bbNext->click();
            QApplication::processEvents();
            costsOfStep[std::size_t(step)].push_back(toMs(monotonicNs() - before));
        }
        for (int step = 0; step < stepsEach - 1; ++step) {
            const qint64 before = monotonicNs();
            pressKey(window, Qt::Key_PageUp);
            QApplication::processEvents();
            costsBack[std::size_t(step)].push_back(toMs(monotonicNs() - before));
        }
        window.bbStop->click();
        QApplication::processEvents();
    }
    const std::vector<double> forward = mediansOfEach(costsOfStep);
    const std::vector<double> back = mediansOfEach(costsBack);
    const QByteArray name = QStringLiteral("own %1x%1 program").arg(n).toUtf8();
    judgeSteps(verdict, name + ": step", forward, stepRuns, stepsEach, "steps", stepBudgetMs);
    verdict.atMost((name + ": step back, 99th pct").constData(), percentile(back, 0.99),
                   stepBackBudgetMs, "ms");
}

// A teacher's own programs: a 10×10 array at the window's own size, a 12×12
// one in a window enlarged to 1280 × 1024, and the wait for input.
void measureOwnProgram(Verdict &verdict)
{
    measureOwnSteps(verdict, 10, {});
    measureOwnSteps(verdict, 12, QSize(1280, 1024));

    QTemporaryDir folder;
    if (!folder.isValid())
        giveUp("cannot make a temporary folder");
    TForm1 window(deterministicRandom);
    if (!window.openProgramFile(
            writeProgram(folder, QStringLiteral("sum.pas"), QString::fromUtf8(inputProgram))))
        giveUp("the input program did not open");
    showAndSettle(window);
    window.bbStart->click();
    QApplication::processEvents();
    if (!window.isWaitingForInput())
        giveUp("the input program does not wait for its input");
    const qint64 cpuBefore = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    const qint64 wallBefore = monotonicNs();
    waitInEventLoop(idleMilliseconds);
    const double seconds = toMs(monotonicNs() - wallBefore) / 1000;
    const double cpuMs = toMs(nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore);
    verdict.below("idle CPU waiting for input", cpuMs / seconds, idleBudgetMsPerSecond, "ms/s");
}

// A recursion 20 calls deep, each call with a local array and two more
// locals, whose deepest call then runs a loop of 300 turns: the area shows
// 20 active calls while the loop steps.
constexpr int deepCalls = 20;
constexpr char deepProgram[] = R"({ Рекурсия глубиной 20 }
program deep;
var
  total: integer;
procedure Down(level: integer);
var
  cells: array[1..5] of integer;
  k, sum: integer;
begin
  sum := 0;
  if level < 20 then
    Down(level + 1)
  else
    for k := 1 to 300 do
    begin
      cells[k mod 5 + 1] := k;
      sum := sum + cells[k mod 5 + 1]
    end;
  total := total + sum
end;
begin
  total := 0;
  Down(1);
  writeln(total)
end.
)";

// Steps inside the deepest of 20 active calls, with their repaint.
void measureDeepCalls(Verdict &verdict)
{
    constexpr int stepsEach = 400;
    QTemporaryDir folder;
    if (!folder.isValid())
        giveUp("cannot make a temporary folder");
    TForm1 window(deterministicRandom);
    if (!window.openProgramFile(writeProgram(folder, QStringLiteral("deep.pas"), deepProgram)))
        giveUp("the recursive program did not open");
    showAndSettle(window);

    std::vector<std::vector<double>> costsOfStep(stepsEach);
    for (int run = 0; run < stepRuns; ++run) {
        window.bbStart->click();
        QApplication::processEvents();
        for (int step = 0; !window.memoryArea()->callArea(deepCalls - 1); ++step) {
            if (step > 1000 || !window.bbNext->isEnabled())
                giveUp("the recursion never reached its depth");
            window.bbNext->click();
            QApplication::processEvents();
        }
        for (int step = 0; step < stepsEach; ++step) {
            const qint64 before = monotonicNs();
            window.bbNext->click();
            QApplication::processEvents();
            costsOfStep[std::size_t(step)].push_back(toMs(monotonicNs() - before));
        }
        if (!window.memoryArea()->callArea(deepCalls - 1))
            giveUp("the steps measured left the deepest call");
        window.bbStop->click();
        QApplication::processEvents();
    }
    const std::vector<double> typical = mediansOfEach(costsOfStep);
    judgeSteps(verdict, "20 active calls: step", typical, stepRuns, stepsEach, "steps",
               callsStepBudgetMs);
}

// Notes the first paint of any part of one window, which comes with the
// frame that shows it.
class FramePainted : public QObject
{
public:
    explicit FramePainted(const QWidget *window) : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~FramePainted() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window)
            painted = true;
        return false;
    }

    bool painted = false;

private:
    const QWidget *m_window;
};

// From `action` to the end of the first frame painted after it.
double toFirstFrame(TForm1 &window, const std::function<void()> &action)
{
    FramePainted frame(&window);
    const qint64 before = monotonicNs();
    action();
    const qint64 giveUpAt = before + qint64(30) * 1000 * 1000 * 1000;
    // The frame is painted and flushed while the posted update request is
    // handled, within one pass.
    while (!frame.painted) {
        QApplication::processEvents();
        if (monotonicNs() > giveUpAt)
            giveUp("no frame was painted");
    }
    return toMs(monotonicNs() - before);
}

// Leaving the editor with a changed text lays the window out for it as
// opening a file does, and must cost little more: a fresh window showing
// the lesson each time, the 300-line program opened from its file or typed
// into the editor (all at once, before the clock starts) and the editor
// left.
void measureLeavingEditing(Verdict &verdict)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        giveUp("cannot make a temporary folder");
    const QString path = writeLongProgram(folder.path());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        giveUp("cannot read the long program");
    const QString text = QString::fromUtf8(file.readAll());

    std::vector<double> opening;
    std::vector<double> leaving;
    for (int round = 0; round < editingRounds; ++round) {
        {
            TForm1 window(deterministicRandom);
            showAndSettle(window);
            opening.push_back(toFirstFrame(window, [&] {
                if (!window.openProgramFile(path))
                    giveUp("the long program did not open");
            }));
        }
        {
            TForm1 window(deterministicRandom);
            showAndSettle(window);
            window.beginEditing();
            window.editor()->setPlainText(text);
            window.editor()->checkNow();
            QApplication::processEvents();
            leaving.push_back(toFirstFrame(window, [&] { window.finishEditing(); }));
            if (window.listingLineCount() != 300)
                giveUp("leaving the editor did not show the long program");
        }
    }
    const double openingMs = median(opening);
    Verdict::inform("300-line program opened from its file",
                    QStringLiteral("median %1 ms of %2 (min %3, max %4)")
                        .arg(openingMs, 0, 'f', 2)
                        .arg(opening.size())
                        .arg(*std::min_element(opening.begin(), opening.end()), 0, 'f', 2)
                        .arg(*std::max_element(opening.begin(), opening.end()), 0, 'f', 2));
    verdict.atMost("leaving editing to first frame, median", median(leaving),
                   leavingEditingFactor * openingMs, "ms",
                   QStringLiteral("1.2 x opening %1 ms").arg(openingMs, 0, 'f', 2));
}

} // namespace

int main(int argc, char *argv[])
{
    // The budgets hold for the offscreen platform, and no window should pop up.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Whatever the editor's recovery might write goes to a folder of its own.
    QStandardPaths::setTestModeEnabled(true);

    // Parts named on the command line run alone, as when one of them is
    // profiled; none named, every part.
    const std::vector<std::pair<const char *, void (*)(Verdict &)>> parts = {
        {"start-up", measureStartUpAndMemory},
        {"idle", measureIdleAfterStartUp},
        {"steps", measureSteps},
        {"steps-back", measureStepsBack},
        {"automatic", measureCadenceAndPause},
        {"own", measureOwnProgram},
        {"calls", measureDeepCalls},
        {"editing", measureLeavingEditing},
    };
    const QStringList asked = QApplication::arguments().mid(1);
    for (const QString &name : asked)
        if (std::none_of(parts.begin(), parts.end(),
                         [&](const auto &part) { return name == QLatin1String(part.first); }))
            giveUp(qPrintable(QStringLiteral("no part named ") + name));

    Verdict verdict;
    for (const auto &[name, measure] : parts)
        if (asked.isEmpty() || asked.contains(QLatin1String(name)))
            measure(verdict);

    if (verdict.allMet()) {
        std::printf("all budgets met\n");
        return 0;
    }
    std::printf("%d budget(s) missed\n", verdict.missedCount());
    return 1;
}
