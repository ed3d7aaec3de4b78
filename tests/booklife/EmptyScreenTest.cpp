// The agreement screen between operations: each operation run through to its end leaves every
// box, label, list and tick box of every page, and the command bar, as a freshly opened
// screen has them, and "&New" then starts as on a fresh screen; a walk-in agreement made after
// a book-in costs what it costs on a fresh screen; with nothing loaded no command of a booking
// is offered; the invoice panel holds the screen in editing and hands it back.
#include "../booking/BookingFixture.h"

#include "booking/documents/Documents.h"
#include "booking/documents/InterimInvoice.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/people/People.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

using namespace bookingtest;
using Op = TBookingOperation;
using platform::Answer;

namespace {

// Documents the clerk declines to print.
struct NoPrinter : TDocumentOutput {
    bool ChoosePrinter(QWidget*) override { return false; }
    bool Print(const report::PreparedReport&, QString*) override { return true; }
    void Preview(const report::PreparedReport&, QWidget*) override {}
    void OpenDocument(const QString&) override {}
};

// The boxes that differ from a fresh screen's by design, not as leftovers.
const QStringList kCarriedOver = {
    // The empty booking between operations is an agreement or a reservation as the number
    // box's mode is, which the operations leave as the clerk chose it: an agreement is booked
    // out today, now, by the user, and its damage out may be entered; a reservation neither.
    // (After "&New" every one of them is as on a fresh screen.)
    "Charges/BookedOutOn", "Charges/BookedOutAt", "Charges/BookedOutBy", "BookDet/DamageOut1", "BookDet/DamageOut2",
    // Their captions are shown for an agreement only, by the same mode.
    "Charges/BookedOutOnCaption", "Charges/BookedOutAtCaption", "Charges/BookedOutByCaption",
};

using Snapshot = QMap<QString, QString>;

// The nearest page (or inner page) holding a widget.
QWidget* pageOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->property("bookPage").isValid())
            return p;
    return nullptr;
}

// Whether a widget is a part of another box (a list's edit, a memo's lines).
bool partOfABox(QWidget* w, QWidget* page)
{
    for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || (qobject_cast<QAbstractScrollArea*>(p) && !qobject_cast<QScrollArea*>(p)))
            return true;
    return false;
}

// Every box, label, list and tick box of every page (its text, tick, whether usable and shown
// on its page), the header and the command bar.
Snapshot snapshot(TBookMaint* s)
{
    Snapshot shot;
    auto* tabs = s->findChild<QTabWidget*>("MaintTab");
    for (int m = 0; m < tabs->count(); ++m) {
        QWidget* main = tabs->widget(m);
        const QString pageName = booking::MainPageName(static_cast<booking::MainPage>(m));
        for (QWidget* w : main->findChildren<QWidget*>()) {
            const QString name = w->objectName();
            if (name.isEmpty() || name.startsWith("qt_") || partOfABox(w, main))
                continue;
            QString value;
            if (auto* e = qobject_cast<QLineEdit*>(w))
                value = "edit " + e->text() + (e->isReadOnly() ? " read-only" : "");
            else if (auto* l = qobject_cast<QLabel*>(w))
                value = "label " + l->text();
            else if (auto* c = qobject_cast<QComboBox*>(w))
                value = QString("list %1 %2").arg(c->currentIndex()).arg(c->currentText());
            else if (auto* k = qobject_cast<QCheckBox*>(w))
                value = QString("tick %1 %2").arg(k->text()).arg(k->isChecked());
            else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
                value = "memo " + t->toPlainText();
            else
                continue;
            QWidget* page = pageOf(w);
            value += QString(" enabled=%1 shown=%2").arg(w->isEnabledTo(page)).arg(w->isVisibleTo(page));
            // Today and its weekday stand as such: the clock moves on between the operations.
            value.replace(FormatDateDMY(db::today()), "<today>");
            if (name == "FromDay" || name == "ToDay")
                value.replace(ShortDayName(db::today()), "<weekday>");
            shot.insert(pageName + "/" + name, value);
        }
    }
    for (const char* area : {"ButtonPanel", "MainPanel"})
        for (QWidget* w : s->findChild<QWidget*>(area)->findChildren<QWidget*>()) {
            QString value;
            if (auto* b = qobject_cast<QPushButton*>(w))
                value = "button " + b->text();
            else if (auto* l = qobject_cast<QLabel*>(w))
                value = "label " + l->text();
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                value = "edit " + e->text();
            else
                continue;
            value += QString(" enabled=%1 shown=%2").arg(w->isEnabled()).arg(!w->isHidden());
            shot.insert(QString(area) + "/" + w->objectName(), value);
        }
    shot.insert("pages shown", tabs->isHidden() ? "no" : "yes");
    // The grids' rows, where each scrolled page stands, the page and inner page shown and the
    // tabs' captions.
    for (auto* grid : tabs->findChildren<QTableView*>()) {
        QStringList rows;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                cells << grid->model()->index(r, c).data().toString();
            rows << cells.join(',');
        }
        shot.insert("grid " + grid->objectName(), QString("%1 rows: %2").arg(rows.size()).arg(rows.join(" | ")));
    }
    for (auto* area : tabs->findChildren<QScrollArea*>())
        shot.insert("scroll " + area->objectName(), QString("%1,%2")
                                                        .arg(area->verticalScrollBar()->value())
                                                        .arg(area->horizontalScrollBar()->value()));
    QList<QTabWidget*> all = tabs->findChildren<QTabWidget*>();
    all.prepend(tabs);
    for (QTabWidget* t : all) {
        QStringList captions;
        for (int i = 0; i < t->count(); ++i)
            captions << t->tabText(i);
        shot.insert("tabs " + t->objectName(), QString("at %1 of %2").arg(t->currentIndex()).arg(captions.join('/')));
    }
    return shot;
}

