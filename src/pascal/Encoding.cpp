// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Encoding.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace pascal {

namespace {

// Windows-1251 from 0x80 to 0xBF; 0xC0..0xFF are А..я in order. 0x98 is
// unassigned and kept as the control character Windows gives it.
constexpr std::array<char16_t, 64> windows1251Upper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};

// The length is checked first, so the loop below never reads past the end; input shorter than the
// mark, empty input included, does not match.
bool startsWith(const QByteArray &bytes, std::initializer_list<std::uint8_t> mark)
{
    if (bytes.size() < static_cast<qsizetype>(mark.size()))
        return false;
    qsizetype i = 0;
    for (const std::uint8_t byte : mark) {
        // The cast matters where char is signed: 0xEF would otherwise compare as a negative number
        // and never equal the mark's byte.
        if (static_cast<std::uint8_t>(bytes[i++]) != byte)
            return false;
    }
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        std::uint32_t code = 0;
        std::uint32_t lowest = 0;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and 0x80 to 0xBF only continue a
        // sequence, so these leads fall through to the final else, as do those above 0xF4.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1FU;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0FU;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07U;
            lowest = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the input is invalid; this check also keeps the loop
        // below within the bytes.
        if (i + length > size)
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0U) != 0x80U)
                return false;
            code = (code << 6) | (next & 0x3FU);
        }
        // Catches what the lead byte alone cannot rule out: E0 80 80 gives 0, below 0x800, so it
        // is overlong; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Expects the two-byte mark that detectEncoding found and starts after it. Units are copied one by
// one, so surrogate pairs stay pairs and lone halves are kept.
QString fromUtf16(const QByteArray &bytes, bool bigEndian)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // An odd last byte is no character.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
        // The bytes 10 04 make 0x0410 in little-endian order and 0x1004 in big-endian order.
        const auto unit =
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
        text += QChar(unit);
    }
    return text;
}

// Cannot fail, since each byte has a character: 0xE0 becomes 0x0410 + 0x20 = 0x0430, and 0xA8
// takes entry 40 of the table, 0x0401.
QString fromWindows1251(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code < 0x80)
            text += QChar(static_cast<char16_t>(code));
        else if (code >= 0xC0)
            text += QChar(static_cast<char16_t>(0x0410 + (code - 0xC0)));
        else
            text += QChar(windows1251Upper[code - 0x80]);
    }
    return text;
}

} // namespace

// The marks come before the UTF-8 check because EF BB BF is itself valid UTF-8 and would be
// reported as plain Utf8. Empty and pure ASCII input count as Utf8. Windows-1251 comes last
// because it accepts any bytes and so could not rule itself out.
SourceEncoding detectEncoding(const QByteArray &bytes)
{
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return SourceEncoding::Utf8WithBom;
    if (startsWith(bytes, {0xFF, 0xFE}))
        return SourceEncoding::Utf16LittleEndian;
    if (startsWith(bytes, {0xFE, 0xFF}))
        return SourceEncoding::Utf16BigEndian;
    if (isValidUtf8(bytes))
        return SourceEncoding::Utf8;
    return SourceEncoding::Windows1251;
}

QString decodeSource(const QByteArray &bytes)
{
    switch (detectEncoding(bytes)) {
    case SourceEncoding::Utf8WithBom:
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    case SourceEncoding::Utf16LittleEndian: return fromUtf16(bytes, false);
    case SourceEncoding::Utf16BigEndian: return fromUtf16(bytes, true);
    case SourceEncoding::Utf8: return QString::fromUtf8(bytes);
    case SourceEncoding::Windows1251: break;
    }
    return fromWindows1251(bytes);
}

// The pair must be replaced before the single carriage return, or each "\r\n" would become two
// line feeds. The Unicode separators become spaces, so they start no new line; only the pair
// shortens the text.
QString withPlainLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char(' '));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char(' '));
    return text;
}

// Line ends are replaced after decoding, because in UTF-16 a byte 0x0D or 0x0A may be half of
// another character.
QString programText(const QByteArray &bytes)
{
    return withPlainLineEnds(decodeSource(bytes));
}

