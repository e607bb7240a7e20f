// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the program's toolbar glyphs and application icons as PNG files.
//
//   drawimages OUTDIR                writes OUTDIR/glyphs/*.png and OUTDIR/icons/...
//   drawimages --sheet OUTDIR SHEET  writes an enlarged preview of OUTDIR's images
//
// The images in resources/ are made with: drawimages resources

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

QImage newCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool savePng(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return bytes;
}

// Toolbar glyphs: a white symbol on a round face, designed on a 24-unit grid

enum class Glyph { Start, Next, Stop, Auto, Pause };

struct GlyphInfo
{
    Glyph glyph;
    const char *name;
};

constexpr std::array<GlyphInfo, 5> glyphs{{
    {Glyph::Start, "start"},
    {Glyph::Next, "next"},
    {Glyph::Stop, "stop"},
    {Glyph::Auto, "auto"},
    {Glyph::Pause, "pause"},
}};

const QColor symbolColour(255, 255, 255);

void paintFace(QPainter &painter, bool grey, qreal edgeWidth)
{
    const QRectF face(1, 1, 22, 22);
    const QColor top = grey ? QColor(0x9a, 0x9a, 0x9a) : QColor(0x58, 0x58, 0x58);
    const QColor bottom = grey ? QColor(0x62, 0x62, 0x62) : QColor(0x16, 0x16, 0x16);
    const QColor edge = grey ? QColor(0x48, 0x48, 0x48) : QColor(0x08, 0x08, 0x08);

    QLinearGradient body(0, face.top(), 0, face.bottom());
    body.setColorAt(0, top);
    body.setColorAt(1, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawEllipse(face);

    // A faint sheen on the upper half gives the face some depth without
    // competing with the symbol.
    QLinearGradient sheen(0, face.top(), 0, 12);
    sheen.setColorAt(0, QColor(255, 255, 255, grey ? 70 : 55));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(sheen);
    painter.drawEllipse(QRectF(4, 1.8, 16, 10));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(edge, edgeWidth));
    painter.drawEllipse(
        face.adjusted(edgeWidth / 2, edgeWidth / 2, -edgeWidth / 2, -edgeWidth / 2));
}

void paintSymbol(QPainter &painter, Glyph glyph)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(symbolColour);
    switch (glyph) {
    case Glyph::Start: {
        // The triangle's centroid sits on the face centre, so it looks centred.
        const QPolygonF triangle{{QPointF(9, 6.5), QPointF(18, 12), QPointF(9, 17.5)}};
        painter.drawPolygon(triangle);
        break;
    }
    case Glyph::Next: {
        QPen pen(symbolColour, 3.0);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF{{QPointF(9.5, 6.8), QPointF(14.7, 12), QPointF(9.5, 17.2)}});
        break;
    }
    case Glyph::Stop: painter.drawRect(QRectF(8, 8, 8, 8)); break;
    case Glyph::Auto: {
        painter.drawRect(QRectF(11, 6, 2, 7));  // minute hand, at twelve
        painter.drawRect(QRectF(11, 11, 5, 2)); // hour hand, at three
        painter.drawEllipse(QPointF(12, 12), 1.7, 1.7);
        for (int quarter = 0; quarter < 4; ++quarter) {
            painter.save();
            painter.translate(12, 12);
            painter.rotate(90.0 * quarter);
            painter.drawRect(QRectF(-1, -10, 2, 2));
            painter.restore();
        }
        break;
    }
    case Glyph::Pause:
        painter.drawRect(QRectF(8, 7, 3, 10));
        painter.drawRect(QRectF(13, 7, 3, 10));
        break;
    }
}

QImage drawGlyph(Glyph glyph, int size)
{
    QImage image = newCanvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = size / 24.0;
    painter.scale(scale, scale);
    // The rim stays thin when the glyph is drawn larger: 1 px, or 1.5 px at 2x.
    const qreal edgeDevicePixels = size >= 48 ? 1.5 : 1.0;
    paintFace(painter, glyph == Glyph::Auto, edgeDevicePixels / scale);
    paintSymbol(painter, glyph);
    return image;
}

// Application icon: a 3x5 table whose first and last columns are highlighted,
// with a two-headed arrow over the top joining them

