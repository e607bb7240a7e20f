// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A program file's bytes and the text the engine reads from them: UTF-8
// with and without its mark, UTF-16 with its mark, Windows-1251 for the
// rest; the line ends a program text has whatever the file came with; and
// which bytes are no text file at all. The byte strings were made by
// Python's own codecs from the texts beside them.

#include "pascal/Encoding.h"

#include <QTest>

using pascal::SourceEncoding;

// The encoding column below is stored by Qt's meta-type system, which this macro tells about the
// type. It has to stay outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(pascal::SourceEncoding)

class TestPascalEncoding : public QObject
{
    Q_OBJECT

private slots:
    // The slots go in pairs: Qt Test calls the _data one to build the rows, then its partner once
    // for each row.
    void decodesEachEncoding_data();
    void decodesEachEncoding();
    void programTextHasPlainLineEnds_data();
    void programTextHasPlainLineEnds();
    void tellsBinaryFromText_data();
    void tellsBinaryFromText();
};

// The text column holds what decodeSource must return: no mark in it, and line ends untouched. The
// encoding column is what detectEncoding must say of the same bytes.
void TestPascalEncoding::decodesEachEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<SourceEncoding>("encoding");

    // With no bytes to judge by, the answer is UTF-8 without a mark.
    QTest::newRow("empty file") << QByteArray() << QString() << SourceEncoding::Utf8;
    // ASCII is valid UTF-8 and is reported as such. CR LF stays in the text here, since
    // decodeSource does not change line ends; programText does that.
    QTest::newRow("ASCII with CR LF")
        << QByteArray("program p;\r\nbegin\r\nend.\r\n")
        << QStringLiteral("program p;\r\nbegin\r\nend.\r\n") << SourceEncoding::Utf8;
    QTest::newRow("cyrillic in UTF-8")
        << QByteArray::fromHex("77726974656C6E2827D09FD180D0B8D0B2D0B5D1822C20D0BCD0B8D18027293B")
        << QStringLiteral("writeln('Привет, мир');") << SourceEncoding::Utf8;
    // The text is the same as in the row above, so the three mark bytes must not turn into a
    // U+FEFF at its start.
    QTest::newRow("cyrillic in UTF-8 with its mark")
        << QByteArray::fromHex(
               "EFBBBF77726974656C6E2827D09FD180D0B8D0B2D0B5D1822C20D0BCD0B8D18027293B")
        << QStringLiteral("writeln('Привет, мир');") << SourceEncoding::Utf8WithBom;
    QTest::newRow("a character beyond 16 bits in UTF-8")
        << QByteArray::fromHex("2F2F20F09F9880") << QStringLiteral("// \U0001F600")
        << SourceEncoding::Utf8;
    QTest::newRow("cyrillic in UTF-16 LE with its mark") << QByteArray::fromHex(
        "FFFE61005B0031005D0020003A003D0020002700160427003B0020002F002F00200051043B043A043004")
                                                         << QStringLiteral("a[1] := 'Ж'; // ёлка")
                                                         << SourceEncoding::Utf16LittleEndian;
    QTest::newRow("cyrillic in UTF-16 BE with its mark") << QByteArray::fromHex(
        "FEFF0061005B0031005D0020003A003D0020002704160027003B0020002F002F00200451043B043A0430")
                                                         << QStringLiteral("a[1] := 'Ж'; // ёлка")
                                                         << SourceEncoding::Utf16BigEndian;
    // After the mark, 41 00 is A and the odd 42 is half a unit. It is dropped, without a
    // replacement character, and the file still counts as UTF-16.
    QTest::newRow("UTF-16 LE cut in the middle of a character")
        << QByteArray::fromHex("FFFE410042") << QStringLiteral("A")
        << SourceEncoding::Utf16LittleEndian;
    // CF would begin a two-byte UTF-8 character, but F0 after it is no continuation byte, so the
    // bytes are read as Windows-1251.
    QTest::newRow("cyrillic in Windows-1251")
        << QByteArray::fromHex("77726974656C6E2827CFF0E8E2E5F22C20ECE8F027293B")
        << QStringLiteral("writeln('Привет, мир');") << SourceEncoding::Windows1251;
    // The alphabet runs in order from C0 to FF except Ё and ё, which sit apart at A8 and B8. The
    // byte E0 is split between the first two literals; they are joined before fromHex reads them,
    // so nothing may come between.
    QTest::newRow("every Russian letter in Windows-1251")
        << QByteArray::fromHex("C0C1C2C3C4C5A8C6C7C8C9CACBCCCDCECFD0D1D2D3D4D5D6D7D8D9DADBDCDDDEDFE"
                               "0E1E2E3E4E5B8E6E7E8E9EA"
                               "EBECEDEEEFF0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF")
        << QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя")
        << SourceEncoding::Windows1251;
    QTest::newRow("punctuation of Windows-1251")
        << QByteArray::fromHex("ABCEF2E2E5F2BB209720B935208520917892209379942088209920A720B020B1")
        << QStringLiteral("«Ответ» — №5 … ‘x’ “y” € ™ § ° ±") << SourceEncoding::Windows1251;
    QTest::newRow("Ukrainian, Belarusian and Serbian letters in Windows-1251")
        << QByteArray::fromHex("AFBFB2B3AABAA5B4A1A280908A9A8C9C8E9E8F9F")
        << QStringLiteral("ЇїІіЄєҐґЎўЂђЉљЊњЋћЏџ") << SourceEncoding::Windows1251;
    // The byte becomes the character of the same number, U+0098. A replacement character would
    // lose it, and the file could not be written back unchanged.
    QTest::newRow("the one unassigned byte of Windows-1251")
        << QByteArray::fromHex("2098") << QStringLiteral(" \u0098") << SourceEncoding::Windows1251;
    // Windows-1251 text that looks like the start of UTF-8 but is not.
    QTest::newRow("overlong UTF-8 is Windows-1251")
        << QByteArray::fromHex("C0AF") << QStringLiteral("АЇ") << SourceEncoding::Windows1251;
    // Taken bit by bit these three bytes would give U+D800, which UTF-8 forbids. They are
    // therefore three Windows-1251 characters: ED is н, A0 the no-break space and 80 Ђ.
    QTest::newRow("a UTF-8 surrogate is Windows-1251")
        << QByteArray::fromHex("EDA080") << QStringLiteral("н\u00A0Ђ")
        << SourceEncoding::Windows1251;
    // D0 asks for a second byte that is not there. One unfinished character at the end is enough
    // to rule out UTF-8 for the whole file, so D0 becomes the Cyrillic Р.
    QTest::newRow("UTF-8 cut at the end is Windows-1251")
        << QByteArray::fromHex("616263D0") << QStringLiteral("abcР") << SourceEncoding::Windows1251;
}

