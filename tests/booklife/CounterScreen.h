#pragma once
// The agreement screen of a counter site opened as a clerk opens it, with the clerk's steps
// (a reservation made, booked out and in, a walk-in agreement) driven through its commands,
// boxes and save, and a snapshot of everything the screen shows to compare it with a freshly
// opened one.
#include "../booking/BookingFixture.h"

#include "booking/documents/Documents.h"
#include "booking/documents/InterimInvoice.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/people/People.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/PageControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace booklifetest {

using namespace bookingtest;
using Op = TBookingOperation;
using platform::Answer;

// The boxes that differ from a fresh screen's by design, not as leftovers.
extern const QStringList kCarriedOver;

using Snapshot = QMap<QString, QString>;

// Every box, label, list and tick box of every page (its text, tick, whether usable and shown
// on its page), the header and the command bar.
Snapshot snapshot(TBookMaint* s);

// The boxes that differ, apart from those carried over by design.
QStringList differences(const Snapshot& fresh, const Snapshot& now, const QStringList& carriedOver = {});

// Every row of every table of a data folder and of its accounts folder, as text, by folder
// ("data " or "accounts ") and table.
using Rows = QMap<QString, QStringList>;
Rows everyRowOf(const QString& dataFolder, const QString& accountsFolder);

// The tables whose rows are not as they were: each as "<folder> <table> written: " followed by
// the rows that are new or changed, then "; gone: " and the rows no longer there.
QStringList rowsWritten(const Rows& before, const Rows& after);

struct EmptyScreen : BookingFixture {
    TBookMaint* s = nullptr;
    Currency bank; // what the scripted payment dialog banks (0: as recommended)

