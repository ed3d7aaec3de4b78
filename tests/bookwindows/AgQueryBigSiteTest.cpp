// The agreement query on a site of a real business's size (1,000 vehicles, 20,000 renters and
// 20,000 bookings), through the window as the clerk uses it: its first opening and its
// searches take a few round trips to the database server whatever the number of bookings, and
// the grid shows the rows and names the tables hold.
#include "BookWindowsFixture.h"

#include "booking/query/AgQuery.h"
#include "db/PgConnection.h"
#include "db/RecordQuery.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/PageControl.h"

#include "support/BigSite.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

using namespace bookwindowstest;
using testsupport::click;

namespace {

struct BigQuery : BookWindowsFixture {
    void makeTheSite() override { testsupport::makeBigSite(folder); }

    static quint64 trips() { return db::PgConnection::roundTrips(); }

    // The middle of a tick box's box, where the clerk clicks.
    static QPoint indicator(QCheckBox* box)
    {
        QStyleOptionButton o;
        o.initFrom(box);
        o.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, box).center();
    }

    // The texts a grid column shows for the rows given, as the window shows them.
    QStringList column(TAgQuery* w, const QString& caption, int rows)
    {
        TAgResultModel& m = w->Result();
        int c = 0;
        while (c < m.columnCount() && m.headerData(c, Qt::Horizontal).toString() != caption)
            ++c;
        QStringList out;
        for (int r = 0; r < rows && r < m.rowCount(); ++r)
            out << m.data(m.index(r, c)).toString();
        return out;
    }

    // What a direct read of the tables gives for the bookings of these reservation numbers:
    // reservation number, renter or company name, registration.
    void direct(const std::vector<qint64>& resnos, QStringList& numbers, QStringList& names, QStringList& regs)
    {
        db::Table b, r, c, v;
        open(b, "BOOKING", "RESNO");
        open(r, "RENTER", "RENTER");
        open(c, "COMPANY", "ID");
        open(v, "VEHICLE", "UNIT");
        for (qint64 n : resnos) {
            ASSERT_TRUE(b.seek(key6(n), db::SeekMode::Exact)) << n;
            numbers << QString::number(n);
            const int type = int(b.field("RESTYPE").asInteger());
            const qint64 who = b.field("RENTER").asInteger();
            const bool company = IsCompanyRental(type);
            if (company)
                names << (c.seek(key6(who), db::SeekMode::Exact) ? c.field("CONAME").asString().trimmed() : QString());
            else
                names << (r.seek(key6(who), db::SeekMode::Exact)
                              ? FullName(r.field("TITLE").asString().trimmed(), r.field("SURNAME").asString().trimmed(),
                                         false, r.field("FORENAME").asString().trimmed())
                              : QString());
            const qint64 unit = b.field("UNIT").asInteger();
            regs << (unit > 0 && v.seek(key6(unit), db::SeekMode::Exact) ? v.field("REG_NO").asString().trimmed()
                                                                         : QString());
        }
    }
};

