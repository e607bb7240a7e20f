// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The memory area's layout by itself, without widgets: for programs of many
// shapes in areas of several sizes, with the letters the window draws and
// with made-up letters narrower and wider than those, everything stands
// inside the area, or inside a block's sheet that scrolls to it; nothing
// overlaps but the shared edges of neighbouring cells; every text has room
// for its letters; captions stand over their cells and names over their
// boxes; the index numbers stand beside their rows and under their columns
// or cells and say the real indices; boxes keep the lesson's proportions.
// And the sizes teachers bring fit where they are promised to.

#include "Declarations.h"
#include "ownprogram/MemoryLayout.h"
#include "ownprogram/ValueText.h"
#include "window/MemoryArea.h"

#include <QTest>

#include "pascal/Run.h"

#include <cmath>
#include <memory>
#include <variant>

namespace {

using Kind = pascal::BaseType;
using Kinds = std::vector<IndexKinds>;

constexpr int barExtent = 16;

// The area at the window's own size (987 × 672): Panel2's width, and its
// height less the screen panel and the "Память:" caption; the most the
// window at that size can give it by shrinking the screen area to its
// caption and four lines; and what a 1280 × 1024 window gives it in the
// same proportions: Panel2 516 of 987 pixels wide, the area 295 of the 548
// pixels that the rows above and below leave to the area and the screen.
constexpr QSize windowArea(516, 295);
constexpr QSize windowRoom(516, 395);
constexpr QSize largeWindowArea(516 * 1280 / 987, (1024 - (672 - 548)) * 295 / 548);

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
        return std::make_unique<MadeUpLetters>(0.45, 1.15);
    if (kind == QLatin1String("wide"))
        return std::make_unique<MadeUpLetters>(0.7, 1.25);
    return std::make_unique<MemoryLetters>();
}

struct Program
{
    std::vector<pascal::Variable> variables;
    Kinds kinds;
};

Program program(const QString &declarations)
{
    return {declare(declarations), indexKinds(declarations)};
}

