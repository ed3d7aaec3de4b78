#pragma once
// A log box that takes its lines in batches. Adding lines one at a time to a text box lays the
// box out and scrolls it for each line, which costs more than the work being logged when it
// logs thousands of small steps. The lines are held and put into the box together: when the
// window next turns its event loop after a short interval, before any message box is shown,
// and whenever the owner flushes (at the end of the work). Every line gets into the box once
// and in order.
#include "platform/MessageResponder.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

class QPlainTextEdit;

namespace platform {

class BatchedLog : public QObject {
    Q_OBJECT
public:
    // The interval is the longest a line waits while the event loop turns.
    explicit BatchedLog(QPlainTextEdit* box, int intervalMs = 250);
    ~BatchedLog() override;

    void add(const QString& line);
    // Every line held goes into the box, in one append.
    void flush();
    // The box is emptied and the lines held dropped.
    void clear();
    qsizetype held() const { return held_.size(); }

private:
    QPlainTextEdit* box_;
    QStringList held_;
    QTimer timer_;
    BeforeEachBox beforeBox_;
};

} // namespace platform
