// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoryLayout.h"

#include "platform/BoxLook.h"

#include <QtMath>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// The area's margins: the lesson's while every block has the lesson's size,
// else the least, so that a shrinking program spends its room on boxes.
struct Margins
{
    int left = 8;
    int top = 18;
    int right = 4;
    int bottom = 6;
    // The gap across, between blocks standing side by side. `shelfGap` is the gap down, between
    // one shelf of arrays and the next, and also above the scalars when they go below the arrays.
    int blockGap = 15;
    int shelfGap = 10;
};
constexpr Margins lessonMargins;
// In the order of the fields above. The right margin keeps the lesson's 4, while the two gaps
// shrink from 15 to 8 and from 10 to 4.
constexpr Margins leastMargins{2, 2, 4, 2, 8, 4};

// Between the index numbers under neighbouring cells, beyond their labels'
// own room, so that 1995 and 1996 do not read as one number.
constexpr int numberSpacing = 1;

// The program's own variables; a subprogram's belong to its calls.
bool isShown(const pascal::Variable &variable)
{
    // A negative number marks a variable of the program itself. `CallLayout::ownVariables` relies
    // on this test: it gives a call's own variables -1 and the others a number of at least 1, so
    // that a `MemoryLayout` made for one call shows that call alone.
    return variable.subprogram < 0;
}

// Division rounded up, for a `perLine` of at least 1: ten cells at four to a line take (10 + 3) /
// 4 = 3 lines, and no cells take none.
std::int64_t linesFor(std::int64_t count, std::int64_t perLine)
{
    return (count + perLine - 1) / perLine;
}

} // namespace

// One way of laying the blocks out, tried and measured.
struct MemoryLayout::Attempt
{
    // Chosen before trying.
    std::vector<int> widths;      // each block's box width
    std::vector<bool> scrolling;  // blocks that may scroll
    // Read for scrolling blocks alone; `solve` leaves the others at 0, and they are as high as
    // their cells need.
    std::vector<int> viewHeights; // of the scrolling blocks' views
    Arrangement arrangement = Arrangement::ScalarsBeside;
    bool lessonSize = true;
    int barExtent = 0;

    // Found by trying: each block's place in the area, as Block has it.
    std::vector<Block> placed;
    // One for each scalar, in the order of the scalars' block. These and `scalarBoxes` are
    // measured from the top left of the scalars' sheet, not of the area: `attempt` moves the pane
    // alone.
    std::vector<QRect> names;
    std::vector<QRect> scalarBoxes;
    QSize used;
    bool fits = false;
};

// Fixes the order that the other methods count on: the arrays with their slots first, then at most
// one block of scalars, last. That is why they can look at `m_blocks.back().array` to learn
// whether there are scalars. Nothing is placed yet; positions come from `layOut`.
MemoryLayout::MemoryLayout(std::vector<pascal::Variable> variables, const LetterMeasure &letters)
    : m_letters(letters), m_variables(std::move(variables))
{
    // Arrays first, in the order declared, then the scalars together.
    m_blockOfVariable.assign(m_variables.size(), 0);
    m_scalarIndex.assign(m_variables.size(), 0);
    for (std::size_t v = 0; v < m_variables.size(); ++v) {
        if (!m_variables[v].isArray() || !isShown(m_variables[v]))
            continue;
        Block block = arrayBlock(int(v), m_variables[v]);
        // Slot numbers run on from block to block, so that one number names one cell of the whole
        // layout. An array of 3 by 4 takes slots 0 to 11, and the next block starts at 12.
        block.firstSlot = m_slotCount;
        m_slotCount += block.slotCount;
        m_blockOfVariable[v] = m_blocks.size();
        m_blocks.push_back(std::move(block));
    }
    Block scalars;
    for (std::size_t v = 0; v < m_variables.size(); ++v)
        if (!m_variables[v].isArray() && isShown(m_variables[v])) {
            // The scalar's position within its own block. The block number noted with it is the
            // one the scalars' block will get when it is pushed at the end, so no other block may
            // be added in between.
            m_scalarIndex[v] = scalars.scalars.size();
            m_blockOfVariable[v] = m_blocks.size();
            scalars.scalars.push_back(int(v));
        }
    // `m_widths` runs parallel to `m_blocks`: `leastWidthOf` and `captionWidthOf` look a block up
    // there by its position. The empty captions at the end are filled when first asked for, and
    // the scalars get an entry of their own to keep the two in step.
    for (const Block &block : m_blocks)
        m_widths.push_back({widestRowNumber(block),
                            widestColumnNumber(block, false),
                            widestColumnNumber(block, true),
                            {}});
    if (!scalars.scalars.empty())
        m_widths.push_back({});
    m_nameWidths.resize(scalars.scalars.size());
    // The least box holds "?!" and two of the widest digits at the least
    // size, and a negative number of three at the smallest.
    const auto holds = [&](int width) {
        const QSize box = scaleOf(width).box;
        return m_letters.valueFits(unknownValue(), leastFontPixels, box, valueClearance)
               && m_letters.valueFits(QStringLiteral("88"), leastFontPixels, box, valueClearance)
               && m_letters.valueFits(QStringLiteral("-888"), smallestFontPixels, box,
                                      valueClearance);
    };
    // Grows a pixel at a time until all three texts fit, and stops at the lesson's width whether
    // they do or not.
    while (m_leastArrayWidth < lessonBox.width() && !holds(m_leastArrayWidth))
        ++m_leastArrayWidth;
    if (!scalars.scalars.empty()) {
        scalars.firstSlot = m_slotCount;
        scalars.slotCount = scalars.scalars.size();
        m_slotCount += scalars.slotCount;
        m_blocks.push_back(std::move(scalars));
    }
}

// Widens the least scalar box until each text fits at the smallest size, or until the box is as
// wide as the lesson's. The width only grows, so what earlier calls asked for still holds. It
// returns whether the width changed; positions already worked out stay as they were until `layOut`
// runs again.
bool MemoryLayout::holdInScalars(const QStringList &texts)
{
    const int before = m_leastScalarWidth;
    for (const QString &text : texts)
        while (m_leastScalarWidth < lessonBox.width()
               && !m_letters.valueFits(text, smallestFontPixels, scaleOf(m_leastScalarWidth).box,
                                       valueClearance))
            ++m_leastScalarWidth;
    return m_leastScalarWidth != before;
}

// Describes an array in terms of rows and columns. One with a single index becomes one row, with
// its index as the column, so that slots are counted in the same way for both kinds.
MemoryLayout::Block MemoryLayout::arrayBlock(int variable, const pascal::Variable &declared) const
{
    Block block;
    block.array = true;
    block.variable = variable;
    block.twoIndices = declared.ranges.size() > 1;
    const pascal::IndexRange rows = block.twoIndices ? declared.ranges[0] : pascal::IndexRange{};
    const pascal::IndexRange columns = declared.ranges[block.twoIndices ? 1 : 0];
    // A range can be empty, as the 0..-1 that `ownVariables` gives an open array of no elements.
    // Held at 0, such a range yields a block without cells rather than a negative count.
    block.rows = block.twoIndices ? std::max<std::int64_t>(rows.size(), 0) : 1;
    block.columns = std::max<std::int64_t>(columns.size(), 0);
    block.rowLow = rows.low;
    block.columnLow = columns.low;
    block.rowKind = block.twoIndices ? rows.type : pascal::BaseType::Integer;
    block.columnKind = columns.type;
    block.caption = QStringLiteral("Массив ") + declared.name + QLatin1Char(':');
    // Each side is tested before the product, so the multiplication sees only sides no larger than
    // `mostCellsShown`, not whatever range was declared.
    if (block.rows > mostCellsShown || block.columns > mostCellsShown
        || block.rows * block.columns > mostCellsShown) {
        // With no cells the block has no slots: `placeArray` gives it a caption and nothing else,
        // and `slotOf` answers `noSlot` for each of its elements.
        block.rows = 0;
        block.columns = 0;
        block.caption += QStringLiteral(" слишком велик, чтобы его показать");
    }
    block.slotCount = std::size_t(block.rows * block.columns);
    return block;
}

