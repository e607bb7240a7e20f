// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Short programs and the steps a viewer sees of them, written in the form
// `pascalrun --steps` prints: `LINE W:written R:read L:loops`, and for a
// program with subprograms ` C:Name@LINE>…`, the active calls. The expected
// steps follow the stepping rules by hand (a for line on entry and after
// every pass, the final test writing nothing; indices and a for loop's own
// variable never read; both read and written counts as written; a call a
// step at its line that writes the value parameters, the final end a step
// of its own); screens and run-time stops are Free Pascal's (fpc -Mobjfpc
// -Cr -Co).

#include "pascal/Program.h"
#include "pascal/Run.h"

#include <QTest>

#include <memory>
#include <variant>

using namespace pascal;

namespace {

// Returns null when the source does not compile, after logging the diagnostic text as a warning.
// Every caller has to test the pointer before building a Run from it: the test slots do so with
// QVERIFY, runToEnd() returns an empty Outcome.
std::shared_ptr<const Program> compiled(const QString &source)
{
    auto result = Program::compile(source);
    // get_if gives null unless the result holds a Diagnostic, so the std::get below is reached
    // only when compilation gave no mistake.
    if (const auto *diagnostic = std::get_if<Diagnostic>(&result)) {
        qWarning("%s", qPrintable(diagnostic->text()));
        return nullptr;
    }
    return std::get<std::shared_ptr<const Program>>(result);
}

// Spells the accessed cells in the order the engine lists them, neither sorted nor merged, so the
// expected strings fix that order too: `a[i, j] := i * j` must give `R:i,j`. The compact spelling
// has no blank after an index comma (`a[2,0]`), which keeps the blanks of a step's text for
// separating its fields. An empty list gives `-`, so a field is never blank.
QString names(const Program &program, const std::vector<Access> &accesses)
{
    QStringList list;
    for (const Access &access : accesses)
        list << program.spell(access.where, Program::Spelling::Compact);
    return list.isEmpty() ? QStringLiteral("-") : list.join(u',');
}

// Walks the step's active calls from the outermost to the innermost, giving for example
// `Fact@7>Fact@4`. The number after @ is the line the call was made from, not the line where the
// subprogram is declared. A step outside any call gives `-`.
QString calls(const Program &program, const Step &step)
{
    QStringList active;
    // Call::subprogram is an index into Program::subprograms(), hence the cast and the lookup for
    // the name. The chained arg() calls are fine here because a Pascal identifier cannot contain a
    // percent sign that the second one would take for a marker.
    for (const Call *call : step.calls())
        active << QStringLiteral("%1@%2")
                      .arg(program.subprograms()[std::size_t(call->subprogram)].name)
                      .arg(call->line);
    return active.isEmpty() ? QStringLiteral("-") : active.join(u'>');
}

// Turns a step into the one-line text that the tables compare. The line number, W, R and L come
// for every step but the final one; the `C:` field is added only if the program declares a
// subprogram, even when no call is active, as `C:-`. A suffix ` waits` or ` error` marks the two
// kinds that are not ordinary statements.
QString describe(const Program &program, const Step &step)
{
    // The final step is reduced to a bare `end`, so the tables say nothing about its line or its
    // calls.
    if (step.kind == Step::Kind::Ended)
        return QStringLiteral("end");
    QStringList loops;
    // Loops are listed from the outermost inwards, so the body of two nested loops reads
    // `L:4-6,5-6`. Each pair is the first and last source line of the whole loop statement.
    for (const LoopLines &loop : step.loops)
        loops << QStringLiteral("%1-%2").arg(loop.first).arg(loop.last);
    // The line number fills %1 first; the three-argument arg() then replaces %2, %3 and %4 in a
    // single pass, so nothing inside an inserted text is taken for a marker.
    QString text = QStringLiteral("%1 W:%2 R:%3 L:%4")
                       .arg(step.line)
                       .arg(names(program, step.written), names(program, step.read),
                            loops.isEmpty() ? QStringLiteral("-") : loops.join(u','));
    if (!program.subprograms().empty())
        text += QStringLiteral(" C:") + calls(program, step);
    if (step.kind == Step::Kind::WaitingForInput)
        text += QStringLiteral(" waits");
    if (step.kind == Step::Kind::RuntimeError)
        text += QStringLiteral(" error");
    return text;
}

// Runs a program to its end (or `limit` steps) without input.
struct Outcome
{
    // One describe() text for each call of Run::step(), the closing `end` or error step included.
    // It stays empty if the program did not compile.
    QStringList steps;
    // The output of all steps joined in order, so it shows what was printed before a run-time stop
    // as well.
    QString screen;
    // The message of the run-time error, empty if the run ended normally or was cut off by the
    // limit.
    QString error;
};

// Compiles and runs a program without anyone to answer it: whatever it reads comes from `input`. A
// source that fails to compile gives an Outcome with all fields empty. Reaching `limit` is not
// reported; it shows only in that the last step is neither `end` nor an error, so a program that
// loops for ever fails its comparison instead of hanging the test.
Outcome runToEnd(const QString &source, const QString &input = {}, int limit = 10000)
{
    Outcome outcome;
    const auto program = compiled(source);
    if (!program)
        return outcome;
    Run::Options options;
    // With interactive off, the run takes its input from streamInput and applies the end-of-input
    // rules; a run with default options would return a WaitingForInput step at its first read
    // instead.
    options.interactive = false;
    options.streamInput = input;
    // The clock supplies the seed for randomize. A constant makes programs that call it behave the
    // same in each test run.
    options.clock = [] { return std::uint64_t{1}; };
    Run run(program, options);
    for (int k = 0; k < limit; ++k) {
        const Step step = run.step();
        outcome.steps << describe(*program, step);
        outcome.screen += step.output;
        if (step.kind == Step::Kind::RuntimeError)
            outcome.error = step.error;
        // isOver() is asked after the step has been recorded, so the closing step or the error
        // step is still in the outcome. Tested before, or as the loop condition with the step
        // taken afterwards, the last entry would be at risk.
        if (run.isOver())
            break;
    }
    return outcome;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot named like a
// test plus `_data` first to fill the rows that the test then runs through one by one. The class
// has no fields: each test compiles its own program and makes its own Run, so the order does not
// matter. Because Q_OBJECT stands in a .cpp file, the generated .moc has to be included at the
// end.
class TestPascalSteps : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void callSteps_data();
    void callSteps();
    void runtimeErrors_data();
    void runtimeErrors();
    void streamInput_data();
    void streamInput();
    void realsAtTheEndOfInput_data();
    void realsAtTheEndOfInput();
    void interactiveInput();
    void refusedInputChangesNothing();
    void leftoverMistakeAsksAgain();
    void replay();
    void copyReplaysTheCourseLengthenedSince();
    void copiedRunGoesOnAlone();
    void finalStepRepeats();
    void valuesAndSpelling();
    void tightLoopNeverEnds();
    void subprogramsAndTheirVariables();
    void callsOfAStep();
    void stepOverAndOut();
    void copyInsideARecursion();
    void endlessRecursionStops_data();
    void endlessRecursionStops();
};

// Rows for programs without subprograms, which is why none of the expected texts has a `C:` field.
// The column names and types must agree with the QFETCH lines in steps().
void TestPascalSteps::steps_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("screen");

    QTest::newRow("assignments, two on one line")
        << QStringLiteral("var x, y: integer;\n"
                          "begin\n"
                          "  x := 2;\n"
                          "  y := x + 3; x := y\n"
                          "end.\n")
        << QStringList{"3 W:x R:- L:-", "4 W:y R:x L:-", "4 W:x R:y L:-", "end"} << QString();

    QTest::newRow("for: entry, after each pass, final test") << QStringLiteral(
        "var i, s: integer;\n"
        "begin\n"
        "  s := 0;\n"
        "  for i := 1 to 3 do\n"
        "    s := s + i;\n"
        "  writeln(s, ' ', i);\n"
        "end.\n") << QStringList{"3 W:s R:- L:-",   "4 W:i R:- L:4-5",
                                 "5 W:s R:i L:4-5", "4 W:i R:- L:4-5",
                                 "5 W:s R:i L:4-5", "4 W:i R:- L:4-5",
                                 "5 W:s R:i L:4-5", "4 W:- R:- L:4-5",
                                 "6 W:- R:s,i L:-", "end"} << QStringLiteral("6 3\n");

    // The range 5 to 3 allows no pass, so the loop is a single step that reads n and leaves i
    // alone. The variable still has its initial 0, which writeln then prints.
    QTest::newRow("for over an empty range reads its bounds only")
        << QStringLiteral("var i, n: integer;\n"
                          "begin\n"
                          "  n := 3;\n"
                          "  for i := 5 to n do\n"
                          "    writeln(i);\n"
                          "  writeln(i);\n"
                          "end.\n")
        << QStringList{"3 W:n R:- L:-", "4 W:- R:n L:4-5", "6 W:- R:i L:-", "end"}
        << QStringLiteral("0\n");

    // i and j appear under R because the product on the right uses them; as indices alone they
    // would not. Each inner loop ends with its own failing test (`5 W:-`) before the outer loop
    // moves on, and the outer loop's failing test comes last, with only `4-6` left in L.
    QTest::newRow("downto, nested, cells of a 2-D array")
        << QStringLiteral("var i, j: integer;\n"
                          "  a: array[1..2, 0..1] of integer;\n"
                          "begin\n"
                          "  for i := 2 downto 1 do\n"
                          "    for j := 0 to 1 do\n"
                          "      a[i, j] := i * j;\n"
                          "end.\n")
        << QStringList{"4 W:i R:- L:4-6",
                       "5 W:j R:- L:4-6,5-6",
                       "6 W:a[2,0] R:i,j L:4-6,5-6",
                       "5 W:j R:- L:4-6,5-6",
                       "6 W:a[2,1] R:i,j L:4-6,5-6",
                       "5 W:- R:- L:4-6,5-6",
                       "4 W:i R:- L:4-6",
                       "5 W:j R:- L:4-6,5-6",
                       "6 W:a[1,0] R:i,j L:4-6,5-6",
                       "5 W:j R:- L:4-6,5-6",
                       "6 W:a[1,1] R:i,j L:4-6,5-6",
                       "5 W:- R:- L:4-6,5-6",
                       "4 W:- R:- L:4-6",
                       "end"}
        << QString();