const QColor firstColumnColour(0xff, 0xff, 0x00);
const QColor lastColumnColour(0xff, 0xc2, 0x80);
const QColor cellColour(0xff, 0xff, 0xff);
const QColor gridFrameColour(0x3d, 0x47, 0x53);
const QColor gridLineColour(0x8a, 0x94, 0xa0);
const QColor arrowColour(0x1c, 0x5c, 0xc4);

struct IconLayout
{
    int line;   // grid line width
    int pitchX; // column pitch: one cell plus one line
    int pitchY; // row pitch
    int left;   // grid origin
    int top;
    qreal x1; // arrow ends, over the first and the last column
    qreal x5;
    qreal stroke; // arrow shaft width
    qreal headLength;
    qreal headHalfWidth;
    qreal tipY;
    qreal arcTop;   // highest point of the shaft's centre line
    qreal corner;   // when non-zero the shaft is a rounded bracket, not a curve
    bool solidEnds; // first and last columns drawn as unbroken stripes
    qreal outline;  // rim around the arrow, none when zero
};

IconLayout layoutFor(int n)
{
    // The two smallest sizes are laid out by hand. A one-pixel shaft set on
    // pixel centres stays sharp where a thicker curve would blur, and the heads
    // overlap the grid's frame so they can be big enough to read. At 16 px the
    // row lines would chop the highlighted columns into specks, so those two
    // are drawn as unbroken stripes.
    if (n == 16) {
        return {.line = 1,
                .pitchX = 3,
                .pitchY = 3,
                .left = 0,
                .top = 6,
                .x1 = 2.5,
                .x5 = 13.5,
                .stroke = 1,
                .headLength = 3.5,
                .headHalfWidth = 2.5,
                .tipY = 6.5,
                .arcTop = 0.5,
                .corner = 2,
                .solidEnds = true,
                .outline = 0};
    }
    if (n == 24) {
        return {.line = 1,
                .pitchX = 4,
                .pitchY = 4,
                .left = 1,
                .top = 10,
                .x1 = 3.5,
                .x5 = 19.5,
                .stroke = 1,
                .headLength = 4.5,
                .headHalfWidth = 3.5,
                .tipY = 10.5,
                .arcTop = 1.5,
                .corner = 3,
                .solidEnds = false,
                .outline = 0};
    }

    IconLayout l{};
    l.line = std::max(1, qRound(n / 72.0));
    const int margin = std::max(1, qRound(n / 24.0));
    l.pitchX = (n - 2 * margin - l.line) / 5;
    l.pitchY = qRound(l.pitchX * 0.8);
    const int gridWidth = 5 * l.pitchX + l.line;
    const int gridHeight = 3 * l.pitchY + l.line;
    l.left = (n - gridWidth) / 2;

    const int arrowSpace = qRound(n * 0.34);
    const int free = n - 2 * margin - gridHeight - arrowSpace;
    l.top = n - margin - gridHeight - std::max(0, free / 2);

    const qreal cell = l.pitchX - l.line;
    l.x1 = l.left + l.line + cell / 2;
    l.x5 = l.left + 4 * l.pitchX + l.line + cell / 2;
    // Whole-pixel shaft widths keep the flat top of the arc crisp.
    l.stroke = std::max(2, qRound(n * 0.06));
    l.headHalfWidth = l.stroke * 1.2 + n * 0.03;
    l.headLength = l.headHalfWidth * 1.25;
    l.tipY = l.top - n * 0.02;
    l.arcTop = l.top - arrowSpace + l.stroke / 2;
    l.outline = n >= 48 ? n / 64.0 : 0;
    return l;
}

void paintGrid(QPainter &painter, const IconLayout &l)
{
    const QRect grid(l.left, l.top, 5 * l.pitchX + l.line, 3 * l.pitchY + l.line);
    painter.fillRect(grid, gridFrameColour);
    painter.fillRect(grid.adjusted(l.line, l.line, -l.line, -l.line), gridLineColour);
    for (int col = 0; col < 5; ++col) {
        const QColor fill = col == 0 ? firstColumnColour : col == 4 ? lastColumnColour : cellColour;
        const int x = l.left + col * l.pitchX + l.line;
        if (l.solidEnds && (col == 0 || col == 4)) {
            painter.fillRect(QRect(x, l.top + l.line, l.pitchX - l.line, 3 * l.pitchY - l.line),
                             fill);
            continue;
        }
        for (int row = 0; row < 3; ++row) {
            painter.fillRect(
                QRect(x, l.top + row * l.pitchY + l.line, l.pitchX - l.line, l.pitchY - l.line),
                fill);
        }
    }
}

