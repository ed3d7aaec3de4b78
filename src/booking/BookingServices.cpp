#include "booking/BookingServices.h"

#include "booking/AccountingPeriodCheck.h"
#include "booking/BookMaint.h"
#include "booking/query/AgQuery.h"
#include "db/Clock.h"
#include "db/Table.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"

#include <QColor>

namespace {

// The ten tables of the integrated sales ledger, in the order they are opened.
const std::pair<const char*, const char*> LedgerTables[] = {
    {"cashbook.ADT", "Accounts CashBook"},
    {"CUSTOMER.ADT", "Accounts Customer"},
    {"NOMMAST.ADT", "Accounts Nominal master"},
    {"NOMTRANS.ADT", "Accounts Nominal transactions"},
    {"SALCASH.ADT", "Accounts Sales cash"},
    {"SALDAYBK.ADT", "Accounts Sales daybook"},
    {"SALTRANS.ADT", "Accounts Sales ledger transactions"},
    {"SEQNO.ADT", "Accounts Sequences"},
    {"VAT.ADT", "Accounts VAT"},
    {"SYSTEM.ADT", "Accounts System file"},
};

TAgQuery* AgreementQuery()
{
    TMain* main = TMain::Instance();
    return main ? qobject_cast<TAgQuery*>(main->RunDialog(QStringLiteral("TAgQuery"))) : nullptr;
}

} // namespace

QString TBookingServices::NotBuiltText(const QString& caption)
{
    return QStringLiteral("\"") + caption + QStringLiteral("\" is not available in this version of the program yet");
}

bool TBookingServices::OpenAccountsFiles(TBookMaint& screen)
{
    if (!screen.State().AccountsLink) {
        // Without the integrated ledger the day's postings go to the accounts-link file.
        TMain* main = TMain::Instance();
        sageFileOpen_ = main && main->OpenSageFile();
        return !main || sageFileOpen_;
    }
    ledger_.clear();
    for (const auto& [file, caption] : LedgerTables) {
        auto table = std::make_unique<db::Table>();
        table->setTableName(QString::fromLatin1(file));
        if (!OpenTable(*table, QString(), AccountsFolder, QString::fromLatin1(caption))) {
            CloseAccountsFiles(screen);
            return false;
        }
        ledger_.push_back(std::move(table));
    }
    return true;
}

void TBookingServices::CloseAccountsFiles(TBookMaint&)
{
    for (auto& table : ledger_)
        table->close();
    ledger_.clear();
    if (sageFileOpen_) {
        if (TMain* main = TMain::Instance())
            main->CloseSageFile();
        sageFileOpen_ = false;
    }
}

db::Table* TBookingServices::LedgerTable(const QString& fileName) const
{
    for (const auto& table : ledger_)
        if (table->tableName().compare(fileName, Qt::CaseInsensitive) == 0)
            return table.get();
    return nullptr;
}

bool TBookingServices::CanProceed(TBookMaint& screen)
{
    TMain* main = TMain::Instance();
    if (!main)
        return true;
    // 1. The remote-server and MID day rules; a suspended site may not take bookings.
    main->CheckLocalServer(screen.Table(QStringLiteral("System")));
    if (!main->VemkoOk())
        return false;
    // 2-3. The site's year end, and the ledger's period against the site's.
    int salesYear = 0;
    int salesPeriod = 0;
    if (screen.State().AccountsLink) {
        if (db::Table* system = LedgerTable(QStringLiteral("SYSTEM.ADT"))) {
            system->first();
            salesYear = system->field(QStringLiteral("SALYEAR")).asInteger();
            salesPeriod = system->field(QStringLiteral("SALMONTH")).asInteger();
        }
    }
    const QString refusal = AccountingPeriodRefusal(main->GetAppName(), main->PeriodNumbers(0), main->PeriodNumbers(1),
                                                    screen.State().AccountsLink, salesYear, salesPeriod);
    if (!refusal.isEmpty()) {
        AskOk(refusal);
        return false;
    }
    // 4. The month-end guard.
    screen.CheckForMonthEnd();
    // 5. Month-end data not yet submitted: a red notice, and a refusal from the fifth day.
    if (main->GetFlags(TMainState::FlagMonthEndData)) {
        const TMonthEndDataNotice notice = MonthEndDataNotice(main->GetDates(TMainState::DateLastRun), db::today());
        AskBox(notice.text, QString(), 0, 12, QColor(Qt::red), false, false);
        return notice.allowed;
    }
    return true;
}

bool TBookingServices::SetUpAgreementQuery(TBookMaint&)
{
    TAgQuery* query = AgreementQuery();
    return !query || query->SetUpData();
}

void TBookingServices::CloseAgreementQuery(TBookMaint&)
{
    if (TAgQuery* query = AgreementQuery())
        query->CloseAllFiles();
}
void TBookingServices::SortExtraDefs(TBookMaint&) {}

void TBookingServices::Command(TBookMaint&, const QString&, const QString& caption) { AskOk(NotBuiltText(caption)); }

void TBookingServices::SaveBooking(TBookMaint&) { AskOk(NotBuiltText(QStringLiteral("Saving a booking"))); }
void TBookingServices::AbandonOperation(TBookMaint&, bool) {}
void TBookingServices::SetAllTotals(TBookMaint&, bool) {}
void TBookingServices::ShowInterimPanel(TBookMaint&) { AskOk(NotBuiltText(QStringLiteral("Interim invoices"))); }
void TBookingServices::EnterRenterAddress(TBookMaint&) {}
void TBookingServices::EnterCompany(TBookMaint&) {}
void TBookingServices::EnterDriver1Address(TBookMaint&) {}
void TBookingServices::PaymentDetailsEnter(TBookMaint&) {}
bool TBookingServices::PreCheckDriver(TBookMaint&, int) { return true; }
bool TBookingServices::SaveDateChecks(TBookMaint&) { return true; }