    // k goes 0, 1, 2, so the while line is visited three times, the last visit being the test that
    // fails. The repeat then goes 2, 1, 0 with its test at the until line after each pass. `k := k
    // + 1` lists k under W only.
    QTest::newRow("while and repeat test steps") << QStringLiteral("var k: integer;\n"
                                                                   "begin\n"
                                                                   "  k := 0;\n"
                                                                   "  while k < 2 do\n"
                                                                   "    k := k + 1;\n"
                                                                   "  repeat\n"
                                                                   "    k := k - 1\n"
                                                                   "  until k = 0;\n"
                                                                   "end.\n")
                                                 << QStringList{"3 W:k R:- L:-",
                                                                "4 W:- R:k L:4-5",
                                                                "5 W:k R:- L:4-5",
                                                                "4 W:- R:k L:4-5",
                                                                "5 W:k R:- L:4-5",
                                                                "4 W:- R:k L:4-5",
                                                                "7 W:k R:- L:6-8",
                                                                "8 W:- R:k L:6-8",
                                                                "7 W:k R:- L:6-8",
                                                                "8 W:- R:k L:6-8",
                                                                "end"}
                                                 << QString();

    QTest::newRow("if and case: the test, then the branch")
        << QStringLiteral("var x: integer; c: char;\n"
                          "begin\n"
                          "  x := 7;\n"
                          "  if x > 5 then writeln('big') else writeln('small');\n"
                          "  c := 'b';\n"
                          "  case c of\n"
                          "    'a': x := 1;\n"
                          "    'b', 'c': x := 2;\n"
                          "  else\n"
                          "    x := 3\n"
                          "  end;\n"
                          "  writeln(x);\n"
                          "end.\n")
        << QStringList{"3 W:x R:- L:-", "4 W:- R:x L:-", "4 W:- R:- L:-",  "5 W:c R:- L:-",
                       "6 W:- R:c L:-", "8 W:x R:- L:-", "12 W:- R:x L:-", "end"}
        << QStringLiteral("big\n2\n");

    QTest::newRow("break and continue are steps") << QStringLiteral("var i, s: integer;\n"
                                                                    "begin\n"
                                                                    "  for i := 1 to 5 do\n"
                                                                    "  begin\n"
                                                                    "    if i = 2 then continue;\n"
                                                                    "    if i = 4 then break;\n"
                                                                    "    s := s + i\n"
                                                                    "  end;\n"
                                                                    "  writeln(s, ' ', i);\n"
                                                                    "end.\n")
                                                  << QStringList{"3 W:i R:- L:3-8",
                                                                 "5 W:- R:i L:3-8",
                                                                 "6 W:- R:i L:3-8",
                                                                 "7 W:s R:i L:3-8",
                                                                 "3 W:i R:- L:3-8",
                                                                 "5 W:- R:i L:3-8",
                                                                 "5 W:- R:- L:3-8",
                                                                 "3 W:i R:- L:3-8",
                                                                 "5 W:- R:i L:3-8",
                                                                 "6 W:- R:i L:3-8",
                                                                 "7 W:s R:i L:3-8",
                                                                 "3 W:i R:- L:3-8",
                                                                 "5 W:- R:i L:3-8",
                                                                 "6 W:- R:i L:3-8",
                                                                 "6 W:- R:- L:3-8",
                                                                 "9 W:- R:s,i L:-",
                                                                 "end"}
                                                  << QStringLiteral("4 4\n");

    // With i = 4 the left side `i <= 3` is false, so a[4] is never evaluated: the step reads only
    // i and no index error occurs. The constant n is not reported as read.
    QTest::newRow("and short-circuits past the array's end")
        << QStringLiteral("const n = 3;\n"
                          "var a: array[1..n] of integer; i: integer;\n"
                          "begin\n"
                          "  i := 4;\n"
                          "  if (i <= n) and (a[i] <> 0) then writeln('no');\n"
                          "end.\n")
        << QStringList{"4 W:i R:- L:-", "5 W:- R:i L:-", "end"} << QString();

    QTest::newRow("a cell read and written counts as written")
        << QStringLiteral("var a: array[1..2] of integer;\n"
                          "begin\n"
                          "  a[1] := 5;\n"
                          "  a[2] := a[2] + a[1];\n"
                          "  inc(a[1], a[2]);\n"
                          "  writeln(a[1], a[2]:3);\n"
                          "end.\n")
        << QStringList{"3 W:a[1] R:- L:-", "4 W:a[2] R:a[1] L:-", "5 W:a[1] R:a[2] L:-",
                       "6 W:- R:a[1],a[2] L:-", "end"}
        << QStringLiteral("10  5\n");

    QTest::newRow("typed constant array gives test data")
        << QStringLiteral("const a: array[1..3] of integer = (3, 1, 2);\n"
                          "var s: integer;\n"
                          "begin\n"
                          "  s := a[1] * a[3];\n"
                          "  writeln(s);\n"
                          "end.\n")
        << QStringList{"4 W:s R:a[1],a[3] L:-", "5 W:- R:s L:-", "end"} << QStringLiteral("6\n");

    QTest::newRow("randomize is a step of its own")
        << QStringLiteral("program r;\n"
                          "var x: integer;\n"
                          "begin\n"
                          "  randomize;\n"
                          "  x := random(10);\n"
                          "end.\n")
        << QStringList{"4 W:- R:- L:-", "5 W:x R:- L:-", "end"} << QString();

    // x + x is 4000000000, beyond a 32-bit integer, yet it prints because expressions are computed
    // in 64 bits and the range is checked only on storing. In `b[i] := x div 1000` the index i is
    // left out of R. The last line is 2000000 - 0, b[1] never having been assigned.
    QTest::newRow("64-bit expressions, indices never read")
        << QStringLiteral("var x, i: integer; b: array[1..2] of integer;\n"
                          "begin\n"
                          "  x := 2000000000; i := 2;\n"
                          "  writeln(x + x);\n"
                          "  b[i] := x div 1000;\n"
                          "  writeln(b[i] - b[1]);\n"
                          "end.\n")
        << QStringList{"3 W:x R:- L:-",    "3 W:i R:- L:-",         "4 W:- R:x L:-",
                       "5 W:b[2] R:x L:-", "6 W:- R:b[2],b[1] L:-", "end"}
        << QStringLiteral("4000000000\n2000000\n");

    QTest::newRow("halt is a step, then the run ends")
        << QStringLiteral("var i: integer;\n"
                          "begin\n"
                          "  for i := 1 to 3 do\n"
                          "    if i = 2 then halt;\n"
                          "  writeln('never');\n"
                          "end.\n")
        << QStringList{"3 W:i R:- L:3-4", "4 W:- R:i L:3-4", "3 W:i R:- L:3-4",
                       "4 W:- R:i L:3-4", "4 W:- R:- L:3-4", "end"}
        << QString();

    // The lines with only begin or end give no steps of their own, but a loop's extent runs to its
    // closing end: `3-10` and `6-9`. At i = 1 the while fails on its first test, which still shows
    // both loops; at i = 2 it makes one pass, taking k from 2 to 1.
    QTest::newRow("nested while inside for, begin and end lines") << QStringLiteral(
        "var i, k: integer;\n"
        "begin\n"
        "  for i := 1 to 2 do\n"
        "  begin\n"
        "    k := i;\n"
        "    while k > 1 do\n"
        "    begin\n"
        "      k := k - 1\n"
        "    end\n"
        "  end\n"
        "end.\n") << QStringList{"3 W:i R:- L:3-10",     "5 W:k R:i L:3-10",
                                 "6 W:- R:k L:3-10,6-9", "3 W:i R:- L:3-10",
                                 "5 W:k R:i L:3-10",     "6 W:- R:k L:3-10,6-9",
                                 "8 W:k R:- L:3-10,6-9", "6 W:- R:k L:3-10,6-9",
                                 "3 W:- R:- L:3-10",     "end"} << QString();
    QTest::newRow("otherwise after the last label's semicolon")
        << QStringLiteral("var x: integer;\n"
                          "begin\n"
                          "  x := 5;\n"
                          "  case x of\n"
                          "    1: writeln('one');\n"
                          "    otherwise writeln('other');\n"
                          "  end;\n"
                          "end.\n")
        << QStringList{"3 W:x R:- L:-", "4 W:- R:x L:-", "6 W:- R:- L:-", "end"}
        << QStringLiteral("other\n");
    // `5.e3` has no digit between the point and the exponent and must still be read as 5000. Both
    // comment styles nest, so the assignment and the writeln after the outer closing mark are live
    // code. The width 1500 must not be cut: 1499 blanks and then the 7.
    QTest::newRow("an exponent straight after the point, nested comments")
        << QStringLiteral("var r: real;\n"
                          "begin\n"
                          "  { outer { inner } still a comment } r := 5.e3;\n"
                          "  (* outer (* inner *) still a comment *) writeln(r:0:1);\n"
                          "  writeln(7:1500);\n"
                          "end.\n")
        << QStringList{"3 W:r R:- L:-", "4 W:- R:r L:-", "5 W:- R:- L:-", "end"}
        << QStringLiteral("5000.0\n") + QString(1499, u' ') + QStringLiteral("7\n");
}

// Runs once for each row. The empty error is compared as well, so a row cannot pass with a
// run-time stop. A program that does not compile fails at the first comparison, because each row
// expects at least an `end`.
void TestPascalSteps::steps()
{
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    QFETCH(QString, screen);
    const Outcome outcome = runToEnd(source);
    QCOMPARE(outcome.steps, expected);
    QCOMPARE(outcome.screen, screen);
    QCOMPARE(outcome.error, QString());
}

