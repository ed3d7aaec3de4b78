/*
 * Links the agreement screen to the accounts files, to the checks made before booking work goes
 * on, and to five replaceable service areas. Opening follows the screen's AccountsLink: either ten
 * ledger tables kept in ledger_, or the main window's accounts-link file noted in sageFileOpen_;
 * closing releases whichever is held. CanProceed takes the ledger's year and period from those
 * tables, so they must be opened first for the comparison to have real figures. Buttons are
 * offered to the areas in turn, and the standard areas at the end give plain fixed answers until
 * others are set.
 */
#include "booking/BookingServices.h"

#include "booking/AccountingPeriodCheck.h"
#include "booking/BookingAreas.h"
#include "booking/BookMaint.h"
#include "booking/query/AgQuery.h"
#include "db/Clock.h"
#include "db/Table.h"
#include "db/TablesOpening.h"
#include "main/SharedState.h"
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
    // The dialog is asked for by its registered name, and the cast gives null when another class
    // comes back. Callers must also expect null when there is no main window.
    TMain* main = TMain::Instance();
    return main ? qobject_cast<TAgQuery*>(main->RunDialog(QStringLiteral("TAgQuery"))) : nullptr;
}

} // namespace

// Shared by the button handling and by the standard areas, so that an action without an
// implementation is reported in the same words everywhere.
QString TBookingServices::NotBuiltText(const QString& caption)
{
    return QStringLiteral("\"") + caption + QStringLiteral("\" is not available in this version of the program yet");
}

// Returns false only when a file could not be opened. After a failure in the ledger branch no
// table stays open.
bool TBookingServices::OpenAccountsFiles(TBookMaint& screen)
{
    if (!screen.State().AccountsLink) {
        // Without the integrated ledger the day's postings go to the accounts-link file.
        TMain* main = TMain::Instance();
        // The flag records whether this object has a file to close later. With no main window it
        // stays false, yet the call still succeeds.
        sageFileOpen_ = main && main->OpenSageFile();
        return !main || sageFileOpen_;
    }
    // Tables left from an earlier opening are dropped, so that LedgerTable cannot find an old one
    // ahead of its replacement.
    ledger_.clear();
    // On a database server their locks, and the first records each open reads, are asked for
    // together.
    QList<db::TablesOpening::Opened> tables;
    for (const auto& [file, caption] : LedgerTables)
        tables.append(db::TablesOpening::Opened{QString::fromLatin1(file), QString()});
    // Must exist before the first OpenTable below and stays alive until the function returns, so
    // it covers the whole loop.
    const db::TablesOpening opening(MainState().GetLocation(TMainState::LocAccountsFolder), tables);
    for (const auto& [file, caption] : LedgerTables) {
        auto table = std::make_unique<db::Table>();
        table->setTableName(QString::fromLatin1(file));
        if (!OpenTable(*table, QString(), AccountsFolder, QString::fromLatin1(caption))) {
            // The table that failed is not in ledger_ yet and goes with its own pointer; this call
            // closes the ones opened before it. If the fourth fails, three are closed.
            CloseAccountsFiles(screen);
            return false;
        }
        // Ownership passes to ledger_ only after a successful open, so LedgerTable finds open
        // tables alone.
        ledger_.push_back(std::move(table));
    }
    return true;
}

// Covers both ways of opening without asking AccountsLink again, so it still releases the right
// files if that setting has changed since. A repeated call finds the list empty and the flag off,
// and does nothing.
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

// Ignores case, as the file names are written in mixed case. The result is null when the ledger is
// not open. The pointer stays owned by ledger_ and must not be used after CloseAccountsFiles.
db::Table* TBookingServices::LedgerTable(const QString& fileName) const
{
    for (const auto& table : ledger_)
        if (table->tableName().compare(fileName, Qt::CaseInsensitive) == 0)
            return table.get();
    return nullptr;
}

// The first refusal ends the checks, so the order decides which message the clerk sees. Without a
// main window there is nothing to check against and the answer is yes.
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
    // Both figures stay 0 when the link is off or the system table is not open; the link setting
    // is passed on with them. The move to the first record has to come before the fields are read.
    if (screen.State().AccountsLink) {
        if (db::Table* system = LedgerTable(QStringLiteral("SYSTEM.ADT"))) {
            system->first();
            salesYear = system->field(QStringLiteral("SALYEAR")).asInteger();
            salesPeriod = system->field(QStringLiteral("SALMONTH")).asInteger();
        }
    }
    // An empty text means no objection; otherwise the text itself is what the clerk is shown.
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
        // The notice appears whether or not work may go on; its allowed flag alone settles the
        // result.
        const TMonthEndDataNotice notice = MonthEndDataNotice(main->GetDates(TMainState::DateLastRun), db::today());
        AskBox(notice.text, QString(), 0, 12, QColor(Qt::red), false, false);
        return notice.allowed;
    }
    return true;
}

