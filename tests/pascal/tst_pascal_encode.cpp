// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A program's text written back in the encoding its file was read in: the
// bytes of each encoding with its byte order mark, the characters an
// encoding has no place for, and every Windows-1251 byte there and back.
// The byte strings were made by Python's own codecs from the texts beside
// them.

#include "pascal/Encoding.h"

#include <QTest>

using pascal::SourceEncoding;

// Makes the encoding type known to Qt's meta-type system, which carries it through the table
// column that addColumn declares and QFETCH reads. The macro specialises a Qt template, so it
// stands at global scope with the qualified name.
Q_DECLARE_METATYPE(pascal::SourceEncoding)

class TestPascalEncode : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first, to fill the table for the slot of the same name
    // without that ending; rename the two together.
    void encodesEachEncoding_data();
    void encodesEachEncoding();
    void findsWhatAnEncodingCannotHold_data();
    void findsWhatAnEncodingCannotHold();
    void everyWindows1251ByteComesBack();
};

// Each row holds a text, the encoding to write it in and the exact bytes expected, mark included.
// The texts must all be encodable, since the test asks for that before it compares bytes.
void TestPascalEncode::encodesEachEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SourceEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII in UTF-8") << QStringLiteral("program p;\n") << SourceEncoding::Utf8
                                    << QByteArray::fromHex("70726F6772616D20703B0A");
    QTest::newRow("cyrillic in UTF-8")
        << QStringLiteral("writeln('Ёлка, №1');") << SourceEncoding::Utf8
        << QByteArray::fromHex("77726974656C6E2827D081D0BBD0BAD0B02C20E284963127293B");
    QTest::newRow("cyrillic in UTF-8 with its mark")
        << QStringLiteral("writeln('Ёлка, №1');") << SourceEncoding::Utf8WithBom
        << QByteArray::fromHex("EFBBBF77726974656C6E2827D081D0BBD0BAD0B02C20E284963127293B");
    // Nothing to encode still gives three bytes: the mark is written whatever the text's length.
    QTest::newRow("empty text in UTF-8 with its mark")
        << QString() << SourceEncoding::Utf8WithBom << QByteArray::fromHex("EFBBBF");
    // The mark FF FE is followed by each unit's low byte first, so Ж (U+0416) is 16 04 here and 04
    // 16 in the big-endian row below.
    QTest::newRow("cyrillic in UTF-16 LE")
        << QStringLiteral("a := 'Ж'; // ёлка") << SourceEncoding::Utf16LittleEndian
        << QByteArray::fromHex(
               "FFFE610020003A003D0020002700160427003B0020002F002F00200051043B043A043004");
    QTest::newRow("cyrillic in UTF-16 BE")
        << QStringLiteral("a := 'Ж'; // ёлка") << SourceEncoding::Utf16BigEndian
        << QByteArray::fromHex(
               "FEFF00610020003A003D0020002704160027003B0020002F002F00200451043B043A0430");
    // U+1F600 is held as the pair D83D DE00. Each half is swapped by itself, giving 3D D8 00 DE,
    // and the order of the halves stays.
    QTest::newRow("beyond 16 bits in UTF-16 LE")
        << QStringLiteral("// \U0001F600") << SourceEncoding::Utf16LittleEndian
        << QByteArray::fromHex("FFFE2F002F0020003DD800DE");
    QTest::newRow("beyond 16 bits in UTF-8")
        << QStringLiteral("// \U0001F600") << SourceEncoding::Utf8
        << QByteArray::fromHex("2F2F20F09F9880");
    QTest::newRow("cyrillic and signs in Windows-1251")
        << QStringLiteral("writeln('Ёлка, №1 — «ёж» €');") << SourceEncoding::Windows1251
        << QByteArray::fromHex("77726974656C6E2827A8EBEAE02C20B931209720ABB8E6BB208827293B");
    // Capital and small letters lie at no fixed distance: Є to є is AA to BA, but Ґ to ґ is A5 to
    // B4 and І to і is B2 to B3.
    QTest::newRow("Ukrainian and Serbian letters in Windows-1251")
        << QStringLiteral("Ґґ Єє Її Іі Ўў Ђђ Љљ Њњ Ћћ Џџ") << SourceEncoding::Windows1251
        << QByteArray::fromHex("A5B420AABA20AFBF20B2B320A1A2208090208A9A208C9C208E9E208F9F");
}

