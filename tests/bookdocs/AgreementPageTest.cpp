// The printed rental agreement of a booking made through the screen's own save and loaded as a
// clerk loads it: one A4 page, every text within its box, the boxes holding what was stored.
// A light booking (the renter alone) and a heavy one (three drivers with convictions, the
// waiver, several extras, an extension and long remarks). On both backends.
#include "DocsFixture.h"
#include "../report/PrintDialogAnswerer.h"

#include "booking/BookingCodes.h"
#include "booking/documents/DocumentLayouts.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/pricing/Pricing.h"
#include "booking/quotation/Quotes.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "report/Elements.h"
#include "report/Report.h"
#include "report/TextFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace docstest;
using Op = TBookingOperation;
using platform::Answer;

namespace {

// The page's texts read back, their blanks collapsed.
QString Flat(const QString& text) { return QString(text).replace(QChar(0xFB01), "fi").simplified(); }

struct AgreementPage : DocsFixture {
    void SetUp() override
    {
        DocsFixture::SetUp();
        makeFolder();
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        TMainState& m = MainState();
        m.SetMonthEndStatus(true);
        m.SetLocation(TMainState::LocCashOut, "    42");
        m.SetUser("JANE");
        m.SetPeriodNumbers(TMainState::PeriodAccYear, 2027);
        m.SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
        for (int n = 0; n <= 12; ++n)
            m.SetVATCodes(n, 1);
        m.SetVATRates(0, Currency::fromInt(20));
        m.SetVATRates(1, Currency());
        // A site block as long as a real one.
        const char* site[] = {"Quintarell Vehicle Rental Limited", "Unit 14, Riverside Trading Estate",
                              "Long Meadow Road", "Little Havering", "Northamptonshire", "NN12 8XY",
                              "01604 555 123", "01604 555 124", "bookings@quintarell-rental.example",
                              "www.quintarell-rental.example", "GB 123 4567 89"};
        for (int i = 0; i < 11; ++i)
            m.SetLocation(i + 1, site[i]);
        TLifeCycle::SetPayer([](TPaymentRequest& r) {
            r.accepted = true;
            return true;
        });
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}, {"GROUP", "B"}, {"MILEAGE", 1000}});
        openDocsScreen();
        s->Services().SetQuotes(std::make_unique<TQuoteService>());
    }
    void TearDown() override
    {
        TLifeCycle::SetPayer({});
        db::setFixedNow(QDateTime());
        DocsFixture::TearDown();
    }

    TLifeCycle& life() { return static_cast<TLifeCycle&>(s->Services().LifeCycle()); }
    TPricing& pricing() { return static_cast<TPricing&>(s->Services().Pricing()); }
    void click(const char* button) { s->Services().Command(*s, button, ""); }
    void fill(const QList<QPair<QString, QVariant>>& boxes)
    {
        for (const auto& [name, value] : boxes)
            setBox(s, name, value);
    }
    void mode(bool agreement) { numberMode(s, agreement); }
    void choose(bool agreement, qint64 number) { chooseBooking(s, agreement, number); }
    void save()
    {
        responder->seen.clear();
        life().SaveBooking(*s);
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    }
    qint64 lastBooking(const char* index, const char* field)
    {
        db::Table b;
        open(b, "BOOKING", index);
        b.last();
        return b.field(field).asInteger();
    }

    // A reservation of three days in the medium group, the renter on the site's insurance;
    // the heavy one adds the waiver, extras, two more drivers and remarks.
    void reserve(bool heavy)
    {
        mode(false);
        click("btnInsert");
        child<QLineEdit>(s, "InsertUserName")->setText("jane");
        child<QComboBox>(s, "cbRentalType")->setCurrentIndex(0);
        child<QPushButton>(s, "Proceed")->click();
        ASSERT_EQ(s->State().OperationType, Op::boNewReservation);
        setBox(s, "ChargedGroup", 1);
        fill({{"RentalFromDate", FormatDateDMY(db::today())}, {"RentalToDate", FormatDateDMY(db::today().addDays(3))},
              {"RentalFromTime", "09.00"}, {"RentalToTime", "09.00"}});
        pricing().RentalToTimeExit(*s);
        fill({{"RenterTitle", "Mr"}, {"RenterForename", "Alexander"}, {"RenterSurname", "Featherstonehaugh"},
              {"RenterLAdd1", "The Old Rectory"}, {"RenterLAdd2", "Church Lane"}, {"RenterLAdd3", "Upper Slaughter"},
              {"RenterLAdd4", "Cheltenham"}, {"RenterLP", "GL54 2JB"}, {"RenterLPhone", "01451 820 000"},
              {"RenterOccupation", "Chartered surveyor"}, {"RenterCName", "Mrs Featherstonehaugh"},
              {"RenterWName", "Featherstonehaugh Surveyors LLP"}, {"RenterWAdd4", "Cheltenham"}});
        setBox(s, "cbPayType", 0);
        auto* method = child<QComboBox>(s, "CardType");
        method->setCurrentIndex(method->findData("VISA", Qt::UserRole, Qt::MatchStartsWith));
        fill({{"CreditCardNumber", "4929123456781234"}, {"ValidTo", "1228"}, {"CardholderName", "A WHITLEY"}});
        if (heavy) {
            setBox(s, "CDWPerDay", "4.00");
            pricing().CDWPerDayExit(*s);
            for (const char* code : {"CSE", "SNV", "ADR", "PAI", "DEL", "COL"}) {
                click("btnSellExtra");
                setBox(s, "ChargeCode", code);
                pricing().ChargeCodeExit(*s);
                responder->script = {Answer::Yes};
                pricing().AcceptCharge(*s);
            }
            for (int d : {2, 3}) {
                const QString D = QStringLiteral("Driver%1").arg(d);
                // New drivers, as the clerk says when their pages are opened.
                s->PageWidget(d == 2 ? booking::BookPage::Driver2LicenceAddress : booking::BookPage::Driver3LicenceAddress)
                    ->setProperty("Tag", 1);
                fill({{D + "Title", "Ms"}, {D + "Forename", d == 2 ? "Henrietta" : "Bartholomew"},
                      {D + "Surname", d == 2 ? "Montgomery-Llewellyn" : "Cholmondeley-Warner"},
                      {D + "Licence", d == 2 ? "MONTG753218HL9AB" : "CHOLM612049BW7CD"}, {D + "Issue", "12"},
                      {D + "IssuedBy", "DVLA Swansea"}, {D + "DOB", "21/12/1975"}, {D + "ExpiryDate", "20/12/2035"}});
                s->findChild<QPlainTextEdit*>(D + "Convictions")
                    ->setPlainText("03/2023 SP30\n11/2021 CU80\n06/2020 SP50\n01/2019 TS10");
            }
            child<QPlainTextEdit>(s, "Driver1Convictions")
                ->setPlainText("04/2024 SP30\n10/2022 MS90\n02/2021 CU80\n09/2019 SP10");
            child<QPlainTextEdit>(s, "BookingNotes")
                ->setPlainText("Customer asked for a roof rack and a tow bar.\nDeliver to the side entrance after 10am."
                               "\nCall the mobile on arrival; the office is closed on Saturdays.");
            fill({{"DamageOut1", "Scratch on the rear bumper, near side, 10 cm"},
                  {"DamageOut2", "Chip in the windscreen, driver's side"}, {"BookingReference", "PO-2026-004417"}});
        }
        save();
    }
    // Booked out on unit 12; then the agreement chosen by its number and its PDF made.
    QString bookOutAndPdf()
    {
        const qint64 resNo = lastBooking("RESNO", "RESNO");
        choose(false, resNo);
        responder->typed = {"JANE"};
        click("btnBookOut");
        EXPECT_EQ(s->State().OperationType, Op::boBookOut) << texts().join("|").toStdString();
        fill({{"UnitNumber", "12"}, {"MileageOut", "1000"}});
        save();
        EXPECT_TRUE(Flat(out->printed.value(out->printed.size() - 1).join(' ')).contains("RENTAL AGREEMENT"))
            << "the agreement is printed at the book-out";
        db::Table b;
        open(b, "BOOKING", "RESNO");
        b.last();
        const qint64 raNo = b.field("RA_NO").asInteger();
        EXPECT_GT(raNo, 0);
        choose(true, raNo);
        docs->SetupButtons(*s);
        child<QPushButton>(s, "btnAcrobat")->click();
        return QDir(exportFolder()).filePath(QStringLiteral("RA%1.pdf").arg(raNo));
    }
    // One page, nothing cut, as made and as printed.
    void expectOnePageWhole(const QString& pdf)
    {
        report::PreparedReport p = docs->Agreement().Prepare();
        EXPECT_EQ(p.pageCount(), 1);
        for (const report::TextProblem& t : report::textProblems(p))
            ADD_FAILURE() << "cut: \"" << t.text.toStdString() << "\" needs " << t.neededWidth << " mm, has "
                          << t.rect.width();
        // Every band of the form is on the page.
        for (const char* band : {"CompanyHead", "TopHalf", "BottomHalf", "AgreementFooter", "SignatureBand"})
            EXPECT_TRUE(docs->Agreement().Report().band(QString::fromLatin1(band))->isEnabled()) << band;
        EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
        const QString text = Flat(reporttest::pdfText(pdf));
        for (const char* t : {"COPY RENTAL AGREEMENT", "1. Renter's Full Name", "Mr Alexander Featherstonehaugh",
                              "X ____________________ Renter's Signature", "46. Statement of Liability",
                              "FOR HIMSELF/HERSELF AND (WHERE APPLICABLE) AS A DULY AUTHORISED REPRESENTATIVE OF RENTER"})
            EXPECT_TRUE(text.contains(t)) << t;
    }
};

} // namespace

