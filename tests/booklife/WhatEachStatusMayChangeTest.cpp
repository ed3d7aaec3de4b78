// What each operation on a booking may change, by the status the booking has: bookings made
// through the agreement screen's own save (reserved, booked out, closed, invoiced), chosen by
// their number and started with the command buttons, and the boxes of the rental, the vehicle,
// the extras and the book-in read as the clerk meets them. An invoiced agreement keeps the
// figures it was invoiced with, and a booking being booked in still takes its insurance extras.
#include "../booking/BookingFixture.h"

#include "booking/documents/Documents.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "report/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QApplication>
#include <QKeyEvent>

using namespace bookingtest;
using Op = TBookingOperation;
using platform::Answer;

namespace {

// Keys typed into a box as the clerk types them.
void typeKeys(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Documents printed as if the clerk chose a printer: their texts are kept.
struct KeptPrints : TDocumentOutput {
    QList<QStringList>* printed;
    explicit KeptPrints(QList<QStringList>* into) : printed(into) {}
    bool ChoosePrinter(QWidget*) override { return true; }
    bool Print(const report::PreparedReport& report, QString*) override
    {
        QStringList texts;
        for (const auto& page : report.pages)
            for (const auto& item : page.items)
                texts << item.text;
        *printed << texts;
        return true;
    }
    void Preview(const report::PreparedReport&, QWidget*) override {}
    void OpenDocument(const QString&) override {}
};

// The boxes read, in the order of the table's columns: the rental details (hire charge, daily
// rate, days charged, the end date, the weekend rate, the start date), the special equipment,
// the charged group, the three extras buttons, the vehicle details, the unit, the mileage in,
// the booked-out and booked-in dates and the excess mileage charge.
const char* const kColumns[] = {"RDHireCharge", "RDDailyRate",   "DaysCharged",    "RentalToDate",
                                "WeekendRate",  "RentalFromDate", "SpecialEquipment", "ChargedGroup",
                                "btnSellExtra", "btnEditExtra",  "btnDeleteExtra", "VehicleDetails",
                                "UnitNumber",   "MileageIn",     "BookedOutOn",    "BookedInOn",
                                "ChargeFLD7"};

struct StatusScreen : BookingFixture {
    TBookMaint* s = nullptr;
    Currency bank; // what the scripted payment dialog banks (0: as recommended)
    int unitsOut = 0; // the vehicles booked out so far
    QList<QStringList> printed;

    void SetUp() override
    {
        BookingFixture::SetUp();
        makeFolder();
        openCounterSite(bank);
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}, {"GROUP", "A"}, {"MILEAGE", 1000}});
        // Tyre cover: an insurance extra that is rental revenue and charged.
        add("EXTDEF", {{"ITEM", "TYR"}, {"DESC", "Tyre cover"}, {"COST", 3.0}, {"VAT", 2}, {"IPTRATE", 12.0},
                       {"NOMINAL", "4025"}, {"RENTREV", true}, {"INSURE", true}, {"ALLOW", true}, {"MULTI", true}});
    }
    void TearDown() override
    {
        TLifeCycle::SetPayer({});
        db::setFixedNow(QDateTime());
        BookingFixture::TearDown();
    }
    void openTheScreen()
    {
        s = openScreen();
        ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
        // Without the quotation service (a step counts as failed); documents kept as printed.
        s->Services().SetQuotes(std::make_unique<TQuoteService>());
        dynamic_cast<TDocuments&>(s->Services().Documents()).SetOutput(std::make_unique<KeptPrints>(&printed));
    }

    TLifeCycle& life() { return static_cast<TLifeCycle&>(s->Services().LifeCycle()); }
    TPricing& pricing() { return dynamic_cast<TPricing&>(s->Services().Pricing()); }
    QPushButton* button(const char* name) { return child<QPushButton>(s, name); }
    // A command button pressed by the clerk (a disabled one does nothing).
    void press(const char* name) { button(name)->click(); }
    QString stored(int resNo, const char* field)
    {
        return MasterFixture::stored("BOOKING", "RESNO", FormatNumber6(std::int64_t(resNo)), field).trimmed();
    }
    int raOf(int resNo) { return stored(resNo, "RA_NO").toInt(); }
    void choose(bool agreement, int number)
    {
        responder->seen.clear();
        chooseBooking(s, agreement, number);
    }
    void save()
    {
        responder->seen.clear();
        life().SaveBooking(*s);
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    }
    void reject()
    {
        responder->script = {Answer::Yes};
        press("btnReject");
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    }

    // ---- bookings made through the screen ----
    void startNew(bool agreement)
    {
        numberMode(s, agreement);
        responder->script = {Answer::Yes}; // on the site's insurance
        press("btnInsert");
        child<QLineEdit>(s, "InsertUserName")->setText("jane");
        child<QComboBox>(s, "cbRentalType")->setCurrentIndex(0);
        child<QPushButton>(s, "Proceed")->click();
        ASSERT_EQ(s->State().OperationType, agreement ? Op::boNewAgreement : Op::boNewReservation);
    }
    // A reservation from today at 09.00 for three days at the first group's rates, paid by card.
    int reservation()
    {
        startNew(false);
        setBox(s, "ChargedGroup", 0);
        setBox(s, "RentalFromDate", FormatDateDMY(db::today()));
        setBox(s, "RentalToDate", FormatDateDMY(db::today().addDays(3)));
        setBox(s, "RentalFromTime", "09.00");
        setBox(s, "RentalToTime", "09.00");
        pricing().RentalToTimeExit(*s);
        payByCard(s);
        save();
        db::Table b;
        open(b, "BOOKING", "RESNO");
        b.last();
        return int(b.field("RESNO").asInteger());
    }
    // Booked out at 1000 miles on a vehicle of its own (unit 12 first, then 13, ...): an open
    // agreement. A vehicle out on one agreement is not booked out on another.
    int openAgreement()
    {
        const int unit = 12 + unitsOut++;
        if (unit > 12)
            add("VEHICLE", {{"UNIT", unit}, {"REG_NO", QString("AB%1CDE").arg(unit)}, {"STATUS", 0}, {"GROUP", "A"},
                            {"MILEAGE", 1000}});
        const int res = reservation();
        choose(false, res);
        responder->typed = {"JANE"};
        press("btnBookOut");
        EXPECT_EQ(s->State().OperationType, Op::boBookOut);
        setBox(s, "UnitNumber", QString::number(unit));
        setBox(s, "MileageOut", "1000");
        save();
        EXPECT_EQ(stored(res, "STATUS"), "1");
        return res;
    }
    // Back three days later at 1300 miles, invoiced now or closed to be invoiced later.
    void bookIn(int res, bool invoiceNow)
    {
        db::setFixedNow(QDateTime(db::today().addDays(3), QTime(9, 0)));
        choose(true, raOf(res));
        responder->typed = {"JANE"};
        responder->script = {Answer::Yes, invoiceNow ? Answer::Yes : Answer::No, Answer::No};
        press("btnBookIn");
        ASSERT_EQ(s->State().OperationType, Op::boBookIn);
        setBox(s, "MileageIn", "1300");
    }
    int closedAgreement(bool invoiced)
    {
        const int res = openAgreement();
        bookIn(res, invoiced);
        save();
        EXPECT_EQ(stored(res, "STATUS"), "2");
        EXPECT_EQ(stored(res, "LINVOICED"), invoiced ? "True" : "False");
        return res;
    }
    // Sells an extra through the Extras page's buttons; false when no line was added.
    bool sell(const char* code)
    {
        const int before = child<QTableView>(s, "DBGExtras")->model()->rowCount();
        press("btnSellExtra");
        if (child<QWidget>(s, "EditCharge")->isHidden())
            return false;
        setBox(s, "ChargeCode", code);
        pricing().ChargeCodeExit(*s);
        if (s->Text("ChargeCode").trimmed().isEmpty()) {
            pricing().RejectCharge(*s);
            return false;
        }
        responder->script = {Answer::Yes};
        pricing().AcceptCharge(*s);
        return child<QTableView>(s, "DBGExtras")->model()->rowCount() == before + 1;
    }

    // ---- reading the screen ----
    // The page a box lies on (the pages themselves show one at a time).
    static QWidget* pageOf(QWidget* w)
    {
        QWidget* page = w;
        while (page && !page->property("bookPage").isValid())
            page = page->parentWidget();
        return page;
    }
    // "E" shown and usable, "D" shown and not usable, "-" not shown, as the clerk finds the box
    // on its page.
    QString state(const char* name)
    {
        auto* w = child<QWidget>(s, name);
        if (!w)
            return "?";
        QWidget* page = pageOf(w);
        if (!w->isVisibleTo(page))
            return "-";
        return w->isEnabledTo(page) ? "E" : "D";
    }
    QString states()
    {
        QStringList out;
        for (const char* name : kColumns)
            out << state(name);
        return out.join(' ');
    }
    // The accept button of the Charges page: its caption, or "-" when it is hidden.
    QString accept()
    {
        auto* go = button("btnGoForIt");
        return go->isVisibleTo(pageOf(go)) ? go->text() : QStringLiteral("-");
    }
    // The columns where the two rows differ, by box.
    static QString differences(const QString& want, const QString& got)
    {
        const QStringList a = want.split(' '), b = got.split(' ');
        QStringList out;
        for (int i = 0; i < int(std::size(kColumns)); ++i)
            if (a.value(i) != b.value(i))
                out << QString("%1 wanted %2 got %3").arg(kColumns[i], a.value(i), b.value(i));
        return out.join(", ");
    }
};

} // namespace

