// A record added in a transaction and changed at once, the way the statistics are kept (seek
// the key; when it is missing add the record; then lock it and change it): on a server the
// lock goes with the insert, in one round trip, and a small table read whole keeps the records
// its cursor added and changed, so its seeks and walks ask nothing more. What is stored, what
// a refused lock says and what the other workstation sees are the same on both backends.
#include "BackendCase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/LockFile.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "support/RecordFreeElsewhere.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace db;

namespace {

// A small table of totals by code, with a text key as the statement of income has.
struct AddedRecord : BackendCase {
    Table t;

    void SetUp() override
    {
        BackendCase::SetUp();
        if (IsSkipped())
            return;
        TableDef d;
        d.name = "SUMS";
        d.fields = {charField("CODE", 4), numField("M1", 10, 2), numField("M2", 10, 2)};
        d.indexes = {{"CODE", "CODE", "", false, false}};
        db->createTable(d);
        open(t);
        for (const char* code : {"10", "30", "50"}) {
            t.append();
            t["CODE"].setAsString(code);
            t["M1"].setAsFloat(1);
            t["M2"].setAsFloat(0);
            t.post();
        }
    }

    void open(Table& table)
    {
        table.setFolder(dir.path());
        table.setTableName("SUMS");
        table.setIndexName("CODE");
        table.open();
    }

    bool onServer() const { return GetParam() == Backend::Server; }

    quint64 trips() const { return onServer() ? PgConnection::roundTrips() : 0; }

    // Seeks the code; when it is missing adds it (after a walk to the last record, as the
    // program does before it appends), then locks the record and adds `amount` to M2.
    void addTo(const QString& code, double amount)
    {
        if (!t.seek(code, SeekMode::Exact)) {
            t.last();
            t.insert();
            t["CODE"].setAsString(code);
            t["M1"].setAsFloat(0);
            t["M2"].setAsFloat(0);
            t.post();
        }
        t.edit();
        t["M2"].setAsFloat(t["M2"].asFloat() + amount);
        t.post();
    }

    // Every record as a fresh cursor reads it, in the index's order: code=M1/M2.
    QStringList stored()
    {
        Table fresh;
        open(fresh);
        QStringList rows;
        for (fresh.first(); !fresh.eof(); fresh.next())
            rows << QString("%1=%2/%3")
                        .arg(fresh["CODE"].asString())
                        .arg(fresh["M1"].asFloat())
                        .arg(fresh["M2"].asFloat());
        return rows;
    }

    // Another workstation holds the lock of record `recno` of SUMS while `hold` lives.
    struct Held {
        std::unique_ptr<LockFile> file;
        std::unique_ptr<PgConnection> there;
        QString space;
        qint64 recno = 0;
        ~Held()
        {
            if (there)
                there->exec(QString("SELECT pg_advisory_unlock(%1, %2)").arg(space).arg(recno));
        }
    };
    std::unique_ptr<Held> holdElsewhere(qint64 recno)
    {
        auto h = std::make_unique<Held>();
        h->recno = recno;
        if (onServer()) {
            h->there = std::make_unique<PgConnection>(server.address());
            h->space = QString::number(h->there->lockSpace(db->tableId("SUMS")));
            EXPECT_EQ(h->there->queryValue(QString("SELECT pg_try_advisory_lock(%1, %2)").arg(h->space).arg(recno)), "t");
        } else {
            h->file = std::make_unique<LockFile>(db->locks().path());
            EXPECT_TRUE(h->file->lockRecord(db->tableId("SUMS"), recno, h.get()));
        }
        return h;
    }

    // Whether another workstation could lock record `recno` of SUMS now (it lets go at once).
    bool freeElsewhere(qint64 recno) { return testsupport::recordFreeElsewhere(dir.path(), "SUMS", recno); }
};

} // namespace

