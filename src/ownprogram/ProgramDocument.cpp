// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Keeps one program's text together with the encoding, line end and stamp of its file, and writes
// it back. Opening a file, opening a text and restoring a kept state each build a State and hand
// it to take, which replaces every field before it emits a signal. Both ways of saving end in
// writeTo, which touches the fields only once the file is committed. Being modified is not stored
// but follows from comparing the text with the saved text, so code that changes either compares
// before and after, or checks first, and signals only a real change.
QString quoted(const QString &name)
{
    return QStringLiteral("«%1»").arg(name);
}

// Lf leaves the switch for the shared return at the end, so "\n" is also the fallback.
QLatin1String lineEndText(LineEnd lineEnd)
{
    switch (lineEnd) {
    case LineEnd::CrLf: return QLatin1String("\r\n");
    case LineEnd::Cr: return QLatin1String("\r");
    case LineEnd::Lf: break;
    }
    return QLatin1String("\n");
}

// The character at `index` as a teacher would find it: itself, with its
// code, and the line and column where it stands.
QString characterAt(const QString &text, qsizetype index)
{
    const QChar unit = text.at(index);
    QString shown(unit);
    char32_t code = unit.unicode();
    // A character beyond U+FFFF takes two units: D83D followed by DE00 is shown whole, with the
    // code U+1F600.
    if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
        shown += text.at(index + 1);
        code = QChar::surrogateToUcs4(unit, text.at(index + 1));
    }
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), index) + 1;
    const qsizetype line = text.left(lineStart).count(QLatin1Char('\n')) + 1;
    // Padded to four digits: 0x41 becomes U+0041, while longer codes keep their length.
    const QString codeText =
        QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    if (unit.isSurrogate() && shown.size() == 1)
        shown = codeText; // half a character shows as nothing
    else
        shown = QStringLiteral("«%1», %2").arg(shown, codeText);
    return QStringLiteral("%1 в строке %2, позиция %3")
        .arg(shown)
        .arg(line)
        .arg(index - lineStart + 1);
}

// Why the file at `path` could not be written, in words a teacher can act
// on; the system's own words for the rare rest.
QString saveFailure(const QString &path, const QString &systemError)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString name = quoted(file.fileName());
    const QString elsewhere = QStringLiteral("Сохраните программу в другую папку (Ctrl+Shift+S).");
    // Tested first, because a missing folder would fail the writable test below too and get the
    // wrong explanation.
    if (!folder.isDir())
        return QStringLiteral("Файл %1 не сохранён: папки %2 нет.")
            .arg(name, quoted(QDir::toNativeSeparators(folder.absoluteFilePath())));
    if (file.exists() && !file.isWritable())
        return QStringLiteral("Файл %1 не сохранён: он только для чтения. %2").arg(name, elsewhere);
    if (!folder.isWritable())
        return QStringLiteral("Файл %1 не сохранён: в папку %2 нельзя записывать. %3")
            .arg(name, quoted(QDir::toNativeSeparators(folder.absoluteFilePath())), elsewhere);
    return QStringLiteral("Файл %1 не сохранён: %2. Программа осталась в окне; попробуйте "
                          "сохранить её в другую папку (Ctrl+Shift+S).")
        .arg(name, systemError);
}

} // namespace

QString encodingName(pascal::SourceEncoding encoding)
{
    switch (encoding) {
    case pascal::SourceEncoding::Utf8:
    case pascal::SourceEncoding::Utf8WithBom: return QStringLiteral("UTF-8");
    case pascal::SourceEncoding::Utf16LittleEndian:
    case pascal::SourceEncoding::Utf16BigEndian: return QStringLiteral("UTF-16");
    case pascal::SourceEncoding::Windows1251: break;
    }
    return QStringLiteral("Windows-1251");
}

ProgramDocument::ProgramDocument(QObject *parent) : QObject(parent) {}

void ProgramDocument::openFile(const ProgramFile &file)
{
    // The text goes in twice, as the text and as the saved text, which is what makes a freshly
    // opened program unmodified.
    take({Origin::File, QFileInfo(file.path).fileName(), file.path, file.source.text,
          file.source.text, file.encoding, file.lineEnd, file.stamp});
}

void ProgramDocument::openText(Origin origin, const QString &name, const QString &text)
{
    take({origin, name, {}, text, text, newFileEncoding, nativeLineEnd(), {}});
}

void ProgramDocument::restore(const State &state)
{
    take(state);
}

ProgramDocument::State ProgramDocument::state() const
{
    return {m_origin, m_name, m_path, m_text, m_savedText, m_encoding, m_lineEnd, m_stamp};
}

