// Programs, documents and web pages through the desktop, and the dial-up stand-in.
#include "platform/Desktop.h"
#include "platform/DialUp.h"
#include "support/QtPrinters.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Takes the URLs the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Holds the URLs in the order the desktop received them, so a test can check both how many
    // were opened and which came first.
    QList<QUrl> opened;
public slots:
    // Qt finds this slot by the name "open" at run time, so it must stay a slot that takes one
    // QUrl. A renamed slot would still compile, but no URL would arrive.
    void open(const QUrl& url) { opened << url; }
};

// URL handlers belong to the whole process, one per scheme, so they are set only while this object
// lives. The destructor's body runs before its members are destroyed, so the recorder still exists
// when its handlers are taken away.
struct Handlers {
    UrlRecorder recorder;
    Handlers()
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    ~Handlers()
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
};

} // namespace

TEST(Desktop, ParametersAreSplitLikeACommandLineWithoutAShell)
{
    // The double quotes hold the blank inside one parameter and are dropped; the backslashes stay
    // as they are.
    EXPECT_EQ(platform::splitParameters(R"("C:\Data\Month end.pdf" /p)"),
              QStringList({R"(C:\Data\Month end.pdf)", "/p"}));
    // Only the blanks separate here: the semicolon, the pipe and the $( ) stay plain text, which
    // gives seven parameters.
    EXPECT_EQ(platform::splitParameters("a; rm -rf x | y $(z)"), QStringList({"a;", "rm", "-rf", "x", "|", "y", "$(z)"}));
    EXPECT_EQ(platform::splitParameters(""), QStringList());
}

TEST(Desktop, ProgramsGetTheirArgumentsAsTheyAreAndAreWaitedFor)
{
    QTemporaryDir dir;
    // With a shell or a second split in between, this name would turn into other files or a
    // command. The count of two files below shows that it arrived whole.
    const QString odd = QDir(dir.path()).filePath("a b;$(echo c)");
    // The program has ended by the time the call returns: the file is there.
    ASSERT_TRUE(platform::startAndWait("\"/usr/bin/touch\"", {odd, QDir(dir.path()).filePath("second")}));
    EXPECT_TRUE(QFileInfo::exists(odd));
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath("second")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A program name is found on the search path.
    EXPECT_TRUE(platform::startAndWait("true", {}));
    EXPECT_FALSE(platform::startAndWait("/no/such/program", {}));
    EXPECT_FALSE(platform::startAndWait("", {}));
}

TEST(Desktop, DocumentsAndWebPagesGoToTheDesktop)
{
    Handlers handlers;
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("Invoice 123.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The quoted path names a document and not a program, so the same call hands it to the desktop
    // and still returns true.
    EXPECT_TRUE(platform::startAndWait("\"" + pdf + "\"", {}));
    ASSERT_EQ(handlers.recorder.opened.size(), 1);
    EXPECT_EQ(handlers.recorder.opened[0], QUrl::fromLocalFile(pdf));

    // Emptied so that the count below covers the web addresses alone.
    handlers.recorder.opened.clear();
    EXPECT_TRUE(platform::openWebAddress("https://www.example.com/quotes"));
    EXPECT_TRUE(platform::openWebAddress("www.example.com"));
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://example.com/x"})
        EXPECT_FALSE(platform::openWebAddress(refused)) << refused;
    // Two addresses accepted, two recorded. The file address also has a handler here, so it would
    // show up if it were passed on.
    ASSERT_EQ(handlers.recorder.opened.size(), 2);
    EXPECT_EQ(handlers.recorder.opened[0].toString(), "https://www.example.com/quotes");
    EXPECT_EQ(handlers.recorder.opened[1].host(), "www.example.com");
}

TEST(Desktop, AnExecutableDocumentIsOpenedNeverRun)
{
    Handlers handlers;
    QTemporaryDir dir;
    // A "PDF" with the executable bit that would leave a mark if it were started.
    const QString pdf = QDir(dir.path()).filePath("001200612.PDF");
    const QString mark = QDir(dir.path()).filePath("ran");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    f.close();
    // Without this bit the script could not be started at all, and the missing mark would prove
    // nothing.
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    EXPECT_TRUE(platform::openDocument("\"" + pdf + "\""));
    ASSERT_EQ(handlers.recorder.opened.size(), 1);
    EXPECT_EQ(handlers.recorder.opened[0], QUrl::fromLocalFile(pdf));
    EXPECT_FALSE(QFileInfo::exists(mark));
    // Nothing to open.
    EXPECT_FALSE(platform::openDocument(QDir(dir.path()).filePath("missing.pdf")));
    // A folder exists but is no document. The count below stays at one after the missing file, the
    // folder and the empty name.
    EXPECT_FALSE(platform::openDocument(dir.path()));
    EXPECT_FALSE(platform::openDocument(""));
    EXPECT_EQ(handlers.recorder.opened.size(), 1);
}

TEST(Desktop, DialUpNeverDials)
{
    EXPECT_TRUE(platform::dialUpConnectionActive());
    EXPECT_TRUE(platform::dialDefaultConnection());
}

#include "DesktopTest.moc"
