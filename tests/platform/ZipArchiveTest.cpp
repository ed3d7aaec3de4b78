// Zip archives: encrypted entries read back with the reader and with the unzip command,
// base names only, temporary name until committed, unreadable files, size limits.
#include "platform/ZipArchive.h"
#include "support/Files.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>

using platform::ZipReader;
using platform::ZipWriter;

namespace {

using testsupport::readFile;
using testsupport::writeFile;

const QString kPassword = "s3cret-Zip";

// The fixed seed gives the same bytes on each run, and a shorter array is the beginning of a
// longer one. Such bytes hardly compress, so an entry made of them stays about as large in the
// archive as outside it.
QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    QRandomGenerator gen(42);
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

// Runs a command; its exit code and output.
int run(const QString& program, const QStringList& args, QByteArray* output = nullptr)
{
    QProcess p;
    // The tools' complaints on standard error land in the same output, so a failed assertion can
    // print them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // False when the program could not be started as well as when 30 seconds pass; both give -1,
    // and output is left as it was.
    if (!p.waitForFinished(30000))
        return -1;
    if (output)
        *output = p.readAll();
    // A crashed process has no meaningful exit code, so it too becomes -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder of its
// own, which goes with its contents when the test ends.
struct Zip : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

} // namespace

TEST_F(Zip, EncryptedArchiveReadsBackWithReaderAndUnzip)
{
    // 25 bytes repeated 500 times: 12,500 bytes that compress very well, next to 300,000 that
    // hardly do. The CR LF pairs would show up any conversion of line ends.
    const QByteArray text = QByteArray("first line\r\nsecond line\r\n").repeated(500);
    const QByteArray binary = randomBytes(300000);
    QDir().mkpath(path("in/sub"));
    writeFile(path("in/DBF1.TXT"), text);
    writeFile(path("in/sub/data.bin"), binary);

    ZipWriter writer(path("Archive.Zip"));
    writer.setPassword(kPassword);
    QList<double> progress;
    writer.setProgress([&](double d) { progress << d; });
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addFile(path("in/DBF1.TXT")));
    ASSERT_TRUE(writer.addFile(path("in/sub/data.bin")));
    ASSERT_TRUE(writer.addData("notes.txt", "made in memory"));
    EXPECT_FALSE(QFileInfo::exists(path("Archive.Zip"))) << "nothing at the archive's name before the commit";
    ASSERT_TRUE(writer.commit()) << writer.errorText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("Archive.Zip")));
    // The writer still tells its temporary path after the commit, but no file is there any more.
    EXPECT_FALSE(QFileInfo::exists(writer.temporaryPath()));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);

    ZipReader reader;
    ASSERT_TRUE(reader.open(path("Archive.Zip"), kPassword));
    EXPECT_EQ(reader.entries(), QStringList({"DBF1.TXT", "data.bin", "notes.txt"}));
    QByteArray got;
    // The third argument is a cap on the bytes read; 1 << 20 (1,048,576) leaves room for both
    // files.
    ASSERT_TRUE(reader.read("DBF1.TXT", got, 1 << 20)) << reader.errorText().toStdString();
    EXPECT_EQ(got, text);
    ASSERT_TRUE(reader.read("data.bin", got, 1 << 20));
    EXPECT_EQ(got, binary);
    EXPECT_EQ(reader.entrySize("data.bin"), binary.size());
    // The lookup ignores case and gives the position in the order of addition, so the first file
    // is 0.
    EXPECT_EQ(reader.find("dbf1.txt"), 0);

    // Every entry is encrypted (T/B in zipinfo's listing) and deflated at the highest level.
    QByteArray listing;
    ASSERT_EQ(run("zipinfo", {path("Archive.Zip")}, &listing), 0) << listing.constData();
    for (const char* name : {"DBF1.TXT", "data.bin", "notes.txt"}) {
        // When no line holds the name, value(0) gives an empty string, and the two checks below
        // fail instead of reading past the list.
        const QString line = QString::fromLatin1(listing).split('\n').filter(name).value(0);
        EXPECT_TRUE(line.contains(" defX ")) << line.toStdString();
        // The capital letter is what tells an encrypted entry from a plain one. The character
        // after it depends on the entry's extra fields, so anything but a space is accepted there.
        EXPECT_TRUE(line.contains(QRegularExpression(" [TB]\\S defX "))) << line.toStdString();
    }

    // The unzip command opens it with the password only.
    const QString out = path("out");
    QByteArray log;
    // With -o unzip overwrites without asking, so the second run cannot stop at a question about
    // files that the first one left.
    EXPECT_NE(run("unzip", {"-o", "-P", "wrong", path("Archive.Zip"), "-d", out}, &log), 0);
    ASSERT_EQ(run("unzip", {"-o", "-P", kPassword, path("Archive.Zip"), "-d", out}, &log), 0) << log.constData();
    EXPECT_EQ(readFile(QDir(out).filePath("DBF1.TXT")), text);
    EXPECT_EQ(readFile(QDir(out).filePath("data.bin")), binary);
    EXPECT_EQ(readFile(QDir(out).filePath("notes.txt")), "made in memory");
}