// Scales are worked out once for each width and kept under it; a width of 0 marks an entry not yet
// made. A search asks for the same few widths over and over. Growing `m_scales` may move its
// entries, so use the reference before asking for a wider box.
const MemoryLayout::Scale &MemoryLayout::scaleOf(int width) const
{
    if (std::size_t(width) >= m_scales.size())
        m_scales.resize(std::size_t(width) + 1, Scale{0});
    Scale &scale = m_scales[std::size_t(width)];
    if (scale.width == 0)
        scale = scaleFor(width);
    return scale;
}

// Caption sizes run from 19 to 24, as `scaleFor` sets them, so 19 goes to entry 0 and 24 to entry
// 5. A change to that range there has to be made here and in `nameWidthOf` too. An entry of 0 has
// not been measured yet.
int MemoryLayout::captionWidthOf(std::size_t block, int pixels) const
{
    int &width = m_widths[block].captions[std::size_t(pixels - 19)];
    if (width == 0)
        width = captionWidth(m_blocks[block], pixels);
    return width;
}

// `scalar` is a position in the last block, which must be the scalars'. The width counts the colon
// and the label's padding, so it matches the text that `name` returns.
int MemoryLayout::nameWidthOf(std::size_t scalar, int pixels) const
{
    int &width = m_nameWidths[scalar][std::size_t(pixels - 19)];
    if (width == 0)
        width = m_letters.advance(m_variables[std::size_t(m_blocks.back().scalars[scalar])].name
                                      + QLatin1Char(':'),
                                  pixels)
                + 2 * labelPadding;
    return width;
}

// Turns a box width into all the sizes that go with it. `t` is 0 at the least width and 1 at the
// lesson's. Halfway, the caption is 19 + 5 * 0.5 = 21.5, rounded to 22 pixels, and the gap below
// it 2 + 4 * 0.5 = 4.
MemoryLayout::Scale MemoryLayout::scaleFor(int width) const
{
    // Everything goes from its size at the least box to its size in the
    // lesson; a box wider than the lesson's, for wide index numbers, keeps
    // the lesson's gaps.
    const double t = std::clamp(
        double(width - leastBoxWidth) / double(lessonBox.width() - leastBoxWidth), 0.0, 1.0);
    const auto between = [t](int least, int lesson) {
        return qRound(least + (lesson - least) * t);
    };
    Scale scale;
    scale.width = width;
    // The height keeps the lesson box's proportions and is not held by `t`, so a box made wider
    // than the lesson's for its index numbers grows taller as well.
    scale.box = {width, qRound(width * lessonBox.height() / double(lessonBox.width()))};
    scale.valuePixels = std::max(
        leastFontPixels,
        std::min(lessonFontPixels, qRound(width * lessonFontPixels / double(lessonBox.width()))));
    scale.captionPixels = between(19, 24);
    scale.captionHeight = m_letters.lineHeight(scale.captionPixels);
    scale.captionGap = between(2, 6);
    scale.numberGap = between(4, 8);
    scale.nameGap = between(0, 2);
    scale.lineGap = between(2, 6);
    scale.itemGap = between(8, 15);
    scale.rowGap = between(4, 10);
    return scale;
}

// The text of an index as drawn beside the cells. A space becomes #32, as the bare letter would
// look like a missing number. `words` chooses between true and T for a Boolean index and changes
// nothing for the other kinds.
QString MemoryLayout::indexText(pascal::BaseType kind, std::int64_t value, bool words) const
{
    switch (kind) {
    case pascal::BaseType::Char:
        if (value > 32 && value < 127)
            return {QChar(char16_t(value))};
        return QLatin1Char('#') + QString::number(value);
    case pascal::BaseType::Boolean:
        if (words)
            return value != 0 ? QStringLiteral("true") : QStringLiteral("false");
        return value != 0 ? QStringLiteral("T") : QStringLiteral("F");
    case pascal::BaseType::Integer:
    case pascal::BaseType::Real: break;
    }
    return QString::number(value);
}

// The text of an index as written in a Pascal program. Within quotes a space can be read, so it
// stays a letter here, unlike in `indexText`. The quote itself would need doubling inside quotes
// and is written #39 instead.
QString MemoryLayout::spellIndex(pascal::BaseType kind, std::int64_t value) const
{
    switch (kind) {
    case pascal::BaseType::Char:
        if (value >= 32 && value < 127 && value != '\'')
            return QLatin1Char('\'') + QChar(char16_t(value)) + QLatin1Char('\'');
        return QLatin1Char('#') + QString::number(value);
    case pascal::BaseType::Boolean:
        return value != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case pascal::BaseType::Integer:
    case pascal::BaseType::Real: break;
    }
    return QString::number(value);
}

// The room for the numbers left of the cells, padding included. For a range -10..5 the ends "-10"
// and "5" are enough to measure, and a Boolean range has no values besides its ends. Rows use the
// full words, as `rowNumber` does.
int MemoryLayout::widestRowNumber(const Block &block) const
{
    // Digits are all as wide as each other: the longest number is among
    // the ends of the range. Letters differ, and are few.
    if (!block.twoIndices || block.rows == 0)
        return 0;
    int widest = 0;
    const auto measure = [&](std::int64_t row) {
        widest =
            std::max(widest, m_letters.advance(indexText(block.rowKind, block.rowLow + row, true),
                                               numberFontPixels));
    };
    if (block.rowKind == pascal::BaseType::Char)
        for (std::int64_t row = 0; row < block.rows; ++row)
            measure(row);
    else {
        measure(0);
        measure(block.rows - 1);
    }
    return widest + 2 * labelPadding;
}

// Measured in both forms by the constructor: the short one bounds how far the boxes may shrink,
// and the long one tells `placeArray` whether the words fit.
int MemoryLayout::widestColumnNumber(const Block &block, bool words) const
{
    if (block.columns == 0)
        return 0;
    int widest = 0;
    const auto measure = [&](std::int64_t column) {
        widest = std::max(
            widest, m_letters.advance(indexText(block.columnKind, block.columnLow + column, words),
                                      numberFontPixels));
    };
    if (block.columnKind == pascal::BaseType::Char)
        for (std::int64_t column = 0; column < block.columns; ++column)
            measure(column);
    else {
        measure(0);
        measure(block.columns - 1);
    }
    return widest + 2 * labelPadding;
}

// `block` must be an element of `m_blocks` itself, not a copy from an attempt, since its address
// gives its position in `m_widths`. Neighbouring cells start a box's width less `overlap` apart,
// so `overlap` is added here: a number 30 pixels wide then gets cells 30 plus `numberSpacing`
// apart.
int MemoryLayout::leastWidthOf(const Block &block) const
{
    // Each index number under its own cell, apart from its neighbours'.
    if (!block.array)
        return m_leastScalarWidth;
    return std::max(m_leastArrayWidth, m_widths[std::size_t(&block - m_blocks.data())].columnLetters
                                           + numberSpacing + overlap);
}

