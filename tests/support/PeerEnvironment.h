#pragma once
// The environment of a second process that runs one test of this program (a peer): this
// process's own, without the sharding that ctest gives this run, so that the peer's test runs
// whichever share of the tests this process was given.
#include <QProcessEnvironment>

namespace testsupport {

inline QProcessEnvironment peerEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("GTEST_SHARD_STATUS_FILE"));
    return env;
}

} // namespace testsupport