// The boxes that differ, apart from those carried over by design.
QStringList differences(const Snapshot& fresh, const Snapshot& now, const QStringList& carriedOver = {})
{
    QStringList out;
    for (auto i = fresh.cbegin(); i != fresh.cend(); ++i)
        if (!carriedOver.contains(i.key()) && now.value(i.key(), "(gone)") != i.value())
            out << i.key() + ": " + i.value() + " -> " + now.value(i.key(), "(gone)");
    for (auto i = now.cbegin(); i != now.cend(); ++i)
        if (!fresh.contains(i.key()))
            out << i.key() + ": (new) " + i.value();
    return out;
}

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
    TBookMaint* open()
    {
        TBookMaint* screen = openScreen();
        EXPECT_TRUE(screen->Ready()) << texts().join("|").toStdString();
        screen->Services().SetQuotes(std::make_unique<TQuoteService>());
        dynamic_cast<TDocuments&>(screen->Services().Documents()).SetOutput(std::make_unique<NoPrinter>());
        return screen;
    }

    TLifeCycle& life() { return static_cast<TLifeCycle&>(s->Services().LifeCycle()); }
    TPricing& pricing() { return dynamic_cast<TPricing&>(s->Services().Pricing()); }
    TInterimInvoices& interims() { return dynamic_cast<TDocuments&>(s->Services().Documents()).Interims(); }
    void click(const char* button) { s->Services().Command(*s, button, ""); }
    void now(const QDate& day) { db::setFixedNow(QDateTime(day, QTime(9, 0))); }
    void choose(bool agreement, int number)
    {
        responder->seen.clear();
        chooseBooking(s, agreement, number);
    }
    int lastReservation()
    {
        db::Table b;
        MasterFixture::open(b, "BOOKING", "RESNO");
        b.last();
        return int(b.field("RESNO").asInteger());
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
    // The hire from today at 09.00 for the days, priced by the first group's rates.
    void hire(int days)
    {
        setBox(s, "ChargedGroup", 0);
        setBox(s, "RentalFromDate", FormatDateDMY(db::today()));
        setBox(s, "RentalToDate", FormatDateDMY(db::today().addDays(days)));
        setBox(s, "RentalFromTime", "09.00");
        setBox(s, "RentalToTime", "09.00");
        pricing().RentalToTimeExit(*s);
    }
    void card()
    {
        setBox(s, "cbPayType", 0);
        auto* method = s->findChild<QComboBox*>("CardType");
        method->setCurrentIndex(method->findData("VISA", Qt::UserRole, Qt::MatchStartsWith));
        setBox(s, "CreditCardNumber", "4929123456781234");
        setBox(s, "ValidTo", "1228");
        setBox(s, "CardholderName", "J SMITH");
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

} // namespace

TEST_F(EmptyScreen, EveryOperationLeavesTheScreenAsFreshlyOpened)
{
    const Snapshot idle = snapshot(s);
    start(true, true, 0);
    const Snapshot started = snapshot(s);
    // Rejected once the main driver's age and licence entitlements are shown.
    setBox(s, "cbLicence1", 0);
    s->SetLicenceGroupBoxes(1);
    s->ShowLicenceTypeText(1);
    setBox(s, "Driver1DOB", "01/01/1980");
    dynamic_cast<TPeople&>(s->Services().People()).DriverDOBExit(*s, 1);
    ASSERT_FALSE(s->Text("Driver1Age").isEmpty());
    ASSERT_FALSE(s->findChild<QCheckBox*>("Driver1Group1")->text().isEmpty());
    responder->script = {Answer::Yes};
    s->findChild<QPushButton*>("btnReject")->click();
    expectFresh(idle, started, "reject of a new agreement");

    // A reservation, booked out, booked in and invoiced, credited.
    const int res = reservation();
    expectFresh(idle, started, "new reservation");
    bookOut(res, 12, 1000);
    expectFresh(idle, started, "book-out");
    bookIn(res, QDate(2026, 12, 17), 1300);
    ASSERT_EQ(stored(res, "LINVOICED"), "True");
    expectFresh(idle, started, "book-in with invoice");
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    click("btnCredit");
    ASSERT_EQ(s->State().OperationType, Op::boCreditNote);
    save();
    expectFresh(idle, started, "credit note");

    // A new agreement, amended, then rejected part way through an amendment.
    walkIn();
    save();
    const int walked = lastReservation();
    expectFresh(idle, started, "new agreement");
    choose(true, raOf(walked));
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    setBox(s, "BookingNotes", "Wants a roof rack");
    save();
    expectFresh(idle, started, "amend");
    choose(true, raOf(walked));
    responder->typed = {"JANE"};
    click("btnEdit");
    setBox(s, "DamageOut1", "Scratch on the boot");
    responder->script = {Answer::Yes};
    s->findChild<QPushButton*>("btnReject")->click();
    expectFresh(idle, started, "reject of an amendment");


    // An own-insurance hire of 30 days invoiced in instalments: an interim invoice, then
    // the final one at book-in.
    now(QDate(2026, 12, 14));
    const int longHire = reservation(false);
    bookOut(longHire, 12, 1300);
    now(QDate(2026, 12, 24));
    choose(true, raOf(longHire));
    responder->typed = {"JANE"};
    click("btnInterim");
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    s->findChild<QLineEdit*>("IMileage")->setText("1500");
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(longHire, "INTERIM"), "1") << texts().join("|").toStdString();
    expectFresh(idle, started, "interim invoice");
    now(QDate(2027, 1, 13));
    choose(true, raOf(longHire));
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::No}; // the name; not damaged
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    setBox(s, "MileageIn", "1800");
    pricing().MileageInExit(*s);
    s->findChild<QPushButton*>("btnNext1")->click();
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(longHire, "STATUS"), "2") << texts().join("|").toStdString();
    expectFresh(idle, started, "final invoice");

    // Cash received against an invoice still owed (a booking made as a save leaves it).
    add("BOOKING", {{"RESNO", 90}, {"RA_NO", 90}, {"STATUS", 2}, {"LINVOICED", true}, {"STARTDATE", QDate(2026, 12, 1)},
                    {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TOTPRICE", 200.0}, {"GRANDTOTAL", 200.0}, {"TOTALPAID", 100.0},
                    {"FINAL", 100.0}});
    choose(true, 90);
    responder->typed = {"JANE"};
    click("btnCash");
    ASSERT_EQ(s->State().OperationType, Op::boReceiveCash);
    setBox(s, "CashReceiptAmount", "50");
    ASSERT_TRUE(life().CashReceiptAmountExit(*s));
    auto* methods = s->findChild<QComboBox*>("CashReceiptMethod");
    methods->setCurrentIndex(methods->findData("CHQ"));
    responder->seen.clear();
    s->btnAcceptClick();
    ASSERT_EQ(stored(90, "TOTALPAID"), "150") << texts().join("|").toStdString();
    expectFresh(idle, started, "receive cash");
}


