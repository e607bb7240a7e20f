// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every program of the corpus, and every example that draws no random
// numbers, run twice: compiled by Free Pascal as a school computer would
// compile it (fpc -Mobjfpc -Cr -Co -gl, and -Ct, so that a recursion
// without end stops with error 202 rather than a signal) and through
// pascalrun. Each reads
// NAME.in from beside it, or nothing. The screens must be equal byte for
// byte; where the compiled program stops with a run-time error, pascalrun
// must have printed the same before it, stop with its own (exit status 2)
// and name the same line. A program named refused_… is one Free Pascal
// refuses to compile: pascalrun must refuse it too (exit status 1) and name
// the line of Free Pascal's first error. The compiled programs are kept in
// the build folder under a hash of their text, so that only changed
// programs are compiled again.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QStringList fpcOptions = {"-Mobjfpc", "-Cr", "-Co", "-Ct", "-gl"};

// A program of the corpus and what it needs to run.
struct Subject
{
    QString rowName;  // "corpus/bubble_sort"
    QString source;   // the .pas file
    QString input;    // its .in file, or empty
    QString compiled; // where Free Pascal's program is (or will be) kept
};

// What one run printed and how it ended.
struct Outcome
{
    QByteArray output;
    QByteArray errors;
    int exitCode = -1;
    bool finished = false;
};

Outcome runProgram(const QString &program, const QStringList &arguments, const QString &input)
{
    QProcess process;
    process.setStandardInputFile(input.isEmpty() ? QProcess::nullDevice() : input);
    process.start(program, arguments);
    Outcome outcome;
    // No program of the corpus runs long; this only keeps a hanging one from
    // holding the whole test until ctest's time-out.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    outcome.finished = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.output = process.readAllStandardOutput();
    outcome.errors = process.readAllStandardError();
    return outcome;
}

// The first line where two screens differ, both sides shown.
QString firstDifference(const QByteArray &expected, const QByteArray &actual)
{
    const QList<QByteArray> expectedLines = expected.split('\n');
    const QList<QByteArray> actualLines = actual.split('\n');
    for (qsizetype n = 0; n < std::max(expectedLines.size(), actualLines.size()); ++n) {
        const QByteArray want =
            n < expectedLines.size() ? expectedLines[n] : QByteArray("<no line>");
        const QByteArray got = n < actualLines.size() ? actualLines[n] : QByteArray("<no line>");
        if (want != got)
            return QStringLiteral(
                       "screen line %1 differs:\n  fpc:       \"%2\"\n  pascalrun: \"%3\"")
                .arg(n + 1)
                .arg(QString::fromUtf8(want), QString::fromUtf8(got));
    }
    return QStringLiteral("the screens differ only in their line ends");
}

// Free Pascal's run-time error: "Runtime error 201 at $…" and, with -gl, a
// backtrace whose first line with a place names the program's line.
struct CompiledError
{
    int code = 0;
    int line = 0;
};

std::optional<CompiledError> compiledError(const QByteArray &errors, const QString &fileName)
{
    static const QRegularExpression header(QStringLiteral("Runtime error (\\d+) at"));
    const QString text = QString::fromUtf8(errors);
    const QRegularExpressionMatch headerMatch = header.match(text);
    if (!headerMatch.hasMatch())
        return std::nullopt;
    CompiledError error;
    error.code = headerMatch.captured(1).toInt();
    const QRegularExpression place(
        QStringLiteral("line (\\d+) of %1").arg(QRegularExpression::escape(fileName)));
    const QRegularExpressionMatch placeMatch = place.match(text);
    if (placeMatch.hasMatch())
        error.line = placeMatch.captured(1).toInt();
    return error;
}