// Succeeds even when the query dialog cannot be had, so a missing query does not hold up the
// screen.
bool TBookingServices::SetUpAgreementQuery(TBookMaint&)
{
    // The query's tables are opened when the clerk first browses.
    if (TAgQuery* query = AgreementQuery())
        query->SetUpWhenShown();
    return true;
}

void TBookingServices::CloseAgreementQuery(TBookMaint&)
{
    if (TAgQuery* query = AgreementQuery())
        query->CloseAllFiles();
}

// Each area starts as its standard version, so no pointer is null when InstallBookingAreas
// receives this object. An area that is not replaced there keeps its standard answers.
TBookingServices::TBookingServices()
    : pricing_(std::make_unique<TPricingService>()), people_(std::make_unique<TPeopleService>()),
      lifeCycle_(std::make_unique<TLifeCycleService>()), quotes_(std::make_unique<TQuoteService>()),
      documents_(std::make_unique<TDocumentService>())
{
    InstallBookingAreas(*this);
}

TBookingServices::~TBookingServices() = default;

// Each of these setters takes ownership and destroys the area held before, so pointers to the old
// one must not be kept. The new area must not be null, because Command calls every area without
// testing it.
void TBookingServices::SetPricing(std::unique_ptr<TPricingService> area) { pricing_ = std::move(area); }
void TBookingServices::SetPeople(std::unique_ptr<TPeopleService> area) { people_ = std::move(area); }
void TBookingServices::SetLifeCycle(std::unique_ptr<TLifeCycleService> area) { lifeCycle_ = std::move(area); }
void TBookingServices::SetQuotes(std::unique_ptr<TQuoteService> area) { quotes_ = std::move(area); }
void TBookingServices::SetDocuments(std::unique_ptr<TDocumentService> area) { documents_ = std::move(area); }

void TBookingServices::Command(TBookMaint& screen, const QString& button, const QString& caption)
{
    // The first area to return true has handled the button and the later ones are not asked. An
    // area must therefore return true only for its own buttons, or it hides those of the areas
    // after it.
    if (lifeCycle_->Command(screen, button) || pricing_->Command(screen, button) || people_->Command(screen, button)
        || quotes_->Command(screen, button) || documents_->Command(screen, button))
        return;
    // The caption serves only this message; the areas recognise a button by its name.
    AskOk(NotBuiltText(caption));
}

// ---- the standard areas: nothing built yet ----

bool TPricingService::Command(TBookMaint&, const QString&) { return false; }
void TPricingService::SortExtraDefs(TBookMaint&) {}
void TPricingService::SetAllTotals(TBookMaint&, bool) {}
void TPricingService::GetRentalRevenue(TBookMaint&, bool) {}
// The standard checks in this area answer true, so a missing implementation does not block the
// screen.
bool TPricingService::ValidateDates(TBookMaint&) { return true; }
void TPricingService::SetMinimumExcess(TBookMaint&) {}
void TPricingService::CDWPerDayExit(TBookMaint&) {}
void TPricingService::RentalToDateExit(TBookMaint&) {}
void TPricingService::CheckForDiscounts(TBookMaint&) {}
void TPricingService::RemoveTemporaryVehicle(TBookMaint&) {}
void TPricingService::ShowVehicle(TBookMaint&) {}
void TPricingService::SetRentalToDate(TBookMaint&, int, Currency, Currency, const QDate&) {}
void TPricingService::SetDaysOnRent(TBookMaint&, int, Currency, Currency) {}
// Hands the amount back unchanged as text, so the caller still has a value to show.
QString TPricingService::SetCourtesy(TBookMaint&, Currency amount) { return amount.toString(2); }
void TPricingService::SetRentalRates(TBookMaint&, const QString&, const QString&, const QString&) {}
// Has no pricing of its own and relies wholly on SetRentalRates.
void TPricingService::PriceHireRates(TBookMaint& screen) { SetRentalRates(screen, QString(), QString(), QString()); }
void TPricingService::SortSpecialRate(TBookMaint&, const QString&) {}
void TPricingService::RecalcExtras(TBookMaint&) {}
void TPricingService::CalculateCDW(TBookMaint&) {}
void TPricingService::ShowExtrasList(TBookMaint&) {}
void TPricingService::SetInterimData(TBookMaint&, bool) {}
bool TPricingService::AllowExtra(const QString&) { return true; }
bool TPricingService::CanAccessExtra(TBookMaint&, const QString&) { return true; }
void TPricingService::CheckExtra(TBookMaint&, const QString&) {}
void TPricingService::InsertTempExtra(TBookMaint&) {}
void TPricingService::GetBaseRevenue(TBookMaint&, Currency hireGoods, int, Currency, Currency& rental,
                                     Currency& insurance)
{
    // Both outputs are set, so the caller does not read old values: hire goods of 200.00 give
    // 200.00 for rental and 200.00 for insurance.
    rental = insurance = hireGoods;
}
void TPricingService::SetCreditDayLimit(TBookMaint&, int) {}
void TPricingService::StartCreditFigures(TBookMaint&) {}
bool TPricingService::ValidateVehicle(TBookMaint&) { return true; }
void TPricingService::RemoveReinstatedVehicle(TBookMaint&) {}
void TPricingService::GetGroupInfo(TBookMaint&, bool) {}