// Rows for programs with subprograms. A parameter, local or result is spelled with its subprogram
// in front, as `Swap.t`, while a variable of the program keeps its bare name.
void TestPascalSteps::callSteps_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("screen");

    QTest::newRow("var parameters write the caller's cells")
        << QStringLiteral("var a: array[1..3] of integer;\n"
                          "procedure Swap(var x, y: integer);\n"
                          "var t: integer;\n"
                          "begin\n"
                          "  t := x;\n"
                          "  x := y;\n"
                          "  y := t\n"
                          "end;\n"
                          "begin\n"
                          "  a[1] := 5; a[3] := 7;\n"
                          "  Swap(a[1], a[3]);\n"
                          "  writeln(a[1], ' ', a[3])\n"
                          "end.\n")
        << QStringList{"10 W:a[1] R:- L:- C:-",
                       "10 W:a[3] R:- L:- C:-",
                       "11 W:- R:- L:- C:Swap@11",
                       "5 W:Swap.t R:a[1] L:- C:Swap@11",
                       "6 W:a[1] R:a[3] L:- C:Swap@11",
                       "7 W:a[3] R:Swap.t L:- C:Swap@11",
                       "8 W:- R:- L:- C:Swap@11",
                       "12 W:- R:a[1],a[3] L:- C:-",
                       "end"}
        << QStringLiteral("7 5\n");

    QTest::newRow("a function twice in an assignment, which comes after both")
        << QStringLiteral("var s: integer;\n"
                          "function Sq(n: integer): integer;\n"
                          "begin\n"
                          "  Sq := n * n\n"
                          "end;\n"
                          "begin\n"
                          "  s := Sq(3) + Sq(4);\n"
                          "  writeln(s)\n"
                          "end.\n")
        << QStringList{"7 W:Sq.n R:- L:- C:Sq@7",
                       "4 W:Sq.Result R:Sq.n L:- C:Sq@7",
                       "5 W:Sq.Result R:- L:- C:Sq@7",
                       "7 W:Sq.n R:- L:- C:Sq@7",
                       "4 W:Sq.Result R:Sq.n L:- C:Sq@7",
                       "5 W:Sq.Result R:- L:- C:Sq@7",
                       "7 W:s R:- L:- C:-",
                       "8 W:- R:s L:- C:-",
                       "end"}
        << QStringLiteral("25\n");

    QTest::newRow("recursion: each call its own n")
        << QStringLiteral("function Fact(n: integer): integer;\n"
                          "begin\n"
                          "  if n <= 1 then Fact := 1\n"
                          "  else Fact := n * Fact(n - 1)\n"
                          "end;\n"
                          "begin\n"
                          "  writeln(Fact(2))\n"
                          "end.\n")
        << QStringList{"7 W:Fact.n R:- L:- C:Fact@7",
                       "3 W:- R:Fact.n L:- C:Fact@7",
                       "4 W:Fact.n R:Fact.n L:- C:Fact@7>Fact@4",
                       "3 W:- R:Fact.n L:- C:Fact@7>Fact@4",
                       "3 W:Fact.Result R:- L:- C:Fact@7>Fact@4",
                       "5 W:Fact.Result R:- L:- C:Fact@7>Fact@4",
                       "4 W:Fact.Result R:- L:- C:Fact@7",
                       "5 W:Fact.Result R:- L:- C:Fact@7",
                       "7 W:- R:- L:- C:-",
                       "end"}
        << QStringLiteral("2\n");

    // Take uses n of the Report call around it: x = 2 + 1 = 3, so total = 0 + 3 * 2 = 6. Names
    // carry only their own subprogram, `Take.x` and not a path through Report. The end of a
    // procedure writes nothing, having no result to hand back.
    QTest::newRow("a nested procedure's names and its outer call's parameter")
        << QStringLiteral("var total: integer;\n"
                          "procedure Report(n: integer);\n"
                          "  procedure Take(x: integer);\n"
                          "  begin\n"
                          "    total := total + x * n\n"
                          "  end;\n"
                          "begin\n"
                          "  Take(n + 1)\n"
                          "end;\n"
                          "begin\n"
                          "  total := 0;\n"
                          "  Report(2);\n"
                          "  writeln(total)\n"
                          "end.\n")
        << QStringList{"11 W:total R:- L:- C:-",
                       "12 W:Report.n R:- L:- C:Report@12",
                       "8 W:Take.x R:Report.n L:- C:Report@12>Take@8",
                       "5 W:total R:Take.x,Report.n L:- C:Report@12>Take@8",
                       "6 W:- R:- L:- C:Report@12>Take@8",
                       "9 W:- R:- L:- C:Report@12",
                       "13 W:- R:total L:- C:-",
                       "end"}
        << QStringLiteral("6\n");

    // The arguments of writeln are printed one by one as they are evaluated, so `a` is on the
    // screen before Two prints its own line, and `2b` follows after the return.
    QTest::newRow("write prints what comes before a call first") << QStringLiteral(
        "function Two: integer;\n"
        "begin\n"
        "  writeln('in Two');\n"
        "  Two := 2\n"
        "end;\n"
        "begin\n"
        "  writeln('a', Two, 'b')\n"
        "end.\n") << QStringList{"7 W:- R:- L:- C:Two@7",
                                 "3 W:- R:- L:- C:Two@7",
                                 "4 W:Two.Result R:- L:- C:Two@7",
                                 "5 W:Two.Result R:- L:- C:Two@7",
                                 "7 W:- R:- L:- C:-",
                                 "end"} << QStringLiteral("ain Two\n2b\n");

    // The call made by the condition is a step with `L:-`, and inside Big only its for loop is
    // shown. The while loop `11-12` appears on the test step, after the return. That step reads
    // nothing: i was reported with the call. With i = 0 Big gives false and the body runs; with i
    // = 3 it gives true and the loop ends.
    QTest::newRow("a while condition that calls: the call's own loops only")
        << QStringLiteral("var i: integer;\n"
                          "function Big(k: integer): boolean;\n"
                          "var j: integer;\n"
                          "begin\n"
                          "  Big := false;\n"
                          "  for j := 1 to 1 do\n"
                          "    Big := k > 2\n"
                          "end;\n"
                          "begin\n"
                          "  i := 0;\n"
                          "  while (i < 9) and not Big(i) do\n"
                          "    i := i + 3;\n"
                          "end.\n")
        << QStringList{"10 W:i R:- L:- C:-",
                       "11 W:Big.k R:i L:- C:Big@11",
                       "5 W:Big.Result R:- L:- C:Big@11",
                       "6 W:Big.j R:- L:6-7 C:Big@11",
                       "7 W:Big.Result R:Big.k L:6-7 C:Big@11",
                       "6 W:- R:- L:6-7 C:Big@11",
                       "8 W:Big.Result R:- L:- C:Big@11",
                       "11 W:- R:- L:11-12 C:-",
                       "12 W:i R:- L:11-12 C:-",
                       "11 W:Big.k R:i L:- C:Big@11",
                       "5 W:Big.Result R:- L:- C:Big@11",
                       "6 W:Big.j R:- L:6-7 C:Big@11",
                       "7 W:Big.Result R:Big.k L:6-7 C:Big@11",
                       "6 W:- R:- L:6-7 C:Big@11",
                       "8 W:Big.Result R:- L:- C:Big@11",
                       "11 W:- R:- L:11-12 C:-",
                       "end"}
        << QString();

    // With i = 0 the left side of each condition already decides it: false for `and`, true for
    // `or`. Big is never called, so every step has `C:-`, and only the second assignment runs.
    QTest::newRow("and and or call nothing they skip")
        << QStringLiteral("var i: integer;\n"
                          "function Big(k: integer): boolean;\n"
                          "begin\n"
                          "  Big := k > 2\n"
                          "end;\n"
                          "begin\n"
                          "  i := 0;\n"
                          "  if (i > 0) and Big(i) then i := 1;\n"
                          "  if (i = 0) or Big(i) then i := 2\n"
                          "end.\n")
        << QStringList{"7 W:i R:- L:- C:-", "8 W:- R:i L:- C:-", "9 W:- R:i L:- C:-",
                       "9 W:i R:- L:- C:-", "end"}
        << QString();

    QTest::newRow("exit with a value, through a const open array")
        << QStringLiteral("var a: array[1..4] of integer;\n"
                          "function Find(const v: array of integer; x: integer): integer;\n"
                          "var k: integer;\n"
                          "begin\n"
                          "  for k := 0 to high(v) do\n"
                          "    if v[k] = x then exit(k);\n"
                          "  Find := -1\n"
                          "end;\n"
                          "begin\n"
                          "  a[1] := 4; a[2] := 8;\n"
                          "  writeln(Find(a, 8))\n"
                          "end.\n")
        << QStringList{"10 W:a[1] R:- L:- C:-",
                       "10 W:a[2] R:- L:- C:-",
                       "11 W:Find.x R:- L:- C:Find@11",
                       "5 W:Find.k R:- L:5-6 C:Find@11",
                       "6 W:- R:a[1],Find.x L:5-6 C:Find@11",
                       "5 W:Find.k R:- L:5-6 C:Find@11",
                       "6 W:- R:a[2],Find.x L:5-6 C:Find@11",
                       "6 W:Find.Result R:Find.k L:5-6 C:Find@11",
                       "8 W:Find.Result R:- L:- C:Find@11",
                       "11 W:- R:- L:- C:-",
                       "end"}
        << QStringLiteral("1\n");

    // Passing the array by value copies it in the call step, which therefore reads both cells of p
    // and writes both cells of q. The later write to q[1] is reported as q's cell, not as p[1].
    QTest::newRow("an array by value: its cells read, the copy's written")
        << QStringLiteral("type TPair = array[1..2] of integer;\n"
                          "var p: TPair;\n"
                          "procedure Show(q: TPair);\n"
                          "begin\n"
                          "  q[1] := 0\n"
                          "end;\n"
                          "begin\n"
                          "  p[1] := 3;\n"
                          "  Show(p)\n"
                          "end.\n")
        << QStringList{"8 W:p[1] R:- L:- C:-", "9 W:Show.q[1],Show.q[2] R:p[1],p[2] L:- C:Show@9",
                       "5 W:Show.q[1] R:- L:- C:Show@9", "6 W:- R:- L:- C:Show@9", "end"}
        << QString();
}

