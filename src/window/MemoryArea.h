// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ownprogram/MemoryLayout.h"
#include "pascal/Program.h"
#include "pascal/Run.h"
#include "platform/BoxLook.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"

#include <QFontMetrics>
#include <QHash>
#include <QScrollArea>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TLabel;
class TPanel;
class ValueBox;

// The letters of the memory area as it draws them: bold Tahoma, labels
// sized by its advances, and values measured by what a value box draws of
// them at one and two device pixels to the pixel (and at the ratio the
// area is shown at), since the font's metrics do not say where its ink
// ends closely enough.
class MemoryLetters final : public LetterMeasure
{
public:
    MemoryLetters();
    ~MemoryLetters() override;
    MemoryLetters(const MemoryLetters &) = delete;
    MemoryLetters &operator=(const MemoryLetters &) = delete;

    int advance(const QString &text, int pixels) const override;
    int lineHeight(int pixels) const override;
    bool valueFits(const QString &text, int pixels, QSize box, int clearance) const override;

    // The device pixels to the pixel of the screen the area is shown on.
    void setDeviceRatio(qreal ratio);

private:
    const QFontMetrics &metrics(int pixels) const;
    const LineMetrics &line(int pixels) const;
    // Where the letters reach as a value box draws them, across from the
    // middle of the box's inside and down from the top of the line it
    // centres in it, at every ratio measured: the same in a box of any size.
    const QRectF &inkOf(const QString &text, int pixels) const;
    QRectF drawnInk(int pixels, qreal ratio) const;

    mutable std::map<int, QFontMetrics> m_metrics;
    mutable std::map<int, LineMetrics> m_lines;
    mutable std::map<std::pair<QString, int>, int> m_advances;
    mutable std::map<std::pair<QString, int>, QRectF> m_inks;
    // Never shown: it draws the letters to be measured.
    std::unique_ptr<ValueBox> m_probe;
    qreal m_deviceRatio = 1;
};