void ProgramDocument::take(const State &state)
{
    // Has to be read before the fields below are overwritten, or the comparison at the end would
    // never see a change.
    const bool wasModified = isModified();
    const bool textDiffers = state.text != m_text;
    m_origin = state.origin;
    m_name = state.name;
    // A path is kept only with the origin File, so hasFile() and an empty path agree.
    m_path = state.origin == Origin::File ? state.path : QString();
    m_text = state.text;
    m_savedText = state.savedText;
    m_encoding = state.encoding;
    m_lineEnd = state.lineEnd;
    m_stamp = state.stamp;
    emit replaced();
    if (textDiffers)
        emit textChanged();
    if (isModified() != wasModified)
        emit modifiedChanged(isModified());
}

void ProgramDocument::setText(const QString &text)
{
    // Setting the same text again emits nothing, so a slot of textChanged may hand the text back
    // without starting a loop.
    if (text == m_text)
        return;
    const bool wasModified = isModified();
    m_text = text;
    emit textChanged();
    if (isModified() != wasModified)
        emit modifiedChanged(isModified());
}

void ProgramDocument::discardChanges()
{
    if (!isModified())
        return;
    // The saved text moves to the edited one, not the reverse. With "a" saved and "b" typed, "b"
    // now counts as saved, and typing "a" again is a change. The stamp stays, so diskState() still
    // compares with the file's real contents.
    m_savedText = m_text;
    emit modifiedChanged(false);
}

ProgramDocument::DiskState ProgramDocument::diskState() const
{
    if (!hasFile())
        return DiskState::NoFile;
    const FileStamp now = stampOfFile(m_path);
    if (!now.exists())
        return DiskState::Missing;
    // The time alone proves nothing: a file copied back or only touched
    // holds the same bytes.
    if (now.size != m_stamp.size || now.sha256 != m_stamp.sha256)
        return DiskState::Changed;
    return DiskState::Unchanged;
}

ProgramDocument::SaveResult ProgramDocument::save(IfChangedOnDisk ifChanged)
{
    if (!hasFile())
        return {SaveResult::Status::Failed,
                QStringLiteral("У программы ещё нет файла: выберите, куда её сохранить.")};
    if (ifChanged == IfChangedOnDisk::Refuse && diskState() == DiskState::Changed)
        return {SaveResult::Status::ChangedOnDisk,
                QStringLiteral("Файл %1 изменила другая программа после того, как он был "
                               "открыт или сохранён здесь.")
                    .arg(quoted(m_name))};
    return writeTo(m_path);
}

ProgramDocument::SaveResult ProgramDocument::saveAs(const QString &path)
{
    // Made absolute now, so that a later save() reaches the same file even if the working
    // directory changes.
    return writeTo(QFileInfo(path).absoluteFilePath());
}

ProgramDocument::SaveResult ProgramDocument::writeTo(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    pascal::SourceEncoding encoding = m_encoding;
    QString note;
    const qsizetype lost = pascal::firstUnencodable(m_text, encoding);
    if (lost >= 0) {
        // Rather than a character lost, or a question the teacher cannot
        // answer without knowing encodings: UTF-8, and a word on why.
        encoding = pascal::firstUnencodable(m_text, newFileEncoding) < 0
                       ? newFileEncoding
                       : pascal::SourceEncoding::Utf16LittleEndian;
        note = QStringLiteral("В кодировке %1, в которой был файл %2, нет знака %3. Файл сохранён "
                              "в кодировке %4.")
                   .arg(encodingName(m_encoding), quoted(name), characterAt(m_text, lost),
                        encodingName(encoding));
    }
    // Line ends are converted in a copy; m_text keeps its bare '\n', which characterAt() and the
    // comparison with the saved text count on.
    QString withLineEnds = m_text;
    if (m_lineEnd != LineEnd::Lf)
        withLineEnds.replace(QLatin1Char('\n'), lineEndText(m_lineEnd));
    // Dereferenced without a check, so this relies on the encoding chosen above holding the whole
    // text.
    const QByteArray bytes = *pascal::encodeSource(withLineEnds, encoding);

    // Through a link, QSaveFile writes where it points and keeps the link.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {SaveResult::Status::Failed, saveFailure(path, file.errorString())};
    // Until commit() succeeds the bytes are only in a temporary file, and returning early drops
    // it. The fields are still untouched then, so the document keeps its old path and its unsaved
    // changes.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return {SaveResult::Status::Failed, saveFailure(path, file.errorString())};

    const bool wasModified = isModified();
    m_origin = Origin::File;
    m_path = path;
    m_name = name;
    m_encoding = encoding;
    // Made from the bytes just written, so the next diskState() compares the file with what was
    // saved here.
    m_stamp = stampOfBytes(path, bytes);
    m_savedText = m_text;
    if (wasModified)
        emit modifiedChanged(false);
    emit saved();
    return {SaveResult::Status::Saved, note};
}
