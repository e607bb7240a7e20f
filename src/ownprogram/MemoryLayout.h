// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pascal/Program.h"
#include "pascal/Run.h"

#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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
// drawing, and which text and size each value is shown at.
//
// The area holds blocks: each array under its caption ("Массив a:"), and
// all the scalar variables together, each as a value box under its name
// ("s:"). Each block gets a size of its own, its boxes always in the
// lesson's proportions (60 × 57): a program that fits is laid out at the
// lesson's size; one that does not shrinks the block that takes the most
// room first, so that a large array does not shrink the scalars, down to
// a least box that still holds two digits at 19 pixels. A one-index array
// longer than its room wraps into lines of equal length, each under its own
// index numbers. What does not fit even then scrolls inside its own block,
// the largest array first: its caption, its index numbers along the other
// axis and every other block stay in view while it follows the cell being
// written. The scroll bars take room of the area like everything else.
//
// Index numbers are the real indices: integers, the letters of a char
// index, false and true (F and T where the words do not fit under a cell).
//
// It knows nothing of widgets: the memory area draws what it says and makes
// a box a widget only when it comes into view. Each block's cells and
// numbers stand on a sheet of their own, which its pane shows and scrolls;
// rectangles are in the area's coordinates, the sheet's, or a strip's, as
// each function says.
class MemoryLayout
{
public:
    // The lesson's box and the font of its digits.
    static constexpr QSize lessonBox{60, 57};
    static constexpr int lessonFontPixels = 40;
    // The narrowest box of an array holds two digits and "?!" at the least
    // size and "-888" at the smallest, measured (leastArrayWidth()), and is
    // never narrower than this. The
    // scalars' least box is wider, as their values vary more than an
    // array's and are fewer: it holds four digits.
    static constexpr int leastBoxWidth = 30;
    static constexpr int leastScalarWidth = 44;
    // The least size a value is drawn at where it fits, the least at which a
    // real's form is chosen, and the size of the index numbers, as the
    // lesson's are.
    static constexpr int leastFontPixels = 19;
    static constexpr int numberFontPixels = 19;
    // The smallest a value is drawn at to keep it whole and clear of its
    // box's edges where it does not fit at the least size: a little larger
    // than the window's own 11-pixel letters. Tahoma's bold on Windows is
    // wider than the bold Linux draws, so that there "-9999" needs this in
    // the lesson's box, and "100" in the least box on either.
    static constexpr int smallestFontPixels = 12;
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
    // More cells than this in one array are not laid out: no class reads
    // them, and a sheet that large would outgrow what a widget can be. Its
    // caption says so.
    static constexpr std::int64_t mostCellsShown = 100000;

    // An array, or all the scalars, as laid out.
    struct Block
    {
        bool array = false;
        bool twoIndices = false;
        int variable = -1;        // the array's; -1 for the scalars
        std::vector<int> scalars; // the scalars' variables, in order
        std::int64_t rows = 0;    // of a two-index array
        std::int64_t columns = 0; // of a two-index array, or the one index's count
        std::int64_t rowLow = 0;
        std::int64_t columnLow = 0;
        pascal::BaseType rowKind = pascal::BaseType::Integer;
        pascal::BaseType columnKind = pascal::BaseType::Integer;
        std::size_t firstSlot = 0; // the boxes of all blocks are numbered in order
        std::size_t slotCount = 0;
        QString caption; // empty for the scalars

        // Laid out. The box's width sets the rest of the block's sizes.
        QSize box = lessonBox;
        int valuePixels = lessonFontPixels; // the largest its values are drawn at
        int captionPixels = 24;             // its caption's and the scalars' names' font
        QRect captionRect;                  // in the area; empty for the scalars
        QRect pane;                         // in the area: the cells with their strips and bars
        QMargins strips;                    // of the pane: row numbers left, column numbers below
        QSize sheet;                        // the cells, and a one-index array's numbers
        bool verticalBar = false;
        bool horizontalBar = false;
        // The cells as laid out: a one-index array wraps into lines.
        std::int64_t lines = 0;
        std::int64_t perLine = 0;
        // A boolean index under the cells is written F and T where false
        // and true do not fit.
        bool words = true;

        bool scrolls() const { return verticalBar || horizontalBar; }
    };

    // A value as a box shows it.
    struct ValueText
    {
        QString text;
        int pixels = lessonFontPixels;
    };

    // The variables in the order declared (pascal::Program::variables()), of
    // which only the program's own are laid out here: a subprogram's belong
    // to its calls. An array's numbers are written by the type of its index
    // range, as numbers, letters or false and true. `letters` must outlive
    // the layout.
    MemoryLayout(std::vector<pascal::Variable> variables, const LetterMeasure &letters);

    // Texts the scalars' boxes are to hold in place of a value («→ a[2]»):
    // their least box is widened, as far as the lesson's, until each fits
    // at the smallest size. Whether it was widened.
    bool holdInScalars(const QStringList &texts);

