// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoryArea.h"

#include "ValueBox.h"
#include "ownprogram/ValueText.h"
#include "platform/BoxLook.h"
#include "platform/Fonts.h"
#include "platform/TLabel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr std::size_t noSlot = MemoryLayout::noSlot;

QFont boldFont(int pixels)
{
    QFont font = defaultControlFont();
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// A sheet of the area: the ground of Panel2, on which the captions, numbers
// and boxes stand.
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

// A part of a sheet that shows through a window of its own, moved as the
// window scrolls: the frozen index numbers beside and under a grid.
class Strip : public QWidget
{
public:
    explicit Strip(QWidget *parent) : QWidget(parent), m_content(new Sheet(this)) {}
    QWidget *content() const { return m_content; }

private:
    QWidget *m_content;
};

} // namespace

// One block's cells (and a one-index array's numbers) on a sheet that
// scrolls when it is larger than its view; a two-index array's numbers in
// strips in the margins beside and under the view, which scroll along.
class MemoryArea::Pane : public QScrollArea
{
public:
    Pane(MemoryArea *area, std::size_t block)
        : QScrollArea(area->m_sheet), m_area(area), m_block(block), m_cells(new Sheet(this)),
          m_rows(new Strip(this)), m_columns(new Strip(this))
    {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(false);
        setWidget(m_cells);
    }

    QWidget *cells() const { return m_cells; }
    QWidget *rows() const { return m_rows->content(); }
    QWidget *columns() const { return m_columns->content(); }
    // The part of the cells' sheet in view, in a view of the size laid
    // out: the viewport takes its size only once the pane is shown.
    QRect visible(QSize view) const { return {-m_cells->pos(), view}; }

