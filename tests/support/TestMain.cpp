// Test entry point: a QApplication on the offscreen platform, then GoogleTest.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The offscreen platform warns about every top-level window it cannot size; the warning
// says nothing about the code under test.
QtMessageHandler previousHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints")) || message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    // A screen that looks up a box by a name it does not have is a fault of the program: in
    // use it is only logged, here it fails the test that ran into it.
    if (context.category && qstrcmp(context.category, "quintarell.booking.boxes") == 0)
        ADD_FAILURE() << message.toStdString();
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

int main(int argc, char** argv)
{
    previousHandler = qInstallMessageHandler(quietHandler);
    // A home of its own for each test program: settings and other files the code keeps in
    // the user's folders are never shared with the user or with test programs running at
    // the same time. Programs the tests start inherit it.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray homePath = QFile::encodeName(home.path());
    qputenv("HOME", homePath);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(home.path()).filePath(".config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(home.path()).filePath(".local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir(home.path()).filePath(".cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(QDir(home.path()).filePath(".local/state")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quintarell");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