int MemoryLayout::captionWidth(const Block &block, int pixels) const
{
    return m_letters.advance(block.caption, pixels) + 2 * labelPadding;
}

QSize MemoryLayout::placeArray(Attempt &tried, std::size_t b, int room, int viewHeight) const
{
    // The block's own places, from its top left; returns its size.
    const Block &declared = m_blocks[b];
    Block &block = tried.placed[b];
    // Starts afresh from the declared block, because `attempt` may place the same block twice. The
    // bars and strips are cleared as well, since `apply` has left those of an earlier layout in
    // `m_blocks`.
    block = declared;
    block.verticalBar = false;
    block.horizontalBar = false;
    block.strips = QMargins();
    const Scale &scale = scaleOf(tried.widths[b]);
    const bool scrolling = tried.scrolling[b];
    const int bar = tried.barExtent;
    block.box = scale.box;
    block.valuePixels = scale.valuePixels;
    block.captionPixels = scale.captionPixels;
    const int captionWidth = captionWidthOf(b, scale.captionPixels);
    block.captionRect = QRect(0, 0, captionWidth, scale.captionHeight);
    if (declared.slotCount == 0) {
        block.pane = QRect();
        return block.captionRect.size();
    }
    // Neighbouring boxes share `overlap` pixels, so n boxes in a row take n * pitch + `overlap`.
    // `slotRect` and `cellsIn` work with the same pitch and must stay in step with it.
    const int pitchX = scale.box.width() - overlap;
    const int pitchY = scale.box.height() - overlap;
    const int numberHeight = m_letters.lineHeight(numberFontPixels);
    const int top = scale.captionHeight + scale.captionGap;
    QRect view;
    if (declared.twoIndices) {
        block.lines = declared.rows;
        block.perLine = declared.columns;
        block.words = m_widths[b].columnWords + numberSpacing <= pitchX;
        // The strips hold the row numbers on the left and the column numbers below. They lie
        // outside the view, so the numbers are not part of the sheet that scrolls under it.
        block.strips = QMargins(m_widths[b].rowNumbers + scale.numberGap, 0, 0, numberHeight);
        block.sheet = {int(declared.columns) * pitchX + overlap,
                       int(declared.rows) * pitchY + overlap};
        view = QRect(QPoint(block.strips.left(), top), block.sheet);
        if (scrolling) {
            // The height is settled first, because a vertical bar takes its width from the cells
            // and so may call for a horizontal bar. The horizontal bar takes nothing from the
            // view: it is added to the height of the pane below.
            view.setHeight(std::min(block.sheet.height(), viewHeight));
            block.verticalBar = block.sheet.height() > view.height();
            view.setWidth(std::min(block.sheet.width(),
                                   room - block.strips.left() - (block.verticalBar ? bar : 0)));
            block.horizontalBar = block.sheet.width() > view.width();
        }
    } else {
        // Lines of equal length, as many cells in each as the room holds.
        const int usable = room - 2 * labelPadding - overlap - (scrolling ? bar : 0);
        // At least one cell to a line, even where `room` is too narrow for it or already used up.
        // The block then comes out wider than the room, and `attempt` sees that.
        const std::int64_t fitting = std::max<std::int64_t>(1, usable / pitchX);
        // The fewest lines are found first and the cells then spread evenly over them. Ten cells
        // where seven fit give 2 lines and so 5 to a line, rather than 7 and 3.
        block.lines = linesFor(declared.columns, std::min(fitting, declared.columns));
        block.perLine = linesFor(declared.columns, block.lines);
        block.words = m_widths[b].columnWords + numberSpacing <= pitchX;
        block.strips = QMargins();
        const int lineHeight = scale.box.height() + numberHeight;
        block.sheet = {2 * labelPadding + int(block.perLine) * pitchX + overlap,
                       int(block.lines) * lineHeight + int(block.lines - 1) * scale.lineGap};
        view = QRect(QPoint(0, top), block.sheet);
        // A one-index array breaks into lines instead of running past its room, so a vertical bar
        // is the only one it can get.
        if (scrolling) {
            view.setHeight(std::min(block.sheet.height(), viewHeight));
            block.verticalBar = block.sheet.height() > view.height();
        }
    }
    // The pane takes in the view, the strips and the bars that show. `viewOf` takes the same parts
    // off again, so a change here needs its match there.
    block.pane =
        QRect(view.topLeft() - QPoint(block.strips.left(), 0),
              QSize(block.strips.left() + view.width() + (block.verticalBar ? bar : 0),
                    view.height() + block.strips.bottom() + (block.horizontalBar ? bar : 0)));
    // The caption over the middle of the cells in view, as the lesson's.
    block.captionRect.moveLeft(std::max(0, view.left() + (view.width() - captionWidth) / 2));
    // The pane begins at x 0 and the caption at y 0, so the size of the two together counts from
    // the block's top left.
    return block.pane.united(block.captionRect).size();
}

// Fills the names and boxes of the last block, which must be the scalars', breaking them into rows
// by the room given. A scrolling block holds back the bar's width before breaking the rows, so
// that showing the bar does not change how they break.
QSize MemoryLayout::placeScalars(Attempt &tried, int room, int viewHeight) const
{
    const std::size_t b = m_blocks.size() - 1;
    Block &block = tried.placed[b];
    block = m_blocks[b];
    block.verticalBar = false;
    block.horizontalBar = false;
    const Scale &scale = scaleOf(tried.widths[b]);
    const bool scrolling = tried.scrolling[b];
    block.box = scale.box;
    block.valuePixels = scale.valuePixels;
    block.captionPixels = scale.captionPixels;
    block.captionRect = QRect();

    // In rows, left to right as a class reads them.
    const int usable = room - (scrolling ? tried.barExtent : 0);
    const int rowHeight = scale.captionHeight + scale.nameGap + scale.box.height();
    tried.names.clear();
    tried.scalarBoxes.clear();
    int x = 0;
    int y = 0;
    int right = 0;
    for (std::size_t k = 0; k < block.scalars.size(); ++k) {
        const int nameWidth = nameWidthOf(k, scale.captionPixels);
        const int width = std::max(scale.box.width(), nameWidth);
        // With 100 pixels usable, items 40 wide and a gap of 15, the first two start at 0 and 55;
        // the third would start at 110 and opens a new row. The test for `x > 0` keeps an item
        // wider than the whole room on the row it starts, so no row is left empty.
        if (x > 0 && x + width > usable) {
            x = 0;
            y += rowHeight + scale.rowGap;
        }
        tried.names.emplace_back(x, y, nameWidth, scale.captionHeight);
        tried.scalarBoxes.emplace_back(QPoint(x, y + scale.captionHeight + scale.nameGap),
                                       scale.box);
        right = std::max(right, x + width);
        x += width + scale.itemGap;
    }
    block.lines = 1;
    block.perLine = std::int64_t(block.scalars.size());
    block.sheet = {right, y + rowHeight};
    QSize view = block.sheet;
    if (scrolling) {
        view.setHeight(std::min(view.height(), viewHeight));
        block.verticalBar = block.sheet.height() > view.height();
    }
    block.pane = QRect(
        QPoint(), QSize(view.width() + (block.verticalBar ? tried.barExtent : 0), view.height()));
    return block.pane.size();
}

