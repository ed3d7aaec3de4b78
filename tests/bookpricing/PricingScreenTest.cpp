// The pricing area on the agreement screen: a hire priced on leaving the date and time boxes
// under both price-list styles, the totals in the working-totals record, excess mileage, the
// excesses and CDW, the extras dialogue, revenue and the discount log, the vehicle choice
// with its checks, temporary vehicles and the site record's last-use stamp.
#include "booking/BookingFixture.h"
#include "booking/CommandStates.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "support/Amounts.h"
#include "support/FixedClock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace bookingtest;
using Op = TBookingOperation;
using platform::Answer;

namespace {

using testsupport::money;
using testsupport::FixedClock;

// Records the agreement exceptions the pricing area logs.
struct RecordingQuotes : TQuoteService {
    struct Log {
        int type;
        QString postcode;
        Currency amount;
    };
    std::vector<Log>* logs;
    explicit RecordingQuotes(std::vector<Log>* l) : logs(l) {}
    void AddQuoteLog(TBookMaint&, int logType, const QString& postcode, Currency amount) override
    {
        logs->push_back({logType, postcode, amount});
    }
};

struct PricingScreen : BookingFixture {
    void SetUp() override
    {
        BookingFixture::SetUp();
        makeFolder();
        MainState().SetVATRates(5, money("20")); // agreement rate of code 1
        MainState().SetVATRates(6, money("0"));  // code 2
    }
    static TPricing& area(TBookMaint* s) { return dynamic_cast<TPricing&>(s->Services().Pricing()); }
    static Currency fld(TBookMaint* s, int n)
    {
        return s->WorkingTables().TempFile().field(TotalField::Name(n)).asCurrency();
    }
    static QString day(int offset) { return FormatDateDMY(db::today().addDays(offset)); }
    // A hire of the group at the list position from the date offsets, at the times given.
    void hire(TBookMaint* s, int group, int from, int to, const char* out, const char* back)
    {
        setBox(s, "ChargedGroup", group);
        setBox(s, "RentalFromDate", day(from));
        setBox(s, "RentalToDate", day(to));
        setBox(s, "RentalFromTime", out);
        setBox(s, "RentalToTime", back);
        area(s).RentalToTimeExit(*s);
    }
    void addVehicle(int unit, const QString& group, const QString& reg, int status, int vtype, int raNo = 0,
                    bool temporary = false, const QDate& off = QDate(), const QDate& mot = QDate())
    {
        db::Table t;
        open(t, "VEHICLE");
        t.append();
        t.field("UNIT").setAsInteger(unit);
        t.field("GROUP").setAsString(group);
        t.field("REG_NO").setAsString(reg);
        t.field("STATUS").setAsInteger(status);
        t.field("VTYPE").setAsInteger(vtype);
        t.field("RA_NO").setAsInteger(raNo);
        t.field("TEMPORARY").setAsBoolean(temporary);
        t.field("VEMKOGRP").setAsString("1");
        t.field("CATEGORY").setAsString("01");
        t.field("MILEAGE").setAsInteger(1000);
        if (off.isValid())
            t.field("D_TOFF").setAsDate(off);
        if (mot.isValid())
            t.field("D_MOT").setAsDate(mot);
        t.post();
    }
    void addType(int vtype, const QString& derivative)
    {
        db::Table t;
        open(t, "VTYPE");
        t.append();
        t.field("VTYPE").setAsInteger(vtype);
        t.field("MAKE").setAsString("Ford");
        t.field("MODEL").setAsString("Focus");
        t.field("MODELTYPE").setAsString("1.6 LX");
        t.field("DERIVATIVE").setAsString(derivative);
        t.post();
    }
    // The position of a group in the charged-group list, by its description.
    static int groupIndex(TBookMaint* s, const QString& description)
    {
        auto* list = s->Find<QComboBox>("ChargedGroup");
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).startsWith(description))
                return i;
        return -1;
    }
    // Shows and enables boxes (and their panels) that the operation may keep hidden.
    static void reveal(TBookMaint* s, const QStringList& names)
    {
        for (const QString& name : names)
            if (auto* w = s->findChild<QWidget*>(name)) {
                w->show();
                w->setEnabled(true);
            }
    }
    // Every box a state table decides shows as decided (shown and usable).
    static void expectStates(TBookMaint* s, const booking::TBoxStates& states, const std::string& what)
    {
        ASSERT_FALSE(states.boxes.isEmpty()) << what;
        for (const auto& [name, state] : states.boxes) {
            QWidget* w = s->findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << what << " " << name.toStdString();
            if (state.shown)
                EXPECT_EQ(!w->isHidden(), *state.shown) << what << " shown " << name.toStdString();
            if (state.enabled)
                EXPECT_EQ(!w->testAttribute(Qt::WA_ForceDisabled), *state.enabled)
                    << what << " enabled " << name.toStdString();
        }
    }
    static QString focused()
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    // The reinstatement panel opened as a clerk opens it: the unit box entered, its vehicle
    // panel shown, "Reinstate temporary vehicle" pressed and its question answered yes.
    void openReinstatePanel(TBookMaint* s)
    {
        focus(child<QLineEdit>(s, "UnitNumber"));
        settle();
        ASSERT_TRUE(child<QFrame>(s, "VclPanel")->isVisible());
        script({Answer::Yes});
        child<QPushButton>(s, "btnReinstateTemp")->click();
        settle();
        ASSERT_TRUE(child<QFrame>(s, "ReinstatePanel")->isVisible());
    }
    // A registration typed into the reinstatement panel and its box left with Enter.
    void enterTempReg(TBookMaint* s, const char* reg)
    {
        setBox(s, "TempReg", reg);
        enter(child<QLineEdit>(s, "TempReg"));
        settle();
    }
    Currency statsTotal(const char* field)
    {
        db::Table t;
        open(t, "STATS");
        Currency sum;
        for (t.first(); !t.eof(); t.next())
            sum += t.field(field).asCurrency();
        return sum;
    }
};

TEST_F(PricingScreen, OldPriceListPricesTheHireOnLeavingTheTimes)
{
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    MainState().SetLocation(17, "28");
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    // Group A (the first): DAILY 35, ADDITIONAL 32; three days 35 + 2 x 32.
    hire(s, 0, 1, 4, "10.00", "10.00");
    EXPECT_EQ(s->Text("DaysOnRent").trimmed(), "3");
    EXPECT_EQ(s->Text("DaysCharged").trimmed(), "3");
    EXPECT_EQ(s->Text("RDHireCharge").trimmed(), "99.00");
    EXPECT_EQ(s->Text("RDHireVat").trimmed(), "19.80");
    EXPECT_EQ(s->Text("RDDailyRate").trimmed(), "33.00");
    EXPECT_EQ(s->Text("FreeMiles").trimmed(), "100");
    EXPECT_EQ(s->Text("DamageLiability").trimmed(), "500.00");
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("99"));
    EXPECT_EQ(fld(s, TotalField::HireVAT), money("19.80"));
    EXPECT_EQ(fld(s, TotalField::HireTotal), money("118.80"));
    EXPECT_EQ(fld(s, TotalField::InvoiceTotal), money("118.80"));
    EXPECT_EQ(fld(s, TotalField::FinalDue), money("118.80"));
    EXPECT_EQ(fld(s, TotalField::Owing), money("118.80"));
    EXPECT_EQ(s->Text("TopInvoice").trimmed(), "118.80");
    EXPECT_EQ(s->Text("AmountStillOwingCaption"), "Amount still owing");
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    // A minute later back: four days, after the recalculation notice.
    setBox(s, "RentalToTime", "10.01");
    area(s).RentalToTimeExit(*s);
    EXPECT_EQ(texts(), QStringList({"The Hire charge will be recalculated according to the price tariff for the "
                                    "Charged Group.\nYou may change the Hire charge again manually later"}));
    EXPECT_EQ(s->Text("DaysOnRent").trimmed(), "4");
    EXPECT_EQ(s->Model().InsuranceDays, 3);
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("131"));
    // A hire charge typed by hand: the daily rate follows.
    setBox(s, "RDHireCharge", "100");
    area(s).RDHireChargeExit(*s);
    EXPECT_EQ(s->Text("RDDailyRate").trimmed(), "25.00");
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("100"));
    EXPECT_EQ(fld(s, TotalField::DailyGoods), money("25"));
}

TEST_F(PricingScreen, LeavingTheReturnTimeBoxPricesTheHire)
{
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    setBox(s, "ChargedGroup", 0);
    setBox(s, "RentalFromDate", day(1));
    setBox(s, "RentalToDate", day(3));
    setBox(s, "RentalFromTime", "10.00");
    setBox(s, "RentalToTime", "10.00");
    focus(s->findChild<QLineEdit*>("RentalToTime"));
    focus(s->findChild<QLineEdit*>("DaysCharged"));
    EXPECT_EQ(s->Text("DaysOnRent").trimmed(), "2");
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("67")); // 35 + 32
}

