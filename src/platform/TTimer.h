// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>

// The window's timer: switched on, it ticks once, `interval()` milliseconds
// later, and is off again. Switching it on while it is on does not restart
// the wait; once it is off no tick arrives. A handler that wants another
// tick switches it on again, so each wait counts from the handler's end.
class TTimer : public QObject
{
    Q_OBJECT

public:
    explicit TTimer(QObject *parent = nullptr);

    bool isEnabled() const { return m_timer.isActive(); }
    void setEnabled(bool on);
    int interval() const { return m_timer.interval(); }
    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    // The time left until the tick, in milliseconds; -1 when off.
    int remainingTime() const { return m_timer.remainingTime(); }

signals:
    void OnTimer();

private:
    QTimer m_timer;
};