// Places everything from what `tried` has chosen and measures the result. It leaves the choices
// alone, so the searches may change one of them and call it again; `placed`, `names`,
// `scalarBoxes`, `used` and `fits` belong to the last call.
void MemoryLayout::attempt(Attempt &tried, QSize area) const
{
    const Margins margins = tried.lessonSize ? lessonMargins : leastMargins;
    tried.placed.assign(m_blocks.size(), Block());
    const int inner = area.width() - margins.left - margins.right;
    const bool hasScalars = !m_blocks.empty() && !m_blocks.back().array;
    const std::size_t arrays = m_blocks.size() - (hasScalars ? 1 : 0);
    // With arrays alone or scalars alone, both arrangements come out the same.
    const bool beside = tried.arrangement == Arrangement::ScalarsBeside && hasScalars && arrays > 0;

    // The arrays side by side while they fit, in shelves from top to
    // bottom; beside them, the scalars keep room for their widest name.
    int arraysRoom = inner;
    if (beside) {
        const Scale &scale = scaleOf(tried.widths.back());
        int widest = scale.box.width();
        for (std::size_t k = 0; k < m_blocks.back().scalars.size(); ++k)
            widest = std::max(widest, nameWidthOf(k, scale.captionPixels));
        // Room for one column of scalars, at the widest name or box. How many columns there really
        // are is settled after the arrays are placed, from what they leave free.
        arraysRoom -= widest + margins.blockGap + (tried.scrolling.back() ? tried.barExtent : 0);
    }
    int x = margins.left;
    int shelfTop = margins.top;
    int shelfHeight = 0;
    int right = margins.left;
    int bottom = margins.top;
    for (std::size_t b = 0; b < arrays; ++b) {
        const int left = margins.left + arraysRoom - x;
        QSize size = placeArray(tried, b, left, tried.viewHeights[b]);
        // A one-index array that had to break into lines in what was left of a shelf is tried
        // again from the start of a new one, where longer lines may fit. An array of two indices
        // moves only when it is too wide.
        const bool wrapsSooner = !m_blocks[b].twoIndices && tried.placed[b].lines > 1;
        // The first array on a shelf stays there however wide it is: a new shelf would give it no
        // more room.
        if (x > margins.left && (size.width() > left || wrapsSooner)) {
            shelfTop += shelfHeight + margins.shelfGap;
            shelfHeight = 0;
            x = margins.left;
            // Placed a second time, since the number of cells in a line and the width of a
            // scrolling view depend on the room, and a fresh shelf has all of it.
            size = placeArray(tried, b, arraysRoom, tried.viewHeights[b]);
        }
        Block &block = tried.placed[b];
        block.captionRect.translate(x, shelfTop);
        block.pane.translate(x, shelfTop);
        // `x` is now past the gap to the next block, so the gap is taken off again where the right
        // edge is noted.
        x += size.width() + margins.blockGap;
        shelfHeight = std::max(shelfHeight, size.height());
        right = std::max(right, x - margins.blockGap);
        bottom = std::max(bottom, shelfTop + shelfHeight);
    }
    if (hasScalars) {
        const std::size_t b = m_blocks.size() - 1;
        const QPoint origin = beside       ? QPoint(right + margins.blockGap, margins.top)
                              : arrays > 0 ? QPoint(margins.left, bottom + margins.shelfGap)
                                           : QPoint(margins.left, margins.top);
        const QSize size =
            placeScalars(tried, margins.left + inner - origin.x(), tried.viewHeights[b]);
        // The names and boxes of the scalars are not moved with the pane, as they are kept in the
        // coordinates of the sheet inside it.
        tried.placed[b].pane.translate(origin);
        right = std::max(right, origin.x() + size.width());
        bottom = std::max(bottom, origin.y() + size.height());
    }
    tried.used = {right + margins.right, bottom + margins.bottom};
    tried.fits = tried.used.width() <= area.width() && tried.used.height() <= area.height();
}

// What a search for the layout keeps while it tries: the area, the
// arrangements worth trying, each block's least and largest box width.
struct MemoryLayout::Search
{
    QSize area;
    // The first is what the searches fall back on when nothing fits, so the list must not be
    // empty.
    std::vector<Arrangement> arrangements;
    // `least` and `most` run parallel to the blocks. A block starts at its largest width and is
    // not shrunk below its least.
    std::vector<int> least;
    std::vector<int> most;
};

// The first arrangement that fits wins, so their order is their preference. `chosen` is written on
// success alone. After a failure `tried` holds the places of the last arrangement, not of the
// first.
bool MemoryLayout::fitsSomehow(Attempt &tried, const Search &search, Attempt &chosen) const
{
    for (const Arrangement arrangement : search.arrangements) {
        tried.arrangement = arrangement;
        attempt(tried, search.area);
        if (tried.fits) {
            chosen = tried;
            return true;
        }
    }
    return false;
}

// The excess in width and in height are added up and the smaller sum of the arrangements taken.
// One that is 30 pixels too wide and 12 too high counts 42 and beats one that is 50 too high. The
// result is 0 where something fits. `probe` is placed anew each time.
int MemoryLayout::overflow(Attempt &probe, const Search &search) const
{
    // How far the blocks reach beyond the area, as the best arrangement
    // places them.
    int nearest = std::numeric_limits<int>::max();
    for (const Arrangement arrangement : search.arrangements) {
        probe.arrangement = arrangement;
        attempt(probe, search.area);
        nearest = std::min(nearest, std::max(0, probe.used.width() - search.area.width())
                                        + std::max(0, probe.used.height() - search.area.height()));
    }
    return nearest;
}

// Measured at the block's least box width, as that is the width `solve` gives a block once it
// scrolls.
int MemoryLayout::leastView(std::size_t b, const Search &search) const
{
    // The smallest view a scrolling block is given: two rows of its cells,
    // or one line of a one-index array.
    const Scale &scale = scaleOf(search.least[b]);
    return m_blocks[b].twoIndices ? 2 * (scale.box.height() - overlap) + overlap
                                  : scale.box.height() + m_letters.lineHeight(numberFontPixels);
}

// Returns true with `chosen` filled, or false once no block that does not scroll can shrink
// further. It ends in either case, as each round takes one pixel off one width and no width goes
// below its least.
bool MemoryLayout::shrinkToFit(Attempt &tried, const Search &search, Attempt &chosen) const
{
    // A pixel of one block's boxes' width at a time: the block whose
    // shrinking brings everything nearest to fitting, and among those that
    // help as much, the one with the larger boxes, then the one that takes
    // the most room. A large array shrinks alone where only it is in the
    // way; many scalars shrink where they are.
    const std::size_t count = m_blocks.size();
    for (;;) {
        if (fitsSomehow(tried, search, chosen))
            return true;
        // The failed search above left the places of another arrangement in `tried`; the room each
        // block takes is to be compared within the first.
        tried.arrangement = search.arrangements.front();
        attempt(tried, search.area);
        // Measured before the trials below, because `overflow` places the blocks of `tried` anew.
        // The products are kept in 64 bits, as those of large sheets could pass the range of an
        // int.
        std::vector<qint64> room(count, 0);
        for (std::size_t b = 0; b < count; ++b) {
            const QRect taken = tried.placed[b].pane.united(tried.placed[b].captionRect);
            room[b] = qint64(taken.width()) * taken.height();
        }
        std::size_t shrinking = count;
        // Tuples compare from the left, so the overflow, negated to make less of it better,
        // decides first. (-40, 60) beats (-45, 90) although its boxes are smaller. With everything
        // equal the earlier block is kept.
        std::tuple<int, int, qint64> best{std::numeric_limits<int>::min(), 0, 0};
        for (std::size_t b = 0; b < count; ++b) {
            if (tried.scrolling[b] || tried.widths[b] <= search.least[b])
                continue;
            // One pixel is taken off for the trial and put back after it; only the winner is
            // shrunk, at the end of the round.
            const int width = tried.widths[b]--;
            const std::tuple<int, int, qint64> merit{-overflow(tried, search), width, room[b]};
            tried.widths[b] = width;
            if (merit > best) {
                best = merit;
                shrinking = b;
            }
        }
        if (shrinking == count)
            return false;
        --tried.widths[shrinking];
    }
}

