// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OwnListing.h"

#include "ProgramEditor.h"

#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Graphics;

namespace {

// The lesson's number column at its narrowest, and the white gap between
// numbers and code.
constexpr int leastNumberWidth = 30;
constexpr int gapWidth = 15;
// The panel's raised edge above the first row: the listing lies over it, so
// that the first line's tallest letters can reach into it as every other
// line's reach into the row above.
constexpr int topEdge = 1;
// How far a letter may reach beyond its row: the marks of Ё and Й above
// the classic line's ascent, where the bold face is drawn heavier than its
// metrics say.
constexpr int inkReach = 4;
// Room after the longest line, so that its last letter is never at the
// very edge of the scrolled area.
constexpr int endRoom = 4;

// The width of a line as drawn: its letters' advances added up, which the
// shaping of a school program's Latin and Cyrillic text never widens. Far
// cheaper than laying out every line of a long program only to find its
// longest.
class AdvanceTable
{
public:
    explicit AdvanceTable(const QFont &font) : m_metrics(font) { m_known.fill(-1); }

    qreal width(const QString &text)
    {
        qreal sum = 0;
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            if (code < m_known.size()) {
                qreal &known = m_known[code];
                if (known < 0)
                    known = m_metrics.horizontalAdvance(c);
                sum += known;
            } else {
                sum += m_metrics.horizontalAdvance(c);
            }
        }
        return sum;
    }

private:
    QFontMetricsF m_metrics;
    // Latin and Cyrillic, where a program's letters are.
    std::array<qreal, 0x500> m_known{};
};

// Text laid out once on a single line, drawn as QPainter::drawText draws
// it: the same glyphs at the same places, without shaping it again.
class ShapedText
{
public:
    ShapedText(const QString &text, const QFont &font) : m_layout(text, font)
    {
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        const QTextLine line = m_layout.createLine();
        m_layout.endLayout();
        // Known once the line is laid out, as the layout ends.
        m_ascent = line.ascent();
    }

    // Drawn with its baseline's left end at `origin`.
    void draw(QPainter &painter, QPointF origin) const
    {
        m_layout.draw(&painter, origin - QPointF(0, m_ascent));
    }

private:
    QTextLayout m_layout;
    qreal m_ascent = 0;
};

} // namespace

struct OwnListing::Shaped
{
    Shaped(const QString &code, int line, const QFont &font)
        : code(code, font), number(QString::number(line), font),
          numberAdvance(QFontMetricsF(font).horizontalAdvance(QString::number(line)))
    {
    }

    ShapedText code;
    ShapedText number;
    qreal numberAdvance;
};

OwnListing::OwnListing(QWidget *parent) : QWidget(parent), m_font(rowFont())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(m_font);
    const LineMetrics line = classicLineMetrics(m_font);
    m_rowHeight = line.height;
    m_ascent = line.ascent;
    m_numberWidth = leastNumberWidth;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

OwnListing::~OwnListing() = default;

QFont OwnListing::rowFont()
{
    QFont font = defaultControlFont();
    font.setPixelSize(24);
    font.setBold(true);
    return font;
}

void OwnListing::setLines(QStringList lines)
{
    m_lines.clear();
    m_lines.reserve(std::size_t(lines.size()));
    AdvanceTable advances(m_font);
    qreal widest = 0;
    for (QString &line : lines) {
        widest = std::max(widest, advances.width(line));
        m_lines.push_back({std::move(line), clWhite, clBlack});
    }
    m_shaped.clear();
    m_shaped.resize(m_lines.size());
    m_textWidth = int(std::ceil(widest));
    // The editor's rule, so that the text does not move as editing begins.
    m_numberWidth = numberColumnWidth(m_font, lineCount(), leastNumberWidth);
    updateGeometry();
    update();
}

const OwnListing::Shaped &OwnListing::shaped(int line) const
{
    std::unique_ptr<Shaped> &kept = m_shaped[std::size_t(line - 1)];
    if (!kept)
        kept = std::make_unique<Shaped>(m_lines[std::size_t(line - 1)].text, line, m_font);
    return *kept;
}