TEST_F(PricingScreen, ASpecialRatePricesTheHireFromItsOwnRates)
{
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    const auto tariff = [this](const char* code, const char* group, double daily, double band1, double band2) {
        add("TARIFF", {{"TARIFF", code}, {"GROUP", group}, {"DAILY", daily}, {"ADDITIONAL", 10.0},
                       {"THRESHOLD", 50}, {"THRESHRATE", 0.12}, {"DBAND1", band1}, {"DBAND2", band2}});
    };
    tariff("CORP", "A", 20.0, 0, 0);
    tariff("CO", "B", 15.0, 0, 0);
    tariff("VANS", "V1", 0, 10.0, 5.0);
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    TPricing& a = area(s);
    hire(s, 0, 1, 4, "10.00", "10.00"); // group A, three days: 35 + 2 x 32 from the group
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("99"));
    auto* list = s->Find<QComboBox>("SpecialRate");
    const struct {
        const char* code; // as loaded with a booking
        int position;     // in the list of the group's special rates
        const char *hire, *freeMiles, *pence;
    } cases[] = {
        {"CORP", 1, "40", "50", "0.12"}, // 20 + 2 x 10, and the rate's own mileage terms
        {"CO", 0, "99", "100", "15"},  // another group's code: none chosen, the group prices
        {"", 0, "99", "100", "15"},
    };
    for (const auto& c : cases) {
        a.SortSpecialRate(*s, c.code);
        EXPECT_EQ(list->count(), 2) << c.code; // four blanks, and the group's one rate
        EXPECT_EQ(list->currentIndex(), c.position) << c.code;
        a.SpecialRateChange(*s);
        EXPECT_EQ(fld(s, TotalField::HireGoods), money(c.hire)) << c.code;
        EXPECT_EQ(s->Text("FreeMiles").trimmed(), c.freeMiles) << c.code;
        EXPECT_EQ(SafeStrToCurr(s->Text("ExcessPence")), money(c.pence)) << c.code;
    }
    // Day bands on a van group: the van limits choose the band, the special rate the price.
    MainState().SetFlags(TMainState::FlagOldPriceList, false);
    MainState().SetCars(0, 10);
    MainState().SetVans(0, 2);
    script({Answer::Ok});
    setBox(s, "ChargedGroup", groupIndex(s, "Small van"));
    a.ChargedGroupChange(*s);
    a.SortSpecialRate(*s, "VANS");
    a.SpecialRateChange(*s);
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("15")); // 3 days in van band 2 at 5.00
}

TEST_F(PricingScreen, DayBandsAndTheWeekendBox)
{
    MainState().SetCars(0, 3);
    MainState().SetCars(1, 7);
    MainState().SetCars(2, 14);
    for (int i = 3; i < 9; ++i)
        MainState().SetCars(i, 0);
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    // Five days of group A in band 2 (34.00 a day).
    hire(s, 0, 1, 6, "10.00", "10.00");
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("170"));
    EXPECT_EQ(fld(s, TotalField::DailyGoods), money("34"));
    // The weekend box on a day that is not Friday or Saturday asks first.
    const QString fromDay = s->Text("FromDay");
    script({Answer::Yes});
    s->Find<QCheckBox>("WeekendRate")->setChecked(true);
    area(s).WeekendRateClick(*s);
    if (fromDay != "Fri" && fromDay != "Sat")
        EXPECT_EQ(texts(), QStringList({"Do you really want to apply the weekend rate hire charges"}));
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("125")); // 5 x WEEKEND 25
    // The same hire finishing before it starts is refused.
    responder->seen.clear();
    setBox(s, "RentalToDate", day(1));
    area(s).RentalToTimeExit(*s);
    EXPECT_EQ(texts(), QStringList({"The rental finish date and time must be after the rental start date and time"}));
}

TEST_F(PricingScreen, ExcessMileageAndTheCreditNoteMiles)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 1, 4, "10.00", "10.00");
    setBox(s, "ExcessPence", "10.00");
    setBox(s, "MileageOut", "1000");
    setBox(s, "MileageIn", "1450");
    area(s).MileageInExit(*s);
    EXPECT_EQ(s->Text("TotalMiles"), "450");
    EXPECT_EQ(fld(s, TotalField::MileageGoods), money("15.00"));
    EXPECT_EQ(fld(s, TotalField::MileageVAT), money("3.00"));
    EXPECT_EQ(fld(s, TotalField::MileageTotal), money("18.00"));
    EXPECT_EQ(fld(s, TotalField::InvoiceGoods), fld(s, TotalField::HireGoods) + money("15"));
    // High mileage asks (No puts the focus back and still charges).
    script({Answer::No});
    setBox(s, "MileageIn", "1601");
    area(s).MileageInExit(*s);
    EXPECT_EQ(texts(), QStringList({"This is very high mileage. Are you sure this is correct"}));
    // Credit miles: 50 at 12 pence whatever the allowance.
    setBox(s, "CreditXS", "12");
    setBox(s, "CreditMiles", "50");
    area(s).CreditXSExit(*s);
    EXPECT_EQ(s->Text("MileageIn"), "1350");
    EXPECT_EQ(fld(s, TotalField::MileageGoods), money("6.00"));
}

TEST_F(PricingScreen, CdwExcessesRevenueAndTheDiscountLog)
{
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    MainState().SetLocation(17, "28");
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    std::vector<RecordingQuotes::Log> logs;
    s->Services().SetQuotes(std::make_unique<RecordingQuotes>(&logs));
    hire(s, 0, 1, 4, "10.00", "10.00");
    // CDW 5.00 a day: 15.00 opens the extras totals; the excesses become the CDW ones.
    setBox(s, "CDWPerDay", "5");
    area(s).CDWPerDayExit(*s);
    EXPECT_EQ(s->Text("ExtCDW").trimmed(), "15.00");
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money("15"));
    EXPECT_EQ(fld(s, TotalField::ExtrasVAT), money("3"));
    EXPECT_EQ(fld(s, TotalField::ExtrasTotal), money("18"));
    EXPECT_EQ(s->Text("DamageLiability").trimmed(), "150.00");
    EXPECT_EQ(s->Text("TheftLiability").trimmed(), "150.00");
    EXPECT_EQ(fld(s, TotalField::DamageExcess), money("150"));
    // A damage excess below the group's is refused.
    setBox(s, "DamageLiability", "100");
    area(s).DamageLiabilityExit(*s);
    EXPECT_EQ(texts().last(), "The minimum value is 150");
    // Revenue: hire 99 with the CDW (a rental-revenue and insurance extra here).
    // The group's type has a minimum insurable value a day: below it the insurable revenue is
    // the minimum with the CDW of the days charged, which the CDW extra does not add again.
    area(s).GetRentalRevenue(*s, true);
    const Currency minimum = InsuranceRate("001", false, 3) * 3;
    const bool below = minimum > money("99");
    const Currency base = below ? minimum + money("15") : money("99");
    EXPECT_EQ(s->State().RentalRevenue, money("114"));
    EXPECT_EQ(fld(s, TotalField::QuoteRentalValue), base);
    EXPECT_EQ(s->State().InsuranceRevenue, below ? base : base + money("15"));
    EXPECT_EQ(s->State().BelowMinimumValue, minimum > money("99"));
    // Charged as the list gives it: nothing logged; 10.00 below: a discount of 10.00.
    area(s).CheckForDiscounts(*s);
    EXPECT_TRUE(logs.empty());
    setBox(s, "RDHireCharge", "89");
    area(s).RDHireChargeExit(*s);
    area(s).CheckForDiscounts(*s);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].type, 2);
    EXPECT_EQ(logs[0].amount, money("10.00"));
    // Customer's own insurance: no CDW charge.
    s->State().OwnInsuranceRental = true;
    area(s).CDWPerDayExit(*s);
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), Currency());
}

TEST_F(PricingScreen, SellingEditingAndDeletingExtras)
{
    add("EXTDEF", {{"ITEM", "INS"}, {"DESC", "Cover"}, {"COST", 40.0}, {"VAT", 2}, {"IPTRATE", 5.0},
                   {"INSURE", true}, {"RENTREV", false}, {"ALLOW", true}, {"MULTI", false}});
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 1, 4, "10.00", "10.00");
    TPricing& a = area(s);
    // A child seat at 5.00 a day for three days.
    a.Command(*s, "btnSellExtra");
    EXPECT_TRUE(!s->Find<QFrame>("EditCharge")->isHidden());
    setBox(s, "ChargeCode", "CSE");
    a.ChargeCodeExit(*s);
    EXPECT_EQ(s->Text("ChargeItemCost").trimmed(), "15.00");
    script({Answer::Yes});
    a.AcceptCharge(*s);
    EXPECT_EQ(texts().last(), "Do you really want to add this miscellaneous charge");
    EXPECT_FALSE(!s->Find<QFrame>("EditCharge")->isHidden());
    db::Table& lines = s->WorkingTables().TempExtra();
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money("15"));
    EXPECT_EQ(fld(s, TotalField::ExtrasVAT), money("3"));
    // An insurance extra: its levy goes to FLD12 and FLD13, not to the invoice VAT.
    a.Command(*s, "btnSellExtra");
    setBox(s, "ChargeCode", "ins");
    a.ChargeCodeExit(*s);
    script({Answer::Yes});
    a.AcceptCharge(*s);
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money("55"));
    EXPECT_EQ(fld(s, TotalField::ExtrasLevy), money("2"));
    EXPECT_EQ(fld(s, TotalField::ExtrasTotal), money("60"));
    EXPECT_EQ(fld(s, TotalField::InvoiceVAT), fld(s, TotalField::HireVAT) + money("3"));
    EXPECT_EQ(fld(s, TotalField::InvoiceTotal), fld(s, TotalField::HireTotal) + money("60"));
    EXPECT_TRUE(s->State().InsuranceExtraChanged == false); // not rental revenue: no new quotation
    // Per-day extras follow the days: four days now.
    setBox(s, "RentalToTime", "10.01");
    a.RentalToTimeExit(*s);
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money("60"));
    // Codes that cannot be sold.
    responder->seen.clear();
    for (const char* code : {"ZZZ", "CDW"}) {
        a.Command(*s, "btnSellExtra");
        setBox(s, "ChargeCode", code);
        a.ChargeCodeExit(*s);
        EXPECT_EQ(s->Text("ChargeCode"), QString());
        a.RejectCharge(*s);
    }
    a.Command(*s, "btnSellExtra");
    setBox(s, "ChargeCode", "PAI");
    a.ChargeCodeExit(*s);
    a.RejectCharge(*s);
    EXPECT_EQ(texts(), QStringList({"This chargeable extra is not on file", "This chargeable extra is not on file",
                                    "This is not available as of 1st March 2004"}));
    // Deleting asks; an invoiced line cannot be deleted.
    lines.first();
    script({Answer::Yes});
    a.Command(*s, "btnDeleteExtra");
    EXPECT_EQ(lines.recordCount(), 1);
    lines.first();
    lines.edit();
    lines.field("STATUS").setAsString("INV1");
    lines.post();
    responder->seen.clear();
    lines.first();
    a.Command(*s, "btnDeleteExtra");
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(lines.recordCount(), 1);
}

