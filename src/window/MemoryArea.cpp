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
#include <cmath>

namespace {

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
    return metrics(pixels).horizontalAdvance(text);
}

int MemoryLetters::lineHeight(int pixels) const
{
    return line(pixels).height;
}

bool MemoryLetters::valueFits(const QString &text, int pixels, QSize box, int clearance) const
{
    const auto key = std::make_tuple(text, pixels, box.width(), box.height(), clearance);
    if (const auto known = m_fits.find(key); known != m_fits.end())
        return known->second;
    // Letters never reach further than a sixth of their size beyond the
    // font's bounds for them (a bold drawn from the regular outlines, the
    // heaviest case, adds about a twentieth): far from the edges, the bounds
    // answer; near them, the drawing does.
    const QRect inside = QRect(QPoint(), box)
                             .adjusted(MemoryLayout::boxEdge, MemoryLayout::boxEdge,
                                       -MemoryLayout::boxEdge, -MemoryLayout::boxEdge);
    const QRect allowed = inside.adjusted(clearance, clearance, -clearance, -clearance);
    const QFontMetrics &letters = metrics(pixels);
    const QRect bounds = letters.boundingRect(text);
    const int slack = (pixels + 5) / 6;
    bool fits = false;
    if (bounds.width() - 2 * slack > allowed.width()) {
        fits = false;
    } else {
        // Where the box puts them: centred on their advance, the baseline
        // where the classic platform's line has it.
        const int left = inside.left() + (inside.width() - letters.horizontalAdvance(text)) / 2;
        const int lineTop = inside.top() + (inside.height() - line(pixels).height) / 2;
        const QRect surely = bounds.translated(left, lineTop + line(pixels).ascent)
                                 .adjusted(-slack, -slack, slack, slack);
        fits = allowed.contains(surely);
        if (!fits) {
            m_probe->resize(box);
            setFontPixels(m_probe.get(), pixels);
            m_probe->setCaption(text);
            fits = true;
            for (const qreal ratio : {1.0, 2.0, m_deviceRatio})
                fits = fits && drawnInside(allowed, ratio);
        }
    }
    if (m_fits.size() > 100000)
        m_fits.clear();
    m_fits.emplace(key, fits);
    return fits;
}

void MemoryLetters::setDeviceRatio(qreal ratio)
{
    if (ratio == m_deviceRatio)
        return;
    m_deviceRatio = ratio;
    m_fits.clear();
}