// The same three comparisons as in steps(). Each program of this table declares a subprogram, so
// describe() adds the `C:` field to each step but the final `end`.
void TestPascalSteps::callSteps()
{
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    QFETCH(QString, screen);
    const Outcome outcome = runToEnd(source);
    QCOMPARE(outcome.steps, expected);
    QCOMPARE(outcome.screen, screen);
    QCOMPARE(outcome.error, QString());
}

// Two line numbers are checked: the one in the message, which is where the failing part stands,
// and the one that opens lastStep, which is the statement's. They differ where a statement spans
// several lines. In these rows the failing step lists nothing as written, since the value was
// never stored.
void TestPascalSteps::runtimeErrors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("lastStep");

    // The loop itself is valid up to 6; the stop comes on the sixth pass, when a[6] is to be
    // written. i is under R because it is also the value assigned.
    QTest::newRow("index past the array's end")
        << QStringLiteral("var a: array[1..5] of integer; i: integer;\n"
                          "begin\n"
                          "  for i := 1 to 6 do\n"
                          "    a[i] := i;\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 4: индекс 6 вне границ массива a [1..5]")
        << QStringLiteral("4 W:- R:i L:3-4 error");
    // Upper-case 'B' comes before 'a' in the character set and so lies outside the range. Here c
    // serves only as an index, so R stays empty even in the failing step.
    QTest::newRow("a char index out of its range names the letters")
        << QStringLiteral("var cnt: array['a'..'e'] of integer; c: char;\n"
                          "begin\n"
                          "  c := 'B';\n"
                          "  cnt[c] := 1;\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 4: индекс 'B' вне границ массива cnt ['a'..'e']")
        << QStringLiteral("4 W:- R:- L:- error");
    QTest::newRow("stored value out of integer's range")
        << QStringLiteral("var x: integer;\n"
                          "begin\n"
                          "  x := 2000000000;\n"
                          "  writeln(x + x);\n"
                          "  x := x + x;\n"
                          "end.\n")
        << QStringLiteral("4000000000\n")
        << QStringLiteral("Строка 5: значение 4000000000 вне диапазона integer")
        << QStringLiteral("5 W:- R:x L:- error");
    // z is never assigned and so is 0. The text printed before the stop must stay on the screen.
    QTest::newRow("div by zero") << QStringLiteral("var x, z: integer;\n"
                                                   "begin\n"
                                                   "  writeln('before');\n"
                                                   "  x := 5 div z;\n"
                                                   "end.\n")
                                 << QStringLiteral("before\n")
                                 << QStringLiteral("Строка 4: деление на ноль")
                                 << QStringLiteral("4 W:- R:z L:- error");
    // x * x is about 4.6e18 and still fits a signed 64-bit number, whose largest value is about
    // 9.2e18. The next multiplication by x overflows, so the stop comes inside the expression and
    // not at a store.
    QTest::newRow("overflow beyond 64 bits")
        << QStringLiteral("var x: integer;\n"
                          "begin\n"
                          "  x := 2147483647;\n"
                          "  writeln(x * x * x * x);\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 4: переполнение: результат не помещается в 64 бита")
        << QStringLiteral("4 W:- R:x L:- error");
    // An integer 1 over an integer 0 with the real operator gives the same message as div.
    QTest::newRow("real division by zero")
        << QStringLiteral("var r: real; z: integer;\n"
                          "begin\n"
                          "  r := 1 / z;\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 3: деление на ноль")
        << QStringLiteral("3 W:- R:z L:- error");
    // Zero by zero is told apart from 1 / 0: it is reported as an invalid real operation and not
    // as a division by zero.
    QTest::newRow("zero by zero")
        << QStringLiteral("var r: real; z: integer;\n"
                          "begin\n"
                          "  r := z / z;\n"
                          "end.\n")
        << QString()
        << QStringLiteral("Строка 3: недопустимая операция с вещественными числами (0/0)")
        << QStringLiteral("3 W:- R:z L:- error");
    // z is 0, so the argument is -1. The read of z is still listed, because it happened before the
    // failure.
    QTest::newRow("square root of a negative number")
        << QStringLiteral("var r: real; z: integer;\n"
                          "begin\n"
                          "  r := sqrt(z - 1);\n"
                          "end.\n")
        << QString()
        << QStringLiteral("Строка 3: недопустимая операция с вещественными числами: корень из "
                          "отрицательного числа")
        << QStringLiteral("3 W:- R:z L:- error");
    // The product would be 1e600, while a double ends near 1.8e308. The run must stop there and
    // not store an infinity.
    QTest::newRow("real overflow")
        << QStringLiteral("var r: real;\n"
                          "begin\n"
                          "  r := 1e300;\n"
                          "  r := r * r;\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 4: переполнение вещественного числа")
        << QStringLiteral("4 W:- R:r L:- error");
    // inc is held to the variable's range just as an assignment is: 2147483647 + 1 is refused. x
    // is listed neither as written, since nothing was stored, nor as read.
    QTest::newRow("inc past integer's range")
        << QStringLiteral("var x: integer;\n"
                          "begin\n"
                          "  x := 2147483647;\n"
                          "  inc(x);\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 4: значение 2147483648 вне диапазона integer")
        << QStringLiteral("4 W:- R:- L:- error");
    // The argument is computed at run time as 0 + 300, past the 255 that a char can hold.
    QTest::newRow("chr of 300 at run time")
        << QStringLiteral("var c: char; z: integer;\n"
                          "begin\n"
                          "  c := chr(z + 300);\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 3: значение 300 вне диапазона char (0..255)")
        << QStringLiteral("3 W:- R:z L:- error");
    // Free Pascal names the line of the part that fails, the step stays the statement's.
    QTest::newRow("div by zero on an assignment's second line")
        << QStringLiteral("var x: integer;\n"
                          "begin\n"
                          "  x := 1;\n"
                          "  x := x +\n"
                          "    10 div (x - 1);\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 5: деление на ноль")
        << QStringLiteral("4 W:- R:x L:- error");
    QTest::newRow("index on a writeln's second line")
        << QStringLiteral("var a: array[1..3] of integer; i: integer;\n"
                          "begin\n"
                          "  i := 4;\n"
                          "  writeln('a',\n"
                          "    a[i]);\n"
                          "end.\n")
        << QStringLiteral("a") << QStringLiteral("Строка 5: индекс 4 вне границ массива a [1..3]")
        << QStringLiteral("4 W:- R:- L:- error");
    QTest::newRow("index on a condition's second line")
        << QStringLiteral("var a: array[1..3] of integer; i: integer;\n"
                          "begin\n"
                          "  i := 4;\n"
                          "  if (i > 0) and\n"
                          "     (a[i] > 0) then\n"
                          "    writeln('x');\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 5: индекс 4 вне границ массива a [1..3]")
        << QStringLiteral("4 W:- R:i L:- error");
    // The limit 7 is checked against 1..5 on entering the loop, so no pass is made: the screen has
    // only the `x` printed before it. The failing step already carries the loop `5-6`.
    QTest::newRow("for limit beyond a subrange variable's range")
        << QStringLiteral("var b: 1..5; n: integer;\n"
                          "begin\n"
                          "  n := 7;\n"
                          "  writeln('x');\n"
                          "  for b := 1 to n do\n"
                          "    writeln(b);\n"
                          "end.\n")
        << QStringLiteral("x\n") << QStringLiteral("Строка 5: значение 7 вне диапазона 1..5")
        << QStringLiteral("5 W:- R:n L:5-6 error");
    // From 1 to 0 there would be no pass, yet the limit 0 lies outside 1..5 and stops the run, so
    // `done` is not printed.
    QTest::newRow("for making no pass still checks its limit")
        << QStringLiteral("var b: 1..5; n: integer;\n"
                          "begin\n"
                          "  n := 0;\n"
                          "  for b := 1 to n do\n"
                          "    writeln(b);\n"
                          "  writeln('done');\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 4: значение 0 вне диапазона 1..5")
        << QStringLiteral("4 W:- R:n L:4-5 error");
    // Inside a call the step stops at the failing line with the calls active.
    QTest::newRow("an index inside a call")
        << QStringLiteral("var a: array[1..2] of integer;\n"
                          "procedure Put(k: integer);\n"
                          "begin\n"
                          "  a[k] := 1\n"
                          "end;\n"
                          "procedure Twice(k: integer);\n"
                          "begin\n"
                          "  Put(k); Put(k + 1)\n"
                          "end;\n"
                          "begin\n"
                          "  Twice(2)\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 4: индекс 3 вне границ массива a [1..2]")
        << QStringLiteral("4 W:- R:- L:- C:Twice@11>Put@8 error");
    // Free Pascal checks a value parameter's range in the caller: no call
    // begins.
    QTest::newRow("a value outside a parameter's range")
        << QStringLiteral("type TDigit = 0..9;\n"
                          "var n: integer;\n"
                          "procedure Say(d: TDigit);\n"
                          "begin\n"
                          "  writeln(d)\n"
                          "end;\n"
                          "begin\n"
                          "  n := 12;\n"
                          "  Say(n)\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 9: значение 12 вне диапазона 0..9")
        << QStringLiteral("9 W:- R:n L:- C:- error");
    // Free Pascal's x87 stops at its next operation, inside the call: the
    // engine stops at the call, as an assignment of the value would.
    QTest::newRow("a real beyond a real parameter's range")
        << QStringLiteral("var r: real;\n"
                          "procedure Show(x: real);\n"
                          "begin\n"
                          "  writeln(x)\n"
                          "end;\n"
                          "begin\n"
                          "  r := 1e300;\n"
                          "  Show(r * 0.1 * 1e10)\n"
                          "end.\n")
        << QString() << QStringLiteral("Строка 8: переполнение вещественного числа")
        << QStringLiteral("8 W:- R:r L:- C:- error");
    QTest::newRow("a division in a function inside write")
        << QStringLiteral("function Share(t, p: integer): integer;\n"
                          "begin\n"
                          "  Share := t div p\n"
                          "end;\n"
                          "begin\n"
                          "  writeln('12 / 0 = ', Share(12, 0))\n"
                          "end.\n")
        << QStringLiteral("12 / 0 = ") << QStringLiteral("Строка 3: деление на ноль")
        << QStringLiteral("3 W:- R:Share.t,Share.p L:- C:Share@6 error");
}

