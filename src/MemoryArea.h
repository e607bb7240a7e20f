// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pascal/Program.h"
#include "pascal/Run.h"

#include <QScrollArea>

#include <vector>

class TPanel;

// The memory area of a teacher's own program, laid out from its
// declarations in the lesson's look: each array under its caption
// ("Массив a:") with its index numbers beside its rows and under its
// columns, then every scalar variable as a value box under its name ("s:").
// What fits is drawn at the lesson's size; more shrinks down to a readable
// least size, and beyond that the area scrolls.
//
// It only shows: the values and colours come from its user, box by box.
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
};
