#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace testsupport {

// The build folder (where the programs and test peers are), also when a test program is
// run by hand rather than by CTest.
inline QString binaryDir()
{
    const QString env = qEnvironmentVariable("QN_TEST_BINARY_DIR");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath() + "/../..").canonicalPath();
}

} // namespace testsupport