void TestPascalEncoding::decodesEachEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(SourceEncoding, encoding);
    QCOMPARE(pascal::detectEncoding(bytes), encoding);
    QCOMPARE(pascal::decodeSource(bytes), text);
    // The rows serve a second purpose: none may be taken for binary, neither the empty file nor
    // the UTF-16 ones with their zero bytes. A row added to the table has to meet this too.
    QVERIFY(!pascal::looksBinary(bytes));
}

// There is no encoding column: programText gets the bytes alone and has to find the encoding
// itself before it turns the line ends into LF.
void TestPascalEncoding::programTextHasPlainLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("LF") << QByteArray("program p;\nbegin\nend.\n")
                        << QStringLiteral("program p;\nbegin\nend.\n");
    QTest::newRow("CR LF") << QByteArray("program p;\r\nbegin\r\nend.\r\n")
                           << QStringLiteral("program p;\nbegin\nend.\n");
    QTest::newRow("CR alone, an old Macintosh's")
        << QByteArray("program p;\rbegin\rend.\r") << QStringLiteral("program p;\nbegin\nend.\n");
    // CR joins only an LF directly after it. After a come CR and CR LF, two ends; after b come LF
    // and CR, again two; after c one CR LF.
    QTest::newRow("mixed: CR CR LF is two line ends, LF CR too")
        << QByteArray("a\r\r\nb\n\rc\r\nd") << QStringLiteral("a\n\nb\n\nc\nd");
    QTest::newRow("CR alone in Windows-1251")
        << QByteArray::fromHex("77726974656C6E2827CFF0E8E2E5F227290D3B")
        << QStringLiteral("writeln('Привет')\n;");
    // The pair is 0D 00 0A 00 in the file, so line ends have to be looked for in decoded
    // characters, not in neighbouring bytes. The last CR has nothing after it and still ends a
    // line.
    QTest::newRow("CR LF in UTF-16 LE")
        << QByteArray::fromHex("FFFE61000D000A0062000D00") << QStringLiteral("a\nb\n");
    // E2 80 A8 is U+2028 and E2 80 A9 is U+2029. Each becomes one space, so the text stays a
    // single line and the positions after them do not move.
    QTest::newRow("line and paragraph separators in UTF-8 are blanks")
        << QByteArray::fromHex("626567696EE280A8782E20E280A9656E642E")
        << QStringLiteral("begin x.  end.");
}