TEST_F(AgreementPage, ARenterAloneFitsOnePage)
{
    reserve(false);
    const QString pdf = bookOutAndPdf();
    expectOnePageWhole(pdf);
    // Nothing was typed for the card's start: its box stays empty.
    const documents::TQRAgreement& a = docs->Agreement();
    EXPECT_EQ(a.Caption("ValidFrom"), "");
    EXPECT_EQ(a.Caption("ValidTo"), "1228");
    EXPECT_EQ(a.Caption("Charged"), "B");
}

TEST_F(AgreementPage, ThreeDriversExtrasAndRemarksFitOnePage)
{
    reserve(true);
    const QString pdf = bookOutAndPdf();
    expectOnePageWhole(pdf);
    const QString text = Flat(reporttest::pdfText(pdf));
    for (const char* t : {"Ms Henrietta Montgomery-Llewellyn", "Ms Bartholomew Cholmondeley-Warner", "36. Third Driver Signature",
                          "Collision Damage", "Child seat", "Satellite nav", "Extra driver", "Collection", "SP50",
                          "TS10", "MS90", "Chip in the windscreen, driver's side",
                          "Call the mobile on arrival;", "Saturdays."})
        EXPECT_TRUE(text.contains(t)) << t << "\n" << text.toStdString();
}

