// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Unsaved typing kept until the next start: written a few seconds after a
// change while the text has unsaved changes, gone once it is saved or its
// changes discarded, left behind by a program that ends without saving (a
// process killed while typing, too) and found by the next start, never
// offered while its own program still runs.

#include "ownprogram/ProgramDocument.h"
#include "ownprogram/Recovery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Short, so that the tests need not wait the real few seconds.
constexpr int interval = 50;

const QString programText = QStringLiteral("program p;\nbegin\n  writeln('Привет');\nend.\n");

QStringList recoveryFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files);
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void writesTheTextAfterAChange();
    void writesNothingWhileNothingChanges();
    void goesWithTheChanges_data();
    void goesWithTheChanges();
    void aRunningProgramsTextIsNotOffered();
    void aProgramThatEndedLeavesItsText();
    void aKilledProgramLeavesWhatWasTyped();
    void unreadableFilesGo();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString folder() const { return m_folder->path(); }
};

void TestRecovery::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestRecovery::writesTheTextAfterAChange()
{
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::Clipboard, "Программа из буфера обмена",
                      programText);
    ProgramRecovery recovery(&document, folder(), interval);
    QSignalSpy written(&recovery, &ProgramRecovery::written);

    document.setText(programText + "{ 1 }");
    // Not at once: a change starts the wait.
    QVERIFY(recovery.isPending());
    QVERIFY(!QFile::exists(recovery.filePath()));
    QVERIFY(written.wait(10000));
    QVERIFY(QFile::exists(recovery.filePath()));

    // More typing meanwhile is in the next write, one interval later.
    document.setText(programText + "{ 12 }");
    document.setText(programText + "{ 123 }");
    QVERIFY(written.wait(10000));
    QCOMPARE(written.count(), 2);
    QFile file(recovery.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(kept.value("text").toString(), programText + "{ 123 }");
    QCOMPARE(kept.value("savedText").toString(), programText);
    QCOMPARE(kept.value("origin").toString(), QStringLiteral("clipboard"));
}

void TestRecovery::writesNothingWhileNothingChanges()
{
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::New, "Новая программа", programText);
    ProgramRecovery recovery(&document, folder(), interval);
    QSignalSpy written(&recovery, &ProgramRecovery::written);
    // No change yet: no timer, no file.
    QVERIFY(!recovery.isPending());
    QTest::qWait(5 * interval);
    QCOMPARE(written.count(), 0);

    document.setText(programText + "{ }");
    QVERIFY(written.wait(10000));
    const QDateTime first = QFileInfo(recovery.filePath()).lastModified();
    // Written once; then nothing runs until the text changes again.
    QVERIFY(!recovery.isPending());
    QTest::qWait(5 * interval);
    QCOMPARE(written.count(), 1);
    QVERIFY(!recovery.isPending());
    QCOMPARE(QFileInfo(recovery.filePath()).lastModified(), first);
}

void TestRecovery::goesWithTheChanges_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("saved") << "saved";
    QTest::newRow("changes discarded") << "discarded";
    QTest::newRow("every edit undone") << "undone";
    QTest::newRow("another program opened") << "replaced";
}

void TestRecovery::goesWithTheChanges()
{
    QFETCH(QString, how);

    ProgramDocument document;
    document.openText(ProgramDocument::Origin::Lesson, "урок", programText);
    ProgramRecovery recovery(&document, folder(), interval);
    QSignalSpy written(&recovery, &ProgramRecovery::written);
    document.setText(programText + "{ }");
    QVERIFY(written.wait(10000));
    QCOMPARE(recoveryFiles(folder()).size(), 1);

    if (how == "saved")
        QCOMPARE(document.saveAs(folder() + "/p.pas").status,
                 ProgramDocument::SaveResult::Status::Saved);
    else if (how == "discarded")
        document.discardChanges();
    else if (how == "undone")
        document.setText(programText);
    else
        document.openText(ProgramDocument::Origin::New, "Новая программа", "begin end.");
    QVERIFY(!QFile::exists(recovery.filePath()));
    QVERIFY(!recovery.isPending());
    QTest::qWait(3 * interval);
    QCOMPARE(recoveryFiles(folder()), QStringList());
}

void TestRecovery::aRunningProgramsTextIsNotOffered()
{
    ProgramDocument document;
    document.openText(ProgramDocument::Origin::New, "Новая программа", programText);
    ProgramRecovery recovery(&document, folder(), interval);
    document.setText(programText + "{ }");
    QVERIFY(recovery.writeNow());
    QVERIFY(QFile::exists(recovery.filePath()));
    // Another program starting now: this one still runs and holds it.
    QVERIFY(RecoveryStore::takeLeftOver(folder()).empty());
    QVERIFY(QFile::exists(recovery.filePath()));
}

