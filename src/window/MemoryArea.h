// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pascal/Program.h"
#include "pascal/Run.h"
#include "platform/BoxLook.h"
#include "platform/Colors.h"

#include <QFontMetrics>
#include <QScrollArea>

#include <cstdint>
#include <map>
#include <vector>

class TLabel;
class TPanel;
class ValueBox;

// The memory area of a teacher's own program, laid out from its
// declarations in the lesson's look: each array under its caption
// ("Массив a:") with its index numbers beside its rows and under its
// columns, then every scalar variable as a value box under its name ("s:").
// What fits is drawn at the lesson's size; more shrinks down to a readable
// least size, and beyond that the area scrolls.
//
// It only shows: the values and colours come from its user, box by box.
//
// A box is a widget only once it has come into view or been asked for by
// box(), so that an array of ten thousand cells costs no more to open than
// the screenful a user sees of it; until then the area keeps what the box
// is to show. Widgets made are kept for the area's life, so a pointer from
// box() stays valid and keeps naming the same box.
class MemoryArea : public QScrollArea
{
    Q_OBJECT

public:
    // The variables in the order declared (pascal::Program::variables()).
    explicit MemoryArea(std::vector<pascal::Variable> variables, QWidget *parent = nullptr);
    ~MemoryArea() override;

    // The value box of a scalar, or the cell of an array; nullptr for a
    // location that is not in the program.
    TPanel *box(const pascal::Location &location) const;

    // Shows the value short enough to fit the box; the whole value is in
    // its tooltip and accessible description.
    void showValue(const pascal::Location &location, const pascal::Value &value);
    // "?!": not written in this run.
    void showUnknown(const pascal::Location &location);
    // Read, normal or written, as the lesson's boxes; any other mode
    // changes nothing.
    void paint(const pascal::Location &location, BoxColour mode);
    // Every box normal; with `unknown`, every box "?!" as well.
    void paintAllNormal(bool unknown = false);
    // Scrolls, when the area scrolls at all, so that the box is in view.
    void follow(const pascal::Location &location);

    // The pixel size of the boxes' font, which sets the size of everything
    // in the area: 40 at the lesson's size, never below 19, the size of the
    // lesson's index numbers. A value too wide for its box at this size is
    // drawn smaller, down to 19 as well.
    int boxFontPixels() const { return m_boxFont; }
    static constexpr int lessonFontPixels = 40;
    static constexpr int leastFontPixels = 19;

    // Where the box is laid out, in the coordinates of the scrolled sheet
    // (widget()), whether or not it is a widget yet; empty for a location
    // that is not in the program.
    QRect boxRect(const pascal::Location &location) const;

    // The lesson's memory area: Panel2's width, and its height less the
    // screen panel and the "Память:" caption.
    QSize sizeHint() const override { return {516, 295}; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // What one box shows, kept whether or not it is a widget yet.
    struct Slot
    {
        pascal::Value value;
        bool known = false;
        TColor colour = Graphics::clNormal;
    };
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
        std::size_t firstSlot = 0;
        TLabel *caption = nullptr;
        int captionLeft = 0;                 // from the origin
        QPoint origin;                       // the block's top left in the sheet
        QPoint grid;                         // the first box's top left, from the origin
        QSize size;                          // the whole block with caption and numbers
        std::vector<TLabel *> rowNumbers;    // made as they come into view
        std::vector<TLabel *> columnNumbers; // made as they come into view
    };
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

    Block blockFor(int variable) const;
    Geometry geometryFor(int boxFont) const;
    void measure(Block &block, const Geometry &geometry) const;
    // Places every block for the sheet width; returns the sheet's size.
    QSize place(const Geometry &geometry, int width);
    void layOut();
    void applyLayout();
    void materialiseInView();
    void materialiseCells(Block &block, const QRect &area);
    ValueBox *materialise(std::size_t slot) const;
    TLabel *makeLabel(const QString &caption, int pixels) const;
    void showSlot(std::size_t slot) const;
    std::size_t slotOf(const pascal::Location &location) const;
    const Block *blockOfSlot(std::size_t slot, std::int64_t *row, std::int64_t *column) const;
    QRect slotRect(const Block &block, std::int64_t row, std::int64_t column) const;
    QString spell(const Block &block, std::int64_t row, std::int64_t column) const;
    // Bold Tahoma of the size, as the boxes and captions have it.
    const QFontMetrics &metrics(int pixels) const;
    int lineHeight(int pixels) const;

    std::vector<pascal::Variable> m_variables;
    std::vector<Block> m_blocks;
    std::vector<std::size_t> m_blockOfVariable;
    std::vector<Slot> m_slots;
    mutable std::vector<ValueBox *> m_boxes;
    QWidget *m_sheet = nullptr;
    Geometry m_geometry;
    int m_boxFont = lessonFontPixels;
    QSize m_laidOutFor;
    mutable std::map<int, QFontMetrics> m_metrics;
    mutable std::map<int, int> m_lineHeights;
};
