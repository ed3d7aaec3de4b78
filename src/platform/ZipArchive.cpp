/*
 * Writes and reads zip archives through libzip. The writer collects entries between begin() and
 * commit(); the files are read and compressed only in commit(), into a temporary archive that is
 * then renamed to the real name, so a failure leaves an earlier archive as it was. The reader
 * sends read(), test() and extractTo() through copyEntry(), which passes an entry on block by
 * block and checks each block against the limits first. Failures are returned as false, -1 or an
 * empty text, most with a message in error_.
 */
#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace platform {
namespace {

QString libzipText(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString archiveErrorText(zip* archive)
{
    return QString::fromLocal8Bit(zip_error_strerror(zip_get_error(archive)));
}

// libzip may hold a system error number or a zlib code in the same place; only the first is an
// errno value, so anything else gives 0.
int archiveSystemError(zip* archive)
{
    zip_error_t* e = zip_get_error(archive);
    return zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
}

void progressThunk(zip*, double done, void* state)
{
    auto* f = static_cast<std::function<void(double)>*>(state);
    // begin() registers this callback whether or not a progress function was set, so an empty one
    // is normal here.
    if (f && *f)
        (*f)(done);
}

// The compressor takes half a megabyte of state for each entry and gives it back after it.
// With the allocator's default thresholds every entry's memory went back to the system and
// came again page by page (a fault each), which cost far more than compressing a small file:
// freed memory is kept for reuse up to some megabytes instead, once for the process.
void keepFreedMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Blocks below 16 MiB now come from the heap, and free memory at its top goes back to the
        // system only beyond 32 MiB.
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
    });
}

} // namespace

// ---- writer ---------------------------------------------------------------------------

ZipWriter::ZipWriter(const QString& path) : path_(path)
{
    const QFileInfo info(path);
    // The temporary archive lies in the target's own folder, so the rename in commit() stays
    // within one file system: "/a/b.zip" is written as "/a/.b.zip.part".
    tempPath_ = info.dir().filePath("." + info.fileName() + ".part");
}

ZipWriter::~ZipWriter()
{
    discard();
}

void ZipWriter::setPassword(const QString& password)
{
    password_ = password.toUtf8();
}

void ZipWriter::setCompressionLevel(int level)
{
    // A level of 12 becomes 9 and -1 becomes 0; 0 stores entries uncompressed.
    level_ = std::clamp(level, 0, 9);
}

void ZipWriter::setProgress(std::function<void(double)> progress)
{
    progress_ = std::move(progress);
}

bool ZipWriter::isCompressedFormat(const QString& fileName)
{
    static const QStringList extensions = {"GIF", "PNG", "Z",   "ZIP", "ZOO", "ARC", "LZH", "ARJ", "TAZ",
                                           "TGZ", "LHA", "RAR", "ACE", "CAB", "GZ",  "GZIP", "JAR"};
    // Only the last extension counts: "a.tar.gz" is looked up as "GZ". A name without a dot is
    // taken as compressible.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 0 && extensions.contains(fileName.mid(dot + 1).toUpper());
}

void ZipWriter::fail(const QString& text, int number)
{
    error_ = text;
    errno_ = number;
}

bool ZipWriter::begin()
{
    // Drops an archive still open, its buffers and the entry count, so one writer can be started
    // again.
    discard();
    error_.clear();
    errno_ = 0;
    QFile::remove(tempPath_); // a temporary archive left behind by an earlier run
    int code = 0;
    archive_ = zip_open(QFile::encodeName(tempPath_).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive_) {
        zip_error_t e;
        // Takes the system error number from errno, so nothing that may change errno should come
        // between zip_open() and this call.
        zip_error_init_with_code(&e, code);
        fail(libzipText(&e), zip_error_system_type(&e) == ZIP_ET_SYS ? zip_error_code_system(&e) : 0);
        zip_error_fini(&e);
        return false;
    }
    // libzip keeps the address of progress_, so the writer must stay where it is in memory while
    // the archive is open. The 0.01 limits the calls to steps of about one percent.
    zip_register_progress_callback_with_state(archive_, 0.01, progressThunk, nullptr, &progress_);
    return true;
}

