// The printed list of overdue agreements that the logon box previews.
#include "StartOfDayFixture.h"

#include "main/startofday/OverdueReport.h"

using namespace sodtest;

namespace {

// Fills a data folder with renters, a company and bookings, then follows the overdue list through
// its two stages. ReadOverdueLines turns the tables into lines, or into an empty optional when a
// table is missing, and OverdueReport lays those lines out as pages. The helpers write the records
// that bookings refer to by number and pull the printed texts back out of the pages.
struct OverdueList : StartOfDayFixture {
    // The three phone numbers differ, so a mix-up of the home, work and contact columns would
    // show.
    void addRenter(qint64 number, const QString& title, const QString& forename, const QString& surname)
    {
        db::Table t;
        open(t, "RENTER");
        t.append();
        t.field("RENTER").setAsInteger(number);
        t.field("TITLE").setAsString(title);
        t.field("FORENAME").setAsString(forename);
        t.field("SURNAME").setAsString(surname);
        t.field("HOMETEL").setAsString("01234 111111");
        t.field("WORKTEL").setAsString("01234 222222");
        t.field("CONTTEL").setAsString("07700 333333");
        t.post();
    }
    // A company has a single phone number, which the list is expected to print as the work phone.
    void addCompany(qint64 number, const QString& name)
    {
        db::Table t;
        open(t, "COMPANY");
        t.append();
        t.field("COMPANY").setAsInteger(number);
        t.field("CONAME").setAsString(name);
        t.field("PHONE").setAsString("01234 999999");
        t.post();
    }
    // Each text item stays a separate entry, so a search for "101" matches a whole printed item
    // and not part of a longer one.
    static QStringList texts(const report::PreparedReport& r)
    {
        QStringList all;
        for (const report::PreparedPage& p : r.pages)
            for (const report::PageItem& item : p.items)
                if (item.kind == report::PageItem::Text)
                    all << item.text;
        return all;
    }
};

} // namespace

TEST_F(OverdueList, LinesOfTheOverdueAgreements)
{
    addRenter(7, "Mr", "Peter", "Jones");
    addCompany(8, "Northgate Haulage");
    // Rental type 1 is paid by the renter, 0 by a company.
    addBooking({.resno = 1, .ra = 101, .status = 1, .start = QDate(2024, 5, 10), .hireDays = 3, .renter = 7,
                .restype = 1, .group = "A"});
    // Runs until 21 May but is listed because status 2 counts whatever the dates. Number 8 exists
    // only as a company, so looking it up among the renters would find no name.
    addBooking({.resno = 2, .ra = 102, .status = 2, .start = QDate(2024, 5, 14), .hireDays = 7, .renter = 8,
                .restype = 0, .group = "A"});
    // Also ends on 21 May, but with status 1 only the dates count, so it must not be listed.
    addBooking({.resno = 3, .ra = 103, .status = 1, .start = QDate(2024, 5, 14), .hireDays = 7, .renter = 7});
    {
        // Confirms that group A exists in the site data; otherwise the check for a non-empty group
        // below would fail for a reason outside the list.
        db::Table groups;
        open(groups, "GROUPS");
        groups.setIndexName("GROUP");
        ASSERT_TRUE(groups.seek("A", db::SeekMode::Exact));
    }

    const auto lines = ReadOverdueLines(dataFolder, Today);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 2);
    const TOverdueLine& renter = (*lines)[0];
    EXPECT_EQ(renter.agreement, 101);
    EXPECT_EQ(renter.from, QDate(2024, 5, 10));
    // The end is the start plus the hire days: 10 May plus 3 gives 13 May.
    EXPECT_EQ(renter.to, QDate(2024, 5, 13));
    EXPECT_EQ(renter.renter, "Mr Peter Jones");
    EXPECT_EQ(renter.homePhone, "01234 111111");
    EXPECT_EQ(renter.workPhone, "01234 222222");
    EXPECT_EQ(renter.contactPhone, "07700 333333");
    EXPECT_FALSE(renter.group.isEmpty());
    const TOverdueLine& company = (*lines)[1];
    EXPECT_EQ(company.agreement, 102);
    EXPECT_EQ(company.renter, "Northgate Haulage");
    EXPECT_EQ(company.homePhone, "");
    EXPECT_EQ(company.workPhone, "01234 999999");
    EXPECT_EQ(company.contactPhone, "");

    const report::PreparedReport r = OverdueReport(*lines, "Northgate Hire", "ANN");
    ASSERT_EQ(r.pageCount(), 1);
    const QStringList all = texts(r);
    for (const char* t : {"Northgate Hire", "User : ANN", "Overdue agreements", "From", "Booking to", "At",
                          "Vehicle group", "Ag. no.", "Renter name", "Home phone", "Work phone", "Contact phone",
                          "Booked on", "Booked by", "Booking fee", "101", "102", "Mr Peter Jones", "Northgate Haulage",
                          "10/05/2024", "13/05/2024", "End of report"})
        EXPECT_TRUE(all.contains(t)) << t << " in " << all.join("|").toStdString();
}

// The status 2 booking would be listed if the tables were complete. Without COMPANY the result is
// no list at all, which differs from an empty one, and the user sees no message.
TEST_F(OverdueList, MissingTablesSkipTheList)
{
    db::Database::openFolder(dataFolder)->dropTable("COMPANY");
    addBooking({.resno = 1, .ra = 101, .status = 2, .start = Today, .hireDays = 1});
    EXPECT_FALSE(ReadOverdueLines(dataFolder, Today).has_value());
    EXPECT_TRUE(boxes().seen.isEmpty());
}
