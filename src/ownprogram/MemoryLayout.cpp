// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoryLayout.h"

#include <QtMath>

#include <algorithm>
#include <limits>

MemoryLayout::MemoryLayout(std::vector<pascal::Variable> variables, const LetterMeasure &letters)
    : m_letters(letters), m_variables(std::move(variables))
{
    // Arrays first, then the scalars, each in the order declared.
    m_blockOfVariable.assign(m_variables.size(), 0);
    for (const bool arrays : {true, false})
        for (std::size_t v = 0; v < m_variables.size(); ++v) {
            if (m_variables[v].isArray() != arrays)
                continue;
            Block block = blockFor(int(v), m_variables[v]);
            block.firstSlot = m_slotCount;
            m_slotCount += std::size_t(block.rows * block.columns);
            m_blockOfVariable[v] = m_blocks.size();
            m_blocks.push_back(std::move(block));
        }
}

MemoryLayout::Block MemoryLayout::blockFor(int variable, const pascal::Variable &declared) const
{
    Block block;
    block.variable = variable;
    block.array = declared.isArray();
    block.caption = declared.name + QLatin1Char(':');
    if (!block.array)
        return block;
    block.twoIndices = declared.ranges.size() > 1;
    const pascal::IndexRange rows =
        block.twoIndices ? declared.ranges[0] : pascal::IndexRange{0, 0};
    const pascal::IndexRange columns = declared.ranges[block.twoIndices ? 1 : 0];
    block.rows = std::max<std::int64_t>(rows.size(), 0);
    block.columns = std::max<std::int64_t>(columns.size(), 0);
    block.rowLow = rows.low;
    block.columnLow = columns.low;
    block.caption = QStringLiteral("Массив ") + block.caption;
    if (block.rows > mostCellsShown || block.columns > mostCellsShown
        || block.rows * block.columns > mostCellsShown) {
        block.rows = 0;
        block.columns = 0;
        block.caption += QStringLiteral(" слишком велик, чтобы его показать");
    }
    return block;
}

int MemoryLayout::labelWidth(const QString &text, int pixels) const
{
    return m_letters.advance(text, pixels) + 2 * labelPadding;
}

MemoryLayout::Geometry MemoryLayout::geometryFor(int boxFont) const
{
    // Everything goes from its size at the least box font to its size in
    // the lesson. The least box still holds "-123" in 19-pixel digits, and
    // is tall enough for them not to touch its lower edge.
    const double t = double(boxFont - leastFontPixels) / double(lessonFontPixels - leastFontPixels);
    const auto between = [t](int least, int lesson) {
        return qRound(least + (lesson - least) * t);
    };
    Geometry geometry;
    geometry.boxFont = boxFont;
    geometry.box = {between(50, 60), between(27, 57)};
    geometry.captionFont = between(19, 24);
    geometry.captionHeight = m_letters.lineHeight(geometry.captionFont);
    geometry.numberHeight = m_letters.lineHeight(numberFontPixels);
    geometry.top = between(2, 18);
    geometry.left = between(2, 8);
    geometry.captionGap = between(2, 6);
    geometry.numberGap = between(4, 8);
    geometry.nameGap = between(0, 2);
    geometry.blockGap = between(8, 15);
    geometry.shelfGap = between(4, 10);
    geometry.bottom = between(2, 6);
    geometry.right = 4;
    return geometry;
}

MemoryLayout::Measured MemoryLayout::measure(const Block &block, const Geometry &geometry) const
{
    const QSize box = geometry.box;
    const int pitchX = box.width() - overlap;
    const int pitchY = box.height() - overlap;

    Measured measured;
    measured.captionWidth = labelWidth(block.caption, geometry.captionFont);
    if (!block.array) {
        measured.grid = {0, geometry.captionHeight + geometry.nameGap};
        measured.size = {std::max(box.width(), measured.captionWidth),
                         measured.grid.y() + box.height()};
        return measured;
    }
    int numberWidth = 0;
    if (block.twoIndices && block.rows > 0)
        numberWidth =
            std::max(m_letters.advance(rowNumber(block, 0), numberFontPixels),
                     m_letters.advance(rowNumber(block, block.rows - 1), numberFontPixels));
    const int gridLeft =
        block.twoIndices ? labelPadding + numberWidth + geometry.numberGap : labelPadding;
    const int gridTop = geometry.captionHeight + geometry.captionGap;
    const int gridWidth = block.columns > 0 ? int(block.columns - 1) * pitchX + box.width() : 0;
    const int gridHeight = block.rows > 0 ? int(block.rows - 1) * pitchY + box.height() : 0;
    // The caption stands over the middle of the grid, as the lesson's does.
    measured.captionLeft = std::max(0, gridLeft + (gridWidth - measured.captionWidth) / 2);
    int right = std::max(gridLeft + gridWidth, measured.captionLeft + measured.captionWidth);
    if (block.columns > 0) {
        const int lastWidth = labelWidth(columnNumber(block, block.columns - 1), numberFontPixels);
        right = std::max(right, gridLeft + gridWidth - (box.width() - lastWidth) / 2);
    }
    measured.grid = {gridLeft, gridTop};
    measured.size = {right, gridTop + gridHeight + (block.rows > 0 ? geometry.numberHeight : 0)};
    return measured;
}