    void place(const MemoryLayout::Block &block, const QRect &view)
    {
        setHorizontalScrollBarPolicy(block.horizontalBar ? Qt::ScrollBarAlwaysOn
                                                         : Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(block.verticalBar ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAlwaysOff);
        setViewportMargins(block.strips);
        setGeometry(block.pane);
        m_cells->resize(block.sheet);
        const QPoint origin = view.topLeft() - block.pane.topLeft();
        m_rows->setGeometry(0, origin.y(), block.strips.left(), view.height());
        m_rows->content()->resize(block.strips.left(), block.sheet.height());
        m_columns->setGeometry(origin.x(), origin.y() + view.height(), view.width(),
                               block.strips.bottom());
        m_columns->content()->resize(block.sheet.width(), block.strips.bottom());
        m_rows->setVisible(block.strips.left() > 0);
        m_columns->setVisible(block.strips.bottom() > 0);
        follow();
    }

protected:
    void scrollContentsBy(int dx, int dy) override
    {
        QScrollArea::scrollContentsBy(dx, dy);
        follow();
        m_area->materialiseInView(m_block);
    }

private:
    // The numbers stay beside and under the cells they name.
    void follow()
    {
        m_rows->content()->move(0, m_cells->y());
        m_columns->content()->move(m_cells->x(), 0);
    }

    MemoryArea *m_area;
    std::size_t m_block;
    QWidget *m_cells;
    Strip *m_rows;
    Strip *m_columns;
};

MemoryLetters::MemoryLetters() : m_probe(std::make_unique<ValueBox>())
{
    // Black on white, so that any pixel not white is ink.
    m_probe->setColor(Graphics::clWhite);
    m_probe->setFontColor(Graphics::clBlack);
}

MemoryLetters::~MemoryLetters() = default;

const QFontMetrics &MemoryLetters::metrics(int pixels) const
{
    auto found = m_metrics.find(pixels);
    if (found == m_metrics.end())
        found = m_metrics.emplace(pixels, QFontMetrics(boldFont(pixels))).first;
    return found->second;
}

const LineMetrics &MemoryLetters::line(int pixels) const
{
    auto found = m_lines.find(pixels);
    if (found == m_lines.end())
        found = m_lines.emplace(pixels, classicLineMetrics(boldFont(pixels))).first;
    return found->second;
}

int MemoryLetters::advance(const QString &text, int pixels) const
{
    // The layout asks for the same captions and numbers at each size it
    // tries.
    const auto key = std::make_pair(text, pixels);
    auto found = m_advances.find(key);
    if (found == m_advances.end()) {
        if (m_advances.size() > 100000)
            m_advances.clear();
        found = m_advances.emplace(key, metrics(pixels).horizontalAdvance(text)).first;
    }
    return found->second;
}

int MemoryLetters::lineHeight(int pixels) const
{
    return line(pixels).height;
}

bool MemoryLetters::valueFits(const QString &text, int pixels, QSize box, int clearance) const
{
    // Where the box puts the letters: centred across on their advance, the
    // baseline where the classic platform's line has it, that line centred
    // down in the box's inside.
    const QRect inside = QRect(QPoint(), box)
                             .adjusted(MemoryLayout::boxEdge, MemoryLayout::boxEdge,
                                       -MemoryLayout::boxEdge, -MemoryLayout::boxEdge);
    const QRectF allowed = QRectF(inside).adjusted(clearance, clearance, -clearance, -clearance);
    const qreal middle = inside.left() + inside.width() / 2.0;
    const int lineTop = inside.top() + (inside.height() - line(pixels).height) / 2;

    // Letters reach little further than the font's bounds for them (a bold
    // drawn from the regular outlines, the heaviest case, about a twentieth
    // of their size): far from the edges the bounds answer; near them, the
    // drawing does.
    const QFontMetrics &letters = metrics(pixels);
    const QRectF bounds = letters.boundingRect(text).translated(
        -letters.horizontalAdvance(text) / 2, line(pixels).ascent);
    const qreal slack = pixels / 12.0 + 1;
    const QRectF surely = bounds.adjusted(-slack, -slack, slack, slack).translated(middle, lineTop);
    if (allowed.contains(surely))
        return true;
    if (bounds.width() - 2 * slack > allowed.width())
        return false;
    QRectF ink = inkOf(text, pixels).translated(middle, lineTop);
    // The ink was measured in an inside of even width: in one of odd width
    // the middle falls half a pixel over, and the letters may be drawn half
    // a pixel either way of where they were.
    if (inside.width() % 2 != 0)
        ink.adjust(-0.5, 0, 0.5, 0);
    return allowed.contains(ink);
}

void MemoryLetters::setDeviceRatio(qreal ratio)
{
    if (ratio == m_deviceRatio)
        return;
    m_deviceRatio = ratio;
    m_inks.clear();
}

const QRectF &MemoryLetters::inkOf(const QString &text, int pixels) const
{
    const auto key = std::make_pair(text, pixels);
    auto found = m_inks.find(key);
    if (found != m_inks.end())
        return found->second;
    // Drawn by a value box with room around it, an inside of even width.
    const int advance = metrics(pixels).horizontalAdvance(text);
    const int room = 2 * (MemoryLayout::boxEdge + pixels);
    const QSize box(((advance + room) / 2) * 2 + 2 * MemoryLayout::boxEdge,
                    line(pixels).height + room);
    m_probe->resize(box);
    setFontPixels(m_probe.get(), pixels);
    m_probe->setCaption(text);
    // At scale 1 and 2, where letters are drawn differently, and at the
    // screen's own scale, if it is another.
    QRectF ink = drawnInk(pixels, 1.0) | drawnInk(pixels, 2.0);
    if (m_deviceRatio != 1.0 && m_deviceRatio != 2.0)
        ink |= drawnInk(pixels, m_deviceRatio);
    if (m_inks.size() > 10000)
        m_inks.clear();
    return m_inks.emplace(key, ink).first->second;
}

QRectF MemoryLetters::drawnInk(int pixels, qreal ratio) const
{
    QImage image((QSizeF(m_probe->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    m_probe->render(&image);
    const QRect inside = m_probe->captionRect();
    const QRect scaled((QPointF(inside.topLeft()) * ratio).toPoint(),
                       (QSizeF(inside.size()) * ratio).toSize());
    const QRgb ground = toQColor(Graphics::clWhite).rgb();
    QRect ink;
    for (int y = scaled.top(); y <= scaled.bottom(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = scaled.left(); x <= scaled.right(); ++x)
            if (pixels[x] != ground)
                ink |= QRect(x, y, 1, 1);
    }
    // In pixels, across from the middle of the inside and down from the
    // top of the line.
    const qreal middle = inside.left() + inside.width() / 2.0;
    const int lineTop = inside.top() + (inside.height() - line(pixels).height) / 2;
    return {ink.left() / ratio - middle, ink.top() / ratio - lineTop, ink.width() / ratio,
            ink.height() / ratio};
}

MemoryArea::MemoryArea(std::vector<pascal::Variable> variables, QWidget *parent)
    : QScrollArea(parent), m_layout(std::move(variables), m_letters)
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
    m_slots.resize(m_layout.slotCount());
    m_boxes.assign(m_layout.slotCount(), nullptr);
    makeWidgets();

    // Laid out at the lesson's size until the window gives it its own.
    resize(sizeHint());
    layOut();
}

MemoryArea::~MemoryArea() = default;

void MemoryArea::makeWidgets()
{
    const auto &blocks = m_layout.blocks();
    m_shown.resize(blocks.size());
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const MemoryLayout::Block &block = blocks[b];
        Shown &shown = m_shown[b];
        if (block.array)
            shown.caption = makeLabel(m_sheet, block.caption, block.captionPixels);
        if (block.slotCount == 0)
            continue;
        shown.pane = new Pane(this, b);
        shown.rowNumbers.assign(block.twoIndices ? std::size_t(block.rows) : 0, nullptr);
        shown.columnNumbers.assign(!block.array       ? 0
                                   : block.twoIndices ? std::size_t(block.columns)
                                                      : block.slotCount,
                                   nullptr);
        shown.names.assign(block.array ? 0 : block.slotCount, nullptr);
        shown.pane->show();
    }
}

int MemoryArea::heightToShowAll(int width) const
{
    return m_layout.heightToShowAll(width, verticalScrollBar()->sizeHint().width());
}

void MemoryArea::layOut()
{
    m_laidOutFor = size();
    m_letters.setDeviceRatio(devicePixelRatioF());
    m_layout.layOut(size(), barExtent());
    m_usedAtWholeWidth = m_layout.used();
    m_laidOutWidth = width();
    layOutCalls();
    placeGlobals();
}

int MemoryArea::barExtent() const
{
    return verticalScrollBar()->sizeHint().width();
}

void MemoryArea::placeGlobals()
{
    const auto &blocks = m_layout.blocks();
    for (std::size_t b = 0; b < blocks.size(); ++b)
        placeBlock(b);
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
        fitSlot(slot);
    for (std::size_t slot = 0; slot < m_boxes.size(); ++slot)
        if (ValueBox *box = m_boxes[slot]) {
            box->setGeometry(m_layout.slotRect(slot));
            drawSlot(slot);
        }
    for (std::size_t b = 0; b < blocks.size(); ++b)
        materialiseInView(b);
}

void MemoryArea::placeBlock(std::size_t b)
{
    const MemoryLayout::Block &block = m_layout.blocks()[b];
    Shown &shown = m_shown[b];
    // Its values are fitted anew to its boxes' new size.
    shown.fitted.clear();
    shown.fittedApart.clear();
    shown.fitting.assign(lessonFontPixels + 1, 0);
    shown.pixels = 0;
    for (std::size_t slot = block.firstSlot; slot < block.firstSlot + block.slotCount; ++slot)
        m_slots[slot].pixels = 0;
    if (shown.caption) {
        if (shown.caption->font().pixelSize() != block.captionPixels)
            shown.caption->setFontPixelSize(block.captionPixels);
        shown.caption->setGeometry(block.captionRect);
    }
    if (shown.pane)
        shown.pane->place(block, m_layout.view(block));
    // The labels made stand where they now belong; F and T may have become
    // words, or the words letters.
    for (std::int64_t row = 0; row < std::int64_t(shown.rowNumbers.size()); ++row)
        if (TLabel *number = shown.rowNumbers[std::size_t(row)])
            number->setGeometry(m_layout.rowNumberRect(block, row));
    for (std::int64_t column = 0; column < std::int64_t(shown.columnNumbers.size()); ++column)
        if (TLabel *number = shown.columnNumbers[std::size_t(column)]) {
            number->setCaption(block.twoIndices ? m_layout.columnNumber(block, column)
                                                : m_layout.cellNumber(block, column));
            number->setGeometry(block.twoIndices ? m_layout.columnNumberRect(block, column)
                                                 : m_layout.cellNumberRect(block, column));
        }
    for (std::size_t k = 0; k < shown.names.size(); ++k)
        if (TLabel *name = shown.names[k]) {
            if (name->font().pixelSize() != block.captionPixels)
                name->setFontPixelSize(block.captionPixels);
            name->setGeometry(m_layout.nameRect(block.firstSlot + k));
        }
}

void MemoryArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (size() != m_laidOutFor)
        layOut();
}

void MemoryArea::materialiseInView(std::size_t b)
{
    // Only what shows: the boxes and numbers that scrolling brings into
    // view are made as it does, a line or a column at a time.
    const MemoryLayout::Block &block = m_layout.blocks()[b];
    Shown &shown = m_shown[b];
    if (!shown.pane)
        return;
    if (!block.array) {
        materialiseScalars(b);
        return;
    }
    std::int64_t firstLine = 0;
    std::int64_t lastLine = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    const QRect visible = shown.pane->visible(m_layout.view(block).size());
    if (!m_layout.cellsIn(block, visible, &firstLine, &lastLine, &first, &last))
        return;
    for (std::int64_t line = firstLine; line <= lastLine; ++line)
        for (std::int64_t at = first; at <= last; ++at) {
            const std::int64_t cell = line * block.perLine + at;
            if (cell >= std::int64_t(block.slotCount))
                break;
            if (!m_boxes[block.firstSlot + std::size_t(cell)])
                materialise(block.firstSlot + std::size_t(cell));
            if (!block.twoIndices)
                ensureLabel(shown.columnNumbers, cell, shown.pane->cells(),
                            m_layout.cellNumber(block, cell), m_layout.cellNumberRect(block, cell));
        }
    for (std::int64_t row = firstLine; block.twoIndices && row <= lastLine; ++row)
        ensureLabel(shown.rowNumbers, row, shown.pane->rows(), m_layout.rowNumber(block, row),
                    m_layout.rowNumberRect(block, row));
    for (std::int64_t column = first; block.twoIndices && column <= last; ++column)
        ensureLabel(shown.columnNumbers, column, shown.pane->columns(),
                    m_layout.columnNumber(block, column), m_layout.columnNumberRect(block, column));
}

void MemoryArea::materialiseScalars(std::size_t b)
{
    // The scalars are few: all at once.
    const MemoryLayout::Block &block = m_layout.blocks()[b];
    Shown &shown = m_shown[b];
    for (std::size_t k = 0; k < block.slotCount; ++k) {
        const std::size_t slot = block.firstSlot + k;
        ensureLabel(shown.names, std::int64_t(k), shown.pane->cells(), m_layout.name(slot),
                    m_layout.nameRect(slot), block.captionPixels);
        if (!m_boxes[slot])
            materialise(slot);
    }
}

void MemoryArea::ensureLabel(std::vector<TLabel *> &labels, std::int64_t index, QWidget *parent,
                             const QString &text, const QRect &place, int pixels) const
{
    TLabel *&label = labels[std::size_t(index)];
    if (label)
        return;
    label = makeLabel(parent, text, pixels);
    label->setGeometry(place);
}

TLabel *MemoryArea::makeLabel(QWidget *parent, const QString &caption, int pixels) const
{
    // As the lesson's captions: disabled, so drawn greyed, in bold Tahoma.
    auto *label = new TLabel(parent);
    label->setEnabled(false);
    label->setContentsMargins(MemoryLayout::labelPadding, 0, MemoryLayout::labelPadding, 0);
    label->setFont(boldFont(pixels));
    label->setCaption(caption);
    label->show();
    return label;
}

ValueBox *MemoryArea::materialise(std::size_t slot) const
{
    const std::size_t block = m_layout.blockOfSlot(slot);
    auto *box = new ValueBox(m_shown[block].pane->cells());
    box->setAccessibleName(m_layout.spell(slot));
    box->setGeometry(m_layout.slotRect(slot));
    m_boxes[slot] = box;
    drawSlot(slot);
    box->show();
    return box;
}

bool MemoryArea::fitSlot(std::size_t slot)
{
    // The text that fits the box, and the largest size it fits at; the
    // block draws all its values at the least of these, so that they read
    // as one table.
    const std::size_t b = m_layout.blockOfSlot(slot);
    Shown &shown = m_shown[b];
    Slot &kept = m_slots[slot];
    if (kept.pixels > 0 && kept.counted)
        --shown.fitting[std::size_t(kept.pixels)];
    kept.counted = kept.fixed.isEmpty();
    if (kept.counted) {
        const QStringList forms =
            kept.known ? valuetext::cellForms(kept.value) : QStringList{unknownValue()};
        auto found = shown.fitted.find(forms.first());
        if (found == shown.fitted.end())
            found = shown.fitted.insert(forms.first(), m_layout.fit(m_layout.blocks()[b], forms));
        kept.text = found->text;
        kept.pixels = found->pixels;
        ++shown.fitting[std::size_t(kept.pixels)];
    } else {
        // A text in place of a value, long as a reference to a cell of a
        // two-index array may be, is fitted by itself: it does not shrink
        // the block's values.
        auto found = shown.fittedApart.find(kept.fixed);
        if (found == shown.fittedApart.end())
            found = shown.fittedApart.insert(kept.fixed,
                                             m_layout.fitApart(m_layout.blocks()[b], kept.fixed));
        kept.text = found->text;
        kept.pixels = found->pixels;
    }

    const auto least = std::find_if(shown.fitting.begin(), shown.fitting.end(),
                                    [](std::size_t count) { return count > 0; });
    const int pixels = least == shown.fitting.end() ? 0 : int(least - shown.fitting.begin());
    const bool changed = pixels != shown.pixels;
    shown.pixels = pixels;
    return changed;
}

void MemoryArea::drawSlot(std::size_t slot) const
{
    ValueBox *box = m_boxes[slot];
    if (!box)
        return;
    const Slot &shown = m_slots[slot];
    const int pixels = shown.counted ? m_shown[m_layout.blockOfSlot(slot)].pixels : shown.pixels;
    if (box->font().pixelSize() != pixels)
        box->setFontPixelSize(pixels);
    box->setCaption(shown.text);
    box->setColor(shown.colour);
    const QString whole = !shown.fixed.isEmpty() ? shown.fixed
                          : shown.known          ? valuetext::whole(shown.value)
                                                 : QString();
    if (box->toolTip() != whole)
        box->setToolTip(whole);
    if (box->accessibleDescription() != whole)
        box->setAccessibleDescription(whole);
}

void MemoryArea::showSlot(std::size_t slot)
{
    if (!fitSlot(slot)) {
        drawSlot(slot);
        return;
    }
    const MemoryLayout::Block &block = m_layout.blocks()[m_layout.blockOfSlot(slot)];
    for (std::size_t other = block.firstSlot; other < block.firstSlot + block.slotCount; ++other)
        drawSlot(other);
}

std::size_t MemoryArea::slotOf(const pascal::Location &location) const
{
    return m_layout.slotOf(location);
}

TPanel *MemoryArea::box(const pascal::Location &location) const
{
    if (MemoryArea *inner = areaOf(location))
        return inner->box(location);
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
    return m_layout.slotRect(slot);
}

QSize MemoryArea::boxSize(const pascal::Location &location) const
{
    const std::size_t slot = slotOf(location);
    if (slot == noSlot)
        return {};
    return m_layout.blocks()[m_layout.blockOfSlot(slot)].box;
}

int MemoryArea::boxFontPixels(const pascal::Location &location) const
{
    const std::size_t slot = slotOf(location);
    if (slot == noSlot)
        return 0;
    return m_layout.blocks()[m_layout.blockOfSlot(slot)].valuePixels;
}

void MemoryArea::showValue(const pascal::Location &location, const pascal::Value &value)
{
    if (MemoryArea *inner = areaOf(location))
        return inner->showValue(location, value);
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
    if (MemoryArea *inner = areaOf(location))
        return inner->showUnknown(location);
    const std::size_t slot = slotOf(location);
    if (slot == noSlot || !m_slots[slot].known)
        return;
    m_slots[slot].known = false;
    showSlot(slot);
}

void MemoryArea::paint(const pascal::Location &location, BoxColour mode)
{
    if (MemoryArea *inner = areaOf(location))
        return inner->paint(location, mode);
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
        if (forget) {
            shown.known = false;
            showSlot(slot);
        } else if (ValueBox *box = m_boxes[slot]) {
            box->setColor(Graphics::clNormal);
        }
    }
}

