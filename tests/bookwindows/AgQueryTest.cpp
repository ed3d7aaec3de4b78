// The agreement query on real tables: the status list and each criterion, dates, literal
// "begins with" texts, sort keys, the grid's columns, the values worked out for a row, and
// the window's run, accept and start-again.
#include "BookWindowsFixture.h"

#include "booking/lifecycle/CardDetails.h"
#include "booking/query/AgQuery.h"
#include "booking/query/AgQueryCore.h"
#include "db/Database.h"
#include "support/ScreenFit.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using namespace bookwindowstest;
using namespace agquery;
using platform::Answer;

namespace {

// Six bookings shared by the tests below, chosen so that the status choices and criteria pick them
// apart. The expected lists name them by reservation number, so a change to one row or an added
// row alters the results of several tests.
struct Query : BookWindowsFixture {
    void SetUp() override
    {
        // The base step comes first because it makes the folder and the tables that the calls
        // below write to.
        BookWindowsFixture::SetUp();
        addRenter(10, "Smith", "John", {{"TITLE", "Mr"}, {"HOME1", "1 High St"}, {"HOMEP", "LS1"}});
        add("COMPANY", {{"COMPANY", 20}, {"CONAME", "Acme Ltd"}});
        addMake(7, "Ford", "Focus", true);
        // Booking 6 is the one of the six that carries this vehicle, so the registration and make
        // texts are tested through it.
        addVehicle(12, "AB06CDE", {{"VTYPE", 7}});
        //        resno ra  status inv   cred   renter type start               days  out   in
        booking(1, 0, 0, false, false, 10, 1, QDate(2006, 5, 12), 3, 9.00, 10.00);
        booking(2, 101, 1, false, false, 10, 8, QDate(2006, 5, 10), 3, 9.00, 10.00); // courtesy car
        booking(3, 102, 2, false, false, 20, 0, QDate(2006, 5, 9), 3, 9.00, 8.00);   // company
        booking(4, 103, 2, true, false, 20, 10, QDate(2006, 5, 12), 1, 9.00, 9.00);  // company courtesy
        booking(5, 104, 2, true, true, 10, 5, QDate(2006, 5, 11), 2, 9.00, 9.00);    // credit note
        booking(6, 105, 1, false, false, 10, 4, QDate(2006, 5, 13), 5, 9.00, 9.00);
    }
    // Takes what differs by meaning as arguments and works the rest out from the reservation
    // number. Odd numbers go in group A and even ones in B, so the sort test has two groups of
    // three. Bookings 1 and 2 get cards with % and _ in them, and booking 3 an authorisation code
    // with an apostrophe, for the literal text test.
    void booking(qint64 resno, qint64 ra, int status, bool invoiced, bool credit, qint64 renter, int type,
                 const QDate& start, int days, double out, double in)
    {
        addBooking(resno, {{"RA_NO", ra},
                           {"STATUS", status},
                           {"LINVOICED", invoiced},
                           {"CREDNOTE", credit},
                           {"RENTER", renter},
                           {"RESTYPE", type},
                           {"STARTDATE", start},
                           {"HIREDAYS", days},
                           {"TIMEOUT", out},
                           {"TIMEIN", in},
                           {"UNIT", resno == 6 ? 12 : 0},
                           {"GROUPCHRG", resno % 2 ? "A" : "B"},
                           // Card numbers are stored enciphered; the last one in clear, as an
                           // older version left it.
                           {"CARDNUMBER", resno == 6 ? QString("49291234")
                                                     : EncipherCardNumber(resno == 1   ? "4929%123"
                                                                          : resno == 2 ? "4929_123"
                                                                                       : "49291234")},
                           {"AUTHCODE", resno == 3 ? "O'BRIEN" : "X"}});
    }
    // Runs the criteria and returns reservation numbers in the order the query gave, so the tests
    // check sorting as well as selection. RunQuery returns record numbers, hence the visit to each
    // record to read its RESNO. The default sort has key 0, the reservation number, and -1 in the
    // unused places.
    std::vector<qint64> resnos(const Criteria& c, const Sort& s = Sort{{0, -1, -1, -1, -1, -1}, false})
    {
        auto database = db::Database::openFolder(folder);
        db::Table b;
        open(b, "BOOKING");
        std::vector<qint64> out;
        for (qint64 recno : RunQuery(database, c, s)) {
            b.gotoRecord(recno);
            out.push_back(b.field("RESNO").asInteger());
        }
        return out;
    }
};

using V = std::vector<qint64>;

} // namespace

