// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Colors.h"
#include "Fonts.h"

#include <QString>
#include <QWidget>

#include <optional>

// What panels and labels share, as in the classic library: a caption, a
// background colour and a letter colour, each repainted by the control
// itself when it changes, and the classic line metrics of its font. Setting
// a value it already has does nothing.
//
// It does not draw: each kind of control paints and measures its own way,
// and says through the three hooks what a change has to repaint.
class TControl : public QWidget
{
    Q_OBJECT

public:
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TColor color() const { return m_color; }
    void setColor(TColor color);
    TColor fontColor() const { return m_fontColor; }
    void setFontColor(TColor color);

    // Look, set once from the window's layout.
    void setFontPixelSize(int pixels);

protected:
    explicit TControl(QWidget *parent);

    // Called after the value has changed.
    virtual void captionChanged(const QString &previous) = 0;
    virtual void colorChanged() = 0;
    virtual void fontColorChanged() = 0;

    // The line of the control's font as the classic platform lays it out.
    const LineMetrics &lineMetrics() const;
    void changeEvent(QEvent *event) override;

private:
    // Measured when first needed, from the font the control has by then.
    mutable std::optional<LineMetrics> m_lineMetrics;
    QString m_caption;
    TColor m_color = Graphics::clBtnFace;
    TColor m_fontColor = Graphics::clWindowText;
};
