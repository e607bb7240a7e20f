// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoryArea.h"

#include "ValueBox.h"
#include "ownprogram/ValueText.h"
#include "platform/Fonts.h"
#include "platform/TLabel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <bit>
#include <limits>

namespace {

constexpr std::size_t noSlot = std::numeric_limits<std::size_t>::max();

// Neighbouring boxes overlap by their sunken edge and bevel, so that their
// borders form one grid, as the lesson's cells do.
constexpr int overlap = 3;
// What lies inside a box's edges, on each side: the sunken edge, the bevel
// and the border width.
constexpr int boxEdge = 4;

// More cells than this in one array are not drawn: the sheet would outgrow
// what a widget can be, and no class reads them. Its caption says so.
constexpr std::int64_t mostCellsShown = 100000;

// The index numbers keep the lesson's size at every size of the boxes.
constexpr int numberFont = 19;

// Room on either side of a label's text, where a letter such as j may reach
// beyond its advance.
constexpr int labelPadding = 2;

QFont boldFont(int pixels)
{
    QFont font = defaultControlFont();
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// The sheet the area scrolls: the ground of Panel2, on which the captions,
// numbers and boxes stand.
class Sheet : public QWidget
{
public:
    explicit Sheet(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), toQColor(Graphics::clBtnFace));
    }
};

} // namespace

MemoryArea::MemoryArea(std::vector<pascal::Variable> variables, QWidget *parent)
    : QScrollArea(parent), m_variables(std::move(variables))
{
    setFrameShape(QFrame::NoFrame);
    // It only shows: the keys stay with the buttons and the window's key
    // table, as in the lesson, and the wheel and the scroll bars need no
    // focus.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    m_sheet = new Sheet(this);
    setWidget(m_sheet);
    m_sheet->setAutoFillBackground(false);

    // Arrays first, then the scalars, each in the order declared.
    std::size_t slotCount = 0;
    m_blockOfVariable.assign(m_variables.size(), 0);
    for (const bool arrays : {true, false})
        for (std::size_t v = 0; v < m_variables.size(); ++v) {
            if (m_variables[v].isArray() != arrays)
                continue;
            Block block = blockFor(int(v));
            block.firstSlot = slotCount;
            slotCount += std::size_t(block.rows * block.columns);
            m_blockOfVariable[v] = m_blocks.size();
            m_blocks.push_back(std::move(block));
        }
    m_slots.resize(slotCount);
    m_boxes.assign(slotCount, nullptr);

    // Laid out at the lesson's size until the window gives it its own.
    resize(sizeHint());
    layOut();
}

MemoryArea::~MemoryArea() = default;

MemoryArea::Block MemoryArea::blockFor(int variable) const
{
    const pascal::Variable &declared = m_variables[std::size_t(variable)];
    Block block;
    block.variable = variable;
    block.array = declared.isArray();
    QString caption = declared.name + QLatin1Char(':');
    if (block.array) {
        block.twoIndices = declared.ranges.size() > 1;
        const pascal::IndexRange rows =
            block.twoIndices ? declared.ranges[0] : pascal::IndexRange{0, 0};
        const pascal::IndexRange columns = declared.ranges[block.twoIndices ? 1 : 0];
        block.rows = std::max<std::int64_t>(rows.size(), 0);
        block.columns = std::max<std::int64_t>(columns.size(), 0);
        block.rowLow = rows.low;
        block.columnLow = columns.low;
        caption = QStringLiteral("Массив ") + caption;
        if (block.rows > mostCellsShown || block.columns > mostCellsShown
            || block.rows * block.columns > mostCellsShown) {
            block.rows = 0;
            block.columns = 0;
            caption += QStringLiteral(" слишком велик, чтобы его показать");
        }
    }
    block.caption = makeLabel(caption, m_geometry.captionFont);
    block.rowNumbers.assign(block.twoIndices ? std::size_t(block.rows) : 0, nullptr);
    block.columnNumbers.assign(block.array ? std::size_t(block.columns) : 0, nullptr);
    return block;
}