TEST_F(Query, StatusChoices)
{
    // The five narrower choices share out the six bookings without overlap: status 0 is a
    // reservation, 1 is open, and status 2 is split by the invoiced and credit note flags into
    // closed, invoiced and credit note.
    struct Case {
        StatusChoice status;
        V found;
    } cases[] = {{OpenOnly, {2, 6}},     {ClosedOnly, {3}},      {InvoicedOnly, {4}},
                 {Reservations, {1}},    {AllAgreements, {1, 2, 3, 4, 5, 6}}, {CreditNotes, {5}}};
    for (const Case& c : cases) {
        Criteria x;
        x.status = c.status;
        // The choice also serves as an index into the status texts, so the two must stay in the
        // same order. The window test picks entries of the status box by the same values.
        EXPECT_EQ(resnos(x), c.found) << StatusItems()[c.status].toStdString();
    }
}

// Renter and company numbers are both stored in the RENTER field, and the rental type tells them
// apart. Renter 10 also has booking 2 and company 20 booking 4, which their types keep out. The
// status is left at its default, which lets reservations, agreements and the credit note through.
TEST_F(Query, RenterAndCompanyLeaveOutCourtesyCars)
{
    Criteria renter;
    renter.renter = 10;
    EXPECT_EQ(resnos(renter), V({1, 5, 6})) << "types 1, 4, 5, 6 only: not the courtesy car (8)";
    Criteria company;
    company.company = 20;
    EXPECT_EQ(resnos(company), V({3})) << "types 0, 2, 3, 7 only: not the company's courtesy car (10)";
}

