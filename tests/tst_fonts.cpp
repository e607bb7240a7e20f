// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The face the window is laid out for, added by the program for itself. Runs
// with a font configuration that holds the system's fonts only
// (tests/system-fonts.conf), so that no Tahoma reaches Qt but through the
// program, whatever earlier set-ups left on the machine.

#include "CaptionInk.h"
#include "ViewHelpers.h"
#include "platform/PrivateFont.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QRawFont>
#include <QTest>

namespace {

const QString wineTahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");

// Every caption of the first tab must show on screen: the labels of the
// memory and screen areas and the task line, the boxes' "?!", the listing
// rows in view and the button captions.
void checkEveryCaptionShows(TForm1 &window)
{
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect listingInView(window.ScrollBox1->viewport()->mapTo(&window, QPoint(0, 0)),
                              window.ScrollBox1->viewport()->size());
    int checked = 0;
    for (const TLabel *label : window.findChildren<TLabel *>()) {
        if (label->caption().trimmed().isEmpty() || !label->isVisibleTo(&window))
            continue;
        QRect area(label->mapTo(&window, QPoint(0, 0)), label->size());
        if (label->parentWidget() == window.CodePanel || label->parentWidget() == window.NPanel) {
            if (!listingInView.contains(area))
                continue;
        }
        ++checked;
        // 12: the listing's line numbers are the faintest, 233 grey on white.
        QVERIFY2(inkBounds(shown, area, toQColor(label->color()).rgb(), 12).isValid(),
                 qPrintable(QStringLiteral("label %1 \"%2\" shows no letters")
                                .arg(label->objectName(), label->caption())));
    }
    for (const TPanel *box : window.findChildren<TPanel *>()) {
        if (box->caption() != QStringLiteral("?!"))
            continue;
        ++checked;
        const QRect area(box->mapTo(&window, box->captionRect().topLeft()),
                         box->captionRect().size());
        QVERIFY2(inkBounds(shown, area, toQColor(box->color()).rgb(), 40).isValid(),
                 qPrintable(QStringLiteral("box %1 shows no \"?!\"").arg(box->objectName())));
    }
    for (const QPushButton *button : window.findChildren<QPushButton *>()) {
        // The buttons of calls are there only for a program with
        // subprograms.
        if (!button->isVisibleTo(&window))
            continue;
        ++checked;
        const QRect face(button->mapTo(&window, QPoint(3, 3)), button->size() - QSize(6, 6));
        QVERIFY2(captionRightOfGlyph(shown, face, 40).isValid(),
                 qPrintable(QStringLiteral("button %1 shows no caption").arg(button->text())));
    }
    // Four captions in the memory area, fifteen cells and three boxes, the
    // task line, listing rows and five buttons at least.
    QVERIFY2(checked > 30, qPrintable(QStringLiteral("only %1 captions checked").arg(checked)));
}

} // namespace

class FontsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has its own Tahoma: the program adds no face there");
#endif
        QVERIFY2(
            !QFontDatabase::families().contains(QStringLiteral("Tahoma")),
            "the system's fonts include a Tahoma: the test's font configuration is not in use");
    }

    void missingFileLeavesTheSubstitute()
    {
        QCOMPARE(addPrivateTahoma(QStringLiteral("/nonexistent/tahoma.ttf")), -1);
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Tahoma")));
        const QString shownFamily = QFontInfo(QFont(QStringLiteral("Tahoma"))).family();
        QVERIFY2(!shownFamily.isEmpty() && shownFamily != QStringLiteral("Tahoma"),
                 qPrintable(shownFamily));

        TForm1 window(alwaysSeven);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        checkEveryCaptionShows(window);
    }

    void wineTahomaIsAddedForTheProgram()
    {
        if (!QFile::exists(wineTahoma))
            QSKIP("fonts-wine is not installed");
        const int id = addPrivateTahoma();
        QVERIFY(id >= 0);
        const auto removeAgain = qScopeGuard([id] { QFontDatabase::removeApplicationFont(id); });

        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Tahoma")});
        // The regular face only; bold is drawn from it.
        QCOMPARE(QFontDatabase::styles(QStringLiteral("Tahoma")),
                 QStringList{QStringLiteral("Regular")});

        // What Qt draws for "Tahoma", plain and bold, is Wine's file: the
        // same Windows metrics the listing and the labels are measured with.
        const QByteArray os2 = QRawFont(wineTahoma, 24).fontTable("OS/2");
        QVERIFY(!os2.isEmpty());
        QFont plain(QStringLiteral("Tahoma"));
        plain.setPixelSize(24);
        QFont bold = plain;
        bold.setBold(true);
        for (const QFont &font : {plain, bold}) {
            QCOMPARE(QFontInfo(font).family(), QStringLiteral("Tahoma"));
            QCOMPARE(QRawFont::fromFont(font).fontTable("OS/2"), os2);
        }

        // Tahoma 24 bold: 2049 + 423 units of 2048 to the pixel size, 29 pixels.
        TForm1 window(alwaysSeven);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const TLabel *row : window.codeLines())
            QCOMPARE(row->height(), 29);
        checkEveryCaptionShows(window);
    }
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
