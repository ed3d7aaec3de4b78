// Timing of a booking's life on a data folder of 100,000 bookings (with their extras and cash
// rows) and 1,000 vehicles: loading a booking onto the agreement screen by its number, and
// the save of an accept in one transaction (a book-out with its deposit, a book-in with its
// invoice, postings and cash, and a new reservation from the screen), dialogs excluded.
#include "../Median.h"
#include "booking/BookMaint.h"
#include "booking/query/AgQueryCore.h"
#include "booking/lifecycle/BookingSaver.h"
#include "booking/lifecycle/CardDetails.h"
#include "booking/lifecycle/LifeCycle.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/MessageResponder.h"
#include "platform/Settings.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Answers Yes to any box at once, so a run never waits for a person, and counts the boxes so that
// main can report them at the end.
struct Silent : platform::MessageResponder {
    int boxes = 0;
    platform::Answer ask(const platform::BoxRequest&) override
    {
        ++boxes;
        return platform::Answer::Yes;
    }
};

// The target is only text to print beside the figure; nothing here compares the two. The flush
// shows each result as soon as it is measured, even when the output goes to a pipe.
void line(const char* step, double ms, const char* target)
{
    std::printf("%-58s %9.2f ms   (target %s)\n", step, ms, target);
    std::fflush(stdout);
}

Currency money(int pounds) { return Currency::fromInt(pounds); }

// Fills the folder inside one transaction, so that a single commit covers the 401,000 rows
// appended here instead of one for each post. The tables must already have been created, as they
// are only opened by name.
void fill(const QString& folder)
{
    auto database = db::Database::openFolder(folder);
    database->beginTransaction();
    db::Table vehicles, booking, extra, cash, seq;
    for (auto [t, name] : {std::pair{&vehicles, "VEHICLE"}, std::pair{&booking, "BOOKING"}, std::pair{&extra, "EXTRA"},
                           std::pair{&cash, "CASH"}, std::pair{&seq, "SEQNO"}}) {
        t->setFolder(folder);
        t->setTableName(name);
        t->open();
    }
    for (int unit = 1; unit <= 1000; ++unit) {
        vehicles.append();
        vehicles.field("UNIT").setAsInteger(unit);
        // The unit is padded to four digits, so unit 7 becomes "BN0007 ABC".
        vehicles.field("REG_NO").setAsString(QStringLiteral("BN%1 ABC").arg(unit, 4, 10, QLatin1Char('0')));
        vehicles.field("STATUS").setAsInteger(0);
        vehicles.post();
    }
    const QDate today = db::today();
    for (int i = 1; i <= 100000; ++i) {
        // The last digit of the number decides the status: 20 gets 0, 21 gets 1 and 22 to 29 get
        // 2. That makes 10,000 bookings each of status 0 and 1, and 80,000 of status 2. Those of
        // status 0 get neither an agreement number nor a unit (both 0). The save loop in main
        // relies on multiples of ten having status 0.
        const int status = i % 10 == 0 ? 0 : (i % 10 == 1 ? 1 : 2);
        booking.append();
        booking.field("RESNO").setAsInteger(i);
        booking.field("RA_NO").setAsInteger(status > 0 ? i : 0);
        booking.field("STATUS").setAsInteger(status);
        booking.field("LINVOICED").setAsBoolean(status == 2);
        // Start dates run from today back to 89 days ago, over and over.
        booking.field("STARTDATE").setAsDate(today.addDays(-(i % 90)));
        booking.field("HIREDAYS").setAsInteger(7);
        booking.field("PAYDAYS").setAsInteger(7);
        booking.field("TIMEOUT").setAsFloat(9.0);
        booking.field("TIMEIN").setAsFloat(9.0);
        booking.field("UNIT").setAsInteger(status > 0 ? 1 + i % 1000 : 0);
        booking.field("TOTPRICE").setAsCurrency(money(210));
        booking.field("GRANDTOTAL").setAsCurrency(money(250));
        booking.field("VAT").setAsCurrency(money(50));
        booking.field("TOTALPAID").setAsCurrency(money(100));
        booking.field("DAMAGE").setAsCurrency(money(250));
        booking.field("THEFT").setAsCurrency(money(1500));
        booking.field("METHOD").setAsString("VISA");
        booking.field("PAYTYPE").setAsString("001");
        // Each booking gets its own 16-digit number, 4929 and then its number padded to twelve
        // digits: booking 123 has 4929000000000123. It is stored enciphered, so the card search in
        // main has real deciphering to do.
        booking.field("CARDNUMBER").setAsString(EncipherCardNumber(QStringLiteral("4929%1").arg(i, 12, 10, QLatin1Char('0'))));
        booking.field("RESTYPE").setAsInteger(1);
        booking.post();
        for (const char* item : {"CDW", "PAI"}) {
            extra.append();
            extra.field("RESERVE").setAsInteger(i);
            extra.field("ITEM").setAsString(item);
            extra.field("TOTALCOST").setAsCurrency(money(20));
            extra.field("VAT").setAsCurrency(money(4));
            extra.field("INTERIM").setAsInteger(0);
            extra.post();
        }
        cash.append();
        cash.field("RA_NO").setAsInteger(i);
        cash.field("AMNT_PAID").setAsCurrency(money(100));
        cash.field("DEPOSIT").setAsInteger(0);
        cash.post();
    }
    // The first three SEQNO records, where they exist, are raised to 100000, the highest booking
    // number filled in above. A record that cannot be reached is passed over.
    for (int n = 1; n <= 3; ++n) {
        if (!seq.gotoRecord(n))
            continue;
        seq.edit();
        seq.field("SEQNO").setAsInteger(100000);
        seq.post();
    }
    database->commit();
}

} // namespace