TEST_F(Zip, WrongOrMissingPasswordReadsNothing)
{
    ZipWriter writer(path("a.zip"));
    writer.setPassword(kPassword);
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addData("t.txt", QByteArray("content ").repeated(100)));
    ASSERT_TRUE(writer.commit());

    for (const QString& password : {QString("not it"), QString()}) {
        ZipReader reader;
        // Opening succeeds even with a wrong password, because the list of names in a zip is not
        // encrypted. The password matters first when an entry is read.
        ASSERT_TRUE(reader.open(path("a.zip"), password));
        QByteArray got;
        EXPECT_FALSE(reader.read("t.txt", got, 1 << 20)) << password.toStdString();
        EXPECT_TRUE(got.isEmpty());
        EXPECT_FALSE(reader.errorText().isEmpty());
        EXPECT_TRUE(reader.extractTo("t.txt", dir.path() + "/x", 1 << 20).isEmpty());
    }
}

TEST_F(Zip, EntriesAreStoredAndExtractedByBaseNameOnly)
{
    // An archive made elsewhere, with names that climb out of the folder or name folders.
    {
        int error = 0;
        // The archive is made with libzip directly, since ZipWriter would cut these names down to
        // their last part.
        zip_t* z = zip_open(path("foreign.zip").toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        const struct {
            const char* name;
            const char* data;
        } entries[] = {{"../../escape.txt", "up"}, {"/etc/absolute.txt", "abs"}, {"dir\\win.txt", "win"},
                       {"folder/", ""},           {"sub/..", "dots"}};
        for (const auto& e : entries) {
            // The final 0 leaves the buffer with the caller. libzip reads it as late as zip_close,
            // which works here because string literals live as long as the program.
            zip_source_t* s = zip_source_buffer(z, e.data, strlen(e.data), 0);
            ASSERT_GE(zip_file_add(z, e.name, s, 0), 0) << e.name;
        }
        // This is the step that writes the file; before it there is no finished archive to open.
        ASSERT_EQ(zip_close(z), 0);
    }
    const QString target = path("target");
    QDir().mkpath(target);
    ZipReader reader;
    ASSERT_TRUE(reader.open(path("foreign.zip")));
    // The entry is looked up by its full stored name, while the file written takes the part after
    // the last separator.
    EXPECT_EQ(reader.extractTo("../../escape.txt", target, 100), QDir(target).filePath("escape.txt"));
    EXPECT_EQ(reader.extractTo("/etc/absolute.txt", target, 100), QDir(target).filePath("absolute.txt"));
    // A backslash counts as a separator as well, although on this platform it could be part of a
    // file name.
    EXPECT_EQ(reader.extractTo("dir\\win.txt", target, 100), QDir(target).filePath("win.txt"));
    // Nothing follows the last separator here, and the next entry leaves "..": neither can name a
    // file, so both are refused.
    EXPECT_TRUE(reader.extractTo("folder/", target, 100).isEmpty());
    EXPECT_TRUE(reader.extractTo("sub/..", target, 100).isEmpty());
    EXPECT_EQ(readFile(QDir(target).filePath("escape.txt")), "up");
    // Hidden files are listed too, so a leftover under a dotted name would also fail this
    // comparison.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"absolute.txt", "escape.txt", "win.txt"}));
    EXPECT_FALSE(QFileInfo::exists(path("escape.txt")));
    // This is where the stored name would lead if taken literally: two levels up from target is
    // the parent of the test's folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("../escape.txt")));

    // The writer keeps base names too.
    ZipWriter writer(path("own.zip"));
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addData("../up/x.txt", "x"));
    // A refused entry does not spoil the writer: the commit below still succeeds with the one good
    // entry.
    EXPECT_FALSE(writer.addData("..", "y"));
    ASSERT_TRUE(writer.commit());
    ZipReader own;
    ASSERT_TRUE(own.open(path("own.zip")));
    EXPECT_EQ(own.entries(), QStringList({"x.txt"}));
}