TEST_F(BigQuery, OpeningAndSearchesTakeFewTripsAndShowWhatTheTablesHold)
{
    const testsupport::BigSiteSize size;
    const bool onServer = db::Database::folderRoute(folder);
    TAgQuery* w = keep(new TAgQuery());
    // The agreement screen prepares it; its tables open when the clerk first asks for the list.
    w->SetUpWhenShown();
    quint64 before = trips();
    w->show();
    settle();
    const quint64 opening = trips() - before;
    ASSERT_EQ(texts(), QStringList());
    auto* run = w->findChild<QToolButton*>("btnRun");
    ASSERT_TRUE(run);

    // Every booking, newest reservation first (the default sort, descending).
    before = trips();
    click(run);
    settle();
    const quint64 all = trips() - before;
    ASSERT_TRUE(w->QueryOpen());
    ASSERT_EQ(w->Result().rowCount(), size.bookings);
    auto* grid = w->findChild<QTableView*>("ResultGrid");
    ASSERT_TRUE(grid->isVisible());
    // The rows on screen and the first block the columns are fitted to, as a direct read of
    // the tables gives them; and the last rows, scrolled to.
    std::vector<qint64> first, last;
    for (int i = 0; i < 40; ++i)
        first.push_back(size.bookings - i);
    for (int i = 39; i >= 0; --i)
        last.push_back(1 + i);
    QStringList numbers, names, regs;
    direct(first, numbers, names, regs);
    EXPECT_EQ(column(w, "Res no.", 40), numbers);
    EXPECT_EQ(column(w, "Renter/company", 40), names);
    EXPECT_EQ(column(w, "Vehicle", 40), regs);
    before = trips();
    press(grid, Qt::Key_End, QString(), Qt::ControlModifier);
    settle();
    const quint64 scrolled = trips() - before;
    EXPECT_EQ(grid->currentIndex().row(), size.bookings - 1);
    numbers.clear(), names.clear(), regs.clear();
    direct(last, numbers, names, regs);
    TAgResultModel& m = w->Result();
    QStringList shownNumbers, shownNames;
    for (int r = size.bookings - 40; r < size.bookings; ++r) {
        shownNumbers << m.value(r, "RESNO").toString();
        shownNames << m.value(r, "RenterName").toString();
    }
    EXPECT_EQ(shownNumbers, numbers);
    EXPECT_EQ(shownNames, names);

    // One renter's rentals, the renter chosen as the clerk does: back to "Select", tick, type,
    // Enter.
    QTabBar* tabs = w->findChild<platform::PageControl*>()->tabBar();
    click(tabs, tabs->tabRect(0).center());
    settle();
    ASSERT_EQ(w->findChild<platform::PageControl*>()->currentIndex(), 0);
    auto* box = w->findChild<QCheckBox*>("Renter1Box");
    ASSERT_TRUE(box->isVisible());
    // On the box itself: the tick box is as wide as its column, wider than its box and
    // caption, and a click on the empty rest of the row ticks nothing.
    click(box, indicator(box));
    settle();
    ASSERT_TRUE(box->isChecked());
    auto* entry = w->findChild<QLineEdit*>("Renter1");
    ASSERT_TRUE(entry->isVisible());
    before = trips();
    focus(entry);
    settle();
    const quint64 panel = trips() - before;
    // Its search panel shows the renters in name order.
    auto* searchGrid = w->findChild<QTableView*>("Renter1Grid");
    ASSERT_TRUE(searchGrid && searchGrid->isVisible());
    ASSERT_TRUE(searchGrid->model());
    EXPECT_GT(searchGrid->model()->rowCount(), 0);
    before = trips();
    type(entry, "SMITH1");
    enter(entry);
    settle();
    const quint64 typed = trips() - before;
    const qint64 renter = w->SearchTable(TAgQuery::SRenter).field("RENTER").asInteger();
    ASSERT_GT(renter, 0);
    before = trips();
    click(run);
    settle();
    const quint64 one = trips() - before;
    db::RecordQuery q(db::Database::openFolder(folder), "BOOKING");
    q.equals("RENTER", renter);
    q.oneOf("RESTYPE", {1, 4, 5, 6});
    q.orderBy("RESNO", true);
    std::vector<qint64> own;
    for (const QVariantList& r : q.select({"RESNO"}))
        own.push_back(r.value(0).toLongLong());
    ASSERT_FALSE(own.empty());
    ASSERT_TRUE(w->QueryOpen());
    numbers.clear(), names.clear(), regs.clear();
    direct(own, numbers, names, regs);
    EXPECT_EQ(column(w, "Res no.", int(own.size())), numbers);
    EXPECT_EQ(column(w, "Renter/company", int(own.size())), names);
    EXPECT_EQ(column(w, "Vehicle", int(own.size())), regs);

    // Round trips: a few for each step, whatever the number of bookings; none on a folder.
    if (onServer) {
        // The opening: the site's catalogue (4 on a database this program had not opened
        // yet), the tables' opens, then their first records; the search grids, hidden, read
        // nothing.
        EXPECT_LE(opening, 6u) << "the tables' opens and first records asked for together";
        EXPECT_LE(all, 4u) << "the rows, then the names of the block fitted to, a read of each kind";
        EXPECT_LE(scrolled, 3u) << "the last block's names";
        // The chosen renter back in number order (its record read again), the rows, their
        // names: the hidden renter grid reads nothing.
        EXPECT_LE(one, 5u) << "the search for one renter";
        // The renter grid finds the row of the renter it stands on with a count, not a walk
        // through the renters before it, and reads the rows around it.
        EXPECT_LE(panel, 13u) << "the renter search panel shown";
        EXPECT_LE(typed, 7u) << "six keys typed and Enter";
    } else {
        EXPECT_EQ(opening + all + scrolled + panel + typed + one, 0u);
    }
    std::printf("round trips: opening %llu, all bookings %llu, to the end %llu, renter panel %llu, typing %llu, "
                "one renter %llu\n",
                (unsigned long long)opening, (unsigned long long)all, (unsigned long long)scrolled,
                (unsigned long long)panel, (unsigned long long)typed, (unsigned long long)one);
    w->CloseAllFiles();
}

} // namespace