    // Lays everything out for an area of `area` pixels, with scroll bars
    // `barExtent` pixels thick where a block needs them.
    void layOut(QSize area, int barExtent);
    // The area's own size: larger than the area only where even scrolling
    // every block cannot make the blocks fit, and then the area scrolls.
    QSize sheet() const { return m_sheet; }
    // What the blocks take of it, margins included.
    QSize used() const { return m_used; }
    int barExtent() const { return m_barExtent; }
    // The least height at which everything shows without scrolling at this
    // width, for a window that can give the area more room.
    int heightToShowAll(int width, int barExtent) const;

    const std::vector<Block> &blocks() const { return m_blocks; }
    // The narrowest box an array is given, for the letters at hand.
    int leastArrayWidth() const { return m_leastArrayWidth; }
    // The part of a block's pane where its sheet shows, in the area.
    QRect view(const Block &block) const;
    std::size_t slotCount() const { return m_slotCount; }

    // The box of a location; noSlot for one that is not in the program.
    static constexpr std::size_t noSlot = std::size_t(-1);
    std::size_t slotOf(const pascal::Location &location) const;
    // The block of a box, and the box's number in the block (from 0).
    std::size_t blockOfSlot(std::size_t slot) const;
    // A box in its block's sheet.
    QRect slotRect(std::size_t slot) const;
    // The name a screen reader gives the box: "s", "a[3]", "b[1, 2]",
    // "c['x']", "f[false]".
    QString spell(std::size_t slot) const;

    // The boxes of an array that meet `rect` of its sheet, as first and
    // last line and first and last cell in a line; false where none do.
    bool cellsIn(const Block &block, const QRect &rect, std::int64_t *firstLine,
                 std::int64_t *lastLine, std::int64_t *first, std::int64_t *last) const;

    // The numbers of a two-index array: beside its rows, right-aligned, in
    // the left strip (its x in the strip, its y in the sheet), and under its
    // columns, centred, in the strip below (its x in the sheet, its y in the
    // strip).
    QString rowNumber(const Block &block, std::int64_t row) const;
    QRect rowNumberRect(const Block &block, std::int64_t row) const;
    QString columnNumber(const Block &block, std::int64_t column) const;
    QRect columnNumberRect(const Block &block, std::int64_t column) const;
    // The number under each cell of a one-index array, in its sheet.
    QString cellNumber(const Block &block, std::int64_t cell) const;
    QRect cellNumberRect(const Block &block, std::int64_t cell) const;
    // A scalar's name ("s:") over its box, in the scalars' sheet.
    QString name(std::size_t slot) const;
    QRect nameRect(std::size_t slot) const;

    // The most exact of a value's forms (valuetext::cellForms) that fits a
    // box of the block at the least size, at the largest size up to the
    // block's own at which its letters stay a pixel or more clear of the
    // box's edges. A form too wide at the least size is drawn smaller, down
    // to the smallest size. A value whose shortest form is too long even at
    // that is drawn at the least size and clipped; an integer has only one
    // form, so that it is never rounded to another number.
    ValueText fit(const Block &block, const QStringList &forms) const;
    // A text that stands in a box in place of a value («→ a[2]»), at a
    // size of its own, so that the block's values keep theirs: whole at
    // the largest size up to the block's at which it fits, else at the
    // smallest size with as much of its beginning and its end as fits
    // around an ellipsis, never clipped at the box's edges.
    ValueText fitApart(const Block &block, const QString &text) const;

private:
    // A block's sizes at one width of its boxes, and the gaps that go with
    // them: the lesson's at 60, the least at the least box.
    struct Scale
    {
        int width = lessonBox.width();
        QSize box = lessonBox;
        int valuePixels = lessonFontPixels;
        int captionPixels = 24;
        int captionHeight = 29;
        int captionGap = 6;
        int numberGap = 8;
        int nameGap = 2;
        int lineGap = 6;
        int itemGap = 15;
        int rowGap = 10;
    };
    // How the blocks share the area, tried in turn.
    enum class Arrangement { ScalarsBeside, ScalarsBelow };
    struct Attempt;

    Block arrayBlock(int variable, const pascal::Variable &declared) const;
    Scale scaleFor(int width) const;
    int leastWidthOf(const Block &block) const;
    int captionWidth(const Block &block, int pixels) const;
    int widestRowNumber(const Block &block) const;
    int widestColumnNumber(const Block &block, bool words) const;
    bool booleanWords(const Block &block) const;
    QString indexText(pascal::BaseType kind, std::int64_t value, bool words) const;
    QString spellIndex(pascal::BaseType kind, std::int64_t value) const;