bool MemoryLetters::drawnInside(const QRect &allowed, qreal ratio) const
{
    QImage image((QSizeF(m_probe->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    m_probe->render(&image);
    // The device pixels wholly inside the allowed rectangle; ink anywhere
    // else inside the edges is too close to them.
    const QRect inside = m_probe->captionRect();
    const QRect scaledInside((QPointF(inside.topLeft()) * ratio).toPoint(),
                             (QSizeF(inside.size()) * ratio).toSize());
    const int left = int(std::ceil(allowed.left() * ratio));
    const int top = int(std::ceil(allowed.top() * ratio));
    const int right = int(std::floor((allowed.right() + 1) * ratio)) - 1;
    const int bottom = int(std::floor((allowed.bottom() + 1) * ratio)) - 1;
    const QRgb ground = toQColor(Graphics::clWhite).rgb();
    for (int y = scaledInside.top(); y <= scaledInside.bottom(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = scaledInside.left(); x <= scaledInside.right(); ++x)
            if (pixels[x] != ground && (x < left || x > right || y < top || y > bottom))
                return false;
    }
    return true;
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

    m_labels.resize(m_layout.blocks().size());
    for (std::size_t b = 0; b < m_labels.size(); ++b) {
        const MemoryLayout::Block &block = m_layout.blocks()[b];
        Labels &labels = m_labels[b];
        labels.caption = makeLabel(block.caption, m_layout.captionFontPixels());
        labels.rowNumbers.assign(block.twoIndices ? std::size_t(block.rows) : 0, nullptr);
        labels.columnNumbers.assign(block.array ? std::size_t(block.columns) : 0, nullptr);
    }
    m_slots.resize(m_layout.slotCount());
    m_boxes.assign(m_layout.slotCount(), nullptr);

    // Laid out at the lesson's size until the window gives it its own.
    resize(sizeHint());
    layOut();
}

MemoryArea::~MemoryArea() = default;

void MemoryArea::layOut()
{
    m_laidOutFor = size();
    m_letters.setDeviceRatio(devicePixelRatioF());
    m_layout.layOut(size(), verticalScrollBar()->sizeHint().width(),
                    horizontalScrollBar()->sizeHint().height());
    m_sheet->resize(m_layout.sheet());
    applyLayout();
}

void MemoryArea::applyLayout()
{
    const int captionFont = m_layout.captionFontPixels();
    for (std::size_t b = 0; b < m_labels.size(); ++b) {
        Labels &labels = m_labels[b];
        if (labels.caption->font().pixelSize() != captionFont)
            labels.caption->setFontPixelSize(captionFont);
        labels.caption->setGeometry(m_layout.blocks()[b].captionRect);
        for (TLabel *number : labels.rowNumbers)
            if (number)
                number->hide();
        for (TLabel *number : labels.columnNumbers)
            if (number)
                number->hide();
    }
    for (std::size_t slot = 0; slot < m_boxes.size(); ++slot)
        if (ValueBox *box = m_boxes[slot]) {
            box->setGeometry(m_layout.slotRect(slot));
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
    for (std::size_t b = 0; b < m_labels.size(); ++b) {
        const MemoryLayout::Block &block = m_layout.blocks()[b];
        const QRect area = view.intersected(block.bounds);
        if (area.isEmpty())
            continue;
        if (!block.array) {
            if (!m_boxes[block.firstSlot])
                materialise(block.firstSlot);
            continue;
        }
        materialiseCells(b, area);
    }
}

void MemoryArea::materialiseCells(std::size_t b, const QRect &area)
{
    const MemoryLayout::Block &block = m_layout.blocks()[b];
    std::int64_t firstRow = 0;
    std::int64_t lastRow = 0;
    std::int64_t firstColumn = 0;
    std::int64_t lastColumn = 0;
    if (!m_layout.cellsIn(block, area, &firstRow, &lastRow, &firstColumn, &lastColumn))
        return;

    for (std::int64_t row = firstRow; row <= lastRow; ++row)
        for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
            const std::size_t slot = block.firstSlot + std::size_t(row * block.columns + column);
            if (!m_boxes[slot])
                materialise(slot);
        }

    Labels &labels = m_labels[b];
    const int numberFont = MemoryLayout::numberFontPixels;
    for (std::int64_t row = firstRow; block.twoIndices && row <= lastRow; ++row) {
        TLabel *&number = labels.rowNumbers[std::size_t(row)];
        if (!number)
            number = makeLabel(m_layout.rowNumber(block, row), numberFont);
        number->setGeometry(m_layout.rowNumberRect(block, row));
        number->show();
    }
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
        TLabel *&number = labels.columnNumbers[std::size_t(column)];
        if (!number)
            number = makeLabel(m_layout.columnNumber(block, column), numberFont);
        number->setGeometry(m_layout.columnNumberRect(block, column));
        number->show();
    }
}

TLabel *MemoryArea::makeLabel(const QString &caption, int pixels) const
{
    // As the lesson's captions: disabled, so drawn greyed, in bold Tahoma.
    auto *label = new TLabel(m_sheet);
    label->setEnabled(false);
    label->setContentsMargins(MemoryLayout::labelPadding, 0, MemoryLayout::labelPadding, 0);
    label->setFont(boldFont(pixels));
    label->setCaption(caption);
    label->show();
    return label;
}

ValueBox *MemoryArea::materialise(std::size_t slot) const
{
    auto *box = new ValueBox(m_sheet);
    box->setAccessibleName(m_layout.spell(slot));
    box->setGeometry(m_layout.slotRect(slot));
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
    const MemoryLayout::ValueText text = m_layout.fit(forms);

    if (box->font().pixelSize() != text.pixels)
        box->setFontPixelSize(text.pixels);
    box->setCaption(text.text);
    box->setColor(shown.colour);
    if (box->toolTip() != whole)
        box->setToolTip(whole);
    if (box->accessibleDescription() != whole)
        box->setAccessibleDescription(whole);
}

TPanel *MemoryArea::box(const pascal::Location &location) const
{
    const std::size_t slot = m_layout.slotOf(location);
    if (slot == MemoryLayout::noSlot)
        return nullptr;
    if (!m_boxes[slot])
        return materialise(slot);
    return m_boxes[slot];
}

QRect MemoryArea::boxRect(const pascal::Location &location) const
{
    const std::size_t slot = m_layout.slotOf(location);
    if (slot == MemoryLayout::noSlot)
        return {};
    return m_layout.slotRect(slot);
}

void MemoryArea::showValue(const pascal::Location &location, const pascal::Value &value)
{
    const std::size_t slot = m_layout.slotOf(location);
    if (slot == MemoryLayout::noSlot)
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
    const std::size_t slot = m_layout.slotOf(location);
    if (slot == MemoryLayout::noSlot || !m_slots[slot].known)
        return;
    m_slots[slot].known = false;
    showSlot(slot);
}

void MemoryArea::paint(const pascal::Location &location, int mode)
{
    const std::size_t slot = m_layout.slotOf(location);
    if (slot == MemoryLayout::noSlot)
        return;
    switch (mode) {
    case -1: m_slots[slot].colour = Graphics::clRead; break;
    case 0: m_slots[slot].colour = Graphics::clNormal; break;
    case 1: m_slots[slot].colour = Graphics::clWritten; break;
    default: return;
    }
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