TEST_F(PricingScreen, AutomaticExtrasAndEditingALine)
{
    add("EXTDEF", {{"ITEM", "AUT"}, {"DESC", "Valeting"}, {"COST", 12.0}, {"VAT", 1}, {"ALLOW", true},
                   {"MULTI", false}, {"PROMPT", true}});
    add("EXTDEF", {{"ITEM", "GIT"}, {"DESC", "Withdrawn"}, {"COST", 3.0}, {"VAT", 1}, {"ALLOW", true},
                   {"MULTI", false}, {"PROMPT", true}});
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    s->State().AddDefaultExtras = true;
    hire(s, 0, 1, 4, "10.00", "10.00");
    // The automatic extra joins the booking; a withdrawn one does not.
    db::Table& lines = s->WorkingTables().TempExtra();
    ASSERT_EQ(lines.recordCount(), 1);
    lines.first();
    EXPECT_EQ(lines.field("ITEM").asString().trimmed(), "AUT");
    EXPECT_FALSE(s->State().AddDefaultExtras);
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money("12"));
    // Editing the line's unit cost.
    TPricing& a = area(s);
    a.Command(*s, "btnEditExtra");
    EXPECT_EQ(s->Text("ChargeCode"), "AUT");
    setBox(s, "ChargeUnitCost", "20");
    a.ChargeUnitCostExit(*s);
    EXPECT_EQ(s->Text("ChargeItemCost").trimmed(), "20.00");
    script({Answer::Yes});
    a.AcceptCharge(*s);
    EXPECT_EQ(texts().last(), "Do you want to accept the changes made to this miscellaneous charge");
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money("20"));
    EXPECT_EQ(fld(s, TotalField::ExtrasVAT), money("4"));
}

TEST_F(PricingScreen, ACourtesyCarIsPricedAtNothingAndTheReturnDateFollowsTheDays)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 8);
    ASSERT_TRUE(s->Ready());
    ASSERT_TRUE(s->State().CourtesyRental);
    hire(s, 0, 1, 4, "10.00", "10.00");
    EXPECT_EQ(s->Text("RDHireCharge").trimmed(), "0.00");
    EXPECT_EQ(s->Text("RDDailyRate").trimmed(), "0.00");
    EXPECT_EQ(fld(s, TotalField::HireGoods), Currency());
    EXPECT_EQ(fld(s, TotalField::HireTotal), Currency());
    EXPECT_EQ(fld(s, TotalField::DailyTotal), Currency());
    // Loading a booking: three days out at 10.00, back at 10.30, end the day before.
    TPricingService& pricing = s->Services().Pricing();
    const QDate start(2026, 5, 4);
    pricing.SetRentalToDate(*s, 3, money("10.00"), money("10.30"), start);
    EXPECT_EQ(s->Text("RentalToDate"), "06/05/2026");
    EXPECT_EQ(s->Text("RentalToTime"), "10.30");
    EXPECT_EQ(s->Text("FromDay"), "Mon");
    EXPECT_EQ(s->Text("ToDay"), "Wed");
    pricing.SetDaysOnRent(*s, 3, money("10.00"), money("10.30"));
    EXPECT_EQ(s->Text("DaysOnRent").trimmed(), "3");
    EXPECT_EQ(s->Model().InsuranceDays, 2);
    EXPECT_EQ(pricing.SetCourtesy(*s, money("12.5")).trimmed(), "0.00");
    s->State().OperationType = Op::boCreditNote;
    EXPECT_EQ(pricing.SetCourtesy(*s, money("12.5")).trimmed(), "12.50");
    EXPECT_FALSE(pricing.AllowExtra("GIT"));
}

TEST_F(PricingScreen, PickingAnExtraFromTheList)
{
    // A credit extra wrongly marked as revenue and insurance.
    add("EXTDEF", {{"ITEM", "DSC"}, {"DESC", "Discount"}, {"COST", 10.0}, {"VAT", 1}, {"ALLOW", false},
                   {"RENTREV", true}, {"INSURE", true}});
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 1, 4, "10.00", "10.00");
    TPricing& a = area(s);
    a.Command(*s, "btnSellExtra");
    a.ShowExtDefList(*s);
    {
        db::Table d;
        open(d, "EXTDEF", "EXTDEF");
        ASSERT_TRUE(d.seek("DSC", db::SeekMode::Exact));
        EXPECT_FALSE(d.field("RENTREV").asBoolean());
        EXPECT_FALSE(d.field("INSURE").asBoolean());
        ASSERT_TRUE(d.seek("CSE", db::SeekMode::Exact));
        EXPECT_TRUE(d.field("RENTREV").asBoolean()); // a charge keeps its flags
    }
    auto* list = s->findChild<QTableView*>("DBGExtDef");
    auto* model = list->model();
    QStringList codes;
    int childSeat = -1, withdrawn = -1;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString code = model->index(r, 0).data().toString().trimmed();
        codes << code;
        if (code == "CSE")
            childSeat = r;
        if (code == "PAI")
            withdrawn = r;
    }
    EXPECT_FALSE(codes.contains("CDW"));
    ASSERT_GE(childSeat, 0);
    EXPECT_EQ(model->index(childSeat, 2).data().toString(), "Charge");
    EXPECT_EQ(model->index(childSeat, 4).data().toString(), "Per day");
    // A withdrawn extra is refused; the child seat is taken and priced.
    ASSERT_GE(withdrawn, 0);
    responder->seen.clear();
    EXPECT_FALSE(a.PickExtDef(*s, withdrawn));
    EXPECT_EQ(texts(), QStringList({"This is not available as of 1st March 2004"}));
    EXPECT_TRUE(a.PickExtDef(*s, childSeat));
    EXPECT_EQ(s->Text("ChargeCode"), "CSE");
    EXPECT_EQ(s->Text("ChargeItemCost").trimmed(), "15.00");
    EXPECT_TRUE(s->findChild<QFrame*>("DBGExtDefPanel")->isHidden());
}

TEST_F(PricingScreen, CreditingCdwKeepsTheExtras)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 1, 4, "10.00", "10.00");
    TPricing& a = area(s);
    a.Command(*s, "btnSellExtra");
    setBox(s, "ChargeCode", "DEL");
    a.ChargeCodeExit(*s);
    script({Answer::Yes});
    a.AcceptCharge(*s);
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money("25"));
    setBox(s, "CreditCDW", "2");
    a.CreditCDWExit(*s);
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money("31")); // 3 x 2.00 + the delivery
    EXPECT_EQ(fld(s, TotalField::ExtrasTotal), money("37.20"));
}

TEST_F(PricingScreen, CreditNoteDaysStopAtTheAgreementsDays)
{
    TBookMaint* s = startOperation(Op::boCreditNote, 1);
    ASSERT_TRUE(s->Ready());
    area(s).SetCreditDayLimit(*s, 7);
    setBox(s, "CreditDays", "9");
    setBox(s, "CreditRental", "70");
    area(s).CreditDaysExit(*s);
    EXPECT_EQ(s->Text("DaysCharged").trimmed(), "7");
    EXPECT_EQ(s->Text("CreditDays").trimmed(), "7");
    EXPECT_EQ(s->Text("RDDailyRate").trimmed(), "10.00");
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("70"));
    // Selling is refused during a credit note.
    area(s).Command(*s, "btnSellExtra");
    EXPECT_FALSE(!s->Find<QFrame>("EditCharge")->isHidden());
}

TEST_F(PricingScreen, ACreditNoteCreditsAnExtraWithTheExtrasOwnSign)
{
    TBookMaint* s = startOperation(Op::boCreditNote, 1);
    ASSERT_TRUE(s->Ready());
    TPricing& a = area(s);
    // The agreement's lines as a credit note loads them: nothing credited yet, and what each
    // was invoiced at (the discount below 0).
    db::Table& lines = s->WorkingTables().TempExtra();
    for (const auto& [code, invoiced] : {std::pair{"DIS", "-20"}, std::pair{"DEL", "25"}}) {
        a.InsertTempExtra(*s);
        lines.field("ITEM").setAsString(code);
        lines.field("CREDAMNT").setAsCurrency(money(invoiced));
        lines.post();
    }
    setBox(s, "CreditDays", "3");
    setBox(s, "CreditRental", "30");
    setBox(s, "CreditCDW", "0.00");
    a.CreditDaysExit(*s);
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), Currency()); // the discount is not paid out again
    EXPECT_EQ(fld(s, TotalField::InvoiceGoods), money("30"));
    // Crediting each line: the discount back in full (below 0), the delivery at most as invoiced.
    auto* grid = s->Find<QTableView>("DBGExtras");
    const struct {
        int row;
        const char *unitCost, *goods, *extras;
    } cases[] = {{0, "30", "25.00", "25"}, {1, "20", "-20.00", "5"}}; // in code order: DEL, DIS
    for (const auto& c : cases) {
        grid->setCurrentIndex(grid->model()->index(c.row, 0));
        a.Command(*s, "btnEditExtra");
        setBox(s, "ChargeUnitCost", c.unitCost);
        a.ChargeUnitCostExit(*s);
        EXPECT_EQ(s->Text("ChargeItemCost").trimmed(), c.goods) << c.row;
        script({Answer::Yes});
        a.AcceptCharge(*s);
        EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money(c.extras)) << c.row;
    }
    EXPECT_EQ(fld(s, TotalField::InvoiceGoods), money("35"));
}