// The one function through which the window and pascalrun read a program
// file: lines end where Free Pascal ends them, at LF, CR LF or CR.
void TestPascalEncoding::programTextHasPlainLineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(pascal::programText(bytes), text);
}

void TestPascalEncoding::tellsBinaryFromText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("binary");

    const QByteArray program(
        "program p;\nvar i: integer;\nbegin\n  for i := 1 to 10 do\n    writeln(i);\nend.\n");
    QTest::newRow("a program") << program << false;
    QTest::newRow("a program in Windows-1251")
        << QByteArray::fromHex("77726974656C6E2827CFF0E8E2E5F22C20ECE8F027293B") << false;
    QTest::newRow("a program in UTF-16 (its NUL bytes are text)")
        << QByteArray::fromHex("FFFE61005B0031005D0020003A003D0020002700160427003B00") << false;
    // Five of these fourteen bytes are control characters, but of kinds that text files hold, so
    // they do not make the file binary.
    QTest::newRow("tabs, form feed and an old end-of-file mark")
        << QByteArray("begin\tend.\f\r\n\x1A") << false;
    // One such byte among 77 is let pass; it takes more of them, as in the row with many, to make
    // a file binary.
    QTest::newRow("one stray control character") << (program + '\x01') << false;
    // Added as a char, because a QByteArray made from a plain C string would end at the NUL. A
    // single one among 153 bytes decides.
    QTest::newRow("a NUL byte") << (program + '\0' + program) << true;
    QTest::newRow("an executable's header")
        << QByteArray::fromHex("7F454C4602010100000000000000000003003E00") << true;
    QTest::newRow("a picture's header")
        << QByteArray::fromHex("89504E470D0A1A0A0000000D49484452") << true;
    // Thirteen of the twenty bytes are control characters. The spaces before b, c and d are
    // needed: a \x escape takes in all hex digits that follow, and these letters are hex digits.
    QTest::newRow("many control characters, no NUL")
        << QByteArray("a\x01\x02\x03 b\x04\x05\x06 c\x07\x08\x0E\x0F d\x10\x11\x12") << true;
    // The unit 00 00 is a real NUL character, while the zero in 61 00 is only the high half of a
    // letter. In UTF-16 the check has to go by units.
    QTest::newRow("a NUL character in UTF-16") << QByteArray::fromHex("FFFE610000006200") << true;
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestPascalEncoding::tellsBinaryFromText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, binary);
    QCOMPARE(pascal::looksBinary(bytes), binary);
}

// Supplies main() with a QCoreApplication and no GUI. The .moc file included after it is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestPascalEncoding)
#include "tst_pascal_encoding.moc"