// Returns the number of the block, or the number of blocks when none is left to choose, which
// `solve` takes as the end of its search.
std::size_t MemoryLayout::nextToScroll(const Attempt &tried, const Search &search) const
{
    // The largest array that does not scroll yet, then the scalars. An
    // array that shows whole in the least view, alone in the area's width,
    // would gain nothing by scrolling.
    const std::size_t count = m_blocks.size();
    std::size_t next = count;
    std::size_t cells = 0;
    for (std::size_t b = 0; b < count; ++b) {
        // `cells` starts at 0, so this also passes over arrays without cells. Of two arrays with
        // equally many cells, the first is taken.
        if (tried.scrolling[b] || !m_blocks[b].array || m_blocks[b].slotCount <= cells)
            continue;
        // Tried on a copy, so that the test does not disturb the attempt it is asked about.
        Attempt alone = tried;
        alone.widths[b] = search.least[b];
        alone.scrolling[b] = true;
        const QSize whole = placeArray(alone, b, search.area.width(), leastView(b, search));
        // A view as large as the sheet hides nothing.
        if (alone.placed[b].sheet == viewOf(alone.placed[b], tried.barExtent).size()
            && whole.width() <= search.area.width())
            continue;
        cells = m_blocks[b].slotCount;
        next = b;
    }
    if (next == count && count > 0 && !m_blocks.back().array && !tried.scrolling.back())
        next = count - 1;
    return next;
}

// `fitting` must fit as it stands, since the search by halves takes an extra height of 0 for
// granted. In an area 400 high it looks between 0 and 401 and tries 200 first. Each scrolling
// block is offered the same extra height, and one whose whole sheet already shows takes no more.
qint64 MemoryLayout::shareHeight(Attempt &fitting, const Search &search) const
{
    // The scrolling blocks share what height is left, as far as their cells
    // need it; returns how much of their sheets they still hide.
    const std::vector<int> leastViews = fitting.viewHeights;
    int extra = 0;
    int larger = search.area.height() + 1;
    while (larger - extra > 1) {
        const int middle = (extra + larger) / 2;
        Attempt wider = fitting;
        for (std::size_t b = 0; b < m_blocks.size(); ++b)
            if (wider.scrolling[b])
                wider.viewHeights[b] = leastViews[b] + middle;
        attempt(wider, search.area);
        if (wider.fits)
            extra = middle;
        else
            larger = middle;
    }
    for (std::size_t b = 0; b < m_blocks.size(); ++b)
        if (fitting.scrolling[b])
            fitting.viewHeights[b] = leastViews[b] + extra;
    // The last try of the search may have been one that did not fit, so the result is placed once
    // more before it is measured.
    attempt(fitting, search.area);
    // Counted as areas, sheet less view, so that cells hidden sideways and downwards weigh alike.
    // A block whose cells all show adds nothing.
    qint64 hidden = 0;
    for (const Block &block : fitting.placed) {
        const QSize view = viewOf(block, fitting.barExtent).size();
        hidden += qint64(block.sheet.width()) * block.sheet.height()
                  - qint64(view.width()) * view.height();
    }
    return hidden;
}

// Gives up comfort in steps: first the lesson's sizes, then smaller boxes, then one more block
// that scrolls, with the others back at their largest to shrink again. If that runs out, the
// blocks go beyond the area. `chosen` is filled on each way out.
void MemoryLayout::solve(QSize area, int barExtent, Attempt &chosen) const
{
    const std::size_t count = m_blocks.size();
    Search search{
        area, {Arrangement::ScalarsBeside}, std::vector<int>(count), std::vector<int>(count)};
    // Putting the scalars below is a different layout only if there are arrays above them.
    if (count > 1 && !m_blocks.back().array)
        search.arrangements.push_back(Arrangement::ScalarsBelow);
    for (std::size_t b = 0; b < count; ++b) {
        search.least[b] = leastWidthOf(m_blocks[b]);
        // Wide index numbers can make the least width larger than the lesson's box, so the largest
        // must not be less than that.
        search.most[b] = std::max<int>(lessonBox.width(), search.least[b]);
    }

    Attempt tried;
    tried.barExtent = barExtent;
    tried.scrolling.assign(count, false);
    tried.viewHeights.assign(count, 0);
    // Each round either leaves the loop or makes one more block scroll, so there are at most as
    // many further rounds as blocks.
    for (;;) {
        // Every block at its largest, but those that scroll at their least
        // with the least view; the lesson's margins while nothing shrinks.
        tried.widths = search.most;
        for (std::size_t b = 0; b < count; ++b)
            if (tried.scrolling[b]) {
                tried.widths[b] = search.least[b];
                tried.viewHeights[b] = leastView(b, search);
            }
        // True in the first round alone, before any block scrolls.
        tried.lessonSize = std::find(tried.scrolling.begin(), tried.scrolling.end(), true)
                           == tried.scrolling.end();
        if (tried.lessonSize && fitsSomehow(tried, search, chosen))
            return;
        // The least margins come into use before the first pixel is taken off a box, so narrower
        // margins alone may be enough.
        tried.lessonSize = false;
        if (shrinkToFit(tried, search, chosen))
            break;
        const std::size_t next = nextToScroll(tried, search);
        if (next == count) {
            // Every block scrolls and still they do not fit: the area
            // itself scrolls.
            tried.arrangement = search.arrangements.front();
            // Placed again in the first arrangement and taken although it does not fit. `used`
            // then reaches past the area, and `layOut` makes the sheet larger to match.
            attempt(tried, area);
            chosen = tried;
            return;
        }
        tried.scrolling[next] = true;
        // The scalars are to stay in view: before they scroll, the arrays
        // give up all the room they can.
        if (!m_blocks[next].array)
            search.most = search.least;
    }

    if (std::find(chosen.scrolling.begin(), chosen.scrolling.end(), true) == chosen.scrolling.end())
        return;
    // Of the arrangements that fit, the one whose scrolling blocks hide the
    // least of their cells.
    Attempt best;
    // `chosen` fits in its own arrangement, so at least one candidate below gets past the test and
    // `best` is filled. On a tie the earlier arrangement stays.
    qint64 leastHidden = std::numeric_limits<qint64>::max();
    for (const Arrangement arrangement : search.arrangements) {
        Attempt candidate = chosen;
        candidate.arrangement = arrangement;
        attempt(candidate, area);
        if (!candidate.fits)
            continue;
        const qint64 hidden = shareHeight(candidate, search);
        if (hidden < leastHidden) {
            leastHidden = hidden;
            best = std::move(candidate);
        }
    }
    chosen = std::move(best);
}

