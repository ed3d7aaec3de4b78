// An exception that leaves a step of the user: a lost connection to the database server goes
// to the program's loss handler (the clerk is told, the window stays), anything else to the
// crash reporter.
#include "db/DbError.h"
#include "platform/CrashReportingApplication.h"

#include <gtest/gtest.h>
#include <stdexcept>

using platform::CrashReportingApplication;

namespace {

struct Seen {
    QStringList reported, lost;
    CrashReportingApplication::Reporter reporter() { return [this](const QString& w) { reported << w; }; }
    CrashReportingApplication::Reporter loss() { return [this](const QString& w) { lost << w; }; }
};

template <class E> std::exception_ptr thrown(const E& e) { return std::make_exception_ptr(e); }

} // namespace

TEST(UncaughtError, ALostServerIsToldAndEverythingElseIsACrash)
{
    Seen seen;
    const QString lost = "The connection to the database server was lost, and the server cannot be reached now (x)";
    CrashReportingApplication::handleUncaught(thrown(db::DbError(lost, db::ErrConnection)), seen.reporter(), seen.loss());
    CrashReportingApplication::handleUncaught(thrown(db::DbError("Table X does not exist", db::ErrNotFound)),
                                              seen.reporter(), seen.loss());
    CrashReportingApplication::handleUncaught(thrown(std::runtime_error("broken")), seen.reporter(), seen.loss());
    CrashReportingApplication::handleUncaught(thrown(42), seen.reporter(), seen.loss());
    EXPECT_EQ(seen.lost, QStringList{lost});
    EXPECT_EQ(seen.reported, (QStringList{"Table X does not exist", "broken", "Unknown error"}));

    // Without a loss handler a lost server is reported as before.
    Seen alone;
    CrashReportingApplication::handleUncaught(thrown(db::DbError(lost, db::ErrConnection)), alone.reporter(), {});
    EXPECT_EQ(alone.reported, QStringList{lost});
}