void TestRecovery::aProgramThatEndedLeavesItsText()
{
    // A file's document with everything a save needs.
    QFile original(folder() + "/p.pas");
    QVERIFY(original.open(QIODevice::WriteOnly));
    original.write("program p;\r\nbegin\r\n  writeln('\xCF\xF0\xE8\xE2\xE5\xF2');\r\nend.\r\n");
    original.close();
    auto read = readProgramFileToEdit(original.fileName());
    QVERIFY(std::holds_alternative<ProgramFile>(read));

    ProgramDocument::State left;
    {
        ProgramDocument document;
        document.openFile(std::get<ProgramFile>(read));
        auto recovery = std::make_unique<ProgramRecovery>(&document, folder(), interval);
        document.setText(programText + "{ не сохранено }\n");
        QVERIFY(recovery->writeNow());
        left = document.state();
        // The program ends without asking: its text stays behind.
    }

    std::vector<LeftOverProgram> found = RecoveryStore::takeLeftOver(folder());
    QCOMPARE(found.size(), std::size_t(1));
    const ProgramDocument::State &state = found.front().state();
    QCOMPARE(state.origin, ProgramDocument::Origin::File);
    QCOMPARE(state.name, QStringLiteral("p.pas"));
    QCOMPARE(state.path, QFileInfo(original).absoluteFilePath());
    QCOMPARE(state.text, programText + "{ не сохранено }\n");
    QCOMPARE(state.savedText, programText);
    QCOMPARE(state.encoding, pascal::SourceEncoding::Windows1251);
    QCOMPARE(state.lineEnd, LineEnd::CrLf);
    QVERIFY(state.stamp == left.stamp);
    QVERIFY(qAbs(found.front().written().secsTo(QDateTime::currentDateTime())) < 600);
    // Claimed: a second program starting meanwhile is not offered it too.
    QVERIFY(RecoveryStore::takeLeftOver(folder()).empty());

    // Taken back: still to save, kept by the new program's own recovery,
    // and the old file gone.
    ProgramDocument document;
    ProgramRecovery recovery(&document, folder(), interval);
    recovery.adopt(found.front());
    QVERIFY(document.isModified());
    QCOMPARE(document.text(), programText + "{ не сохранено }\n");
    QCOMPARE(document.filePath(), state.path);
    QCOMPARE(recoveryFiles(folder()), QStringList{QFileInfo(recovery.filePath()).fileName()});
    // Saved where it came from, as it came.
    QCOMPARE(document.save().status, ProgramDocument::SaveResult::Status::Saved);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), QByteArray("program p;\r\nbegin\r\n  writeln('\xCF\xF0\xE8\xE2\xE5"
                                            "\xF2');\r\nend.\r\n{ \xED\xE5 \xF1\xEE\xF5\xF0\xE0"
                                            "\xED\xE5\xED\xEE }\r\n"));
    QCOMPARE(recoveryFiles(folder()), QStringList());
}

void TestRecovery::aKilledProgramLeavesWhatWasTyped()
{
    QProcess helper;
    helper.setProgram(QStringLiteral(EDITING_HELPER));
    helper.setArguments({QStringLiteral("type"), folder()});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    helper.setProcessEnvironment(environment);
    helper.start();
    QVERIFY(helper.waitForStarted(60000));
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (!said.contains("written")) {
        QVERIFY2(waited.elapsed() < 120000, "no recovery file written in two minutes");
        QVERIFY2(helper.state() == QProcess::Running, helper.readAllStandardError().constData());
        helper.waitForReadyRead(1000);
        said += helper.readAllStandardOutput();
    }

    // While it runs, its text is its own.
    QVERIFY(RecoveryStore::takeLeftOver(folder()).empty());

    helper.kill(); // SIGKILL: nothing of the program runs any more
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

    std::vector<LeftOverProgram> found = RecoveryStore::takeLeftOver(folder());
    QCOMPARE(found.size(), std::size_t(1));
    const ProgramDocument::State &state = found.front().state();
    QCOMPARE(state.origin, ProgramDocument::Origin::New);
    QCOMPARE(state.text, QStringLiteral("{ напечатано до сбоя }\nbegin\n  writeln(1);\nend.\n"));
    found.front().discard();
    QCOMPARE(recoveryFiles(folder()), QStringList());
    QVERIFY(RecoveryStore::takeLeftOver(folder()).empty());
}

void TestRecovery::unreadableFilesGo()
{
    QFile broken(folder() + "/broken.json");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{ \"format\": 1, \"text\": ");
    broken.close();
    QVERIFY(RecoveryStore::takeLeftOver(folder()).empty());
    QCOMPARE(recoveryFiles(folder()), QStringList());
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
