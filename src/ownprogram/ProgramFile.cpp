// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramFile.h"

#include "pascal/Encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Turns Pascal source from a file or the clipboard into a ProgramSource, or into a Russian refusal
// carried in the QString side of the same variant. Both routes share the size and line limits and
// their messages. readProgramFileToEdit wraps readProgramFile and adds the encoding, line end and
// stamp needed to write the file back, all taken from one set of bytes. The stamp functions
// describe a file's contents for a later comparison. The remaining functions derive the task line
// from a source and find the examples folder.
QString quoted(const QString &name)
{
    return QStringLiteral("«%1»").arg(name);
}

// A final line break closes the last line and does not open another: "a\nb" and "a\nb\n" both
// count 2, and "\n" alone counts 1.
int lineCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const auto breaks = int(text.count(QLatin1Char('\n')));
    return text.endsWith(QLatin1Char('\n')) ? breaks : breaks + 1;
}

// The refusal shared by files and the clipboard, or an empty string.
QString tooLong(const QString &text, const QString &what)
{
    const int lines = lineCount(text);
    if (lines > mostProgramLines)
        return QStringLiteral("%1 — %2 строк, больше %3: это не похоже на школьную программу.")
            .arg(what)
            .arg(lines)
            .arg(mostProgramLines);
    return {};
}

// The size limit is said in one place, from the constant that sets it.
QString tooBig(const QString &what)
{
    // The limit is held in bytes and shown in KiB: 262144 / 1024 gives 256.
    return QStringLiteral("%1 больше %2 КиБ: это не похоже на школьную программу.")
        .arg(what)
        .arg(largestProgramBytes / 1024);
}

} // namespace