TEST_F(PricingScreen, TheLineBeingEditedIsTheOneChangedWhateverRanMeanwhile)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 1, 4, "10.00", "10.00");
    TPricing& a = area(s);
    for (const char* code : {"DEL", "COL"}) {
        a.Command(*s, "btnSellExtra");
        setBox(s, "ChargeCode", code);
        a.ChargeCodeExit(*s);
        script({Answer::Yes});
        a.AcceptCharge(*s);
    }
    auto* grid = s->Find<QTableView>("DBGExtras");
    grid->setCurrentIndex(grid->model()->index(0, 0)); // COL (the lines go in code order)
    a.Command(*s, "btnEditExtra");
    ASSERT_EQ(s->Text("ChargeCode"), "COL");
    setBox(s, "ChargeUnitCost", "30");
    a.ChargeUnitCostExit(*s);
    // The CDW changed on the rental details while the box is open: the lines are totalled
    // again, and the grid row clicked meanwhile is not the line being edited.
    setBox(s, "CDWPerDay", "0.00");
    a.CDWPerDayExit(*s);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    script({Answer::Yes});
    a.AcceptCharge(*s);
    db::Table& lines = s->WorkingTables().TempExtra();
    ASSERT_EQ(lines.recordCount(), 2);
    QMap<QString, Currency> goods;
    for (lines.first(); !lines.eof(); lines.next())
        goods[lines.field("ITEM").asString().trimmed()] = lines.field("TOTALCOST").asCurrency();
    EXPECT_EQ(goods.value("COL"), money("30"));
    EXPECT_EQ(goods.value("DEL"), money("25"));
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money("55"));
}

TEST_F(PricingScreen, BoxesLeftWhileRejectingChangeNothing)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 1, 4, "10.00", "10.00");
    TPricing& a = area(s);
    const QString damage = s->Text("DamageLiability");
    s->State().Rejecting = true;
    setBox(s, "CDWPerDay", "5.00");
    a.CDWPerDayExit(*s);
    setBox(s, "CreditStart", "99/99/9999");
    responder->seen.clear();
    a.CreditStartExit(*s);
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), Currency()); // no CDW charge
    EXPECT_EQ(s->Text("DamageLiability"), damage);
    s->State().Rejecting = false;
}

TEST_F(PricingScreen, TheVehicleListSearchesAndRefusesWhatCannotBeRented)
{
    addType(1, "Zetec");
    addType(2, "");
    addVehicle(1, "A", "AA11AAA", 0, 1, 0, false, QDate(), db::today().addDays(2));
    addVehicle(2, "A", "AB22BBB", 1, 1, 123);
    addVehicle(3, "B", "BC33CCC", 0, 1);
    addVehicle(4, "A", "AD44DDD", 0, 2);
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 0, 3, QnTime(db::now()).replace(':', '.').toLatin1().constData(), "23.59");
    TPricing& a = area(s);
    responder->seen.clear();
    a.UnitNumberEnter(*s);
    EXPECT_TRUE(s->Find<QFrame>("VclPanel")->isVisible());
    // By registration: a key that matches nothing is swallowed.
    a.VclTitleClick(*s, 1);
    a.VclSearchKey(*s, "a", false);
    a.VclSearchKey(*s, "x", false);
    EXPECT_EQ(a.VclSearchText(), "A");
    a.VclSearchKey(*s, "b", false);
    EXPECT_EQ(a.VclSearchText(), "AB");
    EXPECT_EQ(s->Table("Vehicle").field("UNIT").asInteger(), 2);
    // Booked out: refused with its status, and the list opens again.
    EXPECT_FALSE(a.TakeListVehicle(*s));
    EXPECT_EQ(texts(), QStringList({"This vehicle is Booked out on RA   123"}));
    EXPECT_TRUE(s->Find<QFrame>("VclPanel")->isVisible());
    EXPECT_EQ(s->Table("Vehicle").field("UNIT").asInteger(), 2); // opened again at that vehicle
    // By unit number: an empty derivative cannot be rented.
    responder->seen.clear();
    a.VclTitleClick(*s, 0);
    a.VclSearchKey(*s, "4", false);
    EXPECT_FALSE(a.TakeListVehicle(*s));
    EXPECT_EQ(texts(), QStringList({"The derivative is missing for this vehicle\n"
                                    "This must be entered before the vehicle can be rented"}));
    // Another group of the same type is taken after the warning, shown in red.
    responder->seen.clear();
    a.VclTitleClick(*s, 0);
    a.VclSearchKey(*s, "3", false);
    EXPECT_TRUE(a.TakeListVehicle(*s));
    EXPECT_EQ(texts(), QStringList({"Warning - you are selecting a vehicle out of the charged group"}));
    EXPECT_TRUE(s->Find<QLabel>("VehicleGroup")->styleSheet().contains("red"));
    EXPECT_FALSE(s->Find<QFrame>("VclPanel")->isVisible());
    EXPECT_EQ(s->Text("MileageOut"), "1000");
    s->Table("Vehicle").cancel();
    // The MOT runs out during the hire: a warning, and the vehicle is taken; its first
    // category moves on to the second.
    responder->seen.clear();
    setBox(s, "UnitNumber", "1");
    EXPECT_TRUE(a.FindVehicle(*s));
    EXPECT_EQ(texts(), QStringList({"The MOT expired on " + day(2) + "."}));
    EXPECT_EQ(s->Table("Vehicle").field("CATEGORY").asString(), "02");
    s->Table("Vehicle").cancel();
    responder->seen.clear();
    setBox(s, "UnitNumber", "77");
    EXPECT_FALSE(a.FindVehicle(*s));
    EXPECT_EQ(texts(), QStringList({"Vehicle unit number 77 is not on file"}));
}

// The list shows each vehicle's status; a vehicle refused for it is not kept in the unit box
// once the list is left with Escape, so the page cannot pass without a vehicle.
TEST_F(PricingScreen, ARefusedVehicleLeavesTheUnitBoxEmpty)
{
    addType(1, "Zetec");
    addVehicle(1, "A", "AA11AAA", 0, 1);
    addVehicle(2, "A", "AB22BBB", 1, 1, 8);
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 0, 3, QnTime(db::now()).replace(':', '.').toLatin1().constData(), "23.59");
    // Entering the unit box opens the list at the charged group.
    focus(child<QLineEdit>(s, "UnitNumber"));
    settle();
    ASSERT_TRUE(child<QFrame>(s, "VclPanel")->isVisible());
    auto* grid = child<QTableView>(s, "DBGVcl");
    const QAbstractItemModel* rows = grid->model();
    ASSERT_EQ(rows->columnCount(), 6);
    EXPECT_EQ(rows->headerData(5, Qt::Horizontal).toString(), "Status");
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 1).data().toString(), "AA11AAA");
    EXPECT_EQ(rows->index(0, 5).data().toString(), "Available");
    EXPECT_EQ(rows->index(1, 5).data().toString(), "Booked out on RA     8");
    // The booked-out vehicle chosen: refused, and the list opens again at it.
    responder->seen.clear();
    press(grid, Qt::Key_Down);
    enter(grid);
    settle();
    EXPECT_EQ(texts(), QStringList({"This vehicle is Booked out on RA     8"}));
    EXPECT_TRUE(child<QFrame>(s, "VclPanel")->isVisible());
    EXPECT_EQ(s->Table("Vehicle").field("UNIT").asInteger(), 2);
    EXPECT_EQ(s->Text("UnitNumber").trimmed(), "0");
    // Escape leaves the list without a vehicle: the page asks for one.
    press(grid, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(child<QFrame>(s, "VclPanel")->isVisible());
    EXPECT_EQ(s->Text("UnitNumber").trimmed(), "0");
    EXPECT_EQ(s->Text("Registration").trimmed(), "");
    responder->seen.clear();
    EXPECT_FALSE(s->ValidateTab(1));
    EXPECT_EQ(texts(), QStringList({"Please enter the Unit number"}));
    // The free vehicle is taken from the list opened again.
    focus(child<QLineEdit>(s, "UnitNumber"));
    settle();
    ASSERT_TRUE(child<QFrame>(s, "VclPanel")->isVisible());
    responder->seen.clear();
    enter(grid);
    settle();
    EXPECT_EQ(texts(), QStringList{});
    EXPECT_EQ(s->Text("UnitNumber").trimmed(), "1");
    EXPECT_TRUE(s->ValidateTab(1));
}

// Rejecting a new agreement for which a removed temporary vehicle was reinstated offers to
// remove it, and removes that vehicle, not the one of the booking the table stands on.
TEST_F(PricingScreen, RejectingTakesAReinstatedVehicleOffTheFleetAgain)
{
    addType(1, "Zetec");
    addVehicle(1, "A", "AA11AAA", 0, 1);
    addVehicle(5, "A", "TMP1", 4, 1, 0, true, db::today().addDays(-3));
    addBooking(3, 3, 2, db::today().addDays(-5), 0, true);
    {
        db::Table b;
        open(b, "BOOKING", "RESNO");
        ASSERT_TRUE(b.seek(FormatNumber6(std::int64_t(3)), db::SeekMode::Exact));
        b.edit();
        b.field("UNIT").setAsInteger(1);
        b.post();
    }
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 0, 3, QnTime(db::now()).replace(':', '.').toLatin1().constData(), "23.59");
    s->Table("Booking").first(); // where an operation before left it
    ASSERT_NO_FATAL_FAILURE(openReinstatePanel(s));
    script({Answer::Yes});
    enterTempReg(s, "TMP1");
    ASSERT_TRUE(s->State().TemporaryReinstated) << texts().join("|").toStdString();
    const int unit = s->Text("UnitNumber").trimmed().toInt();
    ASSERT_GT(unit, 0);
    ASSERT_NE(unit, 1);
    ASSERT_NE(unit, 5);
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(unit)), "STATUS").trimmed(), "0");
    const Currency sold = statsTotal("FLEETSOLD");
    responder->seen.clear();
    script({Answer::Yes, Answer::No, Answer::Yes});
    auto* reject = child<QPushButton>(s, "btnReject");
    ASSERT_TRUE(reject->isEnabled());
    reject->click();
    settle();
    EXPECT_EQ(texts(), QStringList({"Do you really want to reject the amendments",
                                    "Would you like to print these details as a booking quote enquiry",
                                    "You reinstated a temporary vehicle for this agreement.\nDo you want to remove it now"}));
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_FALSE(s->State().TemporaryReinstated);
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(unit)), "STATUS").trimmed(), "4");
    EXPECT_EQ(statsTotal("FLEETSOLD"), sold + Currency::fromInt(1));
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(1)), "STATUS").trimmed(), "0");
}