void MemoryArea::follow(const pascal::Location &location)
{
    if (MemoryArea *inner = areaOf(location)) {
        if (TPanel *shown = inner->box(location))
            ensureWidgetVisible(shown);
        return;
    }
    const std::size_t slot = slotOf(location);
    if (slot == noSlot)
        return;
    const std::size_t b = m_layout.blockOfSlot(slot);
    const MemoryLayout::Block &block = m_layout.blocks()[b];
    Pane *pane = m_shown[b].pane;
    // The box with the number under it, or the name over it.
    // ensureVisible() moves no further than it must to show the point with
    // these margins: the whole of both.
    QRect rect = m_layout.slotRect(slot);
    if (!block.array)
        rect |= m_layout.nameRect(slot);
    else if (!block.twoIndices)
        rect |= m_layout.cellNumberRect(block, std::int64_t(slot - block.firstSlot));
    const QPoint centre = rect.center();
    pane->ensureVisible(centre.x(), centre.y(), rect.width() / 2 + 1, rect.height() / 2 + 1);
    // The area itself scrolls only where its blocks cannot all fit.
    const QRect inArea(pane->viewport()->mapTo(m_sheet, rect.topLeft() + pane->cells()->pos()),
                       rect.size());
    ensureVisible(inArea.center().x(), inArea.center().y(), inArea.width() / 2 + 1,
                  inArea.height() / 2 + 1);
}