TEST_F(Query, Dates)
{
    struct Case {
        const char* what;
        Criteria c;
        V found;
    };
    Criteria start;
    // A null end date narrows the range to the start day, so bookings 5 (11 May) and 6 (13 May)
    // stay out.
    start.rentalStart = {QDate(2006, 5, 12), QDate()};
    Criteria out;
    // A hire counts as out from its start to start + days - 1. Booking 2 runs 10 + 3 - 1 = 12 May
    // and is found; booking 3 runs 9 + 3 - 1 = 11 May and is not.
    out.outOn = QDate(2006, 5, 12);
    Criteria end;
    // This end date takes no account of the in time. Booking 3 ends on 11 May here and is not
    // found, though its Rental to text shows 12 May because it comes back earlier in the day than
    // it went out.
    end.rentalEnd = {QDate(2006, 5, 12), QDate(2006, 5, 12)};
    const Case cases[] = {
        {"rental start 12/05/2006 alone: that day only", start, {1, 4}},
        {"out on 12/05/2006: a 3-day hire from 10/05 yes, from 09/05 no", out, {1, 2, 4, 5}},
        {"rental end (start + days - 1) on 12/05/2006", end, {2, 4, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resnos(c.c), c.found) << c.what;
}

// As a pattern, "%" would match every card and "4929_" would match all six; as literal text they
// find nothing and booking 2. The plain number of booking 6 must be found along with the
// enciphered ones.
TEST_F(Query, BeginsWithIsLiteral)
{
    struct Case {
        const char* card;
        const char* auth;
        V found;
    } cases[] = {{"4929%", "", {1}},   {"4929_", "", {2}},  {"4929", "", {1, 2, 3, 4, 5, 6}},
                 {"%", "", {}},        {"", "O'B", {3}},    {"", "'", {}},
                 {"49291234", "", {3, 4, 5, 6}}, {"4929123", "X", {4, 5, 6}}, {"QE1$", "", {}}};
    // An empty text sets no criterion, and two texts must both match: "4929123" fits bookings 3 to
    // 6, and "X" then drops 3, whose code is O'BRIEN.
    for (const Case& c : cases) {
        Criteria x;
        x.card = c.card;
        x.auth = c.auth;
        EXPECT_EQ(resnos(x), c.found) << c.card << " / " << c.auth;
    }
}

TEST_F(Query, SortKeysWithDescendingOrder)
{
    Criteria all;
    Sort s;
    // Keys are column numbers in order of weight, with -1 for none. Group A gives 1, 5, 3 (12, 11
    // and 9 May) and group B gives 6, 4, 2 (13, 12 and 10 May).
    s.keys = {3, 2, -1, -1, -1, -1}; // Group, then Start date
    s.descending = true;
    EXPECT_EQ(resnos(all, s), V({1, 5, 3, 6, 4, 2})) << "groups ascending (A: 1,3,5; B: 2,4,6), latest start first";
    s.descending = false;
    EXPECT_EQ(resnos(all, s), V({3, 5, 1, 2, 4, 6}));
    // The card number sorts as the number, not as its enciphered form.
    s.keys = {12, 0, -1, -1, -1, -1}; // Credit card number, then Res no.
    // In these cases descending turns round the last key only: the card numbers still rise, while
    // bookings 3 to 6, which share a number, come out as 6, 5, 4, 3.
    s.descending = true;
    EXPECT_EQ(resnos(all, s), V({1, 6, 5, 4, 3, 2})) << "% before 1 before _, then latest reservation first";
    // With the card number as the sole key it is the one reversed, so _ comes first and % last.
    // The four equal numbers stay in rising reservation order even though the sort is descending.
    s.keys = {12, -1, -1, -1, -1, -1};
    EXPECT_EQ(resnos(all, s), V({2, 3, 4, 5, 6, 1}));
    Criteria card;
    card.card = "49291";
    EXPECT_EQ(resnos(card, s), V({3, 4, 5, 6}));
}

TEST_F(Query, GridColumns)
{
    Sort s;
    // The sort column moves to the front, and Rental to follows Start date there.
    s.keys = {2, -1, -1, -1, -1, -1};
    const QList<Column> cols = GridColumns(s);
    ASSERT_GE(cols.size(), 2);
    EXPECT_EQ(cols[0].caption, "Start date");
    EXPECT_EQ(cols[0].field, "RentalFrom");
    EXPECT_EQ(cols[1].caption, "Rental to");
    // Counts the Rental to columns, because one moved up beside Start date must not also remain in
    // its usual place.
    int rentalTo = 0;
    for (const Column& c : cols)
        rentalTo += c.field == "RentalTo";
    EXPECT_EQ(rentalTo, 1);
    EXPECT_EQ(cols.size(), 21);
    Sort none;
    none.keys = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(GridColumns(none)[0].caption, "Res no.");
    EXPECT_EQ(GridColumns(none)[3].caption, "Rental to") << "after Start date";
}

TEST_F(Query, RentalToFollowsTheInTime)
{
    // An in time later than the out time takes a day off: 10 + 3 - 1 = 12 May. An earlier one does
    // not: 10 + 3 = 13 May.
    EXPECT_EQ(DueBack(QDate(2006, 5, 10), 3, 9.00, 10.00), QDate(2006, 5, 12));
    EXPECT_EQ(DueBack(QDate(2006, 5, 10), 3, 9.00, 8.00), QDate(2006, 5, 13));
    Lookups l;
    ASSERT_TRUE(l.open(folder));
    db::Table b;
    open(b, "BOOKING", "RESNO");
    // The lookups work on the record the cursor stands on, so each calculate needs a successful
    // seek first.
    ASSERT_TRUE(b.seek(key6(2), db::SeekMode::Exact));
    RowTexts t = l.calculate(b);
    EXPECT_EQ(t.RentalFrom, "10/05/2006 at 09.00");
    EXPECT_EQ(t.RentalTo, "12/05/2006 at 10.00");
    ASSERT_TRUE(b.seek(key6(3), db::SeekMode::Exact));
    t = l.calculate(b);
    EXPECT_EQ(t.RentalTo, "12/05/2006 at 08.00") << "9 May + 3 days, back at 08.00";
    // Booking 3 is of type 0, so its number 20 is looked up among the companies.
    EXPECT_EQ(t.RenterName, "Acme Ltd");
    ASSERT_TRUE(b.seek(key6(6), db::SeekMode::Exact));
    t = l.calculate(b);
    EXPECT_EQ(t.RenterName, "Mr John Smith");
    EXPECT_EQ(t.DRenterAdd[0], "1 High St ") << "HOME1 and an empty HOME2 joined with a blank";
    EXPECT_EQ(t.RegNumber, "AB06CDE");
    // Reached in two steps, from the booking's unit 12 to the vehicle and from its type 7 to the
    // make; the last word comes from the diesel flag.
    EXPECT_EQ(t.Make, "Ford Focus Diesel");
    // Neither this booking nor booking 1 below has a driver on file, yet this one shows a blank
    // and the other "As renter".
    EXPECT_EQ(t.Driver1Name, "");
    ASSERT_TRUE(b.seek(key6(1), db::SeekMode::Exact));
    EXPECT_EQ(l.calculate(b).Driver1Name, "As renter");
}

TEST_F(Query, WindowRunsAcceptsAndStartsAgain)
{
    // The current cash-out number, which becomes the upper limit of the cash-out entry tested
    // further down.
    MainState().SetLocation(TMainState::LocCashOut, "5");
    TAgQuery* w = keep(new TAgQuery());
    ASSERT_TRUE(w->SetUpData());
    w->show();
    settle();
    auto* status = w->findChild<QComboBox*>("cbStatus");
    status->setCurrentIndex(Reservations);
    w->btnRunClick();
    EXPECT_EQ(texts(), QStringList());
    ASSERT_TRUE(w->QueryOpen());
    EXPECT_EQ(w->Result().rowCount(), 1);
    // The card number is shown masked but for its last four characters.
    const int cardColumn = [&] {
        // Column places depend on the sort, so the card column is found by its field name under
        // the reservation number sort, not by a fixed number.
        const auto columns = GridColumns(Sort{{0, -1, -1, -1, -1, -1}, false});
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].field == "CARDNUMBER")
                return i;
        return -1;
    }();
    ASSERT_GE(cardColumn, 0);
    // The stored number has eight characters but twelve stars are shown, so the mask does not give
    // away its length.
    EXPECT_EQ(w->Result().data(w->Result().index(0, cardColumn)).toString(), "************%123");
    EXPECT_TRUE(w->findChild<QToolButton*>("btnAccept")->isEnabled());
    w->btnAcceptClick();
    EXPECT_EQ(w->result(), 6);
    EXPECT_FALSE(w->cbAgreement()->isChecked());
    EXPECT_EQ(MainState().GetAgreementNumber(), 1) << "a reservation hands over its reservation number";

    // Closed agreements: the agreement number, and the box ticked.
    w->show();
    settle();
    status->setCurrentIndex(ClosedOnly);
    w->btnRunClick();
    w->btnAcceptClick();
    EXPECT_TRUE(w->cbAgreement()->isChecked());
    // Booking 3 is the closed one; 102 is its agreement number, not its reservation number.
    EXPECT_EQ(MainState().GetAgreementNumber(), 102);

    // Nothing found.
    w->show();
    settle();
    auto* card = w->findChild<QLineEdit*>("CCard1");
    w->findChild<QCheckBox*>("CCard1Box")->setChecked(true);
    card->setText("%");
    w->btnRunClick();
    EXPECT_EQ(texts(), QStringList({"There are no bookings with these selections"}));
    EXPECT_FALSE(w->QueryOpen());
    EXPECT_FALSE(w->findChild<QToolButton*>("btnAccept")->isEnabled());

    // An end date before the start date runs nothing.
    forget();
    card->clear();
    w->findChild<QCheckBox*>("RentalStartBox")->setChecked(true);
    w->findChild<QLineEdit*>("RentalStartStart")->setText("12/05/2006");
    w->findChild<QLineEdit*>("RentalStartEnd")->setText("11/05/2006");
    w->btnRunClick();
    EXPECT_EQ(texts(), QStringList({"The start date cannot be after the end date"}));

    // Cash-out 0 and above the current number are refused.
    forget();
    // The end date is put right first, or the date message would come up again instead of the
    // cash-out ones.
    w->findChild<QLineEdit*>("RentalStartEnd")->setText("12/05/2006");
    w->findChild<QCheckBox*>("Cashout1Box")->setChecked(true);
    auto* cash = w->findChild<QLineEdit*>("Cashout1");
    cash->setText("0");
    w->btnRunClick();
    cash->setText("6");
    w->btnRunClick();
    EXPECT_EQ(texts(), QStringList({"The minimum value is 1", "The maximum value is 5"}));

    // Start again keeps the authorisation tick and text.
    w->findChild<QCheckBox*>("AuthBox")->setChecked(true);
    w->findChild<QLineEdit*>("Auth")->setText("O'B");
    // From here the status is back to all agreements, which the last search below relies on to
    // find booking 3 by its code.
    w->ClearAllBoxes();
    EXPECT_TRUE(w->findChild<QCheckBox*>("AuthBox")->isChecked());
    EXPECT_EQ(w->findChild<QLineEdit*>("Auth")->text(), "O'B");
    EXPECT_FALSE(w->findChild<QCheckBox*>("Cashout1Box")->isChecked());
    EXPECT_EQ(w->findChild<QLineEdit*>("Cashout1")->text(), "");
    EXPECT_EQ(status->currentIndex(), int(AllAgreements));
    EXPECT_EQ(w->findChild<QComboBox*>("Sort1")->currentText(), "Res no.");
    EXPECT_EQ(w->findChild<QComboBox*>("Sort2")->currentIndex(), -1);

    // A ticked criterion whose entry is empty is unticked by the search and ignored.
    forget();
    w->findChild<QCheckBox*>("CCard1Box")->setChecked(true);
    w->btnRunClick();
    EXPECT_FALSE(w->findChild<QCheckBox*>("CCard1Box")->isChecked());
    EXPECT_EQ(w->Result().rowCount(), 1) << "only the authorisation criterion";

    // Accept on a closed query does nothing.
    w->btnCloseClick();
    // Clears the 102 left by the earlier accept, so that a number handed over now would show.
    MainState().SetAgreementNumber(0);
    w->btnAcceptClick();
    EXPECT_EQ(MainState().GetAgreementNumber(), 0);
    w->CloseAllFiles();
}

