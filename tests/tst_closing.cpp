// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Closing the window while the lesson steps by itself ends the program
// cleanly: the event loop ends, and no tick is handled once the window is
// closed or destroyed, not even one that was already due.

#include "TForm1Access.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

namespace {

int firstValue(int range)
{
    return range - 1;
}

// All that a closed window would give away if it had taken a step.
struct Snapshot
{
    int nextStep;
    QString i;
    QString j;
    QString t;
    QString screen;
    QList<TColor> lineBackgrounds;

    explicit Snapshot(const TForm1 &window)
        : nextStep(window.lesson().nextStep()), i(window.z_i->caption()), j(window.z_j->caption()),
          t(window.z_k->caption()), screen(window.mOut->toPlainText())
    {
        for (const TLabel *line : window.codeLines())
            lineBackgrounds << line->color();
    }
    bool operator==(const Snapshot &) const = default;
};

// Auto, then one tick: the window is between a tick and the next, with the
// next one second away.
void runByItselfPastOneTick(TForm1 &window)
{
    window.show();
    window.bbAuto->click();
    emit window.Timer1->OnTimer();
}

} // namespace

class ClosingTest : public QObject
{
    Q_OBJECT

private slots:
    void closingEndsTheEventLoop();
    void noTickAfterTheWindowIsGone();
};

void ClosingTest::closingEndsTheEventLoop()
{
    TForm1 window(firstValue);
    runByItselfPastOneTick(window);
    QVERIFY(window.Timer1->isEnabled());
    const Snapshot before(window);

    // Closed from inside the running event loop, as the user's click on the
    // title bar would be. The loop must end on that alone; the fallback
    // only keeps a broken build from hanging, and exits rather than quits,
    // since quitting asks the open windows first.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTimer::singleShot(0, &window, &QWidget::close);
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    fallback.start(3000);
    QVERIFY2(QApplication::exec() == 0, "the event loop went on after the window was closed");
    QCOMPARE(lastWindowClosed.count(), 1);
    QVERIFY(!window.isVisible());
    QVERIFY(!window.Timer1->isEnabled());
    QVERIFY(Snapshot(window) == before);
}

void ClosingTest::noTickAfterTheWindowIsGone()
{
    // One window is closed and kept; the other is closed and destroyed, as
    // the program destroys its window once the event loop has ended.
    auto kept = std::make_unique<TForm1>(firstValue);
    auto *destroyed = new TForm1(firstValue);
    const QPointer<TForm1> destroyedWatch(destroyed);
    runByItselfPastOneTick(*kept);
    runByItselfPastOneTick(*destroyed);
    const Snapshot before(*kept);
    QSignalSpy ticks(kept->Timer1, &TTimer::OnTimer);

    // Let both next ticks fall due without handling anything, so that each
    // is waiting to be delivered when its window closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    kept->close();
    destroyed->close();
    delete destroyed;
    QVERIFY(destroyedWatch.isNull());

    // Give any tick that survived the close every chance to arrive.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCOMPARE(ticks.count(), 0);
    QVERIFY(Snapshot(*kept) == before);
    QVERIFY(!kept->Timer1->isEnabled());
}

QTEST_MAIN(ClosingTest)
#include "tst_closing.moc"