    void SetUp() override
    {
        BookingFixture::SetUp();
        makeFolder();
        openCounterSite(bank);
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}, {"GROUP", "A"}, {"MILEAGE", 1000}});
        add("VEHICLE", {{"UNIT", 14}, {"REG_NO", "CD34EFG"}, {"STATUS", 0}, {"GROUP", "A"}, {"MILEAGE", 2000}});
        add("VEHICLE", {{"UNIT", 16}, {"REG_NO", "EF56GHI"}, {"STATUS", 0}, {"GROUP", "A"}, {"MILEAGE", 3000}});
        s = open();
    }
    void TearDown() override
    {
        TLifeCycle::SetPayer({});
        db::setFixedNow(QDateTime());
        BookingFixture::TearDown();
    }
    // The screen opened afresh, without the quotation service and without printing.
    TBookMaint* open() { return openQuietScreen(); }

    // The site's nominal codes, so that every posting lands on a code, and its sundry account.
    static void setPostingCodes()
    {
        const char* const codes[] = {"2200", "2201", "2202", "2203", "2204", "1100", "1200", "4000", "4010"};
        for (int i = 0; i < 9; ++i)
            MainState().SetNominalCodes(i, codes[i]);
        MainState().SetLocation(13, "SUNDRY");
    }
    // The site's windscreen cover, as the set-up screen adds it: insurance at 2.00 a day, no VAT
    // (code 2), a levy of 5%.
    void addWindscreenCover()
    {
        add("EXTDEF", {{"ITEM", "WSC"}, {"DESC", "Windscreen"}, {"COST", 2.0}, {"VAT", 2}, {"IPTRATE", 5.0},
                       {"NOMINAL", "4025"}, {"RENTREV", false}, {"INSURE", true}, {"ALLOW", true}, {"MULTI", true},
                       {"PROMPT", false}, {"LCHANGE", false}});
    }
    Rows everyRow() { return everyRowOf(folder, accounts); }
    TLifeCycle& life() { return static_cast<TLifeCycle&>(s->Services().LifeCycle()); }
    TPricing& pricing() { return dynamic_cast<TPricing&>(s->Services().Pricing()); }
    TInterimInvoices& interims() { return dynamic_cast<TDocuments&>(s->Services().Documents()).Interims(); }
    TPeople& people() { return dynamic_cast<TPeople&>(s->Services().People()); }
    void click(const char* button) { s->Services().Command(*s, button, ""); }
    void now(const QDate& day) { db::setFixedNow(QDateTime(day, QTime(9, 0))); }
    void choose(bool agreement, int number)
    {
        responder->seen.clear();
        chooseBooking(s, agreement, number);
    }
    QString stored(int resNo, const char* field)
    {
        return MasterFixture::stored("BOOKING", "RESNO", FormatNumber6(std::int64_t(resNo)), field).trimmed();
    }
    int raOf(int resNo) { return stored(resNo, "RA_NO").toInt(); }
    Currency fld(int n) { return s->WorkingTables().TempFile().field(TotalField::Name(n)).asCurrency(); }

    // "&New" and "Proceed" as the clerk gives them: an agreement or reservation on the site's
    // insurance or the customer's own, of the rental type at its list position.
    void start(bool agreement, bool ours, int typePosition)
    {
        numberMode(s, agreement);
        responder->script = {ours ? Answer::Yes : Answer::No};
        click("btnInsert");
        s->findChild<QLineEdit*>("InsertUserName")->setText("jane");
        s->findChild<QComboBox*>("cbRentalType")->setCurrentIndex(typePosition);
        s->findChild<QPushButton*>("Proceed")->click();
        ASSERT_EQ(s->State().OperationType, agreement ? Op::boNewAgreement : Op::boNewReservation);
    }
    // The hire from today at 09.00 for the days, priced by the rates of the group at that place
    // of the list (the first group's unless told).
    void hire(int days, int group = 0)
    {
        setBox(s, "ChargedGroup", group);
        setBox(s, "RentalFromDate", FormatDateDMY(db::today()));
        setBox(s, "RentalToDate", FormatDateDMY(db::today().addDays(days)));
        setBox(s, "RentalFromTime", "09.00");
        setBox(s, "RentalToTime", "09.00");
        pricing().RentalToTimeExit(*s);
    }
    void card() { payByCard(s); }
    // An extra sold on the Extras page as the clerk sells it, at its own unit cost unless one
    // is typed.
    void sell(const char* code, const char* unitCost = nullptr) { sellExtra(s, code, unitCost); }
    // The company chosen from the company list that a double-click on its name opens.
    void chooseCompany(const QString& name = "ACME", int number = 70)
    {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(s->findChild<QLineEdit*>("CompanyName"), &dbl);
        ASSERT_TRUE(s->findChild<QWidget*>("CompanySearch")->isVisible());
        for (const QChar c : name)
            s->SetText("CompanySearchText", people().SearchKey(*s, true, QString(c), false));
        people().ChooseCompany(*s);
        ASSERT_EQ(s->State().PersonNumbers[prPayer], number);
    }
    void save()
    {
        responder->seen.clear();
        life().SaveBooking(*s);
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    }
    int reservation(bool ours = true)
    {
        start(false, ours, 0);
        hire(ours ? 3 : 30);
        card();
        save();
        return lastReservation();
    }
    void bookOut(int resNo, int unit, int mileage)
    {
        choose(false, resNo);
        responder->typed = {"JANE"};
        click("btnBookOut");
        ASSERT_EQ(s->State().OperationType, Op::boBookOut);
        setBox(s, "UnitNumber", QString::number(unit));
        setBox(s, "MileageOut", QString::number(mileage));
        save();
    }
    // Booked in on the day given, undamaged, invoiced now or later, with the mileage in.
    void bookIn(int resNo, const QDate& day, int mileageIn, bool invoiceNow = true)
    {
        now(day);
        choose(true, raOf(resNo));
        responder->typed = {"JANE"};
        responder->script = {Answer::Yes, invoiceNow ? Answer::Yes : Answer::No, Answer::No};
        click("btnBookIn");
        ASSERT_EQ(s->State().OperationType, Op::boBookIn);
        setBox(s, "MileageIn", QString::number(mileageIn));
        pricing().MileageInExit(*s);
        save();
    }
    // The interim invoice of the days run so far, raised on the day given with the estimated
    // mileage.
    void interimOn(int resNo, const QDate& day, int mileage)
    {
        now(day);
        interimNow(resNo, mileage);
    }
    // The interim invoice of the days run so far, raised through the invoice panel at the time
    // the clock holds, with the estimated mileage.
    void interimNow(int resNo, int mileage)
    {
        choose(true, raOf(resNo));
        responder->typed = {"JANE"};
        click("btnInterim");
        ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
        auto* estimate = s->findChild<QLineEdit*>("IMileage");
        estimate->setText(QString::number(mileage));
        emit estimate->editingFinished();
        s->findChild<QPushButton*>("btnAddInterim")->click();
    }
    // The booking's extras lines as stored, sorted: item, invoice, unit cost, goods, VAT, levy,
    // days.
    QStringList extraLines(int resNo)
    {
        db::Table t;
        MasterFixture::open(t, "EXTRA", "RESERVE");
        const QString key = FormatNumber6(std::int64_t(resNo));
        t.setScope(key, key);
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << QString("%1 %2 %3 %4 %5 %6 %7")
                       .arg(t.field("ITEM").asString().trimmed())
                       .arg(t.field("INTERIM").asInteger())
                       .arg(t.field("COST").asCurrency().toString(2))
                       .arg(t.field("TOTALCOST").asCurrency().toString(2))
                       .arg(t.field("VAT").asCurrency().toString(2))
                       .arg(t.field("IPT").asCurrency().toString(2))
                       .arg(t.field("RENTDAYS").asInteger());
        out.sort();
        return out;
    }
    // The open extras lines of the booking on the screen: item, goods, VAT, levy.
    QStringList openLinesShown()
    {
        db::Table& temp = s->WorkingTables().TempExtra();
        QStringList open;
        for (temp.first(); !temp.eof(); temp.next())
            if (temp.field("STATUS").asString().trimmed().isEmpty())
                open << QString("%1 %2 %3 %4")
                            .arg(temp.field("ITEM").asString().trimmed())
                            .arg(temp.field("TOTALCOST").asCurrency().toString(2))
                            .arg(temp.field("VAT").asCurrency().toString(2))
                            .arg(temp.field("IPT").asCurrency().toString(2));
        open.sort();
        return open;
    }
    // An agreement with interim invoices booked in on the day given, undamaged, with the mileage
    // in, and on to its final invoice's panel as "&Next screen" opens it, or as leaving the
    // booking page by another page's tab does.
    void bookInToFinalInvoice(int resNo, const QDate& day, int mileageIn, bool byTab = false)
    {
        now(day);
        choose(true, raOf(resNo));
        responder->typed = {"JANE"};
        responder->script = {Answer::Yes, Answer::No}; // the name; not damaged
        click("btnBookIn");
        ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
        setBox(s, "MileageIn", QString::number(mileageIn));
        pricing().MileageInExit(*s);
        if (!byTab) {
            s->findChild<QPushButton*>("btnNext1")->click();
        } else {
            auto* tabs = s->findChild<platform::PageControl*>("MaintTab");
            int other = -1;
            for (int i = 0; i < tabs->count() && other < 0; ++i)
                if (i != tabs->currentIndex() && tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                    other = i;
            ASSERT_GE(other, 0);
            tabs->setCurrentIndex(other);
        }
        ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    }
    // A walk-in agreement of two days on the first group, on the unit at its mileage.
    void walkIn(int unit = 14, int mileage = 2000)
    {
        start(true, true, 0);
        hire(2);
        card();
        setBox(s, "UnitNumber", QString::number(unit));
        setBox(s, "MileageOut", QString::number(mileage));
    }
    // Which of the selection state's commands are usable, and reject.
    QString bar()
    {
        QStringList l;
        for (const char* name : {"btnInsert", "btnBrowse", "btnEdit", "btnClose", "btnReject"})
            l << QString("%1=%2").arg(name).arg(s->findChild<QPushButton*>(name)->isEnabled());
        l << QString("ResNo=%1").arg(s->findChild<QLineEdit*>("ResNo")->isEnabled());
        return l.join(' ');
    }
    // The commands of a booking offered with nothing loaded.
    QStringList bookingCommands()
    {
        QStringList l;
        for (const char* name : {"btnPrint", "btnAcrobat", "btnGreenCard", "btnAddAdditional", "btnPanic", "btnAccident"})
            if (auto* b = s->findChild<QPushButton*>(name); !b->isHidden() && b->isEnabled())
                l << name;
        return l;
    }
    // The screen now against a fresh one, idle and after "&New".
    void expectFresh(const Snapshot& idle, const Snapshot& started, const char* after)
    {
        SCOPED_TRACE(after);
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
        numberMode(s, true);
        EXPECT_EQ(differences(idle, snapshot(s), kCarriedOver), QStringList{});
        start(true, true, 0);
        EXPECT_EQ(differences(started, snapshot(s)), QStringList{});
        s->CancelTheLot(false);
    }
};

} // namespace booklifetest
