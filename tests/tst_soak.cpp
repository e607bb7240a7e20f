// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A thousand complete lessons in one window, one after another, as a class
// might leave the program running all day: none of them may leave memory,
// objects or a running timer behind.
//
// The ticks are driven through the timer's own signal rather than waited
// for, so the run takes seconds; what it measures is resources, not time.
// Under AddressSanitizer the resident size reflects the sanitizer's own
// bookkeeping (quarantined blocks, shadow memory), so that one comparison is
// left out there; the object and timer checks still run.

#include "ViewHelpers.h"

#include <QTest>

#include <random>

#ifdef Q_OS_WIN
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>
#else
#include <fstream>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define LESSON_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LESSON_UNDER_ASAN 1
#endif
#endif

namespace {

// Resident memory of this process, in bytes.
long long residentBytes()
{
#ifdef Q_OS_WIN
    // Windows calls the resident pages the working set.
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        qFatal("the working set cannot be read");
    return static_cast<long long>(counters.WorkingSetSize);
#else
    std::ifstream statm("/proc/self/statm");
    long long totalPages = 0;
    long long residentPages = 0;
    statm >> totalPages >> residentPages;
    return residentPages * sysconf(_SC_PAGESIZE);
#endif
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void thousandLessons();
};

void SoakTest::thousandLessons()
{
    std::mt19937 generator(20240611);
    TForm1 window([&generator](int range) { return int(generator() % unsigned(range)); });
    window.show();
    QCoreApplication::processEvents();

    constexpr int lessons = 1000;
    // Every run performs 134 steps: the first comes with Start or Auto, the
    // other 133 with Next or a tick.
    constexpr int stepsAfterTheFirst = 133;
    long long residentAfterTenth = 0;
    qsizetype objectsAfterFirst = 0;
    for (int lesson = 1; lesson <= lessons; ++lesson) {
        // Half the lessons run by themselves, the other half by hand.
        const bool automatic = lesson % 2 == 1;
        int steps = 0;
        if (automatic) {
            window.bbAuto->click();
            while (window.Timer1->isEnabled() && steps <= stepsAfterTheFirst) {
                emit window.Timer1->OnTimer();
                ++steps;
            }
        } else {
            window.bbStart->click();
            while (window.bbNext->isEnabled() && steps <= stepsAfterTheFirst) {
                window.bbNext->click();
                ++steps;
            }
        }
        // Let the window paint and tidy up, as the event loop would between steps.
        QCoreApplication::processEvents();

        QVERIFY2(
            steps == stepsAfterTheFirst,
            qPrintable(
                QStringLiteral("lesson %1 took %2 steps after the first").arg(lesson).arg(steps)));
        QVERIFY2(!window.Timer1->isEnabled(),
                 qPrintable(QStringLiteral("the timer is on after lesson %1").arg(lesson)));
        QVERIFY(window.bbStart->isEnabled() && window.bbAuto->isEnabled());
        const QStringList screen = screenLines(window.mOut);
        QCOMPARE(screen.size(), 10);
        QCOMPARE(screen.last(), QStringLiteral("Программа закончена..."));
        // Counted from the end of the first lesson on: the screen's text
        // document makes one more frame object of its own the first time
        // it is cleared, and keeps it.
        const qsizetype objects = window.findChildren<QObject *>().size();
        if (lesson == 1)
            objectsAfterFirst = objects;
        QVERIFY2(objects == objectsAfterFirst,
                 qPrintable(QStringLiteral(
                                "the window holds %1 objects after lesson %2, %3 after the first")
                                .arg(objects)
                                .arg(lesson)
                                .arg(objectsAfterFirst)));
        if (lesson == 10)
            residentAfterTenth = residentBytes();
    }

    const long long residentAfterLast = residentBytes();
    qInfo("resident memory after lesson 10: %lld KiB, after lesson %d: %lld KiB",
          residentAfterTenth / 1024, lessons, residentAfterLast / 1024);
#ifdef LESSON_UNDER_ASAN
    qInfo("built with AddressSanitizer: resident memory not compared");
#else
    QVERIFY2(residentAfterLast - residentAfterTenth <= 1024 * 1024,
             qPrintable(QStringLiteral("resident memory grew by %1 KiB")
                            .arg((residentAfterLast - residentAfterTenth) / 1024)));
#endif
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