// Each operation, on the booking in each status it applies to: which boxes show and are
// usable. A new booking has every rental box; the start of a hire is set until it is booked
// out; its revenue may change up to the book-in of an agreement not yet closed; a closed
// agreement is invoiced, amended, paid and credited with the figures it closed with, and an
// invoiced one takes no more extras.
TEST_F(StatusScreen, WhatEachOperationMayChangeByStatus)
{
    openTheScreen();
    const int reserved = reservation();
    const int open = openAgreement();
    const int closed = closedAgreement(false);
    bank = Currency::fromInt(10); // a part of the invoice paid: cash may be received against it
    const int invoiced = closedAgreement(true);
    bank = Currency();

    struct Row {
        const char* what;
        std::function<void()> start;
        Op op;
        // hire daily days to wknd from equip group sell edit del vehicle unit milesIn out in excess
        const char* want;
        const char* acceptCaption;
    };
    const auto command = [this](bool agreement, int number, const char* name) {
        return [this, agreement, number, name] {
            choose(agreement, number);
            responder->typed = {"JANE"};
            responder->script = {Answer::Yes, Answer::Yes, Answer::No}; // the questions of the command
            press(name);
        };
    };
    const Row rows[] = {
        {"new reservation", [this] { startNew(false); }, Op::boNewReservation,
         "E E E E E E E E E E E - - - - - -", "Accept and produce confirmation"},
        {"new agreement", [this] { startNew(true); }, Op::boNewAgreement,
         "E E E E E E E E E E E E E - E - -", "Accept and produce agreement"},
        {"reservation amended", command(false, reserved, "btnEdit"), Op::boAmend,
         "E E E E E E E E E E E - - - - - -", "Accept changes"},
        {"reservation booked out", command(false, reserved, "btnBookOut"), Op::boBookOut,
         "E E E E E E E E E E E E E - E - -", "Accept and produce agreement"},
        {"open agreement amended", command(true, raOf(open), "btnEdit"), Op::boAmend,
         "E E E E E D E E E E E D D - E - -", "Accept changes"},
        {"open agreement booked in", command(true, raOf(open), "btnBookIn"), Op::boBookIn,
         "E E E E E D E E E E E E D E E E E", "Accept and produce invoice"},
        {"closed agreement amended", command(true, raOf(closed), "btnEdit"), Op::boAmend,
         "D D D D D D D D E E E D D D E E E", "Accept changes"},
        {"closed agreement invoiced", command(true, raOf(closed), "btnBookIn"), Op::boBookIn,
         "D D D D D D D D E E E D D D E E E", "Accept and produce invoice"},
        {"invoiced agreement amended", command(true, raOf(invoiced), "btnEdit"), Op::boAmend,
         "D D D D D D D D D D D D D D E E E", "Accept changes"},
        {"invoiced agreement paid", command(true, raOf(invoiced), "btnCash"), Op::boReceiveCash,
         "D D D D D D D D D D D D D D E E E", "-"},
        {"invoiced agreement credited", command(true, raOf(invoiced), "btnCredit"), Op::boCreditNote,
         "D D D D D D D D E E E D D D E E E", "Accept and produce credit note"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.start();
        ASSERT_EQ(s->State().OperationType, r.op) << texts().join("|").toStdString();
        const QString got = states();
        EXPECT_EQ(got, r.want) << differences(r.want, got).toStdString();
        EXPECT_EQ(accept(), r.acceptCaption);
        // The three extras buttons go together, and the special rate is offered only where the
        // site has special rates.
        EXPECT_EQ(state("btnEditExtra"), state("btnSellExtra"));
        EXPECT_EQ(state("SpecialRate"), "-");
        reject();
    }
}

TEST_F(StatusScreen, SpecialRatesAreOfferedWhereTheSiteHasAny)
{
    openTheScreen();
    startNew(false);
    EXPECT_EQ(state("SpecialRate"), "-");
    EXPECT_EQ(state("SpecialRateCaption"), "-");
    reject();
    add("TARIFF", {{"GROUP", "A"}, {"TARIFF", "CORP"}});
    startNew(false);
    EXPECT_EQ(state("SpecialRate"), "E");
    EXPECT_EQ(state("SpecialRateCaption"), "E");
    reject();
}

// The clerk booking a reservation out starts at its start date: the hire starts now unless
// told otherwise.
TEST_F(StatusScreen, BookingOutStartsAtTheRentalFromDate)
{
    openTheScreen();
    const int res = reservation();
    choose(false, res);
    responder->typed = {"JANE"};
    press("btnBookOut");
    ASSERT_EQ(s->State().OperationType, Op::boBookOut);
    ASSERT_TRUE(s->focusWidget());
    EXPECT_EQ(s->focusWidget()->objectName(), "RentalFromDate");
}

// At "&Invoice" the agreement is invoiced with the figures it was closed with: the clerk can
// change neither the hire charge nor the days nor the end of the hire, and the invoice stored
// is the one closed.
TEST_F(StatusScreen, AClosedAgreementIsInvoicedAsItClosed)
{
    openTheScreen();
    const int res = closedAgreement(false);
    const QString total = stored(res, "GRANDTOTAL");
    const QString hire = stored(res, "TOTPRICE");
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    press("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    for (const char* box : {"RDHireCharge", "RDDailyRate", "DaysCharged", "RentalToDate", "RentalToTime"}) {
        auto* edit = child<QLineEdit>(s, box);
        const QString before = edit->text();
        typeKeys(edit, "9");
        EXPECT_EQ(edit->text(), before) << box;
        EXPECT_FALSE(edit->isEnabled()) << box;
    }
    save();
    EXPECT_EQ(stored(res, "LINVOICED"), "True");
    EXPECT_EQ(stored(res, "GRANDTOTAL"), total);
    EXPECT_EQ(stored(res, "TOTPRICE"), hire);
}

// An invoiced agreement amended: only its order number and notes change; the extras and the
// hire charge cannot be touched, and the copy of the invoice it offers is the stored invoice.
TEST_F(StatusScreen, AnInvoicedAgreementAmendedKeepsItsInvoice)
{
    openTheScreen();
    const int res = closedAgreement(true);
    ASSERT_FALSE(printed.isEmpty());
    const QStringList invoice = printed.last(); // printed at the book-in
    const QStringList figures = {"GRANDTOTAL", "VAT", "TOTPRICE", "IPTCHARGED", "FINAL", "TOTALPAID", "PAYDAYS"};
    QStringList before;
    for (const QString& f : figures)
        before << stored(res, f.toLatin1().constData());
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    press("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    const int extras = child<QTableView>(s, "DBGExtras")->model()->rowCount();
    auto* hire = child<QLineEdit>(s, "RDHireCharge");
    typeKeys(hire, "9");
    EXPECT_FALSE(hire->isEnabled());
    EXPECT_FALSE(sell("CSE"));
    EXPECT_EQ(child<QTableView>(s, "DBGExtras")->model()->rowCount(), extras);
    // Typed as the clerk types it (the hire charge above took no key).
    child<QLineEdit>(s, "BookingReference")->clear();
    typeKeys(child<QLineEdit>(s, "BookingReference"), "PO 77");
    ASSERT_EQ(s->Text("BookingReference"), "PO 77");
    child<QPlainTextEdit>(s, "BookingNotes")->setPlainText("Keys with reception");
    printed.clear();
    responder->script = {Answer::Yes, Answer::Yes}; // confirm; reprint the invoice
    save();
    EXPECT_TRUE(texts().contains("Do you want to reprint the invoice")) << texts().join("|").toStdString();
    EXPECT_EQ(stored(res, "BOOKREF"), "PO 77");
    EXPECT_EQ(stored(res, "BOOKNOTES"), "Keys with reception");
    QStringList after;
    for (const QString& f : figures)
        after << stored(res, f.toLatin1().constData());
    EXPECT_EQ(after, before);
    // The copy is the invoice as printed at the book-in, marked as a copy, with the new order
    // number and notes. (Times are compared by their value: the book-in writes the out time
    // as "9.00", a booking loaded shows it as "09.00".)
    ASSERT_EQ(printed.size(), 1);
    const auto normal = [](QStringList texts) {
        static const QRegularExpression time(QStringLiteral("^0(\\d\\.\\d\\d)$"));
        for (QString& t : texts)
            t.replace(time, QStringLiteral("\\1"));
        return texts;
    };
    const QStringList original = normal(invoice), copy = normal(printed.last());
    QStringList added, gone;
    for (const QString& t : copy)
        if (!original.contains(t))
            added << t;
    for (const QString& t : original)
        if (!copy.contains(t))
            gone << t;
    EXPECT_EQ(gone, QStringList{"INVOICE"});
    EXPECT_EQ(added, (QStringList{"COPY INVOICE", "PO 77", "Keys with reception"}));
}

// Insurance extras are refused to a closed agreement waiting for its invoice, without a word;
// an open agreement being booked in is not closed until its book-in is saved, and takes them.
TEST_F(StatusScreen, InsuranceExtrasAtBookIn)
{
    openTheScreen();
    const int agreement = openAgreement();
    bookIn(agreement, true);
    EXPECT_FALSE(s->State().ClosedNotInvoiced);
    responder->seen.clear();
    EXPECT_TRUE(sell("TYR"));
    EXPECT_FALSE(texts().contains("This is not available as of 1st March 2004"));
    save();
    db::Table extra;
    open(extra, "EXTRA", "RESERVE");
    const QString key = FormatNumber6(std::int64_t(agreement));
    extra.setScope(key, key);
    QStringList items;
    for (extra.first(); !extra.eof(); extra.next())
        items << extra.field("ITEM").asString().trimmed();
    EXPECT_TRUE(items.contains("TYR")) << items.join(",").toStdString();

    const int closed = closedAgreement(false);
    choose(true, raOf(closed));
    responder->typed = {"JANE"};
    press("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    EXPECT_TRUE(s->State().ClosedNotInvoiced);
    responder->seen.clear();
    EXPECT_FALSE(sell("TYR"));
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_TRUE(sell("CSE"));
}