TEST_F(EmptyScreen, AWalkInAfterABookInCostsWhatItCostsOnAFreshScreen)
{
    // 300 miles driven on a three-day hire, booked in and invoiced.
    const int res = reservation();
    bookOut(res, 12, 1000);
    bookIn(res, QDate(2026, 12, 17), 1300);
    ASSERT_EQ(s->State().OperationType, Op::boIdle);
    // Straight after, a walk-in for two days: no miles driven yet, so no excess mileage.
    QList<TPaymentRequest> asked;
    TLifeCycle::SetPayer([&asked](TPaymentRequest& r) {
        asked << r;
        r.accepted = true;
        return true;
    });
    start(true, true, 0);
    EXPECT_EQ(s->Text("TotalMiles").trimmed(), "0");
    EXPECT_EQ(s->Text("FromDay"), "Thu");
    EXPECT_EQ(s->Text("ToDay"), "Thu");
    s->CancelTheLot(false);
    walkIn(14, 2000);
    EXPECT_EQ(s->Text("TotalMiles").trimmed(), "0");
    EXPECT_EQ(fld(TotalField::MileageGoods), Currency());
    EXPECT_EQ(fld(TotalField::MileageTotal), Currency());
    save();
    const int after = lastReservation();
    // The same walk-in on a screen opened afresh.
    s->close();
    settle();
    s = open();
    walkIn(16, 3000);
    save();
    const int fresh = lastReservation();
    for (const char* field : {"TOTPRICE", "GRANDTOTAL", "VAT", "IPTCHARGED", "DAMAGE", "BODEPOSIT", "TOTALPAID",
                              "THRESHOLD", "THRESHRATE", "PAYDAYS", "HIREDAYS"})
        EXPECT_EQ(stored(after, field), stored(fresh, field)) << field;
    EXPECT_EQ(stored(after, "GRANDTOTAL"), stored(after, "TOTPRICE")) << "no extras and no excess mileage";
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].recommended, asked[1].recommended);
}