// Returning false passes the button on to the next area, here and in the other standard areas.
bool TPeopleService::Command(TBookMaint&, const QString&) { return false; }
void TPeopleService::EnterRenterAddress(TBookMaint&) {}
void TPeopleService::EnterCompany(TBookMaint&) {}
void TPeopleService::EnterDriver1Address(TBookMaint&) {}
bool TPeopleService::PreCheckDriver(TBookMaint&, int) { return true; }
void TPeopleService::TidyClearance(TBookMaint&) {}
bool TPeopleService::ShowPeople(TBookMaint&) { return true; }
void TPeopleService::SavePeople(TBookMaint&, bool) {}
void TPeopleService::LogClearanceCodes(TBookMaint&) {}
void TPeopleService::AttachScreen(TBookMaint&) {}
void TPeopleService::ClearPeople(TBookMaint&) {}
void TPeopleService::ChargedGroupExit(TBookMaint&) {}
void TPeopleService::SetCompanyTabs(TBookMaint&) {}
bool TPeopleService::CheckForRenter(TBookMaint&, bool) { return true; }
bool TPeopleService::RenterAccountExit(TBookMaint&) { return true; }
// The stored-card answers agree with one another: none offered, an empty method and kind -1.
bool TPeopleService::StoredCardOffered(TBookMaint&) { return false; }
QString TPeopleService::StoredCardMethod(TBookMaint&) { return QString(); }
int TPeopleService::StoredCardKind(TBookMaint&) { return -1; }
void TPeopleService::ForgetStoredCard(TBookMaint&) {}

bool TLifeCycleService::Command(TBookMaint&, const QString&) { return false; }
// Tells the clerk instead of returning silently, as otherwise the booking would seem to have been
// saved.
void TLifeCycleService::SaveBooking(TBookMaint&) { AskOk(TBookingServices::NotBuiltText(QStringLiteral("Saving a booking"))); }
void TLifeCycleService::AbandonOperation(TBookMaint&, bool) {}
bool TLifeCycleService::SaveDateChecks(TBookMaint&) { return true; }
void TLifeCycleService::PaymentDetailsEnter(TBookMaint&) {}
void TLifeCycleService::ScreenStarted(TBookMaint&) {}

bool TQuoteService::Command(TBookMaint&, const QString&) { return false; }
// Until the quotation service is connected every step counts as a failed service, so an
// accept goes on with the minimum excesses.
TQuoteResult TQuoteService::SendToVemko(TBookMaint&, int, int, const QString&) { return TQuoteResult::ServiceFailed; }
void TQuoteService::GetVemkoDetails(TBookMaint&) {}
void TQuoteService::AddVemkoException(TBookMaint&, std::int32_t) {}
void TQuoteService::AddQuoteLog(TBookMaint&, int, const QString&, Currency) {}
// Refuses, unlike the standard checks of the other areas, so an exchange cannot go ahead without a
// real quotation area.
bool TQuoteService::ExchangeAllowed(TBookMaint&) { return false; }
void TQuoteService::ShowVemkoExceptions(TBookMaint&, std::int32_t) {}
void TQuoteService::ShowQuoteDetails(TBookMaint&) {}

bool TDocumentService::Command(TBookMaint&, const QString&) { return false; }
void TDocumentService::SetupButtons(TBookMaint&) {}
// Reports the missing function, while the other document steps here do nothing and show no
// message.
void TDocumentService::ShowInterimPanel(TBookMaint&) { AskOk(TBookingServices::NotBuiltText(QStringLiteral("Interim invoices"))); }
void TDocumentService::RePrintForm(TBookMaint&, bool, bool, bool) {}
void TDocumentService::PrintExchangeAgreement(TBookMaint&, const QString&, const QString&) {}
void TDocumentService::SetQRStatics(TBookMaint&) {}