void MemoryArea::showText(const pascal::Location &location, const QString &text)
{
    if (MemoryArea *inner = areaOf(location))
        return inner->showText(location, text);
    const std::size_t slot = slotOf(location);
    if (slot == noSlot || m_slots[slot].fixed == text)
        return;
    m_slots[slot].fixed = text;
    showSlot(slot);
}

void MemoryArea::holdInScalars(const QStringList &texts)
{
    // Laid out again only where the boxes had to widen: the area was laid
    // out as it was made.
    if (m_layout.holdInScalars(texts))
        layOut();
}

MemoryArea *MemoryArea::areaOf(const pascal::Location &location) const
{
    if (location.frame < 0 || std::size_t(location.frame) >= m_callAreas.size())
        return nullptr;
    return m_callAreas[std::size_t(location.frame)];
}

MemoryArea *MemoryArea::callArea(int frame) const
{
    if (frame < 0 || std::size_t(frame) >= m_callAreas.size())
        return nullptr;
    return m_callAreas[std::size_t(frame)];
}

QStringList MemoryArea::callLines() const
{
    QStringList lines;
    for (const TLabel *label : m_callLabels)
        lines << label->caption();
    return lines;
}

void MemoryArea::showCalls(const pascal::Program &program,
                           const std::vector<const pascal::Call *> &calls, const ValueOf &valueOf)
{
    std::vector<std::uint64_t> numbers;
    numbers.reserve(calls.size());
    for (const pascal::Call *call : calls)
        numbers.push_back(call->number);
    const bool changed = numbers != m_callNumbers;
    if (changed) {
        m_callNumbers = numbers;
        makeCallBlocks(program, calls, valueOf);
        if (layOutCalls())
            placeGlobals();
    }
    if (m_calls)
        m_calls->setCalls(calls);
    // The values of the calls shown in full, and what their by-reference
    // parameters stand for.
    for (std::size_t f = 0; f < m_callAreas.size(); ++f)
        if (m_callAreas[f])
            showFrameValues(program, *calls[f], int(f), valueOf);
    if (changed && !m_callLabels.empty()) {
        // The newest call in view: its block, or its title where it has no
        // variables.
        QWidget *newest = m_callAreas.empty() || !m_callAreas.back()
                              ? static_cast<QWidget *>(m_callLabels.back())
                              : static_cast<QWidget *>(m_callAreas.back());
        ensureWidgetVisible(m_callLabels.back());
        ensureWidgetVisible(newest, 0, 0);
    }
}