const QFontMetrics &MemoryArea::metrics(int pixels) const
{
    auto found = m_metrics.find(pixels);
    if (found == m_metrics.end())
        found = m_metrics.emplace(pixels, QFontMetrics(boldFont(pixels))).first;
    return found->second;
}

int MemoryArea::lineHeight(int pixels) const
{
    auto found = m_lineHeights.find(pixels);
    if (found == m_lineHeights.end())
        found = m_lineHeights.emplace(pixels, classicLineMetrics(boldFont(pixels)).height).first;
    return found->second;
}

MemoryArea::Geometry MemoryArea::geometryFor(int boxFont) const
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
    geometry.captionHeight = lineHeight(geometry.captionFont);
    geometry.numberHeight = lineHeight(numberFont);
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

void MemoryArea::measure(Block &block, const Geometry &geometry) const
{
    // The block's own size, with its first box's place in it.
    const QFontMetrics &captions = metrics(geometry.captionFont);
    const QFontMetrics &numbers = metrics(numberFont);
    const QSize box = geometry.box;
    const int pitchX = box.width() - overlap;
    const int pitchY = box.height() - overlap;

    const int captionWidth =
        captions.horizontalAdvance(block.caption->caption()) + 2 * labelPadding;
    block.captionLeft = 0;
    if (!block.array) {
        block.grid = {0, geometry.captionHeight + geometry.nameGap};
        block.size = {std::max(box.width(), captionWidth), block.grid.y() + box.height()};
        return;
    }
    int numberWidth = 0;
    if (block.twoIndices && block.rows > 0)
        numberWidth =
            std::max(numbers.horizontalAdvance(QString::number(block.rowLow)),
                     numbers.horizontalAdvance(QString::number(block.rowLow + block.rows - 1)));
    const int gridLeft =
        block.twoIndices ? labelPadding + numberWidth + geometry.numberGap : labelPadding;
    const int gridTop = geometry.captionHeight + geometry.captionGap;
    const int gridWidth = block.columns > 0 ? int(block.columns - 1) * pitchX + box.width() : 0;
    const int gridHeight = block.rows > 0 ? int(block.rows - 1) * pitchY + box.height() : 0;
    // The caption stands over the middle of the grid, as the lesson's does.
    const int captionLeft = std::max(0, gridLeft + (gridWidth - captionWidth) / 2);
    int right = std::max(gridLeft + gridWidth, captionLeft + captionWidth);
    if (block.columns > 0) {
        const int lastWidth =
            numbers.horizontalAdvance(QString::number(block.columnLow + block.columns - 1))
            + 2 * labelPadding;
        right = std::max(right, gridLeft + gridWidth - (box.width() - lastWidth) / 2);
    }
    block.captionLeft = captionLeft;
    block.grid = {gridLeft, gridTop};
    block.size = {right, gridTop + gridHeight + (block.rows > 0 ? geometry.numberHeight : 0)};
}

QSize MemoryArea::place(const Geometry &geometry, int width)
{
    const QSize box = geometry.box;
    for (Block &block : m_blocks)
        measure(block, geometry);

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
        Block &block = m_blocks[next];
        if (x > geometry.left && x + block.size.width() > rightEdge)
            newShelf();
        block.origin = {x, shelfTop};
        x += block.size.width() + geometry.blockGap;
        shelfHeight = std::max(shelfHeight, block.size.height());
        contentRight = std::max(contentRight, block.origin.x() + block.size.width());
    }
    // The scalars in rows, left to right as a class reads them: beside the
    // arrays while the shelf is high enough, then in shelves of their own.
    const int scalarHeight = geometry.captionHeight + geometry.nameGap + box.height();
    int regionLeft = x;
    int regionBottom = shelfHeight > 0 ? shelfTop + shelfHeight : std::numeric_limits<int>::max();
    int y = shelfTop;
    for (; next < m_blocks.size(); ++next) {
        Block &block = m_blocks[next];
        const int width = block.size.width();
        if (x > regionLeft && x + width > rightEdge) {
            y += scalarHeight + geometry.shelfGap;
            x = regionLeft;
        }
        const bool besideArrays = regionLeft > geometry.left;
        if (besideArrays && (y + scalarHeight > regionBottom || x + width > rightEdge)) {
            newShelf();
            regionLeft = geometry.left;
            regionBottom = std::numeric_limits<int>::max();
            y = shelfTop;
        }
        block.origin = {x, y};
        x += width + geometry.blockGap;
        shelfHeight = std::max(shelfHeight, y + scalarHeight - shelfTop);
        contentRight = std::max(contentRight, block.origin.x() + width);
    }
    return {contentRight + geometry.right, shelfTop + shelfHeight + geometry.bottom};
}