TEST_F(PricingScreen, ReinstatingARemovedTemporaryVehicle)
{
    addType(1, "Zetec");
    addVehicle(1, "A", "AA11AAA", 0, 1);
    addVehicle(5, "A", "TMP1", 4, 1, 0, true, db::today().addDays(-3));
    addVehicle(6, "A", "TMP2", 0, 1, 0, true);
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 0, 3, QnTime(db::now()).replace(':', '.').toLatin1().constData(), "23.59");
    TPricing& a = area(s);
    a.UnitNumberEnter(*s);
    responder->seen.clear();
    script({Answer::Yes});
    a.ReinstateClick(*s);
    EXPECT_TRUE(s->Find<QFrame>("ReinstatePanel")->isVisible());
    struct Case {
        const char* reg;
        const char* message;
    } refusals[] = {{"", "Please enter the registration number"},
                    {"ZZ99", "This registration number is not on file"},
                    {"AA11AAA", "This registration number is not on file"}, // a fleet vehicle's
                    {"TMP2", "This registration number is currently reinstated"}};
    for (const Case& c : refusals) {
        responder->seen.clear();
        setBox(s, "TempReg", c.reg);
        EXPECT_EQ(s->Model().ReinstateRegistration, c.reg);
        EXPECT_FALSE(a.CheckReinstateTemp(*s)) << c.reg;
        EXPECT_EQ(texts(), QStringList({c.message})) << c.reg;
        EXPECT_TRUE(s->Find<QWidget>("ReinstateDetails")->isHidden()) << c.reg;
    }
    // Found but not taken: its details are shown, and the registration stays to be typed again.
    responder->seen.clear();
    script({Answer::No});
    setBox(s, "TempReg", "tmp1");
    EXPECT_FALSE(a.CheckReinstateTemp(*s));
    EXPECT_EQ(texts(), QStringList({"Do you want to reinstate this removed temporary vehicle"}));
    EXPECT_FALSE(s->Find<QWidget>("ReinstateDetails")->isHidden());
    // Its unit, registration, time on the fleet (none recorded) and off it, and its mileage.
    EXPECT_EQ(s->Model().ReinstateInfo, FormatNumber6(std::int64_t(5)) + "  TMP1    - " + day(-3) + "   1000");
    EXPECT_EQ(s->Text("ReinstateInfo"), s->Model().ReinstateInfo);
    const Currency added = statsTotal("FLEETADD");
    responder->seen.clear();
    script({Answer::Yes});
    setBox(s, "TempReg", "tmp1");
    EXPECT_TRUE(a.CheckReinstateTemp(*s));
    EXPECT_TRUE(s->State().TemporaryReinstated);
    EXPECT_FALSE(s->Find<QFrame>("ReinstatePanel")->isVisible());
    EXPECT_EQ(statsTotal("FLEETADD"), added + Currency::fromInt(1));
    const int unit = s->Text("UnitNumber").toInt();
    EXPECT_GT(unit, 0);
    EXPECT_NE(unit, 5);
    EXPECT_NE(unit, 1); // numbers in use are passed over
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(5)), "STATUS").trimmed(), "4");
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(unit)), "REG_NO").trimmed(), "TMP1");
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(unit)), "STATUS").trimmed(), "0");
    // Abandoning puts it off the fleet again.
    s->Table("Vehicle").cancel();
    const Currency sold = statsTotal("FLEETSOLD");
    a.RemoveVehicle(*s, false);
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(unit)), "STATUS").trimmed(), "4");
    EXPECT_EQ(statsTotal("FLEETSOLD"), sold + Currency::fromInt(1));
}

// A registration a removed temporary vehicle had and a fleet vehicle now carries: the removed
// temporary vehicle is found and reinstated, typed in the reinstatement panel as a clerk does.
TEST_F(PricingScreen, ARegistrationNowOnTheFleetIsReinstatedFromItsRemovedTemporaryVehicle)
{
    addType(1, "Zetec");
    addVehicle(5, "A", "TMP1", 4, 1, 0, true, db::today().addDays(-30));
    addVehicle(9, "A", "TMP1", 0, 1);
    addVehicle(10, "A", "OWN10", 0, 1);
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 0, 3, QnTime(db::now()).replace(':', '.').toLatin1().constData(), "23.59");
    ASSERT_NO_FATAL_FAILURE(openReinstatePanel(s));
    // A registration only a fleet vehicle has is no temporary vehicle's.
    responder->seen.clear();
    enterTempReg(s, "OWN10");
    EXPECT_EQ(texts(), QStringList({"This registration number is not on file"}));
    EXPECT_TRUE(child<QWidget>(s, "ReinstateDetails")->isHidden());
    responder->seen.clear();
    script({Answer::Yes});
    enterTempReg(s, "TMP1");
    EXPECT_EQ(texts(), QStringList({"Do you want to reinstate this removed temporary vehicle"}));
    ASSERT_TRUE(s->State().TemporaryReinstated);
    // The details shown were the removed temporary vehicle's.
    EXPECT_TRUE(s->Model().ReinstateInfo.startsWith(FormatNumber6(std::int64_t(5)) + "  TMP1    "))
        << s->Model().ReinstateInfo.toStdString();
    const int unit = s->Text("UnitNumber").trimmed().toInt();
    EXPECT_FALSE(unit == 5 || unit == 9 || unit == 10) << unit;
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(unit)), "REG_NO").trimmed(), "TMP1");
    const auto temporary = [this](int u) {
        db::Table t;
        open(t, "VEHICLE", "UNIT");
        return t.seek(FormatNumber6(std::int64_t(u)), db::SeekMode::Exact) && t.field("TEMPORARY").asBoolean();
    };
    EXPECT_TRUE(temporary(unit));
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(unit)), "STATUS").trimmed(), "0");
    // The fleet vehicle of that registration is left as it was.
    EXPECT_FALSE(temporary(9));
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(5)), "STATUS").trimmed(), "4");
}

TEST_F(PricingScreen, AnInvoicedAgreementTakesItsTemporaryVehicleOffTheFleet)
{
    addType(1, "Zetec");
    addVehicle(7, "A", "TMP7", 1, 1, 5, true);
    addVehicle(8, "A", "OWN8", 1, 1, 6, false);
    addBooking(5, 5, 2, db::today(), 0, true);
    addBooking(6, 6, 2, db::today(), 0, true);
    addBooking(9, 9, 2, db::today(), 0, false);
    for (const auto& [res, unit] : {std::pair{5, 7}, std::pair{6, 8}, std::pair{9, 7}}) {
        db::Table b;
        open(b, "BOOKING", "RESNO");
        ASSERT_TRUE(b.seek(FormatNumber6(std::int64_t(res)), db::SeekMode::Exact));
        b.edit();
        b.field("UNIT").setAsInteger(unit);
        b.post();
    }
    TBookMaint* s = startOperation(Op::boBookIn, 1);
    ASSERT_TRUE(s->Ready());
    db::Table& booking = s->Table("Booking");
    booking.cancelScope();
    booking.setIndexName("RESNO");
    const Currency sold = statsTotal("FLEETSOLD");
    // Not invoiced yet (an interim invoice does not close it): stays.
    ASSERT_TRUE(booking.seek(FormatNumber6(std::int64_t(9)), db::SeekMode::Exact));
    s->Services().Pricing().RemoveTemporaryVehicle(*s);
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(7)), "STATUS").trimmed(), "1");
    // An owned vehicle stays.
    ASSERT_TRUE(booking.seek(FormatNumber6(std::int64_t(6)), db::SeekMode::Exact));
    s->Services().Pricing().RemoveTemporaryVehicle(*s);
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(8)), "STATUS").trimmed(), "1");
    EXPECT_EQ(statsTotal("FLEETSOLD"), sold);
    // Invoiced with a temporary vehicle: off the fleet, counted as sold.
    ASSERT_TRUE(booking.seek(FormatNumber6(std::int64_t(5)), db::SeekMode::Exact));
    s->Services().Pricing().RemoveTemporaryVehicle(*s);
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(7)), "STATUS").trimmed(), "4");
    EXPECT_EQ(stored("VEHICLE", "UNIT", FormatNumber6(std::int64_t(7)), "MTHOFF").trimmed().toInt(), CurrentYearMonth());
    EXPECT_EQ(statsTotal("FLEETSOLD"), sold + Currency::fromInt(1));
}

TEST_F(PricingScreen, TheLastUseStampNeverWaitsOnALockedSiteRecord)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    db::Table other;
    open(other, "SYSTEM");
    other.first();
    other.edit(); // another workstation holds the site record
    const QDate before = other.field("DLAST").asDate();
    hire(s, 0, 1, 4, "10.00", "10.00");
    EXPECT_EQ(s->Text("DaysOnRent").trimmed(), "3");
    other.cancel();
    db::Table check;
    open(check, "SYSTEM");
    check.first();
    EXPECT_EQ(check.field("DLAST").asDate(), before);
    // Free again: stamped.
    setBox(s, "RentalToTime", "11.00");
    area(s).RentalToTimeExit(*s);
    check.refresh();
    EXPECT_EQ(check.field("DLAST").asDate(), db::today());
}