// How the class reads an index: the number, the letter, false or true.
QString indexText(Kind kind, std::int64_t value, bool letters)
{
    if (kind == Kind::Char)
        return QString(QChar(char16_t(value)));
    if (kind == Kind::Boolean)
        return letters ? (value != 0 ? "T" : "F") : (value != 0 ? "true" : "false");
    return QString::number(value);
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3×%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// One thing the layout places, where it stands in the area with every
// block scrolled to its start, and the part of the area it shows in.
struct Item
{
    QString what;
    QRect rect;
    QRect shownIn;
    int block = -1;
    bool cell = false;
    std::int64_t line = 0;
    std::int64_t at = 0;
    // Where it lies outside what it shows in, its block scrolls to it.
    bool scrollsAcross = false;
    bool scrollsDown = false;
};

QString describe(const Item &item)
{
    return QStringLiteral("\"%1\" at %2").arg(item.what, describe(item.rect));
}

// Every caption, number, name and box of the layout, in the area.
QList<Item> everything(const MemoryLayout &layout)
{
    QList<Item> items;
    const auto &blocks = layout.blocks();
    const QRect area(QPoint(), layout.sheet());
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const MemoryLayout::Block &block = blocks[b];
        const QRect view = layout.view(block);
        const QPoint sheet = view.topLeft();
        if (block.array)
            items.append({block.caption, block.captionRect, area, int(b)});
        for (std::int64_t row = 0; block.twoIndices && row < block.rows; ++row) {
            const QRect rect = layout.rowNumberRect(block, row);
            Item item{layout.rowNumber(block, row), rect.translated(block.pane.left(), sheet.y()),
                      QRect(block.pane.left(), view.top(), block.strips.left(), view.height()),
                      int(b)};
            item.line = row;
            item.scrollsDown = block.verticalBar;
            items.append(item);
        }
        for (std::int64_t column = 0; block.twoIndices && column < block.columns; ++column) {
            Item item{
                layout.columnNumber(block, column),
                layout.columnNumberRect(block, column).translated(sheet.x(), view.bottom() + 1),
                QRect(view.left(), view.bottom() + 1, view.width(), block.strips.bottom()), int(b)};
            item.at = column;
            item.scrollsAcross = block.horizontalBar;
            items.append(item);
        }
        for (std::size_t k = 0; k < block.slotCount; ++k) {
            const std::size_t slot = block.firstSlot + k;
            Item box{layout.spell(slot), layout.slotRect(slot).translated(sheet), view, int(b),
                     true};
            box.line = block.perLine > 0 ? std::int64_t(k) / block.perLine : 0;
            box.at = block.perLine > 0 ? std::int64_t(k) % block.perLine : 0;
            box.scrollsAcross = block.horizontalBar;
            box.scrollsDown = block.verticalBar;
            items.append(box);
            Item label = box;
            label.cell = false;
            if (!block.array) {
                label.what = layout.name(slot);
                label.rect = layout.nameRect(slot).translated(sheet);
                items.append(label);
            } else if (!block.twoIndices) {
                label.what = layout.cellNumber(block, std::int64_t(k));
                label.rect = layout.cellNumberRect(block, std::int64_t(k)).translated(sheet);
                items.append(label);
            }
        }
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
            {"10 × 10", "a: 1..10, 1..10; i; j"},
            {"12 × 12", "a: 1..12, 1..12; i; j"},
            {"30 × 30", "a: 1..30, 1..30; s"},
            {"10 × 30", "a: 1..10, 1..30; i; j"},
            {"row of 30", "a: 1..30; i"},
            {"row of 40", "a: 1..40; i; s real"},
            {"row of 100", "a: 1..100; n; i"},
            {"years", "t: 1995..2024; y"},
            {"letters", "cnt: 'a'..'z'; c char"},
            {"boolean index", "n: false..true; m: false..true, 1..3 real; b boolean"},
            {"letters by rows", "q: 'a'..'e', 1..4"},
            {"many scalars", "a; b; c; d; e; f; g; h; k; l; m; n; p; q; r; s; sum real; "
                             "average real; maximum real; found boolean; done boolean; "
                             "letter char; x: 1..5"},
            {"three arrays", "a: 1..10, 1..10; b: 1..20; c: 1..3, 1..3; i; j"},
            {"too large to show", "big: 1..1000, 1..1000; s"},
            {"nothing", ""},
        };
        const QList<std::pair<const char *, QSize>> areas = {
            {"window", windowArea},
            {"room", windowRoom},
            {"large window", largeWindowArea},
            {"small", QSize(300, 200)},
            {"maximised", QSize(1200, 760)},
        };
        for (const char *kind : {"real", "narrow", "wide"})
            for (const auto &[name, declarations] : programs)
                for (const auto &[where, size] : areas)
                    QTest::addRow("%s, %s area, %s letters", name, where, kind)
                        << QString::fromUtf8(declarations) << size << QString::fromLatin1(kind);
    }

    void promises()
    {
        QFETCH(QString, declarations);
        QFETCH(QSize, area);
        QFETCH(QString, letters);

        const std::unique_ptr<LetterMeasure> measure = ::letters(letters);
        const Program declared = program(declarations);
        MemoryLayout layout(declared.variables, *measure);
        layout.layOut(area, barExtent);
        const QList<Item> items = everything(layout);

        checkPlaces(layout, area, items);
        checkOverlaps(layout, items);
        checkLetters(layout, *measure, items);
        checkBlocks(layout, declared, items);
    }

    // A value's text has room in its box, at the block's own size where it
    // fits at that, below the least size only where it must be; an integer
    // whole even where it does not fit at all, never rounded.
    void valueFits_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QSize>("area");
        for (const char *kind : {"real", "narrow", "wide"}) {
            QTest::addRow("lesson's size, %s letters", kind)
                << kind << "a: 1..3, 1..5" << windowArea;
            QTest::addRow("least size, %s letters", kind)
                << kind << "a: 1..30, 1..30" << windowArea;
            QTest::addRow("between, %s letters", kind) << kind << "a: 1..30" << windowArea;
        }
    }

    void valueFits()
    {
        QFETCH(QString, letters);
        QFETCH(QString, declarations);
        QFETCH(QSize, area);

        const std::unique_ptr<LetterMeasure> measure = ::letters(letters);
        MemoryLayout layout(declare(declarations), *measure);
        layout.layOut(area, barExtent);
        const MemoryLayout::Block &block = layout.blocks().front();
        const QList<pascal::Value> values = {
            {pascal::BaseType::Integer, 7, 0},       {pascal::BaseType::Integer, -123, 0},
            {pascal::BaseType::Integer, 2024, 0},    {pascal::BaseType::Integer, 123456789, 0},
            {pascal::BaseType::Real, 0, 3.14159265}, {pascal::BaseType::Real, 0, 22.958},
            {pascal::BaseType::Real, 0, 1e-7},       {pascal::BaseType::Boolean, 1, 0},
            {pascal::BaseType::Char, 'x', 0},
        };
        for (const pascal::Value &value : values) {
            const QStringList forms = valuetext::cellForms(value);
            const MemoryLayout::ValueText shown = layout.fit(block, forms);
            const QString row = valuetext::whole(value) + " as \"" + shown.text + "\" at "
                                + QString::number(shown.pixels);
            QVERIFY2(forms.contains(shown.text), qPrintable(row));
            QVERIFY2(shown.pixels >= MemoryLayout::smallestFontPixels
                         && shown.pixels <= block.valuePixels,
                     qPrintable(row));
            if (value.type == pascal::BaseType::Integer)
                QCOMPARE(shown.text, valuetext::whole(value));
            const int clearance = MemoryLayout::valueClearance;
            const auto fits = [&](int pixels) {
                return measure->valueFits(shown.text, pixels, block.box, clearance);
            };
            if (!fits(shown.pixels)) {
                // Only a value whose shortest form is too long even at the
                // smallest size (an integer has only one), drawn at the
                // least and clipped.
                QVERIFY2(shown.text == forms.last() && shown.pixels == MemoryLayout::leastFontPixels
                             && !fits(MemoryLayout::smallestFontPixels),
                         qPrintable(row + " does not fit"));
                continue;
            }
            if (shown.pixels < MemoryLayout::leastFontPixels)
                QVERIFY2(!fits(MemoryLayout::leastFontPixels), qPrintable(row));
            if (fits(block.valuePixels))
                QCOMPARE(shown.pixels, block.valuePixels);
        }
    }

    // A text shown in place of a value («→ a[2]») has a size of its own:
    // whole at the largest size up to the block's at which it fits; where it
    // fits at none down to the smallest, at the smallest with its beginning
    // and its end, evenly, around an ellipsis, one letter more too many.
    void fitApart_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QString>("text");
        for (const char *kind : {"real", "narrow", "wide"}) {
            QTest::addRow("short, lesson's size, %s letters", kind) << kind << "x; n; k"
                                                                    << "→ a[2]";
            QTest::addRow("a whole matrix, lesson's size, %s letters", kind) << kind << "x; n; k"
                                                                             << "→ m";
            QTest::addRow("long, lesson's size, %s letters", kind) << kind << "x; n; k"
                                                                   << "→ matrixOfValues[10, 10]";
            QTest::addRow("long, least size, %s letters", kind) << kind << "a: 1..30, 1..30"
                                                                << "→ matrixOfValues[10, 10]";
        }
    }

    void fitApart()
    {
        QFETCH(QString, letters);
        QFETCH(QString, declarations);
        QFETCH(QString, text);

        const std::unique_ptr<LetterMeasure> measure = ::letters(letters);
        MemoryLayout layout(declare(declarations), *measure);
        layout.layOut(windowArea, barExtent);
        const MemoryLayout::Block &block = layout.blocks().front();
        const MemoryLayout::ValueText shown = layout.fitApart(block, text);
        const QString row = "\"" + shown.text + "\" at " + QString::number(shown.pixels);
        const auto fits = [&](const QString &drawn, int pixels) {
            return measure->valueFits(drawn, pixels, block.box, MemoryLayout::valueClearance);
        };
        QVERIFY2(fits(shown.text, shown.pixels), qPrintable(row));
        QVERIFY2(shown.pixels >= MemoryLayout::smallestFontPixels
                     && shown.pixels <= block.valuePixels,
                 qPrintable(row));
        if (shown.text == text) {
            if (shown.pixels < block.valuePixels)
                QVERIFY2(!fits(text, shown.pixels + 1), qPrintable(row));
            return;
        }
        QVERIFY2(!fits(text, MemoryLayout::smallestFontPixels), qPrintable(row));
        QCOMPARE(shown.pixels, MemoryLayout::smallestFontPixels);
        const qsizetype cut = shown.text.indexOf(QChar(0x2026));
        QVERIFY2(cut >= 0 && shown.text.count(QChar(0x2026)) == 1, qPrintable(row));
        const QString front = shown.text.left(cut);
        const QString back = shown.text.mid(cut + 1);
        QVERIFY2(text.startsWith(front) && text.endsWith(back), qPrintable(row));
        QVERIFY2(front.size() == back.size() || front.size() == back.size() + 1, qPrintable(row));
        const QString more = front.size() == back.size()
                                 ? text.left(front.size() + 1) + QChar(0x2026) + back
                                 : front + QChar(0x2026) + text.right(back.size() + 1);
        QVERIFY2(!fits(more, MemoryLayout::smallestFontPixels), qPrintable(row + ", " + more));
    }

    // What the window promises the sizes teachers bring: everything in
    // view without scrolling, each block at a size of its own.
    void fitsWithoutScrolling_data()
    {
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QSize>("area");

        QTest::newRow("lesson in the window") << "A: 1..3, 1..5; i; j; t" << windowArea;
        QTest::newRow("row of 30 in the window") << "a: 1..30; i" << windowArea;
        QTest::newRow("letters in the window") << "cnt: 'a'..'z'; c char" << windowArea;
        QTest::newRow("boolean index in the window")
            << "n: false..true; m: false..true, 1..3 real; b boolean" << windowArea;
        QTest::newRow("10 × 10 with room") << "a: 1..10, 1..10; i; j" << windowRoom;
        QTest::newRow("years with room") << "t: 1995..2024; y" << windowRoom;
        QTest::newRow("many scalars with room")
            << "a; b; c; d; e; f; g; h; k; l; m; n; p; q; r; s; sum real; average real; "
               "maximum real; found boolean; done boolean; letter char; x: 1..5"
            << windowRoom;
        QTest::newRow("12 × 12 in a large window") << "a: 1..12, 1..12; i; j" << largeWindowArea;
        QTest::newRow("row of 40 in a large window") << "a: 1..40; i; s real" << largeWindowArea;
    }

    void fitsWithoutScrolling()
    {
        QFETCH(QString, declarations);
        QFETCH(QSize, area);

        const MemoryLetters measure;
        const Program declared = program(declarations);
        MemoryLayout layout(declared.variables, measure);
        layout.layOut(area, barExtent);
        QCOMPARE(layout.sheet(), area);
        for (const MemoryLayout::Block &block : layout.blocks())
            QVERIFY2(!block.scrolls(), qPrintable(block.caption));
        QVERIFY(layout.heightToShowAll(area.width(), barExtent) <= area.height());
    }

    // The scalars keep the lesson's size beside an array that shrinks, and
    // a row of 30 wraps as three rows of ten, each under its numbers.
    void eachBlockItsOwnSize()
    {
        const MemoryLetters measure;
        MemoryLayout matrix(declare("a: 1..10, 1..10; i; j"), measure);
        matrix.layOut(windowRoom, barExtent);
        QVERIFY(matrix.blocks().front().box.width() < 60);
        QCOMPARE(matrix.blocks().back().box, QSize(60, 57));

        MemoryLayout row(declare("a: 1..30; i"), measure);
        row.layOut(windowArea, barExtent);
        const MemoryLayout::Block &cells = row.blocks().front();
        QCOMPARE(cells.lines, 3);
        QCOMPARE(cells.perLine, 10);
        QCOMPARE(row.blocks().back().box, QSize(60, 57));
    }

    // A program as small as the lesson's gets the lesson's look: boxes of
    // 60 × 57 with 40-pixel digits, 57 apart across and 54 down.
    void lessonSize()
    {
        const MemoryLetters measure;
        MemoryLayout layout(declare("A: 1..3, 1..5; i; j; t"), measure);
        layout.layOut(windowArea, barExtent);
        for (const MemoryLayout::Block &block : layout.blocks()) {
            QCOMPARE(block.box, QSize(60, 57));
            QCOMPARE(block.valuePixels, 40);
        }
        const MemoryLayout::Block &array = layout.blocks().front();
        const QRect first = layout.slotRect(array.firstSlot);
        QCOMPARE(layout.slotRect(array.firstSlot + 14).topLeft(),
                 first.topLeft() + QPoint(4 * 57, 2 * 54));
    }

    // A program's own variables are laid out as ever; a subprogram's
    // parameters, locals and result take no box among them, and a location
    // of theirs has none.
    void subprogramsOwnNoBoxes()
    {
        const auto compiled = pascal::Program::compile(
            QStringLiteral("program p;\n"
                           "var a: array[1..5] of integer; i: integer;\n"
                           "function MaxOf(const b: array of integer; n: integer): integer;\n"
                           "var k: integer; t: array[1..3] of integer;\n"
                           "begin\n"
                           "  MaxOf := n\n"
                           "end;\n"
                           "begin\n"
                           "  i := MaxOf(a, 2)\n"
                           "end.\n"));
        const auto *compiledProgram =
            std::get_if<std::shared_ptr<const pascal::Program>>(&compiled);
        QVERIFY(compiledProgram);
        const pascal::Program &program = **compiledProgram;
        const MemoryLetters measure;
        MemoryLayout layout(program.variables(), measure);
        layout.layOut(windowArea, barExtent);
        QCOMPARE(layout.blocks().size(), std::size_t(2));
        QCOMPARE(layout.blocks().front().caption, QStringLiteral("Массив a:"));
        QCOMPARE(layout.blocks().back().scalars,
                 std::vector<int>{program.variableIndex(QStringLiteral("i"))});
        QCOMPARE(layout.slotCount(), std::size_t(6));
        for (std::size_t v = 0; v < program.variables().size(); ++v)
            if (program.variables()[v].subprogram >= 0)
                for (const int frame : {-1, 0})
                    QVERIFY(!hasSlot(layout, int(v), frame));
    }

    // The blocks of the active calls at the step where the call at depth
    // `depth` begins: what each says and holds, newest last, the oldest of
    // a deep recursion folded to a line each and the oldest of those only
    // counted. A full block is described as its title and, in braces, its
    // arrays' captions and its scalars' names, with the text a by-reference
    // parameter's box shows.
    void callBlocks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("expected");

        const QString fact = QStringLiteral("program f;\n"
                                            "var r: integer;\n"
                                            "function Fact(n: integer): integer;\n"
                                            "begin\n"
                                            "  if n <= 1 then Fact := 1\n"
                                            "  else Fact := n * Fact(n - 1)\n"
                                            "end;\n"
                                            "begin\n"
                                            "  r := Fact(%1)\n"
                                            "end.\n");
        QTest::newRow("function with an open array by reference")
            << QStringLiteral("program p;\n"
                              "var a: array[1..5] of integer; m: integer;\n"
                              "function MaxOf(const a: array of integer): integer;\n"
                              "var k: integer;\n"
                              "begin\n"
                              "  MaxOf := a[0];\n"
                              "  for k := 1 to high(a) do\n"
                              "    if a[k] > MaxOf then MaxOf := a[k]\n"
                              "end;\n"
                              "begin\n"
                              "  a[2] := 7;\n"
                              "  m := MaxOf(a)\n"
                              "end.\n")
            << 1 << QStringList{QStringLiteral("MaxOf(a) — строка 12 {a: → a, Result:, k:}")};
        QTest::newRow("var parameters of array cells")
            << QStringLiteral("program p;\n"
                              "var a: array[1..5] of integer;\n"
                              "procedure Swap(var x, y: integer);\n"
                              "var t: integer;\n"
                              "begin\n"
                              "  t := x; x := y; y := t\n"
                              "end;\n"
                              "begin\n"
                              "  Swap(a[2], a[4])\n"
                              "end.\n")
            << 1
            << QStringList{
                   QStringLiteral("Swap(a[2], a[4]) — строка 9 {x: → a[2], y: → a[4], t:}")};
        QTest::newRow("an open array by value has its own cells from 0")
            << QStringLiteral("program p;\n"
                              "var a: array[1..4] of integer; m: array[1..2, 1..3] of integer;\n"
                              "procedure Show(b: array of integer; var w: array of integer;\n"
                              "  var t: integer);\n"
                              "var c: array[1..2] of char;\n"
                              "begin\n"
                              "  t := b[0]\n"
                              "end;\n"
                              "begin\n"
                              "  Show(a, m[2], a[1])\n"
                              "end.\n")
            << 1
            << QStringList{QStringLiteral("Show([…], m[2], a[1]) — строка 10 {Массив b:[0..3], "
                                          "Массив c:[1..2], w: → m[2], t: → a[1]}")};
        QTest::newRow("a procedure without variables")
            << QStringLiteral("program p;\n"
                              "procedure Hello;\n"
                              "begin\n"
                              "  writeln('hi')\n"
                              "end;\n"
                              "begin\n"
                              "  Hello\n"
                              "end.\n")
            << 1 << QStringList{QStringLiteral("Hello() — строка 7 {}")};
        QTest::newRow("three calls in full")
            << fact.arg(3) << 3
            << QStringList{QStringLiteral("Fact(3) — строка 9 {n:, Result:}"),
                           QStringLiteral("Fact(2) — строка 6 {n:, Result:}"),
                           QStringLiteral("Fact(1) — строка 6 {n:, Result:}")};
        QTest::newRow("the oldest folded")
            << fact.arg(5) << 5
            << QStringList{QStringLiteral("Fact(n = 5)"), QStringLiteral("Fact(n = 4)"),
                           QStringLiteral("Fact(3) — строка 6 {n:, Result:}"),
                           QStringLiteral("Fact(2) — строка 6 {n:, Result:}"),
                           QStringLiteral("Fact(1) — строка 6 {n:, Result:}")};
        QTest::newRow("the oldest of all counted")
            << fact.arg(10) << 10
            << QStringList{QStringLiteral("Свёрнуто вызовов: 2"),
                           QStringLiteral("Fact(n = 8)"),
                           QStringLiteral("Fact(n = 7)"),
                           QStringLiteral("Fact(n = 6)"),
                           QStringLiteral("Fact(n = 5)"),
                           QStringLiteral("Fact(n = 4)"),
                           QStringLiteral("Fact(3) — строка 6 {n:, Result:}"),
                           QStringLiteral("Fact(2) — строка 6 {n:, Result:}"),
                           QStringLiteral("Fact(1) — строка 6 {n:, Result:}")};
        QTest::newRow("a thousand deep")
            << fact.arg(1000) << 1000
            << QStringList{QStringLiteral("Свёрнуто вызовов: 992"),
                           QStringLiteral("Fact(n = 8)"),
                           QStringLiteral("Fact(n = 7)"),
                           QStringLiteral("Fact(n = 6)"),
                           QStringLiteral("Fact(n = 5)"),
                           QStringLiteral("Fact(n = 4)"),
                           QStringLiteral("Fact(3) — строка 6 {n:, Result:}"),
                           QStringLiteral("Fact(2) — строка 6 {n:, Result:}"),
                           QStringLiteral("Fact(1) — строка 6 {n:, Result:}")};
    }

    void callBlocks()
    {
        QFETCH(QString, source);
        QFETCH(int, depth);
        QFETCH(QStringList, expected);
        const auto compiled = pascal::Program::compile(source);
        const auto *compiledProgram =
            std::get_if<std::shared_ptr<const pascal::Program>>(&compiled);
        QVERIFY(compiledProgram);
        const std::shared_ptr<const pascal::Program> program = *compiledProgram;
        pascal::Run run(program);
        pascal::Step step;
        do
            step = run.step();
        while (step.depth < depth && step.kind != pascal::Step::Kind::Ended
               && step.kind != pascal::Step::Kind::RuntimeError);
        QCOMPARE(step.depth, depth);
        QCOMPARE(step.calling, pascal::Step::Calling::Enters);

        const MemoryLetters measure;
        const CallLayout calls(*program, step.calls(), measure,
                               [&](const pascal::Location &location) {
                                   return valuetext::whole(run.value(location));
                               });
        QStringList shown;
        if (calls.counted() > 0)
            shown << calls.countText();
        for (const CallLayout::Frame &frame : calls.frames()) {
            if (frame.folded) {
                shown << frame.title;
                continue;
            }
            QStringList inside;
            for (const MemoryLayout::Block &block : frame.layout->blocks()) {
                if (block.array) {
                    inside << block.caption
                                  + QStringLiteral("[%1..%2]")
                                        .arg(frame.layout->cellNumber(block, 0),
                                             frame.layout->cellNumber(block, block.columns - 1));
                    continue;
                }
                for (std::size_t k = 0; k < block.scalars.size(); ++k) {
                    const QString refers = calls.refersTo(block.scalars[k], frame.frame);
                    inside << frame.layout->name(block.firstSlot + k)
                                  + (refers.isEmpty() ? QString() : QLatin1Char(' ') + refers);
                }
            }
            shown << frame.title + QStringLiteral(" {") + inside.join(QStringLiteral(", "))
                         + QLatin1Char('}');
        }
        QCOMPARE(shown, expected);
    }

    // Laid out under the program's own variables, the blocks follow one
    // another down the area without overlapping, each inside its width, at
    // the area's own width as at a narrow one.
    void callBlocksStack_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("window") << windowArea.width();
        QTest::newRow("narrow") << 200;
        // Narrower than the titles: each cut after its beginning.
        QTest::newRow("narrower than a title") << 150;
    }

    void callBlocksStack()
    {
        QFETCH(int, width);
        const auto compiled = pascal::Program::compile(
            QStringLiteral("program p;\n"
                           "var a: array[1..12] of integer; r: integer;\n"
                           "function Sum(const a: array of integer; n: integer): integer;\n"
                           "var part: array[1..12] of integer; k: integer;\n"
                           "begin\n"
                           "  if n = 0 then Sum := 0 else Sum := a[n - 1] + Sum(a, n - 1)\n"
                           "end;\n"
                           "begin\n"
                           "  r := Sum(a, 12)\n"
                           "end.\n"));
        const auto *compiledProgram =
            std::get_if<std::shared_ptr<const pascal::Program>>(&compiled);
        QVERIFY(compiledProgram);
        const std::shared_ptr<const pascal::Program> program = *compiledProgram;
        pascal::Run run(program);
        pascal::Step step;
        do
            step = run.step();
        while (step.depth < 11);
        const MemoryLetters measure;
        MemoryLayout globals(program->variables(), measure);
        globals.layOut({width, globals.heightToShowAll(width, barExtent)}, barExtent);
        CallLayout calls(*program, step.calls(), measure, [&](const pascal::Location &location) {
            return valuetext::whole(run.value(location));
        });
        calls.layOut(globals.sheet().height(), width, barExtent);
        QCOMPARE(calls.counted(), 3);
        QCOMPARE(calls.frames().size(), std::size_t(8));
        int top = globals.sheet().height();
        QVERIFY(calls.countRect().top() >= top);
        top = calls.countRect().bottom() + 1;
        for (const CallLayout::Frame &frame : calls.frames()) {
            QVERIFY2(frame.titleRect.top() >= top, qPrintable(frame.title));
            QVERIFY(frame.titleRect.right() < width || frame.folded);
            const QString shown = frame.shownTitle;
            QVERIFY2(shown == frame.title
                         || (shown.endsWith(QChar(0x2026)) && shown.size() > 1
                             && frame.title.startsWith(shown.chopped(1))),
                     qPrintable(shown));
            top = frame.titleRect.bottom() + 1;
            if (frame.folded)
                continue;
            QVERIFY(frame.origin.y() >= top);
            QCOMPARE(frame.layout->sheet().width(), width);
            for (const MemoryLayout::Block &block : frame.layout->blocks())
                QVERIFY(!block.scrolls());
            top = frame.origin.y() + frame.layout->sheet().height();
        }
        QVERIFY(calls.bottom() >= top);
        // The newest call's own array is a grid of its twelve cells.
        const MemoryLayout &newest = *calls.frames().back().layout;
        QCOMPARE(newest.blocks().front().caption, QStringLiteral("Массив part:"));
        QCOMPARE(newest.blocks().front().slotCount, std::size_t(12));
    }

