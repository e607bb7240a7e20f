// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StepHistory.h"

#include "Unit1.h"

StepHistory::StepHistory(TForm1 &form) : m_form(form), m_source(std::move(form.m_random))
{
    // Every value the lesson draws passes through here.
    m_form.m_random = [this](int range) { return draw(range); };
}

int StepHistory::draw(int range)
{
    if (m_valuesUsed < m_drawn.size()) {
        if (m_drawn[m_valuesUsed].range == range)
            return m_drawn[m_valuesUsed++].value;
        // Not the draw that was made here before: what was drawn after this
        // point belongs to another course of the run.
        m_drawn.resize(m_valuesUsed);
    }
    const int value = m_source(range);
    m_drawn.push_back({range, value});
    ++m_valuesUsed;
    return value;
}

void StepHistory::runStarted()
{
    m_drawn.clear();
    m_valuesUsed = 0;
    m_shown.clear();
    // An own program's run keeps its own history (OwnRun): it replays
    // rather than keeping what every step showed.
    if (m_form.isOwnProgram())
        return;
    m_shown.push_back(capture());
}

void StepHistory::stepTaken()
{
    if (m_form.isOwnProgram())
        return;
    // The last step stops the run, and a stopped run cannot be resumed.
    if (m_form.bbStart->isEnabled()) {
        runStopped();
        return;
    }
    m_shown.push_back(capture());
}

void StepHistory::runStopped()
{
    m_drawn.clear();
    m_valuesUsed = 0;
    m_shown.clear();
}

bool StepHistory::stepBack()
{
    if (m_form.isOwnProgram())
        return m_form.ownStepBack();
    if (m_shown.size() < 2)
        return false;
    m_shown.pop_back();
    restore(m_shown.back());
    return true;
}

std::array<TPanel *, 18> StepHistory::boxes() const
{
    std::array<TPanel *, 18> all{};
    std::size_t at = 0;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            all[at++] = m_form.ZA[r][c];
    all[at++] = m_form.z_i;
    all[at++] = m_form.z_j;
    all[at] = m_form.z_k;
    return all;
}

StepHistory::Snapshot StepHistory::capture() const
{
    Snapshot snapshot;
    for (const TLabel *line : m_form.codeLines())
        snapshot.lines.emplace_back(line->color(), line->fontColor());
    const std::array<TPanel *, 18> all = boxes();
    for (std::size_t b = 0; b < all.size(); ++b)
        snapshot.boxes[b] = {all[b]->caption(), all[b]->color()};
    const TStrings screen(m_form.mOut);
    for (int line = 0; line < screen.Count(); ++line)
        snapshot.screen.append(screen.Get(line));
    snapshot.i = m_form.x_i;
    snapshot.j = m_form.x_j;
    snapshot.t = m_form.x_k;
    snapshot.values = m_form.A;
    snapshot.nextStep = m_form.NextStep;
    snapshot.valuesUsed = m_valuesUsed;
    return snapshot;
}

void StepHistory::restore(const Snapshot &snapshot)
{
    const std::vector<TLabel *> &lines = m_form.codeLines();
    for (std::size_t n = 0; n < lines.size() && n < snapshot.lines.size(); ++n) {
        lines[n]->setColor(snapshot.lines[n].first);
        lines[n]->setFontColor(snapshot.lines[n].second);
    }
    const std::array<TPanel *, 18> all = boxes();
    for (std::size_t b = 0; b < all.size(); ++b) {
        all[b]->setCaption(snapshot.boxes[b].caption);
        all[b]->setColor(snapshot.boxes[b].colour);
    }
    // Rewritten only when it differs, so that a screen the user scrolled
    // stays where it is when the step back did not print.
    TStrings screen(m_form.mOut);
    QStringList current;
    for (int line = 0; line < screen.Count(); ++line)
        current.append(screen.Get(line));
    if (current != snapshot.screen) {
        screen.Clear();
        for (const QString &line : snapshot.screen)
            screen.Add(line);
    }
    m_form.x_i = snapshot.i;
    m_form.x_j = snapshot.j;
    m_form.x_k = snapshot.t;
    m_form.A = snapshot.values;
    m_form.NextStep = snapshot.nextStep;
    m_valuesUsed = snapshot.valuesUsed;
}