TEST_F(PricingScreen, LeavingTheOverheightExcessMovesOnToTheVehicle)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    const int van = groupIndex(s, "Small van");
    ASSERT_GE(van, 0);
    setBox(s, "ChargedGroup", van);
    area(s).ChargedGroupChange(*s);
    auto* over = s->Find<QLineEdit>("OverHeightLiability");
    ASSERT_FALSE(over->isHidden());
    EXPECT_EQ(over->text().trimmed(), "750.00");
    reveal(s, {"OrderPanel", "BookingReference", "Equipment", "SpecialEquipment", "Notes", "BookingNotes", "UnitNumber",
               "MileageIn"});
    struct Case {
        const char* name;
        bool vehicleBox, unitOn, mileageInOn;
        const char* value;
        const char* target;
        const char* message;
    } cases[] = {
        {"unit number first", true, true, true, "800", "UnitNumber", nullptr},
        {"else the mileage in", true, false, true, "800", "MileageIn", nullptr},
        {"else the equipment", true, false, false, "800", "SpecialEquipment", nullptr},
        {"no vehicle details", false, true, true, "800", "BookingReference", nullptr},
        {"a wrong amount stays", true, true, true, "12x", "OverHeightLiability", ""},
        {"too large stays", true, true, true, "100000", "OverHeightLiability", ""},
    };
    for (const Case& c : cases) {
        s->Find<QWidget>("VehicleDetails")->setVisible(c.vehicleBox);
        s->Find<QWidget>("UnitNumber")->setEnabled(c.unitOn);
        s->Find<QWidget>("MileageIn")->setEnabled(c.mileageInOn);
        focus(over);
        ASSERT_EQ(focused(), "OverHeightLiability") << c.name;
        over->setText(c.value);
        responder->seen.clear();
        focus(s->Find<QWidget>("BookingNotes"));
        EXPECT_EQ(focused(), c.target) << c.name;
        EXPECT_EQ(texts().isEmpty(), c.message == nullptr) << c.name << texts().join("|").toStdString();
        if (!c.message)
            EXPECT_EQ(over->text().trimmed(), "800.00") << c.name;
        over->setText("800");
    }
    // Going back, or clicking another of the rental details, stays there; on otherwise.
    s->Find<QWidget>("VehicleDetails")->show();
    s->Find<QWidget>("UnitNumber")->setEnabled(true);
    struct Way {
        Qt::FocusReason reason;
        const char* to;
        const char* expected;
    } ways[] = {
        {Qt::BacktabFocusReason, "TheftLiability", "TheftLiability"},
        {Qt::MouseFocusReason, "CDWPerDay", "CDWPerDay"},
        {Qt::MouseFocusReason, "BookingNotes", "UnitNumber"},
        {Qt::TabFocusReason, "WeekendRate", "UnitNumber"},
        {Qt::OtherFocusReason, "DamageLiability", "UnitNumber"},
    };
    for (const Way& w : ways) {
        focus(over);
        over->setText("800");
        s->Find<QWidget>(w.to)->setFocus(w.reason);
        QApplication::processEvents();
        EXPECT_EQ(focused(), w.expected) << w.to;
    }
}

TEST_F(PricingScreen, TheUnitNumberReachedFromTheExcessesOpensTheVehicleList)
{
    addType(1, "Zetec");
    addVehicle(1, "V1", "VN11AAA", 0, 1);
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    setBox(s, "ChargedGroup", groupIndex(s, "Small van"));
    area(s).ChargedGroupChange(*s);
    reveal(s, {"VehicleDetails", "UnitNumber", "Notes", "BookingNotes"});
    focus(s->Find<QWidget>("OverHeightLiability"));
    focus(s->Find<QWidget>("BookingNotes"));
    EXPECT_TRUE(s->Find<QFrame>("VclPanel")->isVisible());
    EXPECT_EQ(focused(), "DBGVcl");
}

TEST_F(PricingScreen, TheTheftExcessHasTheGroupsFloorAndLeavesTheDetailsWithoutAVan)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 1, 4, "10.00", "10.00"); // group A: theft 500.00, 150.00 with CDW
    ASSERT_TRUE(s->Find<QWidget>("OverHeightLiability")->isHidden());
    reveal(s, {"VehicleDetails", "MileageIn"});
    s->Find<QWidget>("UnitNumber")->setEnabled(false);
    TPricing& a = area(s);
    struct Case {
        const char* cdw;
        const char* typed;
        const char* message; // empty: taken
        const char* fld39;
    } cases[] = {
        {"0", "499.99", "The minimum value is 500", "500"},
        {"0", "500", "", "500"},
        {"0", "650", "", "650"},
        {"5", "149", "The minimum value is 150", "150"},
        {"5", "150", "", "150"},
    };
    for (const Case& c : cases) {
        setBox(s, "CDWPerDay", c.cdw);
        a.CDWPerDayExit(*s); // the excesses become the group's for the CDW (forced)
        focus(s->Find<QWidget>("TheftLiability"));
        setBox(s, "TheftLiability", c.typed);
        responder->seen.clear();
        a.TheftExit(*s);
        const bool taken = QString(c.message).isEmpty();
        EXPECT_EQ(texts(), taken ? QStringList() : QStringList({c.message})) << c.typed;
        EXPECT_EQ(fld(s, TotalField::TheftExcess), money(c.fld39)) << c.typed;
        // Taken: on to the vehicle's mileage in (the unit number is closed here).
        EXPECT_EQ(focused(), taken ? "MileageIn" : "TheftLiability") << c.typed;
    }
    // An amendment keeps the excesses it was loaded with: no group floor.
    s->State().OperationType = Op::boAmend;
    setBox(s, "TheftLiability", "100");
    responder->seen.clear();
    a.TheftExit(*s);
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(fld(s, TotalField::TheftExcess), money("100"));
}

TEST_F(PricingScreen, TheChargedGroupBringsItsOwnExcessesAndTheOverheightBoxOfAVan)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    auto* over = s->Find<QWidget>("OverHeightLiability");
    auto* caption = s->Find<QWidget>("OverHeightLiabilityCaption");
    EXPECT_TRUE(over->isHidden()); // the first group is a car
    struct Case {
        const char* group;
        bool van;
        const char* damage;
        const char* theft;
        const char* overheight; // shown value, for a van
    } cases[] = {
        {"Small van", true, "750.00", "750.00", "750.00"},
        {"Small car", false, "500.00", "500.00", nullptr},
        {"Minibus", true, "1000.00", "1500.00", "1000.00"},
        {"Large car", false, "600.00", "600.00", nullptr},
    };
    for (const Case& c : cases) {
        // Raised by hand first: a new group replaces them, even before any days are known.
        setBox(s, "DamageLiability", "2000.00");
        setBox(s, "TheftLiability", "2000.00");
        setBox(s, "ChargedGroup", groupIndex(s, c.group));
        responder->seen.clear();
        area(s).ChargedGroupChange(*s);
        EXPECT_TRUE(texts().isEmpty()) << c.group; // no days yet: nothing to recalculate
        EXPECT_EQ(over->isHidden(), !c.van) << c.group;
        EXPECT_EQ(caption->isHidden(), !c.van) << c.group;
        EXPECT_EQ(s->Text("DamageLiability").trimmed(), c.damage) << c.group;
        EXPECT_EQ(s->Text("TheftLiability").trimmed(), c.theft) << c.group;
        EXPECT_EQ(fld(s, TotalField::DamageExcess), money(c.damage)) << c.group;
        if (c.van)
            EXPECT_EQ(s->Text("OverHeightLiability").trimmed(), c.overheight) << c.group;
    }
    // A group set without the clerk (a booking loaded, the screen cleared): the boxes follow.
    setBox(s, "ChargedGroup", groupIndex(s, "Large van"));
    EXPECT_FALSE(over->isHidden());
    setBox(s, "ChargedGroup", 0);
    EXPECT_TRUE(over->isHidden());
    // Through the area's contract, as a booking being loaded reads its group: without the
    // theft flag the theft excess stays as it is.
    setBox(s, "ChargedGroup", groupIndex(s, "Small van"));
    setBox(s, "DamageLiability", "2000.00");
    setBox(s, "TheftLiability", "2000.00");
    setBox(s, "OverHeightLiability", "2000.00");
    s->Services().Pricing().GetGroupInfo(*s, false);
    EXPECT_EQ(s->Text("DamageLiability").trimmed(), "750.00");
    EXPECT_EQ(s->Text("TheftLiability").trimmed(), "2000.00");
    EXPECT_EQ(s->Text("OverHeightLiability").trimmed(), "750.00");
}

TEST_F(PricingScreen, LeavingTheDaysChargedUnchangedKeepsATypedHireCharge)
{
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    MainState().SetLocation(17, "28");
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 1, 4, "10.00", "10.00");
    ASSERT_EQ(fld(s, TotalField::HireGoods), money("99"));
    auto* days = s->Find<QLineEdit>("DaysCharged");
    reveal(s, {"Notes", "BookingNotes"});
    struct Case {
        const char* typedHire;
        const char* days;
        const char* hire;     // FLD4 after leaving the days charged
        const char* toInvoice;
    } cases[] = {
        {"90", "3", "90", "3"},   // unchanged: the typed hire charge stays
        {"90", "4", "131", "4"},  // 35 + 3 x 32
        {"80", "4", "80", "4"},
        {"80", "6", "195", "6"},  // 35 + 5 x 32
        {"80", "7", "28", "7"},   // a week at WEEKLY
        {"80", "8", "60", "8"},   // WEEKLY + ADDITIONAL
    };
    for (const Case& c : cases) {
        setBox(s, "RDHireCharge", c.typedHire);
        area(s).RDHireChargeExit(*s);
        focus(days);
        days->setText(c.days);
        focus(s->Find<QWidget>("BookingNotes"));
        EXPECT_EQ(fld(s, TotalField::HireGoods), money(c.hire)) << c.days;
        EXPECT_EQ(s->Text("DaysToInv"), c.toInvoice) << c.days;
    }
}

TEST_F(PricingScreen, EnteringAnEmptyTimeFillsItIn)
{
    const FixedClock clock(QDateTime(db::today(), QTime(14, 25)));
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    auto* from = s->Find<QLineEdit>("RentalFromTime");
    auto* to = s->Find<QLineEdit>("RentalToTime");
    from->clear();
    to->clear();
    focus(from);
    EXPECT_EQ(from->text(), "14.25");
    EXPECT_EQ(from->selectedText(), "14.25");
    from->setText("09.30");
    to->clear();
    focus(to);
    EXPECT_EQ(SafeStrToCurr(to->text()), money("9.30")); // the start time
    // A time already there stays.
    to->setText("17.00");
    focus(from);
    focus(to);
    EXPECT_EQ(SafeStrToCurr(to->text()), money("17"));
    EXPECT_EQ(SafeStrToCurr(from->text()), money("9.30"));
}

