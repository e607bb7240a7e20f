// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The memory area of a teacher's own program, as the class sees it: laid
// out from the declarations in the lesson's look, each array under its
// caption with its real index numbers, every scalar under its name, boxes
// that say "?!" until written and take the lesson's colours; shrunk when the
// program has more than fits, never below 19-pixel digits, and scrolled
// beyond that. Pixels are checked as drawn at one and at two device pixels
// to the pixel.

#include "CaptionInk.h"
#include "Declarations.h"
#include "ViewHelpers.h"
#include "ownprogram/ValueText.h"
#include "platform/Accessibility.h"
#include "window/MemoryArea.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// The size the area has in the window: Panel2's width, and its height less
// the screen panel and the "Память:" caption; and the most the window at
// that size can give it, for a program that needs it, by shrinking the
// screen area to its caption and four lines.
constexpr QSize areaSize(516, 295);
constexpr QSize windowRoom(516, 395);

pascal::Value integer(std::int64_t value)
{
    return {pascal::BaseType::Integer, value, 0};
}

// Where a widget of the area stands in it, whatever it stands on.
QRect placeIn(const MemoryArea &area, const QWidget *widget)
{
    return {widget->mapTo(&area, QPoint()), widget->size()};
}

// Whether all of a widget shows: nothing of it scrolled away or cut by
// what it stands on.
bool wholeInView(const MemoryArea &area, const QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    QRect rect = widget->geometry();
    for (const QWidget *up = widget->parentWidget(); up && up != &area; up = up->parentWidget()) {
        if (!up->rect().contains(rect))
            return false;
        rect.translate(up->pos());
    }
    return true;
}

// Whether the area, or any block of it, scrolls.
bool scrolls(const MemoryArea &area)
{
    for (const QScrollBar *bar : area.findChildren<QScrollBar *>())
        if (bar->isVisible())
            return true;
    return false;
}

// The pane a box scrolls in: the scroll area it stands in.
const QAbstractScrollArea *paneOf(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (const auto *pane = qobject_cast<const QAbstractScrollArea *>(up))
            return pane;
    return nullptr;
}

// The labels that say `text`, made and shown, wherever they are scrolled.
QList<TLabel *> labelsNamed(const MemoryArea &area, const QString &text)
{
    QList<TLabel *> found;
    for (TLabel *label : area.widget()->findChildren<TLabel *>())
        if (label->isVisible() && label->caption() == text)
            found.append(label);
    return found;
}

const TLabel *labelNamed(const MemoryArea &area, const QString &text)
{
    const QList<TLabel *> found = labelsNamed(area, text);
    return found.size() == 1 ? found.front() : nullptr;
}

// The labels the area shows: captions, names and numbers in view.
QList<TLabel *> shownLabels(const MemoryArea &area)
{
    QList<TLabel *> shown;
    for (TLabel *label : area.widget()->findChildren<TLabel *>())
        if (label->isVisible() && !label->visibleRegion().isEmpty())
            shown.append(label);
    return shown;
}

QStringList captions(const MemoryArea &area)
{
    QStringList texts;
    for (const TLabel *label : shownLabels(area))
        if (label->caption().contains(QLatin1Char(':')))
            texts << label->caption();
    return texts;
}

// The numbers left of the grid, each beside the middle of its row, from
// top to bottom; and those under the grid, each under the middle of its
// column, from left to right.
QStringList rowNumbers(const MemoryArea &area, const QRect &grid, int rowHeight)
{
    QList<const TLabel *> found;
    for (const TLabel *label : shownLabels(area)) {
        const QRect place = placeIn(area, label);
        if (place.right() < grid.left() && place.center().y() > grid.top()
            && place.center().y() < grid.bottom() && grid.left() - place.right() < 20)
            found.append(label);
    }
    std::sort(found.begin(), found.end(), [&](const TLabel *a, const TLabel *b) {
        return placeIn(area, a).y() < placeIn(area, b).y();
    });
    QStringList texts;
    for (const TLabel *label : found) {
        // Which row's middle it stands beside.
        const int centre = placeIn(area, label).center().y();
        const int row = (centre - grid.top()) / rowHeight;
        const int middle = grid.top() + row * rowHeight + rowHeight / 2;
        texts << (std::abs(centre - middle) <= 3
                      ? label->caption()
                      : QStringLiteral("(%1 off its row)").arg(label->caption()));
    }
    return texts;
}

QStringList columnNumbers(const MemoryArea &area, const QRect &grid, int columnWidth)
{
    QList<const TLabel *> found;
    for (const TLabel *label : shownLabels(area)) {
        const QRect place = placeIn(area, label);
        if (place.top() >= grid.bottom() - 1 && place.top() < grid.bottom() + 6
            && place.center().x() > grid.left() && place.center().x() < grid.right())
            found.append(label);
    }
    std::sort(found.begin(), found.end(), [&](const TLabel *a, const TLabel *b) {
        return placeIn(area, a).x() < placeIn(area, b).x();
    });
    QStringList texts;
    for (const TLabel *label : found) {
        const int centre = placeIn(area, label).center().x();
        const int column = (centre - grid.left()) / columnWidth;
        const int middle = grid.left() + column * columnWidth + columnWidth / 2;
        texts << (std::abs(centre - middle) <= 3
                      ? label->caption()
                      : QStringLiteral("(%1 off its column)").arg(label->caption()));
    }
    return texts;
}

