// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TControl.h"

class QPainter;

// How a classic label draws its text across its width.
enum class TAlignment { LeftJustify, RightJustify, Center };

// A label: one line of text at the top of its area, sized to fit it unless a
// layout sizes it, drawn greyed (embossed) while disabled, over its own colour
// unless transparent. With word wrap, the text is broken into lines at the
// blanks to fit the label's width, and its owner gives it the height.
class TLabel : public TControl
{
    Q_OBJECT

public:
    explicit TLabel(QWidget *parent = nullptr);

    // Look, set once from the window's layout or by whoever creates the label.
    void setTransparent(bool transparent);
    void setAlignment(TAlignment alignment);
    void setWordWrap(bool wrap);
    // The height the text takes broken into lines at `width`.
    int wrappedHeight(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void captionChanged(const QString &previous) override;
    void colorChanged() override;
    void fontColorChanged() override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToText();
    void paintWrapped(QPainter &painter);

    // Measured when first asked for: layouts ask for the size many times,
    // and each measurement shapes the whole caption anew.
    mutable std::optional<int> m_captionWidth;
    TAlignment m_alignment = TAlignment::LeftJustify;
    bool m_transparent = false;
    bool m_wordWrap = false;
};

// Stacks a control under the ones already aligned to the top of `parent`,
// full width, as tall as it asks to be. The parent's box layout ends in a
// stretch that keeps the stack at the top.
void alignTop(QWidget *control, QWidget *parent);