bool MemoryArea::layOutCalls()
{
    // The whole width, while everything shows without scrolling the area;
    // where the blocks reach below it, the area scrolls, and everything is
    // laid out again beside its scroll bar, so that the bar covers none of
    // it.
    const int bar = barExtent();
    if (m_calls)
        m_calls->layOut(m_usedAtWholeWidth.height(), width(), bar);
    const bool scrolls =
        m_usedAtWholeWidth.height() > height() || (m_calls && m_calls->bottom() > height());
    const int laidOut = scrolls ? std::max(0, width() - bar) : width();
    const bool globalsMoved = laidOut != m_laidOutWidth;
    if (globalsMoved) {
        m_layout.layOut({laidOut, height()}, bar);
        m_laidOutWidth = laidOut;
    }
    if (m_calls && scrolls)
        m_calls->layOut(m_layout.used().height(), laidOut, bar);
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (!m_calls) {
        m_sheet->resize(m_layout.sheet());
        return globalsMoved;
    }
    std::size_t label = 0;
    if (m_calls->counted() > 0)
        m_callLabels[label++]->setGeometry(m_calls->countRect());
    for (const CallLayout::Frame &frame : m_calls->frames()) {
        TLabel *title = m_callLabels[label++];
        title->setCaption(frame.shownTitle);
        title->setToolTip(frame.shownTitle == frame.title ? QString() : frame.title);
        title->setGeometry(frame.titleRect);
        title->show();
        if (MemoryArea *area = m_callAreas[std::size_t(frame.frame)]) {
            const QSize size =
                frame.layout->blocks().empty() ? QSize(laidOut, 0) : frame.layout->sheet();
            area->setGeometry(QRect(frame.origin, size));
            area->show();
        }
    }
    if (!m_callLabels.empty())
        m_callLabels.front()->show();
    m_sheet->resize(std::max(m_layout.used().width(), laidOut),
                    std::max({m_layout.used().height(), height(), m_calls->bottom()}));
    return globalsMoved;
}

