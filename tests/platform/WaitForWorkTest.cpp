// Long work on a thread of its own while the calling thread keeps handling events.
#include "platform/WaitForWork.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(WaitForWork, RunsTheWorkElsewhereWhileEventsGoOn)
{
    QThread* worker = nullptr;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    std::atomic<bool> seenWaiting{false};
    platform::WaitForWork([&] {
        worker = QThread::currentThread();
        seenWaiting = platform::WaitingForWork();
        QThread::msleep(300); // stands for a slow peer
    });
    timer.stop();
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_TRUE(seenWaiting);
    EXPECT_GT(ticks, 3);
    EXPECT_FALSE(platform::WaitingForWork());
}

TEST(WaitForWork, AnExceptionComesBackToTheCaller)
{
    try {
        platform::WaitForWork([] { throw std::runtime_error("connect() failed"); });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "connect() failed");
    }
    // A wait inside a wait runs at once.
    int inner = 0;
    platform::WaitForWork([&] { platform::WaitForWork([&] { ++inner; }); });
    EXPECT_EQ(inner, 1);
}
