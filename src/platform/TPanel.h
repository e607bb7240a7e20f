// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TControl.h"

// A panel: a filled rectangle with an optional raised one-pixel bevel, an
// optional sunken single border and a centred caption.
class TPanel : public TControl
{
    Q_OBJECT

public:
    explicit TPanel(QWidget *parent = nullptr);

    // Look, set once from the window's layout.
    void setBevelOuter(bool raised);
    void setBorderSingle(bool single);
    void setBorderWidth(int width);

    // The rectangle inside the border and bevel, where the caption sits.
    QRect captionRect() const;
    // The caption's line, as wide as that rectangle and one line of the
    // font high, centred in it the classic way.
    QRect captionLine() const;

protected:
    void captionChanged(const QString &previous) override;
    void colorChanged() override;
    void fontColorChanged() override;
    void paintEvent(QPaintEvent *event) override;

private:
    int edgeWidth() const;

    bool m_bevelRaised = true;
    bool m_borderSingle = false;
    int m_borderWidth = 0;
};
