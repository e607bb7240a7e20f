// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures the Pascal engine alone, with no window, and checks every figure
// against its budget:
//
//   reading and checking a generated program of 1,000 lines, median of
//   repeated compilations                                  at most 5 ms
//   reading and checking a program of 300 lines with 10 subprograms,
//   median                                                   at most 2 ms
//   one million steps of a tight loop, median of three runs  at most 0.5 s
//   a recursive Fibonacci of 25 (242,785 calls, every step of them), median
//   of three runs                                            at most 0.5 s
//   heap held by a compiled 100×100 array program and its run, at its end,
//   beyond what the smallest program and its run hold       at most 2 MiB
//   heap held by a run 10,000 calls deep, each call with a 100-cell local
//   array, beyond the smallest program and its run          at most 16 MiB
//   (its 8 MB of cells with their vector's room to grow, and each call's
//   own record; a run's calls hold at most 2,000,000 cells, whatever the
//   program)
//
// The heap is measured with glibc's mallinfo2, in the benchmark started
// again without the allocator's per-thread cache (see main).
//
// Prints one line per figure; the line ends with the share of the budget
// used (above 1 misses it) and ok or MISSED. Exits with 1 when a budget is
// missed, 2 when the measurement itself failed. Meant for a release build on
// a machine otherwise idle; it takes a few seconds.

#include "pascal/Program.h"
#include "pascal/Run.h"

#include <QString>
#include <QStringList>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int programLines = 1000;
constexpr int subprogramLines = 300;
constexpr int subprogramCount = 10;
constexpr int compilations = 30;
constexpr std::uint64_t tightLoopSteps = 1000000;
constexpr int loopRuns = 3;
constexpr int fibonacciOf = 25;
constexpr std::uint64_t fibonacciCalls = 242785;
constexpr int deepCalls = 10000;

constexpr double compileBudgetMs = 5.0;
constexpr double subprogramsBudgetMs = 2.0;
constexpr double loopBudgetS = 0.5;
constexpr double fibonacciBudgetS = 0.5;
constexpr double memoryBudgetMiB = 2.0;
constexpr double deepMemoryBudgetMiB = 16.0;

