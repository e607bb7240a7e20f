// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Colors.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
// The listing of a teacher's own program, in the lesson's look: each line a
// row one classic line of 24-pixel bold Tahoma high, its number in light
// grey at the right of a number column, a white gap, then the code on the
// line's background and in its letter colour.
//
// Unlike the lesson's listing, whose every row is a pair of labels, it is
// one widget that draws only the rows in view, so that a program of
// hundreds of lines opens and steps as fast as the lesson; and it draws
// every row's background before any letters, so that a letter reaching
// above its row (the marks of Ё and Й, the tops of tall letters) is drawn
// whole over the row above rather than cut at its own row's edge. It is as
// wide as its longest line, so that the scroll area around it scrolls
// sideways to the end of a long line.
//
// It shows lines and colours and nothing else: which line is current,
// marked or in error is its user's business, as are scrolling and keys.
class OwnListing : public QWidget
{
    Q_OBJECT

public:
    explicit OwnListing(QWidget *parent = nullptr);
    ~OwnListing() override;

    // The program's lines as shown, each on white in black letters.
    void setLines(QStringList lines);

    // Lines are counted from 1.
    int lineCount() const { return int(m_lines.size()); }
    QString text(int line) const;
    TColor background(int line) const;
    TColor letters(int line) const;
    // Repaints the row when the colour changes it; lines outside the
    // listing are left alone.
    void setBackground(int line, TColor colour);
    void setLetters(int line, TColor colour);

    // The height of every row, and where line N lies in the widget: the
    // full width, from the top of its row to the next; empty outside the
    // listing.
    int rowHeight() const { return m_rowHeight; }
    QRect lineRect(int line) const;
    // The number column, wide enough for the largest number and never
    // narrower than the lesson's, and where the code begins after the gap.
    int numberWidth() const { return m_numberWidth; }
    int codeLeft() const;

    // The font of the rows: the face new controls get, 24 pixels bold.
    static QFont rowFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Line
    {
        QString text;
        TColor background = Graphics::clWhite;
        TColor letters = Graphics::clBlack;
    };

    // A line's code and number as shaped for drawing, kept from its first
    // paint on: a step repaints the same few rows again and again, and
    // shaping them anew each time cost more than drawing them.
    struct Shaped;
    const Shaped &shaped(int line) const;

    const Line *lineAt(int line) const;
    void paintArea(QPainter &painter, const QRect &area) const;
    // The rows' area the line's letters may reach, its own row and a few
    // pixels of the rows beside it.
    QRect inkRect(int line) const;

    std::vector<Line> m_lines;
    mutable std::vector<std::unique_ptr<Shaped>> m_shaped; // by line, made as painted
    QFont m_font;
    int m_rowHeight = 0;
    int m_ascent = 0;
    int m_numberWidth = 0;
    int m_textWidth = 0;
};