// Takes over `source` in every case: it is freed here if the archive does not accept it, and
// belongs to the archive afterwards. The archive must be open.
bool ZipWriter::addSource(zip_source_t* source, const QString& entryName)
{
    // Entries are stored without folders, so "docs/a.txt" becomes "a.txt", and a later "old/a.txt"
    // replaces it.
    const QByteArray name = ZipReader::baseName(entryName).toUtf8();
    if (name.isEmpty() || name == "." || name == "..") {
        zip_source_free(source);
        fail("The entry name " + entryName + " is not a file name", EINVAL);
        return false;
    }
    const zip_int64_t index = zip_file_add(archive_, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        fail(archiveErrorText(archive_), archiveSystemError(archive_));
        return false;
    }
    const auto i = zip_uint64_t(index);
    // Level 0 must select the store method below, because libzip reads 0 for deflate as its
    // default level.
    const int level = isCompressedFormat(entryName) ? 0 : level_;
    if (zip_set_file_compression(archive_, i, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, zip_uint32_t(level)) < 0
        || (!password_.isEmpty()
            && zip_file_set_encryption(archive_, i, ZIP_EM_TRAD_PKWARE, password_.constData()) < 0)) {
        fail(archiveErrorText(archive_), 0);
        // The archive owns the source by now, so the entry is deleted and the source is not freed
        // here.
        zip_delete(archive_, i);
        return false;
    }
    // Counts successful additions, replaced names included; commit() only asks whether there were
    // any.
    ++entries_;
    return true;
}