// Copies the fields that a layout decides and leaves the declared ones, such as the caption and
// the slots, alone. A new field set in `placeArray` or `placeScalars` has to be added here to be
// seen outside the search.
void MemoryLayout::apply(const Attempt &chosen)
{
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        const Block &placed = chosen.placed[b];
        Block &block = m_blocks[b];
        block.box = placed.box;
        block.valuePixels = placed.valuePixels;
        block.captionPixels = placed.captionPixels;
        block.captionRect = placed.captionRect;
        block.pane = placed.pane;
        block.strips = placed.strips;
        block.sheet = placed.sheet;
        block.verticalBar = placed.verticalBar;
        block.horizontalBar = placed.horizontalBar;
        block.lines = placed.lines;
        block.perLine = placed.perLine;
        block.words = placed.words;
    }
    m_nameRects = chosen.names;
    m_scalarRects = chosen.scalarBoxes;
}

// Has to run before places are asked for, and again after `holdInScalars` has widened the boxes.
// The sheet covers at least the area: with 300 by 200 given and 340 by 150 used, it is 340 by 200.
void MemoryLayout::layOut(QSize area, int barExtent)
{
    m_barExtent = barExtent;
    Attempt chosen;
    solve(area, barExtent, chosen);
    apply(chosen);
    m_used = chosen.used;
    m_sheet = chosen.used.expandedTo(area);
}

// Works on an attempt of its own and leaves the present layout as it is. The result is the lower
// of the two arrangements that keep within the width, or the largest int when neither does;
// callers have to test for that before using it as a height.
int MemoryLayout::heightToShowAll(int width, int barExtent) const
{
    // Everything at its least size, nothing scrolling, the area as high as
    // it need be.
    Attempt tried;
    tried.barExtent = barExtent;
    tried.lessonSize = false;
    tried.scrolling.assign(m_blocks.size(), false);
    tried.viewHeights.assign(m_blocks.size(), 0);
    for (const Block &block : m_blocks)
        tried.widths.push_back(leastWidthOf(block));
    int least = std::numeric_limits<int>::max();
    for (const Arrangement arrangement : {Arrangement::ScalarsBeside, Arrangement::ScalarsBelow}) {
        tried.arrangement = arrangement;
        // Half the largest int is height enough for the blocks and leaves room for sums with it.
        attempt(tried, {width, std::numeric_limits<int>::max() / 2});
        if (tried.used.width() <= width)
            least = std::min(least, tried.used.height());
    }
    return least;
}

QRect MemoryLayout::viewOf(const Block &block, int barExtent)
{
    return block.pane.adjusted(block.strips.left(), block.strips.top(),
                               -block.strips.right() - (block.verticalBar ? barExtent : 0),
                               -block.strips.bottom() - (block.horizontalBar ? barExtent : 0));
}

// Uses the bar width of the last `layOut`, the one the panes in `m_blocks` were made with.
QRect MemoryLayout::view(const Block &block) const
{
    return viewOf(block, m_barExtent);
}

// Finds the slot of a variable or element, or `noSlot` for what is not shown here: a variable of a
// subprogram, an index outside its range or an array too large to show.
std::size_t MemoryLayout::slotOf(const pascal::Location &location) const
{
    if (location.variable < 0 || std::size_t(location.variable) >= m_variables.size()
        || !isShown(m_variables[std::size_t(location.variable)]))
        return noSlot;
    const Block &block = m_blocks[m_blockOfVariable[std::size_t(location.variable)]];
    if (!block.array)
        return block.firstSlot + m_scalarIndex[std::size_t(location.variable)];
    // In an array [1..3, 5..8] the element [2, 7] is row 1 and column 2, and with 4 columns slot 1
    // * 4 + 2 = 6 of the block. Row and column are tested separately, because [1, 9] would
    // otherwise come out as 4, the slot of [2, 5].
    const std::int64_t row = block.twoIndices ? location.index[0] - block.rowLow : 0;
    const std::int64_t column = location.index[block.twoIndices ? 1 : 0] - block.columnLow;
    if (row < 0 || row >= block.rows || column < 0 || column >= block.columns)
        return noSlot;
    return block.firstSlot + std::size_t(row * block.columns + column);
}

// `slot` must be below `m_slotCount`; turning away `noSlot` is left to the caller. A block without
// cells starts at the same slot as the block after it, so the last one to start there is the one
// that holds the slot.
std::size_t MemoryLayout::blockOfSlot(std::size_t slot) const
{
    // Blocks hold their slots in order: the last that starts at or before
    // it and holds any.
    const auto after = std::upper_bound(
        m_blocks.begin(), m_blocks.end(), slot,
        [](std::size_t value, const Block &block) { return value < block.firstSlot; });
    auto block = std::prev(after);
    while (block->slotCount == 0)
        --block;
    return std::size_t(block - m_blocks.begin());
}

// The rectangle is in the coordinates of the block's sheet, not of the area; the block's view says
// where the sheet shows. With four columns, cell 6 stands in column 6 % 4 = 2 of row 6 / 4 = 1.
QRect MemoryLayout::slotRect(std::size_t slot) const
{
    const Block &block = m_blocks[blockOfSlot(slot)];
    const auto cell = std::int64_t(slot - block.firstSlot);
    if (!block.array)
        return m_scalarRects[std::size_t(cell)];
    const int pitchX = block.box.width() - overlap;
    const int pitchY = block.box.height() - overlap;
    if (block.twoIndices)
        return {int(cell % block.columns) * pitchX, int(cell / block.columns) * pitchY,
                block.box.width(), block.box.height()};
    // The height of a line and the gap after it must match `placeArray`, which made the sheet from
    // them, and `cellsIn`, which goes the other way.
    const int lineHeight = block.box.height() + m_letters.lineHeight(numberFontPixels);
    const int lineGap = scaleOf(block.box.width()).lineGap;
    return {labelPadding + int(cell % block.perLine) * pitchX,
            int(cell / block.perLine) * (lineHeight + lineGap), block.box.width(),
            block.box.height()};
}

// The inverse of `slotOf`, written as in a program: slot 6 of an array a[1..3, 5..8] gives a[2,
// 7].
QString MemoryLayout::spell(std::size_t slot) const
{
    const Block &block = m_blocks[blockOfSlot(slot)];
    const auto cell = std::int64_t(slot - block.firstSlot);
    if (!block.array)
        return m_variables[std::size_t(block.scalars[std::size_t(cell)])].name;
    const QString &name = m_variables[std::size_t(block.variable)].name;
    const QString column = spellIndex(block.columnKind, block.columnLow + cell % block.columns);
    if (!block.twoIndices)
        return QStringLiteral("%1[%2]").arg(name, column);
    return QStringLiteral("%1[%2, %3]")
        .arg(name, spellIndex(block.rowKind, block.rowLow + cell / block.columns), column);
}