[[noreturn]] void giveUp(const QString &why)
{
    std::fprintf(stderr, "pascalbench: %s\n", qPrintable(why));
    std::exit(2);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class Verdict
{
public:
    // A figure that must not exceed its budget.
    void atMost(const char *figure, double value, double budget, const char *unit)
    {
        const bool met = value <= budget;
        if (!met)
            ++m_missed;
        std::printf("%-50s %10.3f %-4s budget <= %.2f %s  ratio %.3f  %s\n", figure, value, unit,
                    budget, unit, value / budget, met ? "ok" : "MISSED");
        std::fflush(stdout);
    }
    static void inform(const char *figure, const QString &text)
    {
        std::printf("%-50s %s\n", figure, qPrintable(text));
        std::fflush(stdout);
    }
    int missedCount() const { return m_missed; }

private:
    int m_missed = 0;
};

std::shared_ptr<const pascal::Program> compileOrGiveUp(const QString &text)
{
    auto compiled = pascal::Program::compile(text);
    if (const auto *diagnostic = std::get_if<pascal::Diagnostic>(&compiled))
        giveUp("a program of the benchmark does not compile: " + diagnostic->text());
    return std::get<std::shared_ptr<const pascal::Program>>(std::move(compiled));
}

// A program of the kind a teacher writes, made long: blocks of filling,
// printing, summing, searching and sorting, over and over, `lines` lines in
// all.
QString longProgram(int lines)
{
    QStringList text = {
        "program long;",
        "const",
        "  N = 5;",
        "  M = 6;",
        "var",
        "  i, j, k, t, s, x: integer;",
        "  r: real;",
        "  found: boolean;",
        "  c: char;",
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
        "  repeat",
        "    k := k + 1;",
        "    r := sqrt(k) * 2.5;",
        "  until (k > 10) or (r > 100);",
        "  case s mod 4 of",
        "    0: c := 'a';",
        "    1, 2: c := upcase('b');",
        "  else",
        "    c := chr(ord('a') + abs(s) mod 26);",
        "  end;",
        "  writeln(c, ' ', found, ' ', round(r), ' ', odd(s));",
    };
    while (text.size() + block.size() + 1 <= lines)
        text += block;
    while (text.size() + 1 < lines)
        text << "  s := s + 1;";
    text << "end.";
    return text.join('\n');
}

// A program of `lines` lines with `count` subprograms of the kinds a lesson
// on them has: value, var, const and open array parameters, locals, loops,
// recursion, and a main part that calls each.
QString programWithSubprograms(int lines, int count)
{
    QStringList text = {
        "program subprograms;",
        "const",
        "  N = 6;",
        "type",
        "  TRow = array[1..N] of integer;",
        "var",
        "  A: TRow;",
        "  i, s, x: integer;",
    };
    QStringList calls;
    for (int k = 0; k < count; ++k) {
        text << QStringLiteral("function Work%1(const v: array of integer; var total: integer;"
                               " depth: integer): integer;")
                    .arg(k)
             << "var"
             << "  j, m: integer;"
             << "  copy: TRow;"
             << "begin"
             << "  m := v[0];"
             << "  for j := 1 to high(v) do"
             << "    if v[j] > m then"
             << "      m := v[j];"
             << "  for j := 1 to N do"
             << "    copy[j] := (j * 7 + m) mod 10;"
             << "  total := total + m;"
             << "  if depth > 0 then"
             << QStringLiteral("    m := m + Work%1(v, total, depth - 1);").arg(k)
             << QStringLiteral("  Work%1 := m;").arg(k) << "end;";
        calls << QStringLiteral("  x := Work%1(A, s, 2) + x;").arg(k);
    }
    text << "begin"
         << "  for i := 1 to N do"
         << "    A[i] := i * i mod 7;";
    while (text.size() + calls.size() + 2 < lines)
        calls << "  s := s + 1;";
    text += calls;
    text << "  writeln(s, ' ', x);"
         << "end.";
    return text.join('\n');
}

double medianCompilation(const QString &text, const char *what)
{
    compileOrGiveUp(text);
    std::vector<double> times;
    for (int n = 0; n < compilations; ++n) {
        const auto start = std::chrono::steady_clock::now();
        const auto compiled = pascal::Program::compile(text);
        times.push_back(secondsSince(start) * 1000);
        if (std::holds_alternative<pascal::Diagnostic>(compiled))
            giveUp(QStringLiteral("the %1 stopped compiling").arg(QLatin1String(what)));
    }
    return median(times);
}

void measureCompilation(Verdict &verdict)
{
    verdict.atMost("reading and checking 1,000 lines, median",
                   medianCompilation(longProgram(programLines), "long program"), compileBudgetMs,
                   "ms");
    const QString text = programWithSubprograms(subprogramLines, subprogramCount);
    if (text.count('\n') + 1 != subprogramLines)
        giveUp(
            QStringLiteral("the program with subprograms has %1 lines").arg(text.count('\n') + 1));
    verdict.atMost("reading and checking 300 lines, 10 subprograms, median",
                   medianCompilation(text, "program with subprograms"), subprogramsBudgetMs, "ms");
}

void measureTightLoop(Verdict &verdict)
{
    // Its entry step, then two steps a pass: the assignment and the loop's
    // own step after it.
    const auto program = compileOrGiveUp(QStringLiteral("program tight;\n"
                                                        "var\n"
                                                        "  i, s: integer;\n"
                                                        "begin\n"
                                                        "  for i := 1 to %1 do\n"
                                                        "    s := s + i mod 7;\n"
                                                        "end.\n")
                                             .arg(tightLoopSteps / 2));
    std::vector<double> times;
    for (int n = 0; n < loopRuns; ++n) {
        pascal::Run run(program);
        const auto start = std::chrono::steady_clock::now();
        for (std::uint64_t step = 0; step < tightLoopSteps; ++step) {
            if (run.step().kind != pascal::Step::Kind::Statement)
                giveUp(QStringLiteral("the tight loop ended after %1 steps").arg(step));
        }
        times.push_back(secondsSince(start));
    }
    verdict.atMost("one million steps of a tight loop, median", median(times), loopBudgetS, "s");
}

// Every step of fib(25): each call's step, its test, its assignment and its
// return, as the window would step them one by one.
void measureFibonacci(Verdict &verdict)
{
    const auto program = compileOrGiveUp(QStringLiteral("program fibonacci;\n"
                                                        "function Fib(n: integer): integer;\n"
                                                        "begin\n"
                                                        "  if n < 2 then\n"
                                                        "    Fib := n\n"
                                                        "  else\n"
                                                        "    Fib := Fib(n - 1) + Fib(n - 2);\n"
                                                        "end;\n"
                                                        "begin\n"
                                                        "  writeln(Fib(%1));\n"
                                                        "end.\n")
                                             .arg(fibonacciOf));
    std::vector<double> times;
    std::uint64_t calls = 0;
    std::uint64_t steps = 0;
    QString output;
    for (int n = 0; n < loopRuns; ++n) {
        pascal::Run run(program);
        calls = 0;
        output.clear();
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            const pascal::Step step = run.step();
            if (step.calling == pascal::Step::Calling::Enters)
                ++calls;
            output += step.output;
            if (step.kind != pascal::Step::Kind::Statement)
                break;
        }
        times.push_back(secondsSince(start));
        steps = run.stepCount();
    }
    if (calls != fibonacciCalls || output != QStringLiteral("75025\n"))
        giveUp(QStringLiteral("fib(25) made %1 calls and printed %2").arg(calls).arg(output));
    Verdict::inform("steps of fib(25)", QString::number(steps));
    verdict.atMost("fib(25), every step of 242,785 calls, median", median(times), fibonacciBudgetS,
                   "s");
}

