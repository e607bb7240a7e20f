// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// pascalrun FILE          runs the program to its end: standard input is its
//                         input, standard output shows its screen in UTF-8
// pascalrun --steps FILE  prints one line per step instead:
//                         LINE W:names R:names L:first-last,...
//                         ("-" for an empty list) and "end" for the end; a
//                         program with subprograms adds C:Name@LINE>...,
//                         the active calls outermost first with the lines
//                         they were called from
//
// Exits 0 when the program ends, 1 for an error before the run (the message
// on standard error names the line and column), 2 for a run-time error (the
// message names the line), 3 when the file cannot be read or the arguments
// are wrong.

#include "pascal/Encoding.h"
#include "pascal/Program.h"
#include "pascal/Run.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <variant>

namespace {

constexpr int exitEnded = 0;
constexpr int exitCompileError = 1;
constexpr int exitRuntimeError = 2;
constexpr int exitUsage = 3;

void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

QString names(const pascal::Program &program, const std::vector<pascal::Access> &accesses)
{
    if (accesses.empty())
        return QStringLiteral("-");
    QStringList spelt;
    for (const pascal::Access &access : accesses)
        spelt << program.spell(access.where, pascal::Program::Spelling::Compact);
    return spelt.join(QLatin1Char(','));
}

QString loops(const std::vector<pascal::LoopLines> &running)
{
    if (running.empty())
        return QStringLiteral("-");
    QStringList spans;
    for (const pascal::LoopLines &loop : running)
        spans << QStringLiteral("%1-%2").arg(loop.first).arg(loop.last);
    return spans.join(QLatin1Char(','));
}

QString calls(const pascal::Program &program, const pascal::Step &step)
{
    QStringList active;
    for (const pascal::Call *call : step.calls())
        active << QStringLiteral("%1@%2")
                      .arg(program.subprograms()[std::size_t(call->subprogram)].name)
                      .arg(call->line);
    return active.isEmpty() ? QStringLiteral("-") : active.join(QLatin1Char('>'));
}

QString stepLine(const pascal::Program &program, const pascal::Step &step)
{
    QString line =
        QStringLiteral("%1 W:%2 R:%3 L:%4")
            .arg(step.line)
            .arg(names(program, step.written), names(program, step.read), loops(step.loops));
    if (!program.subprograms().empty())
        line += QStringLiteral(" C:") + calls(program, step);
    return line + QLatin1Char('\n');
}

QByteArray readAll(std::FILE *stream)
{
    QFile file;
    if (!file.open(stream, QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool steps = arguments.size() == 2 && arguments.first() == QLatin1String("--steps");
    if (arguments.size() != 1 + (steps ? 1 : 0)) {
        print(stderr, QStringLiteral("usage: pascalrun [--steps] FILE\n"));
        return exitUsage;
    }

    QFile file(arguments.last());
    if (!file.open(QIODevice::ReadOnly)) {
        print(stderr, QStringLiteral("Не удалось прочитать файл %1: %2\n")
                          .arg(file.fileName(), file.errorString()));
        return exitUsage;
    }
    const QString text = pascal::programText(file.readAll());

    auto compiled = pascal::Program::compile(text);
    if (const auto *diagnostic = std::get_if<pascal::Diagnostic>(&compiled)) {
        print(stderr, diagnostic->text() + QLatin1Char('\n'));
        return exitCompileError;
    }
    const std::shared_ptr<const pascal::Program> program =
        std::get<std::shared_ptr<const pascal::Program>>(std::move(compiled));

    // A compiled program reads its standard input as it goes; the engine
    // takes it whole, which prints the same since nothing is echoed.
    pascal::Run::Options options;
    options.interactive = false;
    options.streamInput = QString::fromUtf8(readAll(stdin));
    pascal::Run run(program, std::move(options));

    for (;;) {
        const pascal::Step step = run.step();
        switch (step.kind) {
        case pascal::Step::Kind::Statement:
            print(stdout, steps ? stepLine(*program, step) : step.output);
            break;
        case pascal::Step::Kind::Ended:
            print(stdout, steps ? QStringLiteral("end\n") : step.output);
            return exitEnded;
        case pascal::Step::Kind::RuntimeError:
            print(stdout, steps ? stepLine(*program, step) : step.output);
            std::fflush(stdout);
            print(stderr, step.error + QLatin1Char('\n'));
            return exitRuntimeError;
        case pascal::Step::Kind::WaitingForInput:
            // Stream input never waits: its end is the program's to meet.
            std::fflush(stdout);
            print(stderr,
                  QStringLiteral("pascalrun: the run waits for input at line %1\n").arg(step.line));
            return exitUsage;
        }
    }
}