void MemoryArea::layOut()
{
    m_laidOutFor = size();
    const QSize area = size();
    // The largest size at which everything fits without scrolling.
    int chosen = 0;
    QSize content;
    for (int font = lessonFontPixels; font >= leastFontPixels; --font) {
        content = place(geometryFor(font), area.width());
        if (content.width() <= area.width() && content.height() <= area.height()) {
            chosen = font;
            break;
        }
    }
    const int scrollBarWidth = verticalScrollBar()->sizeHint().width();
    const int scrollBarHeight = horizontalScrollBar()->sizeHint().height();
    if (chosen == 0) {
        chosen = leastFontPixels;
        // Rows of blocks wrap before the vertical scroll bar.
        content = place(geometryFor(chosen), area.width() - scrollBarWidth);
    }
    m_boxFont = chosen;
    m_geometry = geometryFor(chosen);

    // The sheet fills what the scroll bars leave, so that no strip of
    // another ground shows beside a small program's boxes.
    bool vertical = content.height() > area.height();
    const bool horizontal = content.width() > area.width() - (vertical ? scrollBarWidth : 0);
    if (horizontal && !vertical)
        vertical = content.height() > area.height() - scrollBarHeight;
    const QSize view(area.width() - (vertical ? scrollBarWidth : 0),
                     area.height() - (horizontal ? scrollBarHeight : 0));
    m_sheet->resize(content.expandedTo(view));
    applyLayout();
}

void MemoryArea::applyLayout()
{
    const QFontMetrics &captions = metrics(m_geometry.captionFont);
    for (Block &block : m_blocks) {
        TLabel *caption = block.caption;
        if (caption->font().pixelSize() != m_geometry.captionFont)
            caption->setFontPixelSize(m_geometry.captionFont);
        const int width = captions.horizontalAdvance(caption->caption()) + 2 * labelPadding;
        caption->setGeometry(QRect(block.origin + QPoint(block.captionLeft, 0),
                                   QSize(width, m_geometry.captionHeight)));
        for (TLabel *number : block.rowNumbers)
            if (number)
                number->hide();
        for (TLabel *number : block.columnNumbers)
            if (number)
                number->hide();
    }
    for (std::size_t slot = 0; slot < m_boxes.size(); ++slot)
        if (ValueBox *box = m_boxes[slot]) {
            std::int64_t row = 0;
            std::int64_t column = 0;
            const Block *block = blockOfSlot(slot, &row, &column);
            box->setGeometry(slotRect(*block, row, column));
            showSlot(slot);
        }
    materialiseInView();
}

void MemoryArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (size() != m_laidOutFor)
        layOut();
}

void MemoryArea::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    materialiseInView();
}

void MemoryArea::materialiseInView()
{
    // Only what shows: the boxes that scrolling brings into view are made
    // as it does, a row or a column at a time.
    const QRect view = viewport()->rect().translated(-m_sheet->pos());
    for (Block &block : m_blocks) {
        const QRect area = view.intersected(QRect(block.origin, block.size));
        if (area.isEmpty())
            continue;
        if (!block.array) {
            if (!m_boxes[block.firstSlot])
                materialise(block.firstSlot);
            continue;
        }
        materialiseCells(block, area);
    }
}

