// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPushButton>

// A push button with a glyph beside its caption.
class TBitBtn : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph)

public:
    explicit TBitBtn(QWidget *parent = nullptr);

    // The glyph, a PNG file (usually in the program's resources); where the
    // screen has more than one device pixel per pixel, its "@2x" twin beside
    // it is drawn instead, when there is one.
    QString glyph() const { return m_glyph; }
    void setGlyph(const QString &file);

private:
    QString m_glyph;
};