// A picture of the area at `ratio` device pixels to the pixel.
QImage render(MemoryArea &area, qreal ratio)
{
    QImage image(area.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    area.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// A widget's rectangle in the area's picture, in whole device pixels.
QRect deviceRect(const QWidget *widget, const QRect &rect, const MemoryArea &area, qreal ratio)
{
    const QRect logical(widget->mapTo(&area, rect.topLeft()), rect.size());
    return {(QPointF(logical.topLeft()) * ratio).toPoint(),
            (QSizeF(logical.size()) * ratio).toSize()};
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Why the maroon letters of a box are not shown whole, or nothing.
QString letterFault(const QImage &shown, const TPanel *box, const MemoryArea &area, qreal ratio)
{
    const QRect inside = deviceRect(box, box->captionRect(), area, ratio);
    QRect ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            if (qRed(pixel) - qGreen(pixel) > 60 && qRed(pixel) - qBlue(pixel) > 60)
                ink |= QRect(x, y, 1, 1);
        }
    if (ink.isEmpty())
        return QStringLiteral("no letters in the box");
    // Letters that touch the inner edge are cut by it.
    if (!inside.adjusted(1, 1, -1, -1).contains(ink))
        return QStringLiteral("the letters at %1 reach the edge of %2")
            .arg(describe(ink), describe(inside));
    return wholeInkFault(box->caption(), box->font(), ratio, 90, ink);
}

QFont boldTahoma(int pixels)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// Whether `text` drawn alone in bold Tahoma of `pixels`, at one and at two
// device pixels to the pixel, is narrower than a box's inside less a pixel
// at each side, with a pixel to spare for where centring puts it: the
// test's own judgement of what fits, for the fonts differ in width between
// Linux and Windows.
bool fitsInside(const QString &text, int pixels, const TPanel *box)
{
    const int room = box->captionRect().width() - 2 - 1;
    for (const qreal ratio : {1.0, 2.0})
        if (referenceInkSize(text, boldTahoma(pixels), ratio, 0).width() > room * ratio)
            return false;
    return true;
}

// Why the size a box draws its value at is wrong, or nothing: the least
// size (19) or more, and smaller only where the value does not fit at that,
// though never below the smallest size.
QString sizeFault(const TPanel *box)
{
    const int pixels = box->font().pixelSize();
    if (pixels > MemoryArea::lessonFontPixels || pixels < MemoryArea::smallestFontPixels
        || (pixels < MemoryArea::leastFontPixels
            && fitsInside(box->caption(), MemoryArea::leastFontPixels, box)))
        return QStringLiteral("\"%1\" drawn at %2 pixels").arg(box->caption()).arg(pixels);
    return {};
}

// A value for every box, as a run of the program might leave: each year
// in its year's cell, integers of one to three digits either side of zero,
// reals with decimals, letters, both truths.
pascal::Value sampleValue(const std::vector<pascal::Variable> &variables,
                          const pascal::Location &location)
{
    const pascal::Variable &variable = variables[std::size_t(location.variable)];
    const std::int64_t first = location.index[0];
    const std::int64_t second = location.index[1];
    switch (variable.type) {
    case pascal::BaseType::Real: return {pascal::BaseType::Real, 0, double(first + second) / 7};
    case pascal::BaseType::Boolean: return {pascal::BaseType::Boolean, (first + second) % 2, 0};
    case pascal::BaseType::Char: return {pascal::BaseType::Char, 'a' + (first + second) % 26, 0};
    case pascal::BaseType::Integer: break;
    }
    if (variable.ranges.size() == 1 && variable.ranges[0].low > 1000)
        return integer(first);
    return integer((first * 37 + second * 11 + location.variable * 5) % 200 - 60);
}

// Whether a box's index numbers show whole beside its row and under its
// column (a two-index array), or right under it (one index).
bool indexNumbersInView(const MemoryArea &area, const std::vector<pascal::Variable> &variables,
                        const pascal::Location &location)
{
    const pascal::Variable &variable = variables[std::size_t(location.variable)];
    if (!variable.isArray())
        return true;
    const QRect box = placeIn(area, area.box(location));
    const auto shown = [&](std::int64_t index, bool row) {
        for (const TLabel *label : area.widget()->findChildren<TLabel *>()) {
            if (!wholeInView(area, label))
                continue;
            const QString text = label->caption();
            const bool says = text == QString::number(index)
                              || (index >= 'a' && index <= 'z' && text == QChar(char16_t(index)))
                              || (index == 0 && (text == "false" || text == "F"))
                              || (index == 1 && (text == "true" || text == "T"));
            if (!says)
                continue;
            const QRect place = placeIn(area, label);
            if (row && place.right() < box.left()
                && std::abs(place.center().y() - box.center().y()) <= 1)
                return true;
            if (!row && place.top() >= box.bottom() - 3
                && std::abs(place.center().x() - box.center().x()) <= 1)
                return true;
        }
        return false;
    };
    if (variable.ranges.size() == 1)
        return shown(location.index[0], false);
    return shown(location.index[0], true) && shown(location.index[1], false);
}

// The part of a widget that shows, in the area: what scrolling and what it
// stands on leave of it.
QRect shownPart(const MemoryArea &area, const QWidget *widget)
{
    QRect rect = widget->geometry();
    for (const QWidget *up = widget->parentWidget(); up && up != &area; up = up->parentWidget())
        rect = rect.intersected(up->rect()).translated(up->pos());
    return rect;
}

// Whether the captions, names, numbers and boxes in view stand apart, but
// neighbouring cells of one array, which share their sunken edge.
bool noOverlaps(const MemoryArea &area)
{
    QList<std::pair<const QWidget *, QRect>> shown;
    for (const QWidget *widget : area.widget()->findChildren<QWidget *>())
        if ((qobject_cast<const TLabel *>(widget) || qobject_cast<const TPanel *>(widget))
            && widget->isVisible() && !shownPart(area, widget).isEmpty())
            shown.append({widget, shownPart(area, widget)});
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype k = i + 1; k < shown.size(); ++k) {
            const QRect common = shown[i].second.intersected(shown[k].second);
            if (common.isEmpty())
                continue;
            const bool cells = qobject_cast<const TPanel *>(shown[i].first)
                               && qobject_cast<const TPanel *>(shown[k].first)
                               && std::min(common.width(), common.height()) <= 3;
            if (!cells) {
                qWarning("%s at %s overlaps %s at %s", qPrintable(shown[i].first->accessibleName()),
                         qPrintable(describe(shown[i].second)),
                         qPrintable(shown[k].first->accessibleName()),
                         qPrintable(describe(shown[k].second)));
                return false;
            }
        }
    return true;
}

std::unique_ptr<MemoryArea> shownArea(const QString &declarations, QSize size = areaSize)
{
    auto area = std::make_unique<MemoryArea>(declare(declarations), nullptr);
    area->resize(size);
    area->show();
    if (!QTest::qWaitForWindowExposed(area.get()))
        return nullptr;
    return area;
}

} // namespace

class MemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installAccessibility(); }

    void layout_data()
    {
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("rows");    // of the first array
        QTest::addColumn<QStringList>("columns"); // of the first array
        QTest::addColumn<bool>("lessonSize");     // boxes 60 × 57, font 40
        QTest::addColumn<QSize>("size");

        const QStringList none;
        QTest::newRow("the lesson's declarations")
            << "A: 1..3, 1..5; i; j; t" << QStringList{"Массив A:", "i:", "j:", "t:"}
            << QStringList{"1", "2", "3"} << QStringList{"1", "2", "3", "4", "5"} << true
            << areaSize;
        QTest::newRow("one index from zero, as one row")
            << "x: 0..6; s" << QStringList{"Массив x:", "s:"} << none
            << QStringList{"0", "1", "2", "3", "4", "5", "6"} << true << areaSize;
        // Four rows fit at the lesson's size once the area gives up the
        // lesson's margins.
        QTest::newRow("negative bounds")
            << "m: -2..1, 5..7" << QStringList{"Массив m:"} << QStringList{"-2", "-1", "0", "1"}
            << QStringList{"5", "6", "7"} << true << areaSize;
        QTest::newRow("scalars declared before the array follow it")
            << "n; Sum; matrix: 1..2, 1..2; flag boolean"
            << QStringList{"Массив matrix:", "n:", "Sum:", "flag:"} << QStringList{"1", "2"}
            << QStringList{"1", "2"} << true << areaSize;
        QTest::newRow("scalars only")
            << "s; count; x real; ok boolean; c char"
            << QStringList{"s:", "count:", "x:", "ok:", "c:"} << none << none << true << areaSize;
        QTest::newRow("two arrays, one above the other")
            << "a: 1..5; b: 1..2, 0..3; k" << QStringList{"Массив a:", "Массив b:", "k:"} << none
            << QStringList{"1", "2", "3", "4", "5"} << true << areaSize;
        QTest::newRow("two small arrays side by side")
            << "a: 1..3; b: 1..2, 0..1; k" << QStringList{"Массив a:", "Массив b:", "k:"} << none
            << QStringList{"1", "2", "3"} << true << areaSize;
        // With the room the window gives it: no smaller box holds two
        // digits at 19 pixels in the lesson's proportions.
        QTest::newRow("ten by ten shrinks")
            << "a: 1..10, 1..10" << QStringList{"Массив a:"}
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"} << false
            << windowRoom;
    }

    void layout()
    {
        QFETCH(QString, declarations);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, columns);
        QFETCH(bool, lessonSize);
        QFETCH(QSize, size);

        const std::vector<pascal::Variable> variables = declare(declarations);
        const std::unique_ptr<MemoryArea> area = shownArea(declarations, size);
        QVERIFY(area);
        QCOMPARE(::captions(*area), captions);

        // What these programs hold fits without scrolling.
        QVERIFY(!scrolls(*area));

        // Every box there, whole in view and "?!", and no two boxes but
        // neighbouring cells of one array overlapping.
        const std::vector<pascal::Location> all = everyBox(variables);
        QList<QRect> places;
        for (const pascal::Location &location : all) {
            TPanel *box = area->box(location);
            QVERIFY(box);
            QVERIFY(wholeInView(*area, box));
            QCOMPARE(box->caption(), QStringLiteral("?!"));
            QCOMPARE(box->color(), normalBox);
            places.append(placeIn(*area, box));
        }
        QCOMPARE(places.size(), qsizetype(all.size()));
        const QSize boxSize = places.first().size();
        if (lessonSize) {
            QCOMPARE(boxSize, QSize(60, 57));
            QCOMPARE(area->box(all.front())->font().pixelSize(), 40);
        } else {
            // Smaller, never squashed: the lesson's proportions.
            QVERIFY(boxSize.width() < 60 && boxSize.height() < 57);
            QVERIFY(std::abs(boxSize.height() * 60 - boxSize.width() * 57) <= 30);
            const int pixels = area->boxFontPixels(all.front());
            QVERIFY(pixels >= 19 && pixels < 40);
        }
        // Nothing outside the program has a box.
        QVERIFY(!area->box(at(int(variables.size()))));
        QVERIFY(!area->box(at(-1)));

        // Captions and numbers stand clear of the boxes and of each other.
        const QList<TLabel *> labels = shownLabels(*area);
        for (const TLabel *label : labels) {
            const QRect place = placeIn(*area, label);
            for (const QRect &box : places)
                QVERIFY2(!place.intersects(box),
                         qPrintable(QStringLiteral("\"%1\" at %2 overlaps a box at %3")
                                        .arg(label->caption(), describe(place), describe(box))));
            for (const TLabel *other : labels)
                QVERIFY2(other == label || !place.intersects(placeIn(*area, other)),
                         qPrintable(QStringLiteral("\"%1\" overlaps \"%2\"")
                                        .arg(label->caption(), other->caption())));
        }

        // The first array's numbers beside its rows and under its columns.
        const auto firstArray = std::find_if(variables.begin(), variables.end(),
                                             [](const auto &v) { return v.isArray(); });
        if (firstArray == variables.end())
            return;
        const int index = int(firstArray - variables.begin());
        QRect grid;
        for (const pascal::Location &location : all)
            if (location.variable == index)
                grid |= placeIn(*area, area->box(location));
        const int pitchX = boxSize.width() - 3;
        const int pitchY = boxSize.height() - 3;
        QCOMPARE(rowNumbers(*area, grid, pitchY), rows);
        QCOMPARE(columnNumbers(*area, grid, pitchX), columns);
    }

    // The lesson's grid: neighbouring cells overlap by their 3-pixel edge,
    // 57 pixels apart across and 54 down, and the scalars' boxes have the
    // cells' size.
    void lessonGrid()
    {
        const std::unique_ptr<MemoryArea> area = shownArea("A: 1..3, 1..5; i; j; t");
        QVERIFY(area);
        const QRect a11 = area->box(at(0, 1, 1))->geometry();
        QCOMPARE(area->box(at(0, 1, 2))->geometry().topLeft(), a11.topLeft() + QPoint(57, 0));
        QCOMPARE(area->box(at(0, 2, 1))->geometry().topLeft(), a11.topLeft() + QPoint(0, 54));
        QCOMPARE(area->box(at(0, 3, 5))->geometry().topLeft(),
                 a11.topLeft() + QPoint(4 * 57, 2 * 54));
        for (int v = 1; v <= 3; ++v)
            QCOMPARE(area->box(at(v))->size(), QSize(60, 57));
        // Each scalar's name above its box.
        for (const TLabel *label : shownLabels(*area)) {
            const QString name = label->caption();
            for (int v = 1; v <= 3; ++v)
                if (name == QStringLiteral("ijt").mid(v - 1, 1) + QLatin1Char(':')) {
                    const QRect box = area->box(at(v))->geometry();
                    QVERIFY(label->geometry().bottom() < box.top());
                    QVERIFY(box.top() - label->geometry().bottom() <= 4);
                    QCOMPARE(label->x(), box.x());
                }
        }
    }

    void accessibleNames_data()
    {
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("two indices")
            << "Mat: 1..3, 0..4" << QStringList{"Mat[1, 0]", "Mat[2, 3]", "Mat[3, 4]"};
        QTest::newRow("one index") << "x: -1..3" << QStringList{"x[-1]", "x[0]", "x[3]"};
        QTest::newRow("letters") << "cnt: 'a'..'z'" << QStringList{"cnt['a']", "cnt['z']"};
        QTest::newRow("false and true")
            << "m: false..true, 1..2" << QStringList{"m[false, 1]", "m[true, 2]"};
        QTest::newRow("scalars") << "s; Count" << QStringList{"s", "Count"};
    }

    void accessibleNames()
    {
        QFETCH(QString, declarations);
        QFETCH(QStringList, names);

        const std::vector<pascal::Variable> variables = declare(declarations);
        const std::unique_ptr<MemoryArea> area = shownArea(declarations);
        QVERIFY(area);
        QStringList seen;
        for (const pascal::Location &location : everyBox(variables)) {
            QAccessibleInterface *box = QAccessible::queryAccessibleInterface(area->box(location));
            QVERIFY(box);
            QCOMPARE(box->role(), QAccessible::StaticText);
            QCOMPARE(box->text(QAccessible::Value), QStringLiteral("?!"));
            seen << box->text(QAccessible::Name);
        }
        for (const QString &name : names)
            QVERIFY2(seen.contains(name), qPrintable(name + " among " + seen.join(", ")));
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), seen.size());
    }

    // What a cell at the lesson's size shows of a value, what it says in
    // full, and what a screen reader reads.
    void values_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("whole");
        // Shown instead where `shown` is too wide for the box at the least
        // size, as Tahoma's bold on Windows is.
        QTest::addColumn<QString>("shorter");

        const int I = int(pascal::BaseType::Integer);
        const int R = int(pascal::BaseType::Real);
        const int B = int(pascal::BaseType::Boolean);
        const int C = int(pascal::BaseType::Char);
        QTest::newRow("small integer") << I << qint64(7) << 0.0 << "7"
                                       << "7" << QString();
        QTest::newRow("ten") << I << qint64(10) << 0.0 << "10"
                             << "10" << QString();
        QTest::newRow("negative") << I << qint64(-123) << 0.0 << "-123"
                                  << "-123" << QString();
        QTest::newRow("four digits in full") << I << qint64(-9999) << 0.0 << "-9999"
                                             << "-9999" << QString();
        QTest::newRow("year") << I << qint64(2024) << 0.0 << "2024"
                              << "2024" << QString();
        QTest::newRow("half") << R << qint64(0) << 2.5 << "2.5"
                              << "2.5" << QString();
        QTest::newRow("whole real keeps its point") << R << qint64(0) << 3.0 << "3.0"
                                                    << "3.0" << QString();
        QTest::newRow("sum of tenths") << R << qint64(0) << 0.1 + 0.2 << "0.3"
                                       << "0.30000000000000004" << QString();
        QTest::newRow("pi") << R << qint64(0) << 3.141592653589793 << "3.142"
                            << "3.141592653589793"
                            << "3.14";
        QTest::newRow("small real") << R << qint64(0) << 1e-7 << "1E-7"
                                    << "1E-7" << QString();
        QTest::newRow("true") << B << qint64(1) << 0.0 << "T"
                              << "TRUE" << QString();
        QTest::newRow("false") << B << qint64(0) << 0.0 << "F"
                               << "FALSE" << QString();
        QTest::newRow("letter") << C << qint64('x') << 0.0 << "'x'"
                                << "'x'" << QString();
        QTest::newRow("quote") << C << qint64('\'') << 0.0 << "''''"
                               << "''''" << QString();
        QTest::newRow("line end") << C << qint64(10) << 0.0 << "#10"
                                  << "#10" << QString();
    }

    void values()
    {
        QFETCH(int, type);
        QFETCH(qint64, integer);
        QFETCH(double, real);
        QFETCH(QString, shown);
        QFETCH(QString, whole);
        QFETCH(QString, shorter);

        const std::unique_ptr<MemoryArea> area = shownArea("a: 1..3, 1..5; s");
        QVERIFY(area);
        QCOMPARE(area->boxFontPixels(at(1)), 40);
        const pascal::Value value{pascal::BaseType(type), integer, real};
        for (const pascal::Location &location : {at(0, 2, 3), at(1)}) {
            area->showValue(location, value);
            TPanel *box = area->box(location);
            const QString expected =
                shorter.isEmpty() || fitsInside(shown, MemoryArea::leastFontPixels, box) ? shown
                                                                                         : shorter;
            QCOMPARE(box->caption(), expected);
            QCOMPARE(box->toolTip(), whole);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
            QCOMPARE(accessible->text(QAccessible::Value), expected);
            QCOMPARE(accessible->text(QAccessible::Description), whole);
            // Drawn whole in its box, clear of its edges, in letters no
            // smaller than 19 pixels unless they must be to fit.
            const QString size = sizeFault(box);
            QVERIFY2(size.isEmpty(), qPrintable(size));
            for (const qreal ratio : {1.0, 2.0}) {
                const QString fault = letterFault(render(*area, ratio), box, *area, ratio);
                QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("at %1: ").arg(ratio) + fault));
            }
            area->showUnknown(location);
            QCOMPARE(box->caption(), QStringLiteral("?!"));
            QCOMPARE(box->font().pixelSize(), 40);
        }
    }

    // The short forms by themselves, for a cell that holds so many
    // characters, and the whole value.
    void valueTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("whole");

        const int I = int(pascal::BaseType::Integer);
        const int R = int(pascal::BaseType::Real);
        const int B = int(pascal::BaseType::Boolean);
        const int C = int(pascal::BaseType::Char);
        QTest::newRow("integer that fits") << I << qint64(-42) << 0.0 << 3 << "-42"
                                           << "-42";
        // An integer is never rounded, however little room: 1.2E8 would
        // be another number.
        QTest::newRow("integer longer than five")
            << I << qint64(123456789) << 0.0 << 5 << "123456789"
            << "123456789";
        QTest::newRow("integer longer than four")
            << I << qint64(123456789) << 0.0 << 4 << "123456789"
            << "123456789";
        QTest::newRow("integer not rounded up") << I << qint64(987654) << 0.0 << 5 << "987654"
                                                << "987654";
        QTest::newRow("largest 64-bit")
            << I << qint64(9223372036854775807LL) << 0.0 << 6 << "9223372036854775807"
            << "9223372036854775807";
        QTest::newRow("a third") << R << qint64(0) << 1.0 / 3 << 6 << "0.3333"
                                 << "0.3333333333333333";
        QTest::newRow("large real") << R << qint64(0) << 6.02e23 << 8 << "6.02E23"
                                    << "6.02E23";
        QTest::newRow("negative real rounded") << R << qint64(0) << -1234.5678 << 6 << "-1235"
                                               << "-1234.5678";
        QTest::newRow("tiny real") << R << qint64(0) << 0.000125 << 7 << "1.25E-4"
                                   << "0.000125";
        QTest::newRow("zero real") << R << qint64(0) << 0.0 << 3 << "0.0"
                                   << "0.0";
        QTest::newRow("true") << B << qint64(1) << 0.0 << 1 << "T"
                              << "TRUE";
        QTest::newRow("space") << C << qint64(' ') << 0.0 << 3 << "' '"
                               << "' '";
        QTest::newRow("quote in three") << C << qint64('\'') << 0.0 << 3 << "#39"
                                        << "''''";
        QTest::newRow("tab") << C << qint64(9) << 0.0 << 3 << "#9"
                             << "#9";
        QTest::newRow("code above 127") << C << qint64(200) << 0.0 << 4 << "#200"
                                        << "#200";
    }

    void valueTexts()
    {
        QFETCH(int, type);
        QFETCH(qint64, integer);
        QFETCH(double, real);
        QFETCH(int, characters);
        QFETCH(QString, shown);
        QFETCH(QString, whole);

        const pascal::Value value{pascal::BaseType(type), integer, real};
        QCOMPARE(valuetext::cellText(value, characters), shown);
        QCOMPARE(valuetext::whole(value), whole);
        QCOMPARE(valuetext::cellForms(value).first(), valuetext::cellText(value, 100));
    }

    // An array too large for any class to read gets its caption and a word
    // on why it shows no cells; the rest of the program shows as always.
    void arrayTooLargeToShow()
    {
        const std::unique_ptr<MemoryArea> area = shownArea("big: 1..1000, 1..1000; s");
        QVERIFY(area);
        QCOMPARE(::captions(*area).first(),
                 QStringLiteral("Массив big: слишком велик, чтобы его показать"));
        QVERIFY(!area->box(at(0, 1, 1)));
        area->showValue(at(0, 1, 1), integer(1));
        area->paint(at(0, 1, 1), BoxColour::Written);
        area->follow(at(0, 1, 1));
        QVERIFY(area->box(at(1)));
        QCOMPARE(area->box(at(1))->caption(), QStringLiteral("?!"));
    }

    // Values shown before the area is, and boxes asked for, keep their
    // place and show when it does; a program that fits never scrolls.
    void beforeShown()
    {
        MemoryArea area(declare("a: 1..3, 1..5; s"));
        area.resize(areaSize);
        area.showValue(at(0, 3, 5), integer(9));
        area.paint(at(0, 3, 5), BoxColour::Read);
        TPanel *box = area.box(at(0, 3, 5));
        QVERIFY(box);
        area.follow(at(0, 3, 5));
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QCOMPARE(area.box(at(0, 3, 5)), box);
        QCOMPARE(box->caption(), QStringLiteral("9"));
        QCOMPARE(box->color(), readBox);
        QCOMPARE(box->geometry(), area.boxRect(at(0, 3, 5)));
        QVERIFY(box->isVisible());
        QCOMPARE(area.widget()->pos(), QPoint(0, 0));
    }

    void colours_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<TColor>("colour");

        QTest::newRow("read") << -1 << readBox;
        QTest::newRow("normal") << 0 << normalBox;
        QTest::newRow("written") << 1 << writtenBox;
    }

    void colours()
    {
        QFETCH(int, mode);
        QFETCH(TColor, colour);

        const std::unique_ptr<MemoryArea> area = shownArea("a: 1..2, 1..3; s");
        QVERIFY(area);
        // From another colour, so that "normal" is seen to paint.
        const pascal::Location cell = at(0, 2, 2);
        area->paint(cell, mode == 1 ? BoxColour::Read : BoxColour::Written);
        area->paint(cell, BoxColour(mode));
        QCOMPARE(area->box(cell)->color(), colour);
        // Only that cell.
        for (const pascal::Location &other : everyBox(declare("a: 1..2, 1..3; s")))
            if (!(other == cell))
                QCOMPARE(area->box(other)->color(), normalBox);
        // An unknown mode changes nothing.
        area->paint(cell, BoxColour(2));
        QCOMPARE(area->box(cell)->color(), colour);

        // As the class sees it, at one and two device pixels to the pixel.
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage shown = render(*area, ratio);
            const TPanel *box = area->box(cell);
            const QPoint inside = deviceRect(box, box->captionRect(), *area, ratio).topLeft();
            const QRgb pixel = shown.pixel(inside + QPoint(1, 1));
            // Fills keep their colour exactly at any scale; a step of
            // rounding is allowed.
            QVERIFY2(!isInk(pixel, shownAs(colour), 1),
                     qPrintable(QStringLiteral("%1 at ratio %2").arg(pixel, 0, 16).arg(ratio)));
        }

        // A value written and the whole area reset.
        area->showValue(cell, integer(5));
        area->paintAllNormal();
        QCOMPARE(area->box(cell)->color(), normalBox);
        QCOMPARE(area->box(cell)->caption(), QStringLiteral("5"));
        area->paint(cell, BoxColour::Written);
        area->paintAllNormal(true);
        QCOMPARE(area->box(cell)->color(), normalBox);
        QCOMPARE(area->box(cell)->caption(), QStringLiteral("?!"));
        QCOMPARE(area->box(cell)->toolTip(), QString());
    }

    // Every caption and number drawn whole, at both ratios: its ink as
    // large as the same text drawn alone, and inside the area.
    void wholeCaptions_data()
    {
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("size");
        for (const qreal ratio : {1.0, 2.0}) {
            const QByteArray scale = ratio == 1 ? " at 1" : " at 2";
            QTest::newRow("lesson" + scale) << "A: 1..3, 1..5; i; j; t" << ratio << areaSize;
            QTest::newRow("long names" + scale)
                << "numbers: 1..4, -10..-7; total; average real" << ratio << areaSize;
            QTest::newRow("ten by ten" + scale) << "a: 1..10, 1..10" << ratio << windowRoom;
            QTest::newRow("row of thirty" + scale) << "a: 1..30; i" << ratio << areaSize;
            QTest::newRow("years" + scale) << "t: 1995..2024; y" << ratio << windowRoom;
            QTest::newRow("letters" + scale) << "cnt: 'a'..'z'; c char" << ratio << areaSize;
            QTest::newRow("boolean index" + scale)
                << "n: false..true; m: false..true, 1..3 real; b boolean" << ratio << areaSize;
        }
    }

    void wholeCaptions()
    {
        QFETCH(QString, declarations);
        QFETCH(qreal, ratio);
        QFETCH(QSize, size);

        const std::unique_ptr<MemoryArea> area = shownArea(declarations, size);
        QVERIFY(area);
        QVERIFY(!scrolls(*area));
        const QImage shown = render(*area, ratio);
        const QRgb ground = toQColor(Graphics::clBtnFace).rgb();
        const QRgb greyed = systemColor(QPalette::Dark).rgb();
        const int half = std::max({std::abs(qRed(ground) - qRed(greyed)),
                                   std::abs(qGreen(ground) - qGreen(greyed)),
                                   std::abs(qBlue(ground) - qBlue(greyed))})
                         / 2;
        const QList<TLabel *> labels = shownLabels(*area);
        QVERIFY(labels.size() > 2);
        for (const TLabel *label : labels) {
            QVERIFY(QRect(QPoint(), area->viewport()->size())
                        .contains(QRect(label->mapTo(area->viewport(), QPoint()), label->size())));
            // The greyed letters' dark copy, not the light one under it: the
            // pixels at least half covered, in the picture and drawn alone.
            const QRect place = deviceRect(label, label->rect(), *area, ratio);
            const QRect ink = inkBounds(shown, place.adjusted(0, 0, ratio, ratio), ground, half);
            const QSize whole = referenceInkSize(label->caption(), label->font(), ratio, 127);
            QVERIFY2(std::abs(ink.width() - whole.width()) <= 2
                         && std::abs(ink.height() - whole.height()) <= 2,
                     qPrintable(QStringLiteral("\"%1\" covers %2 × %3, drawn alone %4 × %5")
                                    .arg(label->caption())
                                    .arg(ink.width())
                                    .arg(ink.height())
                                    .arg(whole.width())
                                    .arg(whole.height())));
        }
    }

    // At the least size, the texts a cell shows most often drawn whole.
    void wholeCellTextAtLeastSize_data()
    {
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<qreal>("ratio");
        for (const qreal ratio : {1.0, 2.0}) {
            const QByteArray scale = ratio == 1 ? " at 1" : " at 2";
            QTest::newRow("?!" + scale) << qint64(0) << -1.0 << ratio;
            QTest::newRow("10" + scale) << qint64(10) << 0.0 << ratio;
            QTest::newRow("-123" + scale) << qint64(-123) << 0.0 << ratio;
            QTest::newRow("2.5" + scale) << qint64(0) << 2.5 << ratio;
            QTest::newRow("999" + scale) << qint64(999) << 0.0 << ratio;
        }
    }

    void wholeCellTextAtLeastSize()
    {
        QFETCH(qint64, integer);
        QFETCH(double, real);
        QFETCH(qreal, ratio);

        const std::unique_ptr<MemoryArea> area = shownArea("a: 1..30, 1..30");
        QVERIFY(area);
        const pascal::Location cell = at(0, 1, 2);
        // The least size: beyond it the array scrolls.
        QVERIFY(paneOf(area->box(cell))->verticalScrollBar()->isVisible());
        QVERIFY(area->boxSize(cell).width() < 40);
        if (real > 0)
            area->showValue(cell, {pascal::BaseType::Real, 0, real});
        else if (real == 0)
            area->showValue(cell, {pascal::BaseType::Integer, integer, 0});
        const TPanel *box = area->box(cell);
        const QString size = sizeFault(box);
        QVERIFY2(size.isEmpty(), qPrintable(size));
        // Drawn whole, not only unclipped: an integer keeps every digit.
        if (real == 0)
            QCOMPARE(box->caption(), QString::number(integer));
        const QString fault = letterFault(render(*area, ratio), box, *area, ratio);
        QVERIFY2(fault.isEmpty(), qPrintable(box->caption() + ": " + fault));
    }

    // An integer too long for a cell at the least size is still drawn with
    // all its digits: smaller, whole and clear of the edges where that
    // makes it fit, else at the least size and clipped at the edges. A
    // rounded 2E3 for 1999 would be a wrong number.
    void longIntegerDrawnWhole_data()
    {
        QTest::addColumn<qint64>("integer");
        QTest::newRow("1999") << qint64(1999);
        QTest::newRow("99999") << qint64(99999);
        QTest::newRow("12345") << qint64(12345);
        QTest::newRow("2000000000") << qint64(2000000000);
        QTest::newRow("-2147483648") << qint64(-2147483648LL);
        QTest::newRow("-80123") << qint64(-80123);
        QTest::newRow("123456789") << qint64(123456789);
        QTest::newRow("lowest 64-bit") << std::numeric_limits<qint64>::min();
    }

    void longIntegerDrawnWhole()
    {
        QFETCH(qint64, integer);

        const std::unique_ptr<MemoryArea> area = shownArea("a: 1..30, 1..30");
        QVERIFY(area);
        const pascal::Location cell = at(0, 1, 2);
        area->showValue(cell, {pascal::BaseType::Integer, integer, 0});
        const TPanel *box = area->box(cell);
        const QString digits = QString::number(integer);
        QCOMPARE(box->caption(), digits);
        QCOMPARE(box->toolTip(), digits);
        const int pixels = box->font().pixelSize();
        if (fitsInside(digits, MemoryArea::smallestFontPixels, box)) {
            const QString size = sizeFault(box);
            QVERIFY2(size.isEmpty(), qPrintable(size));
            for (const qreal ratio : {1.0, 2.0}) {
                const QString fault = letterFault(render(*area, ratio), box, *area, ratio);
                QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("at %1: ").arg(ratio) + fault));
            }
        } else {
            QCOMPARE(pixels, MemoryArea::leastFontPixels);
        }
    }

    // A 10 × 10 array and two scalars shrink to fit the area, and their
    // digits stay at least as tall as 19-pixel Tahoma's, the size of the
    // lesson's index numbers.
    void tenByTenKeepsReadableDigits_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("at 1") << 1.0;
        QTest::newRow("at 2") << 2.0;
    }

    void tenByTenKeepsReadableDigits()
    {
        QFETCH(qreal, ratio);

        const std::unique_ptr<MemoryArea> area = shownArea("a: 1..10, 1..10", windowRoom);
        QVERIFY(area);
        QVERIFY(area->boxFontPixels(at(0, 1, 1)) < 40);
        QVERIFY(!scrolls(*area));
        const std::vector<pascal::Location> all = everyBox(declare("a: 1..10, 1..10"));
        for (const pascal::Location &location : all)
            area->showValue(location, integer(10));
        const QImage shown = render(*area, ratio);
        const QSize least = referenceInkSize(QStringLiteral("10"), boldTahoma(19), ratio, 90);
        for (const pascal::Location &location : all) {
            const TPanel *box = area->box(location);
            const QString fault = letterFault(shown, box, *area, ratio);
            QVERIFY2(fault.isEmpty(), qPrintable(box->accessibleName() + ": " + fault));
            const QRect inside = deviceRect(box, box->captionRect(), *area, ratio);
            const QRect ink =
                halfInkBounds(shown.copy(inside), toQColor(Graphics::clMaroon), hintColour());
            QVERIFY2(ink.height() >= least.height() - 1,
                     qPrintable(QStringLiteral("%1: digits %2 device pixels tall, 19-pixel "
                                               "Tahoma's %3")
                                    .arg(box->accessibleName())
                                    .arg(ink.height())
                                    .arg(least.height())));
        }
    }

    // Beyond the least size the array scrolls in its own pane, and follow()
    // brings a far cell into view, moving no further than it must; the
    // array's caption and the scalars stay where they are.
    void scrollsAndFollows()
    {
        const std::unique_ptr<MemoryArea> area = shownArea("a: 1..30, 1..30; s");
        QVERIFY(area);
        const pascal::Location far = at(0, 30, 30);
        const QAbstractScrollArea *pane = paneOf(area->box(at(0, 1, 1)));
        QVERIFY(pane && pane != area.get());
        QVERIFY(pane->verticalScrollBar()->isVisible());
        QVERIFY(pane->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        const QRect view(pane->viewport()->mapTo(area.get(), QPoint()), pane->viewport()->size());

        const auto inView = [&](const pascal::Location &location) {
            return view.contains(placeIn(*area, area->box(location)));
        };
        const TLabel *caption = labelNamed(*area, QStringLiteral("Массив a:"));
        QVERIFY(caption);
        QVERIFY(!inView(far));
        area->paint(far, BoxColour::Written);
        area->showValue(far, integer(42));
        area->follow(far);
        QVERIFY(inView(far));
        const TPanel *box = area->box(far);
        const QRect place = placeIn(*area, box);
        // Just enough: the cell at the bottom right of the view, not centred.
        QVERIFY2(view.right() - place.right() < place.width()
                     && view.bottom() - place.bottom() < place.height(),
                 qPrintable(describe(place) + " in " + describe(view)));
        // Its row's number beside it and its column's under it, the caption
        // and the scalar where they were.
        for (const QString &number : {QStringLiteral("30")}) {
            const QList<TLabel *> shown = labelsNamed(*area, number);
            QCOMPARE(shown.size(), 2);
            for (const TLabel *label : shown)
                QVERIFY2(wholeInView(*area, label), qPrintable(describe(placeIn(*area, label))));
        }
        QVERIFY(wholeInView(*area, caption));
        QVERIFY(wholeInView(*area, area->box(at(1))));

        // Seen yellow, with its value, where it now stands.
        const QImage shown = render(*area, 1);
        const QRect inside = deviceRect(box, box->captionRect(), *area, 1);
        QCOMPARE(shown.pixel(inside.topLeft() + QPoint(1, 1)), shownAs(writtenBox));
        QVERIFY(letterFault(shown, box, *area, 1).isEmpty());

        // The boxes that came into view are made and stand where laid out.
        for (std::int64_t column = 25; column <= 30; ++column) {
            const pascal::Location cell = at(0, 29, column);
            QCOMPARE(area->box(cell)->geometry(), area->boxRect(cell));
        }

        // Back to the first cell; a box already in view does not move.
        area->follow(at(0, 1, 1));
        QVERIFY(inView(at(0, 1, 1)));
        const QPoint before = placeIn(*area, area->box(at(0, 1, 1))).topLeft();
        area->follow(at(0, 2, 2));
        QCOMPARE(placeIn(*area, area->box(at(0, 1, 1))).topLeft(), before);
    }

    // Laid out anew for the size the window gives it.
    void followsItsSize()
    {
        const std::unique_ptr<MemoryArea> area = shownArea("a: 1..10, 1..10");
        QVERIFY(area);
        const pascal::Location cell = at(0, 10, 10);
        TPanel *box = area->box(cell);
        const QSize shrunk = area->boxSize(cell);
        QVERIFY(shrunk.width() < 60);
        area->resize(900, 700);
        QTRY_COMPARE(area->boxFontPixels(cell), 40);
        QCOMPARE(area->box(cell), box);
        QCOMPARE(box->size(), QSize(60, 57));
        QVERIFY(!scrolls(*area));
        area->resize(areaSize);
        QTRY_COMPARE(area->boxSize(cell), shrunk);
        QCOMPARE(area->box(at(0, 10, 10))->geometry(), area->boxRect(at(0, 10, 10)));
    }

    // Showing a box's value again changes nothing; a value that differs
    // only in its last digit still shows whole in the tooltip.
    void valueShownAgain()
    {
        const std::unique_ptr<MemoryArea> area = shownArea("x real; n");
        QVERIFY(area);
        const pascal::Value half{pascal::BaseType::Real, 0, 2.5};
        const pascal::Value nextAfterHalf{pascal::BaseType::Real, 0, 2.5000000000000004};
        area->showValue(at(0), half);
        QCOMPARE(area->box(at(0))->toolTip(), QStringLiteral("2.5"));
        area->showValue(at(0), nextAfterHalf);
        QCOMPARE(area->box(at(0))->caption(), QStringLiteral("2.5"));
        QCOMPARE(area->box(at(0))->toolTip(), QStringLiteral("2.5000000000000004"));
        area->showValue(at(1), integer(5));
        area->showUnknown(at(1));
        area->showValue(at(1), integer(5));
        QCOMPARE(area->box(at(1))->caption(), QStringLiteral("5"));
        area->showValue(at(1), integer(5));
        QCOMPARE(area->box(at(1))->caption(), QStringLiteral("5"));
        QCOMPARE(area->box(at(1))->toolTip(), QStringLiteral("5"));
    }

    // The shapes of program teachers bring, at the size the window has, with
    // the room it can give, and in a 1280 × 1024 window, drawn at one and at
    // two device pixels to the pixel. Each box in turn is followed as a
    // step writes it: it shows whole with its value whole and clear of its
    // edges, beside or under its index numbers, with its array's caption and
    // every scalar in view; and nothing the area shows overlaps anything
    // but a neighbouring cell's shared edge.
    void shapes_data()
    {
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");

        const QList<std::pair<const char *, const char *>> shapes = {
            {"10 × 10", "a: 1..10, 1..10; i; j"},
            {"12 × 12", "a: 1..12, 1..12; i; j"},
            {"row of 30", "a: 1..30; i"},
            {"row of 40", "a: 1..40 real; i; s real"},
            {"years", "t: 1995..2024; y"},
            {"letters", "cnt: 'a'..'z'; c char"},
            {"boolean index", "n: false..true; m: false..true, 1..3 real; b boolean"},
            {"many scalars", "a; b; c; d; e; f; g; h; k; l; m; n; p; q; r; s; sum real; "
                             "average real; maximum real; found boolean; done boolean; "
                             "letter char; x: 1..5"},
        };
        const QList<std::pair<const char *, QSize>> sizes = {
            {"window", areaSize},
            {"room", windowRoom},
            {"1280 × 1024", QSize(516 * 1280 / 987, (1024 - (672 - 548)) * 295 / 548)},
        };
        for (const auto &[shape, declarations] : shapes)
            for (const auto &[where, size] : sizes)
                for (const qreal ratio : {1.0, 2.0})
                    QTest::addRow("%s, %s, at %d", shape, where, int(ratio))
                        << QString::fromUtf8(declarations) << size << ratio;
    }

    void shapes()
    {
        QFETCH(QString, declarations);
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);

        const std::vector<pascal::Variable> variables = declare(declarations);
        const std::unique_ptr<MemoryArea> area = shownArea(declarations, size);
        QVERIFY(area);
        QVERIFY(noOverlaps(*area));
        // Values as a run would leave them: a year in each year's cell,
        // numbers of one to three digits with a sign, reals, letters.
        const std::vector<pascal::Location> all = everyBox(variables);
        for (const pascal::Location &location : all)
            area->showValue(location, sampleValue(variables, location));

        QSet<const TPanel *> seenWhole;
        for (const pascal::Location &location : all) {
            area->paintAllNormal();
            area->paint(location, BoxColour::Written);
            area->follow(location);
            const TPanel *box = area->box(location);
            const QString name = box->accessibleName();
            QVERIFY2(wholeInView(*area, box), qPrintable(name));
            QVERIFY2(indexNumbersInView(*area, variables, location),
                     qPrintable(name + ": its index numbers not in view beside it"));
            const pascal::Variable &variable = variables[std::size_t(location.variable)];
            if (variable.isArray()) {
                const TLabel *caption =
                    labelNamed(*area, QStringLiteral("Массив ") + variable.name + ':');
                QVERIFY2(caption && wholeInView(*area, caption), qPrintable(name));
            }
            // The scalars stay in view, unless they do not fit the area even
            // by themselves and scroll: then each comes into view when it
            // is written.
            for (std::size_t v = 0; v < variables.size(); ++v)
                if (!variables[v].isArray()
                    && !paneOf(area->box(at(int(v))))->verticalScrollBar()->isVisible())
                    QVERIFY2(wholeInView(*area, area->box(at(int(v)))),
                             qPrintable(variables[v].name + " out of view at " + name));
            if (seenWhole.contains(box))
                continue;
            // Drawn as the class sees it: every box now in view.
            const QImage shown = render(*area, ratio);
            for (const pascal::Location &other : all) {
                const TPanel *drawn = area->box(other);
                if (seenWhole.contains(drawn) || !wholeInView(*area, drawn))
                    continue;
                const QString fault = letterFault(shown, drawn, *area, ratio);
                QVERIFY2(fault.isEmpty(), qPrintable(drawn->accessibleName() + ": " + fault));
                seenWhole.insert(drawn);
            }
        }
        QVERIFY(noOverlaps(*area));

        // Each block's values at one size: the least size or larger, or
        // smaller where one of them needs it to fit.
        QHash<int, QList<const TPanel *>> blocks;
        for (const pascal::Location &location : all)
            blocks[variables[std::size_t(location.variable)].isArray() ? location.variable : -1]
                .append(area->box(location));
        for (const QList<const TPanel *> &boxes : blocks) {
            const int pixels = boxes.front()->font().pixelSize();
            bool needed = false;
            for (const TPanel *box : boxes) {
                QCOMPARE(box->font().pixelSize(), pixels);
                needed = needed || !fitsInside(box->caption(), MemoryArea::leastFontPixels, box);
            }
            QVERIFY(pixels >= MemoryArea::smallestFontPixels);
            QVERIFY2(pixels >= MemoryArea::leastFontPixels || needed,
                     qPrintable(boxes.front()->accessibleName()));
        }
    }

    // All the values of a block are drawn at one size, the largest at which
    // each fits its box; another block keeps its own.
    void oneSizeForABlock()
    {
        const std::unique_ptr<MemoryArea> area = shownArea("m: 1..2, 1..3; x; n");
        QVERIFY(area);
        const auto sizeOf = [&](const pascal::Location &location) {
            return area->box(location)->font().pixelSize();
        };
        const pascal::Value small = integer(7);
        const pascal::Value long_ = integer(-2024);
        area->showValue(at(0, 1, 1), small);
        area->showValue(at(1), small);
        const int size = sizeOf(at(0, 1, 1));
        const int scalars = sizeOf(at(2));
        QVERIFY(size >= MemoryArea::leastFontPixels);
        area->showValue(at(0, 2, 2), long_);
        const int smaller = sizeOf(at(0, 2, 2));
        QVERIFY(smaller < size);
        for (std::int64_t row = 1; row <= 2; ++row)
            for (std::int64_t column = 1; column <= 3; ++column)
                QCOMPARE(sizeOf(at(0, row, column)), smaller);
        // The scalars are a block of their own.
        QCOMPARE(sizeOf(at(1)), scalars);
        QCOMPARE(sizeOf(at(2)), scalars);
        // As large again once the long value goes.
        area->showValue(at(0, 2, 2), small);
        for (std::int64_t column = 1; column <= 3; ++column)
            QCOMPARE(sizeOf(at(0, 1, column)), size);
        area->showValue(at(0, 2, 2), long_);
        area->paintAllNormal(true);
        QCOMPARE(sizeOf(at(0, 1, 1)), area->boxFontPixels(at(0, 1, 1)));
    }

    // The area only shows: Tab passes it by, as the lesson's boxes.
    void takesNoFocus()
    {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Next"), &window);
        auto *area = new MemoryArea(declare("a: 1..30, 1..30; s"), &window);
        area->setGeometry(QRect(QPoint(0, 40), areaSize));
        window.resize(areaSize + QSize(0, 40));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::mouseClick(area->viewport(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // Ten thousand cells: only what comes into view becomes a widget.
    void largeArrayMakesWhatShows()
    {
        const std::unique_ptr<MemoryArea> area = shownArea("a: 1..100, 1..100; s");
        QVERIFY(area);
        const auto boxes = area->widget()->findChildren<TPanel *>().size();
        QVERIFY2(boxes < 400, qPrintable(QString::number(boxes)));
        const pascal::Location last = at(0, 100, 100);
        area->showValue(last, integer(-7));
        area->follow(last);
        QCOMPARE(area->box(last)->caption(), QStringLiteral("-7"));
        QCOMPARE(area->box(last)->accessibleName(), QStringLiteral("a[100, 100]"));
    }
};

QTEST_MAIN(MemoryTest)
#include "tst_memory.moc"
