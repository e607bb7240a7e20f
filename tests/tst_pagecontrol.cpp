// SPDX-FileCopyrightText: 2026 The arrayswap authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page control draws the frame behind its pages in bands of rows: it must
// look exactly as Qt's own tab widget does, at the scale the test is run at
// (once as it is, once with QT_SCALE_FACTOR=2), and keep its fills on the
// window's thread in Fusion, where Qt's tab widget hands them to its thread
// pool.

#include "platform/TPageControl.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// Tabs as tall as the window's, with pages holding opaque children: Qt then
// cuts the area the frame is painted in around them, as it does in the
// window, where the panels and labels are opaque.
std::unique_ptr<QTabWidget> makeTabs(std::unique_ptr<QTabWidget> tabs, const QSize &size)
{
    tabs->resize(size);
    auto *page = new QWidget;
    for (int n = 0; n < 4; ++n) {
        auto *child = new QWidget(page);
        child->setAutoFillBackground(true);
        child->setGeometry(10 + 60 * n, 15 + 130 * n, 150, 90 + 20 * n);
    }
    auto *label = new QLabel(QStringLiteral("Задание"), page);
    label->move(40, size.height() - 120);
    tabs->addTab(page, QStringLiteral("Демонстрация"));
    tabs->addTab(new QWidget, QStringLiteral("Скопировать текст программы"));
    return tabs;
}

// Shown first: a tab widget lays its pages and frame out as it is shown.
QImage drawn(QTabWidget &tabs)
{
    tabs.show();
    if (!QTest::qWaitForWindowExposed(&tabs))
        return {};
    return tabs.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The threads of this process, where the system can say.
int threadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

} // namespace

class PageControlTest : public QObject
{
    Q_OBJECT

private slots:
    // First: once Qt's pool has its threads, no later test can see them start.
    void fillsStayOnTheWindowsThread()
    {
        if (!QDir(QStringLiteral("/proc/self/task")).exists())
            QSKIP("the system does not list a process's threads");
        const int before = threadCount();
        auto pages = makeTabs(std::make_unique<TPageControl>(), {600, 640});
        drawn(*pages);
        QCOMPARE(threadCount(), before);

        // Without the bands, Qt hands the same frame to its pool: without that
        // the check above would prove nothing.
        auto tabs = makeTabs(std::make_unique<QTabWidget>(), {600, 640});
        drawn(*tabs);
        if (threadCount() == before)
            QSKIP("this Qt draws the tab frame on the calling thread: nothing to compare");
    }

    void framePixelsAsQtDrawsThem_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("page");
        QTest::newRow("the window's tabs") << QSize(987, 672) << 0;
        QTest::newRow("the second page") << QSize(987, 672) << 1;
        QTest::newRow("enlarged") << QSize(1280, 1024) << 0;
        QTest::newRow("shorter than a band") << QSize(300, 40) << 0;
        QTest::newRow("an odd height") << QSize(401, 333) << 0;
    }

    void framePixelsAsQtDrawsThem()
    {
        QFETCH(QSize, size);
        QFETCH(int, page);
        auto pages = makeTabs(std::make_unique<TPageControl>(), size);
        auto tabs = makeTabs(std::make_unique<QTabWidget>(), size);
        pages->setCurrentIndex(page);
        tabs->setCurrentIndex(page);
        const QImage expected = drawn(*tabs);
        const QImage actual = drawn(*pages);
        QCOMPARE(actual.size(), expected.size());
        // The same pixels exactly: both are drawn by the same style on this
        // machine, each pixel once, the bands only choosing when.
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (actual.pixel(x, y) != expected.pixel(x, y))
                    ++differing;
        QCOMPARE(differing, 0);
    }
};

QTEST_MAIN(PageControlTest)
#include "tst_pagecontrol.moc"