TEST_F(AgreementPage, TheGroupAndTheCardDatesPrintWholeOnEveryDocument)
{
    // The confirmation names the charged group with its vehicle type.
    reserve(false);
    const report::PreparedReport confirmation = docs->Confirmation().Prepare();
    EXPECT_TRUE(report::textProblems(confirmation).empty());
    EXPECT_TRUE(reporttest::allTexts(confirmation).contains("Medium car (Car)"))
        << reporttest::allTexts(confirmation).join("|").toStdString();
    // The agreement's box 32 holds the vehicle's group and type.
    bookOutAndPdf();
    EXPECT_EQ(docs->Agreement().Caption("GroupNo"), "Medium car(Cars)");
    EXPECT_TRUE(report::textProblems(docs->Agreement().Prepare()).empty());
    // The invoice at the book-in: the actual group whole, no card start printed.
    db::setFixedNow(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    choose(true, lastBooking("RESNO", "RA_NO"));
    responder->typed = {"JANE"};
    answer("Has the vehicle been damaged", Answer::No);
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
    setBox(s, "MileageIn", "1300");
    pricing().MileageInExit(*s);
    out->printed.clear();
    save();
    ASSERT_FALSE(out->printed.isEmpty());
    const report::PreparedReport invoice = docs->Invoice().Prepare();
    EXPECT_EQ(invoice.pageCount(), 1);
    for (const report::TextProblem& t : report::textProblems(invoice))
        ADD_FAILURE() << "cut: \"" << t.text.toStdString() << "\"";
    EXPECT_EQ(docs->Invoice().Caption("GroupNo"), "Medium car(Cars)");
    // ... at the form's own size, not squeezed into a box too small for it.
    const report::PageItem* group = nullptr;
    for (const report::PageItem& it : invoice.pages.value(0).items)
        if (it.text == "Medium car(Cars)")
            group = &it;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->font.pointSizeF(), docs->Invoice().Report().font().pointSizeF());
    EXPECT_EQ(docs->Invoice().Caption("ValidFrom"), "");
    EXPECT_EQ(docs->Invoice().Caption("ValidTo"), "12/28");
}

TEST_F(AgreementPage, PrintedToFilesOneAfterAnotherNoneTakesTheLastOnesPlace)
{
    reserve(false);
    const QString pdf = bookOutAndPdf();
    // The printer as the clerk has it, printing to files through its dialog.
    docs->SetOutput(std::make_unique<TDocumentOutput>());
    reporttest::PrintDialogAnswerer user;
    const QDir exports(exportFolder());
    // Printed, found wrong and printed again; then reprinted.
    answer("Has the Rental Agreement printed correctly", Answer::No);
    docs->PrintAgreement(*s, false, true, false, false, QString());
    docs->PrintAgreement(*s, false, true, false, false, QString());
    const QString ra = QFileInfo(pdf).completeBaseName();
    EXPECT_EQ(user.offered, QStringList({exports.filePath(ra + " (2).pdf"), exports.filePath(ra + " (3).pdf"),
                                         exports.filePath(ra + " (4).pdf")}));
    // The PDF made first and the three prints are all there, each one page of the agreement.
    for (const QString& file : QStringList{pdf} + user.offered) {
        EXPECT_EQ(reporttest::pdfPageCount(file), 1) << file.toStdString();
        EXPECT_TRUE(Flat(reporttest::pdfText(file)).contains("RENTAL AGREEMENT")) << file.toStdString();
    }
}

