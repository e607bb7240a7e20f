// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A teacher's program as a document: read from its file with what writing
// it back needs, changed, and saved the way the file came (encoding, byte
// order mark, line ends), never losing a character, never overwriting what
// someone else wrote meanwhile, and never leaving half a file or losing the
// text when saving fails. The bytes were made by Python's own codecs.

#include "ownprogram/ProgramDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <variant>

using pascal::SourceEncoding;
using DiskState = ProgramDocument::DiskState;
using Status = ProgramDocument::SaveResult::Status;

// Drives a ProgramDocument against real files in a temporary folder and compares the bytes left on
// disk, shown as hex, with bytes written out in the test data. Most tests take the same path: put
// known bytes into a file, read it through readProgramFileToEdit into a document, change the text,
// save, then check the result, the file and the document's own state together. Tests with several
// cases get them from a partner whose name ends in _data. The folder is new for each case, so no
// case sees another's files. The read-only cases save from a helper process instead, and report
// back through its standard output.
Q_DECLARE_METATYPE(pascal::SourceEncoding)
Q_DECLARE_METATYPE(LineEnd)
Q_DECLARE_METATYPE(ProgramDocument::DiskState)
Q_DECLARE_METATYPE(ProgramDocument::Origin)

namespace {

// The checks here return from this helper only: a failed write marks the test as failed, but the
// calling test goes on. The file is closed on return, so its bytes are there for the next reader.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that is missing or cannot be opened gives a text that no test expects, so it cannot pass
// for an empty file in a comparison.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(cannot be read)";
    return file.readAll();
}

// The hex digits of bytes, in groups, so that a failure shows where.
QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}

// "program p; begin writeln('Привет'); end." in Windows-1251 with CR LF.
const QByteArray windows1251File =
    QByteArray::fromHex("70726F6772616D20703B0D0A626567696E0D0A202077726974656C6E2827CFF0E8E2E5F227"
                        "293B0D0A656E642E0D0A");
// The same program as windows1251File, decoded and with plain LF, which is how a document holds
// its text. The two must stay in step: one test sets this text and expects exactly those bytes on
// disk.
const QString programText = QStringLiteral("program p;\nbegin\n  writeln('Привет');\nend.\n");

// What a document is expected to use where no file sets an example: for a file without a single
// line end, and for a program that never had a file.
constexpr LineEnd platformLineEnd =
#ifdef Q_OS_WIN
    LineEnd::CrLf;
#else
    LineEnd::Lf;
#endif

} // namespace

// Qt Test runs the private slots as tests, apart from init() and the _data functions. A function
// ending in _data fills the table for the test of the same name, which then runs once per row.
class TestProgramDocument : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this by its name before each test and before each row of a table.
    void init();

    void savesTheWayTheFileCame_data();
    void savesTheWayTheFileCame();
    void keepsACharacterTheEncodingLacks();
    void asksBeforeOverwritingAChangedFile_data();
    void asksBeforeOverwritingAChangedFile();
    void failedSaveKeepsTheTextAndTheFile_data();
    void failedSaveKeepsTheTextAndTheFile();
    void readOnlyPlacesSayWhy_data();
    void readOnlyPlacesSayWhy();
    void modifiedFollowsTheText();
    void savesAProgramWithoutAFile_data();
    void savesAProgramWithoutAFile();
    void savesAsAnotherFileInTheSameEncoding();
    void savesThroughALink();
    void aNamedPipeIsRefusedNotWaitedFor();

private:
    // Null until init() has run, so path() and open() may only be used from within a test.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString path(const QString &name) const { return m_folder->filePath(name); }
    // Reads `name` from the folder into a document.
    bool open(ProgramDocument &document, const QString &name);
};

void TestProgramDocument::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes its folder with
    // everything in it.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// The reader returns either a refusal as a QString or a ProgramFile. The refusal is printed here
// because the caller's QVERIFY would show only that opening failed, not why.
bool TestProgramDocument::open(ProgramDocument &document, const QString &name)
{
    auto read = readProgramFileToEdit(path(name));
    if (const auto *refusal = std::get_if<QString>(&read)) {
        qWarning("%s", qPrintable(*refusal));
        return false;
    }
    document.openFile(std::get<ProgramFile>(read));
    return true;
}

