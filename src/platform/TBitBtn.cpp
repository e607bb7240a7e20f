// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TBitBtn.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

namespace {

// Read by Qt's own PNG reader alone. Left to guess, the image reader would
// first load every image-format plugin installed on the machine to ask each
// whether it reads PNG too, which costs the window's start a few
// milliseconds for nothing.
QPixmap readPng(const QString &file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

TBitBtn::TBitBtn(QWidget *parent) : QPushButton(parent) {}

void TBitBtn::setGlyph(const QString &file)
{
    m_glyph = file;
    QIcon icon;
    icon.addPixmap(readPng(file));
    // The same choice QIcon makes for a file it is given.
    if (qGuiApp->devicePixelRatio() > 1) {
        QString twin = file;
        twin.insert(twin.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
        if (QFile::exists(twin))
            icon.addPixmap(readPng(twin));
    }
    setIcon(icon);
}
