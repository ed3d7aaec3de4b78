#include "platform/BatchedLog.h"

#include <QPlainTextEdit>

namespace platform {

BatchedLog::BatchedLog(QPlainTextEdit* box, int intervalMs)
    : box_(box), beforeBox_([this] { flush(); })
{
    timer_.setSingleShot(true);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &BatchedLog::flush);
}

BatchedLog::~BatchedLog() = default;

void BatchedLog::add(const QString& line)
{
    held_ << line;
    if (!timer_.isActive())
        timer_.start();
}

void BatchedLog::flush()
{
    timer_.stop();
    if (held_.isEmpty())
        return;
    // One append of the lines joined: the box makes a paragraph of each line, as when they
    // come one by one, but lays itself out and scrolls once.
    const QString text = held_.join(QLatin1Char('\n'));
    held_.clear();
    box_->appendPlainText(text);
}

void BatchedLog::clear()
{
    timer_.stop();
    held_.clear();
    box_->clear();
}

} // namespace platform
