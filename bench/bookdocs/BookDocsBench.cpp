// Timing of the agreement screen's documents on a data folder of 20,000 bookings: filling the
// reservation confirmation, the rental agreement and the final invoice from the booking on
// screen and writing each as a PDF (the viewer is not started), an interim invoice's PDF, and
// preparing one for print.
#include "booking/BookMaint.h"
#include "booking/documents/DocumentLayouts.h"
#include "booking/documents/Documents.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/MessageResponder.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Answers every box: OK, Yes, or the question box's first button.
struct Silent : platform::MessageResponder {
    // Counts the boxes answered, so that main can report them when the screen does not open.
    int boxes = 0;
    platform::Answer ask(const platform::BoxRequest& r) override
    {
        ++boxes;
        return r.kind == platform::BoxKind::Question ? platform::Answer::Button1 : platform::Answer::Yes;
    }
};

// The PDF viewer is not started; nothing is printed.
struct NoViewer : TDocumentOutput {
    bool ChoosePrinter(QWidget*) override { return true; }
    // The report arrives already prepared, so a timed print run includes the preparing but no
    // printer's work.
    bool Print(const report::PreparedReport&, QString*) override { return true; }
    void OpenDocument(const QString&) override {}
};

// Makes 20,000 bookings and three extras for each, 80,000 records in all. The folder's tables must
// exist before this runs.
void fill(const QString& folder)
{
    auto database = db::Database::openFolder(folder);
    // One transaction spans every post below, so the records are committed together at the end
    // rather than one by one.
    database->beginTransaction();
    db::Table booking;
    booking.setFolder(folder);
    booking.setTableName("BOOKING");
    booking.open();
    db::Table extra;
    extra.setFolder(folder);
    extra.setTableName("EXTRA");
    extra.open();
    const QDate today = db::today();
    for (int i = 1; i <= 20000; ++i) {
        booking.append();
        booking.field("RESNO").setAsInteger(i);
        // The same number as RESNO, so 12345 names one booking by either number when main picks
        // it.
        booking.field("RA_NO").setAsInteger(i);
        booking.field("STATUS").setAsInteger(2);
        booking.field("LINVOICED").setAsBoolean(true);
        // Spreads the start dates over today and the 89 days before it: booking 12345 gives 12345
        // % 90 = 15 and starts 15 days ago.
        booking.field("STARTDATE").setAsDate(today.addDays(-(i % 90)));
        booking.field("INVDATE").setAsDate(today);
        booking.field("DEPOSIT").setAsFloat(50);
        booking.field("RESTYPE").setAsInteger(1);
        // Units run from 1 to 1000 and repeat: booking 12345 gets 1 + 345 = 346.
        booking.field("UNIT").setAsInteger(1 + i % 1000);
        booking.post();
        for (const char* item : {"CSE", "SNV", "DEL"}) {
            extra.append();
            extra.field("RESERVE").setAsInteger(i);
            extra.field("ITEM").setAsString(item);
            extra.field("COST").setAsFloat(5);
            extra.field("TOTALCOST").setAsFloat(15);
            extra.field("VAT").setAsFloat(3);
            extra.post();
        }
    }
    database->commit();
}

void line(const char* step, double ms, const char* target)
{
    std::printf("%-58s %9.2f ms   (target %s)\n", step, ms, target);
    // Flushed at once so that each figure appears as soon as its step ends, even when the output
    // goes to a file or pipe.
    std::fflush(stdout);
}

