#pragma once
// The agreement screen on a new data folder with a site's nominal codes, VAT rates and the
// day's accounts-link file, driven as a clerk drives it (agreements chosen by number, the
// commands and the screen's own save), with readers of what the postings wrote: the nominal
// totals, the statistics, the ledger, the accounts-link lines and the printed document.
#include "DocsFixture.h"

#include "booking/lifecycle/AccountsQueue.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "db/Currency.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/transfer/SageLinkFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

// Amounts in failures as the screen shows them.
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.toString(2).toStdString(); }

namespace docstest {

struct OnTheScreen : DocsFixture {
    QString program;

    void SetUp() override
    {
        DocsFixture::SetUp();
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        TLifeCycle::SetPayer([](TPaymentRequest& r) {
            r.accepted = true;
            return true;
        });
    }
    void TearDown() override
    {
        CloseSageFile();
        TLifeCycle::SetPayer({});
        db::setFixedNow(QDateTime());
        DocsFixture::TearDown();
    }
    // The site: nominal codes, VAT code 1 at 20% and code 2 at 0%, the sundry account, and the
    // day's accounts-link file.
    void site(bool accountsLink)
    {
        TMainState& m = MainState();
        const char* const codes[] = {"2200", "2201", "2202", "2203", "2204", "1100", "1200", "4000", "4010"};
        for (int i = 0; i < 9; ++i)
            m.SetNominalCodes(i, codes[i]);
        m.SetVATCodes(0, 1);
        m.SetVATCodes(1, 1);
        m.SetVATRates(0, Currency::fromInt(20));
        m.SetVATRates(1, Currency());
        m.SetLocation(13, "SUNDRY"); // the sundry account
        m.SetLocation(TMainState::LocCashOut, "    42");
        m.SetUser("JANE");
        m.SetMonthEndStatus(true);
        m.SetFlags(TMainState::FlagAccountsLink, accountsLink);
        program = QDir(dir.path()).filePath("Program");
        QDir().mkpath(program + "/SageLink");
        ASSERT_TRUE(OpenSageFile(program));
    }
    // The site's accounting period in step with the sales ledger's of the new folder.
    void periodOfTheLedger()
    {
        db::Table ledger;
        ledger.setFolder(accounts);
        ledger.setTableName("SYSTEM");
        ledger.open();
        ledger.first();
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, int(ledger.field("SALYEAR").asInteger()));
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, int(ledger.field("SALMONTH").asInteger()));
    }
    void choose(const QString& number)
    {
        auto* box = child<QLineEdit>(s, "ResNo");
        box->setText(number);
        emit box->returnPressed();
    }
    // The screen without a quotation service (its step counts as failed, as when the service
    // cannot be reached).
    void openScreenAlone()
    {
        openDocsScreen();
        s->Services().SetQuotes(std::make_unique<TQuoteService>());
    }
    TLifeCycle& life() { return static_cast<TLifeCycle&>(s->Services().LifeCycle()); }
    // The waiting accounts postings made, as the screen makes them after a save.
    void applyPostings() { ApplyQueuedPostings(folder, accounts); }

    // A new reservation begun as a clerk begins one ("New" in reservation mode, the first rental
    // type, "Proceed"), of three days from today at 09.00 in the group at that place of the list.
    void startReservation(int group)
    {
        numberMode(s, false);
        s->Services().Command(*s, "btnInsert", "");
        child<QLineEdit>(s, "InsertUserName")->setText("jane");
        child<QComboBox>(s, "cbRentalType")->setCurrentIndex(0);
        child<QPushButton>(s, "Proceed")->click();
        ASSERT_EQ(s->State().OperationType, TBookingOperation::boNewReservation) << texts().join("|").toStdString();
        setBox(s, "ChargedGroup", group);
        setBox(s, "RentalFromDate", FormatDateDMY(db::today()));
        setBox(s, "RentalToDate", FormatDateDMY(db::today().addDays(3)));
        setBox(s, "RentalFromTime", "09.00");
        setBox(s, "RentalToTime", "09.00");
        static_cast<TPricing&>(s->Services().Pricing()).RentalToTimeExit(*s);
    }
    // The reservation's book-out on unit 12 at 1000 miles, up to its accept.
    void startBookOut(const QString& reservationNo)
    {
        if (s->State().AgreementMode)
            s->Services().Command(*s, "IsAgreement", "");
        choose(reservationNo);
        boxes().typed = {"JANE"};
        s->Services().Command(*s, "btnBookOut", "");
        ASSERT_EQ(s->State().OperationType, TBookingOperation::boBookOut) << texts().join("|").toStdString();
        setBox(s, "UnitNumber", "12");
        setBox(s, "MileageOut", "1000");
    }
    // The reservation booked out on unit 12 at 1000 miles through the screen's own save.
    void bookOut(const QString& reservationNo)
    {
        startBookOut(reservationNo);
        if (HasFatalFailure())
            return;
        out->printed.clear();
        life().SaveBooking(*s);
        ASSERT_EQ(s->State().OperationType, TBookingOperation::boIdle) << texts().join("|").toStdString();
    }
    // Booked in three days on with the miles driven; the invoice produced now.
    void bookIn(int milesDriven, const QString& agreementNo = "3")
    {
        choose(agreementNo);
        boxes().typed = {"JANE"};
        answer("Has the vehicle been damaged", platform::Answer::No);
        s->Services().Command(*s, "btnBookIn", "");
        ASSERT_EQ(s->State().OperationType, TBookingOperation::boBookIn) << texts().join("|").toStdString();
        setBox(s, "MileageIn", QString::number(1000 + milesDriven));
        static_cast<TPricing&>(s->Services().Pricing()).MileageInExit(*s);
        out->printed.clear();
        life().SaveBooking(*s);
        ASSERT_EQ(s->State().OperationType, TBookingOperation::boIdle) << texts().join("|").toStdString();
        applyPostings();
    }
    Currency sum(const QString& folderPath, const char* table, const char* field)
    {
        db::Table t;
        t.setFolder(folderPath);
        t.setTableName(table);
        t.open();
        Currency total;
        for (t.first(); !t.eof(); t.next())
            total += t.field(field).asCurrency();
        return total;
    }
    Currency nominal(const char* code)
    {
        db::Table n;
        open(n, "NOMINAL", "CODE");
        return n.seek(code, db::SeekMode::Exact) ? n.field("VALUE").asCurrency() : Currency();
    }
    // The stored invoices, credit notes signed below 0: the field summed.
    Currency signedBookings(const char* field)
    {
        db::Table b;
        open(b, "BOOKING");
        Currency total;
        for (b.first(); !b.eof(); b.next())
            total += b.field("CREDNOTE").asBoolean() ? -b.field(field).asCurrency() : b.field(field).asCurrency();
        return total;
    }
    db::Table& row(db::Table& b, int raNo)
    {
        open(b, "BOOKING", "RA");
        EXPECT_TRUE(b.seek(FormatNumber6(std::int64_t(raNo)), db::SeekMode::Exact));
        return b;
    }
    // The accounts-link lines of the day (today's, or the one given).
    QList<QStringList> linkLines(const QDate& day = QDate())
    {
        QFile f(SageFilePath(program, day.isValid() ? day : db::today()));
        QList<QStringList> lines;
        if (!f.open(QIODevice::ReadOnly))
            return lines;
        for (const QString& l : QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            lines << l.split(',');
        return lines;
    }
    // The printed document's texts.
    QStringList printed() const { return out->printed.isEmpty() ? QStringList() : out->printed.last(); }
};

} // namespace docstest