const OwnListing::Line *OwnListing::lineAt(int line) const
{
    if (line < 1 || line > lineCount())
        return nullptr;
    return &m_lines[std::size_t(line - 1)];
}

QString OwnListing::text(int line) const
{
    const Line *shown = lineAt(line);
    return shown ? shown->text : QString();
}

TColor OwnListing::background(int line) const
{
    const Line *shown = lineAt(line);
    return shown ? shown->background : clWhite;
}

TColor OwnListing::letters(int line) const
{
    const Line *shown = lineAt(line);
    return shown ? shown->letters : clBlack;
}

void OwnListing::setBackground(int line, TColor colour)
{
    if (line < 1 || line > lineCount())
        return;
    Line &shown = m_lines[std::size_t(line - 1)];
    if (shown.background == colour)
        return;
    shown.background = colour;
    // The letters reaching into the row from the rows beside it are drawn
    // again over the new background.
    update(inkRect(line));
}

void OwnListing::setLetters(int line, TColor colour)
{
    if (line < 1 || line > lineCount())
        return;
    Line &shown = m_lines[std::size_t(line - 1)];
    if (shown.letters == colour)
        return;
    shown.letters = colour;
    update(inkRect(line));
}

int OwnListing::codeLeft() const
{
    return m_numberWidth + gapWidth;
}

QRect OwnListing::lineRect(int line) const
{
    if (line < 1 || line > lineCount())
        return {};
    return {0, topEdge + (line - 1) * m_rowHeight, width(), m_rowHeight};
}

QRect OwnListing::inkRect(int line) const
{
    return lineRect(line).adjusted(0, -inkReach, 0, inkReach);
}

QSize OwnListing::sizeHint() const
{
    return minimumSizeHint();
}

QSize OwnListing::minimumSizeHint() const
{
    return {codeLeft() + m_textWidth + endRoom, topEdge + lineCount() * m_rowHeight};
}

void OwnListing::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // A step changes a few rows, often far apart (the line left and the
    // line reached): each changed part is drawn on its own, clipped to
    // itself, so that the rows between them are not drawn again and no
    // pixel is drawn twice. Within any clip the painter comes with, as when
    // the listing is drawn into a picture of the window.
    for (const QRect &area : event->region()) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        paintArea(painter, area);
        painter.restore();
    }
}

void OwnListing::paintArea(QPainter &painter, const QRect &area) const
{
    painter.fillRect(area, toQColor(clWhite));
    // The panel's raised edge, as the panel draws it, under the first line.
    painter.fillRect(QRect(0, 0, width(), topEdge), systemColor(QPalette::Light));
    if (m_lines.empty())
        return;

    // The rows whose letters may reach into the area.
    const int first = std::max(1, (area.top() - topEdge - inkReach) / m_rowHeight + 1);
    const int last = std::min(lineCount(), (area.bottom() - topEdge + inkReach) / m_rowHeight + 1);
    const int code = codeLeft();
    // Every background first, then every letter over them.
    for (int line = first; line <= last; ++line) {
        const TColor background = m_lines[std::size_t(line - 1)].background;
        if (background != clWhite)
            painter.fillRect(
                QRect(code, topEdge + (line - 1) * m_rowHeight, width() - code, m_rowHeight),
                toQColor(background));
    }
    const QColor numberColour = toQColor(clLineNumber);
    for (int line = first; line <= last; ++line) {
        const Shaped &text = shaped(line);
        const qreal baseline = topEdge + (line - 1) * m_rowHeight + m_ascent;
        // Numbers at the right of their column, as a right-justified label
        // places them.
        painter.setPen(numberColour);
        text.number.draw(painter, QPointF(m_numberWidth - text.numberAdvance, baseline));
        painter.setPen(toQColor(m_lines[std::size_t(line - 1)].letters));
        text.code.draw(painter, QPointF(code, baseline));
    }
}