bool looksBinary(const QByteArray &bytes)
{
    const SourceEncoding encoding = detectEncoding(bytes);
    const bool wide =
        encoding == SourceEncoding::Utf16LittleEndian || encoding == SourceEncoding::Utf16BigEndian;
    // UTF-16 is exempt because its ASCII characters each contain a zero byte; for it, the loop
    // below looks for a whole zero unit instead.
    if (!wide && bytes.contains('\0'))
        return true;
    const QString text = decodeSource(bytes);
    qsizetype controls = 0;
    for (const QChar symbol : text) {
        const char16_t code = symbol.unicode();
        if (code == 0)
            return true;
        // Tab, line feed, form feed, carriage return, and Ctrl+Z that old
        // editors put at the end of a file.
        const bool textControl =
            code == u'\t' || code == u'\n' || code == u'\f' || code == u'\r' || code == 0x1A;
        if ((code < 0x20 && !textControl) || code == 0x7F)
            ++controls;
    }
    // True when more than one character in twenty is a control: in 100 characters, 5 give 100 >
    // 100, which is false, and 6 give true. Empty input gives 0 > 0, so it is not binary.
    return controls * 20 > text.size();
}

} // namespace pascal

namespace pascal {

namespace {

// The Windows-1251 byte of a character, or nothing.
std::optional<char> toWindows1251(char16_t code)
{
    if (code < 0x80)
        return char(code);
    if (code >= 0x0410 && code <= 0x044F)
        return char(0xC0 + (code - 0x0410));
    // The inverse of the table lookup in fromWindows1251: 0x0401 is found at index 40 and gives
    // 0x80 + 40 = 0xA8.
    for (std::size_t index = 0; index < windows1251Upper.size(); ++index)
        if (windows1251Upper[index] == code)
            return char(0x80 + index);
    return std::nullopt;
}

// Whether the code unit at `index` is half of a surrogate pair with no
// other half beside it.
bool isLoneSurrogate(const QString &text, qsizetype index)
{
    const QChar unit = text.at(index);
    if (unit.isHighSurrogate())
        return index + 1 >= text.size() || !text.at(index + 1).isLowSurrogate();
    if (unit.isLowSurrogate())
        return index == 0 || !text.at(index - 1).isHighSurrogate();
    return false;
}

// The mark is written first, because detectEncoding recognises UTF-16 by nothing else. It goes
// through the same append, so 0xFEFF comes out as FF FE or FE FF to match the byte order.
QByteArray toUtf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    const auto append = [&](char16_t unit) {
        const auto high = char(unit >> 8);
        const auto low = char(unit & 0xFFU);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    };
    append(0xFEFF);
    for (const QChar unit : text)
        append(unit.unicode());
    return bytes;
}

} // namespace

// Returns an index in UTF-16 code units, or −1 when the whole text fits. UTF-16 takes any unit,
// even a lone surrogate, so nothing is checked for it.
qsizetype firstUnencodable(const QString &text, SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::Utf16LittleEndian:
    case SourceEncoding::Utf16BigEndian: return -1;
    case SourceEncoding::Utf8:
    case SourceEncoding::Utf8WithBom:
        for (qsizetype index = 0; index < text.size(); ++index)
            if (isLoneSurrogate(text, index))
                return index;
        return -1;
    case SourceEncoding::Windows1251: break;
    }
    // A character above U+FFFF is reported at its high surrogate, as neither half has a
    // Windows-1251 byte.
    for (qsizetype index = 0; index < text.size(); ++index)
        if (!toWindows1251(text.at(index).unicode()))
            return index;
    return -1;
}

// Gives nothing rather than replacing characters that do not fit. The encoding may not survive a
// round trip: Windows-1251 output that is pure ASCII, or happens to be valid UTF-8 such as D0 B0,
// is detected as Utf8 when read again.
std::optional<QByteArray> encodeSource(const QString &text, SourceEncoding encoding)
{
    if (firstUnencodable(text, encoding) >= 0)
        return std::nullopt;
    switch (encoding) {
    case SourceEncoding::Utf8: return text.toUtf8();
    case SourceEncoding::Utf8WithBom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case SourceEncoding::Utf16LittleEndian: return toUtf16(text, false);
    case SourceEncoding::Utf16BigEndian: return toUtf16(text, true);
    case SourceEncoding::Windows1251: break;
    }
    QByteArray bytes;
    bytes.reserve(text.size());
    // The dereference relies on firstUnencodable having found a byte for every unit above.
    for (const QChar unit : text)
        bytes.append(*toWindows1251(unit.unicode()));
    return bytes;
}

} // namespace pascal
