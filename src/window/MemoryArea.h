// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ownprogram/MemoryLayout.h"
#include "pascal/Program.h"
#include "pascal/Run.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"

#include <QFontMetrics>
#include <QScrollArea>

#include <map>
#include <memory>
#include <tuple>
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
    bool drawnInside(const QRect &allowed, qreal ratio) const;

    mutable std::map<int, QFontMetrics> m_metrics;
    mutable std::map<int, LineMetrics> m_lines;
    mutable std::map<std::tuple<QString, int, int, int, int>, bool> m_fits;
    // Never shown: it draws the letters to be measured.
    std::unique_ptr<ValueBox> m_probe;
    qreal m_deviceRatio = 1;
};

// The memory area of a teacher's own program, drawn as its MemoryLayout
// says: in the lesson's look, each array under its caption with its index
// numbers, every scalar variable as a value box under its name, shrunk
// when the program has more than fits and scrolled beyond that.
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
    // −1 read, 0 normal, 1 written, as the lesson's boxes; others nothing.
    void paint(const pascal::Location &location, int mode);
    // Every box normal; with `unknown`, every box "?!" as well.
    void paintAllNormal(bool unknown = false);
    // Scrolls, when the area scrolls at all, so that the box is in view.
    void follow(const pascal::Location &location);

    // The pixel size of the boxes' font, which sets the size of everything
    // in the area: 40 at the lesson's size, never below 19, the size of the
    // lesson's index numbers. A value too wide for its box at this size is
    // drawn smaller, down to 19, and below that only as far as it takes to
    // keep it whole (MemoryLayout::fit).
    int boxFontPixels() const { return m_layout.boxFontPixels(); }
    static constexpr int lessonFontPixels = MemoryLayout::lessonFontPixels;
    static constexpr int leastFontPixels = MemoryLayout::leastFontPixels;
    static constexpr int smallestFontPixels = MemoryLayout::smallestFontPixels;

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
    // The labels of one block: made as they come into view.
    struct Labels
    {
        TLabel *caption = nullptr;
        std::vector<TLabel *> rowNumbers;
        std::vector<TLabel *> columnNumbers;
    };

    void layOut();
    void applyLayout();
    void materialiseInView();
    void materialiseCells(std::size_t block, const QRect &area);
    ValueBox *materialise(std::size_t slot) const;
    TLabel *makeLabel(const QString &caption, int pixels) const;
    void showSlot(std::size_t slot) const;

    MemoryLetters m_letters;
    MemoryLayout m_layout;
    std::vector<Labels> m_labels;
    std::vector<Slot> m_slots;
    mutable std::vector<ValueBox *> m_boxes;
    QWidget *m_sheet = nullptr;
    QSize m_laidOutFor;
};
