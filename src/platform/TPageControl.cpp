// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TPageControl.h"

#include <QPaintEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace {

// Device rows a band holds: Qt keeps a fill of fewer than 96 spans on the
// calling thread, and the frame's outline makes two a row, one each side.
constexpr int bandDeviceRows = 45;

} // namespace

void TPageControl::paintEvent(QPaintEvent *event)
{
    // At a fractional scale a band's edge would fall inside a device row,
    // drawn twice or not at all; there the frame is drawn whole, as Qt does.
    // So it is in the Windows styles, which draw it through the system's
    // theme, at a cost for each band greater than the hand-overs saved.
    const qreal ratio = devicePixelRatioF();
    if (documentMode() || ratio != std::floor(ratio) || !style()->inherits("QFusionStyle")) {
        QTabWidget::paintEvent(event);
        return;
    }
    QStyleOptionTabWidgetFrame frame;
    initStyleOption(&frame);
    frame.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &frame, this);
    const int rows = std::max(1, bandDeviceRows / static_cast<int>(ratio));
    QStylePainter painter(this);
    for (const QRect &part : event->region()) {
        for (int top = part.top(); top <= part.bottom(); top += rows) {
            painter.setClipRect(QRect(part.left(), top, part.width(), std::min(rows, part.bottom() + 1 - top)));
            painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
        }
    }
}
