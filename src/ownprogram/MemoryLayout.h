// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pascal/Program.h"
#include "pascal/Run.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What the layout needs to know of the letters it places, supplied by the
// window, which draws them: bold Tahoma of a given pixel size. Tests supply
// made-up letters as well, to see the layout's promises hold for any.
class LetterMeasure
{
public:
    virtual ~LetterMeasure() = default;
    // How far the text advances: what a caption's or number's label is
    // sized by.
    virtual int advance(const QString &text, int pixels) const = 0;
    // The height of one line, as the classic platform measures it.
    virtual int lineHeight(int pixels) const = 0;
    // Whether the letters of `text` at `pixels`, as a value box of `box`
    // size draws them, stay `clearance` pixels or more inside its edges, at
    // one and at two device pixels to the pixel: what is drawn, not what the
    // font's advances say, for the two differ by more than the clearance
    // where a bold face is drawn heavier than its metrics (Linux) or the
    // font is another build of Tahoma (Windows).
    virtual bool valueFits(const QString &text, int pixels, QSize box, int clearance) const = 0;
};

// Where everything of an own program's memory area goes, computed without
// drawing: each array under its caption ("Массив a:") with its index numbers
// beside its rows and under its columns, then every scalar variable as a
// value box under its name ("s:"), and which text and size each value is
// shown at. What fits is laid out at the lesson's size; more shrinks down to
// a readable least size, and beyond that the sheet is larger than the area
// and scrolls.
//
// It knows nothing of widgets: the memory area draws what it says, and
// makes a box a widget only when it comes into view. Coordinates are those
// of the sheet, the scrolled ground on which everything stands.
class MemoryLayout
{
public:
    static constexpr int lessonFontPixels = 40;
    // The least size of the boxes' font, which the layout shrinks to before
    // it scrolls, and the least at which a real's form is chosen.
    static constexpr int leastFontPixels = 19;
    // The smallest a value is drawn at to keep it whole and clear of its
    // box's edges where it does not fit at the least size: a little larger
    // than the window's own 11-pixel letters. Tahoma's bold on Windows is
    // wider than the bold Linux draws, so that there "-123" needs this in
    // the least box, as "-9999" does in the lesson's.
    static constexpr int smallestFontPixels = 12;
    // The index numbers keep the lesson's size at every size of the boxes.
    static constexpr int numberFontPixels = 19;
    // Room on either side of a label's text, where a letter such as j may
    // reach beyond its advance.
    static constexpr int labelPadding = 2;
    // What lies inside a box's edges, on each side: the sunken edge, the
    // bevel and the border width.
    static constexpr int boxEdge = 4;
    // The least room between a value's letters and the inside of its box's
    // edges: letters that touch the edge look cut by it.
    static constexpr int valueClearance = 1;
    // Neighbouring boxes overlap by their sunken edge and bevel, so that
    // their borders form one grid, as the lesson's cells do.
    static constexpr int overlap = 3;
    // More cells than this in one array are not laid out: the sheet would
    // outgrow what a widget can be, and no class reads them. Its caption
    // says so.
    static constexpr std::int64_t mostCellsShown = 100000;

    // One variable as laid out: a scalar is one row of one column.
    struct Block
    {
        int variable = 0;
        bool array = false;
        bool twoIndices = false;
        std::int64_t rows = 1;
        std::int64_t columns = 1;
        std::int64_t rowLow = 0;
        std::int64_t columnLow = 0;
        std::size_t firstSlot = 0; // the boxes of all blocks are numbered in order
        QString caption;
        QRect captionRect; // in the sheet
        QPoint grid;       // the first box's top left, in the sheet
        QRect bounds;      // the whole block with caption and numbers
    };

    // A value as a box shows it.
    struct ValueText
    {
        QString text;
        int pixels = lessonFontPixels;
    };

    // The variables in the order declared (pascal::Program::variables());
    // `letters` must outlive the layout.
    MemoryLayout(std::vector<pascal::Variable> variables, const LetterMeasure &letters);