    void attempt(Attempt &tried, QSize area) const;
    QSize placeArray(Attempt &tried, std::size_t b, int room, int viewHeight) const;
    QSize placeScalars(Attempt &tried, int room, int viewHeight) const;
    struct Search;
    void solve(QSize area, int barExtent, Attempt &chosen) const;
    bool fitsSomehow(Attempt &tried, const Search &search, Attempt &chosen) const;
    int overflow(Attempt &probe, const Search &search) const;
    int leastView(std::size_t block, const Search &search) const;
    bool shrinkToFit(Attempt &tried, const Search &search, Attempt &chosen) const;
    std::size_t nextToScroll(const Attempt &tried, const Search &search) const;
    qint64 shareHeight(Attempt &fitting, const Search &search) const;
    static QRect viewOf(const Block &block, int barExtent);
    void apply(const Attempt &chosen);

    // What the layout measures again and again while it tries sizes, each
    // measured once: by box width, and by block.
    struct Widths
    {
        int rowNumbers = 0;
        int columnLetters = 0;         // F and T for a boolean index
        int columnWords = 0;           // false and true
        std::array<int, 6> captions{}; // at 19 to 24 pixels; 0 until measured
    };
    const Scale &scaleOf(int width) const;
    int captionWidthOf(std::size_t block, int pixels) const;
    int nameWidthOf(std::size_t scalar, int pixels) const;

    const LetterMeasure &m_letters;
    std::vector<pascal::Variable> m_variables;
    mutable std::deque<Scale> m_scales; // a reference to one stays valid as more are added
    mutable std::vector<Widths> m_widths;
    mutable std::vector<std::array<int, 6>> m_nameWidths;
    std::vector<Block> m_blocks;
    std::vector<std::size_t> m_blockOfVariable;
    std::vector<std::size_t> m_scalarIndex; // a scalar's place among the scalars
    std::size_t m_slotCount = 0;
    int m_leastArrayWidth = leastBoxWidth;
    int m_leastScalarWidth = leastScalarWidth;
    QSize m_sheet;
    QSize m_used;
    int m_barExtent = 0;
    // The scalars' names and boxes in their sheet.
    std::vector<QRect> m_nameRects;
    std::vector<QRect> m_scalarRects;
};

// The blocks of the active calls, under the program's own variables: one
// per call, the newest last. The newest `fullCalls` are laid out in full,
// each under its title («MaxOf(a) — строка 14») as the program's own
// variables are (its own MemoryLayout: parameters, result and locals); a
// by-reference parameter is a box whose text says what it stands for
// («→ a[2]»), the call's boxes wide enough to hold it where the lesson's
// size does. Older calls fold to a line each with their parameters
// («Fact(n = 3)»), the newest `foldedLines` of them, and one line counts the
// rest, so that a deep recursion stays a few lines long.
class CallLayout
{
public:
    static constexpr int fullCalls = 3;
    static constexpr int foldedLines = 5;
    static constexpr int titlePixels = MemoryLayout::numberFontPixels;
    static constexpr int gap = 6;

    // A value parameter's value as the window shows it, for titles and
    // folded lines.
    using ValueText = std::function<QString(const pascal::Location &)>;

    struct Frame
    {
        int frame = 0; // among the active calls, 0 the outermost
        bool folded = false;
        QString title;
        // The title as it fits the area's width: whole, or its beginning
        // followed by "…" where the area is narrower than the title.
        QString shownTitle;
        QRect titleRect; // in the area
        // Of a call laid out in full: its variables, placed at `origin` of
        // the area. Null for a folded call.
        std::unique_ptr<MemoryLayout> layout;
        std::vector<pascal::Variable> variables; // as `layout` has them
        QPoint origin;
    };

    // `calls` outermost first (pascal::Step::calls()).
    CallLayout(const pascal::Program &program, std::vector<const pascal::Call *> calls,
               const LetterMeasure &letters, ValueText valueText);

    // The same calls as another step has them: the layout keeps only
    // pointers, valid while that step's calls are.
    void setCalls(std::vector<const pascal::Call *> calls) { m_calls = std::move(calls); }

    // Lays the blocks out from `top` down, `width` wide.
    void layOut(int top, int width, int barExtent);
    const std::vector<Frame> &frames() const { return m_frames; }
    // How many of the oldest calls are only counted, and the line that
    // says so (empty when none are).
    int counted() const { return m_counted; }
    QString countText() const { return m_countText; }
    QRect countRect() const { return m_countRect; }
    // The bottom of the last block, in the area.
    int bottom() const { return m_bottom; }
    // What a by-reference parameter of the call `frame` stands for, as its
    // box says it: «→ a[2]», «→ m»; empty for any other variable.
    QString refersTo(int variable, int frame) const;
    // What each by-reference parameter of the call `frame` stands for, as
    // its box says it.
    QStringList references(int frame) const;
    // The frame's block, or null where it is folded or counted.
    const Frame *fullFrame(int frame) const;

private:
    QString callText(int frame, bool withNames) const;
    std::vector<pascal::Variable> ownVariables(const pascal::Call &call) const;

    const pascal::Program &m_program;
    std::vector<const pascal::Call *> m_calls;
    const LetterMeasure &m_letters;
    ValueText m_valueText;
    std::vector<Frame> m_frames;
    int m_counted = 0;
    QString m_countText;
    QRect m_countRect;
    int m_bottom = 0;
};
