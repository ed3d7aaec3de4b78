/*
 * Grants each lock in two steps: the tables records_, shared_ and exclusive_ settle it within the
 * process, then setLock asks the operating system. The first step is needed because a new lock
 * over one held through the same descriptor converts it instead of being refused. An entry is made
 * or a state changed to "held" only after the system agreed, so a refusal leaves nothing behind.
 * The virtual methods replace the second step alone, while the counting stays here.
 */
#include "db/LockFile.h"

#include "db/DbError.h"

#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {
// Table 3, record 5 gives 3 * 4294967296 + 5 = 12884901893. Record numbers must stay below 2^32,
// or they would run into the next table's range.
qint64 LockFile::offsetOf(int tableId, qint64 recno) { return (static_cast<qint64>(tableId) << 32) + recno; }

LockFile::LockFile(const QString& path)
    : path_(path)
{
    const QByteArray p = path.toLocal8Bit();
    // Close-on-exec matters for the locks: a program started from here that inherited the
    // descriptor would keep them alive after this process closed it.
    fd_ = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A file that cannot be written is opened for reading. Shared locks still work on it, but the
    // system refuses exclusive ones, so record locks and exclusive opens then fail.
    if (fd_ < 0)
        fd_ = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw DbError(QString("Cannot open the lock file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))),
                      ErrExclusive);
}

LockFile::~LockFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool LockFile::setLock(qint64 offset, short type)
{
    struct flock fl;
    // The zeroing is required: these lock commands demand that l_pid be 0.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    // The call does not wait for a lock held elsewhere. Only an interruption by a signal is tried
    // again; a conflict and any other error both come back as false.
    for (;;) {
        if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno == EINTR)
            continue;
        return false;
    }
}

QList<qint64> LockFile::takeSharedTogether(const QList<qint64>&) { return {}; }

QList<qint64> LockFile::beginOpening(const QList<int>& tableIds)
{
    QList<qint64> offsets;
    for (int id : tableIds)
        if (!exclusive_.value(id) && shared_.value(id) == 0 && !offsets.contains(offsetOf(id, 0)))
            offsets << offsetOf(id, 0);
    return offsets.isEmpty() ? offsets : takeSharedTogether(offsets);
}

void LockFile::endOpening(const QList<qint64>& taken)
{
    for (qint64 offset : taken) {
        // The upper half of the offset is the table number: 12884901888 >> 32 is 3. A lock that an
        // open has come to use meanwhile stays, and goes with that open's close.
        const int id = static_cast<int>(offset >> 32);
        if (!exclusive_.value(id) && shared_.value(id) == 0)
            setLock(offset, F_UNLCK);
    }
}

bool LockFile::lockRecord(int tableId, qint64 recno, const void* owner)
{
    const auto key = std::make_pair(tableId, recno);
    auto it = records_.find(key);
    // Repeated locks by one owner are not counted, so a single unlockRecord gives the record back
    // however often it was locked.
    if (it != records_.end())
        return it.value() == owner;
    if (!setLock(offsetOf(tableId, recno), F_WRLCK))
        return false;
    records_.insert(key, owner);
    return true;
}

QList<qint64> LockFile::lockRecordsTogether(int tableId, const QList<qint64>& recnos, const void* owner)
{
    // A record named more than once is asked for once, and refused once.
    QList<qint64> refused, asked;
    QSet<qint64> named;
    for (qint64 recno : recnos) {
        if (named.contains(recno))
            continue;
        named.insert(recno);
        const auto it = records_.constFind(std::make_pair(tableId, recno));
        if (it == records_.constEnd())
            asked << offsetOf(tableId, recno);
        else if (it.value() != owner)
            refused << recno;
    }
    if (asked.isEmpty())
        return refused;
    const QList<qint64> taken = takeExclusiveTogether(asked);
    const QSet<qint64> had(taken.begin(), taken.end());
    // What was asked for but not taken is refused. Taking away the table's offset 0 gives the
    // record number back.
    for (qint64 offset : asked) {
        const qint64 recno = offset - offsetOf(tableId, 0);
        if (had.contains(offset))
            records_.insert(std::make_pair(tableId, recno), owner);
        else
            refused << recno;
    }
    return refused;
}

QList<qint64> LockFile::takeExclusiveTogether(const QList<qint64>& offsets)
{
    QList<qint64> taken;
    for (qint64 offset : offsets)
        if (setLock(offset, F_WRLCK))
            taken << offset;
    return taken;
}

