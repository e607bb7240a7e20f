// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where the letters of a caption lie in a grabbed window, told from their
// background by colour; for checks that a text is drawn, and drawn whole.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdlib>

// Whether `pixel` differs from `background` in some channel by more than
// `tolerance`.
inline bool isInk(QRgb pixel, QRgb background, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(background)) > tolerance
           || std::abs(qGreen(pixel) - qGreen(background)) > tolerance
           || std::abs(qBlue(pixel) - qBlue(background)) > tolerance;
}

// The bounds of the pixels of `area` that differ from `background`; empty
// where there are none.
inline QRect inkBounds(const QImage &image, const QRect &area, QRgb background, int tolerance)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y), background, tolerance))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The bounds of the caption on a button face that shows a glyph left of
// it: the ink right of the first run of inked columns, which is the glyph.
// Each row's background is taken at the face's left edge, since button
// faces are shaded from top to bottom.
inline QRect captionRightOfGlyph(const QImage &image, const QRect &face, int tolerance)
{
    const auto columnHasInk = [&](int x) {
        for (int y = face.top(); y <= face.bottom(); ++y)
            if (isInk(image.pixel(x, y), image.pixel(face.left(), y), tolerance))
                return true;
        return false;
    };
    int x = face.left();
    while (x <= face.right() && !columnHasInk(x))
        ++x;
    while (x <= face.right() && columnHasInk(x))
        ++x;
    QRect bounds;
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int column = x; column <= face.right(); ++column)
            if (isInk(image.pixel(column, y), image.pixel(face.left(), y), tolerance))
                bounds |= QRect(column, y, 1, 1);
    return bounds;
}

// The size of the ink of `text` drawn alone in `font`, black on white, at
// `ratio` device pixels to the pixel: what a caption that is not cut covers.
inline QSize referenceInkSize(const QString &text, const QFont &font, qreal ratio, int tolerance)
{
    QImage image(QSize(600, 200) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, 600, 200), Qt::AlignCenter, text);
    }
    return inkBounds(image, image.rect(), qRgb(255, 255, 255), tolerance).size();
}