TEST_F(Zip, FilesThatCannotBeReadAreReportedAndLeftOut)
{
    writeFile(path("good.txt"), "good");
    // The link itself exists but its target was never made, so the error expected is that of a
    // missing file.
    ASSERT_EQ(symlink(path("gone.txt").toUtf8().constData(), path("dangling.lnk").toUtf8().constData()), 0);
    QDir().mkpath(path("folder.dir"));
    // Opening a pipe for reading normally blocks until someone writes to it. No one does here, so
    // addFile must turn it down without waiting, or the test would hang.
    ASSERT_EQ(mkfifo(path("pipe.fifo").toUtf8().constData(), 0600), 0);

    ZipWriter writer(path("b.zip"));
    ASSERT_TRUE(writer.begin());
    EXPECT_TRUE(writer.addFile(path("good.txt")));
    const struct {
        const char* name;
        int error;
    } cases[] = {{"dangling.lnk", ENOENT}, {"missing.txt", ENOENT}, {"folder.dir", EISDIR}, {"pipe.fifo", 0}};
    for (const auto& c : cases) {
        EXPECT_FALSE(writer.addFile(path(c.name))) << c.name;
        // A 0 in the table means that no particular error number is required; the pipe is refused
        // for its kind, and the text naming it is still checked.
        if (c.error) {
            EXPECT_EQ(writer.errorNumber(), c.error) << c.name;
        }
        EXPECT_TRUE(writer.errorText().contains(c.name)) << writer.errorText().toStdString();
    }
    // The four refusals leave the writer usable, and the archive holds just the file that was
    // accepted.
    ASSERT_TRUE(writer.commit());
    ZipReader reader;
    ASSERT_TRUE(reader.open(path("b.zip")));
    EXPECT_EQ(reader.entries(), QStringList({"good.txt"}));
}