void TestPascalEncode::encodesEachEncoding()
{
    QFETCH(QString, text);
    QFETCH(SourceEncoding, encoding);
    QFETCH(QByteArray, bytes);

    QCOMPARE(pascal::firstUnencodable(text, encoding), qsizetype(-1));
    const std::optional<QByteArray> written = pascal::encodeSource(text, encoding);
    // QVERIFY leaves the test when the optional is empty, so the dereferences below have bytes to
    // work on.
    QVERIFY(written);
    QCOMPARE(written->toHex(' '), bytes.toHex(' '));
    // And the reader takes it for what it is.
    QCOMPARE(pascal::decodeSource(*written), text);
    // Plain ASCII has the same bytes in Windows-1251 as in UTF-8, and no mark tells them apart, so
    // detection is not compared for that encoding. The row with empty text is left to the decoding
    // check above.
    if (!text.isEmpty() && encoding != SourceEncoding::Windows1251)
        QCOMPARE(pascal::detectEncoding(*written), encoding);
}

// The last column is the index, in UTF-16 units, of the first character that does not fit, or -1
// when all of them do.
void TestPascalEncode::findsWhatAnEncodingCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SourceEncoding>("encoding");
    QTest::addColumn<int>("first");

    QTest::newRow("less-or-equal in Windows-1251")
        << QStringLiteral("if a ≤ b then") << SourceEncoding::Windows1251 << 5;
    // The three units of "// " come first, so the pair starts at 3; the index is that of its high
    // half.
    QTest::newRow("a face in Windows-1251")
        << QStringLiteral("// \U0001F600") << SourceEncoding::Windows1251 << 3;
    QTest::newRow("Greek in Windows-1251")
        << QStringLiteral("Ёж и π") << SourceEncoding::Windows1251 << 5;
    QTest::newRow("lone high surrogate in UTF-8")
        << (QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("c")) << SourceEncoding::Utf8
        << 2;
    QTest::newRow("lone low surrogate in UTF-8 with its mark")
        << (QChar(0xDC00) + QStringLiteral("c")) << SourceEncoding::Utf8WithBom << 0;
    QTest::newRow("surrogate pair in UTF-8")
        << QStringLiteral("\U0001F600") << SourceEncoding::Utf8 << -1;
    // UTF-16 stores the units as they are, so half a pair has a place there, unlike in UTF-8.
    QTest::newRow("lone surrogate in UTF-16")
        << (QStringLiteral("ab") + QChar(0xD800)) << SourceEncoding::Utf16LittleEndian << -1;
    QTest::newRow("everything else in UTF-16")
        << QStringLiteral("≤ π \U0001F600") << SourceEncoding::Utf16BigEndian << -1;
}

void TestPascalEncode::findsWhatAnEncodingCannotHold()
{
    QFETCH(QString, text);
    QFETCH(SourceEncoding, encoding);
    QFETCH(int, first);

    QCOMPARE(pascal::firstUnencodable(text, encoding), qsizetype(first));
    // The two functions must agree: bytes come back exactly when no character was reported, and a
    // text that does not fit gives no partial result. Index 0 is a real position, hence the test
    // for below zero.
    QCOMPARE(pascal::encodeSource(text, encoding).has_value(), first < 0);
}

void TestPascalEncode::everyWindows1251ByteComesBack()
{
    // Every byte but NUL, through the reader and back: the two tables
    // agree everywhere, the unassigned 0x98 included.
    QByteArray all;
    // The counter is an int because an eight-bit one could not reach 256 and end the loop.
    for (int byte = 1; byte < 256; ++byte)
        all.append(char(byte));
    // The bytes have no mark, and 80 right after 7F is a continuation byte with no lead, so they
    // cannot be UTF-8.
    QCOMPARE(pascal::detectEncoding(all), SourceEncoding::Windows1251);
    const QString text = pascal::decodeSource(all);
    // Each byte must give one UTF-16 unit, 255 in all; a dropped or doubled character shows here
    // first.
    QCOMPARE(text.size(), all.size());
    const std::optional<QByteArray> written =
        pascal::encodeSource(text, SourceEncoding::Windows1251);
    QVERIFY(written);
    QCOMPARE(written->toHex(' '), all.toHex(' '));
}

QTEST_GUILESS_MAIN(TestPascalEncode)
#include "tst_pascal_encode.moc"