// The check for an empty list has to come before last(), which must not be called on one; steps is
// empty when the program did not compile.
void TestPascalSteps::runtimeErrors()
{
    QFETCH(QString, source);
    QFETCH(QString, screen);
    QFETCH(QString, error);
    QFETCH(QString, lastStep);
    const Outcome outcome = runToEnd(source);
    QCOMPARE(outcome.screen, screen);
    QCOMPARE(outcome.error, error);
    QVERIFY(!outcome.steps.isEmpty());
    QCOMPARE(outcome.steps.last(), lastStep);
}

// Free Pascal's own screens for this program and these inputs.
void TestPascalSteps::streamInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("error");

    QTest::newRow("invalid number stops the run")
        << QStringLiteral("1 2\n3 4\nx\n5\n6 7\n2.5") << QStringLiteral("a=1\nb=2\nc=51\n")
        << QStringLiteral("Строка 6: во входных данных «x» — не целое число");
    QTest::newRow("empty input: integers read as 0, a real stops")
        << QString() << QStringLiteral("a=0\nb=0\nc=26\n0 0\n")
        << QStringLiteral("Строка 7: входные данные кончились, а нужно ещё число");
    QTest::newRow("a char takes the line end, readln the next line")
        << QStringLiteral("1 2\n3\n4 5\n2.5 6\n\nq\n9\n")
        << QStringLiteral("a=1\nb=2\nc=51\n4 5\n2.500\na=6\nc=10\nok\n")
        << QStringLiteral("Строка 11: во входных данных «q» — не целое число");
    // Without the empty line, the bare readln drops the line with q, and the last read gets the 9.
    QTest::newRow("everything read")
        << QStringLiteral("1 2\n3\n4 5\n2.5 6\nq\n9\n")
        << QStringLiteral("a=1\nb=2\nc=51\n4 5\n2.500\na=6\nc=10\nok\na=9\n") << QString();
}

// A write follows each read, so the screen tells which value each one took and how far the program
// came. The mix of read and readln on integers, a char and a real is what makes the treatment of
// line ends visible.
void TestPascalSteps::streamInput()
{
    QFETCH(QString, input);
    QFETCH(QString, screen);
    QFETCH(QString, error);
    const QString source = QStringLiteral("var a, b: integer; c: char; r: real;\n"
                                          "begin\n"
                                          "  read(a); writeln('a=', a);\n"
                                          "  readln(b); writeln('b=', b);\n"
                                          "  read(c); writeln('c=', ord(c));\n"
                                          "  readln(a, b); writeln(a, ' ', b);\n"
                                          "  read(r); writeln(r:0:3);\n"
                                          "  read(a); writeln('a=', a);\n"
                                          "  read(c); writeln('c=', ord(c));\n"
                                          "  readln; writeln('ok');\n"
                                          "  read(a); writeln('a=', a);\n"
                                          "end.\n");
    const Outcome outcome = runToEnd(source, input);
    QCOMPARE(outcome.screen, screen);
    QCOMPARE(outcome.error, error);
}

// Free Pascal's rule for a real read where the input ends: 0 where only
// blanks or line ends are left (and taken), its error 106 where nothing is.
// The screens are what Free Pascal prints for these inputs.
void TestPascalSteps::realsAtTheEndOfInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("error");

    // The message is the same for all stops in this table; what a row checks is the line number
    // put in front of it, which says which of the three reads failed.
    const QString stop = QStringLiteral("входные данные кончились, а нужно ещё число");
    QTest::newRow("a number and a line end")
        << QStringLiteral("7\n") << QStringLiteral("7.0\n0.0\n") << "Строка 5: " + stop;
    QTest::newRow("a number and a blank")
        << QStringLiteral("7 ") << QStringLiteral("7.0\n0.0\n") << "Строка 5: " + stop;
    QTest::newRow("a number alone")
        << QStringLiteral("7") << QStringLiteral("7.0\n") << "Строка 4: " + stop;
    // The lone line end is enough for one 0.0, so the first read succeeds and the second one
    // stops.
    QTest::newRow("a line end alone")
        << QStringLiteral("\n") << QStringLiteral("0.0\n") << "Строка 4: " + stop;
    QTest::newRow("nothing") << QString() << QString() << "Строка 3: " + stop;
    // Three reads, three numbers: the line end left over at the end is not an error.
    QTest::newRow("three numbers")
        << QStringLiteral("7 8\n9\n") << QStringLiteral("7.0\n8.0\n9.0\n") << QString();
}

void TestPascalSteps::realsAtTheEndOfInput()
{
    QFETCH(QString, input);
    QFETCH(QString, screen);
    QFETCH(QString, error);
    const Outcome outcome = runToEnd(QStringLiteral("var x: real;\n"
                                                    "begin\n"
                                                    "  read(x); writeln(x:0:1);\n"
                                                    "  read(x); writeln(x:0:1);\n"
                                                    "  read(x); writeln(x:0:1);\n"
                                                    "end.\n"),
                                     input);
    QCOMPARE(outcome.screen, screen);
    QCOMPARE(outcome.error, error);
}

// One readln needs two numbers that are typed on two lines. The statement waits twice and writes
// both variables in a single step once the second number is there.
void TestPascalSteps::interactiveInput()
{
    const auto program = compiled(QStringLiteral("var a, b: integer;\n"
                                                 "begin\n"
                                                 "  readln(a, b);\n"
                                                 "  writeln(a + b);\n"
                                                 "end.\n"));
    QVERIFY(program);
    Run run(program);
    Step step = run.step();
    QCOMPARE(describe(*program, step), QStringLiteral("3 W:- R:- L:- waits"));
    QVERIFY(run.isWaitingForInput());
    // A waiting step is not a step of the program: the count stays 0.
    QCOMPARE(run.stepCount(), 0u);
    // supplyInput() returns nullopt when it accepts a line, otherwise the message for the user.
    // Accepting only stores the line; the program goes on with the next step().
    QCOMPARE(run.supplyInput(QStringLiteral("2")), std::nullopt);
    step = run.step();
    QCOMPARE(describe(*program, step), QStringLiteral("3 W:- R:- L:- waits"));
    // What was typed is echoed as output of the following step, even if that step has to wait
    // again because b has no number yet.
    QCOMPARE(step.output, QStringLiteral("2\n"));
    QCOMPARE(run.supplyInput(QStringLiteral(" 3 ")), std::nullopt);
    step = run.step();
    QCOMPARE(describe(*program, step), QStringLiteral("3 W:a,b R:- L:-"));
    // The blanks around the 3 do not matter for the number but are kept in the echo, and in the
    // recording below, so that a replay can print the same screen.
    QCOMPARE(step.output, QStringLiteral(" 3 \n"));
    QVERIFY(!run.isWaitingForInput());
    step = run.step();
    QCOMPARE(step.output, QStringLiteral("5\n"));
    QCOMPARE(run.step().kind, Step::Kind::Ended);
    QCOMPARE(run.recording().inputLines, (QStringList{"2", " 3 "}));
}

// "1 x" typed for read(a) is taken; the x, met by read(b), must not end a
// window run: the rest of that line is dropped and read(b) waits again.
void TestPascalSteps::leftoverMistakeAsksAgain()
{
    const auto program = compiled(QStringLiteral("var a, b: integer;\n"
                                                 "begin\n"
                                                 "  read(a);\n"
                                                 "  read(b);\n"
                                                 "  writeln(a + b);\n"
                                                 "end.\n"));
    QVERIFY(program);
    Run run(program);
    QCOMPARE(run.step().kind, Step::Kind::WaitingForInput);
    // The whole line is accepted because read(a) needs only the 1; the x stays behind for the next
    // read.
    QCOMPARE(run.supplyInput(QStringLiteral("1 x")), std::nullopt);
    Step step = run.step();
    QCOMPARE(describe(*program, step), QStringLiteral("3 W:a R:- L:-"));
    step = run.step();
    QCOMPARE(describe(*program, step), QStringLiteral("4 W:- R:- L:- waits"));
    // The complaint comes as output of the waiting step, since no supplyInput() call is there to
    // return it: the bad text arrived with the earlier line.
    QCOMPARE(step.output, QStringLiteral("«x» — не целое число. Введите целое число.\n"));
    QVERIFY(run.isWaitingForInput());
    // From here on the run waits as usual, so a bad line is refused by supplyInput() itself and
    // the following 5 is still accepted. The sum is then 1 + 5 = 6.
    QVERIFY(run.supplyInput(QStringLiteral("y")).has_value());
    QCOMPARE(run.supplyInput(QStringLiteral("5")), std::nullopt);
    step = run.step();
    QCOMPARE(describe(*program, step), QStringLiteral("4 W:b R:- L:-"));
    QCOMPARE(run.step().output, QStringLiteral("6\n"));
    QCOMPARE(run.step().kind, Step::Kind::Ended);
}

