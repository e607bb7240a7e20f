// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Lesson.h"

#include "LessonLines.h"

#include <algorithm>
#include <utility>

Lesson::Lesson(LessonDisplay &display, const Boxes &boxes, RandomSource random)
    : m_display(display), z_i(boxes.z_i), z_j(boxes.z_j), z_k(boxes.z_k), ZA(boxes.ZA),
      m_random(std::move(random))
{
    for (BoxShown &box : m_shown.boxes)
        box.caption = unknownValue();
}

void Lesson::showAtStart()
{
    rest(LessonLines::atStart);
}

void Lesson::start()
{
    NextStep = 0;
    m_drawn.clear();
    m_valuesUsed = 0;
    m_steps.clear();
}

bool Lesson::stepBack()
{
    if (m_steps.size() < 2)
        return false;
    m_steps.pop_back();
    restore(m_steps.back());
    return true;
}

void Lesson::stop()
{
    rest({});
}

void Lesson::rest(const TLineSet &blueLines)
{
    // No run, as before a run's first step.
    start();
    HighlightLine(0);
    for (TControl *box : {z_i, z_j, z_k}) {
        ShowValue(box, unknownValue(), false);
        PaintNormal(box);
    }
    MarkLines(blueLines);
    ResetCells();
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            ShowValue(ZA[r][c], unknownValue(), false);
}

int Lesson::randomValue()
{
    // Each value is drawn once a run: after stepping back, the steps that
    // come again show what they showed before.
    if (m_valuesUsed == m_drawn.size())
        m_drawn.push_back(m_random(10) + 1);
    return m_drawn[m_valuesUsed++];
}

Lesson::Snapshot Lesson::snapshot() const
{
    return {x_i, x_j, x_k, A, NextStep, m_valuesUsed, m_shown};
}

void Lesson::restore(const Snapshot &snapshot)
{
    x_i = snapshot.i;
    x_j = snapshot.j;
    x_k = snapshot.t;
    A = snapshot.values;
    NextStep = snapshot.nextStep;
    m_valuesUsed = snapshot.valuesUsed;

    const Picture &picture = snapshot.picture;
    HighlightLine(picture.highlighted);
    MarkLines(picture.marked);
    TintLines(picture.tinted);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c) {
            const BoxShown &shown = picture.boxes[boxIndex(ZA[r][c])];
            ShowValue(ZA[r][c], shown.caption, false);
            PaintPanel(ZA[r][c], shown.colour);
        }
    for (TControl *box : {z_i, z_j, z_k}) {
        const BoxShown &shown = picture.boxes[boxIndex(box)];
        ShowValue(box, shown.caption, false);
        PaintPanel(box, shown.colour);
    }
    // Rewritten only when it differs, so that a screen the user scrolled
    // stays where it is when the step back did not print.
    if (m_shown.screen != picture.screen) {
        clearScreen();
        for (const QString &line : picture.screen)
            addLine(line);
    }
}

std::size_t Lesson::boxIndex(const TControl *box) const
{
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            if (ZA[r][c] == box)
                return std::size_t(r - 1) * 5 + std::size_t(c - 1);
    // Not a cell: the box of i, j or t, the only others the lesson has.
    return box == z_i ? 15 : box == z_j ? 16 : 17;
}

void Lesson::HighlightLine(int N)
{
    m_display.HighlightLine(N);
    m_shown.highlighted = N;
}

void Lesson::MarkLines(const TLineSet &Lines)
{
    m_display.MarkLines(Lines);
    m_shown.marked = Lines;
    m_shown.tinted = {};
}

void Lesson::TintLines(const TLineSet &Lines)
{
    m_display.TintLines(Lines);
    m_shown.tinted = m_shown.tinted | Lines;
}

void Lesson::ShowValue(TControl *Panel, const QString &Text, bool Highlight)
{
    m_display.ShowValue(Panel, Text, Highlight);
    BoxShown &shown = m_shown.boxes[boxIndex(Panel)];
    shown.caption = Text;
    if (Highlight)
        shown.colour = BoxColour::Written;
}

void Lesson::PaintPanel(TControl *Panel, BoxColour Mode)
{
    m_display.PaintPanel(Panel, Mode);
    if (boxBackground(Mode))
        m_shown.boxes[boxIndex(Panel)].colour = Mode;
}

void Lesson::ResetCells()
{
    m_display.ResetCells();
    std::for_each(m_shown.boxes.begin(), m_shown.boxes.begin() + 15,
                  [](BoxShown &cell) { cell.colour = BoxColour::Normal; });
}

void Lesson::PaintCell(int Row, int Col, BoxColour Mode)
{
    const std::optional<TColor> background = boxBackground(Mode);
    if (!background)
        return;
    m_display.PaintCell(Row, Col, *background);
    // Coordinates outside the array paint nothing, so nothing is kept.
    if (Row >= 1 && Row <= 3 && Col >= 1 && Col <= 5)
        m_shown.boxes[boxIndex(ZA[Row][Col])].colour = Mode;
}

void Lesson::SetCell(int Value, int Row, int Col, bool Highlight)
{
    A[Row][Col] = Value;
    ShowValue(ZA[Row][Col], QString::number(Value), false);
    if (Highlight)
        PaintCellWritten(Row, Col);
}

void Lesson::clearScreen()
{
    m_display.clearScreen();
    m_shown.screen.clear();
}

void Lesson::addLine(const QString &text)
{
    m_display.addLine(text);
    m_shown.screen.append(text);
}

// Both find a last line: state 28 has added the first heading earlier in the
// same run.
void Lesson::replaceLastLine(const QString &text)
{
    m_display.replaceLastLine(text);
    if (!m_shown.screen.isEmpty())
        m_shown.screen.last() = text;
}

void Lesson::appendToLastLine(int value)
{
    const QString text = QString::asprintf("%3d", value);
    m_display.appendToLastLine(text);
    if (!m_shown.screen.isEmpty())
        m_shown.screen.last() += text;
}
