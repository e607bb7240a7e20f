// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Fonts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>
#include <QWidget>

#include <utility>
#include <vector>

QFont defaultControlFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

void setFontPixels(QWidget *control, int pixels)
{
    QFont font = control->font();
    font.setPixelSize(pixels);
    control->setFont(font);
}

namespace {

LineMetrics measureClassicLine(const QFont &font)
{
    const QFontMetrics qtMetrics(font);
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    constexpr int winAscentAt = 74;
    constexpr int unitsPerEmAt = 18;
    if (os2.size() < winAscentAt + 4 || head.size() < unitsPerEmAt + 2)
        return {qtMetrics.ascent(), qtMetrics.height()};

    const auto bigEndian16 = [](const QByteArray &table, int at) {
        return int(quint8(table[at])) << 8 | int(quint8(table[at + 1]));
    };
    const int unitsPerEm = bigEndian16(head, unitsPerEmAt);
    if (unitsPerEm == 0)
        return {qtMetrics.ascent(), qtMetrics.height()};
    const double pixelsPerUnit = raw.pixelSize() / unitsPerEm;
    const int ascent = qRound(bigEndian16(os2, winAscentAt) * pixelsPerUnit);
    const int descent = qRound(bigEndian16(os2, winAscentAt + 2) * pixelsPerUnit);
    return {ascent, ascent + descent};
}

} // namespace

LineMetrics classicLineMetrics(const QFont &font)
{
    // Reading the font's tables costs a font engine of its own each time,
    // and the window asks for the same few fonts over and over: every row
    // of the listing, every value box. Kept by the font asked for; a face
    // added or removed may change what a font comes out as, so each change
    // of the font database has every font measured anew.
    static std::vector<std::pair<QFont, LineMetrics>> measured;
    // The fonts kept go with the application, before the font system does.
    [[maybe_unused]] static const bool forgetting = [] {
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { measured.clear(); });
        qAddPostRoutine([] { measured.clear(); });
        return true;
    }();
    // Compared as fonts: cheaper than spelling out each one's key.
    for (const auto &[known, metrics] : measured)
        if (known == font)
            return metrics;
    const LineMetrics metrics = measureClassicLine(font);
    measured.emplace_back(font, metrics);
    return metrics;
}