// A refused line must leave no trace: the run goes on waiting, nothing is recorded and nothing is
// echoed, so it can be answered again as often as needed.
void TestPascalSteps::refusedInputChangesNothing()
{
    const auto program = compiled(QStringLiteral("var n: integer; r: real;\n"
                                                 "begin\n"
                                                 "  read(n);\n"
                                                 "  read(r);\n"
                                                 "  writeln(n, ' ', r:0:2);\n"
                                                 "end.\n"));
    QVERIFY(program);
    Run run(program);
    QCOMPARE(run.step().kind, Step::Kind::WaitingForInput);
    QCOMPARE(run.supplyInput(QStringLiteral("2.5")),
             QStringLiteral("«2.5» — не целое число. Введите целое число."));
    // This is a well-formed number but above 2147483647, and the message gives the allowed range.
    // The check is made before the line is accepted, where a non-interactive run would have no one
    // to ask.
    QCOMPARE(
        run.supplyInput(QStringLiteral("3000000000")),
        QStringLiteral(
            "Число 3000000000 вне диапазона integer. Введите число от -2147483648 до 2147483647."));
    QVERIFY(run.recording().inputLines.isEmpty());
    // A step() taken while the run waits just returns another waiting step.
    QCOMPARE(run.step().kind, Step::Kind::WaitingForInput);
    QCOMPARE(run.supplyInput(QStringLiteral("7")), std::nullopt);
    Step step = run.step();
    QCOMPARE(step.kind, Step::Kind::Statement);
    // Only the accepted line is echoed; neither refused text has reached the output.
    QCOMPARE(step.output, QStringLiteral("7\n"));
    QCOMPARE(run.step().kind, Step::Kind::WaitingForInput);
    // The statement reading a real has its own wording, asking for a number and not for a whole
    // number, and accepts the 2.5 that was refused for n.
    QCOMPARE(run.supplyInput(QStringLiteral("abc")),
             QStringLiteral("«abc» — не число. Введите число."));
    QCOMPARE(run.supplyInput(QStringLiteral("2.5")), std::nullopt);
    QCOMPARE(run.step().kind, Step::Kind::Statement);
    QCOMPARE(run.step().output, QStringLiteral("7 2.50\n"));
}

// A run's recording holds the seeds that randomize drew and the lines that were typed. Given to a
// new Run, it must bring back the same screen without a clock or a user.
void TestPascalSteps::replay()
{
    const auto program = compiled(QStringLiteral("var x, n: integer;\n"
                                                 "begin\n"
                                                 "  randomize;\n"
                                                 "  readln(n);\n"
                                                 "  x := random(1000000) + n;\n"
                                                 "  randomize;\n"
                                                 "  writeln(x, ' ', random(1000000));\n"
                                                 "end.\n"));
    QVERIFY(program);
    std::uint64_t tick = 100;
    Run::Options options;
    // Each look at the clock gives a new value, so the two randomize calls draw 100 and 101 and
    // the recording shows both their number and their order. The lambda holds `tick` by reference,
    // so `tick` must outlive the run.
    options.clock = [&tick] { return tick++; };
    Run first(program, options);
    QString screen;
    // The bound of 20 keeps a run that never gets over from hanging the test. The program needs
    // far fewer steps.
    for (int k = 0; k < 20 && !first.isOver(); ++k) {
        const Step step = first.step();
        screen += step.output;
        if (step.kind == Step::Kind::WaitingForInput)
            QCOMPARE(first.supplyInput(QStringLiteral("5")), std::nullopt);
    }
    QCOMPARE(first.recording().randomizeSeeds, (std::vector<std::uint64_t>{100, 101}));

    Run::Options again;
    // A clock value that the first run never saw: if the second run used it as a seed, the seed
    // comparison at the end would fail.
    again.clock = [] { return std::uint64_t{999}; };
    again.replay = std::make_shared<Recording>(first.recording());
    Run second(program, again);
    QString replayed;
    for (int k = 0; k < 20 && !second.isOver(); ++k) {
        const Step step = second.step();
        // During a replay the typed line comes from the recording, so the run must never ask for
        // it.
        QVERIFY(step.kind != Step::Kind::WaitingForInput);
        replayed += step.output;
    }
    QCOMPARE(replayed, screen);
    // The replaying run records the same seeds and lines again, so its own recording can serve for
    // a further replay.
    QCOMPARE(second.recording().randomizeSeeds, first.recording().randomizeSeeds);
    QCOMPARE(second.recording().inputLines, first.recording().inputLines);

    // Without randomize a program repeats its values, as a compiled one does.
    const auto fixed = compiled(QStringLiteral("begin writeln(random(1000000)) end."));
    QVERIFY(fixed);
    Run one(fixed);
    Run two(fixed);
    QCOMPARE(one.step().output, two.step().output);
}

// A viewer's way back: a copy kept from the start replays the seeds and
// lines the run drew after the copy was made, since the recording is
// shared; a mistake left over from a line replays as it went, without
// waiting.
void TestPascalSteps::copyReplaysTheCourseLengthenedSince()
{
    const auto program = compiled(QStringLiteral("var x, a, b: integer;\n"
                                                 "begin\n"
                                                 "  randomize;\n"
                                                 "  read(a);\n"
                                                 "  read(b);\n"
                                                 "  x := random(1000000) + a + b;\n"
                                                 "  writeln(x);\n"
                                                 "end.\n"));
    QVERIFY(program);
    // The recording is held by a shared pointer, and copying a Run copies the pointer. What the
    // test later puts into *course is therefore visible to `kept`, although `kept` was made before
    // the first step.
    const auto course = std::make_shared<Recording>();
    std::uint64_t tick = 7;
    Run::Options options;
    options.clock = [&tick] { return tick++; };
    options.replay = course;
    Run run(program, options);
    // Taken before any step and const, so it stays at the start; a further copy of it is what gets
    // run below.
    const Run kept = run;
    QString screen;
    // `1 x` answers read(a) and leaves the x to be met by read(b), which then waits again and gets
    // `2`. The replay thus has to reproduce an error message as well as ordinary echoes.
    for (const QString &typed : {QStringLiteral("1 x"), QStringLiteral("2")}) {
        // Steps on until the run waits. The course is brought up to date after each step, before
        // the break is considered, so that the seed drawn on the way is in it too. As it never
        // holds more than the run itself has recorded, the run still looks at the clock and still
        // waits.
        for (Step step = run.step();; step = run.step()) {
            screen += step.output;
            *course = run.recording();
            if (step.kind == Step::Kind::WaitingForInput)
                break;
        }
        QCOMPARE(run.supplyInput(typed), std::nullopt);
        *course = run.recording();
    }
    while (!run.isOver())
        screen += run.step().output;
    // Variable 0 is x, the random number plus 1 and 2, so the last line is taken from the run
    // itself and not written down as a fixed value.
    QCOMPARE(screen, QStringLiteral("1 x\n«x» — не целое число. Введите целое число.\n2\n%1\n")
                         .arg(run.value(Location{0, {0, 0}}).integer));

    Run copy = kept;
    QString replayed;
    while (!copy.isOver()) {
        // The copy gets all seeds and lines from the shared course. It must print the complaint
        // about x at the same place, but without the wait that went with it.
        const Step step = copy.step();
        QVERIFY(step.kind != Step::Kind::WaitingForInput);
        replayed += step.output;
    }
    QCOMPARE(replayed, screen);
    // A single seed, the clock's first value: the replay has neither drawn a second one nor
    // recorded the first one twice.
    QCOMPARE(copy.recording().randomizeSeeds, (std::vector<std::uint64_t>{7}));
}

void TestPascalSteps::copiedRunGoesOnAlone()
{
    const auto program = compiled(QStringLiteral("var i: integer; a: array[1..4] of integer;\n"
                                                 "begin\n"
                                                 "  for i := 1 to 4 do\n"
                                                 "    a[i] := random(100);\n"
                                                 "  for i := 1 to 4 do\n"
                                                 "    write(a[i]:4);\n"
                                                 "end.\n"));
    QVERIFY(program);
    Run run(program);
    // Five steps are i = 1, a[1], i = 2, a[2], i = 3. The copy is thus made with half the array
    // filled and a[3] not yet assigned.
    for (int k = 0; k < 5; ++k)
        run.step();
    Run copy = run;
    QCOMPARE(copy.stepCount(), run.stepCount());
    QString original;
    QString copied;
    while (!run.isOver())
        original += run.step().output;
    // The name is looked up without regard to case. The location gives the Pascal index 3 itself;
    // the second index is 0 because the array has one dimension.
    const Location cell{program->variableIndex(QStringLiteral("A")), {3, 0}};
    // The original has finished while the copy has not moved, so a[3] must still be 0 in the copy.
    // With shared cells the two values would be equal; the second condition only covers the case
    // that random itself drew 0.
    QVERIFY(copy.value(cell).integer != run.value(cell).integer || run.value(cell).integer == 0);
    while (!copy.isOver())
        copied += copy.step().output;
    // Equal output means that the copy also took over the state of the random generator: its a[3]
    // and a[4] are drawn after the copying.
    QCOMPARE(copied, original);
    QCOMPARE(copy.value(cell).integer, run.value(cell).integer);
}

// Calling step() on a run that is over is allowed. It returns the last step again with its error
// and line but with empty output, so a caller that goes on adding up the output does not print
// anything twice, and the step count stays as it was.
void TestPascalSteps::finalStepRepeats()
{
    const auto program =
        compiled(QStringLiteral("var z: integer;\nbegin\n  writeln(1 div z);\nend.\n"));
    QVERIFY(program);
    Run run(program);
    const Step failed = run.step();
    QCOMPARE(failed.kind, Step::Kind::RuntimeError);
    const std::uint64_t count = run.stepCount();
    const Step again = run.step();
    QCOMPARE(again.kind, Step::Kind::RuntimeError);
    QCOMPARE(again.error, failed.error);
    QCOMPARE(again.line, 3);
    QCOMPARE(again.output, QString());
    QCOMPARE(run.stepCount(), count);
}