// A delivered vehicle, paid by card, its driver on the delivered placeholder licence: what the
// agreement prints of them comes from the booking saved through the screen and loaded again,
// and the payment method's description from the method the booking holds.
TEST_F(AgreementPage, TheCardTypeRentalTypeDeliveryAndLicenceChoicePrintAsSaved)
{
    mode(false);
    click("btnInsert");
    child<QLineEdit>(s, "InsertUserName")->setText("jane");
    auto* types = child<QComboBox>(s, "cbRentalType");
    types->setCurrentIndex(0);
    ASSERT_EQ(s->State().RentalTypeChoices.value(0, -1), 1);
    child<QCheckBox>(s, "IsDelivered")->click();
    EXPECT_FALSE(child<QWidget>(s, "DeliveryPanel")->isHidden());
    child<QCheckBox>(s, "cbAgreeDelivered")->click();
    child<QPushButton>(s, "Proceed")->click();
    ASSERT_EQ(s->State().OperationType, Op::boNewReservation) << texts().join("|").toStdString();
    setBox(s, "ChargedGroup", 1);
    fill({{"RentalFromDate", FormatDateDMY(db::today())}, {"RentalToDate", FormatDateDMY(db::today().addDays(3))},
          {"RentalFromTime", "09.00"}, {"RentalToTime", "09.00"}});
    pricing().RentalToTimeExit(*s);
    fill({{"RenterTitle", "Mr"}, {"RenterForename", "Alexander"}, {"RenterSurname", "Featherstonehaugh"},
          {"RenterLAdd1", "The Old Rectory"}, {"RenterLAdd4", "Cheltenham"}, {"RenterLP", "GL54 2JB"}});
    fill({{"cbLicence1", 2}, {"Driver1Licence", "DELIVERED"}, {"Driver1Issue", "DEL"}, {"Driver1DOB", "01/01/1970"}});
    EXPECT_EQ(s->Model().LicenceType[1], 2);
    setBox(s, "cbPayType", 0);
    auto* method = child<QComboBox>(s, "CardType");
    method->setCurrentIndex(method->findData("VISA", Qt::UserRole, Qt::MatchStartsWith));
    ASSERT_GE(method->currentIndex(), 0);
    EXPECT_EQ(method->currentText(), "Visa");
    EXPECT_EQ(booking::PaymentMethodDescription(*s), "Visa");
    fill({{"CreditCardNumber", "4929123456781234"}, {"ValidTo", "1228"}, {"CardholderName", "A WHITLEY"}});
    // The proof of identity seen and where the renter heard of the site, as their lists name them.
    setBox(s, "cbID1", 1);
    auto* sources = child<QComboBox>(s, "RenterSource");
    sources->setCurrentIndex(sources->findText("Internet"));
    ASSERT_GE(sources->currentIndex(), 0);
    save();
    // The confirmation names the group chosen as its list does.
    EXPECT_EQ(docs->Confirmation().Caption("VehicleDescription"), "Medium car (Car)");
    // A blank screen in between: nothing of the booking is left to print from but what was saved.
    s->Services().Command(*s, "btnInsert", "");
    s->Services().Command(*s, "btnCancelInsert", "");
    EXPECT_EQ(s->Model().LicenceType[1], -1);
    bookOutAndPdf();
    const documents::TQRAgreement& a = docs->Agreement();
    EXPECT_EQ(s->Model().CardType.trimmed(), "VISA");
    EXPECT_EQ(s->Model().LicenceType[1], 2);
    EXPECT_EQ(a.Caption("PaymentMethod"), "Visa");
    EXPECT_EQ(a.Caption("RentalType"), "PRSBIN");
    EXPECT_EQ(a.Caption("RenterID1"), "National identity card");
    EXPECT_EQ(a.Caption("RenterID2"), "");
    EXPECT_EQ(a.Caption("Source"), "Internet");
    EXPECT_TRUE(docs->Agreement().Report().element("Delivered")->isVisible());
    // The delivered driver's placeholder licence prints no licence details.
    for (const char* box : {"Driver1DOB", "Driver1Licence", "Driver1Expiry", "Driver1TestDate", "Driver1IssuedBy"})
        EXPECT_EQ(a.Caption(box), "") << box;
    EXPECT_EQ(a.Caption("Charged"), "B");
}