QSize MemoryLayout::place(const Geometry &geometry, int width, std::vector<QPoint> *origins) const
{
    const QSize box = geometry.box;
    std::vector<QSize> sizes;
    sizes.reserve(m_blocks.size());
    for (const Block &block : m_blocks)
        sizes.push_back(measure(block, geometry).size);
    origins->assign(m_blocks.size(), QPoint());

    // Shelves from top to bottom: the arrays side by side while they fit,
    // then the scalars in columns beside them as high as the shelf allows,
    // and the rest in rows below.
    const int rightEdge = width - geometry.right;
    int shelfTop = geometry.top;
    int shelfHeight = 0;
    int x = geometry.left;
    int contentRight = 0;
    const auto newShelf = [&] {
        shelfTop += shelfHeight + geometry.shelfGap;
        shelfHeight = 0;
        x = geometry.left;
    };
    std::size_t next = 0;
    for (; next < m_blocks.size() && m_blocks[next].array; ++next) {
        const QSize size = sizes[next];
        if (x > geometry.left && x + size.width() > rightEdge)
            newShelf();
        (*origins)[next] = {x, shelfTop};
        x += size.width() + geometry.blockGap;
        shelfHeight = std::max(shelfHeight, size.height());
        contentRight = std::max(contentRight, (*origins)[next].x() + size.width());
    }
    // The scalars in rows, left to right as a class reads them: beside the
    // arrays while the shelf is high enough, then in shelves of their own.
    const int scalarHeight = geometry.captionHeight + geometry.nameGap + box.height();
    int regionLeft = x;
    int regionBottom = shelfHeight > 0 ? shelfTop + shelfHeight : std::numeric_limits<int>::max();
    int y = shelfTop;
    for (; next < m_blocks.size(); ++next) {
        const int blockWidth = sizes[next].width();
        if (x > regionLeft && x + blockWidth > rightEdge) {
            y += scalarHeight + geometry.shelfGap;
            x = regionLeft;
        }
        const bool besideArrays = regionLeft > geometry.left;
        if (besideArrays && (y + scalarHeight > regionBottom || x + blockWidth > rightEdge)) {
            newShelf();
            regionLeft = geometry.left;
            regionBottom = std::numeric_limits<int>::max();
            y = shelfTop;
        }
        (*origins)[next] = {x, y};
        x += blockWidth + geometry.blockGap;
        shelfHeight = std::max(shelfHeight, y + scalarHeight - shelfTop);
        contentRight = std::max(contentRight, (*origins)[next].x() + blockWidth);
    }
    return {contentRight + geometry.right, shelfTop + shelfHeight + geometry.bottom};
}

void MemoryLayout::layOut(QSize area, int verticalBarWidth, int horizontalBarHeight)
{
    // The largest size at which everything fits without scrolling.
    int chosen = 0;
    QSize content;
    std::vector<QPoint> origins;
    for (int font = lessonFontPixels; font >= leastFontPixels; --font) {
        content = place(geometryFor(font), area.width(), &origins);
        if (content.width() <= area.width() && content.height() <= area.height()) {
            chosen = font;
            break;
        }
    }
    if (chosen == 0) {
        chosen = leastFontPixels;
        // Rows of blocks wrap before the vertical scroll bar.
        content = place(geometryFor(chosen), area.width() - verticalBarWidth, &origins);
    }
    m_geometry = geometryFor(chosen);

    // The sheet fills what the scroll bars leave, so that no strip of
    // another ground shows beside a small program's boxes.
    bool vertical = content.height() > area.height();
    const bool horizontal = content.width() > area.width() - (vertical ? verticalBarWidth : 0);
    if (horizontal && !vertical)
        vertical = content.height() > area.height() - horizontalBarHeight;
    const QSize view(area.width() - (vertical ? verticalBarWidth : 0),
                     area.height() - (horizontal ? horizontalBarHeight : 0));
    m_sheet = content.expandedTo(view);
    m_verticalBar = vertical;
    m_horizontalBar = horizontal;

    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        Block &block = m_blocks[b];
        const Measured measured = measure(block, m_geometry);
        const QPoint origin = origins[b];
        block.captionRect = QRect(origin + QPoint(measured.captionLeft, 0),
                                  QSize(measured.captionWidth, m_geometry.captionHeight));
        block.grid = origin + measured.grid;
        block.bounds = QRect(origin, measured.size);
    }
}

std::size_t MemoryLayout::slotOf(const pascal::Location &location) const
{
    if (location.variable < 0 || std::size_t(location.variable) >= m_variables.size())
        return noSlot;
    const Block &block = m_blocks[m_blockOfVariable[std::size_t(location.variable)]];
    if (!block.array)
        return block.firstSlot;
    const std::int64_t row = block.twoIndices ? location.index[0] - block.rowLow : 0;
    const std::int64_t column = location.index[block.twoIndices ? 1 : 0] - block.columnLow;
    if (row < 0 || row >= block.rows || column < 0 || column >= block.columns)
        return noSlot;
    return block.firstSlot + std::size_t(row * block.columns + column);
}

