// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StepHistory.h"

#include "Unit1.h"

StepHistory::StepHistory(TForm1 &form) : form(form), source(std::move(form.m_random))
{
    // Every value the lesson draws passes through here.
    form.m_random = [this](int range) { return draw(range); };
}

int StepHistory::draw(int range)
{
    if (valuesUsed < drawn.size()) {
        if (drawn[valuesUsed].range == range)
            return drawn[valuesUsed++].value;
        // Not the draw that was made here before: what was drawn after this
        // point belongs to another course of the run.
        drawn.resize(valuesUsed);
    }
    const int value = source(range);
    drawn.push_back({range, value});
    ++valuesUsed;
    return value;
}

void StepHistory::runStarted()
{
    drawn.clear();
    valuesUsed = 0;
    shown.clear();
    shown.push_back(capture());
}

void StepHistory::stepTaken()
{
    // The last step stops the run, and a stopped run cannot be resumed.
    if (form.bbStart->isEnabled()) {
        runStopped();
        return;
    }
    shown.push_back(capture());
}

void StepHistory::runStopped()
{
    drawn.clear();
    valuesUsed = 0;
    shown.clear();
}

bool StepHistory::stepBack()
{
    if (shown.size() < 2)
        return false;
    shown.pop_back();
    restore(shown.back());
    return true;
}

std::array<TPanel *, 18> StepHistory::boxes() const
{
    std::array<TPanel *, 18> all{};
    std::size_t at = 0;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            all[at++] = form.ZA[r][c];
    all[at++] = form.z_i;
    all[at++] = form.z_j;
    all[at] = form.z_k;
    return all;
}

StepHistory::Snapshot StepHistory::capture() const
{
    Snapshot snapshot;
    for (const TLabel *line : form.codeLines())
        snapshot.lines.emplace_back(line->color(), line->fontColor());
    const std::array<TPanel *, 18> all = boxes();
    for (std::size_t b = 0; b < all.size(); ++b)
        snapshot.boxes[b] = {all[b]->caption(), all[b]->color()};
    const TStrings screen(form.mOut);
    for (int line = 0; line < screen.Count(); ++line)
        snapshot.screen.append(screen.Get(line));
    snapshot.i = form.x_i;
    snapshot.j = form.x_j;
    snapshot.t = form.x_k;
    snapshot.values = form.A;
    snapshot.nextStep = form.NextStep;
    snapshot.valuesUsed = valuesUsed;
    return snapshot;
}

void StepHistory::restore(const Snapshot &snapshot)
{
    const std::vector<TLabel *> &lines = form.codeLines();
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
    TStrings screen(form.mOut);
    QStringList current;
    for (int line = 0; line < screen.Count(); ++line)
        current.append(screen.Get(line));
    if (current != snapshot.screen) {
        screen.Clear();
        for (const QString &line : snapshot.screen)
            screen.Add(line);
    }
    form.x_i = snapshot.i;
    form.x_j = snapshot.j;
    form.x_k = snapshot.t;
    form.A = snapshot.values;
    form.NextStep = snapshot.nextStep;
    valuesUsed = snapshot.valuesUsed;
}