bool LockFile::lockRecordReading(int tableId, qint64 recno, const void* owner, const std::function<void()>& read)
{
    const auto key = std::make_pair(tableId, recno);
    auto it = records_.find(key);
    if (it != records_.end()) {
        if (it.value() != owner)
            return false;
        // The read runs even when the lock was held already. If it throws here, that earlier lock
        // stays.
        read();
        return true;
    }
    if (!setLockReading(offsetOf(tableId, recno), read))
        return false;
    records_.insert(key, owner);
    return true;
}

bool LockFile::setLockReading(qint64 offset, const std::function<void()>& read)
{
    // The lock comes before the read, so that no other holder can change the record between the
    // two. When the read throws, the exception also passes lockRecordReading before it makes its
    // entry.
    if (!setLock(offset, F_WRLCK))
        return false;
    try {
        read();
    } catch (...) {
        setLock(offset, F_UNLCK);
        throw;
    }
    return true;
}

bool LockFile::lockRecordAdded(int tableId, const QString& table, const void* owner, quint64 insertId,
                               const std::function<qint64()>& settle, qint64& recno)
{
    recno = 0;
    if (!setLockAdded(tableId, table, insertId, settle, recno))
        return false;
    records_.insert(std::make_pair(tableId, recno), owner);
    return true;
}

bool LockFile::setLockAdded(int tableId, const QString&, quint64, const std::function<qint64()>& settle, qint64& recno)
{
    // The number must be known first, since the lock's offset is made from it. When the lock is
    // then refused, recno still names the added record although the result is false.
    recno = settle();
    return recno > 0 && setLock(offsetOf(tableId, recno), F_WRLCK);
}

void LockFile::unlockRecord(int tableId, qint64 recno, const void* owner)
{
    const auto key = std::make_pair(tableId, recno);
    auto it = records_.find(key);
    if (it == records_.end() || it.value() != owner)
        return;
    records_.erase(it);
    setLock(offsetOf(tableId, recno), F_UNLCK);
}

bool LockFile::holdsRecord(int, qint64) const
{
    // A lock file gives a record's lock back at once.
    return false;
}

bool LockFile::isRecordLockedHere(int tableId, qint64 recno) const
{
    return records_.contains(std::make_pair(tableId, recno));
}

bool LockFile::openShared(int tableId) { return openSharedAhead(tableId) && confirmOpen(tableId); }

bool LockFile::openSharedAhead(int tableId)
{
    if (exclusive_.value(tableId))
        return false;
    // Only the first shared open asks for the lock; later ones just raise the count. Each open
    // needs its own closeShared, and the last of them lets the lock go.
    int& n = shared_[tableId];
    if (n == 0 && !lockAhead(offsetOf(tableId, 0)))
        return false;
    ++n;
    return true;
}

bool LockFile::lockAhead(qint64 offset) { return setLock(offset, F_RDLCK); }

bool LockFile::confirmAhead(qint64) { return true; }

// To be called once after an openSharedAhead that succeeded, since a failure takes back the one
// count added there.
bool LockFile::confirmOpen(int tableId)
{
    if (confirmAhead(offsetOf(tableId, 0)))
        return true;
    --shared_[tableId];
    return false;
}

bool LockFile::openExclusive(int tableId)
{
    // Our own shared opens must be ruled out here: setLock would turn their lock into an exclusive
    // one under them.
    if (exclusive_.value(tableId) || shared_.value(tableId) > 0)
        return false;
    if (!setLock(offsetOf(tableId, 0), F_WRLCK))
        return false;
    exclusive_[tableId] = true;
    return true;
}

void LockFile::closeShared(int tableId)
{
    int& n = shared_[tableId];
    if (n <= 0)
        return;
    if (--n == 0)
        setLock(offsetOf(tableId, 0), F_UNLCK);
}

void LockFile::closeExclusive(int tableId)
{
    if (!exclusive_.value(tableId))
        return;
    exclusive_[tableId] = false;
    setLock(offsetOf(tableId, 0), F_UNLCK);
}

bool LockFile::downgradeToShared(int tableId)
{
    if (!exclusive_.value(tableId))
        return false;
    // A read lock over our own write lock converts it in one step.
    if (!setLock(offsetOf(tableId, 0), F_RDLCK))
        return false;
    exclusive_[tableId] = false;
    // The former exclusive open now counts as one shared open and is to be ended with closeShared.
    shared_[tableId] = 1;
    return true;
}

bool LockFile::upgradeToExclusive(int tableId)
{
    // With a count of 2 another cursor here still shares the table, so only exactly 1 may go on.
    // If another process shares it, setLock fails and our shared lock and count stay as they were.
    if (exclusive_.value(tableId) || shared_.value(tableId) != 1)
        return false;
    if (!setLock(offsetOf(tableId, 0), F_WRLCK))
        return false;
    shared_[tableId] = 0;
    exclusive_[tableId] = true;
    return true;
}

} // namespace db