// Each file is open only while its entry is written: 5,000 files go into one archive under a
// limit of 1,024 open files.
TEST_F(Zip, ManyMoreFilesThanMayBeOpenAtOnce)
{
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    struct rlimit low = old;
    // Only the soft limit is lowered, and never above the hard one. The hard limit stays, because
    // an ordinary process could not raise it again.
    low.rlim_cur = std::min<rlim_t>(1024, old.rlim_max);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // The limit belongs to the whole process and would reach later tests. A destructor puts it
    // back even when an ASSERT leaves the test early.
    struct Restore {
        rlimit limit;
        ~Restore() { setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{old};

    QDir().mkpath(path("in"));
    // Padding to five digits names the files Q00000.XML to Q04999.XML, so the last one can be read
    // back by name below.
    const int files = 5000;
    for (int i = 0; i < files; ++i)
        writeFile(path(QString("in/Q%1.XML").arg(i, 5, 10, QChar('0'))), "<quote n=\"" + QByteArray::number(i) + "\"/>");
    ZipWriter writer(path("many.zip"));
    writer.setPassword(kPassword);
    ASSERT_TRUE(writer.begin());
    for (int i = 0; i < files; ++i)
        ASSERT_TRUE(writer.addFile(path(QString("in/Q%1.XML").arg(i, 5, 10, QChar('0'))))) << writer.errorText().toStdString();
    ASSERT_TRUE(writer.commit()) << writer.errorText().toStdString();

    ZipReader reader;
    ASSERT_TRUE(reader.open(path("many.zip"), kPassword));
    EXPECT_EQ(reader.entries().size(), files);
    QByteArray last;
    ASSERT_TRUE(reader.read("Q04999.XML", last, 1000));
    EXPECT_EQ(last, QByteArray("<quote n=\"4999\"/>"));
    QByteArray out;
    // With -t unzip decrypts and unpacks each entry in memory and compares its checksum, without
    // writing 5,000 files.
    EXPECT_EQ(run("unzip", {"-t", "-P", kPassword, path("many.zip")}, &out), 0) << out.toStdString();
}

// A file that goes between its addition and the writing of the archive fails the archive
// with the system's error number, and nothing is left behind.
TEST_F(Zip, AFileRemovedBeforeTheArchiveIsWrittenFailsIt)
{
    writeFile(path("a.txt"), "a");
    writeFile(path("b.txt"), "b");
    ZipWriter writer(path("c.zip"));
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addFile(path("a.txt")));
    ASSERT_TRUE(writer.addFile(path("b.txt")));
    // The addition has already succeeded, so the loss can come to light only when the commit reads
    // the contents.
    ASSERT_TRUE(QFile::remove(path("b.txt")));
    // One missing file fails the whole archive; a.txt alone is not delivered as a shorter one.
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ(writer.errorNumber(), ENOENT);
    EXPECT_FALSE(QFileInfo::exists(path("c.zip")));
    EXPECT_FALSE(QFileInfo::exists(writer.temporaryPath()));
}

TEST_F(Zip, DiscardedArchiveLeavesTheOldFileAndNoTemporaryFile)
{
    writeFile(path("c.zip"), "an older archive");
    writeFile(path("data.txt"), "new");
    {
        // The block ends the writer's life before the checks that follow, so they see what its
        // destructor leaves behind.
        ZipWriter writer(path("c.zip"));
        ASSERT_TRUE(writer.begin());
        ASSERT_TRUE(writer.addFile(path("data.txt")));
        EXPECT_EQ(readFile(path("c.zip")), "an older archive");
        // Left without commit: discarded.
    }
    EXPECT_EQ(readFile(path("c.zip")), "an older archive");
    // The exact list, hidden files included, shows that the temporary file is gone whatever its
    // name was.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"c.zip", "data.txt"}));

    // A committed archive replaces the older file.
    ZipWriter writer(path("c.zip"));
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addFile(path("data.txt")));
    ASSERT_TRUE(writer.commit());
    ZipReader reader;
    ASSERT_TRUE(reader.open(path("c.zip")));
    EXPECT_EQ(reader.entries(), QStringList({"data.txt"}));

    // An archive without entries is never put in place; neither is one in a missing folder.
    ZipWriter empty(path("empty.zip"));
    ASSERT_TRUE(empty.begin());
    EXPECT_FALSE(empty.commit());
    EXPECT_FALSE(QFileInfo::exists(path("empty.zip")));
    ZipWriter nowhere(path("no/such/folder/d.zip"));
    // The test leaves open which of the three steps notices the missing folder; what counts is
    // that they do not all succeed.
    EXPECT_FALSE(nowhere.begin() && nowhere.addData("x", "x") && nowhere.commit());
    EXPECT_FALSE(QFileInfo::exists(path("no/such/folder/d.zip")));
}

TEST_F(Zip, ReadsAreCappedAndCorruptArchivesRefused)
{
    ZipWriter writer(path("e.zip"));
    writer.setPassword(kPassword);
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addData("big.txt", QByteArray(10000, 'z')));
    ASSERT_TRUE(writer.commit());

    ZipReader reader;
    ASSERT_TRUE(reader.open(path("e.zip"), kPassword));
    QByteArray got;
    // The cap is inclusive: an entry of 10,000 bytes is refused at 9,999 and read at 10,000.
    EXPECT_FALSE(reader.read("big.txt", got, 9999));
    EXPECT_TRUE(reader.extractTo("big.txt", dir.path(), 9999).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("big.txt")));
    EXPECT_TRUE(reader.read("big.txt", got, 10000));
    EXPECT_FALSE(reader.read("absent.txt", got, 10000));

    writeFile(path("junk.zip"), "this is no zip archive");
    ZipReader junk;
    EXPECT_FALSE(junk.open(path("junk.zip")));
    EXPECT_TRUE(junk.errorText().contains("junk.zip"));
}

