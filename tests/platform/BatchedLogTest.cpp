// The log box that takes its lines in batches: lines are held until a flush, the event loop's
// turn after the interval, or a message box; each batch is one append to the box; every line
// reaches the box once and in order, empty lines too.
#include "platform/BatchedLog.h"
#include "platform/MessageResponder.h"
#include "support/ScriptedResponder.h"

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Counts the appends to a box: the document's changes that add characters.
struct AppendCount {
    int appends = 0;
    explicit AppendCount(QPlainTextEdit& box)
    {
        QObject::connect(box.document(), &QTextDocument::contentsChange, [this](int, int, int added) {
            if (added > 0)
                ++appends;
        });
    }
};

QStringList numbered(const QString& prefix, int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << prefix + QString::number(i);
    return lines;
}

// Notes the box's text as each message box is asked.
class TextAtBox : public testsupport::ScriptedResponder {
public:
    QPlainTextEdit* box = nullptr;
    QStringList logAtBox;
    platform::Answer ask(const platform::BoxRequest& r) override
    {
        logAtBox << box->toPlainText();
        return ScriptedResponder::ask(r);
    }
};

} // namespace

TEST(BatchedLog, HeldLinesGoInOnFlushAsOneAppendInOrder)
{
    QPlainTextEdit box;
    AppendCount count(box);
    platform::BatchedLog log(&box);
    // Cases: a first batch into the empty box, a batch with empty lines, a batch of one line.
    const QList<QStringList> batches = {numbered("Processing Q", 1, 500), {"", "after an empty line", ""},
                                        {"Processing the last file"}};
    QStringList all;
    for (const QStringList& batch : batches) {
        for (const QString& line : batch)
            log.add(line);
        EXPECT_EQ(log.held(), batch.size());
        EXPECT_EQ(box.toPlainText(), all.join('\n')) << "nothing goes in before the flush";
        log.flush();
        all << batch;
        EXPECT_EQ(log.held(), 0);
        EXPECT_EQ(box.toPlainText(), all.join('\n'));
        EXPECT_EQ(box.blockCount(), all.size());
    }
    EXPECT_EQ(count.appends, batches.size());
    log.flush();
    EXPECT_EQ(count.appends, batches.size()) << "a flush with nothing held changes nothing";

    log.add("dropped");
    log.clear();
    EXPECT_EQ(log.held(), 0);
    EXPECT_EQ(box.toPlainText(), "");
    log.flush();
    EXPECT_EQ(box.toPlainText(), "") << "clear drops the lines held";
    log.add("Processing again");
    log.flush();
    EXPECT_EQ(box.toPlainText(), "Processing again");
}

TEST(BatchedLog, ABoxAskedWhileLinesAreHeldFindsThemInTheBox)
{
    auto responder = std::make_shared<TextAtBox>();
    auto old = platform::setResponder(responder);
    QPlainTextEdit box;
    responder->box = &box;
    {
        platform::BatchedLog log(&box);
        for (const QString& line : numbered("Processing Q", 1, 300))
            log.add(line);
        log.add("The restore is complete");
        platform::showOk("The restore is complete");
        EXPECT_EQ(log.held(), 0);
        log.add("Held when the log ends");
    }
    // A log that has ended puts nothing in at the next box.
    platform::askYesNo("Another question");
    platform::setResponder(old);
    const QString complete = (numbered("Processing Q", 1, 300) << "The restore is complete").join('\n');
    EXPECT_EQ(responder->logAtBox, QStringList({complete, complete}));
    EXPECT_EQ(responder->texts(), QStringList({"The restore is complete", "Another question"}));
}

TEST(BatchedLog, HeldLinesGoInWhenTheEventLoopTurns)
{
    QPlainTextEdit box;
    AppendCount count(box);
    platform::BatchedLog log(&box, 50);
    const QStringList lines = numbered("Processing Q", 1, 1000);
    for (const QString& line : lines)
        log.add(line);
    EXPECT_EQ(box.toPlainText(), "");
    QEventLoop loop;
    QObject::connect(box.document(), &QTextDocument::contentsChange, &loop, &QEventLoop::quit);
    bool gaveUp = false;
    QTimer::singleShot(60000, &loop, [&] {
        gaveUp = true;
        loop.quit();
    });
    loop.exec();
    ASSERT_FALSE(gaveUp) << "the held lines never went in";
    EXPECT_EQ(box.toPlainText(), lines.join('\n'));
    EXPECT_EQ(count.appends, 1);
    EXPECT_EQ(log.held(), 0);
}
