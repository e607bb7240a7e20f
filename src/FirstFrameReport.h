#pragma once

// Lets a benchmark time a program from its start to its first painted frame,
// the same way for the lesson window and for a bare window to compare with.
// Only when ARRAYSWAP_REPORT_FIRST_FRAME is set does the program print, once,
// "first-frame <CLOCK_MONOTONIC nanoseconds>" on standard output after the
// window's first frame has been painted and flushed; it then goes on as
// usual, so that the benchmark can also read its memory and idle CPU time.
// Without the variable nothing is installed and nothing changes.

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <ctime>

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
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        deleteLater();
    }
};