namespace {

// Makes an entry of an archive declare `declared` bytes in its local and central headers.
void declareSize(const QString& archive, const QByteArray& entry, quint32 declared)
{
    QByteArray data = readFile(archive);
    // The three positions count from the start of a header, since the local and the central header
    // hold the same fields at different places.
    auto patch = [&](const QByteArray& signature, int nameLengthAt, int nameAt, int sizeAt) {
        int patched = 0;
        // The signature may also turn up by chance inside packed data, so a hit counts only if the
        // entry's name stands at the expected place. The search goes on behind each hit.
        for (qsizetype at = data.indexOf(signature); at >= 0; at = data.indexOf(signature, at + 4)) {
            // Two bytes, the low one first: 07 00 for the 7 letters of big.dat. Without quint8 a
            // byte above 127 could turn negative and spoil the sum.
            const int nameLength = quint8(data[at + nameLengthAt]) | quint8(data[at + nameLengthAt + 1]) << 8;
            if (data.mid(at + nameAt, nameLength) != entry)
                continue;
            // The size is written low byte first as well: 1000 is 0x3E8 and becomes E8 03 00 00.
            for (int i = 0; i < 4; ++i)
                data[at + sizeAt + i] = char((declared >> (8 * i)) & 0xFF);
            ++patched;
        }
        return patched;
    };
    // Exactly one header of each kind must match, and both get the same size so that they agree
    // with each other. The file is written back only after both are patched.
    ASSERT_EQ(patch(QByteArray("PK\x03\x04", 4), 26, 30, 22), 1);
    ASSERT_EQ(patch(QByteArray("PK\x01\x02", 4), 28, 46, 24), 1);
    writeFile(archive, data);
}

} // namespace

TEST_F(Zip, AnEntryThatWritesMoreThanItDeclaresIsRefused)
{
    ZipWriter writer(path("lie.zip"));
    ASSERT_TRUE(writer.begin());
    ASSERT_TRUE(writer.addData("big.dat", QByteArray(300000, 'x')));
    ASSERT_TRUE(writer.commit());
    declareSize(path("lie.zip"), "big.dat", 1000);

    ZipReader reader;
    ASSERT_TRUE(reader.open(path("lie.zip"))) << reader.errorText().toStdString();
    // The reader passes on the declared size, not the 300,000 bytes that really come out.
    EXPECT_EQ(reader.entrySize("big.dat"), 1000);
    QDir().mkpath(path("out"));
    // The cap of 1 GiB is far above the content, so what stops the extraction is the declared
    // size.
    EXPECT_TRUE(reader.extractTo("big.dat", path("out"), qint64(1) << 30).isEmpty());
    EXPECT_EQ(reader.errorText(), "The entry big.dat holds more than the 1000 bytes it declares");
    EXPECT_TRUE(QDir(path("out")).isEmpty()) << "nothing of it is kept";
}

