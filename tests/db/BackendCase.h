#pragma once
// A test case that runs on a folder's database file and on a schema of a database server.
#include "db/Database.h"
#include "support/PgTestServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

enum class Backend { File, Server };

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