void TestPascalSteps::valuesAndSpelling()
{
    const auto program =
        compiled(QStringLiteral("type row = array[0..2] of real;\n"
                                "var M: array[1..2] of row; Ok: boolean; c: char;\n"
                                "begin\n"
                                "  M[2][1] := 2.5; Ok := M[2, 1] > 2; c := 'z'\n"
                                "end.\n"));
    QVERIFY(program);
    QCOMPARE(program->variables().size(), 3u);
    const Variable &m = program->variables()[0];
    QCOMPARE(m.type, BaseType::Real);
    // An array of rows is flattened into one variable with two ranges and the element's base type.
    // That is why `M[2][1]` and `M[2, 1]` name the same cell.
    QCOMPARE(m.ranges.size(), 2u);
    QCOMPARE(m.ranges[1].low, 0);
    QCOMPARE(program->variableIndex(QStringLiteral("ok")), 1);
    Run run(program);
    while (!run.isOver())
        run.step();
    // Locations use the indices of the Pascal program, not offsets from 0: this is M[2, 1]. The
    // name is spelled as it was declared, with a capital M.
    const Location cell{0, {2, 1}};
    QCOMPARE(program->spell(cell), QStringLiteral("M[2, 1]"));
    QCOMPARE(program->spell(cell, Program::Spelling::Compact), QStringLiteral("M[2,1]"));
    QCOMPARE(run.value(cell).real, 2.5);
    // Booleans and chars are kept in the integer field: true as 1, since 2.5 > 2, and 'z' as its
    // character code.
    QCOMPARE(run.value(Location{1, {0, 0}}).integer, 1);
    QCOMPARE(run.value(Location{2, {0, 0}}).integer, 'z');
}

// Each pass gives a step for the test and one for the assignment, so 100000 steps are 50000
// passes. The engine has no step limit of its own that would stop this loop; bounding it is up to
// the caller.
void TestPascalSteps::tightLoopNeverEnds()
{
    const auto program = compiled(
        QStringLiteral("var k: integer;\nbegin\n  while true do\n    k := 1 - k;\nend.\n"));
    QVERIFY(program);
    Run run(program);
    for (int k = 0; k < 100000; ++k)
        QVERIFY(run.step().kind == Step::Kind::Statement);
    QCOMPARE(run.stepCount(), 100000u);
}

// What a viewer lays its blocks out from: each subprogram's parameters,
// result and locals, with their kinds and owners.
void TestPascalSteps::subprogramsAndTheirVariables()
{
    const auto program = compiled(QStringLiteral("type TRow = array[1..3] of integer;\n"
                                                 "var g: integer;\n"
                                                 "function MaxOf(const v: array of integer;\n"
                                                 "  var at: integer; r: TRow): integer;\n"
                                                 "const count: integer = 0;\n"
                                                 "var k: integer;\n"
                                                 "  procedure Note(out x: integer);\n"
                                                 "  begin\n"
                                                 "    x := 1\n"
                                                 "  end;\n"
                                                 "begin\n"
                                                 "  MaxOf := 0\n"
                                                 "end;\n"
                                                 "begin\n"
                                                 "end.\n"));
    QVERIFY(program);
    const std::vector<Subprogram> &subprograms = program->subprograms();
    QCOMPARE(subprograms.size(), 2u);
    // Subprograms are listed in the order of their headings, so MaxOf has index 0 although the
    // nested Note ends first. `parent` is an index into the same list, or -1 for one declared
    // directly in the program.
    const Subprogram &maxOf = subprograms[0];
    QCOMPARE(maxOf.name, QStringLiteral("MaxOf"));
    QCOMPARE(maxOf.line, 3);
    QCOMPARE(maxOf.endLine, 13);
    QVERIFY(maxOf.function);
    QCOMPARE(maxOf.parent, -1);
    QCOMPARE(subprograms[1].name, QStringLiteral("Note"));
    QCOMPARE(subprograms[1].parent, 0);
    QCOMPARE(subprograms[1].endLine, 10);
    QVERIFY(!subprograms[1].function);

    const auto describeVariable = [&program](int index) {
        const Variable &variable = program->variables()[std::size_t(index)];
        // Indexed by the numeric value of the variable's kind, so the order of these words must
        // follow the enumeration. A kind added or moved there has to be added or moved here as
        // well.
        static const char *const kinds[] = {"global", "value",  "var",   "const",
                                            "out",    "result", "local", "static"};
        return QStringLiteral("%1 %2%3%4")
            .arg(program->spell(Reference{Location{index, {0, 0}, 0}, 0}),
                 kinds[int(variable.kind)],
                 variable.openArray ? QStringLiteral(" open") : QString(),
                 variable.isReference() ? QStringLiteral(" reference") : QString());
    };
    QStringList parameters;
    for (const int index : maxOf.parameters)
        parameters << describeVariable(index);
    // The const open array and the var parameter stand for cells of the caller; r, also an array,
    // is passed by value and has cells of its own.
    QCOMPARE(parameters, (QStringList{"MaxOf.v const open reference", "MaxOf.at var reference",
                                      "MaxOf.r value"}));
    QCOMPARE(describeVariable(maxOf.result), QStringLiteral("MaxOf.Result result"));
    QStringList locals;
    for (const int index : maxOf.locals)
        locals << describeVariable(index);
    // A typed constant inside a function is listed among its locals, but with the kind `static`,
    // which tells it apart from the variable k.
    QCOMPARE(locals, (QStringList{"MaxOf.count static", "MaxOf.k local"}));
    QCOMPARE(describeVariable(subprograms[1].parameters[0]),
             QStringLiteral("Note.x out reference"));
    // Looking up a bare name finds the program's variables, in either case, but not a local: k of
    // MaxOf gives -1.
    QCOMPARE(program->variableIndex(QStringLiteral("G")), 0);
    QCOMPARE(program->variableIndex(QStringLiteral("k")), -1);
}

// The steps a viewer draws the calls from: the chain of active calls, what
// each by-reference parameter stands for, and the parameter a write went
// through.
void TestPascalSteps::callsOfAStep()
{
    const auto program =
        compiled(QStringLiteral("var m: array[1..2, 1..3] of integer;\n"
                                "  a: array[1..4] of integer;\n"
                                "procedure Mark(var cell: integer);\n"
                                "begin\n"
                                "  cell := 9\n"
                                "end;\n"
                                "procedure Row(var r: array of integer; n: integer);\n"
                                "begin\n"
                                "  Mark(r[n])\n"
                                "end;\n"
                                "begin\n"
                                "  Row(m[2], 1);\n"
                                "  Mark(a[3])\n"
                                "end.\n"));
    QVERIFY(program);
    Run run(program);
    // All variables, parameters included, have one numbering across the program, so these three
    // indices can be used in any Location below. Subprogram 0 is Mark and 1 is Row, as declared.
    const int m = program->variableIndex(QStringLiteral("m"));
    const int r = program->subprograms()[1].parameters[0];
    const int cell = program->subprograms()[0].parameters[0];

    Step step = run.step(); // Row(m[2], 1)
    QCOMPARE(step.calling, Step::Calling::Enters);
    // The call step already counts its call: depth is 1 here, although the line is still that of
    // the caller.
    QCOMPARE(step.depth, 1);
    QCOMPARE(step.line, 12);
    QVERIFY(step.call);
    // Calls are numbered from 1 in the order they begin, and numbers are not used again: Mark's
    // second call below has number 3 after the first two have returned.
    QCOMPARE(step.call->number, 1u);
    QCOMPARE(step.call->line, 12);
    QCOMPARE(step.call->arguments.size(), 2u);
    // The argument is a whole row, so its reference is spelled with only the first index, and the
    // length gives the 3 cells of the open array.
    QCOMPARE(program->spell(step.call->arguments[0].reference), QStringLiteral("m[2]"));
    QCOMPARE(step.call->arguments[0].length, 3);
    // n is passed by value and stands for no cell of the caller, which is shown as variable -1.
    QCOMPARE(step.call->arguments[1].reference.target.variable, -1);
    // The second argument chooses the call, counted from 0 for the outermost, which here is Row.
    // m[2] is declared as 1..3, but inside Row the open array runs from 0 to 2.
    const std::vector<IndexRange> ranges = run.ranges(r, 0);
    QCOMPARE(ranges.size(), 1u);
    QCOMPARE(ranges[0].low, 0);
    QCOMPARE(ranges[0].high, 2);

    step = run.step(); // Mark(r[n]): r[1] stands for m[2, 2]
    QCOMPARE(step.calling, Step::Calling::Enters);
    QCOMPARE(step.depth, 2);
    // These are raw pointers to the calls of this step, so they are used before `step` is assigned
    // the next one.
    const std::vector<const Call *> active = step.calls();
    QCOMPARE(active.size(), 2u);
    QCOMPARE(active[0]->line, 12);
    QCOMPARE(active[1]->line, 9);
    QCOMPARE(active[1]->number, 2u);
    QCOMPARE(active[1]->caller.get(), active[0]);
    // References are resolved right through: the argument r[1] is reported as the cell of m that
    // it stands for. Index 1 of r is the second cell of row 2, hence m[2, 2].
    QCOMPARE(program->spell(step.call->arguments[0].reference), QStringLiteral("m[2, 2]"));

    step = run.step(); // cell := 9
    QCOMPARE(step.calling, Step::Calling::None);
    QCOMPARE(step.written.size(), 1u);
    // A write through a parameter names the real cell in `where` and the parameter that was used
    // in `via`. The third field of that location is the call's level, 1 for Mark called from Row.
    QCOMPARE(program->spell(step.written[0].where), QStringLiteral("m[2, 2]"));
    QCOMPARE(step.written[0].value.integer, 9);
    QCOMPARE(step.written[0].via, (Location{cell, {0, 0}, 1}));
    // The same cell is reached in three ways: through Mark's parameter at level 1, directly as a
    // variable of the program with level -1, and through Row's r at level 0. All must give the 9
    // just written.
    QCOMPARE(run.value(Location{cell, {0, 0}, 1}).integer, 9);
    QCOMPARE(run.value(Location{m, {2, 2}, -1}).integer, 9);
    QCOMPARE(run.value(Location{r, {1, 0}, 0}).integer, 9);

    step = run.step(); // Mark's end
    QCOMPARE(step.calling, Step::Calling::Returns);
    // The return step still belongs to the call that ends, so the depth is 2 and the run's own
    // depth has not dropped either. The call goes away only with the following step.
    QCOMPARE(step.depth, 2);
    QCOMPARE(step.line, 6);
    QCOMPARE(run.depth(), 2);
    step = run.step(); // Row's end: Mark's call has gone
    QCOMPARE(step.calling, Step::Calling::Returns);
    QCOMPARE(step.depth, 1);
    QCOMPARE(step.line, 10);
    // Level 1 is no longer active, so asking for its parameter gives 0 and not the 9 that it stood
    // for.
    QCOMPARE(run.value(Location{cell, {0, 0}, 1}).integer, 0);

    step = run.step(); // Mark(a[3]) from the program
    QCOMPARE(step.depth, 1);
    QCOMPARE(step.call->number, 3u);
    QCOMPARE(program->spell(step.call->arguments[0].reference), QStringLiteral("a[3]"));
    // A call made by the main program has no caller, which ends the chain that calls() follows.
    QVERIFY(!step.call->caller);
    // Skips the assignment in Mark and its return step; the next step is then the end of the
    // program, with no call and depth 0.
    run.step();
    run.step();
    step = run.step();
    QCOMPARE(step.kind, Step::Kind::Ended);
    QVERIFY(!step.call);
    QCOMPARE(step.depth, 0);
}