// The line of Free Pascal's first error in a program it refuses:
// "refused_x.pas(6,13) Error: Incompatible types …".
int compileErrorLine(const QString &messages, const QString &fileName)
{
    const QRegularExpression place(QStringLiteral("%1\\((\\d+),\\d+\\) (Error|Fatal):")
                                       .arg(QRegularExpression::escape(fileName)));
    const QRegularExpressionMatch match = place.match(messages);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The engine's message begins with its line: "Строка 13: …" at run time,
// "Строка 6, позиция 7: …" before the run.
int engineErrorLine(const QByteArray &errors)
{
    static const QRegularExpression place(QStringLiteral("^Строка (\\d+)"));
    const QRegularExpressionMatch match = place.match(QString::fromUtf8(errors));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool drawsRandomNumbers(const QByteArray &text)
{
    static const QRegularExpression random(QStringLiteral("\\brandom(ize)?\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return random.match(QString::fromUtf8(text)).hasMatch();
}

// Where the compiled program and pascalrun part ways, or empty when they
// agree: the same screen, and either both end normally or both stop with a
// run-time error at the same line (pascalrun with its exit status 2).
QString mismatch(const Outcome &expected, const Outcome &actual, const QString &fileName)
{
    const std::optional<CompiledError> error = compiledError(expected.errors, fileName);
    const QString engineSays = QString::fromUtf8(actual.errors).trimmed();
    if (expected.exitCode != 0 && !error)
        return QStringLiteral("the compiled program exits with %1 and says: %2")
            .arg(expected.exitCode)
            .arg(QString::fromUtf8(expected.errors));
    if (expected.output != actual.output)
        return QStringLiteral("%1%2%3").arg(
            error ? QStringLiteral("(before the run-time error) ") : QString(),
            firstDifference(expected.output, actual.output),
            engineSays.isEmpty() ? QString() : "\n  pascalrun says: " + engineSays);
    if (!error) {
        if (actual.exitCode != 0 || !actual.errors.isEmpty())
            return QStringLiteral(
                       "the compiled program ends normally; pascalrun exits with %1 and says: %2")
                .arg(actual.exitCode)
                .arg(engineSays);
        return {};
    }
    if (error->line <= 0)
        return "Free Pascal's backtrace names no line: " + QString::fromUtf8(expected.errors);
    if (actual.exitCode != 2 || engineErrorLine(actual.errors) != error->line)
        return QStringLiteral("the compiled program stops with run-time error %1 at line %2; "
                              "pascalrun exits with "
                              "%3 and says: %4")
            .arg(error->code)
            .arg(error->line)
            .arg(actual.exitCode)
            .arg(engineSays);
    return {};
}

// Runs the compiled program and pascalrun on the same input: where they
// part ways, or empty.
QString screenMismatch(const QString &compiled, const QString &source, const QString &input)
{
    const Outcome expected = runProgram(compiled, {}, input);
    const Outcome actual = runProgram(QStringLiteral(PASCALRUN), {source}, input);
    if (!expected.finished)
        return QStringLiteral("the compiled program did not finish");
    if (!actual.finished)
        return QStringLiteral("pascalrun did not finish");
    return mismatch(expected, actual, QFileInfo(source).fileName());
}

// Where pascalrun fails to refuse a program Free Pascal refuses (its
// messages given) at the same line, or empty.
QString refusalMismatch(const QString &source, const QString &input, const QString &messages)
{
    const int line = compileErrorLine(messages, QFileInfo(source).fileName());
    if (line <= 0)
        return "Free Pascal's messages name no line:\n" + messages;
    const Outcome refused = runProgram(QStringLiteral(PASCALRUN), {source}, input);
    if (refused.finished && refused.exitCode == 1 && refused.output.isEmpty()
        && engineErrorLine(refused.errors) == line)
        return {};
    return QStringLiteral("Free Pascal refuses it at line %1; pascalrun exits with %2 and says: %3")
        .arg(line)
        .arg(refused.exitCode)
        .arg(QString::fromUtf8(refused.errors).trimmed());
}

} // namespace

class tst_pascal_differential : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameScreen_data();
    void sameScreen();

private:
    QString collect(const QString &folder, const QString &rowPrefix);
    void compileAll();

    QString m_fpc;
    QString m_cache;
    std::vector<Subject> m_subjects;
    QHash<QString, QString> m_compileFailures; // row name → fpc's messages
};

// Finds the programs of a folder that draw no random numbers; returns what
// went wrong, or nothing.
QString tst_pascal_differential::collect(const QString &folder, const QString &rowPrefix)
{
    const QDir dir(folder);
    const QStringList sources = dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name);
    if (sources.isEmpty())
        return folder + " holds no programs";
    for (const QString &name : sources) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return file.fileName() + ": " + file.errorString();
        const QByteArray text = file.readAll();
        if (drawsRandomNumbers(text))
            continue;
        Subject subject;
        const QString base = name.chopped(4);
        subject.rowName = rowPrefix + '/' + base;
        subject.source = file.fileName();
        if (dir.exists(base + ".in"))
            subject.input = dir.filePath(base + ".in");
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(m_fpc.toUtf8() + '\n' + fpcOptions.join(' ').toUtf8() + '\n' + name.toUtf8()
                     + '\n');
        hash.addData(text);
        subject.compiled =
            QDir(m_cache).filePath(QString::fromLatin1(hash.result().toHex().left(32)));
        m_subjects.push_back(subject);
    }
    return {};
}