// Each row gives the bytes on disk, the encoding and line end that must be recognised, the words
// to swap, and the bytes expected after saving. The values must follow the order and types of the
// columns, which Qt Test checks only at run time.
void TestProgramDocument::savesTheWayTheFileCame_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<SourceEncoding>("encoding");
    QTest::addColumn<LineEnd>("lineEnd");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArray>("saved");

    const QString hello = QStringLiteral("Привет");
    const QString bye = QStringLiteral("Пока");
    QTest::newRow("UTF-8, LF")
        << QByteArray::fromHex("70726F6772616D20703B0A626567696E0A202077726974656C6E2827D09FD180D0"
                               "B8D0B2D0B5D18227293B0A656E642E0A")
        << SourceEncoding::Utf8 << LineEnd::Lf << hello << bye
        << QByteArray::fromHex("70726F6772616D20703B0A626567696E0A202077726974656C6E2827D09FD0BED0"
                               "BAD0B027293B0A656E642E0A");
    QTest::newRow("UTF-8 with its mark, CR LF")
        << QByteArray::fromHex("EFBBBF70726F6772616D20703B0D0A626567696E0D0A202077726974656C6E2827"
                               "D09FD180D0B8D0B2D0B5D18227293B0D0A656E642E0D0A")
        << SourceEncoding::Utf8WithBom << LineEnd::CrLf << hello << bye
        << QByteArray::fromHex("EFBBBF70726F6772616D20703B0D0A626567696E0D0A202077726974656C6E2827"
                               "D09FD0BED0BAD0B027293B0D0A656E642E0D0A");
    // The mark FF FE comes first, then the low byte of each unit: П, U+041F, is stored as 1F 04.
    // In the big-endian row below, the same letter is 04 1F after FE FF.
    QTest::newRow("UTF-16 LE, CR LF")
        << QByteArray::fromHex("FFFE700072006F006700720061006D00200070003B000D000A0062006500670069"
                               "006E000D000A0020002000770072006900740065006C006E00280027001F044004"
                               "3804320435044204270029003B000D000A0065006E0064002E000D000A00")
        << SourceEncoding::Utf16LittleEndian << LineEnd::CrLf << hello << bye
        << QByteArray::fromHex("FFFE700072006F006700720061006D00200070003B000D000A0062006500670069"
                               "006E000D000A0020002000770072006900740065006C006E00280027001F043E04"
                               "3A043004270029003B000D000A0065006E0064002E000D000A00");
    QTest::newRow("UTF-16 BE, LF")
        << QByteArray::fromHex(
               "FEFF00700072006F006700720061006D00200070003B000A0062006500670069006E"
               "000A0020002000770072006900740065006C006E00280027041F04400438043204"
               "35044200270029003B000A0065006E0064002E000A")
        << SourceEncoding::Utf16BigEndian << LineEnd::Lf << hello << bye
        << QByteArray::fromHex(
               "FEFF00700072006F006700720061006D00200070003B000A0062006500670069006E"
               "000A0020002000770072006900740065006C006E00280027041F043E043A043000"
               "270029003B000A0065006E0064002E000A");
    QTest::newRow("Windows-1251, CR LF")
        << windows1251File << SourceEncoding::Windows1251 << LineEnd::CrLf << hello << bye
        << QByteArray::fromHex("70726F6772616D20703B0D0A626567696E0D0A202077726974656C6E2827CFEEEA"
                               "E027293B0D0A656E642E0D0A");
    QTest::newRow("Windows-1251, CR alone")
        << QByteArray::fromHex("70726F6772616D20703B0D626567696E0D202077726974656C6E2827CFF0E8E2E5"
                               "F227293B0D656E642E0D")
        << SourceEncoding::Windows1251 << LineEnd::Cr << hello << bye
        << QByteArray::fromHex("70726F6772616D20703B0D626567696E0D202077726974656C6E2827CFEEEAE0272"
                               "93B0D656E642E0D");
    // The last byte is 2E, the full stop, before and after: saving must not add a line end that
    // the file did not have.
    QTest::newRow("UTF-8, no line end after the last line")
        << QByteArray::fromHex("70726F6772616D20703B0A626567696E0A202077726974656C6E2827D09FD180D0"
                               "B8D0B2D0B5D18227293B0A656E642E")
        << SourceEncoding::Utf8 << LineEnd::Lf << hello << bye
        << QByteArray::fromHex("70726F6772616D20703B0A626567696E0A202077726974656C6E2827D09FD0BED0"
                               "BAD0B027293B0A656E642E");
    // Three lines end in CR LF and the one after writeln in LF alone. The majority decides, so the
    // saved file differs from the original there as well as in the word.
    QTest::newRow("mostly CR LF, one LF: all CR LF")
        << QByteArray::fromHex("70726F6772616D20703B0D0A626567696E0D0A202077726974656C6E2827D09FD1"
                               "80D0B8D0B2D0B5D18227293B0A656E642E0D0A")
        << SourceEncoding::Utf8 << LineEnd::CrLf << hello << bye
        << QByteArray::fromHex("70726F6772616D20703B0D0A626567696E0D0A202077726974656C6E2827D09FD0"
                               "BED0BAD0B027293B0D0A656E642E0D0A");
    // With nothing to recognise, the line end falls back to the platform's. It does not show in
    // the saved bytes, because the text still has no line to end.
    QTest::newRow("one line, no line end at all")
        << QByteArray("begin writeln(1) end.") << SourceEncoding::Utf8 << platformLineEnd
        << QStringLiteral("1") << QStringLiteral("2") << QByteArray("begin writeln(2) end.");
    // With both words equal the test expects an unmodified document, and save() must still report
    // Saved and leave the bytes as they were.
    QTest::newRow("Windows-1251 saved unchanged: the same bytes")
        << windows1251File << SourceEncoding::Windows1251 << LineEnd::CrLf << QString() << QString()
        << windows1251File;
}