// Records added and changed, and records changed, in one transaction: stored as a fresh cursor
// reads them. On a server the first seek reads the small table whole; then each record added
// and changed costs one trip (its insert with its lock), a record changed that was there
// costs one (its lock with its read), and what it found, added or changed is sought, walked
// to and found last without asking. Its lock is held until the transaction ends.
TEST_P(AddedRecord, AddedAndChangedInATransactionCostsOneTripAndIsStoredAsWritten)
{
    QList<quint64> each;
    {
        Transaction tx(*db);
        quint64 before = trips();
        addTo("30", 2); // there: the seek reads the table whole, the edit locks and reads it
        each << trips() - before;
        for (const char* code : {"20", "60", "05", "20"}) {
            before = trips();
            addTo(code, 1.5);
            each << trips() - before;
        }
        const qint64 added = t.recNo();
        EXPECT_EQ(added, 4); // "20", the first added
        EXPECT_EQ(freeElsewhere(added), !onServer()); // a database file lets go at the post
        // Sought, walked and found last from what the cursor holds.
        before = trips();
        ASSERT_TRUE(t.seek("60", SeekMode::Exact));
        EXPECT_EQ(t["M2"].asFloat(), 1.5);
        EXPECT_EQ(t.recNo(), 5);
        QStringList walked;
        for (t.first(); !t.eof(); t.next())
            walked << t["CODE"].asString() + '=' + QString::number(t["M2"].asFloat());
        t.last();
        EXPECT_EQ(t["CODE"].asString(), "60");
        t.prior();
        EXPECT_EQ(t["CODE"].asString(), "50");
        EXPECT_EQ(trips() - before, 0u);
        EXPECT_EQ(walked, (QStringList{"05=1.5", "10=0", "20=3", "30=2", "50=0", "60=1.5"}));
        tx.commit();
    }
    if (onServer())
        EXPECT_EQ(each, (QList<quint64>{2, 1, 1, 1, 0}));
    EXPECT_EQ(stored(), (QStringList{"05=0/1.5", "10=1/0", "20=0/3", "30=1/2", "50=1/0", "60=0/1.5"}));
    for (qint64 recno = 1; recno <= 6; ++recno)
        EXPECT_TRUE(freeElsewhere(recno)) << recno;
}

// A record added whose lock another workstation holds (its number taken ahead) is refused as
// any locked record is, in the same words; nothing of the change is written, nothing is left
// locked here, and the transaction goes on: the record added is stored, and once given back
// the record is had and changed.
TEST_P(AddedRecord, AnAddedRecordWhoseLockIsHeldElsewhereIsRefusedAndTheTransactionGoesOn)
{
    auto held = holdElsewhere(4);
    {
        Transaction tx(*db);
        ASSERT_FALSE(t.seek("20", SeekMode::Exact));
        t.insert();
        t["CODE"].setAsString("20");
        t["M1"].setAsFloat(7);
        t.post();
        try {
            t.edit();
            ADD_FAILURE() << "a record held elsewhere was had";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrRecordLocked);
            EXPECT_EQ(e.message(), "The record 4 of table SUMS is locked by another user");
        }
        EXPECT_EQ(t.state(), TableState::Browse);
        EXPECT_EQ(t.recNo(), 4);
        EXPECT_FALSE(db->locks().isRecordLockedHere(db->tableId("SUMS"), 4));
        addTo("10", 1);
        held.reset();
        ASSERT_TRUE(t.seek("20", SeekMode::Exact));
        t.edit();
        t["M2"].setAsFloat(t["M1"].asFloat() + 1);
        t.post();
        tx.commit();
    }
    EXPECT_EQ(stored(), (QStringList{"10=1/1", "20=7/8", "30=1/0", "50=1/0"}));
    EXPECT_TRUE(freeElsewhere(4));
}

// A record added and locked in a transaction that is undone is not stored, and its lock is free
// for the others; the next transaction adds it again and has its lock.
TEST_P(AddedRecord, AnUndoneTransactionLetsGoOfTheLockOfTheRecordItAdded)
{
    {
        Transaction tx(*db);
        addTo("20", 1);
        EXPECT_EQ(t.recNo(), 4);
        EXPECT_EQ(freeElsewhere(4), !onServer());
    }
    EXPECT_TRUE(freeElsewhere(4));
    EXPECT_FALSE(db->locks().isRecordLockedHere(db->tableId("SUMS"), 4));
    EXPECT_EQ(stored(), (QStringList{"10=1/0", "30=1/0", "50=1/0"}));
    {
        Transaction tx(*db);
        addTo("20", 2);
        tx.commit();
    }
    EXPECT_EQ(stored(), (QStringList{"10=1/0", "20=0/2", "30=1/0", "50=1/0"}));
}