namespace {

// An array's index ranges in one call: an open array's are 0..length − 1.
std::vector<pascal::IndexRange> rangesInCall(const pascal::Subprogram &subprogram,
                                             const pascal::Call &call, int v,
                                             const pascal::Variable &variable)
{
    if (!variable.openArray)
        return variable.ranges;
    const auto at = std::find(subprogram.parameters.begin(), subprogram.parameters.end(), v);
    const auto k = std::size_t(at - subprogram.parameters.begin());
    return {{0, (k < call.arguments.size() ? call.arguments[k].length : 0) - 1,
             pascal::BaseType::Integer}};
}

} // namespace

void MemoryArea::showFrameValues(const pascal::Program &program, const pascal::Call &call, int f,
                                 const ValueOf &valueOf)
{
    MemoryArea *area = m_callAreas[std::size_t(f)];
    const std::vector<pascal::Variable> &variables = program.variables();
    const pascal::Subprogram &subprogram = program.subprograms()[std::size_t(call.subprogram)];
    std::vector<int> own = subprogram.parameters;
    if (subprogram.result >= 0)
        own.push_back(subprogram.result);
    own.insert(own.end(), subprogram.locals.begin(), subprogram.locals.end());
    for (const int v : own) {
        const pascal::Variable &variable = variables[std::size_t(v)];
        if (!variable.inFrame())
            continue;
        pascal::Location location{v, {0, 0}, f};
        const QString refers = m_calls->refersTo(v, f);
        if (!refers.isEmpty()) {
            area->showText(location, refers);
            continue;
        }
        const std::vector<pascal::IndexRange> ranges = rangesInCall(subprogram, call, v, variable);
        const auto show = [&] {
            if (const std::optional<pascal::Value> value = valueOf(location))
                area->showValue(location, *value);
            else
                area->showUnknown(location);
        };
        if (ranges.empty()) {
            show();
            continue;
        }
        const pascal::IndexRange rows = ranges.size() > 1 ? ranges[0] : pascal::IndexRange{};
        const pascal::IndexRange &columns = ranges.back();
        for (std::int64_t row = rows.low; row <= rows.high; ++row)
            for (std::int64_t column = columns.low; column <= columns.high; ++column) {
                location.index = ranges.size() > 1 ? std::array<std::int64_t, 2>{row, column}
                                                   : std::array<std::int64_t, 2>{column, 0};
                show();
            }
    }
}