TEST_F(Query, SearchEntriesSeekAsTheClerkTypesAndChooseWithEnter)
{
    // A second surname beginning with SM, so that the third letter decides between Smith and
    // Smythe.
    addRenter(11, "Smythe", "Anna");
    TAgQuery* w = keep(new TAgQuery());
    ASSERT_TRUE(w->SetUpData());
    w->show();
    settle();
    w->findChild<QCheckBox*>("Renter1Box")->setChecked(true);
    auto* entry = w->findChild<QLineEdit*>("Renter1");
    ASSERT_TRUE(entry->isVisible());
    focus(entry);
    settle();
    EXPECT_TRUE(w->findChild<QWidget*>("Renter1Panel")->isVisible());
    EXPECT_EQ(w->findChild<QWidget*>("Renter1Panel")->property("title").toString(), "Renter search");
    type(entry, "smq");
    EXPECT_EQ(entry->text(), "SM") << "no surname goes on with Q: the keystroke is refused";
    type(entry, "y");
    EXPECT_EQ(w->SearchTable(TAgQuery::SRenter).field("RENTER").asInteger(), 11);
    // Goes back to "SM", from where "i" leads to Smith and Enter takes that renter.
    press(entry, Qt::Key_Backspace);
    type(entry, "i");
    enter(entry);
    settle();
    EXPECT_EQ(entry->text(), "Smith               John (10)");
    EXPECT_FALSE(w->findChild<QWidget*>("Renter1Panel")->isVisible());
    EXPECT_TRUE(w->findChild<QWidget*>("DatePanel")->isVisible());
    w->btnRunClick();
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(w->Result().rowCount(), 3) << "the renter's own rentals (types 1, 4, 5, 6)";
    EXPECT_EQ(w->SearchTable(TAgQuery::SRenter).indexName(), "RENTER") << "back in number order";
    w->CloseAllFiles();
}

