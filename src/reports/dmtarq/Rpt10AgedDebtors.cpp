// Report 010, aged debtors: every agreement that still owes money, by renter, with what was
// invoiced, what is outstanding and when it was last paid, and the outstanding amounts by age
// in months (current, one, two, three, four or more) for each renter and for the whole list.
//
// Initialise reads the agreements that may owe money (booked out or closed) in one search, keeps
// those the debtor filter passes, evaluated as the table's filter evaluates it, in the order of
// the renter index's keys, and reads their renters' and companies' names together: the report
// then walks them in memory, so that its requests to the database do not grow with the debts.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Expression.h"
#include "db/RecordBuffer.h"
#include "db/RecordQuery.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "report/WorkTurns.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/FoundRecordsSource.h"
#include "reports/dmtarq/PeriodExtras.h"
#include "reports/layouts/QRAgedDebt.h"

#include <algorithm>
#include <tuple>

namespace {
constexpr std::size_t TotalOutstanding = 5;
// The index whose order the list keeps: by renter, then reservation.
const QString ListIndex = QStringLiteral("RENTRES");

// The fields of an agreement the list selects, orders, prints and works out its line from.
const QStringList DebtorFields = {
    QStringLiteral("RENTER"),    QStringLiteral("RESNO"),    QStringLiteral("RESTYPE"),    QStringLiteral("RA_NO"),
    QStringLiteral("STATUS"),    QStringLiteral("INTERIM"),  QStringLiteral("STARTDATE"),  QStringLiteral("INVDAYS"),
    QStringLiteral("INVDATE"),   QStringLiteral("CASHDATE"), QStringLiteral("CREDNOTE"),   QStringLiteral("GRANDTOTAL"),
    QStringLiteral("IPTCHARGED"), QStringLiteral("VAT"),     QStringLiteral("TOTALPAID"),  QStringLiteral("INVOICETD"),
    QStringLiteral("VATTD"),     QStringLiteral("IPTTD")};

// A record found, as an expression over the table's fields reads it.
class FoundContext : public db::RecordContext {
public:
    FoundContext(const db::TableDef& def, const periodextras::FoundRecords& found) : def_(def), found_(found) {}
    void setRow(int row) { row_ = row; }
    db::Value fieldValue(int index) const override
    {
        const db::FieldDef& f = def_.fields[index];
        return db::toExprValue(f, found_.stored(row_, f.name));
    }

private:
    const db::TableDef& def_;
    const periodextras::FoundRecords& found_;
    int row_ = 0;
};
} // namespace

struct TDMTarq::Rpt10Run {
    explicit Rpt10Run(TDMTarq& dm) : debtors(dm.DSBooking) {}
    periodextras::FoundRecordsSource debtors;
};

TDMTarq::Rpt10Run& TDMTarq::rpt10Run()
{
    if (!rpt10Run_)
        rpt10Run_ = std::make_shared<Rpt10Run>(*this);
    return *rpt10Run_;
}

report::RecordSource& TDMTarq::Rpt10Debtors() { return rpt10Run().debtors; }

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
    Booking.setIndexName(ListIndex);
    SetFilter(Booking, QString(), false);
    if (QRAgedDebt)
        QRAgedDebt->report().setTitle(QStringLiteral("Aged debtors list"));
    ClearTotals(true, true);
    namesSeen_.clear();
    Rpt10Run& run = rpt10Run();
    run.debtors.reset(nullptr, {});
    if (!Booking.isOpen())
        return false;

    // Every agreement the filter can pass is booked out or closed; the filter itself and the
    // index's key are worked out on the fields read, as the table works them out.
    const std::shared_ptr<db::Database> database = Booking.database();
    const db::TableDef& def = Booking.tableDef();
    const auto filter = db::Expression::parse(Rpt10DebtorFilter(), def.fields);
    const auto index = std::find_if(def.indexes.cbegin(), def.indexes.cend(), [](const db::IndexDef& i) {
        return i.tag.compare(ListIndex, Qt::CaseInsensitive) == 0;
    });
    if (index == def.indexes.cend())
        throw db::DbError(QStringLiteral("The agreements have no index ") + ListIndex, db::ErrNotFound);
    const auto key = db::Expression::parse(index->expression, def.fields);
    auto found = std::make_unique<periodextras::FoundRecords>(database, def.name, DebtorFields);
    db::RecordQuery q(database, def.name);
    q.oneOf(QStringLiteral("STATUS"), {QVariant(1), QVariant(2)});
    found->add(q);

    struct Chosen {
        QString key;
        qint64 recNo;
        int row;
    };
    std::vector<Chosen> chosen;
    FoundContext record(def, *found);
    for (int r = 0; r < found->size(); ++r) {
        report::workTurn();
        record.setRow(r);
        if (filter->evaluateLogical(record))
            chosen.push_back({key->evaluateString(record), found->recNo(r), r});
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const Chosen& a, const Chosen& b) { return std::tie(a.key, a.recNo) < std::tie(b.key, b.recNo); });
    std::vector<int> rows;
    rows.reserve(chosen.size());
    std::vector<std::pair<bool, qint64>> accounts;
    for (const Chosen& c : chosen) {
        report::workTurn();
        rows.push_back(c.row);
        accounts.emplace_back(IsCompanyRental(static_cast<int>(found->integer(c.row, "RESTYPE"))),
                              found->integer(c.row, "RENTER"));
    }
    if (QRAgedDebt)
        rentalNamesAhead(accounts);
    run.debtors.reset(std::move(found), std::move(rows));
    return run.debtors.size() > 0;
}

void TDMTarq::Rpt10GetData()
{
    const periodextras::FoundRecordsSource& debtors = rpt10Run().debtors;
    if (debtors.eof())
        return;
    const periodextras::FoundRecords& b = *debtors.found();
    const int r = debtors.row();
    Currency invoiced, outstanding;
    QDate invoiceDate;
    QString dateText;
    if (b.integer(r, "INTERIM") >= 1 && b.integer(r, "STATUS") == 1) {
        invoiced = b.money(r, "INVOICETD") + b.money(r, "VATTD") + b.money(r, "IPTTD");
        outstanding = invoiced - b.money(r, "TOTALPAID");
        const QDate start = b.date(r, "STARTDATE");
        if (start.isValid())
            invoiceDate = start.addDays(b.integer(r, "INVDAYS"));
        dateText = QStringLiteral("Int ") + invoiceDate.toString(QStringLiteral("dd/MM/yyyy"));
    } else {
        // The booking's invoice total and what is outstanding, as its calculated fields give them.
        invoiced = b.money(r, "GRANDTOTAL") + b.money(r, "IPTCHARGED") + b.money(r, "VAT");
        outstanding = invoiced - b.money(r, "TOTALPAID");
        invoiceDate = b.date(r, "INVDATE");
        dateText = invoiceDate.toString(QStringLiteral("dd/MM/yyyy"));
    }
    if (b.logical(r, "CREDNOTE")) {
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
        l->label("RenterName")->setCaption(
            rentalName(IsCompanyRental(static_cast<int>(b.integer(r, "RESTYPE"))), b.integer(r, "RENTER")));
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
}