TEST_F(PricingScreen, TheCreditPanelLeftAllowsTheCredit)
{
    addBooking(5, 5, 2, db::today().addDays(-7), 0, true); // an agreement of 7 hire days
    TBookMaint* s = startOperation(Op::boCreditNote, 1);
    ASSERT_TRUE(s->Ready());
    db::Table& booking = s->Table("Booking");
    booking.cancelScope();
    booking.setIndexName("RESNO");
    ASSERT_TRUE(booking.seek(FormatNumber6(std::int64_t(5)), db::SeekMode::Exact));
    auto* go = s->Find<QPushButton>("btnGoForIt");
    reveal(s, {"CreditPanel", "Notes", "BookingNotes"});
    go->setEnabled(false);
    // The boxes start at nothing to credit; days beyond the agreement's are cut to its 7.
    focus(s->Find<QWidget>("CreditDays"));
    for (const char* box : {"CreditRental", "CreditCDW", "CreditXS"})
        EXPECT_EQ(s->Text(box).trimmed(), "0.00") << box;
    EXPECT_EQ(s->Text("CreditMiles").trimmed(), "0");
    setBox(s, "CreditDays", "9");
    responder->seen.clear();
    focus(s->Find<QWidget>("CreditRental"));
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->Text("CreditDays").trimmed(), "7");
    EXPECT_EQ(s->Text("DaysCharged").trimmed(), "7");
    EXPECT_FALSE(go->isEnabled()); // still within the credit boxes
    setBox(s, "CreditRental", "12x");
    focus(s->Find<QWidget>("BookingNotes"));
    EXPECT_EQ(texts(), QStringList({"This is an invalid number"}));
    EXPECT_EQ(focused(), "CreditRental"); // a wrong amount keeps the focus: not left
    EXPECT_FALSE(go->isEnabled());
    setBox(s, "CreditRental", "70");
    focus(s->Find<QWidget>("BookingNotes"));
    EXPECT_EQ(focused(), "BookingNotes");
    EXPECT_TRUE(go->isEnabled());
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("70"));
    EXPECT_EQ(s->Text("RDDailyRate").trimmed(), "10.00");
}

// A credit note starts at nothing credited, whatever its boxes held: zeros shown in them, the
// agreement's pence a mile as its box holds it (six characters); its excess miles are offered
// only when the agreement charged excess mileage.
TEST_F(PricingScreen, ACreditNoteStartsAtNothingCreditedAtTheAgreementsPence)
{
    addBooking(5, 5, 2, db::today().addDays(-7), 0, true);
    TBookMaint* s = startOperation(Op::boCreditNote, 1);
    ASSERT_TRUE(s->Ready());
    db::Table& booking = s->Table("Booking");
    booking.cancelScope();
    booking.setIndexName("RESNO");
    ASSERT_TRUE(booking.seek(FormatNumber6(std::int64_t(5)), db::SeekMode::Exact));
    const char* const excessBoxes[] = {"CreditMiles", "CreditMilesCaption", "CreditXS", "CreditXSCaption"};
    for (const char* mileage : {"0.00", "15.00"}) {
        setBox(s, "ExcessPence", "12.50");
        s->Model().SetTotal(TotalField::MileageGoods, money(mileage));
        s->WorkingTables().PutTotals(s->Model());
        for (const auto& [box, typed] : {std::pair{"CreditDays", "4"}, std::pair{"CreditRental", "40.00"},
                                         std::pair{"CreditMiles", "30"}, std::pair{"CreditCDW", "3.00"}})
            setBox(s, box, typed);
        area(s).StartCreditFigures(*s);
        EXPECT_EQ(s->Text("CreditXS"), "12.50") << mileage;
        EXPECT_EQ(s->Text("CreditDays"), "0") << mileage;
        EXPECT_EQ(s->Text("CreditRental"), "    0.00") << mileage;
        EXPECT_EQ(s->Text("CreditMiles"), "0") << mileage;
        EXPECT_EQ(s->Text("CreditCDW"), "    0.00") << mileage;
        // The days on rent are cleared until the credit days are entered.
        EXPECT_EQ(s->Text("DaysOnRent"), "") << mileage;
        EXPECT_EQ(s->Model().DaysOnRent, 0) << mileage;
        EXPECT_EQ(s->Model().CreditStart, s->Model().RentalFromDate) << mileage;
        for (const char* box : excessBoxes)
            EXPECT_EQ(s->Find<QWidget>(box)->isHidden(), QString(mileage) == "0.00") << mileage << " " << box;
    }
    // The pence typed are shown as typed there, "%3.2f".
    setBox(s, "CreditXS", "9.5");
    area(s).CreditXSExit(*s);
    EXPECT_EQ(s->Text("CreditXS"), "9.50");
    EXPECT_EQ(s->Model().ExcessPence, money("9.50"));
}

TEST_F(PricingScreen, TheVehicleListFollowsTheArrowKeysAndEscape)
{
    addType(1, "Zetec");
    for (int unit = 1; unit <= 30; ++unit)
        addVehicle(unit, "A", QString("AA%1XYZ").arg(unit, 2, 10, QChar('0')), 0, 1);
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 0, 3, QnTime(db::now()).replace(':', '.').toLatin1().constData(), "23.59");
    TPricing& a = area(s);
    a.UnitNumberEnter(*s);
    a.VclTitleClick(*s, 0); // by unit number
    auto* grid = s->Find<QTableView>("DBGVcl");
    focus(grid);
    ASSERT_EQ(focused(), "DBGVcl");
    // Down three rows, then Enter: the fourth vehicle.
    for (int i = 0; i < 3; ++i)
        press(grid, Qt::Key_Down);
    enter(grid);
    EXPECT_EQ(s->Text("UnitNumber").trimmed(), "4");
    EXPECT_FALSE(s->Find<QFrame>("VclPanel")->isVisible());
    s->Table("Vehicle").cancel();
    // Opened again, the list stands at the vehicle shown; past the rows shown it scrolls;
    // Page Up goes back to the top.
    a.UnitNumberEnter(*s);
    a.VclTitleClick(*s, 0);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString().trimmed(), "4");
    focus(grid);
    const int shown = grid->model()->rowCount();
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 24);
    for (int i = 0; i < shown + 2; ++i)
        press(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), shown - 1);
    EXPECT_EQ(grid->model()->index(shown - 1, 0).data().toString().trimmed(), QString::number(shown + 6));
    press(grid, Qt::Key_PageDown);
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 0).data().toString().trimmed(), "30");
    press(grid, Qt::Key_PageUp);
    press(grid, Qt::Key_PageUp);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString().trimmed(), "1");
    // Escape in the list: back to the charged group without a vehicle.
    press(grid, Qt::Key_Escape);
    EXPECT_FALSE(s->Find<QFrame>("VclPanel")->isVisible());
    EXPECT_EQ(focused(), "ChargedGroup");
    // Escape in the search text asks to reject the operation; No keeps the list.
    a.UnitNumberEnter(*s);
    auto* search = s->Find<QWidget>("VclSearch");
    focus(search);
    responder->seen.clear();
    script({Answer::No});
    press(search, Qt::Key_Escape);
    EXPECT_EQ(texts(), QStringList({"Do you really want to reject the amendments"}));
    EXPECT_TRUE(s->Find<QFrame>("VclPanel")->isVisible());
    EXPECT_NE(s->State().OperationType, Op::boIdle);
}

TEST_F(PricingScreen, ReadingAVehicleOfAnotherGroupLeavesTheChargedGroupInPlace)
{
    addType(1, "Zetec");
    addVehicle(3, "B", "BC33CCC", 0, 1);
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    MainState().SetLocation(17, "28");
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 0, 3, QnTime(db::now()).replace(':', '.').toLatin1().constData(), "23.59");
    ASSERT_EQ(s->Table("Group").field("GROUP").asString().trimmed(), "A");
    setBox(s, "UnitNumber", "3");
    area(s).ShowVehicle(*s);
    EXPECT_EQ(s->Text("Registration").trimmed(), "BC33CCC");
    EXPECT_EQ(s->Table("Group").field("GROUP").asString().trimmed(), "A");
    // The hire is still priced from the charged group: three days of group A.
    setBox(s, "DaysCharged", "3");
    area(s).DaysChargedExit(*s);
    EXPECT_EQ(fld(s, TotalField::HireGoods), money("99"));
}

// The captions that name distances follow the vehicle read: km for a vehicle with a
// tachograph, miles for another, and miles again on the screen emptied after the booking.
TEST_F(PricingScreen, TheMileageCaptionsFollowTheVehiclesDistances)
{
    addType(1, "Zetec");
    addVehicle(3, "A", "KM33TAC", 0, 1);
    addVehicle(4, "A", "MI44LES", 0, 1);
    {
        db::Table t;
        open(t, "VEHICLE");
        for (t.first(); !t.eof(); t.next())
            if (t.field("UNIT").asInteger() == 3) {
                t.edit();
                t.field("TACHOGRAPH").setAsBoolean(true);
                t.post();
            }
    }
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    const char* const boxes[] = {"CreditMilesCaption", "CreditXSCaption", "ExcessLabel", "MileCap01",
                                 "MileCap02", "MileageInCaption", "TotalMilesCaption"};
    const QStringList km = {"Number of excess kms to credit", "Credit excess kms pence per km", "Free kms per day",
                            "Excess pence/km", "Kms out", "in", "driven"};
    const QStringList miles = {"Number of excess miles to credit", "Credit excess miles pence per mile",
                               "Free miles per day", "Excess pence/mile", "Mileage out", "in", "driven"};
    const auto expectCaptions = [&](const QStringList& captions, const char* what) {
        for (int i = 0; i < captions.size(); ++i)
            EXPECT_EQ(s->Text(boxes[i]), captions[i]) << what << " " << boxes[i];
    };
    expectCaptions(miles, "fresh");
    const struct {
        const char* unit;
        bool km;
    } cases[] = {{"3", true}, {"4", false}, {"3", true}};
    for (const auto& c : cases) {
        setBox(s, "UnitNumber", c.unit);
        area(s).ShowVehicle(*s);
        EXPECT_EQ(s->Model().DistanceInKm, c.km) << c.unit;
        expectCaptions(c.km ? km : miles, c.unit);
    }
    s->CancelTheLot(false);
    EXPECT_FALSE(s->Model().DistanceInKm);
    expectCaptions(miles, "emptied");
}