namespace {

// A file read for an archive entry: opened only while the archive writes that entry and
// closed before the next, so an archive of any number of files keeps one of them open.
struct LazyFile {
    QByteArray path;
    zip_uint64_t size = 0; // as the file was when added: the writer's progress within it
    time_t mtime = 0;
    int fd = -1;
    zip_error_t error;
};

// Opens a file for reading, regular files only (non-blocking, so that a pipe or device of
// that name cannot hang the open); the descriptor, or -1 with errno set.
int openRegular(const QByteArray& path, struct stat* st)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        // Callers pass a zeroed `st`, so a mode of 0 means that fstat() failed and errno holds the
        // reason. A directory gives EISDIR, a pipe or device EINVAL.
        const int e = S_ISDIR(st->st_mode) ? EISDIR : (st->st_mode == 0 ? errno : EINVAL);
        ::close(fd);
        // Set after close(), which may change errno itself.
        errno = e;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The callback through which libzip reads a LazyFile. READ is called between OPEN and CLOSE, and
// FREE comes last and ends the object. A command that fails leaves its reason in f->error, which
// libzip then fetches with ZIP_SOURCE_ERROR.
zip_int64_t lazyFileSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* f = static_cast<LazyFile*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN: {
        struct stat st {};
        f->fd = openRegular(f->path, &st);
        if (f->fd < 0) {
            zip_error_set(&f->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        return 0;
    }
    case ZIP_SOURCE_READ: {
        for (;;) {
            // One read is capped at 1 GiB. Fewer bytes than asked for are a valid answer; 0 means
            // the end of the file.
            const ssize_t n = ::read(f->fd, data, size_t(std::min<zip_uint64_t>(length, 1 << 30)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                zip_error_set(&f->error, ZIP_ER_READ, errno);
                return -1;
            }
            return n;
        }
    }
    case ZIP_SOURCE_CLOSE:
        if (f->fd >= 0)
            ::close(f->fd);
        // Marks the file as closed, so FREE does not close a descriptor number that may be in use
        // elsewhere by then.
        f->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->mtime = f->mtime;
        // The values noted by addFile(), so the file need not be opened for this answer.
        st->size = f->size;
        st->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&f->error, data, length);
    case ZIP_SOURCE_FREE:
        if (f->fd >= 0)
            ::close(f->fd);
        zip_error_fini(&f->error);
        delete f;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not offered, so libzip reads the file from start to end; -1 ends the list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&f->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

} // namespace

bool ZipWriter::addFile(const QString& file, const QString& entryName)
{
    if (!archive_) {
        fail("The archive has not been started", EINVAL);
        return false;
    }
    // Opened and closed here, so that a file that cannot be read is known now; it is opened
    // again when the archive writes its entry, and closed before the next entry.
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    const int fd = openRegular(path, &st);
    if (fd < 0) {
        // Saved first, as building the message may change errno.
        const int e = errno;
        fail((e == EISDIR || e == EINVAL ? "The file " + file + " is not a regular file"
                                          : "The file " + file + " cannot be opened"),
             e);
        return false;
    }
    ::close(fd);
    // Belongs to this function until the source exists; from then on the FREE command of
    // lazyFileSource() deletes it. That is why only the failure branch below deletes it by hand.
    auto* lazy = new LazyFile{path, zip_uint64_t(st.st_size), st.st_mtime, -1, {}};
    zip_error_init(&lazy->error);
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source = zip_source_function_create(lazyFileSource, lazy, &e);
    if (!source) {
        fail(libzipText(&e), 0);
        zip_error_fini(&e);
        zip_error_fini(&lazy->error);
        delete lazy;
        return false;
    }
    zip_error_fini(&e);
    return addSource(source, entryName.isEmpty() ? QFileInfo(file).fileName() : entryName);
}

bool ZipWriter::addData(const QString& entryName, const QByteArray& data)
{
    if (!archive_) {
        fail("The archive has not been started", EINVAL);
        return false;
    }
    // libzip is given a pointer and makes no copy (the 0 below tells it not to free the bytes), so
    // buffers_ keeps them alive until commit() or discard().
    buffers_.push_back(data);
    const QByteArray& kept = buffers_.back();
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source = zip_source_buffer_create(kept.constData(), zip_uint64_t(kept.size()), 0, &e);
    if (!source) {
        fail(libzipText(&e), 0);
        zip_error_fini(&e);
        return false;
    }
    zip_error_fini(&e);
    return addSource(source, entryName);
}

bool ZipWriter::commit()
{
    if (!archive_) {
        fail("The archive has not been started", EINVAL);
        return false;
    }
    // libzip writes no file for an archive without entries, so there would be nothing to rename.
    if (entries_ == 0) {
        fail("The archive holds no files", EINVAL);
        discard();
        return false;
    }
    keepFreedMemory();
    // The entries are read, compressed and written here, so a file that vanished since addFile()
    // fails at this point. On failure the archive stays open and discard() has to release it.
    if (zip_close(archive_) != 0) {
        fail(archiveErrorText(archive_), archiveSystemError(archive_));
        discard();
        return false;
    }
    // A successful zip_close() has freed the archive; the pointer must not reach discard().
    archive_ = nullptr;
    buffers_.clear();
    // Replaces an existing archive in one step, so other programs see either the old file or the
    // complete new one.
    if (::rename(QFile::encodeName(tempPath_).constData(), QFile::encodeName(path_).constData()) != 0) {
        fail("The archive " + path_ + " cannot be written", errno);
        QFile::remove(tempPath_);
        return false;
    }
    if (progress_)
        progress_(1.0);
    return true;
}

void ZipWriter::discard()
{
    if (archive_) {
        // Comes before buffers_.clear(), since the archive's sources still point into those
        // buffers.
        zip_discard(archive_);
        archive_ = nullptr;
        QFile::remove(tempPath_);
    }
    buffers_.clear();
    entries_ = 0;
}

// ---- reader ---------------------------------------------------------------------------

ZipReader::~ZipReader()
{
    close();
}

QString ZipReader::baseName(const QString& entryName)
{
    // Both separators count, whichever system wrote the archive: "a/b\c.txt" gives "c.txt".
    // Without one, cut is -1 and the whole name is returned; "docs/" gives an empty name, which
    // callers refuse.
    const qsizetype cut = std::max(entryName.lastIndexOf('/'), entryName.lastIndexOf('\\'));
    return entryName.mid(cut + 1);
}

bool ZipReader::open(const QString& path, const QString& password)
{
    close();
    error_.clear();
    duplicates_ = false;
    int code = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive_) {
        // With ZIP_CHECKCONS libzip refuses an archive in which two entries have the same name,
        // and reports it with this code.
        duplicates_ = code == ZIP_ER_EXISTS;
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error_ = "The archive " + path + " cannot be opened: " + libzipText(&e);
        zip_error_fini(&e);
        return false;
    }
    path_ = path;
    // The base for the whole-archive ratio in withinLimits().
    archiveBytes_ = QFileInfo(path).size();
    // A wrong password is not noticed here but when an encrypted entry is read.
    if (!password.isEmpty())
        zip_set_default_password(archive_, password.toUtf8().constData());
    return true;
}

void ZipReader::close()
{
    if (archive_) {
        zip_discard(archive_);
        archive_ = nullptr;
    }
}

QStringList ZipReader::entries() const
{
    QStringList names;
    if (!archive_)
        return names;
    const zip_int64_t n = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(archive_, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names << QString::fromUtf8(name);
    return names;
}

// Compares last name parts without regard to case, so "list.TXT" finds "Data/List.txt"; the first
// match wins. A name with a folder in it matches nothing. The result is a position in entries().
int ZipReader::find(const QString& name) const
{
    const QStringList all = entries();
    for (int i = 0; i < all.size(); ++i)
        if (baseName(all[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qint64 ZipReader::indexOf(const QString& entryName) const
{
    if (!archive_)
        return -1;
    // Unlike find(), this needs the entry's full name in its exact case; the result is negative
    // when there is none.
    return zip_name_locate(archive_, entryName.toUtf8().constData(), 0);
}

// The size the archive declares, read without unpacking; copyEntry() checks it against the real
// bytes.
qint64 ZipReader::entrySize(const QString& entryName) const
{
    const qint64 index = indexOf(entryName);
    if (index < 0)
        return -1;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return -1;
    return qint64(st.size);
}

// Unpacks one entry in blocks of up to 64 KiB and hands each to `sink`, which returns false to
// stop and then sets error_ itself. Blocks already handed over are not taken back on failure, so
// callers clear up what they stored. maxBytes must not be negative, as it is compared unsigned
// below.
bool ZipReader::copyEntry(qint64 index, const std::function<bool(const char*, qint64)>& sink, qint64 maxBytes)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) != 0) {
        error_ = archiveErrorText(archive_);
        return false;
    }
    // Refuses an oversized entry before unpacking it; the count in the loop covers entries that
    // declare no size or a wrong one.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
        error_ = QString("The entry %1 is larger than %2 bytes").arg(QString::fromUtf8(st.name)).arg(maxBytes);
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file) {
        error_ = "The entry " + QString::fromUtf8(st.name) + " cannot be read: " + archiveErrorText(archive_);
        return false;
    }
    char buffer[65536];
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            error_ = "The entry " + QString::fromUtf8(st.name) + " cannot be read: "
                     + QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(file)));
            ok = false;
            break;
        }
        // Reading has to go on until 0 is returned, because libzip compares the checksum at the
        // end of the data and reports a mismatch as a failed read.
        if (n == 0)
            break;
        total += n;
        if (total > maxBytes) {
            error_ = QString("The entry %1 is larger than %2 bytes").arg(QString::fromUtf8(st.name)).arg(maxBytes);
            ok = false;
            break;
        }
        // Checked before the sink gets the block, so bytes beyond a limit are never stored.
        if (!withinLimits(st, total, n)) {
            ok = false;
            break;
        }
        if (!sink(buffer, n)) {
            ok = false;
            break;
        }
    }
    zip_fclose(file);
    return ok;
}