void TestProgramDocument::savesTheWayTheFileCame()
{
    QFETCH(QByteArray, original);
    QFETCH(SourceEncoding, encoding);
    QFETCH(LineEnd, lineEnd);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QByteArray, saved);

    writeFile(path("p.pas"), original);
    ProgramDocument document;
    QVERIFY(open(document, "p.pas"));
    QCOMPARE(document.encoding(), encoding);
    QCOMPARE(document.lineEnd(), lineEnd);
    QCOMPARE(document.name(), QStringLiteral("p.pas"));
    QVERIFY(!document.isModified());
    // Whatever the file used, the text in memory has no CR. The file's line end is kept apart, in
    // lineEnd(), and put back on saving.
    QVERIFY(!document.text().contains(QLatin1Char('\r')));

    QString edited = document.text();
    edited.replace(from, to);
    document.setText(edited);
    // Modified means that the text differs from the saved one, not that setText() was called.
    QCOMPARE(document.isModified(), from != to);
    const ProgramDocument::SaveResult result = document.save();
    QCOMPARE(result.status, Status::Saved);
    QCOMPARE(result.message, QString());
    QCOMPARE(hex(fileBytes(path("p.pas"))), hex(saved));
    QVERIFY(!document.isModified());
    // The document must take note of the file it has just written, or its own save would look like
    // another program's change.
    QCOMPARE(document.diskState(), DiskState::Unchanged);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.pas"});
}

// A character missing from the file's encoding does not stop the save: the document moves to UTF-8
// with its mark, reports Saved, and names the character and its place in the message.
void TestProgramDocument::keepsACharacterTheEncodingLacks()
{
    writeFile(path("p.pas"), windows1251File);
    ProgramDocument document;
    QVERIFY(open(document, "p.pas"));
    document.setText(QString(programText).replace("Привет", "Привет ≤"));

    const ProgramDocument::SaveResult result = document.save();
    QCOMPARE(result.status, Status::Saved);
    QCOMPARE(result.message, QStringLiteral("В кодировке Windows-1251, в которой был файл «p.pas», "
                                            "нет знака «≤», U+2264 в строке 3, позиция 19. Файл "
                                            "сохранён в кодировке UTF-8."));
    // UTF-8 with its mark, the line ends as they were.
    QCOMPARE(hex(fileBytes(path("p.pas"))),
             hex(QByteArray::fromHex("EFBBBF70726F6772616D20703B0D0A626567696E0D0A2020777269746"
                                     "56C6E2827D09FD180D0B8D0B2D0B5D18220E289A427293B0D0A656E64"
                                     "2E0D0A")));
    QCOMPARE(document.encoding(), SourceEncoding::Utf8WithBom);

    // From now on the file is UTF-8, and says nothing more.
    document.setText(document.text() + QStringLiteral("{ ≥ }\n"));
    // The sign ≥ is not in Windows-1251 either, so an empty message shows that the document has
    // really changed its encoding rather than converting anew at each save.
    QCOMPARE(document.save().message, QString());
    ProgramDocument again;
    QVERIFY(open(again, "p.pas"));
    QCOMPARE(again.text(), document.text());
}

