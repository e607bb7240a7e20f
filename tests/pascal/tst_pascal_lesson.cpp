// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The lesson program, read from its own text by the Pascal engine, against
// the built-in lesson's window driven with the same random values: after
// every one of the 134 steps the same line is highlighted, the same lines
// are blue and violet, the same boxes are written and read and show the
// same values, and the screen shows the same lines.
//
// Two differences remain, both at the end of a `for` loop, and are allowed
// here explicitly and nowhere else:
//   - The lesson's last test of a loop writes its variable one above the
//     bound (the box of j shows 6 after an inner loop); Free Pascal, and so
//     the engine, leaves the variable at its last value (5) and that step
//     writes nothing. Until the variable is assigned again, its box in the
//     lesson shows one more than the engine's value.
//   - The step right after such a loop end may still show that variable
//     yellow in the lesson, which repaints only the boxes a step names; the
//     engine's step names only what it wrote itself.

#include "LessonProgram.h"
#include "ViewHelpers.h"

#include "pascal/Program.h"
#include "pascal/Run.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <map>
#include <memory>
#include <utility>
#include <variant>

namespace {

// The lesson's last step, the 134th, is its `end.`: the engine's Ended.
constexpr int lessonSteps = 134;

QList<int> lineRange(const pascal::LoopLines &loop)
{
    QList<int> lines;
    for (int line = loop.first; line <= loop.last; ++line)
        lines.append(line);
    return lines;
}

// What the user sees after a step, in names that both sides can give.
struct View
{
    int line = 0;
    QList<int> blue;
    QList<int> violet;
    QStringList written; // sorted
    QStringList read;    // sorted
    std::map<QString, QString> captions;
    QStringList screen;
};

// The window's boxes under the names the program declares them by.
std::map<QString, const TPanel *> lessonBoxes(const TForm1 &form)
{
    std::map<QString, const TPanel *> boxes = {{"i", form.z_i}, {"j", form.z_j}, {"t", form.z_k}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            boxes[QStringLiteral("A[%1, %2]").arg(r).arg(c)] = form.ZA[r][c];
    return boxes;
}

View lessonView(const TForm1 &form)
{
    View view;
    view.line = highlightedLine(form);
    view.blue = linesIn(form, markedLetters);
    view.violet = linesIn(form, tintedLetters);
    for (const auto &[name, box] : lessonBoxes(form)) {
        if (box->color() == writtenBox)
            view.written << name;
        else if (box->color() == readBox)
            view.read << name;
        view.captions[name] = box->caption();
    }
    view.written.sort();
    view.read.sort();
    view.screen = screenLines(form.mOut);
    return view;
}

// Follows a run of the engine step by step and says what a viewer of it
// shows: written boxes keep their value, never-written ones show "?!".
class EngineViewer
{
public:
    explicit EngineViewer(const pascal::Run &run) : m_run(run) {}

    View show(const pascal::Step &step)
    {
        const pascal::Program &program = m_run.program();
        View view;
        view.line = step.line;
        if (!step.loops.empty()) {
            const QList<int> inner =
                step.loops.size() >= 2 ? lineRange(step.loops.back()) : QList<int>{};
            for (int line : lineRange(step.loops.front()))
                if (!inner.contains(line))
                    view.blue << line;
            view.violet = inner;
        }
        for (const pascal::Access &access : step.written) {
            view.written << program.spell(access.where);
            m_everWritten.insert(program.spell(access.where));
        }
        for (const pascal::Access &access : step.read)
            view.read << program.spell(access.where);
        view.written.sort();
        view.read.sort();

        const int array = program.variableIndex(QStringLiteral("A"));
        for (const QString &name : {QStringLiteral("i"), QStringLiteral("j"), QStringLiteral("t")})
            view.captions[name] = caption(name, {program.variableIndex(name), {0, 0}});
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 5; ++c) {
                const pascal::Location cell{array, {r, c}};
                view.captions[program.spell(cell)] = caption(program.spell(cell), cell);
            }

        // The screen area keeps the line being written as its last line, so
        // text that ends with a line end shows an empty line after it.
        m_output += step.output;
        if (!m_output.isEmpty())
            view.screen = m_output.split(QLatin1Char('\n'));
        return view;
    }

private:
    QString caption(const QString &name, const pascal::Location &where) const
    {
        if (!m_everWritten.contains(name))
            return QStringLiteral("?!");
        return QString::number(m_run.value(where).integer);
    }

    const pascal::Run &m_run;
    QSet<QString> m_everWritten;
    QString m_output;
};

QString listed(const QStringList &names)
{
    return names.isEmpty() ? QStringLiteral("-") : names.join(QLatin1Char(' '));
}

QString listed(const QList<int> &lines)
{
    QStringList numbers;
    for (int line : lines)
        numbers << QString::number(line);
    return listed(numbers);
}

// The variable a `for` line counts with, or empty for any other line.
QString forVariable(int line)
{
    static const QRegularExpression header(QStringLiteral("^\\s*for\\s+(\\w+)\\s*:="));
    if (line < 1 || line > lessonProgram.size())
        return {};
    return header.match(lessonProgram[line - 1]).captured(1);
}

// Holds each step of the engine against the same step of the lesson,
// allowing the two differences stated at the top and nothing else.
class StepComparison
{
public:
    // What differs between the two views, or empty when they agree.
    QString compare(const View &lesson, const View &shown)
    {
        const QString where = QStringLiteral("step %1 (line %2): ").arg(++m_step).arg(shown.line);
        if (shown.line != lesson.line)
            return where + QStringLiteral("the lesson highlights line %1").arg(lesson.line);
        if (shown.blue != lesson.blue || shown.violet != lesson.violet)
            return where
                   + QStringLiteral("blue and violet lines: the lesson %1 / %2, the engine %3 / %4")
                         .arg(listed(lesson.blue), listed(lesson.violet), listed(shown.blue),
                              listed(shown.violet));
        if (shown.read != lesson.read)
            return where + "read: the lesson " + listed(lesson.read) + ", the engine "
                   + listed(shown.read);
        if (shown.screen != lesson.screen)
            return where + "screen: the lesson\n" + lesson.screen.join('\n') + "\nthe engine\n"
                   + shown.screen.join('\n');
        const QString written = compareWritten(lesson, shown, where);
        return written.isEmpty() ? compareCaptions(lesson, shown, where) : written;
    }

