// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on a screen of twice the usual pixel density (the test sets
// QT_SCALE_FACTOR=2 for itself). It must be twice as large in device pixels and drawn at
// that resolution, not a 987 × 672 picture blown up: glyphs from their own
// 48 × 48 pictures, captions with edges one device pixel wide.

#include "ViewHelpers.h"

#include <QTest>
#include <QWindow>

#include <cmath>
#include <optional>

namespace {

constexpr qreal ratio = 2;

// Set before the application starts, by the test itself: Wine hands a
// Windows program none of the shell's QT_ variables.
void useScaleFactor()
{
    qputenv("QT_SCALE_FACTOR", "2");
}
Q_CONSTRUCTOR_FUNCTION(useScaleFactor)

// A picture enlarged by pixel doubling has every 2 × 2 block that starts at
// even coordinates in one colour; one drawn at full resolution has many that
// are not.
int mixedBlocks(const QImage &image, const QRect &area)
{
    int mixed = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2)
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb corner = image.pixel(x, y);
            if (image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner
                || image.pixel(x + 1, y + 1) != corner)
                ++mixed;
        }
    return mixed;
}

// Where in `area` of `shown` the opaque pixels of `glyph` appear one to one,
// within one step per channel; none if nowhere.
std::optional<QPoint> findGlyph(const QImage &shown, const QRect &area, const QImage &glyph)
{
    const auto close = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1
               && std::abs(qBlue(a) - qBlue(b)) <= 1;
    };
    for (int top = area.top(); top + glyph.height() - 1 <= area.bottom(); ++top)
        for (int left = area.left(); left + glyph.width() - 1 <= area.right(); ++left) {
            bool matches = true;
            for (int y = 0; matches && y < glyph.height(); ++y)
                for (int x = 0; matches && x < glyph.width(); ++x) {
                    const QRgb source = glyph.pixel(x, y);
                    if (qAlpha(source) == 255 && !close(source, shown.pixel(left + x, top + y)))
                        matches = false;
                }
            if (matches)
                return QPoint(left, top);
        }
    return std::nullopt;
}

// Where two pictures differ by more than one step in a premultiplied
// channel, as a message; empty where they agree. Premultiplying rounds the
// same colour differently on different processors (Qt picks a SIMD path at
// run time), and unpremultiplying again would blow that step up wherever a
// pixel is nearly transparent, so both sides are compared premultiplied.
QString firstDifference(const QImage &seen, const QImage &expected)
{
    if (seen.size() != expected.size())
        return QStringLiteral("size %1 × %2, expected %3 × %4")
            .arg(seen.width())
            .arg(seen.height())
            .arg(expected.width())
            .arg(expected.height());
    const QImage a = seen.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qAlpha(p) - qAlpha(q)) > 1 || std::abs(qRed(p) - qRed(q)) > 1
                || std::abs(qGreen(p) - qGreen(q)) > 1 || std::abs(qBlue(p) - qBlue(q)) > 1)
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(p, 8, 16, QLatin1Char('0'))
                    .arg(q, 8, 16, QLatin1Char('0'));
        }
    return {};
}

QRect deviceRect(const QWidget *widget, const QRect &rect, const QWidget *window)
{
    const QRect logical(widget->mapTo(window, rect.topLeft()), rect.size());
    return {logical.topLeft() * int(ratio), logical.size() * int(ratio)};
}

// Every button with its large glyph, and whether a run must have started
// for the button to be enabled, so that its glyph is drawn as it is.
void glyphTable()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picture");

    QTest::newRow("Start") << false << "bbStart"
                           << ":/glyphs/start@2x.png";
    QTest::newRow("Next") << true << "bbNext"
                          << ":/glyphs/next@2x.png";
    QTest::newRow("Stop") << true << "bbStop"
                          << ":/glyphs/stop@2x.png";
    QTest::newRow("Auto") << false << "bbAuto"
                          << ":/glyphs/auto@2x.png";
    QTest::newRow("Pause") << true << "bbPauseAuto"
                           << ":/glyphs/pause@2x.png";
}

} // namespace

class HighDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qApp->devicePixelRatio() != ratio)
            QSKIP("the platform does not scale by QT_SCALE_FACTOR");
    }

    void windowIsTwiceAsLarge()
    {
        TForm1 window(alwaysSeven);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowHandle()->devicePixelRatio(), ratio);
        const QPixmap shown = window.grab();
        QCOMPARE(shown.devicePixelRatio(), ratio);
        QCOMPARE(shown.size(), QSize(1974, 1344));
    }

    void glyphsHaveTheirOwnLargePictures_data() { glyphTable(); }

    void glyphsHaveTheirOwnLargePictures()
    {
        QFETCH(QString, button);
        QFETCH(QString, picture);

        const QImage large(picture);
        QCOMPARE(large.size(), QSize(48, 48));
        QVERIFY2(mixedBlocks(large, large.rect()) > 0,
                 "the large picture is the small one doubled");

        TForm1 window(alwaysSeven);
        const QIcon icon = window.findChild<QPushButton *>(button)->icon();
        const QImage chosen = icon.pixmap(QSize(24, 24), ratio).toImage();
        QCOMPARE(chosen.size(), QSize(48, 48));
        const QString differs = firstDifference(chosen, large);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));

        // The same comparison tells the small picture blown up from the large one.
        const QImage doubled = QImage(QString(picture).remove(QStringLiteral("@2x")))
                                   .scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QVERIFY2(!firstDifference(doubled, large).isEmpty(),
                 "the comparison cannot tell a doubled 24 × 24 glyph from the large one");
    }

    void buttonsDrawTheLargeGlyphs_data() { glyphTable(); }

    void buttonsDrawTheLargeGlyphs()
    {
        QFETCH(bool, started);
        QFETCH(QString, button);
        QFETCH(QString, picture);

        TForm1 window(alwaysSeven);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (started)
            window.bbStart->click();
        const QWidget *shownButton = window.findChild<QPushButton *>(button);
        QVERIFY(shownButton->isEnabled());
        const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage glyph = QImage(picture).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(glyph.size(), QSize(48, 48));

        const QRect area = deviceRect(shownButton, shownButton->rect(), &window);
        const std::optional<QPoint> at = findGlyph(shown, area, glyph);
        QVERIFY2(at,
                 qPrintable(QStringLiteral("the 48 × 48 glyph is not drawn pixel for pixel on %1")
                                .arg(button)));
    }

    void cellCaptionHasSharpEdges()
    {
        TForm1 window(alwaysSeven);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area = deviceRect(window.za11, window.za11->captionRect(), &window);
        QVERIFY2(mixedBlocks(shown, area) > 0,
                 "the caption is drawn at half resolution and doubled");

        // How much of a pixel the maroon "?!" covers, from its green: the
        // background's green stands for none, maroon's 0 for all.
        const int background = qGreen(shown.pixel(area.topLeft()));
        QVERIFY(background > 128);
        const auto cover = [&](int x, int y) {
            return 1.0 - double(qGreen(shown.pixel(x, y))) / background;
        };

        // Across each row, every edge between background and letter is
        // crossed within about one device pixel of partial cover. Doubling a
        // picture drawn at ratio 1 makes it two, smoothing it three or more.
        int edges = 0;
        int partialPixels = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int side = 0; // 0 background, 1 letter
            int partial = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                const double c = cover(x, y);
                if (c > 0.1 && c < 0.9) {
                    ++partial;
                    continue;
                }
                const int now = c >= 0.9 ? 1 : 0;
                if (now != side) {
                    ++edges;
                    partialPixels += partial;
                }
                side = now;
                partial = 0;
            }
        }
        QVERIFY2(edges > 100,
                 qPrintable(QStringLiteral("only %1 letter edges in the cell").arg(edges)));
        const double perEdge = double(partialPixels) / edges;
        QVERIFY2(perEdge < 1.5,
                 qPrintable(QStringLiteral("%1 partly covered pixels per edge").arg(perEdge)));
    }
};

QTEST_MAIN(HighDpiTest)
#include "tst_highdpi.moc"