TEST_F(EmptyScreen, WithNothingLoadedNoCommandOfABookingIsOffered)
{
    // Freshly opened: only the command bar and the header.
    EXPECT_EQ(bookingCommands(), QStringList{});
    EXPECT_TRUE(s->findChild<QTabWidget*>("MaintTab")->isHidden());
    EXPECT_EQ(s->findChild<QPushButton*>("btnBookIn")->text(), "Book &in");
    // A closed agreement not yet invoiced offers "&Invoice"; once invoiced through it, nothing
    // is loaded and the button is "Book &in" again.
    const int res = reservation();
    bookOut(res, 12, 1000);
    bookIn(res, QDate(2026, 12, 17), 1300, false);
    EXPECT_EQ(bookingCommands(), QStringList{});
    choose(true, raOf(res));
    EXPECT_EQ(s->findChild<QPushButton*>("btnBookIn")->text(), "&Invoice");
    EXPECT_FALSE(bookingCommands().isEmpty());
    responder->typed = {"JANE"};
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    save();
    ASSERT_EQ(stored(res, "LINVOICED"), "True");
    EXPECT_EQ(bookingCommands(), QStringList{});
    EXPECT_EQ(s->findChild<QPushButton*>("btnBookIn")->text(), "Book &in");
    EXPECT_FALSE(s->findChild<QPushButton*>("btnBookIn")->isEnabled());
    EXPECT_TRUE(s->findChild<QTabWidget*>("MaintTab")->isHidden());
    // A booking shown, then a new one rejected: nothing loaded again.
    choose(true, raOf(res));
    start(true, true, 0);
    s->CancelTheLot(false);
    EXPECT_EQ(bookingCommands(), QStringList{});
}