namespace {

// Stepping over a call as a viewer does it with the step's depth: from a
// step at depth d, on to the first step at depth d or less, so that a
// statement's calls and its own step are one step. Stepping out: on to the
// running call's return step.
Step stepOver(Run &run, int depth)
{
    Step step = run.step();
    // A call step is already one deeper than its statement, so the loop goes on through the call
    // and stops at the statement's own step. Testing the kind is needed as well: an error deep
    // inside a call is repeated by each further step() and would never come up to the wanted
    // depth.
    while (step.kind == Step::Kind::Statement && step.depth > depth)
        step = run.step();
    return step;
}

Step stepOut(Run &run, int depth)
{
    Step step = run.step();
    // Deeper calls return on the way with a greater depth and are passed over, so the first return
    // at exactly this depth is the one wanted. The call at `depth` must still be running when this
    // is called; after its return step the walk would go on to a later call at that depth.
    while (step.kind == Step::Kind::Statement
           && !(step.calling == Step::Calling::Returns && step.depth == depth))
        step = run.step();
    return step;
}

} // namespace

void TestPascalSteps::stepOverAndOut()
{
    const auto program = compiled(QStringLiteral("var x: integer;\n"
                                                 "function Fib(n: integer): integer;\n"
                                                 "begin\n"
                                                 "  if n < 2 then\n"
                                                 "    Fib := n\n"
                                                 "  else\n"
                                                 "    Fib := Fib(n - 1) + Fib(n - 2)\n"
                                                 "end;\n"
                                                 "begin\n"
                                                 "  x := 1;\n"
                                                 "  x := Fib(6) + x;\n"
                                                 "  writeln(x)\n"
                                                 "end.\n"));
    QVERIFY(program);
    Run run(program);
    Step step = run.step();
    QCOMPARE(step.line, 10);
    // Over: Fib(6)'s 25 calls and the assignment are one step.
    step = stepOver(run, step.depth);
    QCOMPARE(step.line, 11);
    QCOMPARE(step.depth, 0);
    QCOMPARE(step.written.size(), 1u);
    // Fib(6) is 8, plus the old x of 1.
    QCOMPARE(step.written[0].value.integer, 9);
    step = stepOver(run, step.depth);
    QCOMPARE(step.line, 12);
    QCOMPARE(step.output, QStringLiteral("9\n"));

    // Into the call, down two levels, and out of the innermost.
    Run again(program);
    again.step();
    step = again.step(); // the call Fib(6)
    QCOMPARE(step.depth, 1);
    again.step();        // if n < 2
    step = again.step(); // Fib(5)
    QCOMPARE(step.depth, 2);
    step = stepOut(again, 2); // to Fib(5)'s return
    QCOMPARE(step.line, 8);
    QCOMPARE(step.depth, 2);
    QCOMPARE(step.written[0].value.integer, 5);
    step = again.step(); // Fib(4), the second call of line 7
    QCOMPARE(step.calling, Step::Calling::Enters);
    QCOMPARE(step.depth, 2);
    QCOMPARE(step.call->line, 7);
    // The current step is at depth 2, but the depth given is 1: the walk goes through all of
    // Fib(4) and stops in Fib(6), at its assignment of 5 + 3 = 8.
    step = stepOver(again, 1); // Fib(4) and the assignment
    QCOMPARE(step.line, 7);
    QCOMPARE(step.depth, 1);
    QCOMPARE(step.written[0].value.integer, 8);
}

// A viewer goes back by running a copy kept from earlier: a copy made deep
// in a recursion carries every call's frame and goes on as the run does.
void TestPascalSteps::copyInsideARecursion()
{
    const auto program = compiled(QStringLiteral("procedure Hanoi(n: integer; a, b, c: char);\n"
                                                 "var moved: integer;\n"
                                                 "begin\n"
                                                 "  if n > 0 then\n"
                                                 "  begin\n"
                                                 "    Hanoi(n - 1, a, c, b);\n"
                                                 "    moved := n;\n"
                                                 "    writeln(a, '>', c, ' ', moved);\n"
                                                 "    Hanoi(n - 1, b, a, c)\n"
                                                 "  end\n"
                                                 "end;\n"
                                                 "begin\n"
                                                 "  Hanoi(3, 'A', 'B', 'C')\n"
                                                 "end.\n"));
    QVERIFY(program);
    Run run(program);
    for (int k = 0; k < 20; ++k)
        run.step();
    // Guards the test's own premise: after 20 steps the run has to be inside at least two nested
    // calls, otherwise copying it would prove nothing about frames.
    QVERIFY(run.depth() >= 2);
    Run copy = run;
    QCOMPARE(copy.depth(), run.depth());
    QString original;
    QString copied;
    QStringList originalSteps;
    QStringList copiedSteps;
    // The original runs to its end before the copy takes a step. Anything the two shared, such as
    // the parameters or the local `moved` of an active call, would then be changed under the copy
    // and show in its steps.
    while (!run.isOver()) {
        const Step step = run.step();
        original += step.output;
        originalSteps << describe(*program, step);
    }
    while (!copy.isOver()) {
        const Step step = copy.step();
        copied += step.output;
        copiedSteps << describe(*program, step);
    }
    QCOMPARE(copiedSteps, originalSteps);
    QCOMPARE(copied, original);
    // A check on the program itself, since two equal but wrong runs would agree with each other:
    // the last of Hanoi's moves takes disc 1 from A to C.
    QVERIFY(original.endsWith(QStringLiteral("A>C 1\n")));
}

// A recursion without an end stops with Free Pascal's stack overflow at the
// line of the recursive call, at a depth the calls' cells bound: 2,000,000
// cells, 8 more counted for each call.
void TestPascalSteps::endlessRecursionStops_data()
{
    QTest::addColumn<QString>("locals");
    QTest::addColumn<int>("cellsPerCall");
    QTest::newRow("a parameter only") << QString() << 1;
    // The array's 100 cells and the parameter n make 101 for each call. The text is a whole source
    // line with its line end, so that it can be put in at %1 without disturbing the rest.
    QTest::newRow("a 100-cell array each")
        << QStringLiteral("var a: array[1..100] of integer;\n") << 101;
}

void TestPascalSteps::endlessRecursionStops()
{
    QFETCH(QString, locals);
    QFETCH(int, cellsPerCall);
    const auto program = compiled(QStringLiteral("procedure Down(n: integer);\n"
                                                 "%1"
                                                 "begin\n"
                                                 "  Down(n + 1)\n"
                                                 "end;\n"
                                                 "begin\n"
                                                 "  Down(1)\n"
                                                 "end.\n")
                                      .arg(locals));
    QVERIFY(program);
    // The extra declaration moves the recursive call down by one line, and the message has to
    // follow it.
    const int lineOfTheCall = locals.isEmpty() ? 3 : 4;
    Run run(program);
    Step step;
    // The number of steps is not bounded here: the loop relies on the engine to stop the
    // recursion.
    do
        step = run.step();
    while (step.kind == Step::Kind::Statement);
    QCOMPARE(step.kind, Step::Kind::RuntimeError);
    QCOMPARE(step.line, lineOfTheCall);
    QCOMPARE(step.error,
             QStringLiteral("Строка %1: переполнение стека (ошибка 202): вызовов слишком много, "
                            "рекурсия не кончается?")
                 .arg(lineOfTheCall));
    // The integer division gives the last depth that still fits: 2000000 / 9 = 222222 calls with a
    // parameter only, 2000000 / 109 = 18348 with the array. One more call would pass the limit.
    const int deepest = 2000000 / (cellsPerCall + 8);
    // The call that does not fit never becomes active: the failing step has exactly the depth that
    // was reached, and its chain has one entry for each of those calls.
    QCOMPARE(step.depth, deepest);
    QCOMPARE(int(step.calls().size()), deepest);
    // Memory must grow with the calls and their cells only: at most 8 bytes a cell and 1024 for
    // each call, which is 1032 bytes a call in the first row and 1832 in the second.
    QVERIFY(run.footprint() < std::size_t(deepest) * (cellsPerCall * 8 + 1024));
    QVERIFY(run.isOver());
}

// Supplies main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPascalSteps)
#include "tst_pascal_steps.moc"