// The memory area of a teacher's own program, drawn as its MemoryLayout
// says: in the lesson's look, each array under its caption with its index
// numbers, the scalar variables as value boxes under their names, each
// block at a size of its own, and a block too large for its room scrolled
// in a pane of its own that follows the cell being written, while the
// captions, the index numbers along the other axis and the other blocks
// stay where they are.
//
// It only shows: the values and colours come from its user, box by box.
// All the values of a block are drawn at one size, the largest at which
// every one of them fits its box; a text shown in place of a value has a
// size of its own.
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
    // Shows a text in place of the value: what a by-reference parameter
    // stands for.
    void showText(const pascal::Location &location, const QString &text);
    // The texts that the scalars' boxes are to hold whole, as far as a box
    // of the lesson's size holds them (MemoryLayout::holdInScalars()).
    void holdInScalars(const QStringList &texts);
    // The blocks of the active calls (outermost first) under the program's
    // own variables, as CallLayout places them, their values from
    // `valueOf` (none: "?!"); the newest scrolled into view when the calls
    // change. Locations of a call's own variables go to its block.
    using ValueOf = std::function<std::optional<pascal::Value>(const pascal::Location &)>;
    void showCalls(const pascal::Program &program, const std::vector<const pascal::Call *> &calls,
                   const ValueOf &valueOf);
    // The block of the call `frame` (0 the outermost) where it is shown in
    // full; its title, the folded lines and the count as the area shows
    // them, top to bottom.
    MemoryArea *callArea(int frame) const;
    QStringList callLines() const;
    // Every box normal; with `unknown`, every box "?!" as well.
    void paintAllNormal(bool unknown = false);
    // Scrolls the location's block, where it scrolls at all, so that the
    // box and its index number are in view.
    void follow(const pascal::Location &location);

    // The size of the boxes of the location's block, in the lesson's
    // proportions, and the largest its values are drawn at: 60 × 57 and 40
    // at the lesson's size. Empty and 0 for a location not in the program.
    QSize boxSize(const pascal::Location &location) const;
    int boxFontPixels(const pascal::Location &location) const;
    static constexpr int lessonFontPixels = MemoryLayout::lessonFontPixels;
    static constexpr int leastFontPixels = MemoryLayout::leastFontPixels;
    static constexpr int smallestFontPixels = MemoryLayout::smallestFontPixels;

    // Where the box is laid out, in the coordinates of its block's sheet
    // (the box's parent), whether or not it is a widget yet; empty for a
    // location that is not in the program.
    QRect boxRect(const pascal::Location &location) const;

    // The lesson's memory area: Panel2's width, and its height less the
    // screen panel and the "Память:" caption.
    QSize sizeHint() const override { return {516, 295}; }
    // The least height at which every block shows at this width without
    // scrolling, at its least size: what a window that can give the area
    // more room (the screen area less) would give it.
    int heightToShowAll(int width) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Pane;
    friend class Pane;

    // What one box shows, kept whether or not it is a widget yet.
    struct Slot
    {
        pascal::Value value;
        bool known = false;
        TColor colour = Graphics::clNormal;
        QString fixed;  // shown in place of the value where not empty
        QString text;   // as fitted to the box
        int pixels = 0; // the largest it fits at
        // Whether its size is among those the block's values are drawn at
        // the least of: a fixed text has a size of its own.
        bool counted = true;
    };
    // A block's widgets, made as they come into view, and the sizes its
    // values fit at, counted, so that the block draws them all at the least.
    struct Shown
    {
        TLabel *caption = nullptr;
        Pane *pane = nullptr;
        std::vector<TLabel *> rowNumbers;    // of a two-index array
        std::vector<TLabel *> columnNumbers; // under its columns, or each cell
        std::vector<TLabel *> names;         // of the scalars
        std::vector<std::size_t> fitting;
        int pixels = 0;
        QHash<QString, MemoryLayout::ValueText> fitted;
        QHash<QString, MemoryLayout::ValueText> fittedApart;
    };

    void layOut();
    int barExtent() const;
    // The program's own variables' widgets where the layout now has them.
    void placeGlobals();
    void makeWidgets();
    void placeBlock(std::size_t block);
    void materialiseInView(std::size_t block);
    void materialiseScalars(std::size_t block);
    // The label `index` of `labels` (an index number, or a scalar's name),
    // made where it is not yet.
    void ensureLabel(std::vector<TLabel *> &labels, std::int64_t index, QWidget *parent,
                     const QString &text, const QRect &place,
                     int pixels = MemoryLayout::numberFontPixels) const;
    ValueBox *materialise(std::size_t slot) const;
    TLabel *makeLabel(QWidget *parent, const QString &caption, int pixels) const;
    void showSlot(std::size_t slot);
    // Whether the size the slot's block draws at changed.
    bool fitSlot(std::size_t slot);
    void drawSlot(std::size_t slot) const;
    std::size_t slotOf(const pascal::Location &location) const;

    MemoryLetters m_letters;
    MemoryLayout m_layout;
    std::vector<Shown> m_shown;
    std::vector<Slot> m_slots;
    mutable std::vector<ValueBox *> m_boxes;
    QWidget *m_sheet = nullptr;
    QSize m_laidOutFor;
    // What the program's own variables take laid out at the area's whole
    // width, and the width they are laid out at now: less the scroll bar
    // where the area scrolls.
    QSize m_usedAtWholeWidth;
    int m_laidOutWidth = 0;

    // Lays the blocks of the calls out under the program's own variables;
    // whether those were laid out again, at another width.
    bool layOutCalls();
    void makeCallBlocks(const pascal::Program &program,
                        const std::vector<const pascal::Call *> &calls, const ValueOf &valueOf);
    void showFrameValues(const pascal::Program &program, const pascal::Call &call, int f,
                         const ValueOf &valueOf);
    MemoryArea *areaOf(const pascal::Location &location) const;
    std::unique_ptr<CallLayout> m_calls;
    std::vector<std::uint64_t> m_callNumbers;
    std::vector<TLabel *> m_callLabels;    // count, then each title, top to bottom
    std::vector<MemoryArea *> m_callAreas; // by frame; null where folded or counted
};
