// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The memory area's layout by itself, without widgets: for programs of many
// shapes in areas of several sizes, with the letters the window draws and
// with made-up letters narrower than those, everything stands
// inside the sheet and the sheet scrolls where it is larger than the area;
// nothing overlaps but the shared edges of neighbouring cells; every text
// has room for its letters; captions stand over their grids and names over
// their boxes; the index numbers stand beside their rows and under their
// columns and say the real indices.

#include "Declarations.h"
#include "ownprogram/MemoryLayout.h"
#include "ownprogram/ValueText.h"
#include "window/MemoryArea.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Letters of a fixed width per character, a fraction of the font's size.
class MadeUpLetters final : public LetterMeasure
{
public:
    MadeUpLetters(double width, double height) : m_width(width), m_height(height) {}
    int advance(const QString &text, int pixels) const override
    {
        return int(std::ceil(double(text.size()) * pixels * m_width));
    }
    int lineHeight(int pixels) const override { return int(std::ceil(pixels * m_height)); }
    // Centred, as wide as their advance and as tall as three quarters of
    // their size, as digits are.
    bool valueFits(const QString &text, int pixels, QSize box, int clearance) const override
    {
        const int room = 2 * (MemoryLayout::boxEdge + clearance);
        return advance(text, pixels) <= box.width() - room
               && int(std::ceil(pixels * 0.75)) <= box.height() - room;
    }

private:
    double m_width;
    double m_height;
};

std::unique_ptr<LetterMeasure> letters(const QString &kind)
{
    if (kind == QLatin1String("narrow"))
        return std::make_unique<MadeUpLetters>(0.45, 1.1);
    return std::make_unique<MemoryLetters>();
}

// One thing the layout places, as the class would name it.
struct Item
{
    QString what;
    QRect rect;
    int block = -1;
    bool cell = false;
    std::int64_t row = 0;
    std::int64_t column = 0;
};

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

QString describe(const Item &item)
{
    return QStringLiteral("\"%1\" at %2").arg(item.what, describe(item.rect));
}

// Every caption, number and box of the layout.
QList<Item> everything(const MemoryLayout &layout)
{
    QList<Item> items;
    const auto &blocks = layout.blocks();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const MemoryLayout::Block &block = blocks[b];
        items.append({block.caption, block.captionRect, int(b)});
        for (std::int64_t row = 0; block.twoIndices && row < block.rows; ++row)
            items.append({layout.rowNumber(block, row), layout.rowNumberRect(block, row), int(b)});
        for (std::int64_t column = 0; block.array && block.rows > 0 && column < block.columns;
             ++column)
            items.append({layout.columnNumber(block, column),
                          layout.columnNumberRect(block, column), int(b)});
    }
    for (std::size_t slot = 0; slot < layout.slotCount(); ++slot) {
        Item item{layout.spell(slot), layout.slotRect(slot), -1, true};
        const MemoryLayout::Block &block = layout.blockOfSlot(slot, &item.row, &item.column);
        item.block = int(&block - blocks.data());
        items.append(item);
    }
    return items;
}

} // namespace

class MemoryLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void promises_data()
    {
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QString>("letters");

        const QList<std::pair<const char *, const char *>> programs = {
            {"lesson", "A: 1..3, 1..5; i; j; t"},
            {"one index from zero", "x: 0..6; s"},
            {"negative bounds", "m: -2..1, 5..7"},
            {"scalars first", "n; Sum; matrix: 1..2, 1..2; flag boolean"},
            {"scalars only", "s; count; x real; ok boolean; c char"},
            {"two arrays", "a: 1..5; b: 1..2, 0..3; k"},
            {"ten by ten", "a: 1..10, 1..10; i; j"},
            {"thirty by thirty", "a: 1..30, 1..30; s"},
            {"row of thirty", "a: 1..30; i"},
            {"years", "t: 1995..2024; y"},
            {"many scalars", "a; b; c; d; e; f; g; h; k; l; m; n; p; q; r; s; sum real; "
                             "average real; found boolean; letter char; x: 1..5"},
            {"too large to show", "big: 1..1000, 1..1000; s"},
        };
        const QList<std::pair<const char *, QSize>> areas = {
            {"window", QSize(516, 295)}, {"small", QSize(300, 200)}, {"large", QSize(900, 700)}};
        for (const char *kind : {"real", "narrow"})
            for (const auto &[program, declarations] : programs)
                for (const auto &[name, size] : areas)
                    QTest::addRow("%s, %s area, %s letters", program, name, kind)
                        << QString::fromUtf8(declarations) << size << QString::fromLatin1(kind);
    }

    void promises()
    {
        QFETCH(QString, declarations);
        QFETCH(QSize, area);
        QFETCH(QString, letters);

        const std::unique_ptr<LetterMeasure> measure = ::letters(letters);
        const std::vector<pascal::Variable> variables = declare(declarations);
        MemoryLayout layout(variables, *measure);
        const int bar = 17;
        layout.layOut(area, bar, bar);
        const QList<Item> items = everything(layout);

        // Inside the sheet, and the sheet scrolls where it is larger than
        // the area; where it is not, it fills what the scroll bars leave.
        const QSize sheet = layout.sheet();
        const QSize view(area.width() - (layout.verticalBar() ? bar : 0),
                         area.height() - (layout.horizontalBar() ? bar : 0));
        QCOMPARE(layout.verticalBar(), sheet.height() > view.height());
        QCOMPARE(layout.horizontalBar(), sheet.width() > view.width());
        QVERIFY(sheet.width() >= view.width() && sheet.height() >= view.height());
        for (const Item &item : items)
            QVERIFY2(QRect(QPoint(), sheet).contains(item.rect),
                     qPrintable(describe(item) + " outside the sheet "
                                + describe(QRect(QPoint(), sheet))));

        // At the lesson's size where everything fits it, else smaller but
        // never below the least size.
        QVERIFY(layout.boxFontPixels() >= MemoryLayout::leastFontPixels);
        QVERIFY(layout.boxFontPixels() <= MemoryLayout::lessonFontPixels);
        if (layout.verticalBar() || layout.horizontalBar())
            QCOMPARE(layout.boxFontPixels(), MemoryLayout::leastFontPixels);

        // Nothing overlaps, but neighbouring cells of one array share their
        // sunken edge, as the lesson's cells do.
        for (qsizetype i = 0; i < items.size(); ++i)
            for (qsizetype k = i + 1; k < items.size(); ++k) {
                const Item &one = items[i];
                const Item &other = items[k];
                const QRect common = one.rect.intersected(other.rect);
                if (common.isEmpty())
                    continue;
                const bool neighbours = one.cell && other.cell && one.block == other.block
                                        && std::abs(one.row - other.row) <= 1
                                        && std::abs(one.column - other.column) <= 1;
                QVERIFY2(neighbours
                             && std::min(common.width(), common.height()) <= MemoryLayout::overlap,
                         qPrintable(describe(one) + " overlaps " + describe(other)));
            }

        // Every label has room for its letters.
        for (const Item &item : items) {
            if (item.cell)
                continue;
            const bool caption = item.what.contains(QLatin1Char(':'));
            const int pixels =
                caption ? layout.captionFontPixels() : MemoryLayout::numberFontPixels;
            QVERIFY2(item.rect.width() >= measure->advance(item.what, pixels)
                         && item.rect.height() >= measure->lineHeight(pixels),
                     qPrintable(describe(item) + " too small for its letters"));
        }

        const QSize box = layout.box();
        for (const MemoryLayout::Block &block : layout.blocks()) {
            const QRect caption = block.captionRect;
            if (!block.array) {
                // A scalar's name just above its box, at its left edge.
                const QRect place = layout.cellRect(block, 0, 0);
                QVERIFY2(caption.bottom() < place.top() && place.top() - caption.bottom() <= 4
                             && caption.left() == place.left(),
                         qPrintable(block.caption + " at " + describe(caption) + " over its box at "
                                    + describe(place)));
                continue;
            }
            if (block.rows == 0) {
                QVERIFY(
                    block.caption.endsWith(QStringLiteral("слишком велик, чтобы его показать")));
                continue;
            }
            // The caption over the middle of its grid, or from its left
            // where it is the wider.
            const QRect grid =
                layout.cellRect(block, 0, 0)
                    .united(layout.cellRect(block, block.rows - 1, block.columns - 1));
            QVERIFY2(caption.bottom() < grid.top(), qPrintable(block.caption));
            if (caption.width() <= grid.width())
                QVERIFY2(std::abs(caption.center().x() - grid.center().x()) <= 1,
                         qPrintable(block.caption + " at " + describe(caption) + " over "
                                    + describe(grid)));
            else
                QVERIFY(caption.left() <= grid.left());

            // The numbers say the real indices, beside the middle of their
            // row and under the middle of their column.
            const pascal::Variable &declared = variables[std::size_t(block.variable)];
            for (std::int64_t row = 0; block.twoIndices && row < block.rows; ++row) {
                const QRect number = layout.rowNumberRect(block, row);
                const QRect cell = layout.cellRect(block, row, 0);
                QCOMPARE(layout.rowNumber(block, row),
                         QString::number(declared.ranges[0].low + row));
                QVERIFY(number.right() < grid.left());
                QVERIFY2(std::abs(number.center().y() - cell.center().y()) <= 1,
                         qPrintable(describe(number) + " beside " + describe(cell)));
            }
            for (std::int64_t column = 0; column < block.columns; ++column) {
                const QRect number = layout.columnNumberRect(block, column);
                const QRect cell = layout.cellRect(block, block.rows - 1, column);
                QCOMPARE(layout.columnNumber(block, column),
                         QString::number(declared.ranges.back().low + column));
                QVERIFY(number.top() > grid.bottom() - MemoryLayout::overlap);
                QVERIFY2(std::abs(number.center().x() - cell.center().x()) <= 1,
                         qPrintable(describe(number) + " under " + describe(cell)));
            }
            QCOMPARE(box, layout.cellRect(block, 0, 0).size());
        }

        // Every location of the program has a box of its own, and nothing
        // else has one.
        QSet<std::size_t> taken;
        for (const pascal::Location &location : everyBox(variables)) {
            const std::size_t slot = layout.slotOf(location);
            if (slot == MemoryLayout::noSlot) {
                // Only the cells of an array too large to show.
                const auto &blocks = layout.blocks();
                const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const auto &b) {
                    return b.variable == location.variable;
                });
                QVERIFY(block != blocks.end() && block->array && block->rows == 0);
                continue;
            }
            QVERIFY(slot < layout.slotCount());
            taken.insert(slot);
        }
        QCOMPARE(std::size_t(taken.size()), layout.slotCount());
        QCOMPARE(layout.slotOf(at(int(variables.size()))), MemoryLayout::noSlot);
        QCOMPARE(layout.slotOf(at(-1)), MemoryLayout::noSlot);
    }

    // A value's text has room in its box, at the box's own size where it
    // fits at that, below the least size only where it must be; an integer
    // whole even where it does not fit at all.
    void valueFits_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("declarations");
        for (const char *kind : {"real", "narrow"}) {
            QTest::addRow("lesson's size, %s letters", kind) << kind << "a: 1..3, 1..5";
            QTest::addRow("least size, %s letters", kind) << kind << "a: 1..30, 1..30";
        }
    }

    void valueFits()
    {
        QFETCH(QString, letters);
        QFETCH(QString, declarations);

        const std::unique_ptr<LetterMeasure> measure = ::letters(letters);
        MemoryLayout layout(declare(declarations), *measure);
        layout.layOut({516, 295}, 17, 17);
        const QList<pascal::Value> values = {
            {pascal::BaseType::Integer, 7, 0},       {pascal::BaseType::Integer, -123, 0},
            {pascal::BaseType::Integer, 2024, 0},    {pascal::BaseType::Integer, 123456789, 0},
            {pascal::BaseType::Real, 0, 3.14159265}, {pascal::BaseType::Real, 0, 22.958},
            {pascal::BaseType::Real, 0, 1e-7},       {pascal::BaseType::Boolean, 1, 0},
            {pascal::BaseType::Char, 'x', 0},
        };
        for (const pascal::Value &value : values) {
            const QStringList forms = valuetext::cellForms(value);
            const MemoryLayout::ValueText shown = layout.fit(forms);
            const QString row = valuetext::whole(value) + " as \"" + shown.text + "\" at "
                                + QString::number(shown.pixels);
            QVERIFY2(forms.contains(shown.text), qPrintable(row));
            QVERIFY2(shown.pixels >= MemoryLayout::smallestFontPixels
                         && shown.pixels <= layout.boxFontPixels(),
                     qPrintable(row));
            if (value.type == pascal::BaseType::Integer)
                QCOMPARE(shown.text, valuetext::whole(value));
            const QSize box = layout.box();
            const int clearance = MemoryLayout::valueClearance;
            const auto fits = [&](int pixels) {
                return measure->valueFits(shown.text, pixels, box, clearance);
            };
            if (!fits(shown.pixels)) {
                // Only an integer too long even at the smallest size, drawn
                // at the least and clipped.
                QVERIFY2(value.type == pascal::BaseType::Integer
                             && shown.pixels == MemoryLayout::leastFontPixels
                             && !fits(MemoryLayout::smallestFontPixels),
                         qPrintable(row + " does not fit"));
                continue;
            }
            // Below the least size only where it does not fit at that; as
            // large as the box's own size where it fits at that.
            if (shown.pixels < MemoryLayout::leastFontPixels)
                QVERIFY2(!fits(MemoryLayout::leastFontPixels), qPrintable(row));
            if (fits(layout.boxFontPixels()))
                QCOMPARE(shown.pixels, layout.boxFontPixels());
        }
    }

    // A program as small as the lesson's gets the lesson's look: boxes of
    // 60 × 57 with 40-pixel digits, 57 apart across and 54 down.
    void lessonSize()
    {
        const MemoryLetters measure;
        MemoryLayout layout(declare("A: 1..3, 1..5; i; j; t"), measure);
        layout.layOut({516, 295}, 17, 17);
        QCOMPARE(layout.box(), QSize(60, 57));
        QCOMPARE(layout.boxFontPixels(), 40);
        const MemoryLayout::Block &array = layout.blocks().front();
        const QRect first = layout.cellRect(array, 0, 0);
        QCOMPARE(layout.cellRect(array, 2, 4).topLeft(), first.topLeft() + QPoint(4 * 57, 2 * 54));
        QVERIFY(!layout.verticalBar() && !layout.horizontalBar());
    }
};

QTEST_MAIN(MemoryLayoutTest)
#include "tst_memorylayout.moc"