void MemoryArea::makeCallBlocks(const pascal::Program &program,
                                const std::vector<const pascal::Call *> &calls,
                                const ValueOf &valueOf)
{
    // Another set of calls: their blocks made anew.
    for (TLabel *label : m_callLabels)
        delete label;
    for (MemoryArea *area : m_callAreas)
        delete area;
    m_callLabels.clear();
    m_callAreas.assign(calls.size(), nullptr);
    m_calls.reset();
    if (!calls.empty()) {
        m_calls = std::make_unique<CallLayout>(
            program, calls, m_letters, [&valueOf](const pascal::Location &location) {
                const std::optional<pascal::Value> value = valueOf(location);
                return value ? valuetext::whole(*value) : unknownValue();
            });
        if (m_calls->counted() > 0)
            m_callLabels.push_back(
                makeLabel(m_sheet, m_calls->countText(), CallLayout::titlePixels));
        for (const CallLayout::Frame &frame : m_calls->frames()) {
            m_callLabels.push_back(makeLabel(m_sheet, frame.title, CallLayout::titlePixels));
            if (!frame.folded) {
                auto *area = new MemoryArea(frame.variables, m_sheet);
                area->holdInScalars(m_calls->references(frame.frame));
                m_callAreas[std::size_t(frame.frame)] = area;
            }
        }
    }
}