// The texts in the first column are keys that the test branches on, so a new row needs a branch of
// its own there. An unknown key would leave the file alone.
void TestProgramDocument::asksBeforeOverwritingAChangedFile_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<DiskState>("state");

    QTest::newRow("written by another editor") << "other bytes" << DiskState::Changed;
    QTest::newRow("grown a line") << "a line more" << DiskState::Changed;
    QTest::newRow("the same bytes written again later") << "same bytes" << DiskState::Unchanged;
    QTest::newRow("deleted") << "deleted" << DiskState::Missing;
    QTest::newRow("left alone") << "" << DiskState::Unchanged;
}

void TestProgramDocument::asksBeforeOverwritingAChangedFile()
{
    QFETCH(QString, change);
    QFETCH(DiskState, state);

    writeFile(path("p.pas"), windows1251File);
    ProgramDocument document;
    QVERIFY(open(document, "p.pas"));
    const QString mine = QString(programText).replace("Привет", "Пока");
    document.setText(mine);
    // Built by swapping the Windows-1251 bytes of Привет for those of Пока, so the expected file
    // does not depend on the encoder under test.
    const QByteArray myBytes =
        QByteArray(windows1251File).replace("\xCF\xF0\xE8\xE2\xE5\xF2", "\xCF\xEE\xEA\xE0");

    // Stays empty for the rows "deleted" and "left alone", in which nobody writes to the file.
    QByteArray theirs;
    // Turns "program p;" into "program q;". The length stays the same, so a check that compared
    // only sizes would miss this change.
    if (change == "other bytes")
        theirs = QByteArray(windows1251File).replace("p;", "q;");
    else if (change == "a line more")
        theirs = windows1251File + "{ }\r\n";
    else if (change == "same bytes")
        theirs = windows1251File;
    if (!theirs.isEmpty()) {
        writeFile(path("p.pas"), theirs);
        QFile touched(path("p.pas"));
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // Moves the time a minute ahead, so that it differs from the one at opening even if both
        // writes fall within one tick of the file system's clock. For "same bytes" this shows that
        // a new time alone does not count as a change.
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                    QFileDevice::FileModificationTime));
    }
    if (change == "deleted")
        QVERIFY(QFile::remove(path("p.pas")));
    QCOMPARE(document.diskState(), state);

    const ProgramDocument::SaveResult refused = document.save();
    // Unchanged and Missing both save without asking. In the deleted case there is nothing to
    // overwrite, and the file is made again with the edited text.
    if (state != DiskState::Changed) {
        QCOMPARE(refused.status, Status::Saved);
        QCOMPARE(hex(fileBytes(path("p.pas"))), hex(myBytes));
        return;
    }
    QCOMPARE(refused.status, Status::ChangedOnDisk);
    QCOMPARE(refused.message, QStringLiteral("Файл «p.pas» изменила другая программа после того, "
                                             "как он был открыт или сохранён здесь."));
    QCOMPARE(hex(fileBytes(path("p.pas"))), hex(theirs));
    // A refused save changes neither side: the other program's bytes stay on disk, and the
    // document keeps its text and still counts as modified.
    QVERIFY(document.isModified());
    QCOMPARE(document.text(), mine);

    // Told to, it overwrites; from then on the file is its own again.
    QCOMPARE(document.save(ProgramDocument::IfChangedOnDisk::Overwrite).status, Status::Saved);
    QCOMPARE(hex(fileBytes(path("p.pas"))), hex(myBytes));
    QCOMPARE(document.diskState(), DiskState::Unchanged);
    document.setText(programText);
    // A plain save() is enough again, because the overwrite made the file on disk the one that the
    // document compares with.
    QCOMPARE(document.save().status, Status::Saved);
    QCOMPARE(hex(fileBytes(path("p.pas"))), hex(windows1251File));
}

// The %1 in a message stands for the folder, which is known only once the test has its temporary
// path.
void TestProgramDocument::failedSaveKeepsTheTextAndTheFile_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("message");

    QTest::newRow("its folder removed meanwhile") << "gone/p.pas"
                                                  << "Файл «p.pas» не сохранён: папки «%1» нет.";
    QTest::newRow("saved as into a folder that is a file")
        << "notes.txt/p.pas"
        << "Файл «p.pas» не сохранён: папки «%1» нет.";
}