// The result grid at a 1024x768 screen: the window fits it, and every column is as wide as its
// heading and its values (long renter, company and driver names, card and quote numbers).
TEST_F(Query, TheResultGridShowsEveryColumnWholeAt1024x768)
{
    addRenter(11, "Featherstonehaugh-Sm", "Alexandra-Josephine", {{"TITLE", "Mrs"}});
    add("COMPANY", {{"COMPANY", 21}, {"CONAME", "Northumberland & Durham Vehicle Hire Ltd"}});
    addMake(8, "Mercedes-Benz V", "Sprinter 316 CDI LWB", true);
    addVehicle(13, "WM06WMW", {{"VTYPE", 8}});
    // One long-named renter stands as renter and as all three drivers, so each of those columns
    // has a wide value.
    addBooking(7, {{"RA_NO", 654321}, {"STATUS", 2}, {"LINVOICED", true}, {"RENTER", 11}, {"RESTYPE", 1},
                   {"STARTDATE", QDate(2006, 5, 14)}, {"HIREDAYS", 28}, {"UNIT", 13}, {"GROUPCHRG", "A"},
                   {"DRIVER1", 11}, {"DRIVER2", 11}, {"DRIVER3", 11}, {"CASHOUT", 123456},
                   {"CARDNUMBER", EncipherCardNumber("4929123412341234")}, {"INVDATE", QDate(2006, 6, 11)},
                   {"CDWPERDAY", 12345.67}, {"VEMKOQUOTE", "QUOTE-8888888888"}, {"APPROVAL", "APPROVAL-88888"}});
    addBooking(8, {{"RA_NO", 654322}, {"STATUS", 2}, {"LINVOICED", true}, {"RENTER", 21}, {"RESTYPE", 0},
                   {"STARTDATE", QDate(2006, 5, 15)}, {"HIREDAYS", 7}, {"UNIT", 13}, {"GROUPCHRG", "B"}});
    TAgQuery* w = keep(new TAgQuery());
    ASSERT_TRUE(w->SetUpData());
    w->show();
    settle();
    w->btnRunClick();
    settle();
    ASSERT_TRUE(w->QueryOpen());
    // The fixture's six bookings and the two added here.
    EXPECT_EQ(w->Result().rowCount(), 8);
    // The frame geometry includes the title bar and borders, so the whole window is measured
    // against the screen.
    EXPECT_LE(w->frameGeometry().width(), 1024);
    EXPECT_LE(w->frameGeometry().height(), 768);
    auto* grid = w->findChild<QTableView*>("ResultGrid");
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(testsupport::cutTexts(grid), QStringList());
    // The long values are there to be measured.
    QStringList shown;
    for (int r = 0; r < w->Result().rowCount(); ++r)
        for (int c = 0; c < w->Result().columnCount(); ++c)
            shown << w->Result().data(w->Result().index(r, c)).toString();
    EXPECT_TRUE(shown.contains("Mrs Alexandra-Josephine Featherstonehaugh-Sm")) << shown.join("|").toStdString();
    EXPECT_TRUE(shown.contains("WM06WMW")) << shown.join("|").toStdString();
}