// A walk over the small table after the cursor's own writes, to both ends and past them:
// every step lands where it lands on a database file, with the same flags, and on a server
// asks nothing once the table was read whole in the transaction.
TEST_P(AddedRecord, AWalkOverASmallTableAfterItsOwnWritesGoesAsOverTheRecordsStored)
{
    Transaction tx(*db);
    addTo("40", 3);
    addTo("10", 2);
    const quint64 before = trips();
    QStringList steps;
    const auto note = [&](const char* what) {
        steps << QString("%1:%2%3%4")
                     .arg(what, t["CODE"].asString())
                     .arg(t.eof() ? " eof" : "")
                     .arg(t.bof() ? " bof" : "");
    };
    t.first();
    note("first");
    t.prior();
    note("prior");
    t.next();
    note("next");
    t.next();
    note("next");
    t.last();
    note("last");
    t.next();
    note("next");
    t.prior();
    note("prior");
    ASSERT_TRUE(t.seek("40", SeekMode::Exact));
    t.prior();
    note("prior");
    t.prior();
    note("prior");
    t.prior();
    note("prior");
    EXPECT_FALSE(t.seek("99", SeekMode::Exact));
    note("seek");
    t.prior();
    note("prior");
    EXPECT_EQ(trips() - before, 0u);
    EXPECT_EQ(steps, (QStringList{"first:10", "prior:10 bof", "next:30", "next:40", "last:50", "next:50 eof", "prior:40",
                                  "prior:30", "prior:10", "prior:10 bof", "seek: eof", "prior:50"}));
    tx.commit();
}

INSTANTIATE_TEST_SUITE_P(Backends, AddedRecord, ::testing::Values(Backend::File, Backend::Server), backendName);

namespace {

struct AddedRecordOnServer : AddedRecord {};

} // namespace

// The connection ended by the server between the record's insert and its edit: the edit says
// the transaction was lost and holds nothing; nothing of the transaction is stored, and the
// next one, on a connection made again, adds the record and has its lock.
TEST_P(AddedRecordOnServer, AConnectionEndedBeforeTheEditLeavesNothingLockedOrWritten)
{
    {
        Transaction tx(*db);
        ASSERT_FALSE(t.seek("20", SeekMode::Exact));
        t.insert();
        t["CODE"].setAsString("20");
        t.post();
        PgConnection there(server.address());
        ASSERT_EQ(there.queryValue("SELECT count(*) FROM (SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                   "WHERE application_name = 'Quintarell' AND pid <> pg_backend_pid()) AS ended"),
                  "1");
        try {
            t.edit();
            ADD_FAILURE() << "an edit on an ended connection went on";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrConnection);
        }
        EXPECT_NE(t.state(), TableState::Edit);
        EXPECT_FALSE(db->locks().isRecordLockedHere(db->tableId("SUMS"), 4));
    }
    EXPECT_TRUE(freeElsewhere(4));
    EXPECT_EQ(stored(), (QStringList{"10=1/0", "30=1/0", "50=1/0"}));
    {
        Transaction tx(*db);
        addTo("20", 2);
        EXPECT_FALSE(freeElsewhere(t.recNo()));
        tx.commit();
    }
    EXPECT_EQ(stored(), (QStringList{"10=1/0", "20=0/2", "30=1/0", "50=1/0"}));
}

// What a small table read whole holds after the cursor's own writes is trusted only while the
// stamp says so: a record another workstation changed is read as changed once announced
// outside a transaction, and nothing read before a transaction is used inside it.
TEST_P(AddedRecordOnServer, ASmallTableKeptAfterItsOwnWritesStillSeesAnotherWorkstationsChange)
{
    ASSERT_TRUE(t.seek("30", SeekMode::Exact)); // read whole
    addTo("40", 1);                              // added and changed here, outside a transaction
    quint64 before = PgConnection::roundTrips();
    ASSERT_TRUE(t.seek("10", SeekMode::Exact));
    t.last();
    EXPECT_EQ(t["CODE"].asString(), "50");
    t.prior();
    EXPECT_EQ(t["M2"].asFloat(), 1.0);
    EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
    ASSERT_TRUE(changedElsewhere(*db, server.address(), "UPDATE \"SUMS\" SET \"M2\" = 9 WHERE \"CODE\" = '10'"));
    before = PgConnection::roundTrips();
    t.first();
    EXPECT_EQ(t["M2"].asFloat(), 9.0);
    EXPECT_GT(PgConnection::roundTrips() - before, 0u);
    ASSERT_TRUE(t.seek("40", SeekMode::Exact)); // read whole again
    {
        Transaction tx(*db);
        before = PgConnection::roundTrips();
        t.last();
        EXPECT_EQ(t["CODE"].asString(), "50");
        EXPECT_EQ(PgConnection::roundTrips() - before, 1u); // read before the transaction: asked again
        ASSERT_TRUE(t.seek("40", SeekMode::Exact));
        EXPECT_EQ(t["M2"].asFloat(), 1.0);
        tx.commit();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AddedRecordOnServer, ::testing::Values(Backend::Server), backendName);