    // Lays everything out for an area of `area` pixels, whose scroll bars
    // are so thick when they show.
    void layOut(QSize area, int verticalBarWidth, int horizontalBarHeight);

    const std::vector<Block> &blocks() const { return m_blocks; }
    std::size_t slotCount() const { return m_slotCount; }
    // The sheet, at least as large as what the scroll bars leave of the
    // area, and whether each scroll bar shows.
    QSize sheet() const { return m_sheet; }
    bool verticalBar() const { return m_verticalBar; }
    bool horizontalBar() const { return m_horizontalBar; }

    // The boxes' size and font, the same for every box; the captions' font.
    QSize box() const { return m_geometry.box; }
    int boxFontPixels() const { return m_geometry.boxFont; }
    int captionFontPixels() const { return m_geometry.captionFont; }

    // The box of a location; noSlot for one that is not in the program.
    static constexpr std::size_t noSlot = std::size_t(-1);
    std::size_t slotOf(const pascal::Location &location) const;
    // The block of a box, and the box's row and column in it (from 0).
    const Block &blockOfSlot(std::size_t slot, std::int64_t *row, std::int64_t *column) const;
    QRect slotRect(std::size_t slot) const;
    QRect cellRect(const Block &block, std::int64_t row, std::int64_t column) const;
    // The name a screen reader gives the box: "s", "a[3]", "b[1, 2]".
    QString spell(std::size_t slot) const;

    // The cells of an array that meet `rect`, as first and last row and
    // column; false when none do.
    bool cellsIn(const Block &block, const QRect &rect, std::int64_t *firstRow,
                 std::int64_t *lastRow, std::int64_t *firstColumn, std::int64_t *lastColumn) const;
    // The numbers beside the rows of a two-index array, right-aligned, and
    // under its columns, centred, each in the middle of its row or column.
    QString rowNumber(const Block &block, std::int64_t row) const;
    QRect rowNumberRect(const Block &block, std::int64_t row) const;
    QString columnNumber(const Block &block, std::int64_t column) const;
    QRect columnNumberRect(const Block &block, std::int64_t column) const;

    // The most exact of a value's forms (valuetext::cellForms) that fits a
    // box at the least size, at the largest size up to the boxes' own at
    // which its letters stay a pixel or more clear of the box's edges. A
    // form too wide at the least size is drawn smaller, down to the
    // smallest size. An integer has one form: too long even at that, it is
    // drawn at the least size and clipped, never rounded to another number.
    ValueText fit(const QStringList &forms) const;

private:
    // The sizes that follow from the box font, the lesson's at 40.
    struct Geometry
    {
        int boxFont = lessonFontPixels;
        QSize box{60, 57};
        int captionFont = 24;
        int captionHeight = 29;
        int numberHeight = 23;
        int top = 18;
        int left = 10;
        int captionGap = 6;
        int numberGap = 8;
        int nameGap = 2;
        int blockGap = 15;
        int shelfGap = 10;
        int bottom = 6;
        int right = 4;
    };
    // A block's own size, with its first box's place in it.
    struct Measured
    {
        int captionLeft = 0;
        int captionWidth = 0;
        QPoint grid;
        QSize size;
    };

    Block blockFor(int variable, const pascal::Variable &declared) const;
    Geometry geometryFor(int boxFont) const;
    Measured measure(const Block &block, const Geometry &geometry) const;
    // Places every block for the sheet width; returns the sheet's size.
    QSize place(const Geometry &geometry, int width, std::vector<QPoint> *origins) const;
    int labelWidth(const QString &text, int pixels) const;

    const LetterMeasure &m_letters;
    std::vector<pascal::Variable> m_variables;
    std::vector<Block> m_blocks;
    std::vector<std::size_t> m_blockOfVariable;
    std::size_t m_slotCount = 0;
    Geometry m_geometry;
    QSize m_sheet;
    bool m_verticalBar = false;
    bool m_horizontalBar = false;
};
