// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// An own program's run as the window steps it back: at every position
// reached again by going back, the step shown, the active calls and every
// value a viewer shows (or its absence, "?!") must be what they were when
// the position was first reached, across calls, returns and recursion.

#include "ownprogram/OwnRun.h"
#include "pascal/Program.h"

#include <QTest>

#include <memory>
#include <variant>

using namespace pascal;

namespace {

std::shared_ptr<const Program> compiled(const QString &source)
{
    auto result = Program::compile(source);
    if (const auto *diagnostic = std::get_if<Diagnostic>(&result)) {
        qWarning("%s", qPrintable(diagnostic->text()));
        return nullptr;
    }
    return std::get<std::shared_ptr<const Program>>(result);
}

QString shown(const OwnRun &own, const Location &location)
{
    if (!own.hasValue(location))
        return QStringLiteral("?!");
    const Value value = own.value(location);
    return QString::number(value.type == BaseType::Real ? value.real : double(value.integer));
}

// What a viewer draws at the current position: the step's line and calls,
// the program's variables, and each active call's parameters, result and
// locals (a by-reference parameter as what it stands for).
QStringList view(const OwnRun &own)
{
    const Program &program = own.program();
    const Step &step = own.current();
    QStringList seen;
    QStringList lines;
    for (const Call *call : step.calls())
        lines << QString::number(call->line);
    seen << QStringLiteral("line %1 calls %2").arg(step.line).arg(lines.join(u'>'));
    for (std::size_t v = 0; v < program.variables().size(); ++v) {
        if (program.variables()[v].subprogram >= 0)
            continue;
        for (const Location &location : OwnRun::locationsOf(program, int(v)))
            seen << program.spell(location) + '=' + shown(own, location);
    }
    for (const Call *call : step.calls()) {
        const Subprogram &subprogram = program.subprograms()[std::size_t(call->subprogram)];
        std::vector<int> variables = subprogram.parameters;
        if (subprogram.result >= 0)
            variables.push_back(subprogram.result);
        variables.insert(variables.end(), subprogram.locals.begin(), subprogram.locals.end());
        for (std::size_t k = 0; k < variables.size(); ++k) {
            const Variable &variable = program.variables()[std::size_t(variables[k])];
            const Location location{variables[k], {0, 0}, call->depth};
            if (variable.isReference() && !variable.isArray()) {
                const Reference &stands = call->arguments[k].reference;
                seen << program.spell(location) + "->" + program.spell(stands) + '='
                            + shown(own, stands.target);
            } else if (!variable.isArray()) {
                seen << program.spell(location) + '=' + shown(own, location);
            }
        }
    }
    return seen;
}

} // namespace

class tst_ownrun : public QObject
{
    Q_OBJECT

private slots:
    void backAcrossCalls_data();
    void backAcrossCalls();
};

void tst_ownrun::backAcrossCalls_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("swaps: a local new in each call")
        << QStringLiteral("var a: array[1..3] of integer; i: integer;\n"
                          "procedure Swap(var x, y: integer);\n"
                          "var t: integer;\n"
                          "begin\n"
                          "  t := x;\n"
                          "  x := y;\n"
                          "  y := t\n"
                          "end;\n"
                          "begin\n"
                          "  for i := 1 to 3 do a[i] := i * 10;\n"
                          "  Swap(a[1], a[3]);\n"
                          "  Swap(a[2], a[1]);\n"
                          "  writeln(a[1], a[2], a[3])\n"
                          "end.\n");
    QTest::newRow("recursion: each call's n and Result")
        << QStringLiteral("var r: integer;\n"
                          "function Fib(n: integer): integer;\n"
                          "var left: integer;\n"
                          "begin\n"
                          "  if n < 2 then\n"
                          "    Fib := n\n"
                          "  else\n"
                          "  begin\n"
                          "    left := Fib(n - 1);\n"
                          "    Fib := left + Fib(n - 2)\n"
                          "  end\n"
                          "end;\n"
                          "begin\n"
                          "  r := Fib(7);\n"
                          "  writeln(r)\n"
                          "end.\n");
}

void tst_ownrun::backAcrossCalls()
{
    QFETCH(QString, source);
    const auto program = compiled(source);
    QVERIFY(program);
    // Its statements, counted once: a run that has ended goes back no more.
    OwnRun counting(program);
    std::size_t statements = 0;
    while (counting.step().kind == Step::Kind::Statement)
        ++statements;
    QVERIFY(statements > 15);

    OwnRun own(program);
    own.start();
    std::vector<QStringList> views;
    int calls = 0;
    for (std::size_t n = 0; n < statements; ++n) {
        const Step step = own.step();
        QCOMPARE(step.kind, Step::Kind::Statement);
        views.push_back(view(own));
        // A new call's locals and result have no value yet, though an
        // earlier call at the same depth gave its own one.
        if (step.calling != Step::Calling::Enters)
            continue;
        ++calls;
        const Subprogram &called = program->subprograms()[std::size_t(step.call->subprogram)];
        std::vector<int> unknown = called.locals;
        unknown.push_back(called.result);
        for (const int variable : unknown) {
            if (variable >= 0)
                QVERIFY2(!own.hasValue(Location{variable, {0, 0}, step.depth - 1}),
                         qPrintable(program->spell(Location{variable, {0, 0}, 0})));
        }
    }
    QVERIFY(calls >= 2);
    // Back from the last position to the first, and forward again.
    for (std::size_t position = views.size(); position-- > 1;) {
        QVERIFY(own.stepBack());
        QCOMPARE(own.position(), position);
        QCOMPARE(view(own), views[position - 1]);
    }
    QVERIFY(!own.stepBack());
    for (std::size_t position = 2; position <= views.size(); ++position) {
        QCOMPARE(own.step().kind, Step::Kind::Statement);
        QCOMPARE(view(own), views[position - 1]);
    }
}

QTEST_GUILESS_MAIN(tst_ownrun)
#include "tst_ownrun.moc"