// Best and average of a few runs.
void time(const char* step, const std::function<void()>& run)
{
    QElapsedTimer t;
    // The best starts at a million seconds, far above a real run, so the first run replaces it.
    double best = 1e9, total = 0;
    const int runs = 5;
    for (int i = 0; i < runs; ++i) {
        t.restart();
        run();
        const double ms = t.nsecsElapsed() / 1e6;
        best = std::min(best, ms);
        total += ms;
    }
    char text[120];
    std::snprintf(text, sizeof text, "%s (best of %d; average %.1f ms)", step, runs, total / runs);
    // The best run fills the figure column, as it is the least disturbed by other load; the
    // average stands in the label.
    line(text, best, "< 2000 ms");
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which chooses its platform plugin as it is constructed.
    // It replaces a value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("TarqData");
    QDir().mkpath(folder);
    // Kept here as well as handed to the platform, because the count of boxes is read below if the
    // screen fails to open.
    auto silent = std::make_shared<Silent>();
    platform::setResponder(silent);
    // Creates the tables that fill opens; the accounts folder below gets its own set in the same
    // way.
    schema::createFolderTables(folder, schema::FolderKind::Data);
    const QString accounts = QDir(folder).filePath("Accounts");
    QDir().mkpath(accounts);
    schema::createFolderTables(accounts, schema::FolderKind::Accounts);
    // The locations and names are set before the screen is constructed, so that they are in place
    // for anything it looks up while opening.
    MainState().SetLocation(TMainState::LocProgramFolder, QDir(dir.path()).filePath("Program"));
    MainState().SetLocation(TMainState::LocAccountsFolder, accounts);
    MainState().SetAppName("Quintarell");
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    MainState().SetLocation(1, "Quintarell Hire");
    QElapsedTimer t;
    t.start();
    fill(folder);
    std::printf("Data folder: 20,000 bookings with 60,000 extras, made in %.1f s\n", t.elapsed() / 1000.0);

    auto* screen = new TBookMaint();
    if (!screen->Ready()) {
        std::printf("the screen did not open (%d boxes)\n", silent->boxes);
        return 1;
    }
    if (auto* close = screen->findChild<QPushButton*>("btnClose28Days"); close && close->isVisible())
        close->click();
    // SetOutput is reached through the concrete class. The cast is to a reference, so another
    // implementation behind Documents() would throw std::bad_cast rather than give null.
    auto& docs = dynamic_cast<TDocuments&>(screen->Services().Documents());
    // Has to precede the first document, so that the timed runs go to the silent output.
    docs.SetOutput(std::make_unique<NoViewer>());
    // A closed agreement in the middle of the file, as a load leaves it on screen.
    db::Table& booking = screen->Table("Booking");
    booking.seek(FormatNumber6(std::int64_t(12345)), db::SeekMode::Exact);
    TBookingState& st = screen->State();
    st.CurrentRANumber = 12345;
    // The boxes are filled by hand. Each name is tried as a line edit, then as a label, and a name
    // that matches neither is passed over without a message.
    for (const auto& [box, text] :
         {std::pair{"DRenterName", "Mr John Smith"}, std::pair{"DRenterAdd1", "12 Acacia Avenue"},
          std::pair{"DRenterAdd3", "Springfield"}, std::pair{"ReserveNo", " 12345"}, std::pair{"AgreeNo", " 12345"},
          std::pair{"RentFromDate", "01/12/2026"}, std::pair{"RentToDate", "04/12/2026"},
          std::pair{"TopInvoice", "108.00"}, std::pair{"VehicleGroup", "B"}, std::pair{"Registration", "AB12CDE"},
          std::pair{"RDDailyRate", "30.00"}, std::pair{"DaysCharged", "3"}, std::pair{"CDWPerDay", "9.50"},
          std::pair{"CreditCardNumber", "4111111111111234"}}) {
        if (auto* e = screen->findChild<QLineEdit*>(box))
            e->setText(text);
        else if (auto* l = screen->findChild<QLabel*>(box))
            l->setText(text);
    }
    const QString exportFolder = QDir(folder).filePath("Export");

    // The first run also builds the three layouts.
    t.restart();
    // This single run stands apart so that the cost of building the layouts does not enter the
    // averages of the repeated runs below.
    st.CurrentStatus = 0;
    docs.PrintConfirmation(*screen, true, false, true);
    line("first document: build the layouts, fill and write the PDF", t.nsecsElapsed() / 1e6, "< 2000 ms");
    time("reservation confirmation: fill and write the PDF", [&] {
        // Set inside the timed step, here and in the steps below, so that each run starts from the
        // same status whatever the run before it left in the shared state.
        st.CurrentStatus = 0;
        docs.PrintConfirmation(*screen, true, false, true);
    });
    time("rental agreement: fill and write the PDF", [&] {
        st.CurrentStatus = 1;
        docs.PrintAgreement(*screen, true, true, false, true, QString());
    });
    time("final invoice: fill and write the PDF", [&] {
        st.CurrentStatus = 2;
        docs.PrintFinalInvoice(*screen, true, true);
    });
    time("interim invoice: fill and write the PDF", [&] {
        st.CurrentStatus = 1;
        st.ClosingAgreement = false;
        TInvoiceArgs args;
        args.asPdf = true;
        // Interim number 2 corresponds to the "-002" ending of the interim invoice's file name in
        // the list below.
        args.interim = 2;
        args.invoiceDate = db::today();
        // The amounts and dates agree with each other: ten days match a period that starts ten
        // days before today, and 60 is 20% VAT on 300.
        args.days = 10;
        args.goods = Currency::fromInt(300);
        args.vat = Currency::fromInt(60);
        args.rentGoods = Currency::fromInt(300);
        args.rentVAT = Currency::fromInt(60);
        args.periodStart = db::today().addDays(-10);
        args.periodEnd = db::today();
        args.mileageEstimate = QStringLiteral("1500");
        docs.PrintInvoice(*screen, args);
    });
    time("rental agreement: fill and prepare for the printer", [&] {
        st.CurrentStatus = 1;
        // The first flag is false here, where the PDF run above passes true; the prepared report
        // then ends in NoViewer, which prints nothing.
        docs.PrintAgreement(*screen, false, false, false, true, QString());
    });
    // A folder given on the command line keeps the three PDFs for a look.
    const QString keep = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The names carry the booking number set in the state above, so changing 12345 there means
    // changing it here too.
    for (const char* name : {"Reservation12345.pdf", "RA12345.pdf", "Invoice12345.pdf", "InterimInvoice12345-002.pdf"}) {
        const QString path = QDir(exportFolder).filePath(name);
        // QFileInfo gives size 0 for a file that does not exist, so a document that was not
        // written shows as 0 bytes.
        std::printf("  %s: %lld bytes\n", name, QFileInfo(path).size());
        // The temporary folder is removed when main ends, so copying is the only way to keep the
        // files. QFile::copy does not replace a file already there.
        if (!keep.isEmpty())
            QFile::copy(path, QDir(keep).filePath(name));
    }
    // Deleted by hand while the application object and the temporary folder still exist, as both
    // go only when main returns.
    delete screen;
    return 0;
}
