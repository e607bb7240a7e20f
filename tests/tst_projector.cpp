// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on a classroom projector, at QT_SCALE_FACTOR=1.5 (the test
// sets it for itself), as the menu entry's first projector action starts it. It must grab at about
// 1480 × 1008 device pixels and show all it shows at the usual size: the
// listing rows 1 to 19 whole and the top of row 20 (as in docs/window.png),
// every box and cell with its "?!" or its widest value whole, every button
// caption uncut.

#include "CaptionInk.h"
#include "ViewHelpers.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <cmath>

namespace {

// Must agree with the string set in useScaleFactor(): initTestCase() skips every test when the two
// differ. 1.5 is exact in binary, so comparing it with == is reliable.
constexpr qreal ratio = 1.5;

// Set before the application starts, by the test itself: Wine hands a
// Windows program none of the shell's QT_ variables.
void useScaleFactor()
{
    qputenv("QT_SCALE_FACTOR", "1.5");
}
// Runs during static initialisation, before main() creates the application, which is when Qt reads
// the variable. Setting it in initTestCase() would come too late.
Q_CONSTRUCTOR_FUNCTION(useScaleFactor)

// The device pixels that lie wholly inside a widget's rectangle.
QRect deviceRect(const QWidget *widget, const QRect &rect, const QWidget *window)
{
    // Takes rect in the widget's own coordinates. Left and top round up, right and bottom round
    // down, so pixels shared with a neighbour are left out: a left of 3 and a width of 5 span 4.5
    // to 12 and give pixels 5 to 11.
    const QRectF logical(QPointF(widget->mapTo(window, rect.topLeft())), QSizeF(rect.size()));
    const int left = int(std::ceil(logical.left() * ratio));
    const int top = int(std::ceil(logical.top() * ratio));
    // The far edge is exclusive but QRect's corner points are inclusive, hence the - 1.
    const int right = int(std::floor((logical.left() + logical.width()) * ratio)) - 1;
    const int bottom = int(std::floor((logical.top() + logical.height()) * ratio)) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

// Each test measures the widgets in logical pixels, converts that with deviceRect() and looks for
// letters in the grabbed picture, so both the layout and what was really painted are checked.
class ProjectorTest : public QObject
{
    Q_OBJECT

private slots:
    // A skip in initTestCase() skips all the tests, not just this function.
    void initTestCase()
    {
        if (qApp->devicePixelRatio() != ratio)
            QSKIP("the platform does not scale by QT_SCALE_FACTOR");
    }

    // Runs before each test and each data row, so every one starts with a new, unscrolled window.
    // The grab waits until the window is exposed, and its pixels are device pixels.
    void init()
    {
        window = std::make_unique<TForm1>(alwaysSeven);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    void cleanup() { window.reset(); }

    void windowGrabsOneAndAHalfTimesAsLarge()
    {
        // The native window handle exists only once the window has been shown.
        QCOMPARE(window->windowHandle()->devicePixelRatio(), ratio);
        // 987 × 1.5 is 1480.5: either whole number will do.
        QVERIFY2(std::abs(shown.width() - 1480.5) <= 1 && std::abs(shown.height() - 1008) <= 1,
                 qPrintable(QStringLiteral("%1 × %2").arg(shown.width()).arg(shown.height())));
    }

    void listingShowsTheSameRows()
    {
        const QWidget *viewport = window->ScrollBox1->viewport();
        // Rows move with the scroll position, so the row numbers below hold only at the top.
        QCOMPARE(window->ScrollBox1->verticalScrollBar()->value(), 0);
        const QRect inView(viewport->mapTo(window.get(), QPoint(0, 0)), viewport->size());
        const std::vector<TLabel *> &rows = window->codeLines();
        QCOMPARE(rows.size(), std::size_t(30));
        for (std::size_t n = 0; n < rows.size(); ++n) {
            const TLabel *row = rows[n];
            const QRect area(row->mapTo(window.get(), QPoint(0, 0)), row->size());
            const int line = int(n) + 1;
            if (line <= 19) {
                QVERIFY2(
                    inView.contains(area),
                    qPrintable(QStringLiteral("row %1 at %2 is not whole in the listing's box %3")
                                   .arg(line)
                                   .arg(describe(area), describe(inView))));
                // Lying inside the box proves only the layout; a row painted blank would pass it,
                // so the picture is searched too.
                const QRect ink = inkBounds(shown, deviceRect(row, row->rect(), window.get()),
                                            qRgb(255, 255, 255), 40);
                QVERIFY2(ink.isValid(),
                         qPrintable(QStringLiteral("row %1 shows no letters").arg(line)));
            } else if (line == 20) {
                // Checked both ways: a taller listing box would show row 20 whole, a shorter one
                // would lose it.
                QVERIFY2(inView.intersects(area) && !inView.contains(area),
                         qPrintable(QStringLiteral("row 20 at %1 is not cut by the box's bottom %2")
                                        .arg(describe(area), describe(inView))));
            } else {
                QVERIFY2(!inView.intersects(area),
                         qPrintable(QStringLiteral("row %1 is in view").arg(line)));
            }
        }
    }

    void boxesAreWhole_data()
    {
        QTest::addColumn<QString>("box");
        for (int row = 1; row <= 3; ++row)
            for (int column = 1; column <= 5; ++column) {
                // Gives za11 to za35, the object names that boxesAreWhole() looks up.
                const QString name = QStringLiteral("za%1%2").arg(row).arg(column);
                QTest::newRow(qPrintable(name)) << name;
            }
        QTest::newRow("z_i") << "z_i";
        QTest::newRow("z_j") << "z_j";
        QTest::newRow("z_k") << "z_k";
    }

    void boxesAreWhole()
    {
        QFETCH(QString, box);
        const TPanel *panel = window->findChild<TPanel *>(box);
        QVERIFY(panel);
        // Nothing has been clicked yet, so this is the caption of a window just opened.
        QCOMPARE(panel->caption(), QStringLiteral("?!"));
        const QString fault = captionFault(panel);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // "10", the widest value, in every cell of the array.
    void cellsShowTenWhole()
    {
        // A second window beside the one from init(); a generated 9 appears as "10" in the cells.
        TForm1 filled([](int) { return 9; });
        filled.show();
        QVERIFY(QTest::qWaitForWindowExposed(&filled));
        filled.bbStart->click();
        // Stops once za35 is filled. The limit of 100 steps makes a cell that never fills fail
        // below instead of looping forever.
        for (int step = 0; step < 100 && filled.za35->caption() != QStringLiteral("10"); ++step)
            filled.bbNext->click();
        // captionFault() reads its pixels from shown, so this grab must replace the one from
        // init() and &filled must be passed with it.
        shown = filled.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int row = 1; row <= 3; ++row)
            for (int column = 1; column <= 5; ++column) {
                const TPanel *cell = filled.ZA[row][column];
                QCOMPARE(cell->caption(), QStringLiteral("10"));
                const QString fault = captionFault(cell, &filled);
                QVERIFY2(fault.isEmpty(),
                         qPrintable(cell->objectName() + QStringLiteral(": ") + fault));
            }
    }

    void buttonCaptionsAreWhole_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Start") << "bbStart";
        QTest::newRow("Next") << "bbNext";
        QTest::newRow("Stop") << "bbStop";
        QTest::newRow("Auto") << "bbAuto";
        QTest::newRow("Pause") << "bbPauseAuto";
    }

    void buttonCaptionsAreWhole()
    {
        QFETCH(QString, button);
        const QPushButton *shownButton = window->findChild<QPushButton *>(button);
        QVERIFY(shownButton);
        // Inside the frame of the button.
        const QRect face =
            deviceRect(shownButton, shownButton->rect().adjusted(3, 3, -3, -3), window.get());
        const QRect caption = captionRightOfGlyph(shown, face, 40);
        QVERIFY2(caption.isValid(), "no caption right of the glyph");
        // Leaves at least two columns free: with a face ending at 150 the caption may end at 148
        // at most.
        QVERIFY2(caption.right() < face.right() - 1,
                 qPrintable(QStringLiteral("the caption at %1 runs into the button's edge at %2")
                                .arg(describe(caption))
                                .arg(face.right())));
        // A shortened caption could stay clear of the edge, so its width is also compared with the
        // same text drawn alone, give or take 2 pixels.
        const QSize whole = referenceInkSize(shownButton->text(), shownButton->font(), ratio, 40);
        QVERIFY2(std::abs(caption.width() - whole.width()) <= 2,
                 qPrintable(QStringLiteral("\"%1\" covers %2 pixels across, drawn alone %3")
                                .arg(shownButton->text())
                                .arg(caption.width())
                                .arg(whole.width())));
    }

private:
    // Why the maroon caption of a box or cell is not shown whole, or nothing.
    QString captionFault(const TPanel *panel, const QWidget *inWindow = nullptr) const
    {
        // A default argument cannot name a member, so null stands for the window from init().
        if (!inWindow)
            inWindow = window.get();
        // geometry() is in the parent's coordinates, and a parent clips whatever sticks out of it.
        if (!panel->parentWidget()->rect().contains(panel->geometry()))
            return QStringLiteral("the box at %1 sticks out of its area")
                .arg(describe(panel->geometry()));

        // The letters: red well above green and blue.
        const QRect inside = deviceRect(panel, panel->captionRect(), inWindow);
        // Starts null; uniting it with single pixels grows it to the bounds of the letters, and it
        // stays invalid if none match.
        QRect ink;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                // Maroon (128, 0, 0) differs by 128 and its half-blended edge on white (192, 128,
                // 128) by 64, so both count; greys and white differ by 0.
                if (qRed(pixel) - qGreen(pixel) > 60 && qRed(pixel) - qBlue(pixel) > 60)
                    ink |= QRect(x, y, 1, 1);
            }
        if (!ink.isValid())
            return QStringLiteral("no letters in the box");
        // Letters that touch the inner edge are cut by it.
        if (!inside.adjusted(1, 1, -1, -1).contains(ink))
            return QStringLiteral("the letters at %1 reach the edge of %2")
                .arg(describe(ink), describe(inside));
        // Catches letters lost without touching the edge, in height as well as width.
        const QSize whole = referenceInkSize(panel->caption(), panel->font(), ratio, 90);
        if (std::abs(ink.width() - whole.width()) > 2
            || std::abs(ink.height() - whole.height()) > 2)
            return QStringLiteral("\"%1\" covers %2 × %3, drawn alone %4 × %5")
                .arg(panel->caption())
                .arg(ink.width())
                .arg(ink.height())
                .arg(whole.width())
                .arg(whole.height());
        // An empty string means the caption is whole; callers test isEmpty().
        return {};
    }

    std::unique_ptr<TForm1> window;
    // The latest grab; it must show the same window whose coordinates are used to search it.
    QImage shown;
};

QTEST_MAIN(ProjectorTest)
#include "tst_projector.moc"
