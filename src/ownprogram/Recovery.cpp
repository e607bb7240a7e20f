// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

// Saves a document's unsaved state as JSON and finds such files again after their program has
// ended. ProgramRecovery listens to the document, counts its changes and lets a timer call
// writeNow, which takes the lock before the first write. At the next start takeLeftOver tries the
// lock beside each JSON file, and a lock it can take marks the file as left over. The resulting
// LeftOverProgram holds that lock until it is discarded or destroyed, and adopt moves its text
// into the running document.
constexpr int formatVersion = 1;

// Names as the recovery file spells them, in the order of their enums.
constexpr std::array originNames = {"file", "clipboard", "lesson", "new"};
constexpr std::array encodingNames = {"utf-8", "utf-8-bom", "utf-16le", "utf-16be", "windows-1251"};
constexpr std::array lineEndNames = {"lf", "crlf", "cr"};

template <typename Enum, std::size_t size>
QString nameOf(Enum value, const std::array<const char *, size> &names)
{
    // at() throws for a value without a name, so a new enum value needs its entry in the array, at
    // the same position.
    return QString::fromLatin1(names.at(std::size_t(value)));
}

// A missing or unknown name gives nullopt, which makes fromJson reject the whole file.
template <typename Enum, std::size_t size>
std::optional<Enum> valueOf(const QJsonValue &json, const std::array<const char *, size> &names)
{
    const QString name = json.toString();
    for (std::size_t index = 0; index < size; ++index)
        if (name == QLatin1String(names.at(index)))
            return Enum(index);
    return std::nullopt;
}

QByteArray toJson(const ProgramDocument::State &state)
{
    QJsonObject stamp{{QStringLiteral("size"), state.stamp.size},
                      {QStringLiteral("lastModifiedMs"), state.stamp.lastModifiedMs},
                      {QStringLiteral("sha256"), QString::fromLatin1(state.stamp.sha256.toHex())}};
    QJsonObject object{
        {QStringLiteral("format"), formatVersion},
        {QStringLiteral("written"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("origin"), nameOf(state.origin, originNames)},
        {QStringLiteral("name"), state.name},
        {QStringLiteral("path"), state.path},
        {QStringLiteral("encoding"), nameOf(state.encoding, encodingNames)},
        {QStringLiteral("lineEnd"), nameOf(state.lineEnd, lineEndNames)},
        {QStringLiteral("stamp"), stamp},
        {QStringLiteral("text"), state.text},
        {QStringLiteral("savedText"), state.savedText},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

struct ReadBack
{
    ProgramDocument::State state;
    QDateTime written;
};

std::optional<ReadBack> fromJson(const QByteArray &bytes)
{
    // Bytes that are not JSON give an empty object, whose format reads as 0 and so fails the
    // version test below.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toInt() != formatVersion)
        return std::nullopt;
    const auto origin =
        valueOf<ProgramDocument::Origin>(object.value(QStringLiteral("origin")), originNames);
    const auto encoding =
        valueOf<pascal::SourceEncoding>(object.value(QStringLiteral("encoding")), encodingNames);
    const auto lineEnd = valueOf<LineEnd>(object.value(QStringLiteral("lineEnd")), lineEndNames);
    const QJsonValue text = object.value(QStringLiteral("text"));
    const QJsonValue savedText = object.value(QStringLiteral("savedText"));
    // Both texts and the three named values are required; a missing name, path or stamp is let
    // through with a default.
    if (!origin || !encoding || !lineEnd || !text.isString() || !savedText.isString())
        return std::nullopt;
    // If the stamp or its size is missing, the size becomes -1, which FileStamp treats as no such
    // file.
    const QJsonObject stamp = object.value(QStringLiteral("stamp")).toObject();
    ReadBack read;
    read.state = {
        *origin,
        object.value(QStringLiteral("name")).toString(),
        object.value(QStringLiteral("path")).toString(),
        text.toString(),
        savedText.toString(),
        *encoding,
        *lineEnd,
        {qint64(stamp.value(QStringLiteral("size")).toDouble(-1)),
         qint64(stamp.value(QStringLiteral("lastModifiedMs")).toDouble()),
         QByteArray::fromHex(stamp.value(QStringLiteral("sha256")).toString().toLatin1())}};
    // The time is stored in UTC and converted here, since LeftOverProgram promises local time.
    read.written =
        QDateTime::fromString(object.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs)
            .toLocalTime();
    return read;
}

// "x.json" is guarded by "x.lock" in the same folder. The writer and takeLeftOver both get the
// lock here, so they agree on its name.
std::unique_ptr<QLockFile> lockFor(const QString &recoveryFile)
{
    const QFileInfo info(recoveryFile);
    auto lock = std::make_unique<QLockFile>(
        info.dir().filePath(info.completeBaseName() + QStringLiteral(".lock")));
    // Held as long as its program runs, however long that is: only a
    // process that is gone lets it go.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

LeftOverProgram::LeftOverProgram(ProgramDocument::State state, QDateTime written, QString file,
                                 std::unique_ptr<QLockFile> lock)
    : m_state(std::move(state)), m_written(std::move(written)), m_file(std::move(file)),
      m_lock(std::move(lock))
{
}

LeftOverProgram::LeftOverProgram(LeftOverProgram &&) noexcept = default;
LeftOverProgram &LeftOverProgram::operator=(LeftOverProgram &&) noexcept = default;
LeftOverProgram::~LeftOverProgram() = default;

void LeftOverProgram::discard()
{
    // The file goes before the lock is released; the other way round, a program starting in
    // between could claim the text. A second call finds the name cleared and removes nothing.
    if (!m_file.isEmpty())
        QFile::remove(m_file);
    m_file.clear();
    m_lock.reset();
}

QString RecoveryStore::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("recovery"));
}

std::vector<LeftOverProgram> RecoveryStore::takeLeftOver(const QString &folder)
{
    std::vector<LeftOverProgram> found;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Time);
    for (const QFileInfo &info : files) {
        // The lock is taken before the file is read, so two programs starting together cannot both
        // claim it. tryLock(0) does not wait.
        auto lock = lockFor(info.filePath());
        if (!lock->tryLock(0))
            continue; // its program still runs
        QFile file(info.filePath());
        std::optional<ReadBack> read;
        if (file.open(QIODevice::ReadOnly))
            read = fromJson(file.readAll());
        if (!read) {
            file.remove();
            continue;
        }
        // The entry now owns the lock. If it is destroyed without discard(), the lock is released
        // but the file stays for a later start.
        found.emplace_back(std::move(read->state), std::move(read->written), info.filePath(),
                           std::move(lock));
    }
    // The folder listing is ordered by file time; this orders by the time stored inside each file
    // and leaves equal times as they were.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.written() > b.written(); });
    return found;
}

// A fresh UUID names the file, so programs sharing the folder do not write over each other.
// Neither file nor lock is created until the first write.
ProgramRecovery::ProgramRecovery(ProgramDocument *document, QString folder, int intervalMs,
                                 QObject *parent)
    : QObject(parent), m_document(document), m_folder(std::move(folder)),
      m_file(QDir(m_folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)
                                     + QStringLiteral(".json")))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ProgramRecovery::writeNow);
    connect(document, &ProgramDocument::textChanged, this, &ProgramRecovery::textChanged);
    connect(document, &ProgramDocument::modifiedChanged, this, &ProgramRecovery::modifiedChanged);
    // A document changed before the signals were connected would otherwise go unwritten until its
    // next change.
    if (document->isModified())
        textChanged();
}