// `total` is what the entry has given so far, this block included; `block` is the new part alone.
// The sums in limits_ run on from entry to entry, and blocks that are only tested count too.
bool ZipReader::withinLimits(const zip_stat_t& st, qint64 total, qint64 block)
{
    const QString name = QString::fromUtf8(st.name);
    auto exceeded = [&](const QString& text) {
        error_ = text;
        if (limits_)
            limits_->exceeded = true;
        return false;
    };
    // Holds even when no limits are set.
    if ((st.valid & ZIP_STAT_SIZE) && zip_uint64_t(total) > st.size)
        return exceeded(QString("The entry %1 holds more than the %2 bytes it declares").arg(name).arg(st.size));
    if (!limits_)
        return true;
    // With a ratio of 100, an allowance of 1000000 and 2000 packed bytes, the entry may unpack to
    // 1200000 bytes. The allowance leaves room for small files that pack very well.
    if (limits_->maxRatio > 0 && (st.valid & ZIP_STAT_COMP_SIZE) &&
        total > limits_->ratioAllowance + qint64(st.comp_size) * limits_->maxRatio)
        return exceeded(QString("The entry %1 expands more than %2 times").arg(name).arg(limits_->maxRatio));
    // The ratio holds for the whole archive too: many entries that each stay within it must
    // not together write more than the archive could ever hold.
    limits_->written += block;
    if (limits_->maxRatio > 0 && limits_->written > limits_->ratioAllowance + archiveBytes_ * limits_->maxRatio)
        return exceeded(QString("The archive expands more than %1 times").arg(limits_->maxRatio));
    // A negative value means that the space is not limited.
    if (limits_->remaining >= 0) {
        if (block > limits_->remaining) {
            // With nothing left, the next block of any entry fails as well.
            limits_->remaining = 0;
            return exceeded(QString("The entry %1 does not fit into the space left on the disk").arg(name));
        }
        limits_->remaining -= block;
    }
    return true;
}