    // Where the allowed differences fell, one line each.
    const QStringList &differences() const { return m_differences; }

private:
    // What the engine wrote the lesson wrote too; what else the lesson shows
    // yellow is the loop's end or the yellow it leaves behind.
    QString compareWritten(const View &lesson, const View &shown, const QString &where)
    {
        for (const QString &name : shown.written) {
            if (!lesson.written.contains(name))
                return where + name + " is written by the engine, not by the lesson";
            m_aboveTheBound.remove(name);
        }
        const QStringList endedBefore = std::exchange(m_endedThisStep, {});
        for (const QString &name : lesson.written) {
            if (shown.written.contains(name))
                continue;
            if (shown.written.isEmpty() && name == forVariable(shown.line)) {
                m_endedThisStep << name;
                m_aboveTheBound.insert(name);
                m_differences << where
                                     + QStringLiteral("the loop of %1 ends: the lesson writes %1 = "
                                                      "%2, the engine leaves %3")
                                           .arg(name, lesson.captions.at(name),
                                                shown.captions.at(name));
                continue;
            }
            if (!endedBefore.contains(name))
                return where + name + " is written by the lesson, not by the engine";
            m_differences << where + name + " stays yellow in the lesson from the loop's end";
        }
        return {};
    }

    QString compareCaptions(const View &lesson, const View &shown, const QString &where) const
    {
        for (const auto &[name, caption] : lesson.captions) {
            const QString engineCaption = shown.captions.at(name);
            const QString expected = m_aboveTheBound.contains(name)
                                         ? QString::number(engineCaption.toLongLong() + 1)
                                         : engineCaption;
            if (caption != expected)
                return where + name + ": the lesson shows " + caption + ", the engine "
                       + engineCaption;
        }
        return {};
    }

    int m_step = 0;
    QSet<QString> m_aboveTheBound; // loop variables the lesson left one above it
    QStringList m_endedThisStep;
    QStringList m_differences;
};

// Runs step n in the window and in the engine; returns how they differ
// beyond the stated differences, or nothing.
QString stepBoth(TForm1 &form, pascal::Run &run, EngineViewer &engine, StepComparison &comparison,
                 int n)
{
    QPushButton *button = n == 1 ? form.bbStart : form.bbNext;
    if (!button->isEnabled())
        return QStringLiteral("the lesson ended before step %1").arg(n);
    button->click();
    const pascal::Step step = run.step();
    if (step.kind != pascal::Step::Kind::Statement)
        return QStringLiteral("step %1: the engine's run is over at line %2: %3")
            .arg(n)
            .arg(step.line)
            .arg(step.error);
    return comparison.compare(lessonView(form), engine.show(step));
}

} // namespace

class tst_pascal_lesson : public QObject
{
    Q_OBJECT

private slots:
    void sameStepsAsTheLesson_data();
    void sameStepsAsTheLesson();
};

void tst_pascal_lesson::sameStepsAsTheLesson_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::newRow("seed 1") << quint64(1);
    QTest::newRow("seed 2026") << quint64(2026);
    QTest::newRow("seed 0x5eed") << quint64(0x5eed);
    QTest::newRow("seed 2^63 + 7") << (quint64(1) << 63) + 7;
}

void tst_pascal_lesson::sameStepsAsTheLesson()
{
    QFETCH(quint64, seed);

    auto compiled = pascal::Program::compile(lessonProgram.join(QLatin1Char('\n')));
    if (const auto *diagnostic = std::get_if<pascal::Diagnostic>(&compiled))
        QFAIL(qPrintable("the lesson program does not compile: " + diagnostic->text()));
    pascal::Run::Options options;
    options.clock = [seed] { return std::uint64_t(seed); };
    pascal::Run run(std::get<std::shared_ptr<const pascal::Program>>(compiled), options);
    EngineViewer engine(run);

    // The lesson draws from a generator seeded as the engine's randomize seeds
    // its own, so both fill the array with the same values.
    auto random = std::make_shared<pascal::Random>(seed);
    TForm1 form([random](int range) { return int(random->below(range)); });
    form.show();

    StepComparison comparison;
    for (int n = 1; n < lessonSteps; ++n) {
        const QString difference = stepBoth(form, run, engine, comparison, n);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    form.bbNext->click();
    QVERIFY2(!form.bbNext->isEnabled(), "the lesson goes on past its 134 steps");
    const pascal::Step last = run.step();
    QVERIFY2(
        last.kind == pascal::Step::Kind::Ended,
        qPrintable(
            QStringLiteral("the engine's 134th step is at line %1, not the end").arg(last.line)));
    QVERIFY2(last.output.isEmpty(), qPrintable("the end prints " + last.output));
    // Listed so that a reader sees where the two differences fell.
    for (const QString &difference : comparison.differences())
        qInfo("%s", qPrintable(difference));
}

QTEST_MAIN(tst_pascal_lesson)
#include "tst_pascal_lesson.moc"