TEST_F(EmptyScreen, TheInvoicePanelHoldsTheScreenInEditingAndHandsItBack)
{
    const QString selection = "btnInsert=1 btnBrowse=1 btnEdit=0 btnClose=1 btnReject=0 ResNo=1";
    const QString editing = "btnInsert=0 btnBrowse=0 btnEdit=0 btnClose=0 btnReject=1 ResNo=0";
    EXPECT_EQ(bar(), selection);
    const int res = reservation(false);
    bookOut(res, 12, 1000);
    // An interim invoice: the screen is in editing while the panel is open.
    now(QDate(2026, 12, 24));
    const auto openInterim = [&] {
        choose(true, raOf(res));
        responder->typed = {"JANE"};
        click("btnInterim");
    };
    openInterim();
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    EXPECT_EQ(bar(), editing);
    EXPECT_FALSE(s->findChild<QLineEdit*>("MileageOut")->isEnabled());
    EXPECT_FALSE(s->findChild<QPushButton*>("btnAccept")->isEnabled());
    // Reject of the command bar rejects the panel's invoice only.
    responder->seen.clear();
    responder->script = {Answer::Yes};
    s->findChild<QPushButton*>("btnReject")->click();
    EXPECT_EQ(texts(), QStringList{"Do you really want to reject this interim invoice"});
    EXPECT_FALSE(interims().IsOpen());
    EXPECT_TRUE(s->findChild<QWidget*>("InterimPanel")->isHidden());
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_EQ(bar(), selection);
    EXPECT_EQ(stored(res, "INTERIM"), "0");
    // Raised: back to the selection state.
    openInterim();
    ASSERT_TRUE(interims().IsOpen());
    s->findChild<QLineEdit*>("IMileage")->setText("1500");
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_EQ(bar(), selection);
    // The final invoice at book-in: still in editing on the panel, then the selection state.
    now(QDate(2027, 1, 13));
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::No}; // the name; not damaged
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    setBox(s, "MileageIn", "1800");
    pricing().MileageInExit(*s);
    s->findChild<QPushButton*>("btnNext1")->click();
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    EXPECT_EQ(bar(), editing);
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_EQ(bar(), selection);
    EXPECT_EQ(s->windowTitle(), "Agreement processing");
    EXPECT_EQ(s->findChild<QPushButton*>("btnBookIn")->text(), "Book &in");
}

// The hire charge is typed and the daily rate follows it (or, with the typed-daily-rate
// setting, the reverse) on every booking, new or loaded, and neither is typed on a courtesy
// car, which is charged nothing however often it is saved.
TEST_F(EmptyScreen, TheHireChargeOrTheDailyRateIsTypedOnEveryBookingAndNeitherOnACourtesyCar)
{
    const auto typed = [this] {
        return QString("hire %1, daily %2")
            .arg(s->findChild<QLineEdit*>("RDHireCharge")->isReadOnly() ? "read-only" : "typed")
            .arg(s->findChild<QLineEdit*>("RDDailyRate")->isReadOnly() ? "read-only" : "typed");
    };
    start(true, true, 0);
    EXPECT_EQ(typed(), "hire typed, daily read-only");
    s->CancelTheLot(false);
    const int res = reservation();
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    EXPECT_EQ(typed(), "hire typed, daily read-only");
    s->CancelTheLot(false);

    // A courtesy car: neither, new or amended; its hire stays at nothing.
    start(true, true, 3);
    ASSERT_TRUE(s->State().CourtesyRental);
    EXPECT_EQ(typed(), "hire read-only, daily read-only");
    hire(2);
    EXPECT_EQ(s->Text("RDHireCharge").trimmed(), "0.00");
    card();
    setBox(s, "UnitNumber", "14");
    setBox(s, "MileageOut", "2000");
    save();
    const int courtesy = lastReservation();
    EXPECT_EQ(stored(courtesy, "TOTPRICE"), "0");
    EXPECT_EQ(stored(courtesy, "VAT"), "0");
    choose(true, raOf(courtesy));
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    EXPECT_EQ(typed(), "hire read-only, daily read-only");
    EXPECT_EQ(s->Text("RDHireCharge").trimmed(), "0.00");
    save();
    EXPECT_EQ(stored(courtesy, "TOTPRICE"), "0");
    EXPECT_EQ(stored(courtesy, "VAT"), "0");
    start(true, true, 0);
    EXPECT_EQ(typed(), "hire typed, daily read-only");
    s->CancelTheLot(false);
}