// One row removes the open file's folder and calls save(), the other calls saveAs() with a path
// that runs through an ordinary file. Both must fail without touching the document or notes.txt.
void TestProgramDocument::failedSaveKeepsTheTextAndTheFile()
{
    QFETCH(QString, where);
    QFETCH(QString, message);

    QVERIFY(QDir(m_folder->path()).mkdir("gone"));
    writeFile(path("gone/p.pas"), windows1251File);
    writeFile(path("notes.txt"), "not a folder");
    ProgramDocument document;
    QVERIFY(open(document, "gone/p.pas"));
    const QString edited = document.text() + QStringLiteral("{ ещё }\n");
    document.setText(edited);
    // Created after opening and editing, so it counts only what the failing save would emit.
    QSignalSpy saved(&document, &ProgramDocument::saved);

    ProgramDocument::SaveResult result;
    if (where == "gone/p.pas") {
        QVERIFY(QDir(path("gone")).removeRecursively());
        result = document.save();
    } else {
        result = document.saveAs(path(where));
    }
    QCOMPARE(result.status, Status::Failed);
    // The message shows the folder as the platform writes paths, so the expected text needs the
    // same separators and the absolute path.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path(where)).absolutePath());
    QCOMPARE(result.message, message.arg(folder));
    QVERIFY(document.isModified());
    QCOMPARE(document.text(), edited);
    // A failed saveAs() must not move the document to the new path: the next save() still goes to
    // the file that was opened.
    QCOMPARE(document.filePath(), QFileInfo(path("gone/p.pas")).absoluteFilePath());
    QCOMPARE(saved.count(), 0);
    QVERIFY(!QFile::exists(path(where)));
    QCOMPARE(fileBytes(path("notes.txt")), QByteArray("not a folder"));
}

// The two rows expect different reasons, so the test makes just one of the two places read-only
// each time.
void TestProgramDocument::readOnlyPlacesSayWhy_data()
{
    QTest::addColumn<bool>("folderReadOnly");
    QTest::addColumn<QString>("message");

    QTest::newRow("read-only folder")
        << true
        << "Файл «p.pas» не сохранён: в папку «%1» нельзя записывать. Сохраните программу в "
           "другую папку (Ctrl+Shift+S).";
    QTest::newRow("read-only file") << false
                                    << "Файл «p.pas» не сохранён: он только для чтения. "
                                       "Сохраните программу в другую папку (Ctrl+Shift+S).";
}