bool ZipReader::read(const QString& entryName, QByteArray& data, qint64 maxBytes)
{
    data.clear();
    error_.clear();
    const qint64 index = indexOf(entryName);
    if (index < 0) {
        error_ = "The archive holds no entry " + entryName;
        return false;
    }
    const bool ok = copyEntry(
        index,
        [&](const char* bytes, qint64 n) {
            data.append(bytes, n);
            return true;
        },
        maxBytes);
    // A failure may come after some blocks were appended; the caller gets no partial data.
    if (!ok)
        data.clear();
    return ok;
}

bool ZipReader::test(const QString& entryName, qint64 maxBytes)
{
    error_.clear();
    const qint64 index = indexOf(entryName);
    if (index < 0) {
        error_ = "The archive holds no entry " + entryName;
        return false;
    }
    // Unpacks the whole entry and drops the bytes, so true means that it could be read to its end
    // with a matching checksum.
    return copyEntry(index, [](const char*, qint64) { return true; }, maxBytes);
}

// Returns the path of the file written, or an empty text on failure. `progress` gets the bytes of
// each block, not a running total.
QString ZipReader::extractTo(const QString& entryName, const QString& folder, qint64 maxBytes,
                             const std::function<void(qint64)>& progress)
{
    error_.clear();
    // Only the last part of the name is used, so "../../x" is written as "x" inside the folder;
    // the lookup below still takes the full name.
    const QString name = baseName(entryName);
    if (name.isEmpty() || name == "." || name == "..") {
        error_ = "The entry name " + entryName + " is not a file name";
        return QString();
    }
    const qint64 index = indexOf(entryName);
    if (index < 0) {
        error_ = "The archive holds no entry " + entryName;
        return QString();
    }
    const QString target = QDir(folder).filePath(name);
    // A new file is written in place and removed when it fails; an existing one is replaced
    // by a temporary file renamed over it when complete. Neither is forced to the disk file
    // by file, as unzip does not: a restore takes many small files.
    const QByteArray targetName = QFile::encodeName(target);
    QByteArray writtenName = targetName;
    // O_EXCL finds out whether the file exists and creates it in one step, so an existing file is
    // not truncated here.
    int fd = ::open(targetName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        writtenName = QFile::encodeName(QDir(folder).filePath("." + name + ".part"));
        // O_TRUNC empties a partial file left from an earlier attempt.
        fd = ::open(writtenName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        error_ = "The file " + target + " cannot be written: " + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    const bool ok = copyEntry(
        index,
        [&](const char* bytes, qint64 n) {
            qint64 done = 0;
            // write() may take only part of a block: after 40000 of 65536 bytes the loop goes on
            // with the other 25536.
            while (done < n) {
                const ssize_t w = ::write(fd, bytes + done, size_t(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    error_ = "The file " + target + " cannot be written: " + QString::fromLocal8Bit(std::strerror(errno));
                    return false;
                }
                done += w;
            }
            if (progress)
                progress(n);
            return true;
        },
        maxBytes);
    // Some file systems report a failed write only on closing, so the result counts.
    const bool closed = ::close(fd) == 0;
    if (ok && !closed)
        error_ = "The file " + target + " cannot be written: " + QString::fromLocal8Bit(std::strerror(errno));
    // The rename is the last condition, so it is tried only after a complete copy and a clean
    // close. On failure the file just written is removed, and one that existed before keeps its
    // content.
    if (!ok || !closed
        || (writtenName != targetName && ::rename(writtenName.constData(), targetName.constData()) != 0)) {
        // Here only the rename can have failed; other failures have set their message already.
        if (ok && closed)
            error_ = "The file " + target + " cannot be written: " + QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(writtenName.constData());
        return QString();
    }
    return target;
}

} // namespace platform