ProgramRecovery::~ProgramRecovery() = default;

void ProgramRecovery::textChanged()
{
    ++m_changes;
    // A running timer is not restarted, so steady typing cannot put the write off: with 3000 ms,
    // changes at 0, 1000 and 2000 ms lead to one write at 3000.
    if (m_document->isModified() && !m_timer.isActive())
        m_timer.start();
}

void ProgramRecovery::modifiedChanged(bool modified)
{
    if (modified) {
        ++m_changes;
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop();
        remove();
    }
}

// The lock is kept, since later changes go to the same file. Setting the written count to 0 makes
// the next change count as unwritten.
void ProgramRecovery::remove()
{
    QFile::remove(m_file);
    m_writtenChanges = 0;
    m_failed = false;
}

bool ProgramRecovery::holdLock()
{
    // Once taken, the lock is kept for the object's lifetime. A failed attempt leaves m_lock null,
    // so the next write tries again.
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_folder))
        return false;
    auto lock = lockFor(m_file);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

bool ProgramRecovery::writeNow()
{
    m_timer.stop();
    if (!m_document->isModified())
        return true;
    // The file must also still exist: if it was deleted from outside, it is written again even
    // without new changes.
    if (m_changes == m_writtenChanges && QFileInfo::exists(m_file))
        return true;
    // QSaveFile replaces the old file only on commit, so a write that fails halfway leaves the
    // previous recovery file whole.
    QSaveFile file(m_file);
    // holdLock comes first because it creates the folder that open needs, and because an unlocked
    // recovery file would look left over to another program.
    m_failed = !holdLock() || !file.open(QIODevice::WriteOnly);
    if (!m_failed) {
        const QByteArray bytes = toJson(m_document->state());
        m_failed = file.write(bytes) != bytes.size() || !file.commit();
    }
    // m_writtenChanges is not moved on, so the same changes still count as unwritten at the next
    // call.
    if (m_failed)
        return false;
    m_writtenChanges = m_changes;
    emit written();
    return true;
}

void ProgramRecovery::adopt(LeftOverProgram &leftOver)
{
    m_document->restore(leftOver.state());
    // Makes sure writeNow sees something new, whatever signals the restore sent.
    ++m_changes;
    // The old file goes only after writeNow has succeeded, so a crash in between leaves two copies
    // and not none.
    if (writeNow())
        leftOver.discard();
}
