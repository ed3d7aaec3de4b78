#pragma once
// Zip archives over libzip: a writer that builds an archive under a temporary name and puts
// it in place only when it is complete, and a reader. Entries may be encrypted with the
// traditional PKWARE method. Entries are stored and extracted by base name only, so nothing
// in an archive can name a path outside the folder it is extracted into.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <list>

struct zip;
struct zip_source;
struct zip_stat;

namespace platform {

class ZipWriter {
public:
    // An archive that becomes `path` when commit() succeeds. Until then it is written as
    // "." + name + ".part" in the same folder, and `path` is not touched.
    explicit ZipWriter(const QString& path);
    ~ZipWriter(); // discards an archive that was not committed
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Traditional PKWARE encryption of the entries added afterwards (empty: none).
    void setPassword(const QString& password);
    // Deflate level 1 to 9 of the entries added afterwards (default 9); 0 stores them.
    // Entries whose names end in the extension of a compressed format are always stored.
    void setCompressionLevel(int level);
    // Whether a file name's extension marks a format that is compressed already.
    static bool isCompressedFormat(const QString& fileName);
    // Called while commit() writes, with the part done from 0.0 to 1.0.
    void setProgress(std::function<void(double)> progress);

    // Starts the temporary archive; false when it cannot be made (see errorText()).
    bool begin();
    // Adds a file under its base name (or `entryName`'s base name). The file is opened at
    // once to see that it can be read; when that fails the entry is left out, errorNumber()
    // holds the system's error number and the result is false. It is opened again only while
    // commit() writes its entry and closed before the next, so any number of files may be
    // added. Regular files only.
    bool addFile(const QString& file, const QString& entryName = QString());
    bool addData(const QString& entryName, const QByteArray& data);
    int entryCount() const { return entries_; }

    // Writes the archive and renames it to its path, replacing an older file of that name.
    // False when anything failed; then nothing is left at the path or under the temporary name.
    bool commit();
    // Drops the temporary archive.
    void discard();

    QString path() const { return path_; }
    QString temporaryPath() const { return tempPath_; }
    int errorNumber() const { return errno_; }
    QString errorText() const { return error_; }

private:
    bool addSource(::zip_source* source, const QString& entryName);
    void fail(const QString& text, int number);

    QString path_;
    QString tempPath_;
    zip* archive_ = nullptr;
    QByteArray password_;
    int level_ = 9;
    int entries_ = 0;
    std::function<void(double)> progress_;
    std::list<QByteArray> buffers_; // data of addData() entries, kept until the archive is written
    int errno_ = 0;
    QString error_;
};

// Limits on what extraction really writes, counted block by block while it writes (the sizes
// an archive declares are not trusted). One budget may serve several extractions.
struct ExtractLimits {
    qint64 remaining = -1; // bytes all extractions together may still write; -1: no limit
    // Most bytes an entry may write per byte it takes in the archive, and most bytes all
    // extractions together may write per byte of the archive file; 0: none.
    int maxRatio = 0;
    qint64 ratioAllowance = 0; // bytes an entry, and the archive, may write before the ratio counts
    bool exceeded = false;     // set when an extraction was refused for passing a limit
    qint64 written = 0;        // bytes all extractions together have written
};

class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens an archive for reading; `password` opens encrypted entries.
    bool open(const QString& path, const QString& password = QString());
    void close();
    bool isOpen() const { return archive_ != nullptr; }

    // Entry names as stored.
    QStringList entries() const;
    // The index of the entry whose base name matches (without regard to case); -1 when none.
    int find(const QString& baseName) const;
    // The uncompressed size of an entry; -1 when there is none of that name.
    qint64 entrySize(const QString& entryName) const;

    // The content of an entry, refused when it is larger than maxBytes. False on failure,
    // a wrong password included (see errorText()).
    bool read(const QString& entryName, QByteArray& data, qint64 maxBytes);
    // Writes an entry into `folder` under the entry's base name, through a temporary file
    // that replaces the target only when the entry was read completely and checked.
    // Returns the path written, or an empty text on failure. Names that are empty, "." or
    // ".." after the folder parts are dropped are refused. `progress`, when given, is told
    // the bytes written by each block.
    QString extractTo(const QString& entryName, const QString& folder, qint64 maxBytes,
                      const std::function<void(qint64)>& progress = {});
    // Reads an entry to its end without keeping it, as extraction would (the password, the
    // checksum, the limits); false with errorText() when it could not be read.
    bool test(const QString& entryName, qint64 maxBytes);

    QString errorText() const { return error_; }
    // True when open() failed because two entries have the same name.
    bool duplicateEntries() const { return duplicates_; }
    // Limits for the extractions that follow (null: none); the reader does not own them.
    // An entry that writes more than its declared size is refused in any case.
    void setLimits(ExtractLimits* limits) { limits_ = limits; }

    // The base name of an entry name: the part after the last '/' or '\'.
    static QString baseName(const QString& entryName);

private:
    qint64 indexOf(const QString& entryName) const;
    // Counts a block written; false (errorText() says why) when a limit is passed.
    bool withinLimits(const zip_stat& st, qint64 total, qint64 block);
    bool copyEntry(qint64 index, const std::function<bool(const char*, qint64)>& sink, qint64 maxBytes);

    zip* archive_ = nullptr;
    QString path_;
    qint64 archiveBytes_ = 0; // the size of the archive file
    QString error_;
    bool duplicates_ = false;
    ExtractLimits* limits_ = nullptr;
};

} // namespace platform