void paintArrow(QPainter &painter, const IconLayout &l)
{
    const qreal baseY = l.tipY - l.headLength;
    // Overlap the shaft into the heads so no seam shows between them.
    const qreal endY = baseY + l.headLength * 0.35;

    QPainterPath shaft;
    shaft.moveTo(l.x1, endY);
    if (l.corner > 0) {
        const qreal d = 2 * l.corner;
        shaft.lineTo(l.x1, l.arcTop + l.corner);
        shaft.arcTo(QRectF(l.x1, l.arcTop, d, d), 180, -90);
        shaft.lineTo(l.x5 - l.corner, l.arcTop);
        shaft.arcTo(QRectF(l.x5 - d, l.arcTop, d, d), 90, -90);
        shaft.lineTo(l.x5, endY);
    } else {
        // The midpoint of a symmetric cubic lies at (2*end + 6*control) / 8.
        const qreal controlY = (8 * l.arcTop - 2 * endY) / 6;
        shaft.cubicTo(l.x1, controlY, l.x5, controlY, l.x5, endY);
    }

    QPainterPathStroker stroker;
    stroker.setWidth(l.stroke);
    stroker.setCapStyle(Qt::FlatCap);
    QPainterPath arrow = stroker.createStroke(shaft);
    for (const qreal x : {l.x1, l.x5}) {
        QPainterPath head;
        head.addPolygon(QPolygonF{{QPointF(x, l.tipY), QPointF(x - l.headHalfWidth, baseY),
                                   QPointF(x + l.headHalfWidth, baseY)}});
        head.closeSubpath();
        arrow = arrow.united(head);
    }

    painter.setPen(Qt::NoPen);
    if (l.outline > 0) {
        // Large sizes get some depth: lit from above, with a darker rim.
        const QRectF box = arrow.boundingRect();
        QLinearGradient fill(0, box.top(), 0, box.bottom());
        fill.setColorAt(0, arrowColour.lighter(135));
        fill.setColorAt(1, arrowColour.darker(115));
        painter.setBrush(fill);
        painter.setPen(
            QPen(arrowColour.darker(160), l.outline, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    } else {
        painter.setBrush(arrowColour);
    }
    painter.drawPath(arrow);
}

QImage drawAppIcon(int n)
{
    QImage image = newCanvas(n, n);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const IconLayout layout = layoutFor(n);
    paintGrid(painter, layout);
    paintArrow(painter, layout);
    return image;
}

// Windows icon container: ICONDIR, one ICONDIRENTRY per image, then the
// images themselves as PNG streams (accepted by Windows Vista and later)

bool writeIco(const QString &path, const std::vector<QImage> &images)
{
    std::vector<QByteArray> streams;
    for (const QImage &image : images)
        streams.push_back(pngBytes(image));

    QByteArray ico;
    auto put16 = [&ico](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        ico.append(b, 2);
    };
    auto put32 = [&ico](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        ico.append(b, 4);
    };

    put16(0); // reserved
    put16(1); // type: icon
    put16(static_cast<quint16>(images.size()));
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A dimension of 256 is stored as 0.
        ico.append(static_cast<char>(images[i].width() & 0xff));
        ico.append(static_cast<char>(images[i].height() & 0xff));
        ico.append('\0'); // palette size
        ico.append('\0'); // reserved
        put16(1);         // colour planes
        put16(32);        // bits per pixel
        put32(static_cast<quint32>(streams[i].size()));
        put32(offset);
        offset += static_cast<quint32>(streams[i].size());
    }
    for (const QByteArray &stream : streams)
        ico.append(stream);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

constexpr std::array<int, 7> iconSizes{16, 24, 32, 48, 64, 128, 256};
constexpr std::array<int, 4> icoSizes{16, 32, 48, 256};

QString glyphPath(const QString &outDir, const GlyphInfo &info, const char *suffix)
{
    return QStringLiteral("%1/glyphs/%2%3.png")
        .arg(outDir, QString::fromLatin1(info.name), QString::fromLatin1(suffix));
}

QString iconPath(const QString &outDir, int n)
{
    return QStringLiteral("%1/icons/hicolor/%2x%2/apps/arrayswap.png").arg(outDir).arg(n);
}

bool writeAll(const QString &outDir)
{
    bool ok = true;
    for (const GlyphInfo &info : glyphs) {
        // Qt's @2x naming lets QIcon pick the larger file on high-DPI screens.
        ok &= savePng(drawGlyph(info.glyph, 24), glyphPath(outDir, info, ""));
        ok &= savePng(drawGlyph(info.glyph, 48), glyphPath(outDir, info, "@2x"));
    }
    for (const int n : iconSizes)
        ok &= savePng(drawAppIcon(n), iconPath(outDir, n));

    std::vector<QImage> icoImages;
    for (const int n : icoSizes)
        icoImages.push_back(drawAppIcon(n));
    ok &= writeIco(outDir + QStringLiteral("/icons/arrayswap.ico"), icoImages);
    return ok;
}

// Loads the written files back and lays them out enlarged with
// nearest-neighbour scaling, on a button-grey and on a dark backdrop, so
// every pixel can be judged.
bool writeSheet(const QString &outDir, const QString &sheetPath)
{
    struct Tile
    {
        QImage image;
        int zoom;
    };
    std::vector<std::vector<Tile>> rows;

    std::vector<Tile> small, large;
    for (const GlyphInfo &info : glyphs) {
        small.push_back({QImage(glyphPath(outDir, info, "")), 8});
        large.push_back({QImage(glyphPath(outDir, info, "@2x")), 4});
    }
    rows.push_back(small);
    rows.push_back(large);
    rows.push_back({{QImage(iconPath(outDir, 16)), 8},
                    {QImage(iconPath(outDir, 24)), 8},
                    {QImage(iconPath(outDir, 32)), 6},
                    {QImage(iconPath(outDir, 48)), 4}});
    rows.push_back({{QImage(iconPath(outDir, 64)), 3},
                    {QImage(iconPath(outDir, 128)), 2},
                    {QImage(iconPath(outDir, 256)), 1}});

    std::vector<Tile> actual;
    for (const Tile &t : small)
        actual.push_back({t.image, 1});
    for (const Tile &t : large)
        actual.push_back({t.image, 1});
    for (const int n : iconSizes)
        actual.push_back({QImage(iconPath(outDir, n)), 1});
    rows.push_back(actual);

    constexpr int pad = 12;
    int panelWidth = 0;
    int height = pad;
    std::vector<int> rowHeights;
    for (const auto &row : rows) {
        int w = pad, h = 0;
        for (const Tile &t : row) {
            if (t.image.isNull()) {
                std::fprintf(stderr, "missing image in %s\n", qPrintable(outDir));
                return false;
            }
            w += t.image.width() * t.zoom + pad;
            h = std::max(h, t.image.height() * t.zoom);
        }
        panelWidth = std::max(panelWidth, w);
        rowHeights.push_back(h);
        height += h + pad;
    }

    QImage sheet(2 * panelWidth, height, QImage::Format_ARGB32);
    QPainter painter(&sheet);
    const std::array<QColor, 2> backdrops{QColor(0xf0, 0xf0, 0xf0), QColor(0x2b, 0x2b, 0x2b)};
    for (std::size_t panel = 0; panel < backdrops.size(); ++panel) {
        const int x0 = static_cast<int>(panel) * panelWidth;
        painter.fillRect(QRect(x0, 0, panelWidth, height), backdrops[panel]);
        int y = pad;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            int x = x0 + pad;
            for (const Tile &t : rows[r]) {
                QImage big = t.image.scaled(t.image.size() * t.zoom, Qt::IgnoreAspectRatio,
                                            Qt::FastTransformation);
                // Files named @2x load with a device pixel ratio of 2.
                big.setDevicePixelRatio(1);
                painter.drawImage(x, y, big);
                x += big.width() + pad;
            }
            y += rowHeights[r] + pad;
        }
    }
    painter.end();
    return savePng(sheet, sheetPath);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 2)
        return writeAll(args.at(1)) ? 0 : 1;
    if (args.size() == 4 && args.at(1) == QLatin1String("--sheet"))
        return writeSheet(args.at(2), args.at(3)) ? 0 : 1;
    std::fprintf(stderr, "usage: drawimages OUTDIR\n       drawimages --sheet OUTDIR SHEET.png\n");
    return 2;
}