// Turns a rectangle of the sheet into the first and last line and the first and last cell in a
// line, ends included. The four results are written only when it returns true. The last line of a
// one-index array may be short: ten cells at four to a line leave two there, so the caller has to
// check each cell against the count.
bool MemoryLayout::cellsIn(const Block &block, const QRect &rect, std::int64_t *firstLine,
                           std::int64_t *lastLine, std::int64_t *first, std::int64_t *last) const
{
    if (!block.array || block.slotCount == 0 || rect.isEmpty())
        return false;
    const int pitchX = block.box.width() - overlap;
    int pitchY = block.box.height() - overlap;
    int left = 0;
    if (!block.twoIndices) {
        pitchY = block.box.height() + m_letters.lineHeight(numberFontPixels)
                 + scaleOf(block.box.width()).lineGap;
        left = labelPadding;
    }
    // Needs a count of at least 1, which the test for cells above ensures. A rectangle reaching
    // past the sheet is brought back to its outermost cells.
    const auto clampTo = [](std::int64_t value, std::int64_t count) {
        return std::clamp<std::int64_t>(value, 0, count - 1);
    };
    *firstLine = clampTo(rect.top() / pitchY, block.lines);
    *lastLine = clampTo(rect.bottom() / pitchY, block.lines);
    *first = clampTo((rect.left() - left) / pitchX, block.perLine);
    *last = clampTo((rect.right() - left) / pitchX, block.perLine);
    return true;
}

QString MemoryLayout::rowNumber(const Block &block, std::int64_t row) const
{
    return indexText(block.rowKind, block.rowLow + row, true);
}

// `block.words` is decided in `placeArray` from the distance between cells, so the text may change
// from one layout to the next.
QString MemoryLayout::columnNumber(const Block &block, std::int64_t column) const
{
    return indexText(block.columnKind, block.columnLow + column, block.words);
}

QString MemoryLayout::cellNumber(const Block &block, std::int64_t cell) const
{
    return columnNumber(block, cell);
}

// Lines the numbers up on the right: without its padding, each ends `numberGap` left of the cells.
// The x counts from the left of the strip, and the y from the top of the sheet, so the caller has
// to follow vertical scrolling.
QRect MemoryLayout::rowNumberRect(const Block &block, std::int64_t row) const
{
    const int height = m_letters.lineHeight(numberFontPixels);
    const int width = m_letters.advance(rowNumber(block, row), numberFontPixels) + 2 * labelPadding;
    const int numberGap = scaleOf(block.box.width()).numberGap;
    const int top = int(row) * (block.box.height() - overlap) + (block.box.height() - height) / 2;
    return {block.strips.left() - numberGap + labelPadding - width, top, width, height};
}

// The x counts along the sheet, so that the number follows its column as the cells scroll
// sideways; the y counts from the top of the strip below.
QRect MemoryLayout::columnNumberRect(const Block &block, std::int64_t column) const
{
    const int width =
        m_letters.advance(columnNumber(block, column), numberFontPixels) + 2 * labelPadding;
    const int left = int(column) * (block.box.width() - overlap) + (block.box.width() - width) / 2;
    return {left, 0, width, m_letters.lineHeight(numberFontPixels)};
}

QRect MemoryLayout::cellNumberRect(const Block &block, std::int64_t cell) const
{
    const QRect box = slotRect(block.firstSlot + std::size_t(cell));
    const int width =
        m_letters.advance(cellNumber(block, cell), numberFontPixels) + 2 * labelPadding;
    // `bottom()` of a QRect is its last row of pixels, so the number starts one further down.
    return {box.left() + (box.width() - width) / 2, box.bottom() + 1, width,
            m_letters.lineHeight(numberFontPixels)};
}

// For slots of scalars alone: an array's block has no list of scalars to look in. The same holds
// for `nameRect`, whose rectangle is in the coordinates of the sheet.
QString MemoryLayout::name(std::size_t slot) const
{
    const Block &block = m_blocks[blockOfSlot(slot)];
    return m_variables[std::size_t(block.scalars[slot - block.firstSlot])].name + QLatin1Char(':');
}

QRect MemoryLayout::nameRect(std::size_t slot) const
{
    const Block &block = m_blocks[blockOfSlot(slot)];
    return m_nameRects[slot - block.firstSlot];
}

// `forms` must hold at least one text and lists them from the most wanted to the least. The first
// that fits at `leastFontPixels` is taken, or the last if none does, and the size is then chosen
// for that text alone.
MemoryLayout::ValueText MemoryLayout::fit(const Block &block, const QStringList &forms) const
{
    const auto fits = [&](const QString &text, int pixels) {
        return m_letters.valueFits(text, pixels, block.box, valueClearance);
    };
    ValueText shown{forms.last(), leastFontPixels};
    for (const QString &form : forms)
        if (fits(form, leastFontPixels)) {
            shown.text = form;
            break;
        }
    // The largest size at which it fits, looked for by halves: a text is no
    // wider at a smaller size. `fitting` fits, `larger` does not.
    if (fits(shown.text, block.valuePixels)) {
        shown.pixels = block.valuePixels;
        return shown;
    }
    if (!fits(shown.text, smallestFontPixels))
        return shown;
    int fitting = smallestFontPixels;
    int larger = block.valuePixels;
    // From 10 and 20, for instance, 15 is tried first, and the search ends when the two sizes are
    // neighbours.
    while (larger - fitting > 1) {
        const int middle = (fitting + larger) / 2;
        if (fits(shown.text, middle))
            fitting = middle;
        else
            larger = middle;
    }
    shown.pixels = fitting;
    return shown;
}

// Keeps both ends of a text that is too long and puts an ellipsis between them, so that texts
// differing only at the end can still be told apart.
MemoryLayout::ValueText MemoryLayout::fitApart(const Block &block, const QString &text) const
{
    const auto fits = [&](const QString &shown) {
        return m_letters.valueFits(shown, smallestFontPixels, block.box, valueClearance);
    };
    if (fits(text))
        return fit(block, {text});
    // The number of letters kept, looked for by halves: fewer are never
    // wider. `fitting` fits, `more` does not.
    const auto elided = [&text](qsizetype kept) {
        // The beginning gets the odd letter: of "abcdefgh" with five kept, three come from the
        // left and two from the right, giving "abc…gh".
        return text.left((kept + 1) / 2) + QChar(0x2026) + text.right(kept / 2);
    };
    // The ellipsis alone is the least that can be shown and is not tested. The whole text has just
    // been found too wide, so it can serve as the upper end.
    qsizetype fitting = 0;
    qsizetype more = text.size();
    while (more - fitting > 1) {
        const qsizetype middle = (fitting + more) / 2;
        if (fits(elided(middle)))
            fitting = middle;
        else
            more = middle;
    }
    return {elided(fitting), smallestFontPixels};
}

// Sorts the calls by their place in the list: the last `fullCalls` are shown whole, up to
// `foldedLines` before them get a line each, and the rest are just counted. Were those 2 and 3,
// seven calls would give two counted, three folded and two whole. The calls are kept as pointers
// and must outlive this object.
CallLayout::CallLayout(const pascal::Program &program, std::vector<const pascal::Call *> calls,
                       const LetterMeasure &letters, ValueText valueText)
    : m_program(program), m_calls(std::move(calls)), m_letters(letters),
      m_valueText(std::move(valueText))
{
    const int depth = int(m_calls.size());
    const int firstFull = std::max(0, depth - fullCalls);
    const int firstFolded = std::max(0, firstFull - foldedLines);
    m_counted = firstFolded;
    if (m_counted > 0)
        m_countText = QStringLiteral("Свёрнуто вызовов: ") + QString::number(m_counted);
    for (int f = firstFolded; f < depth; ++f) {
        Frame frame;
        frame.frame = f;
        frame.folded = f < firstFull;
        const pascal::Call &call = *m_calls[std::size_t(f)];
        if (frame.folded) {
            frame.title = callText(f, true);
        } else {
            frame.title =
                callText(f, false) + QStringLiteral(" — строка ") + QString::number(call.line);
            frame.variables = ownVariables(call);
            frame.layout = std::make_unique<MemoryLayout>(frame.variables, m_letters);
            // Done before any `layOut`, so that the boxes of by-reference parameters are made wide
            // enough for the text that `refersTo` gives them.
            frame.layout->holdInScalars(references(f));
        }
        m_frames.push_back(std::move(frame));
    }
}