std::variant<ProgramSource, QString> readProgramFile(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // A missing path is neither a folder nor a regular file, so this test has to come first for it
    // to get its own message.
    if (!info.exists())
        return QStringLiteral("Файла %1 нет.").arg(quoted(name));
    if (info.isDir())
        return QStringLiteral("%1 — это папка, а не файл программы.").arg(quoted(name));
    // A named pipe or a device would keep the window waiting for bytes
    // that may never come.
    if (!info.isFile())
        return QStringLiteral("Файл %1 не удалось прочитать.").arg(quoted(name));
    // Refuses on the reported size alone, before the file is opened or any of it is read.
    if (info.size() > largestProgramBytes)
        return tooBig(QStringLiteral("Файл %1").arg(quoted(name)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Файл %1 не удалось прочитать.").arg(quoted(name));
    // Read one byte past the limit: a file that grew since it was looked at
    // is still refused.
    const QByteArray bytes = file.read(largestProgramBytes + 1);
    // A failed read can also return no bytes, so the error is tested before emptiness; otherwise
    // such a file would be reported as empty.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Файл %1 не удалось прочитать.").arg(quoted(name));
    if (bytes.size() > largestProgramBytes)
        return tooBig(QStringLiteral("Файл %1").arg(quoted(name)));
    if (bytes.isEmpty())
        return QStringLiteral("Файл %1 пуст.").arg(quoted(name));
    // Works on the raw bytes, before they are decoded into text.
    if (pascal::looksBinary(bytes))
        return QStringLiteral("Файл %1 — не текст программы.").arg(quoted(name));
    const QString text = pascal::programText(bytes);
    // A file of nothing but spaces and line breaks has bytes, yet gets the same answer as an empty
    // one.
    if (text.trimmed().isEmpty())
        return QStringLiteral("Файл %1 пуст.").arg(quoted(name));
    const QString longText = tooLong(text, QStringLiteral("В файле %1").arg(quoted(name)));
    if (!longText.isEmpty())
        return longText;
    return ProgramSource{name, text};
}

std::variant<ProgramSource, QString> programFromClipboard(const QString &clipboard)
{
    // Line ends are made uniform first, because ProgramSource promises '\n' alone and lineCount
    // counts only that character.
    const QString text = pascal::withPlainLineEnds(clipboard);
    const QString trimmed = text.trimmed();
    // The word boundary accepts "PROGRAM Sort;" but not "programs". Being static, the expression
    // is built once, on the first call.
    static const QRegularExpression startsWithProgram(QStringLiteral("^program\\b"),
                                                      QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression holdsBegin(QStringLiteral("\\bbegin\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The first test is enough by itself. Without a program heading the text must hold begin and
    // also finish with "end.", so a comment after the final "end." is accepted only when the
    // heading is there.
    const bool program = startsWithProgram.match(trimmed).hasMatch()
                         || (holdsBegin.match(trimmed).hasMatch()
                             && trimmed.endsWith(QLatin1String("end."), Qt::CaseInsensitive));
    if (!program)
        return QStringLiteral("В буфере обмена нет программы на Паскале: текст программы "
                              "начинается словом program или содержит begin и кончается end.");
    // The limit is in bytes, so the text is measured as UTF-8, where a Cyrillic letter takes two:
    // 140000 such letters make 280000 bytes and are refused.
    if (text.toUtf8().size() > largestProgramBytes)
        return tooBig(QStringLiteral("Текст в буфере обмена"));
    const QString longText = tooLong(text, QStringLiteral("В буфере обмена"));
    if (!longText.isEmpty())
        return longText;
    // The false marks a text without a file, so taskLineOf shows this name as it stands, without
    // the prefix it puts before file names.
    return ProgramSource{QStringLiteral("Программа из буфера обмена"), text, false};
}

QString taskLineOf(const ProgramSource &source)
{
    QString fallback =
        source.fromFile ? QStringLiteral("Программа: %1").arg(source.name) : source.name;
    const QString text = source.text.trimmed();
    QString comment;
    // A compiler directive, {$mode objfpc} or (*$H+*), says nothing of
    // the task.
    if (text.startsWith(QLatin1String("{$")) || text.startsWith(QLatin1String("(*$")))
        return fallback;
    if (text.startsWith(QLatin1Char('{'))) {
        // For "{Sort}" the closing brace is at 5, and mid(1, 4) gives "Sort". A comment that is
        // never closed falls back to the name.
        const auto end = text.indexOf(QLatin1Char('}'));
        if (end < 0)
            return fallback;
        comment = text.mid(1, end - 1);
    } else if (text.startsWith(QLatin1String("(*"))) {
        // The search starts after the opening pair, so that in "(*)" the opening star is not taken
        // for part of the closing mark.
        const auto end = text.indexOf(QLatin1String("*)"), 2);
        if (end < 0)
            return fallback;
        comment = text.mid(2, end - 2);
    } else if (text.startsWith(QLatin1String("//"))) {
        // A comment of `//` lines goes on while the lines go on starting so.
        QStringList lines;
        // A blank line also ends the comment, since it does not start with the slashes.
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const QString trimmedLine = line.trimmed();
            if (!trimmedLine.startsWith(QLatin1String("//")))
                break;
            lines.append(trimmedLine.mid(2));
        }
        comment = lines.join(QLatin1Char('\n'));
    } else {
        return fallback;
    }
    QStringList lines;
    for (const QString &line : comment.split(QLatin1Char('\n'))) {
        const QString trimmedLine = line.trimmed();
        if (!trimmedLine.isEmpty())
            lines.append(trimmedLine);
    }
    // A comment holding only blank lines leaves nothing to show, so the name is used instead.
    return lines.isEmpty() ? fallback : lines.join(QLatin1Char(' '));
}

QString examplesFolder(const QString &programFolder)
{
    const QDir beside(programFolder);
    QStringList candidates = {beside.filePath(QStringLiteral("../share/arrayswap/examples")),
                              beside.filePath(QStringLiteral("examples"))};
#ifdef ARRAYSWAP_SOURCE_EXAMPLES
    candidates.append(QStringLiteral(ARRAYSWAP_SOURCE_EXAMPLES));
#endif
    // The order of the candidates is their priority. cleanPath then resolves the ".." that the
    // first one contains.
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    return {};
}

#include <QCryptographicHash>

LineEnd nativeLineEnd()
{
#ifdef Q_OS_WIN
    return LineEnd::CrLf;
#else
    return LineEnd::Lf;
#endif
}

LineEnd lineEndOf(const QString &text)
{
    qsizetype crlf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar c = text.at(index);
        if (c == QLatin1Char('\r')) {
            // A CR with an LF right after it counts once as a pair, and the index skips the LF so
            // it is not counted again. "a\r\nb\rc" gives one CR LF and one CR; the tie goes to CR
            // LF.
            if (index + 1 < text.size() && text.at(index + 1) == QLatin1Char('\n')) {
                ++crlf;
                ++index;
            } else {
                ++cr;
            }
        } else if (c == QLatin1Char('\n')) {
            ++lf;
        }
    }
    if (crlf == 0 && lf == 0 && cr == 0)
        return nativeLineEnd();
    if (crlf >= lf && crlf >= cr)
        return LineEnd::CrLf;
    return lf >= cr ? LineEnd::Lf : LineEnd::Cr;
}

// Size and hash come from the bytes given, and only the time is looked up on disk, so call it
// while the file at `path` holds exactly these bytes.
FileStamp stampOfBytes(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    return {bytes.size(), info.lastModified().toMSecsSinceEpoch(),
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
}

FileStamp stampOfFile(const QString &path)
{
    const QFileInfo info(path);
    // The default stamp has size -1, so exists() is false for it. Testing for a regular file
    // before opening also avoids waiting on a named pipe.
    if (!info.isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file far larger than any program is another file, whatever its
    // bytes: its size alone tells it apart.
    if (file.size() > largestProgramBytes)
        return {file.size(), info.lastModified().toMSecsSinceEpoch(), {}};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return stampOfBytes(path, bytes);
}

std::variant<ProgramFile, QString> readProgramFileToEdit(const QString &path)
{
    // The file is read again after readProgramFile has checked it: when
    // the bytes before and after agree, they are the bytes it read.
    const auto readBytes = [&path] {
        // Only a file's bytes: opening a named pipe or a device would wait
        // for a writer that may never come (readProgramFile refuses them).
        if (!QFileInfo(path).isFile())
            return QByteArray();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.read(largestProgramBytes + 1);
    };
    constexpr int attempts = 3;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QByteArray before = readBytes();
        auto read = readProgramFile(path);
        // A refusal is returned at once; only a file that changes between the reads is tried
        // again.
        if (auto *refusal = std::get_if<QString>(&read))
            return std::move(*refusal);
        const QByteArray after = readBytes();
        // Different bytes mean the text may belong to neither read, so the whole round starts
        // over, three times at most.
        if (before != after)
            continue;
        const QString absolute = QFileInfo(path).absoluteFilePath();
        // The line ends are taken from the freshly decoded bytes, because the text inside the
        // ProgramSource has already had its own made uniform.
        return ProgramFile{std::get<ProgramSource>(std::move(read)), absolute,
                           pascal::detectEncoding(after), lineEndOf(pascal::decodeSource(after)),
                           stampOfBytes(absolute, after)};
    }
    return QStringLiteral("Файл %1 меняется, пока его читают: откройте его ещё раз.")
        .arg(quoted(QFileInfo(path).fileName()));
}