void MemoryArea::materialiseCells(Block &block, const QRect &area)
{
    if (block.rows == 0 || block.columns == 0)
        return;
    const QSize box = m_geometry.box;
    const int pitchX = box.width() - overlap;
    const int pitchY = box.height() - overlap;
    const QPoint grid = block.origin + block.grid;
    const auto clampTo = [](std::int64_t value, std::int64_t count) {
        return std::clamp<std::int64_t>(value, 0, count - 1);
    };
    const std::int64_t firstRow = clampTo((area.top() - grid.y()) / pitchY, block.rows);
    const std::int64_t lastRow = clampTo((area.bottom() - grid.y()) / pitchY, block.rows);
    const std::int64_t firstColumn = clampTo((area.left() - grid.x()) / pitchX, block.columns);
    const std::int64_t lastColumn = clampTo((area.right() - grid.x()) / pitchX, block.columns);

    for (std::int64_t row = firstRow; row <= lastRow; ++row)
        for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
            const std::size_t slot = block.firstSlot + std::size_t(row * block.columns + column);
            if (!m_boxes[slot])
                materialise(slot);
        }

    // The numbers beside the rows, right-aligned, and under the columns,
    // centred, each in the middle of its row or column of boxes.
    const QFontMetrics &numbers = metrics(numberFont);
    const int height = m_geometry.numberHeight;
    for (std::int64_t row = firstRow; block.twoIndices && row <= lastRow; ++row) {
        TLabel *&number = block.rowNumbers[std::size_t(row)];
        if (!number)
            number = makeLabel(QString::number(block.rowLow + row), numberFont);
        const int width = numbers.horizontalAdvance(number->caption()) + 2 * labelPadding;
        const int top = grid.y() + int(row) * pitchY + (box.height() - height) / 2;
        number->setGeometry(grid.x() - m_geometry.numberGap + labelPadding - width, top, width,
                            height);
        number->show();
    }
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
        TLabel *&number = block.columnNumbers[std::size_t(column)];
        if (!number)
            number = makeLabel(QString::number(block.columnLow + column), numberFont);
        const int width = numbers.horizontalAdvance(number->caption()) + 2 * labelPadding;
        const int left = grid.x() + int(column) * pitchX + (box.width() - width) / 2;
        const int top = grid.y() + int(block.rows - 1) * pitchY + box.height();
        number->setGeometry(left, top, width, height);
        number->show();
    }
}

TLabel *MemoryArea::makeLabel(const QString &caption, int pixels) const
{
    // As the lesson's captions: disabled, so drawn greyed, in bold Tahoma.
    auto *label = new TLabel(m_sheet);
    label->setEnabled(false);
    label->setContentsMargins(labelPadding, 0, labelPadding, 0);
    label->setFont(boldFont(pixels));
    label->setCaption(caption);
    label->show();
    return label;
}

ValueBox *MemoryArea::materialise(std::size_t slot) const
{
    std::int64_t row = 0;
    std::int64_t column = 0;
    const Block *block = blockOfSlot(slot, &row, &column);
    auto *box = new ValueBox(m_sheet);
    box->setAccessibleName(spell(*block, row, column));
    box->setGeometry(slotRect(*block, row, column));
    m_boxes[slot] = box;
    showSlot(slot);
    box->show();
    return box;
}

void MemoryArea::showSlot(std::size_t slot) const
{
    ValueBox *box = m_boxes[slot];
    if (!box)
        return;
    const Slot &shown = m_slots[slot];
    const QStringList forms =
        shown.known ? valuetext::cellForms(shown.value) : QStringList{valuetext::unknown()};
    const QString whole = shown.known ? valuetext::whole(shown.value) : QString();

    // The most exact form that fits at the least size, then as large as it
    // fits up to the boxes' own size. A little room is left on each side,
    // where the letters' own edges may reach beyond their advance. An
    // integer has one form: too long even at the least size, it is drawn
    // whole and clipped, never rounded to another number.
    const int room = m_geometry.box.width() - 2 * boxEdge - 4;
    QString text = forms.last();
    for (const QString &form : forms)
        if (metrics(leastFontPixels).horizontalAdvance(form) <= room) {
            text = form;
            break;
        }
    int pixels = m_boxFont;
    while (pixels > leastFontPixels && metrics(pixels).horizontalAdvance(text) > room)
        --pixels;

    if (box->font().pixelSize() != pixels)
        box->setFontPixelSize(pixels);
    box->setCaption(text);
    box->setColor(shown.colour);
    if (box->toolTip() != whole)
        box->setToolTip(whole);
    if (box->accessibleDescription() != whole)
        box->setAccessibleDescription(whole);
}

