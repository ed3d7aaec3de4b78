// The site of a real business's size that the tests and benches share: made as Setup makes a
// site, filled with the fleet, renters, companies, bookings and receipts asked for, its
// counters continuing after them; the second site of a size is a copy of the first, on a
// folder's database file and on the database server.
#include "db/Clock.h"
#include "db/Database.h"
#include "db/RecordQuery.h"
#include "db/Table.h"
#include "support/BigSite.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::Backend;

struct BigSite : ::testing::TestWithParam<Backend> {
    QTemporaryDir dir;
    testsupport::ServerFolder server;
    int made = 0;

    QString newSite(const testsupport::BigSiteSize& size)
    {
        const QString folder = QDir(dir.path()).filePath(QString("Site%1").arg(++made));
        QDir().mkpath(folder);
        QString whyNot;
        if (GetParam() == Backend::Server && !server.route(folder, &whyNot))
            return QString();
        testsupport::makeBigSite(folder, size);
        return folder;
    }
    // The number of records of `table` whose fields hold the values given.
    qint64 count(const QString& folder, const QString& table, const QList<std::pair<QString, QVariant>>& equal,
                 const QDate& after = {}, const QDate& notAfter = {})
    {
        db::RecordQuery q(db::Database::openFolder(folder), table);
        for (const auto& [field, value] : equal)
            q.equals(field, value);
        if (after.isValid() || notAfter.isValid())
            q.between("STARTDATE", after.isValid() ? QVariant(after.addDays(1)) : QVariant(),
                      notAfter.isValid() ? QVariant(notAfter) : QVariant());
        return qint64(q.recordNumbers().size());
    }
    void SetUp() override { db::setFixedNow(QDateTime(QDate(2024, 3, 14), QTime(9, 0))); }
    void TearDown() override { db::setFixedNow(QDateTime()); }
};

TEST_P(BigSite, HoldsWhatItWasAskedForAndIsCopiedAfter)
{
    const testsupport::BigSiteSize size{50, 400, 700};
    const testsupport::BigSiteShape shape = testsupport::bigSiteShape(size);
    const QString first = newSite(size);
    if (first.isEmpty())
        GTEST_SKIP() << "no database server";
    const QString second = newSite(size);
    for (const QString& folder : {first, second}) {
        SCOPED_TRACE(folder.toStdString());
        auto database = db::Database::openFolder(folder);
        EXPECT_EQ(database->recordCount("VEHICLE"), 50);
        EXPECT_EQ(database->recordCount("RENTER"), 400);
        EXPECT_EQ(database->recordCount("COMPANY"), shape.companies);
        EXPECT_EQ(database->recordCount("BOOKING"), 700);
        EXPECT_EQ(database->recordCount("CASH"), shape.receipts);
        // A realistic mix, every kind of booking there.
        EXPECT_GT(shape.reservations, 0);
        EXPECT_GT(shape.open, 0);
        EXPECT_GT(shape.closed, 0);
        EXPECT_GT(shape.invoiced, shape.closed);
        EXPECT_EQ(shape.reservations + shape.open + shape.closed + shape.invoiced, 700);
        EXPECT_EQ(count(folder, "BOOKING", {{"STATUS", 0}}), shape.reservations);
        EXPECT_EQ(count(folder, "BOOKING", {{"STATUS", 1}}), shape.open);
        EXPECT_EQ(count(folder, "BOOKING", {{"STATUS", 2}, {"LINVOICED", false}}), shape.closed);
        EXPECT_EQ(count(folder, "BOOKING", {{"STATUS", 2}, {"LINVOICED", true}}), shape.invoiced);
        // The vehicles out are the open agreements' vehicles.
        EXPECT_EQ(count(folder, "VEHICLE", {{"STATUS", 1}}), shape.open);
        // No reservation lies in the past, no agreement in the days to come.
        EXPECT_EQ(count(folder, "BOOKING", {{"STATUS", 0}}, {}, db::today()), 0);
        for (int status : {1, 2})
            EXPECT_EQ(count(folder, "BOOKING", {{"STATUS", status}}, db::today()), 0);
    }
    // The counters go on after the numbers used: the next renter, reservation and unit are new.
    db::Table seqno;
    seqno.setFolder(second);
    seqno.setTableName("SEQNO");
    seqno.open();
    const std::pair<int, qint64> counters[] = {
        {1, 400 + shape.companies}, {2, 700}, {3, shape.open + shape.closed + shape.invoiced}, {4, 50},
        {5, shape.lastCashOut}};
    for (const auto& [n, last] : counters) {
        ASSERT_TRUE(seqno.gotoRecord(n));
        EXPECT_EQ(seqno.field("SEQNO").asInteger(), last) << "counter " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BigSite, ::testing::Values(Backend::File, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& i) {
                             return std::string(i.param == Backend::File ? "File" : "Server");
                         });

} // namespace
