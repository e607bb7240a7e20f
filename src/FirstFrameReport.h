// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Lets a benchmark time a program from its start to its first painted frame,
// the same way for the lesson window and for a bare window to compare with.
// Only when ARRAYSWAP_REPORT_FIRST_FRAME is set does the program print, once,
// "first-frame <monotonic clock in nanoseconds>" on standard output after the
// window's first frame has been painted and flushed; it then goes on as
// usual, so that the benchmark can also read its memory and idle CPU time.
// Without the variable nothing is installed and nothing changes.

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <cstdio>

class FirstFrameReport : public QObject
{
public:
    static void installWhenAsked(QWidget *window)
    {
        if (qEnvironmentVariableIsSet("ARRAYSWAP_REPORT_FIRST_FRAME"))
            window->installEventFilter(new FirstFrameReport(window));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The window's own paint event comes first; its children are
            // painted and the frame flushed before control returns to the
            // event loop, where this queued call runs.
            QMetaObject::invokeMethod(this, &FirstFrameReport::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    using QObject::QObject;

    void report()
    {
        // The steady clock is CLOCK_MONOTONIC on Linux, where the benchmark runs.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first-frame %lld\n",
                    static_cast<long long>(std::chrono::nanoseconds(now).count()));
        std::fflush(stdout);
        deleteLater();
    }
};
