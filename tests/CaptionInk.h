// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where the letters of a caption lie in a grabbed window, told from their
// background by colour: any ink at all, for checks that a text is drawn and
// drawn whole, or the pixels the letters cover at least half, for checks of
// where the letters stand.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <array>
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

// The rows and columns where `image` holds ink: pixels at least half
// covered by the letter colour `ink` over the plain background `ground`,
// judged on the channel where the two differ most.
inline QRect halfInkBounds(const QImage &image, const QColor &ink, const QColor &ground)
{
    const auto channels = [](const QColor &c) { return std::array{c.red(), c.green(), c.blue()}; };
    const auto inkChannels = channels(ink);
    const auto groundChannels = channels(ground);
    std::size_t channel = 0;
    for (std::size_t k = 1; k < 3; ++k)
        if (std::abs(inkChannels[k] - groundChannels[k])
            > std::abs(inkChannels[channel] - groundChannels[channel]))
            channel = k;
    const int half = (inkChannels[channel] + groundChannels[channel]) / 2;
    const bool darkInk = inkChannels[channel] < groundChannels[channel];
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int value = channels(image.pixelColor(x, y))[channel];
            if (darkInk ? value <= half : value >= half)
                bounds |= QRect(x, y, 1, 1);
        }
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

// Why ink that covers `ink` is not `text` drawn whole, or nothing: the text
// drawn alone covers the same within 2 device pixels each way.
inline QString wholeInkFault(const QString &text, const QFont &font, qreal ratio, int tolerance,
                             const QRect &ink)
{
    const QSize whole = referenceInkSize(text, font, ratio, tolerance);
    if (std::abs(ink.width() - whole.width()) <= 2 && std::abs(ink.height() - whole.height()) <= 2)
        return {};
    return QStringLiteral("\"%1\" covers %2 × %3, drawn alone %4 × %5")
        .arg(text)
        .arg(ink.width())
        .arg(ink.height())
        .arg(whole.width())
        .arg(whole.height());
}