void TestProgramDocument::readOnlyPlacesSayWhy()
{
#ifndef Q_OS_UNIX
    QSKIP("permissions are set the Unix way here");
#else
    QFETCH(bool, folderReadOnly);
    QFETCH(QString, message);

    // A process of its own saves, as nobody where the test runs as root:
    // root may write anywhere.
    const QString folder = path("class");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/p.pas";
    writeFile(file, windows1251File);
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // On Unix a folder needs its execute bits to be entered. With the read bits alone the helper
    // could not reach p.pas at all, and the save would fail for another reason.
    const auto enterable =
        readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const auto writable =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // QTemporaryDir makes its folder for its owner alone, so another user could not get to the
    // folder inside it without this.
    QVERIFY(QFile::setPermissions(m_folder->path(), enterable | QFileDevice::WriteOwner));
    // Only the one thing read-only: the folder, or the file in a folder
    // anyone may write.
    QVERIFY(QFile::setPermissions(folder, folderReadOnly ? enterable : enterable | writable));
    // In the read-only file row the folder is writable. Unix would then let a new file be renamed
    // over p.pas whatever the file's own permissions, so the refusal has to come from a look at
    // the file itself.
    QVERIFY(QFile::setPermissions(file, folderReadOnly ? readable | writable : readable));

    QProcess helper;
    // EDITING_HELPER is a macro that the build must define as the path of the helper program.
    helper.setProgram(QStringLiteral(EDITING_HELPER));
    const QString edited = QString(programText).replace("Привет", "Пока");
    helper.setArguments({QStringLiteral("save"), file, edited});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Gives the helper a home inside the test folder, so it does not pick up the settings of the
    // user who runs the tests.
    environment.insert("HOME", m_folder->path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    helper.setProcessEnvironment(environment);
    if (geteuid() == 0) {
        // Runs in the child process after the fork and before the helper starts. Only simple
        // system calls belong here, which is why it leaves through _exit() and not exit().
        helper.setChildProcessModifier([] {
            constexpr gid_t nobody = 65534;
            // The group has to change first: once setuid() has given up root, the process may no
            // longer change its group.
            if (setgid(nobody) != 0 || setuid(nobody) != 0)
                _exit(3);
        });
    }
    helper.start();
    QVERIFY(helper.waitForFinished(60000));
    // An exit code of 3 means that the change of user failed, not that the helper did.
    QCOMPARE(helper.exitCode(), 0);
    // The helper answers in lines, in a fixed order: the save's status, its message, whether the
    // document is still modified, and whether the text was kept.
    const QStringList said = QString::fromUtf8(helper.readAllStandardOutput()).split('\n');
    QVERIFY2(said.size() >= 4, qPrintable(said.join('|') + helper.readAllStandardError()));
    QCOMPARE(said.at(0), QStringLiteral("failed"));
    // Only the folder's message has a place for the path. The file's message has none, and arg()
    // would print a warning for it.
    if (message.contains("%1"))
        message = message.arg(QDir::toNativeSeparators(folder));
    QCOMPARE(said.at(1), message);
    QCOMPARE(said.at(2), QStringLiteral("modified"));
    QCOMPARE(said.at(3), QStringLiteral("text kept"));
    QCOMPARE(hex(fileBytes(file)), hex(windows1251File));
    // Hidden files are listed too, so a temporary file left behind by the failed save would show.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"p.pas"});
    // Without write permission on the folder, p.pas could not be deleted when the temporary folder
    // is cleared away, unless the test runs as root.
    QFile::setPermissions(folder, enterable | writable);
    QFile::setPermissions(file, readable | writable);
#endif
}

void TestProgramDocument::modifiedFollowsTheText()
{
    ProgramDocument document;
    // The spies are connected before the first text arrives, so the counts below run on from
    // opening: openText() adds one to replaced and one to changed, but none to modified.
    QSignalSpy modified(&document, &ProgramDocument::modifiedChanged);
    QSignalSpy changed(&document, &ProgramDocument::textChanged);
    QSignalSpy replaced(&document, &ProgramDocument::replaced);
    document.openText(ProgramDocument::Origin::Clipboard, "Программа из буфера обмена",
                      programText);
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(modified.count(), 0);
    QVERIFY(!document.isModified());

    document.setText(programText + "{ }");
    QVERIFY(document.isModified());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.last().at(0).toBool(), true);
    document.setText(programText + "{ a }");
    // modifiedChanged tells of a switch between saved and unsaved, not of each edit: the second
    // edit adds to textChanged alone.
    QCOMPARE(modified.count(), 1);
    QCOMPARE(changed.count(), 3);
    // The same text again is no change.
    document.setText(programText + "{ a }");
    QCOMPARE(changed.count(), 3);
    // Every edit undone: nothing to save.
    document.setText(programText);
    QVERIFY(!document.isModified());
    QCOMPARE(modified.count(), 2);
    QCOMPARE(modified.last().at(0).toBool(), false);

    document.setText(programText + "{ b }");
    // The text stays as it is and becomes the one to compare with. The count of 4 comes from two
    // pairs: modified and undone, then modified and discarded.
    document.discardChanges();
    QVERIFY(!document.isModified());
    QCOMPARE(document.text(), programText + "{ b }");
    QCOMPARE(modified.count(), 4);
}

void TestProgramDocument::savesAProgramWithoutAFile_data()
{
    QTest::addColumn<ProgramDocument::Origin>("origin");
    QTest::newRow("pasted") << ProgramDocument::Origin::Clipboard;
    QTest::newRow("the lesson changed") << ProgramDocument::Origin::Lesson;
    QTest::newRow("a new program") << ProgramDocument::Origin::New;
}

