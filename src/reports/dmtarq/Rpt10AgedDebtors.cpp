// Report 010, aged debtors: every agreement that still owes money, by renter, with what was
// invoiced, what is outstanding and when it was last paid, and the outstanding amounts by age
// in months (current, one, two, three, four or more) for each renter and for the whole list.
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAgedDebt.h"

namespace {
constexpr std::size_t TotalOutstanding = 5;
} // namespace

QString TDMTarq::Rpt10DebtorFilter()
{
    // Closed agreements whose invoice total less payments, taken to two decimals, is not zero
    // (compared as a number, so that debts of a million and more are listed too), and
    // booked-out agreements with interim invoices whose amount invoiced to date less
    // payments is not zero.
    return QStringLiteral("((STATUS = 2) and (ROUND(GRANDTOTAL + IPTCHARGED + VAT - TOTALPAID, 2) <> 0)) or "
                          "((Status = 1) and (Interim <> 0) and (InvoiceTD + VATTD + IPTTD  - TOTALPAID <> 0))");
}

bool TDMTarq::Rpt10Create(bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            if (!OpenTable(Booking, QString(), DataFolder, QStringLiteral("Booking"))
                || !OpenTable(Renter, QStringLiteral("RENTER"), DataFolder, QStringLiteral("Renter"))
                || !OpenTable(Company, QStringLiteral("ID"), DataFolder, QStringLiteral("Company")))
                return false;
        }
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRAgedDebt) {
        QRAgedDebt->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRAgedDebt->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

bool TDMTarq::Rpt10Initialise()
{
    Booking.cancelScope();
    Booking.setIndexName(QStringLiteral("RENTRES"));
    SetFilter(Booking, Rpt10DebtorFilter(), true);
    if (QRAgedDebt)
        QRAgedDebt->report().setTitle(QStringLiteral("Aged debtors list"));
    ClearTotals(true, true);
    namesSeen_.clear();
    if (QRAgedDebt)
        rentalNamesAhead(Booking);
    return !Booking.eof();
}

void TDMTarq::Rpt10GetData()
{
    Currency invoiced, outstanding;
    QDate invoiceDate;
    QString dateText;
    if (Booking.field("INTERIM").asInteger() >= 1 && Booking.field("STATUS").asInteger() == 1) {
        invoiced = Booking.field("INVOICETD").asCurrency() + Booking.field("VATTD").asCurrency()
                   + Booking.field("IPTTD").asCurrency();
        outstanding = invoiced - Booking.field("TOTALPAID").asCurrency();
        const QDate start = Booking.field("STARTDATE").asDate();
        if (start.isValid())
            invoiceDate = start.addDays(Booking.field("INVDAYS").asInteger());
        dateText = QStringLiteral("Int ") + invoiceDate.toString(QStringLiteral("dd/MM/yyyy"));
    } else {
        const BookingFields calc = BookingCalcFields();
        invoiced = calc.TotalInvoiced;
        outstanding = calc.Outstanding;
        invoiceDate = Booking.field("INVDATE").asDate();
        dateText = invoiceDate.toString(QStringLiteral("dd/MM/yyyy"));
    }
    if (Booking.field("CREDNOTE").asBoolean()) {
        invoiced = -invoiced;
        outstanding = -outstanding;
    }
    int age = invoiceDate.isValid() ? (todayYear_ - invoiceDate.year()) * 12 + todayMonth_ - invoiceDate.month() : 0;
    age = std::clamp(age, 0, 4);
    GroupTotals[static_cast<std::size_t>(age)] += outstanding;
    ReportTotals[static_cast<std::size_t>(age)] += outstanding;
    GroupTotals[TotalOutstanding] += outstanding;
    ReportTotals[TotalOutstanding] += outstanding;
    if (TQRAgedDebt* l = QRAgedDebt) {
        l->label("RenterName")->setCaption(rentalName(IsCompanyRental(static_cast<int>(Booking.field("RESTYPE").asInteger())),
                                                      Booking.field("RENTER").asInteger()));
        l->label("DateInvoiced")->setCaption(dateText);
        l->label("InvoiceAmount")->setCaption(FormatAmount7(invoiced));
        l->label("Outstanding")->setCaption(FormatAmount7(outstanding));
    }
}

void TDMTarq::rpt10WriteTotals(const Totals& totals, bool group)
{
    TQRAgedDebt* l = QRAgedDebt;
    if (!l)
        return;
    const QString prefix = group ? QStringLiteral("Group") : QStringLiteral("Total");
    for (int i = 0; i <= 5; ++i)
        l->label(prefix + QString::number(i))->setCaption(FormatAmount7(totals[static_cast<std::size_t>(i)]));
}

void TDMTarq::Rpt10GroupTotals()
{
    rpt10WriteTotals(GroupTotals, true);
    ClearTotals(true, false);
}

void TDMTarq::Rpt10GrandTotals()
{
    rpt10WriteTotals(ReportTotals, false);
    ClearTotals(true, true);
    SetFilter(Booking, QString(), false);
}
