// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The small part of a classic form toolkit that the window's code needs, made
// of Qt widgets: colours as $00BBGGRR values with symbolic system colours,
// sets of listing lines, a bevelled panel and a label that paint themselves
// the classic way, the line list of a memo, and an on/off timer.
//
// It deliberately offers nothing more: anything Qt already does the same way
// (enabling a button, clicking, tab pages, scroll boxes) stays plain Qt.

#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <optional>

// A colour as the classic controls take it: $00BBGGRR, blue in the high byte.
// Values with the high bit set name a system colour that the palette resolves.
using TColor = std::uint32_t;

namespace Graphics {
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clInfoBk = 0x80000018;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clWindowText = 0x80000008;

// The lesson's own colours.
inline constexpr TColor clLineNumber = 0xE9E9E9; // light grey
inline constexpr TColor clMarked = 0xFF0000;     // blue: the running outer block
inline constexpr TColor clTinted = 0xFA0580;     // violet: the running inner loop
inline constexpr TColor clRead = 0x80C2FF;       // light orange: read by this step
} // namespace Graphics

// Turns a TColor into what Qt paints with; system colours follow the
// application palette, so they change with the desktop's theme.
QColor toQColor(TColor color);

// The height of a line of text and the distance from its top to the
// baseline, as the classic platform measures them: from the font's Windows
// ascent and descent. Qt's own metrics may come from other tables of the
// same font and give a tighter line (24 instead of 29 pixels for 24-pixel
// Tahoma), which would squeeze the listing.
struct LineMetrics
{
    int ascent = 0;
    int height = 0;
};
LineMetrics classicLineMetrics(const QFont &font);

// A set of listing line numbers 0 … 255. Larger or negative numbers are
// never members, neither when the set is built nor when it is asked.
class TLineSet
{
public:
    TLineSet() = default;
    TLineSet(std::initializer_list<int> lines);
    static TLineSet range(int first, int last);

    void include(int line);
    bool contains(int line) const;
    bool empty() const { return bits.none(); }
    bool operator==(const TLineSet &other) const = default;

private:
    std::bitset<256> bits;
};

// How a classic panel or label draws its text across its width.
enum class TAlignment { LeftJustify, RightJustify, Center };

// A panel: a filled rectangle with an optional raised one-pixel bevel, an
// optional sunken single border and a centred caption.
class TPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TPanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TColor color() const { return m_color; }
    void setColor(TColor color);
    TColor fontColor() const { return m_fontColor; }
    void setFontColor(TColor color);

    // Look, set once from the window's layout.
    void setBevelOuter(bool raised);
    void setBorderSingle(bool single);
    void setBorderWidth(int width);
    void setFontPixelSize(int pixels);

    // The rectangle inside the border and bevel, where the caption sits.
    QRect captionRect() const;
    // The caption's line, as wide as that rectangle and one line of the
    // font high, centred in it the classic way.
    QRect captionLine() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int edgeWidth() const;
    const LineMetrics &lineMetrics() const;

    // Measured when first painted, from the font the panel has by then.
    mutable std::optional<LineMetrics> m_lineMetrics;
    QString m_caption;
    TColor m_color = Graphics::clBtnFace;
    TColor m_fontColor = Graphics::clWindowText;
    bool m_bevelRaised = true;
    bool m_borderSingle = false;
    int m_borderWidth = 0;
};

// A label: one line of text at the top of its area, sized to fit it unless a
// layout sizes it, drawn greyed (embossed) while disabled, over its own colour
// unless transparent.
class TLabel : public QWidget
{
    Q_OBJECT

public:
    explicit TLabel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TColor color() const { return m_color; }
    void setColor(TColor color);
    TColor fontColor() const { return m_fontColor; }
    void setFontColor(TColor color);

    void setTransparent(bool transparent);
    void setAlignment(TAlignment alignment);
    void setFontPixelSize(int pixels);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToText();

    QString m_caption;
    TColor m_color = Graphics::clBtnFace;
    TColor m_fontColor = Graphics::clWindowText;
    const LineMetrics &lineMetrics() const;

    // Measured when first needed, from the font the label has by then.
    mutable std::optional<LineMetrics> m_lineMetrics;
    TAlignment m_alignment = TAlignment::LeftJustify;
    bool m_transparent = false;
};

// Stacks a control under the ones already aligned to the top of `parent`,
// full width, as tall as it asks to be. The parent's box layout ends in a
// stretch that keeps the stack at the top.
void alignTop(QWidget *control, QWidget *parent);

// A memo: a read-only text area with the classic line-list view of its text.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget *parent = nullptr);

    void setColor(TColor color);
    void setFontPixelSize(int pixels);
    void setWordWrap(bool wrap);
};

// The line list of a memo. Every line ends with a line break, so an empty
// memo has no lines and "Add('')" gives it one empty line. Changes keep the
// last line in view, as the classic control does.
class TStrings
{
public:
    explicit TStrings(QPlainTextEdit *memo) : memo(memo) {}

    int Count() const;
    QString Get(int index) const;
    void Put(int index, const QString &text);
    void Add(const QString &text);
    void Clear();

private:
    void showEnd();

    QPlainTextEdit *memo;
};

// A timer that is either on or off. Switching it on while it is on does not
// restart the wait; once it is off no tick arrives. Ticks come every
// Interval milliseconds while it stays on.
class TTimer : public QObject
{
    Q_OBJECT

public:
    explicit TTimer(QObject *parent = nullptr);

    bool Enabled() const { return timer.isActive(); }
    void setEnabled(bool on);
    int Interval() const { return interval; }
    void setInterval(int milliseconds);
    // The time left until the next tick, in milliseconds; -1 when off.
    int remainingTime() const { return timer.isActive() ? int(due.remainingTime()) : -1; }

signals:
    void OnTimer();

private:
    void waitForDue();
    void wake();

    // Stays active from switching on to the tick, through every part of the wait.
    QTimer timer;
    QDeadlineTimer due;
    int interval = 0;
};

// Looks up one of the window's components by name, as the form designer
// names them.
template <class Control>
Control *FindComponent(const QObject *owner, const QString &name)
{
    return owner->findChild<Control *>(name);
}