private:
    static bool hasSlot(const MemoryLayout &layout, int variable, int frame)
    {
        pascal::Location location;
        location.variable = variable;
        location.index = {1, 0};
        location.frame = frame;
        return layout.slotOf(location) != MemoryLayout::noSlot;
    }

    static void checkPlaces(const MemoryLayout &layout, QSize area, const QList<Item> &items)
    {
        // The area's sheet is the area, unless nothing else would fit.
        QVERIFY(layout.sheet().width() >= area.width() && layout.sheet().height() >= area.height());
        const bool areaScrolls = layout.sheet() != area;
        for (const MemoryLayout::Block &block : layout.blocks()) {
            if (block.slotCount > 0 && !areaScrolls)
                QVERIFY2(QRect(QPoint(), area).contains(block.pane),
                         qPrintable(block.caption + " at " + describe(block.pane)));
            // Where a block does not scroll, its view shows its whole sheet.
            if (block.slotCount > 0) {
                const QRect view = layout.view(block);
                QCOMPARE(view.width() < block.sheet.width(), block.horizontalBar);
                QCOMPARE(view.height() < block.sheet.height(), block.verticalBar);
            }
        }
        // Everything in its block's view, or in its sheet where the block
        // scrolls to it, and so in the area.
        for (const Item &item : items) {
            QVERIFY2(QRect(QPoint(), layout.sheet()).contains(item.shownIn),
                     qPrintable(describe(item) + " in " + describe(item.shownIn)));
            const QRect &in = item.shownIn;
            const bool across = item.rect.left() >= in.left() && item.rect.right() <= in.right();
            const bool down = item.rect.top() >= in.top() && item.rect.bottom() <= in.bottom();
            QVERIFY2((across || item.scrollsAcross) && (down || item.scrollsDown),
                     qPrintable(describe(item) + " outside " + describe(in)));
            if (item.scrollsAcross || item.scrollsDown) {
                const MemoryLayout::Block &block = layout.blocks()[std::size_t(item.block)];
                const QRect view = layout.view(block);
                QVERIFY2(QRect(view.topLeft(), block.sheet).united(in).contains(item.rect),
                         qPrintable(describe(item) + " beyond its sheet"));
            }
        }
    }

    static void checkOverlaps(const MemoryLayout &layout, const QList<Item> &items)
    {
        // Blocks stand apart: captions and panes.
        QList<std::pair<QString, QRect>> parts;
        for (const MemoryLayout::Block &block : layout.blocks()) {
            if (block.array)
                parts.append({block.caption, block.captionRect});
            if (block.slotCount > 0)
                parts.append({block.caption + " (cells)", block.pane});
        }
        for (qsizetype i = 0; i < parts.size(); ++i)
            for (qsizetype k = i + 1; k < parts.size(); ++k)
                QVERIFY2(!parts[i].second.intersects(parts[k].second),
                         qPrintable(parts[i].first + " at " + describe(parts[i].second)
                                    + " overlaps " + parts[k].first + " at "
                                    + describe(parts[k].second)));
        // Within a block, its cells' view and the strips of numbers beside
        // and under it stand apart, and inside its pane.
        for (const MemoryLayout::Block &block : layout.blocks()) {
            if (block.slotCount == 0)
                continue;
            const QRect view = layout.view(block);
            const QRect rows(block.pane.left(), view.top(), block.strips.left(), view.height());
            const QRect columns(view.left(), view.bottom() + 1, view.width(),
                                block.strips.bottom());
            QVERIFY(!view.intersects(rows) && !view.intersects(columns)
                    && !rows.intersects(columns));
            QVERIFY(block.pane.contains(view) && (rows.isEmpty() || block.pane.contains(rows))
                    && (columns.isEmpty() || block.pane.contains(columns)));
        }
        // In each of them, nothing overlaps but the shared sunken edge of
        // neighbouring cells, as the lesson's cells have it: the strips
        // scroll with the view, so what stands apart there stands apart
        // wherever they are scrolled to.
        for (qsizetype i = 0; i < items.size(); ++i)
            for (qsizetype k = i + 1; k < items.size(); ++k) {
                const Item &one = items[i];
                const Item &other = items[k];
                if (one.block != other.block || one.shownIn != other.shownIn)
                    continue;
                const QRect common = one.rect.intersected(other.rect);
                if (common.isEmpty())
                    continue;
                const bool neighbours = one.cell && other.cell
                                        && std::abs(one.line - other.line) <= 1
                                        && std::abs(one.at - other.at) <= 1;
                QVERIFY2(neighbours
                             && std::min(common.width(), common.height()) <= MemoryLayout::overlap,
                         qPrintable(describe(one) + " overlaps " + describe(other)));
            }
    }

    static void checkLetters(const MemoryLayout &layout, const LetterMeasure &measure,
                             const QList<Item> &items)
    {
        for (const Item &item : items) {
            if (item.cell)
                continue;
            const MemoryLayout::Block &block = layout.blocks()[std::size_t(item.block)];
            const bool caption = item.what.endsWith(QLatin1Char(':'))
                                 || item.what.endsWith(QStringLiteral("показать"));
            const int pixels = caption ? block.captionPixels : MemoryLayout::numberFontPixels;
            QVERIFY2(item.rect.width() >= measure.advance(item.what, pixels)
                         && item.rect.height() >= measure.lineHeight(pixels),
                     qPrintable(describe(item) + " too small for its letters"));
        }
        // "?!", what every box shows first, fits every box at the least
        // size or larger.
        for (const MemoryLayout::Block &block : layout.blocks()) {
            if (block.slotCount == 0)
                continue;
            const MemoryLayout::ValueText unknown = layout.fit(block, {QStringLiteral("?!")});
            QVERIFY2(unknown.pixels >= MemoryLayout::leastFontPixels,
                     qPrintable(QStringLiteral("%1: \"?!\" at %2 in %3×%4")
                                    .arg(block.caption)
                                    .arg(unknown.pixels)
                                    .arg(block.box.width())
                                    .arg(block.box.height())));
        }
    }

    static void checkBlocks(const MemoryLayout &layout, const Program &declared,
                            const QList<Item> &items)
    {
        for (const MemoryLayout::Block &block : layout.blocks()) {
            // The lesson's proportions, 60 to 57, to the pixel.
            QVERIFY2(
                std::abs(block.box.height() * 60 - block.box.width() * 57) <= 30,
                qPrintable(QStringLiteral("%1×%2").arg(block.box.width()).arg(block.box.height())));
            QVERIFY(block.box.width() >= layout.leastArrayWidth());
            if (!block.array || block.slotCount == 0)
                continue;
            const QRect view = layout.view(block);
            const QRect caption = block.captionRect;
            // The caption over the middle of the cells in view, or from
            // their left where it is the wider.
            QVERIFY2(caption.bottom() < view.top(), qPrintable(block.caption));
            if (caption.width() <= view.width())
                QVERIFY2(std::abs(caption.center().x() - view.center().x()) <= 1,
                         qPrintable(block.caption + " at " + describe(caption) + " over "
                                    + describe(view)));
            const pascal::Variable &variable = declared.variables[std::size_t(block.variable)];
            const IndexKinds kinds = declared.kinds[std::size_t(block.variable)];
            if (!block.twoIndices) {
                // Lines of equal length, as far as the count allows.
                QVERIFY(block.lines * block.perLine >= block.columns);
                QVERIFY((block.lines - 1) * block.perLine < block.columns);
                QVERIFY(block.columns - (block.lines - 1) * block.perLine
                        > block.perLine - block.lines);
            }
            for (const Item &item : items) {
                if (item.block != int(&block - layout.blocks().data()) || item.cell
                    || item.what == block.caption)
                    continue;
                checkNumber(layout, block, variable, kinds, item);
            }
        }
        // A scalar's name just above its box, at its left edge.
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item &item = items[i];
            const MemoryLayout::Block &block = layout.blocks()[std::size_t(item.block)];
            if (block.array || item.cell)
                continue;
            const Item &box = items[i - 1];
            QVERIFY2(item.rect.bottom() < box.rect.top() && box.rect.top() - item.rect.bottom() <= 4
                         && item.rect.left() == box.rect.left(),
                     qPrintable(describe(item) + " over " + describe(box)));
        }
    }

    // An index number says its index, beside the middle of its row or under
    // the middle of its column or cell.
    static void checkNumber(const MemoryLayout &layout, const MemoryLayout::Block &block,
                            const pascal::Variable &variable, IndexKinds kinds, const Item &item)
    {
        const QRect view = layout.view(block);
        const QPoint sheet = view.topLeft();
        if (block.twoIndices && item.rect.right() < view.left()) {
            const QRect cell =
                layout.slotRect(block.firstSlot + std::size_t(item.line * block.columns))
                    .translated(sheet);
            QCOMPARE(item.what, indexText(kinds[0], variable.ranges[0].low + item.line, false));
            QVERIFY2(std::abs(item.rect.center().y() - cell.center().y()) <= 1,
                     qPrintable(describe(item) + " beside " + describe(cell)));
            return;
        }
        const std::int64_t cell = block.twoIndices ? item.at : item.line * block.perLine + item.at;
        const QRect box = layout.slotRect(block.firstSlot + std::size_t(cell)).translated(sheet);
        const Kind kind = kinds[block.twoIndices ? 1 : 0];
        const QString index = indexText(kind, variable.ranges.back().low + cell, false);
        const QString letters = indexText(kind, variable.ranges.back().low + cell, true);
        QVERIFY2(item.what == index || (kind == Kind::Boolean && item.what == letters),
                 qPrintable(describe(item) + " for " + index));
        // A two-index array's numbers stand in the strip under its view, a
        // one-index array's right under each cell.
        if (!block.twoIndices)
            QVERIFY2(item.rect.top() > box.bottom() - MemoryLayout::overlap
                         && item.rect.top() <= box.bottom() + 1,
                     qPrintable(describe(item) + " under " + describe(box)));
        QVERIFY2(std::abs(item.rect.center().x() - box.center().x()) <= 1,
                 qPrintable(describe(item) + " under " + describe(box)));
    }
};

QTEST_MAIN(MemoryLayoutTest)
#include "tst_memorylayout.moc"
