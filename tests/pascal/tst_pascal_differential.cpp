// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every program of the corpus, and every example that draws no random
// numbers, run twice: compiled by Free Pascal as a school computer would
// compile it (fpc -Mobjfpc -Cr -Co -gl) and through pascalrun. Each reads
// NAME.in from beside it, or nothing. The screens must be equal byte for
// byte; where the compiled program stops with a run-time error, pascalrun
// must have printed the same before it, stop with its own (exit status 2)
// and name the same line. The compiled programs are kept in the build
// folder under a hash of their text, so that only changed programs are
// compiled again.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QStringList fpcOptions = {"-Mobjfpc", "-Cr", "-Co", "-gl"};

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

// The engine's run-time message begins with its line: "Строка 13: …".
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

} // namespace

class tst_pascal_differential : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameScreen_data();
    void sameScreen();

private:
    void collect(const QString &folder, const QString &rowPrefix);
    void compileAll();

    QString m_fpc;
    QString m_cache;
    std::vector<Subject> m_subjects;
    QHash<QString, QString> m_compileFailures; // row name → fpc's messages
};

void tst_pascal_differential::collect(const QString &folder, const QString &rowPrefix)
{
    const QDir dir(folder);
    const QStringList sources = dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name);
    QVERIFY2(!sources.isEmpty(), qPrintable(folder + " holds no programs"));
    QCryptographicHash version(QCryptographicHash::Sha256);
    for (const QString &name : sources) {
        QFile file(dir.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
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
}

// Compiles what the cache lacks, a few programs at a time, each in a folder
// of its own (Free Pascal leaves object files beside the program).
void tst_pascal_differential::compileAll()
{
    std::vector<const Subject *> missing;
    for (const Subject &subject : m_subjects)
        if (!QFile::exists(subject.compiled))
            missing.push_back(&subject);

    struct Compilation
    {
        const Subject *subject;
        std::unique_ptr<QTemporaryDir> folder;
        std::unique_ptr<QProcess> process;
    };
    const std::size_t parallel = std::max(1, QThread::idealThreadCount());
    std::size_t next = 0;
    while (next < missing.size()) {
        std::vector<Compilation> batch;
        for (; next < missing.size() && batch.size() < parallel; ++next) {
            Compilation compilation{missing[next],
                                    std::make_unique<QTemporaryDir>(m_cache + "/compile-XXXXXX"),
                                    std::make_unique<QProcess>()};
            const QString fileName = QFileInfo(compilation.subject->source).fileName();
            QVERIFY(compilation.folder->isValid());
            QVERIFY(
                QFile::copy(compilation.subject->source, compilation.folder->filePath(fileName)));
            compilation.process->setWorkingDirectory(compilation.folder->path());
            compilation.process->setProcessChannelMode(QProcess::MergedChannels);
            compilation.process->start(m_fpc,
                                       fpcOptions + QStringList{"-FE.", "-oprogram", fileName});
            batch.push_back(std::move(compilation));
        }
        for (Compilation &compilation : batch) {
            compilation.process->waitForFinished(300000);
            const QString built = compilation.folder->filePath(QStringLiteral("program"));
            if (compilation.process->exitStatus() != QProcess::NormalExit
                || compilation.process->exitCode() != 0
                || !QFile::rename(built, compilation.subject->compiled)) {
                m_compileFailures.insert(compilation.subject->rowName,
                                         QString::fromUtf8(compilation.process->readAll()));
            }
        }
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
    collect(QStringLiteral(CORPUS_DIR), QStringLiteral("corpus"));
    collect(QStringLiteral(EXAMPLES_DIR), QStringLiteral("examples"));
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
    const QString rowName = QString::fromUtf8(QTest::currentDataTag());
    QVERIFY2(!m_compileFailures.contains(rowName),
             qPrintable("Free Pascal does not compile " + source + ":\n"
                        + m_compileFailures.value(rowName)));

    const Outcome expected = runProgram(compiled, {}, input);
    QVERIFY2(expected.finished, "the compiled program did not finish");
    const Outcome actual = runProgram(QStringLiteral(PASCALRUN), {source}, input);
    QVERIFY2(actual.finished, "pascalrun did not finish");

    const QString fileName = QFileInfo(source).fileName();
    const std::optional<CompiledError> error = compiledError(expected.errors, fileName);
    QVERIFY2(expected.exitCode == 0 || error,
             qPrintable(QStringLiteral("the compiled program exits with %1 and says: %2")
                            .arg(expected.exitCode)
                            .arg(QString::fromUtf8(expected.errors))));

    if (expected.output != actual.output) {
        QFAIL(qPrintable(
            QStringLiteral("%1%2\n%3")
                .arg(error ? QStringLiteral("(before the run-time error) ") : QString(),
                     firstDifference(expected.output, actual.output),
                     actual.errors.isEmpty()
                         ? QString()
                         : "  pascalrun says: " + QString::fromUtf8(actual.errors).trimmed())));
    }
    if (!error) {
        QVERIFY2(actual.exitCode == 0,
                 qPrintable(QStringLiteral("fpc's program ends normally; pascalrun exits "
                                           "with %1 and says: %2")
                                .arg(actual.exitCode)
                                .arg(QString::fromUtf8(actual.errors).trimmed())));
        QVERIFY2(actual.errors.isEmpty(),
                 qPrintable("pascalrun says: " + QString::fromUtf8(actual.errors)));
        return;
    }
    QVERIFY2(
        actual.exitCode == 2,
        qPrintable(
            QStringLiteral("fpc's program stops with run-time error %1 at line %2; pascalrun exits "
                           "with %3 and says: %4")
                .arg(error->code)
                .arg(error->line)
                .arg(actual.exitCode)
                .arg(QString::fromUtf8(actual.errors).trimmed())));
    QVERIFY2(error->line > 0,
             qPrintable("fpc's backtrace names no line: " + QString::fromUtf8(expected.errors)));
    QVERIFY2(
        engineErrorLine(actual.errors) == error->line,
        qPrintable(QStringLiteral(
                       "fpc's program stops with run-time error %1 at line %2; pascalrun says: %3")
                       .arg(error->code)
                       .arg(error->line)
                       .arg(QString::fromUtf8(actual.errors).trimmed())));
}

QTEST_GUILESS_MAIN(tst_pascal_differential)
#include "tst_pascal_differential.moc"
