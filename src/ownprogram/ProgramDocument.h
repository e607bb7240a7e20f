// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ProgramFile.h"
#include "pascal/Encoding.h"

#include <QObject>
#include <QString>

// The program a teacher edits in the window: its text, where it came from,
// whether it has changes not yet saved, and writing it back to its file the
// way the file was written (encoding, byte order mark, line ends). It shows
// nothing and asks nothing: where a question is due (the file changed on
// disk, it has no file yet) it says so and leaves the asking to the window.
//
// The text's lines end in '\n' alone, as the engine and the listing take
// it; the file's own line end comes back on saving.
class ProgramDocument : public QObject
{
    Q_OBJECT

public:
    // Where the text came from when it was taken in.
    enum class Origin { File, Clipboard, Lesson, New };

    // Written as when the program has no file of its own yet, and where the
    // file's own encoding cannot hold a character: UTF-8 with its mark,
    // which this program, Free Pascal and the editors of Windows all read
    // as UTF-8, where a file without the mark passes for Windows-1251 in
    // older ones.
    static constexpr pascal::SourceEncoding newFileEncoding = pascal::SourceEncoding::Utf8WithBom;

    explicit ProgramDocument(QObject *parent = nullptr);

    // Takes in a program, with no changes: from a file, or from somewhere
    // that is no file (the clipboard, the lesson, a new program's
    // template), called `name` until it is saved.
    void openFile(const ProgramFile &file);
    void openText(Origin origin, const QString &name, const QString &text);

    const QString &text() const { return m_text; }
    // The text as edited: changed when it differs from the text as taken
    // in or last saved, so that undoing every edit leaves nothing to save.
    void setText(const QString &text);
    bool isModified() const { return m_text != m_savedText; }
    // The teacher chose not to save: the text stays as it is, with nothing
    // to save, and its recovery goes.
    void discardChanges();

    Origin origin() const { return m_origin; }
    bool hasFile() const { return m_origin == Origin::File; }
    // The file's name, or the name given to openText.
    const QString &name() const { return m_name; }
    // The file's absolute path; empty without a file.
    const QString &filePath() const { return m_path; }
    pascal::SourceEncoding encoding() const { return m_encoding; }
    LineEnd lineEnd() const { return m_lineEnd; }
    // The file as it was read or last written.
    const FileStamp &stamp() const { return m_stamp; }

    // The file on disk against what it held when it was read or written.
    enum class DiskState { NoFile, Unchanged, Changed, Missing };
    DiskState diskState() const;

    struct SaveResult
    {
        enum class Status {
            Saved,
            ChangedOnDisk, // nothing written: someone changed the file since
            Failed,        // nothing written, the old file as it was
        };
        Status status = Status::Saved;
        // In Russian, for the teacher: why it failed, what changed on
        // disk, or, when saved, that the file is now in another encoding;
        // empty when there is nothing to say.
        QString message;
    };
    enum class IfChangedOnDisk { Refuse, Overwrite };
    // Writes the text to its file: a new file first, renamed over the old
    // one, so that a failure leaves the old file whole. A file someone
    // else changed since it was read or written is left alone unless
    // `Overwrite` says otherwise; a file deleted meanwhile is written anew.
    SaveResult save(IfChangedOnDisk ifChanged = IfChangedOnDisk::Refuse);
    // Writes the text to `path`, which becomes the document's file, in the
    // document's encoding and line ends.
    SaveResult saveAs(const QString &path);

    // The whole document as a value, for keeping it until the next start.
    struct State
    {
        Origin origin = Origin::New;
        QString name;
        QString path;
        QString text;
        QString savedText; // as taken in or last saved
        pascal::SourceEncoding encoding = newFileEncoding;
        LineEnd lineEnd = LineEnd::Lf;
        FileStamp stamp;
    };
    State state() const;
    // Takes a kept state back: the text with its changes, still to save.
    void restore(const State &state);

signals:
    // After every change of the text, whoever made it.
    void textChanged();
    void modifiedChanged(bool modified);
    // Another program took this one's place (openFile, openText, restore).
    void replaced();
    void saved();

private:
    // Sets everything at once, then says what changed.
    void take(const State &state);
    SaveResult writeTo(const QString &path);

    Origin m_origin = Origin::New;
    QString m_name;
    QString m_path;
    QString m_text;
    QString m_savedText;
    pascal::SourceEncoding m_encoding = newFileEncoding;
    LineEnd m_lineEnd = nativeLineEnd();
    FileStamp m_stamp;
};

// What the save question and the save dialog call an encoding: "UTF-8",
// "UTF-16", "Windows-1251".
QString encodingName(pascal::SourceEncoding encoding);