const MemoryLayout::Block &MemoryLayout::blockOfSlot(std::size_t slot, std::int64_t *row,
                                                     std::int64_t *column) const
{
    // Blocks hold their slots in order: the last that starts at or before it.
    const auto after = std::upper_bound(
        m_blocks.begin(), m_blocks.end(), slot,
        [](std::size_t value, const Block &block) { return value < block.firstSlot; });
    const Block &block = *std::prev(after);
    const auto offset = std::int64_t(slot - block.firstSlot);
    const std::int64_t columns = std::max<std::int64_t>(block.columns, 1);
    *row = offset / columns;
    *column = offset % columns;
    return block;
}

QRect MemoryLayout::cellRect(const Block &block, std::int64_t row, std::int64_t column) const
{
    const QSize box = m_geometry.box;
    return {block.grid.x() + int(column) * (box.width() - overlap),
            block.grid.y() + int(row) * (box.height() - overlap), box.width(), box.height()};
}

QRect MemoryLayout::slotRect(std::size_t slot) const
{
    std::int64_t row = 0;
    std::int64_t column = 0;
    const Block &block = blockOfSlot(slot, &row, &column);
    return cellRect(block, row, column);
}

QString MemoryLayout::spell(std::size_t slot) const
{
    std::int64_t row = 0;
    std::int64_t column = 0;
    const Block &block = blockOfSlot(slot, &row, &column);
    const QString &name = m_variables[std::size_t(block.variable)].name;
    if (!block.array)
        return name;
    if (!block.twoIndices)
        return QStringLiteral("%1[%2]").arg(name).arg(block.columnLow + column);
    return QStringLiteral("%1[%2, %3]")
        .arg(name)
        .arg(block.rowLow + row)
        .arg(block.columnLow + column);
}

bool MemoryLayout::cellsIn(const Block &block, const QRect &rect, std::int64_t *firstRow,
                           std::int64_t *lastRow, std::int64_t *firstColumn,
                           std::int64_t *lastColumn) const
{
    if (block.rows == 0 || block.columns == 0)
        return false;
    const int pitchX = m_geometry.box.width() - overlap;
    const int pitchY = m_geometry.box.height() - overlap;
    const auto clampTo = [](std::int64_t value, std::int64_t count) {
        return std::clamp<std::int64_t>(value, 0, count - 1);
    };
    *firstRow = clampTo((rect.top() - block.grid.y()) / pitchY, block.rows);
    *lastRow = clampTo((rect.bottom() - block.grid.y()) / pitchY, block.rows);
    *firstColumn = clampTo((rect.left() - block.grid.x()) / pitchX, block.columns);
    *lastColumn = clampTo((rect.right() - block.grid.x()) / pitchX, block.columns);
    return true;
}

QString MemoryLayout::rowNumber(const Block &block, std::int64_t row) const
{
    return QString::number(block.rowLow + row);
}

QString MemoryLayout::columnNumber(const Block &block, std::int64_t column) const
{
    return QString::number(block.columnLow + column);
}

QRect MemoryLayout::rowNumberRect(const Block &block, std::int64_t row) const
{
    const QSize box = m_geometry.box;
    const int height = m_geometry.numberHeight;
    const int width = labelWidth(rowNumber(block, row), numberFontPixels);
    const int top =
        block.grid.y() + int(row) * (box.height() - overlap) + (box.height() - height) / 2;
    return {block.grid.x() - m_geometry.numberGap + labelPadding - width, top, width, height};
}

QRect MemoryLayout::columnNumberRect(const Block &block, std::int64_t column) const
{
    const QSize box = m_geometry.box;
    const int width = labelWidth(columnNumber(block, column), numberFontPixels);
    const int left =
        block.grid.x() + int(column) * (box.width() - overlap) + (box.width() - width) / 2;
    const int top = block.grid.y() + int(block.rows - 1) * (box.height() - overlap) + box.height();
    return {left, top, width, m_geometry.numberHeight};
}

MemoryLayout::ValueText MemoryLayout::fit(const QStringList &forms) const
{
    const QSize box = m_geometry.box;
    const auto fits = [&](const QString &text, int pixels) {
        return m_letters.valueFits(text, pixels, box, valueClearance);
    };
    ValueText shown{forms.last(), leastFontPixels};
    for (const QString &form : forms)
        if (fits(form, leastFontPixels)) {
            shown.text = form;
            break;
        }
    // The largest size at which it fits, looked for by halves: a text is no
    // wider at a smaller size. `fitting` fits, `larger` does not.
    if (fits(shown.text, m_geometry.boxFont)) {
        shown.pixels = m_geometry.boxFont;
        return shown;
    }
    if (!fits(shown.text, smallestFontPixels))
        return shown;
    int fitting = smallestFontPixels;
    int larger = m_geometry.boxFont;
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