// Compiles what the cache lacks, a few programs at a time, each in a folder
// of its own (Free Pascal leaves object files beside the program).
void tst_pascal_differential::compileAll()
{
    struct Compilation
    {
        const Subject *subject;
        std::unique_ptr<QTemporaryDir> folder;
        std::unique_ptr<QProcess> process;
    };
    const auto start = [this](const Subject &subject) {
        Compilation compilation{&subject,
                                std::make_unique<QTemporaryDir>(m_cache + "/compile-XXXXXX"),
                                std::make_unique<QProcess>()};
        const QString fileName = QFileInfo(subject.source).fileName();
        QFile::copy(subject.source, compilation.folder->filePath(fileName));
        compilation.process->setWorkingDirectory(compilation.folder->path());
        compilation.process->setProcessChannelMode(QProcess::MergedChannels);
        compilation.process->start(m_fpc, fpcOptions + QStringList{"-FE.", "-oprogram", fileName});
        return compilation;
    };
    const auto finish = [this](Compilation &compilation) {
        compilation.process->waitForFinished(300000);
        const bool built = compilation.process->exitStatus() == QProcess::NormalExit
                           && compilation.process->exitCode() == 0
                           && QFile::rename(compilation.folder->filePath(QStringLiteral("program")),
                                            compilation.subject->compiled);
        if (!built)
            m_compileFailures.insert(compilation.subject->rowName,
                                     QString::fromUtf8(compilation.process->readAll()));
    };

    std::vector<const Subject *> missing;
    QSet<QString> wanted;
    for (const Subject &subject : m_subjects) {
        wanted.insert(QFileInfo(subject.compiled).fileName());
        if (!QFile::exists(subject.compiled))
            missing.push_back(&subject);
    }
    // Programs compiled from texts that have since changed are not kept.
    const QDir cache(m_cache);
    for (const QString &name : cache.entryList(QDir::Files))
        if (!wanted.contains(name))
            QFile::remove(cache.filePath(name));
    const std::size_t parallel = std::max(1, QThread::idealThreadCount());
    for (std::size_t first = 0; first < missing.size(); first += parallel) {
        std::vector<Compilation> batch;
        for (std::size_t n = first; n < std::min(first + parallel, missing.size()); ++n)
            batch.push_back(start(*missing[n]));
        for (Compilation &compilation : batch)
            finish(compilation);
    }
}

void tst_pascal_differential::initTestCase()
{
    m_fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    if (m_fpc.isEmpty())
        QSKIP("Free Pascal (fpc, package fp-compiler) is not installed: nothing to compare the "
              "engine with");
    m_cache = QStringLiteral(FPC_CACHE_DIR);
    QVERIFY(QDir().mkpath(m_cache));
    for (const auto &[folder, prefix] :
         {std::pair{QStringLiteral(CORPUS_DIR), QStringLiteral("corpus")},
          std::pair{QStringLiteral(EXAMPLES_DIR), QStringLiteral("examples")}}) {
        const QString failure = collect(folder, prefix);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    compileAll();
}

void tst_pascal_differential::sameScreen_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("compiled");
    for (const Subject &subject : m_subjects)
        QTest::newRow(qPrintable(subject.rowName))
            << subject.source << subject.input << subject.compiled;
}

void tst_pascal_differential::sameScreen()
{
    QFETCH(QString, source);
    QFETCH(QString, input);
    QFETCH(QString, compiled);
    const auto failure = m_compileFailures.constFind(QString::fromUtf8(QTest::currentDataTag()));
    const bool compiles = failure == m_compileFailures.constEnd();
    QString difference;
    if (QFileInfo(source).fileName().startsWith(QLatin1String("refused_")))
        difference = compiles ? "Free Pascal compiles " + source + ", which it should refuse"
                              : refusalMismatch(source, input, *failure);
    else if (!compiles)
        difference = "Free Pascal does not compile " + source + ":\n" + *failure;
    else
        difference = screenMismatch(compiled, source, input);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_GUILESS_MAIN(tst_pascal_differential)
#include "tst_pascal_differential.moc"
