#pragma once
// A test case that runs on a folder's database file and on a schema of a database server.
#include "db/Database.h"
#include "db/PgConnection.h"
#include "support/PgTestServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using testsupport::Backend;

struct BackendCase : ::testing::TestWithParam<Backend> {
    QTemporaryDir dir;
    testsupport::ServerFolder server;
    std::shared_ptr<db::Database> db;

    // Opens the folder's database on the case's backend; a case without a server is skipped.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString whyNot;
        if (GetParam() == Backend::Server && !server.route(dir.path(), &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        db = db::Database::openFolder(dir.path(), true);
    }
};

inline std::string backendName(const ::testing::TestParamInfo<Backend>& i)
{
    return i.param == Backend::File ? "File" : "Server";
}

// Runs `sql` on the server as another workstation would, and returns once `db` has heard the
// change announced (false when it has not within 10 seconds).
inline bool changedElsewhere(db::Database& db, const db::ServerAddress& address, const QString& sql)
{
    const qint64 before = db.dataVersion();
    db::PgConnection there(address);
    there.exec(sql);
    QElapsedTimer waited;
    waited.start();
    while (db.dataVersion() == before && waited.elapsed() < 10000)
        QThread::msleep(5);
    return db.dataVersion() != before;
}