const MemoryArea::Block *MemoryArea::blockOfSlot(std::size_t slot, std::int64_t *row,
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
    return &block;
}

QRect MemoryArea::slotRect(const Block &block, std::int64_t row, std::int64_t column) const
{
    const QSize box = m_geometry.box;
    const QPoint grid = block.origin + block.grid;
    return {grid.x() + int(column) * (box.width() - overlap),
            grid.y() + int(row) * (box.height() - overlap), box.width(), box.height()};
}

QString MemoryArea::spell(const Block &block, std::int64_t row, std::int64_t column) const
{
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

std::size_t MemoryArea::slotOf(const pascal::Location &location) const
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

TPanel *MemoryArea::box(const pascal::Location &location) const
{
    const std::size_t slot = slotOf(location);
    if (slot == noSlot)
        return nullptr;
    if (!m_boxes[slot])
        return materialise(slot);
    return m_boxes[slot];
}

QRect MemoryArea::boxRect(const pascal::Location &location) const
{
    const std::size_t slot = slotOf(location);
    if (slot == noSlot)
        return {};
    std::int64_t row = 0;
    std::int64_t column = 0;
    const Block *block = blockOfSlot(slot, &row, &column);
    return slotRect(*block, row, column);
}

void MemoryArea::showValue(const pascal::Location &location, const pascal::Value &value)
{
    const std::size_t slot = slotOf(location);
    if (slot == noSlot)
        return;
    Slot &shown = m_slots[slot];
    // A viewer that shows every value again, as stepping back does, costs
    // nothing for the boxes that keep theirs.
    const bool same = shown.known && shown.value.type == value.type
                      && shown.value.integer == value.integer
                      && std::bit_cast<std::uint64_t>(shown.value.real)
                             == std::bit_cast<std::uint64_t>(value.real);
    if (same)
        return;
    shown.value = value;
    shown.known = true;
    showSlot(slot);
}

void MemoryArea::showUnknown(const pascal::Location &location)
{
    const std::size_t slot = slotOf(location);
    if (slot == noSlot || !m_slots[slot].known)
        return;
    m_slots[slot].known = false;
    showSlot(slot);
}

void MemoryArea::paint(const pascal::Location &location, BoxColour mode)
{
    const std::size_t slot = slotOf(location);
    const std::optional<TColor> background = boxBackground(mode);
    if (slot == noSlot || !background)
        return;
    m_slots[slot].colour = *background;
    if (ValueBox *box = m_boxes[slot])
        box->setColor(m_slots[slot].colour);
}

void MemoryArea::paintAllNormal(bool unknown)
{
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        Slot &shown = m_slots[slot];
        const bool forget = unknown && shown.known;
        shown.colour = Graphics::clNormal;
        if (forget)
            shown.known = false;
        if (ValueBox *box = m_boxes[slot]) {
            if (forget)
                showSlot(slot);
            else
                box->setColor(Graphics::clNormal);
        }
    }
}

void MemoryArea::follow(const pascal::Location &location)
{
    const QRect rect = boxRect(location);
    if (rect.isEmpty())
        return;
    // ensureVisible() moves no further than it must to show the point with
    // these margins: the whole box.
    const QPoint centre = rect.center();
    ensureVisible(centre.x(), centre.y(), rect.width() / 2 + 1, rect.height() / 2 + 1);
}