TEST_F(PricingScreen, AMinibusOnASchemeSiteHasNoCdwAndTheNextVehicleHasItBack)
{
    addType(1, "Zetec");
    addVehicle(11, "M", "MB11BUS", 0, 1);
    addVehicle(12, "A", "CA12CAR", 0, 1);
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    MainState().SetFlags(TMainState::FlagScheme, true);
    auto* cdw = s->Find<QWidget>("CDWPerDay");
    struct Case {
        const char* unit;
        bool minibus;
        const char* cdwShown;
    } cases[] = {{"11", true, "0.00"}, {"12", false, "5.00"}, {"11", true, "0.00"}};
    for (const Case& c : cases) {
        setBox(s, "CDWPerDay", "5.00");
        setBox(s, "UnitNumber", c.unit);
        area(s).ShowVehicle(*s);
        EXPECT_EQ(s->State().MinibusVehicle, c.minibus) << c.unit;
        EXPECT_EQ(cdw->isHidden(), c.minibus) << c.unit;
        EXPECT_EQ(s->Find<QWidget>("CDWCaption")->isHidden(), c.minibus) << c.unit;
        EXPECT_EQ(s->Text("CDWPerDay").trimmed(), c.cdwShown) << c.unit;
    }
}

TEST_F(PricingScreen, EnterMovesThroughTheExtrasEditBox)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 1, 4, "10.00", "10.00");
    s->ShowPage(booking::BookPage::Extras);
    TPricing& a = area(s);
    a.Command(*s, "btnSellExtra");
    auto* code = s->Find<QLineEdit>("ChargeCode");
    focus(code);
    ASSERT_EQ(focused(), "ChargeCode");
    code->setText("CSE");
    enter(code);
    EXPECT_EQ(focused(), "ChargeUnitCost");
    EXPECT_EQ(s->Text("ChargeItemCost").trimmed(), "15.00"); // 5.00 a day for 3 days
    auto* cost = s->Find<QLineEdit>("ChargeUnitCost");
    cost->setText("6");
    enter(cost);
    EXPECT_EQ(focused(), "btnAcceptCharge");
    EXPECT_EQ(s->Text("ChargeItemCost").trimmed(), "18.00");
    EXPECT_EQ(s->Text("ChargeVAT").trimmed(), "3.60");
    script({Answer::Yes});
    enter(s->Find<QWidget>("btnAcceptCharge"));
    EXPECT_EQ(fld(s, TotalField::ExtrasGoods), money("18"));
    EXPECT_EQ(fld(s, TotalField::ExtrasTotal), money("21.60"));
}

TEST_F(PricingScreen, TheDiscountCountsTheInsuranceCreditedOnThisBooking)
{
    add("EXTDEF", {{"ITEM", "ICR"}, {"DESC", "Cover refund"}, {"COST", 20.0}, {"VAT", 2}, {"ALLOW", false},
                   {"INSURE", true}, {"RENTREV", false}, {"MULTI", false}});
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    MainState().SetLocation(17, "28");
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    std::vector<RecordingQuotes::Log> logs;
    s->Services().SetQuotes(std::make_unique<RecordingQuotes>(&logs));
    hire(s, 0, 1, 4, "10.00", "10.00"); // the list gives 99.00
    TPricing& a = area(s);
    db::Table& lines = s->WorkingTables().TempExtra();
    // A credit extra is never insurance: its definition is put right as soon as the screen
    // stands on it, and its line credits no insurance.
    struct Case {
        const char* hire;
        bool credit;      // a line of the credit of 20.00
        const char* logged; // nullptr: nothing logged
    } cases[] = {
        {"99", false, nullptr}, {"89", false, "10"},  {"99", true, nullptr},
        {"85", true, "14"},     {"130", true, nullptr}, {"99", false, nullptr},
    };
    for (const Case& c : cases) {
        for (lines.first(); !lines.eof();)
            lines.deleteRecord();
        if (c.credit) {
            a.InsertTempExtra(*s);
            lines.field("ITEM").setAsString("ICR");
            lines.field("COST").setAsCurrency(money("20"));
            lines.post();
            a.RecalcExtras(*s);
            ASSERT_EQ(fld(s, TotalField::ExtrasGoods), money("-20")) << c.hire;
        }
        setBox(s, "RDHireCharge", c.hire);
        a.RDHireChargeExit(*s);
        logs.clear();
        a.CheckForDiscounts(*s);
        if (!c.logged) {
            EXPECT_TRUE(logs.empty()) << c.hire << " " << c.credit;
            continue;
        }
        ASSERT_EQ(logs.size(), 1u) << c.hire;
        EXPECT_EQ(logs[0].type, 2);
        EXPECT_EQ(logs[0].amount, money(c.logged)) << c.hire << " " << c.credit;
    }
    EXPECT_EQ(stored("EXTDEF", "EXTDEF", "ICR", "INSURE").trimmed(), "False");
}

TEST_F(PricingScreen, AFailedQuotationRaisesTheExcessesToTheirMinimums)
{
    TBookMaint* s = startOperation(Op::boNewAgreement, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 0, 3, QnTime(db::now()).replace(':', '.').toLatin1().constData(), "23.59");
    const QString sign = s->State().CurrencySign;
    s->State().MinimumDeposit1 = "750.00";
    struct Case {
        bool minibus;
        const char* damage;
        const char* theft;
        QStringList messages;
        const char* damageAfter;
        const char* theftAfter;
    } cases[] = {
        {false, "100.00", "1000.00",
         {"The damage excess has been set to " + sign + "250.00", "The theft excess has been set to " + sign + "1500.00"},
         "250.00", "1500.00"},
        {false, "500.00", "2000.00", {}, "500.00", "2000.00"},
        {false, "250.00", "1500.00", {}, "250.00", "1500.00"},
        {true, "500.00", "1500.00", {"The damage excess has been set to " + sign + "750.00"}, "750.00", "1500.00"},
    };
    for (const Case& c : cases) {
        s->State().MinibusVehicle = c.minibus;
        s->State().QuoteNumber = "Q123";
        s->State().QuoteApproval = "A9";
        setBox(s, "DamageLiability", c.damage);
        setBox(s, "TheftLiability", c.theft);
        responder->seen.clear();
        s->Services().Pricing().SetMinimumExcess(*s);
        EXPECT_EQ(texts(), c.messages) << c.damage;
        EXPECT_EQ(s->Text("DamageLiability").trimmed(), c.damageAfter) << c.damage;
        EXPECT_EQ(s->Text("TheftLiability").trimmed(), c.theftAfter) << c.damage;
        EXPECT_EQ(fld(s, TotalField::DamageExcess), money(c.damageAfter));
        EXPECT_EQ(fld(s, TotalField::QuoteTheftExcess), money(c.theftAfter));
        EXPECT_EQ(fld(s, TotalField::TheftExcess), money(c.theftAfter));
        EXPECT_EQ(fld(s, TotalField::QuoteDeposit), fld(s, TotalField::InvoiceTotal) + money(c.damageAfter));
        EXPECT_TRUE(s->State().QuoteNumber.isEmpty());
        EXPECT_TRUE(s->State().QuoteApproval.isEmpty());
    }
    EXPECT_GT(fld(s, TotalField::InvoiceTotal), Currency());
}

} // namespace

// The extras' edit box shows the states worked out for it: while it is up the extras' and the
// command bar's commands are closed and the code is typed, the unit cost starting at 0.00 in
// the booking and in its box; put away, the commands are open again.
TEST_F(PricingScreen, TheExtrasEditBoxShowsTheStatesWorkedOutForIt)
{
    TBookMaint* s = startOperation(Op::boNewReservation, 1);
    ASSERT_TRUE(s->Ready());
    hire(s, 0, 1, 4, "10.00", "10.00");
    s->ShowPage(booking::BookPage::Extras);
    TPricing& a = area(s);
    a.Command(*s, "btnSellExtra");
    expectStates(s, booking::ExtraEditStatesFor(true, true), "selling");
    EXPECT_TRUE(s->Find<QLineEdit>("ChargeCode")->isEnabled());
    EXPECT_EQ(s->Model().ChargeUnitCost, Currency());
    EXPECT_EQ(s->Text("ChargeUnitCost").trimmed(), "0.00");
    a.RejectCharge(*s);
    expectStates(s, booking::ExtraEditStatesFor(false, true), "rejected");
    EXPECT_FALSE(s->Find<QPushButton>("btnSellExtra")->testAttribute(Qt::WA_ForceDisabled));
}

// A credit note credits a line by its amount: the edit box comes up with the code kept.
TEST_F(PricingScreen, ACreditNotesExtraIsCreditedWithItsCodeKept)
{
    TBookMaint* s = startOperation(Op::boCreditNote, 1);
    ASSERT_TRUE(s->Ready());
    TPricing& a = area(s);
    db::Table& lines = s->WorkingTables().TempExtra();
    a.InsertTempExtra(*s);
    lines.field("ITEM").setAsString("DEL");
    lines.field("CREDAMNT").setAsCurrency(money("25"));
    lines.post();
    setBox(s, "CreditDays", "3");
    setBox(s, "CreditRental", "30");
    setBox(s, "CreditCDW", "0.00");
    a.CreditDaysExit(*s);
    auto* grid = s->Find<QTableView>("DBGExtras");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    a.Command(*s, "btnEditExtra");
    expectStates(s, booking::ExtraEditStatesFor(true, false), "crediting");
    EXPECT_FALSE(s->Find<QLineEdit>("ChargeCode")->isEnabled());
    EXPECT_EQ(s->Model().ChargeCode, "DEL");
    a.RejectCharge(*s);
    expectStates(s, booking::ExtraEditStatesFor(false, false), "rejected");
}