TEST_F(Zip, ExtractionLimitsCountWhatIsWritten)
{
    ZipWriter writer(path("l.zip"));
    ASSERT_TRUE(writer.begin());
    // 3 MiB of zeros deflate to a few kilobytes, far beyond a hundredfold expansion, while the
    // random entries stay near their 3,000 bytes.
    ASSERT_TRUE(writer.addData("zeros.dat", QByteArray(3 << 20, '\0')));
    ASSERT_TRUE(writer.addData("one.bin", randomBytes(3000)));
    ASSERT_TRUE(writer.addData("two.bin", randomBytes(3000)));
    ASSERT_TRUE(writer.commit());
    QDir().mkpath(path("out"));

    struct Case {
        const char* entry;
        // In order: the bytes that may still be written, -1 for no such limit; the highest
        // expansion, 0 for no check; and the bytes allowed before the expansion counts. So 3 MiB
        // of zeros pass with an allowance of 4 MiB, and 3,000 bytes fit into 3,000 but not into
        // 2,999.
        platform::ExtractLimits limits;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"zeros.dat", {-1, 100, 0}, false, "The entry zeros.dat expands more than 100 times"},
        {"zeros.dat", {-1, 100, 4 << 20}, true, ""}, // within the first allowance
        {"zeros.dat", {-1, 0, 0}, true, ""},
        {"one.bin", {2999, 0, 0}, false, "The entry one.bin does not fit into the space left on the disk"},
        {"one.bin", {3000, 0, 0}, true, ""},
    };
    for (const Case& c : cases) {
        // A copy, because the reader keeps its account in the limits it is given, and the table is
        // constant.
        platform::ExtractLimits limits = c.limits;
        ZipReader reader;
        ASSERT_TRUE(reader.open(path("l.zip")));
        reader.setLimits(&limits);
        const QString written = reader.extractTo(c.entry, path("out"), qint64(1) << 30);
        EXPECT_EQ(!written.isEmpty(), c.ok) << c.entry << " " << reader.errorText().toStdString();
        EXPECT_EQ(reader.errorText(), c.error);
        // The flag is set when one of these limits stopped the extraction, which lets a caller
        // tell that from success without reading the text.
        EXPECT_EQ(limits.exceeded, !c.ok);
        EXPECT_EQ(QFileInfo::exists(QDir(path("out")).filePath(c.entry)), c.ok);
        // Several cases extract the same entry, so each must start without the file of the one
        // before, or a refused case could find an old file.
        QFile::remove(QDir(path("out")).filePath(c.entry));
    }

    // One budget serves several extractions.
    platform::ExtractLimits shared{5000, 0, 0};
    ZipReader reader;
    ASSERT_TRUE(reader.open(path("l.zip")));
    reader.setLimits(&shared);
    EXPECT_FALSE(reader.extractTo("one.bin", path("out"), 10000).isEmpty());
    // 5,000 less the 3,000 bytes of one.bin. The 2,000 left are too few for two.bin, although the
    // cap of 10,000 would let it through.
    EXPECT_EQ(shared.remaining, 2000);
    EXPECT_TRUE(reader.extractTo("two.bin", path("out"), 10000).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("out/two.bin")));
}

TEST_F(Zip, CompressedFormatsAreStoredAndDuplicateNamesRefused)
{
    ZipWriter writer(path("c.zip"));
    ASSERT_TRUE(writer.begin());
    // The name decides, not the content: 20,000 equal bytes would shrink to almost nothing, yet
    // the entry is stored. Capitals in the extension make no difference.
    ASSERT_TRUE(writer.addData("picture.PNG", QByteArray(20000, 'p')));
    ASSERT_TRUE(writer.addData("inner.zip", QByteArray(20000, 'z')));
    ASSERT_TRUE(writer.addData("table.ADT", QByteArray(20000, 't')));
    ASSERT_TRUE(writer.commit());
    QByteArray listing;
    ASSERT_EQ(run("zipinfo", {path("c.zip")}, &listing), 0);
    for (const QString& line : QString::fromLocal8Bit(listing).split('\n')) {
        // The name is the last column of zipinfo's lines, so endsWith picks the entry's own line.
        if (line.endsWith("picture.PNG") || line.endsWith("inner.zip")) {
            EXPECT_TRUE(line.contains(" stor ")) << line.toStdString();
        }
        if (line.endsWith("table.ADT")) {
            EXPECT_TRUE(line.contains(" defX ")) << line.toStdString();
        }
    }
    for (const char* name : {"a.gz", "B.Z", "c.jar", "d.TGZ"})
        EXPECT_TRUE(ZipWriter::isCompressedFormat(name)) << name;
    // The whole extension must match: "zip" has no dot before it, and "zipx" merely begins like a
    // known one.
    for (const char* name : {"a.adt", "zip", "b.zipx", "c.pdf"})
        EXPECT_FALSE(ZipWriter::isCompressedFormat(name)) << name;

    // Python's zipfile accepts a second entry of the same name with a mere warning, silenced here,
    // and so makes the archive with two a.txt entries.
    ASSERT_EQ(run("python3", {"-c",
                              "import zipfile,sys,warnings\nwarnings.simplefilter('ignore')\n"
                              "z=zipfile.ZipFile(sys.argv[1],'w')\nz.writestr('a.txt','1')\nz.writestr('a.txt','2')\n"
                              "z.close()\n",
                              path("dup.zip")}),
              0);
    ZipReader reader;
    EXPECT_FALSE(reader.open(path("dup.zip")));
    EXPECT_TRUE(reader.duplicateEntries());
    // The same reader can be used again after a refusal, and opening another archive clears the
    // duplicate flag.
    EXPECT_TRUE(reader.open(path("c.zip")));
    EXPECT_FALSE(reader.duplicateEntries());
}