int main(int argc, char** argv)
{
    // This must be set before the QApplication is made, because Qt picks its platform plugin then.
    // No display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The directory and all the data in it are removed when this goes out of scope. It is declared
    // ahead of the save tables, so they are destroyed first.
    QTemporaryDir dir;
    // The settings go into the temporary directory too, so the run works on a settings file of its
    // own.
    platform::setSettingsFile(QDir(dir.path()).filePath("Quintarell.ini"));
    const QString folder = QDir(dir.path()).filePath("TarqData");
    QDir().mkpath(folder);
    auto silent = std::make_shared<Silent>();
    platform::setResponder(silent);
    schema::createFolderTables(folder, schema::FolderKind::Data);
    const QString accounts = QDir(folder).filePath("Accounts");
    QDir().mkpath(accounts);
    schema::createFolderTables(accounts, schema::FolderKind::Accounts);
    // The shared state is filled in before the screen is made, with the same folders as the tables
    // were created in.
    MainState().SetLocation(TMainState::LocProgramFolder, QDir(dir.path()).filePath("Program"));
    MainState().SetLocation(TMainState::LocAccountsFolder, accounts);
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    MainState().SetLocation(TMainState::LocCashOut, "    42");
    MainState().SetAppName("Quintarell");
    MainState().SetMonthEndStatus(true);
    MainState().SetUser("BENCH");
    MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2027);
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
    const char* const codes[] = {"2200", "2201", "2202", "2203", "2204", "1100", "1200", "4000", "4010"};
    // The bound has to match the number of entries in codes, as each one is stored under its
    // position in the array.
    for (int i = 0; i < 9; ++i)
        MainState().SetNominalCodes(i, codes[i]);
    MainState().SetVATCodes(0, 1);
    MainState().SetVATCodes(1, 1);
    QElapsedTimer t;
    t.start();
    fill(folder);
    std::printf("Data folder: 100,000 bookings with 200,000 extras and 100,000 cash rows, 1,000 vehicles, made in %.1f s\n",
                t.elapsed() / 1000.0);
    // Every payment is accepted on the spot, so no figure below includes waiting for one.
    TLifeCycle::SetPayer([](TPaymentRequest& r) {
        r.accepted = true;
        return true;
    });

    auto* screen = new TBookMaint();
    // Closes the 28-day list before anything is timed. findChild gives null if there is no such
    // button, and the click is then left out.
    if (auto* close28 = screen->findChild<QPushButton*>("btnClose28Days"))
        close28->click();
    // The cast is unchecked: it holds only while the screen's life cycle service really is a
    // TLifeCycle. The reservation loop at the end needs that type to call its gather and write
    // steps directly.
    auto& life = static_cast<TLifeCycle&>(screen->Services().LifeCycle());
    auto* number = screen->findChild<QLineEdit*>("ResNo");

    // Loading: agreements chosen by number across the folder.
    std::vector<double> loads;
    for (int i = 0; i < 60; ++i) {
        const int ra = 1 + ((i * 7919) % 9999) * 10 + 1; // open agreements (status 1)
        number->setText(QString::number(ra));
        // The clock starts after the number has been typed in, so only the handling of the Return
        // key is measured. Directly connected slots run before emit returns.
        t.restart();
        emit number->returnPressed();
        loads.push_back(t.nsecsElapsed() / 1e6);
    }
    line("load an agreement by its number (median of 60)", bench::median(loads), "< 150 ms");
    line("load an agreement by its number (slowest of 60)", *std::max_element(loads.begin(), loads.end()), "< 150 ms");

    // The agreement query's card search: every stored number deciphered and compared.
    {
        agquery::Criteria c;
        // These are the first 14 digits of a stored number. The last two are left open, so they
        // fit bookings 12300 to 12399, 100 in all.
        c.card = QStringLiteral("49290000000123");
        std::vector<double> searches;
        std::size_t found = 0;
        for (int i = 0; i < 5; ++i) {
            t.restart();
            // Fetching the folder's database is inside the measured time, along with the query
            // itself.
            found = agquery::RunQuery(db::Database::openFolder(folder), c, agquery::Sort{}).size();
            searches.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("card search over 100,000 enciphered numbers found %zu bookings\n", found);
        line("query by the first digits of a card number (median of 5)", bench::median(searches), "none set");
    }

    // Saves through the saver on the folder's own tables.
    TOwnSaveTables own(folder);
    TSaveTables& tables = own.tables();
    std::vector<double> bookOuts, bookIns, reservations;
    for (int i = 0; i < 30; ++i) {
        // The step of 311 spreads the picks over the folder: 10, 3120, 6230 and so on. At the last
        // round 29 * 311 = 9019 wraps to 19 and gives 200. The 30 numbers are all different, so no
        // booking is booked out twice.
        const int resNo = 10 * (i * 311 % 9000 + 1); // reservations (status 0)
        tables.booking->setIndexName("RESNO");
        // The booking's row is looked up before the clock starts, so the figure is for the save
        // and not the search.
        tables.booking->seek(FormatNumber6(std::int64_t(resNo)), db::SeekMode::Exact);
        TBookingSave s;
        s.operation = TBookingOperation::boBookOut;
        s.resNo = resNo;
        s.currentStatus = 1;
        s.user = s.bookOutUser = "BENCH";
        s.bookOutDate = db::today();
        s.cashOut = 42;
        s.unit = 1 + i;
        s.mileageOut = 1000;
        // The deposit of 350 is the sum of the two payments below, 300 by VISA and 50 in cash.
        s.bookOutDeposit = money(350);
        s.amount1 = money(300);
        s.amount2 = money(50);
        s.paymentMethod = "VISA";
        s.method2 = "CASH";
        // These loaded values repeat what fill stored for every booking: 7 days and a total of
        // 250.
        s.loadedPayDays = s.loadedHireDays = 7;
        s.loadedGrandTotal = money(250);
        s.fields = {{"PAYDAYS", qint64(7)}, {"HIREDAYS", qint64(7)}, {"GRANDTOTAL", money(250)}};
        s.extras = {TExtraLine{"CDW", "", money(20), money(4), money(20), Currency(), 0, {}, false}};
        t.restart();
        {
            // The commit is part of the measured time, and the block ends the transaction object
            // before the clock is read.
            db::Transaction tx(*tables.booking->database());
            TBookingSaver(tables).Save(s);
            tx.commit();
        }
        bookOuts.push_back(t.nsecsElapsed() / 1e6);

        // The book-in starts as a copy taken after the book-out was saved, so it works on the same
        // booking, unit and extras, and keeps anything that save changed in s. Only what differs
        // is set below.
        TBookingSave in = s;
        in.operation = TBookingOperation::boBookIn;
        in.currentStatus = 2;
        in.extras[0].recNo = 0;
        in.mileageIn = 1500;
        in.finalTaken = money(50);
        in.amount1 = money(50);
        in.amount2 = Currency();
        in.method2.clear();
        // The 250 allocated from the deposit and the 50 taken now make 300, which equals the
        // invoice total.
        in.totalPaid = money(300);
        in.depositsAllocated = money(250);
        in.invoice.hireGoods = in.invoice.invoiceGoods = in.invoiceGoods = money(210);
        in.invoice.hireVAT = money(42);
        in.invoice.invoiceTotal = money(300);
        in.invoice.extrasGoods = money(20);
        in.daysToInvoice = 7;
        in.fields << qMakePair(QString("PAYDAYS"), TFieldValue(qint64(8)));
        // The row is sought afresh, since the book-out has used the same table objects in between.
        // This too stays outside the timing.
        tables.booking->seek(FormatNumber6(std::int64_t(resNo)), db::SeekMode::Exact);
        t.restart();
        {
            db::Transaction tx(*tables.booking->database());
            TBookingSaver(tables).Save(in);
            tx.commit();
        }
        bookIns.push_back(t.nsecsElapsed() / 1e6);
    }
    line("save a book-out with its deposit (median of 30)", bench::median(bookOuts), "< 300 ms");
    line("save a book-in with invoice, postings, cash (median of 30)", bench::median(bookIns), "< 300 ms");
    line("save a book-in with invoice, postings, cash (slowest)", *std::max_element(bookIns.begin(), bookIns.end()),
         "< 300 ms");

    // A new reservation from the screen: the values gathered and written with the people.
    for (int i = 0; i < 30; ++i) {
        screen->State().AgreementMode = false;
        screen->StartOperation(TBookingOperation::boNewReservation, 1, false);
        screen->findChild<QLineEdit*>("RDHireCharge")->setText("90.00");
        screen->findChild<QLineEdit*>("CreditCardNumber")->setText("4929123456781234");
        t.restart();
        // Both halves are timed: reading the boxes of the screen into a save record, and writing
        // that record to the tables. Starting the operation and typing the values come before the
        // clock starts.
        TBookingSave s = life.GatherSave(*screen);
        life.WriteBooking(*screen, s);
        reservations.push_back(t.nsecsElapsed() / 1e6);
        // Cancelling comes after the time is taken, so it does not count, and the next round
        // starts a new operation.
        screen->CancelTheLot(false);
    }
    line("save a new reservation from the screen (median of 30)", bench::median(reservations), "< 300 ms");
    // The count covers the whole run from the making of the screen. Each box was answered Yes, so
    // a figure may include work that followed from that answer.
    if (silent->boxes)
        std::printf("note: %d message boxes came up\n", silent->boxes);
    // The screen has no parent to delete it, and widgets must be gone before the QApplication is
    // destroyed at the end of main.
    delete screen;
    return 0;
}
