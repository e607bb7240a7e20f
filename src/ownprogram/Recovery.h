// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProgramDocument.h"

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

// Keeps the unsaved text of a program until the next start, so that a
// crash or a power cut loses a few seconds of typing at most.
//
// Each running program writes its recovery file of its own in a folder of
// the user's data (QStandardPaths' application-local data, "recovery"),
// beside a lock file it holds while it runs. A recovery file whose lock
// nobody holds was left by a program that ended without saving: the next
// start finds it (RecoveryStore::takeLeftOver) and may offer it back. The
// lock names the process; a program that runs under another application
// name than its executable's would pass for gone.

// A text that a program which has ended left unsaved, claimed for this one:
// no other program starting meanwhile is offered it too.
class LeftOverProgram
{
public:
    LeftOverProgram(ProgramDocument::State state, QDateTime written, QString file,
                    std::unique_ptr<QLockFile> lock);
    LeftOverProgram(LeftOverProgram &&) noexcept;
    LeftOverProgram &operator=(LeftOverProgram &&) noexcept;
    ~LeftOverProgram();

    const ProgramDocument::State &state() const { return m_state; }
    // When it was last written, in local time.
    const QDateTime &written() const { return m_written; }

    // Deletes the recovery file: the text was taken back, or refused.
    void discard();

private:
    ProgramDocument::State m_state;
    QDateTime m_written;
    QString m_file;
    std::unique_ptr<QLockFile> m_lock;
};

namespace RecoveryStore {

// The folder of recovery files: "recovery" in the application's own
// local data folder.
QString defaultFolder();

// The texts that programs which have ended left unsaved in `folder`, the
// most recent first. Files that cannot be read are removed.
std::vector<LeftOverProgram> takeLeftOver(const QString &folder = defaultFolder());

} // namespace RecoveryStore

// Writes one document's unsaved text to its recovery file every few
// seconds while it has changes, and removes the file once the text is
// saved or its changes are discarded. Nothing runs while nothing changes:
// a change starts one single-shot timer, which writes once.
class ProgramRecovery : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultIntervalMs = 3000;

    ProgramRecovery(ProgramDocument *document, QString folder = RecoveryStore::defaultFolder(),
                    int intervalMs = defaultIntervalMs, QObject *parent = nullptr);
    // Leaves the recovery file where it is: a document still changed when
    // its program ends is found at the next start.
    ~ProgramRecovery() override;

    // The document takes a left-over text back; written to this program's
    // own recovery file at once, then the left-over file goes.
    void adopt(LeftOverProgram &leftOver);

    // Writes now, if there is anything to write (before the program ends
    // on a signal, for instance). False when writing failed.
    bool writeNow();

    // This program's recovery file, whether or not it exists now.
    const QString &filePath() const { return m_file; }
    // Whether a write is waiting for its timer.
    bool isPending() const { return m_timer.isActive(); }
    // Whether the last write failed (a full disk, a folder not writable);
    // the next change tries again.
    bool lastWriteFailed() const { return m_failed; }

signals:
    // After each write of the recovery file.
    void written();

private:
    void textChanged();
    void modifiedChanged(bool modified);
    void remove();
    bool holdLock();

    ProgramDocument *m_document;
    QString m_folder;
    QString m_file;
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    // Counts the document's changes: the timer writes only when this has
    // moved since the last write.
    quint64 m_changes = 0;
    quint64 m_writtenChanges = 0;
    bool m_failed = false;
};