// With the typed-daily-rate setting the daily rate is typed and the hire charge follows, on a
// new booking and a loaded one.
TEST_F(EmptyScreen, WithTheTypedDailyRateSettingTheDailyRateIsTyped)
{
    MainState().SetFlags(TMainState::FlagAskDailyRate, true);
    s->close();
    s = open();
    const auto typed = [this] {
        return QString("hire %1, daily %2")
            .arg(s->findChild<QLineEdit*>("RDHireCharge")->isReadOnly() ? "read-only" : "typed")
            .arg(s->findChild<QLineEdit*>("RDDailyRate")->isReadOnly() ? "read-only" : "typed");
    };
    start(false, true, 0);
    EXPECT_EQ(typed(), "hire read-only, daily typed");
    hire(3);
    setBox(s, "RDDailyRate", "40.00");
    pricing().RDDailyRateExit(*s);
    EXPECT_EQ(s->Text("RDHireCharge").trimmed(), "120.00");
    card();
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "TOTPRICE"), "120");
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnEdit");
    EXPECT_EQ(typed(), "hire read-only, daily typed");
    s->CancelTheLot(false);
    MainState().SetFlags(TMainState::FlagAskDailyRate, false);
}

// At book-out the hire starts today: the weekdays beside the dates are those of the new dates.
TEST_F(EmptyScreen, TheWeekdaysFollowTheDatesAtBookOut)
{
    // Booked on Monday 14/12 for Thursday 17/12 to Sunday 20/12 (the pages on the screen, where
    // leaving the dates works them out).
    s->show();
    start(false, true, 0);
    setBox(s, "ChargedGroup", 0);
    setBox(s, "RentalFromTime", "09.00");
    setBox(s, "RentalToTime", "09.00");
    setBox(s, "RentalFromDate", "17/12/2026");
    pricing().RentalFromDateExit(*s);
    setBox(s, "RentalToDate", "20/12/2026");
    pricing().RentalToDateExit(*s);
    setBox(s, "RentalToTime", "09.00");
    pricing().RentalToTimeExit(*s);
    ASSERT_EQ(s->Text("FromDay"), "Thu") << texts().join("|").toStdString();
    ASSERT_EQ(s->Text("ToDay"), "Sun");
    card();
    save();
    const int res = lastReservation();
    // Collected early, on Tuesday 15/12: three days from today.
    now(QDate(2026, 12, 15));
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnBookOut");
    ASSERT_EQ(s->State().OperationType, Op::boBookOut);
    EXPECT_EQ(s->Text("RentalFromDate"), "15/12/2026");
    EXPECT_EQ(s->Text("FromDay"), "Tue");
    EXPECT_EQ(s->Text("RentalToDate"), "18/12/2026");
    EXPECT_EQ(s->Text("ToDay"), "Fri");
    s->CancelTheLot(false);
}

// After a booking has been looked at, scrolled through and its renter shown, "&New" starts on
// a screen as freshly opened: the pages at their tops, no row of its grids, the tabs captioned
// as built.
TEST_F(EmptyScreen, NewStartsAtTheTopOfItsPagesWithEmptyGridsAndTheTabsAsBuilt)
{
    s->resize(700, 320);
    s->show();
    const Snapshot idle = snapshot(s);
    start(true, true, 0);
    const Snapshot started = snapshot(s);
    s->CancelTheLot(false);
    const int res = reservation();
    bookOut(res, 12, 1000);
    choose(true, raOf(res));
    auto* cash = s->findChild<QTableView*>("DBGCash");
    auto* extras = s->findChild<QTableView*>("DBGExtras");
    ASSERT_GT(cash->model()->rowCount() + extras->model()->rowCount(), 0);
    responder->typed = {"JANE"};
    click("btnEdit");
    auto* area = s->findChild<QScrollArea*>("BookDetScroll");
    ASSERT_NE(area, nullptr);
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    s->CancelTheLot(false);
    expectFresh(idle, started, "a booking looked at and scrolled through");
}