// The list keeps the length and order of the program's variables, so a `Location` counts the same
// variable in both. Whatever does not belong to the call is hidden rather than removed.
std::vector<pascal::Variable> CallLayout::ownVariables(const pascal::Call &call) const
{
    // The call's own variables as a program's: the rest hidden, a
    // by-reference parameter a box, an open array with its cells.
    std::vector<pascal::Variable> variables = m_program.variables();
    const pascal::Subprogram &subprogram = m_program.subprograms()[std::size_t(call.subprogram)];
    std::vector<bool> own(variables.size(), false);
    for (const int v : subprogram.parameters)
        own[std::size_t(v)] = true;
    if (subprogram.result >= 0)
        own[std::size_t(subprogram.result)] = true;
    for (const int v : subprogram.locals)
        if (variables[std::size_t(v)].inFrame())
            own[std::size_t(v)] = true;
    for (std::size_t v = 0; v < variables.size(); ++v) {
        pascal::Variable &variable = variables[v];
        if (!own[v]) {
            // At least 1 whatever it was before, -1 becoming 1 and 2 becoming 3, so `isShown`
            // turns down the program's own variables here too.
            variable.subprogram = std::max(variable.subprogram, 0) + 1;
            continue;
        }
        variable.subprogram = -1;
        if (variable.isReference()) {
            variable.ranges.clear();
            variable.openArray = false;
        } else if (variable.openArray) {
            const auto parameter =
                std::find(subprogram.parameters.begin(), subprogram.parameters.end(), int(v));
            const std::size_t k = std::size_t(parameter - subprogram.parameters.begin());
            // An array of five elements gets the range 0..4. Without an argument the length is 0
            // and the range 0..-1, which `arrayBlock` makes a caption without cells.
            const std::int64_t length = k < call.arguments.size() ? call.arguments[k].length : 0;
            variable.ranges = {{0, length - 1, pascal::BaseType::Integer}};
        }
    }
    return variables;
}

// A by-reference parameter is tested first, so an array passed by reference shows what it refers
// to and not […]. With names a call reads like P(n = 5, a = […]), without them like P(5, […]).
QString CallLayout::callText(int frame, bool withNames) const
{
    const pascal::Call &call = *m_calls[std::size_t(frame)];
    const pascal::Subprogram &subprogram = m_program.subprograms()[std::size_t(call.subprogram)];
    QStringList arguments;
    for (std::size_t k = 0; k < subprogram.parameters.size(); ++k) {
        const int v = subprogram.parameters[k];
        const pascal::Variable &parameter = m_program.variables()[std::size_t(v)];
        QString shown;
        if (parameter.isReference() && k < call.arguments.size())
            shown = m_program.spell(call.arguments[k].reference);
        else if (parameter.isArray())
            shown = QStringLiteral("[…]");
        else
            shown = m_valueText(pascal::Location{v, {0, 0}, frame});
        arguments.append(withNames ? parameter.name + QStringLiteral(" = ") + shown : shown);
    }
    return subprogram.name + QLatin1Char('(') + arguments.join(QStringLiteral(", "))
           + QLatin1Char(')');
}

// Works downwards from `top`, with `y` as the next free line. Titles get their place here, and
// each whole call lays out its own variables, whose places then count from `origin`.
void CallLayout::layOut(int top, int width, int barExtent)
{
    const int lineHeight = m_letters.lineHeight(titlePixels);
    const int left = 8;
    int y = top;
    const int room = std::max(1, width - left - 2 * MemoryLayout::labelPadding);
    const auto line = [&](const QString &text) {
        const QRect rect(left, y,
                         m_letters.advance(text, titlePixels) + 2 * MemoryLayout::labelPadding,
                         lineHeight);
        y += lineHeight + gap;
        return rect;
    };
    // A call with many or long arguments would otherwise widen the area
    // past its view and make it scroll sideways.
    const auto fitted = [&](const QString &title) {
        if (m_letters.advance(title, titlePixels) <= room)
            return title;
        const QString ellipsis(QChar(0x2026));
        QString shown = title;
        // Takes off a letter at a time and stops at one, so even the narrowest area shows
        // something of the title.
        while (shown.size() > 1 && m_letters.advance(shown + ellipsis, titlePixels) > room)
            shown.chop(1);
        return shown.trimmed() + ellipsis;
    };
    if (m_counted > 0)
        m_countRect = line(m_countText);
    for (Frame &frame : m_frames) {
        // `title` itself stays whole, so a later layout in a wider area can show more of it again.
        frame.shownTitle = fitted(frame.title);
        frame.titleRect = line(frame.shownTitle);
        if (frame.folded)
            continue;
        MemoryLayout &layout = *frame.layout;
        if (layout.blocks().empty())
            continue;
        // As tall as its variables need at this width, nothing scrolling
        // where they can fit whole.
        const int height = layout.heightToShowAll(width, barExtent);
        // When even the least sizes are too wide there is no height to go by. One line's height is
        // given instead, and the search in `solve` turns to scrolling.
        layout.layOut({width, height == std::numeric_limits<int>::max() ? lineHeight : height},
                      barExtent);
        frame.origin = {0, y};
        // The sheet may be higher than the height asked for, so the next call is placed by the
        // sheet.
        y += layout.sheet().height() + gap;
    }
    m_bottom = y;
}

QStringList CallLayout::references(int frame) const
{
    QStringList texts;
    const pascal::Call &call = *m_calls[std::size_t(frame)];
    for (const int v : m_program.subprograms()[std::size_t(call.subprogram)].parameters) {
        const QString text = refersTo(v, frame);
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

// Says what a by-reference parameter of this call stands for, and gives an empty text for other
// variables, for numbers out of range and for a parameter without an argument. `references` leaves
// the empty ones out.
QString CallLayout::refersTo(int variable, int frame) const
{
    if (frame < 0 || std::size_t(frame) >= m_calls.size() || variable < 0)
        return {};
    const pascal::Call &call = *m_calls[std::size_t(frame)];
    const pascal::Subprogram &subprogram = m_program.subprograms()[std::size_t(call.subprogram)];
    for (std::size_t k = 0; k < subprogram.parameters.size() && k < call.arguments.size(); ++k)
        if (subprogram.parameters[k] == variable
            && m_program.variables()[std::size_t(variable)].isReference())
            return QStringLiteral("→ ") + m_program.spell(call.arguments[k].reference);
    return {};
}

// Gives null for a call that is folded or just counted, as neither has a layout. The pointer leads
// into `m_frames` and is good as long as this object.
const CallLayout::Frame *CallLayout::fullFrame(int frame) const
{
    for (const Frame &shown : m_frames)
        if (shown.frame == frame && !shown.folded)
            return &shown;
    return nullptr;
}