void TestProgramDocument::savesAProgramWithoutAFile()
{
    QFETCH(ProgramDocument::Origin, origin);

    ProgramDocument document;
    document.openText(origin, "без файла", programText);
    QVERIFY(!document.hasFile());
    QCOMPARE(document.diskState(), DiskState::NoFile);
    document.setText(QString(programText).replace("Привет", "Пока"));
    // save() has no path to write to here, so it must fail and leave the text marked as unsaved;
    // only saveAs() can give the document a file.
    const ProgramDocument::SaveResult noFile = document.save();
    QCOMPARE(noFile.status, Status::Failed);
    QVERIFY(document.isModified());

    const ProgramDocument::SaveResult result = document.saveAs(path("new.pas"));
    QCOMPARE(result.status, Status::Saved);
    // UTF-8 with its mark, in the platform's line ends.
    const QString lineEnd = platformLineEnd == LineEnd::CrLf ? "\r\n" : "\n";
    QCOMPARE(hex(fileBytes(path("new.pas"))),
             hex("\xEF\xBB\xBF" + QString(document.text()).replace("\n", lineEnd).toUtf8()));
    // From here on the document is like one opened from a file: origin, name, path and disk state
    // all follow the new file.
    QCOMPARE(document.origin(), ProgramDocument::Origin::File);
    QCOMPARE(document.name(), QStringLiteral("new.pas"));
    QCOMPARE(document.filePath(), QFileInfo(path("new.pas")).absoluteFilePath());
    QVERIFY(!document.isModified());
    QCOMPARE(document.diskState(), DiskState::Unchanged);
}

void TestProgramDocument::savesAsAnotherFileInTheSameEncoding()
{
    writeFile(path("p.pas"), windows1251File);
    ProgramDocument document;
    QVERIFY(open(document, "p.pas"));
    document.setText(QString(programText).replace("Привет", "Пока"));
    // The folder has to exist beforehand, because saveAs() fails on a missing folder and does not
    // create it.
    QVERIFY(QDir(m_folder->path()).mkdir("copy"));
    QCOMPARE(document.saveAs(path("copy/q.pas")).status, Status::Saved);
    QCOMPARE(hex(fileBytes(path("copy/q.pas"))),
             hex(QByteArray::fromHex("70726F6772616D20703B0D0A626567696E0D0A202077726974656C6E28"
                                     "27CFEEEAE027293B0D0A656E642E0D0A")));
    // Saving under another name leaves the opened file with its old bytes, although the text had
    // been edited since.
    QCOMPARE(hex(fileBytes(path("p.pas"))), hex(windows1251File));
    QCOMPARE(document.name(), QStringLiteral("q.pas"));
    QVERIFY(!document.isModified());
}

void TestProgramDocument::savesThroughALink()
{
#ifndef Q_OS_UNIX
    QSKIP("links are made the Unix way here");
#else
    QVERIFY(QDir(m_folder->path()).mkdir("real"));
    writeFile(path("real/p.pas"), windows1251File);
    QVERIFY(QFile::link(path("real/p.pas"), path("p.pas")));
    ProgramDocument document;
    QVERIFY(open(document, "p.pas"));
    document.setText(QString(programText).replace("Привет", "Пока"));
    QCOMPARE(document.save().status, Status::Saved);
    // Saving by putting a new file in place of p.pas would turn the link into an ordinary file and
    // leave real/p.pas with the old text. The save has to follow the link to its target.
    QVERIFY(QFileInfo(path("p.pas")).isSymLink());
    QCOMPARE(hex(fileBytes(path("real/p.pas"))),
             hex(QByteArray::fromHex("70726F6772616D20703B0D0A626567696E0D0A202077726974656C6E28"
                                     "27CFEEEAE027293B0D0A656E642E0D0A")));
    QCOMPARE(document.diskState(), DiskState::Unchanged);
#endif
}

void TestProgramDocument::aNamedPipeIsRefusedNotWaitedFor()
{
#ifndef Q_OS_UNIX
    QSKIP("named pipes are made the Unix way here");
#else
    // Nothing ever writes into it: opening it to read would wait for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.pas")).constData(), 0600), 0);
    // Returning at all is half of the test, since a reader that simply opened the pipe would hang
    // here.
    const auto read = readProgramFileToEdit(path("pipe.pas"));
    const auto *refusal = std::get_if<QString>(&read);
    QVERIFY(refusal);
    QCOMPARE(*refusal, QStringLiteral("Файл «pipe.pas» не удалось прочитать."));
#endif
}

// Supplies main(), which creates the application object and runs the tests. The moc output is
// included after it because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_MAIN(TestProgramDocument)
#include "tst_programdocument.moc"