// Bytes the heap hands out at the moment, small and large blocks alike.
double heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The heap a program and one run of it hold once the run has ended.
double heldByRun(const QString &text, std::uint64_t *steps)
{
    const double before = heapMiB();
    auto program = compileOrGiveUp(text);
    auto run = std::make_unique<pascal::Run>(program);
    for (;;) {
        const pascal::Step step = run->step();
        if (step.kind == pascal::Step::Kind::RuntimeError)
            giveUp("the array program stopped with an error: " + step.error);
        if (step.kind != pascal::Step::Kind::Statement)
            break;
    }
    *steps = run->stepCount();
    return heapMiB() - before;
}

// The heap a run holds at the deepest of 10,000 nested calls, each with a
// local array of 100 cells.
double heldDeep(int depth)
{
    const double before = heapMiB();
    auto program = compileOrGiveUp(QStringLiteral("program deep;\n"
                                                  "procedure Down(n: integer);\n"
                                                  "var\n"
                                                  "  cells: array[1..100] of integer;\n"
                                                  "begin\n"
                                                  "  cells[1] := n;\n"
                                                  "  if n < %1 then\n"
                                                  "    Down(n + 1);\n"
                                                  "end;\n"
                                                  "begin\n"
                                                  "  Down(1);\n"
                                                  "end.\n")
                                       .arg(depth));
    auto run = std::make_unique<pascal::Run>(program);
    while (run->depth() < depth) {
        const pascal::Step step = run->step();
        if (step.kind != pascal::Step::Kind::Statement)
            giveUp("the deep program stopped: " + step.error);
    }
    return heapMiB() - before;
}

void measureMemory(Verdict &verdict)
{
    std::uint64_t smallSteps = 0;
    std::uint64_t arraySteps = 0;
    // Once before measuring, so that what the first run sets up for good
    // (Qt's and the engine's own tables) is not counted against either.
    heldByRun(QStringLiteral("var x: integer;\nbegin\n  x := 1;\nend.\n"), &smallSteps);
    const double engineOwn =
        heldByRun(QStringLiteral("var x: integer;\nbegin\n  x := 1;\nend.\n"), &smallSteps);
    const double arrayProgram = heldByRun(QStringLiteral("program big;\n"
                                                         "const\n"
                                                         "  N = 100;\n"
                                                         "var\n"
                                                         "  A: array[1..N, 1..N] of integer;\n"
                                                         "  i, j, s: integer;\n"
                                                         "begin\n"
                                                         "  for i := 1 to N do\n"
                                                         "    for j := 1 to N do\n"
                                                         "      A[i, j] := i * j mod 10;\n"
                                                         "  s := 0;\n"
                                                         "  for i := 1 to N do\n"
                                                         "    for j := 1 to N do\n"
                                                         "      s := s + A[i, j];\n"
                                                         "  writeln(s);\n"
                                                         "end.\n"),
                                          &arraySteps);
    Verdict::inform("heap of the smallest program and its run",
                    QStringLiteral("%1 KiB").arg(engineOwn * 1024, 0, 'f', 2));
    Verdict::inform("steps of the 100x100 array program", QString::number(arraySteps));
    verdict.atMost("heap of a 100x100 array program beyond it", arrayProgram - engineOwn,
                   memoryBudgetMiB, "MiB");
    verdict.atMost("heap of a run 10,000 calls deep beyond it", heldDeep(deepCalls) - engineOwn,
                   deepMemoryBudgetMiB, "MiB");
}

} // namespace

int main(int argc, char *argv[])
{
    Verdict verdict;
    if (argc == 2 && std::strcmp(argv[1], "--memory") == 0) {
        measureMemory(verdict);
        const char *missedBefore = std::getenv("PASCALBENCH_MISSED");
        const int missed = verdict.missedCount() + (missedBefore ? std::atoi(missedBefore) : 0);
        if (missed == 0) {
            std::printf("all budgets met\n");
            return 0;
        }
        std::printf("%d budget(s) missed\n", missed);
        return 1;
    }

    measureCompilation(verdict);
    measureTightLoop(verdict);
    measureFibonacci(verdict);
    // glibc counts the blocks in its per-thread cache as in use, so a block
    // freed and taken again would hide from the heap figures: the memory is
    // measured by the benchmark started again without that cache, after the
    // times, which are taken with the allocator as programs have it.
    setenv("PASCALBENCH_MISSED", std::to_string(verdict.missedCount()).c_str(), 1);
    setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
    std::array<char *, 3> arguments = {argv[0], const_cast<char *>("--memory"), nullptr};
    execv("/proc/self/exe", arguments.data());
    giveUp("cannot start again to measure the memory");
}
