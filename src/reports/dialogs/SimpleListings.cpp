/*
 * Prints whole tables that need no choices from the user. TSimpleListing holds the shared part: it
 * creates the module, opens the table, fills the header labels and rewinds the table before a run.
 * Each listing adds its own layout, and its constructor opens the table through Open inside
 * guarded, passing the result to CreateDone. Since the layouts belong to the derived classes, the
 * base frees them through FreeLayout, and each derived destructor has to call CloseReport itself.
 */
#include "reports/dialogs/SimpleListings.h"

#include "main/SharedState.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmreport/DMReport.h"
#include "reports/layouts/QRExtraList.h"
#include "reports/layouts/QRSourceList.h"
#include "reports/layouts/QRCustomerRates.h"

#include <QToolButton>

TSimpleListing::TSimpleListing(const QString& title, QWidget* parent)
    : TReportDialog(title, parent)
{
    btnExcel->hide();
    dm_ = new TDMReport(this);
}

// Nothing is closed here: by this point the derived part is gone, and FreeLayout has no
// implementation left to call.
TSimpleListing::~TSimpleListing() = default;

// listed_ is set only once the table has opened, so it stays null after a failure and
// ReportSetVars then refuses to run. The layout must contain labels named CompanyName and
// UserName, as the results of find are used unchecked.
bool TSimpleListing::Open(db::Table& table, const QString& index, const QString& caption, report::Report& layout)
{
    if (!TDMReport::Open(table, index, caption))
        return false;
    listed_ = &table;
    dm_->SetActive(true, 0);
    table.first();
    layout.find<report::Label>(QStringLiteral("CompanyName"))->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
    layout.find<report::Label>(QStringLiteral("UserName"))->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    return true;
}

bool TSimpleListing::ReportSetVars()
{
    if (!listed_)
        return false;
    // Back to the first record, so a second run does not begin where the previous one left the
    // cursor.
    listed_->first();
    return true;
}

void TSimpleListing::ReportClose()
{
    if (!dm_)
        return;
    // The layout was built on a reference to the module, so FreeLayout has to come before the
    // delete. Clearing dm_ makes a repeated call harmless.
    dm_->SetActive(false, 0);
    FreeLayout();
    delete dm_;
    dm_ = nullptr;
}

TExtraList::TExtraList(QWidget* parent)
    : TSimpleListing(QStringLiteral("Extra charges list"), parent)
{
    setObjectName(QStringLiteral("TExtraList"));
    layout_ = std::make_unique<TQRExtraList>(*dm_);
    BindProgress(QStringLiteral("Processing extra"), dm_->ExtraDef, QStringLiteral("ITEM"));
    CreateDone(reportdialogs::guarded([this] {
        if (!Open(dm_->ExtraDef, QStringLiteral("EXTDEF"), QStringLiteral("Extras definitions"), layout_->report()))
            return false;
        // Set only after a successful open; the flag passed on picks the tax heading.
        layout_->SetTaxHeading(MainState().GetFlags(TMainState::FlagIrish));
        return true;
    }));
}

TExtraList::~TExtraList() { CloseReport(); }

report::Report& TExtraList::Layout() { return layout_->report(); }

TSourceList::TSourceList(QWidget* parent)
    : TSimpleListing(QStringLiteral("Customer source code list"), parent)
{
    setObjectName(QStringLiteral("TSourceList"));
    layout_ = std::make_unique<TQRSourceList>(*dm_);
    BindProgress(QStringLiteral("Processing source code"), dm_->Source, QStringLiteral("SOURCE"));
    CreateDone(reportdialogs::guarded(
        [this] { return Open(dm_->Source, QStringLiteral("SOURCE"), QStringLiteral("Source"), layout_->report()); }));
}

TSourceList::~TSourceList() { CloseReport(); }

report::Report& TSourceList::Layout() { return layout_->report(); }

TSpecialPriceListing::TSpecialPriceListing(QWidget* parent)
    : TSimpleListing(QStringLiteral("Customer special rates list"), parent)
{
    setObjectName(QStringLiteral("TSpecialPriceListing"));
    layout_ = std::make_unique<TQRSpecialPrice>(*dm_);
    BindProgress(QStringLiteral("Processing special rate"), dm_->Tariff, QStringLiteral("TARIFF"));
    CreateDone(reportdialogs::guarded([this] {
        // Group is opened first through the module alone, so it does not become the listed table.
        // If it fails, Tariff is not tried. Tariff uses its GROUP index, which lists the rates in
        // group order.
        if (!TDMReport::Open(dm_->Group, QStringLiteral("GROUP"), QStringLiteral("Group"))
            || !Open(dm_->Tariff, QStringLiteral("GROUP"), QStringLiteral("Special rates"), layout_->report()))
            return false;
        layout_->report().setTitle(QStringLiteral("Customer special rates list excluding VAT"));
        // The flag chooses between two sets of rate columns. The old price list has seven named
        // rates, numbered from 1, so n = 0 sets column 1 to Daily from DAILY. Otherwise there are
        // nine bands, where n = 3 gives Band 3 from DBAND3. The loop limit 7 must match the number
        // of rows in the array.
        if (MainState().GetFlags(TMainState::FlagOldPriceList)) {
            const char* const rates[][2] = {{"Daily", "DAILY"},     {"Add day", "ADDITIONAL"}, {"Weekly", "WEEKLY"},
                                            {"Monthly", "MONTHLY"}, {"ONight", "OVERNIGHT"},   {"Weekend", "WEEKEND"},
                                            {"3 hour", "THREEHOUR"}};
            for (int n = 0; n < 7; ++n)
                layout_->SetRates(n + 1, QString::fromLatin1(rates[n][0]), QString::fromLatin1(rates[n][1]));
        } else {
            for (int n = 1; n <= 9; ++n)
                layout_->SetRates(n, QStringLiteral("Band %1").arg(n), QStringLiteral("DBAND%1").arg(n));
        }
        return true;
    }));
}

TSpecialPriceListing::~TSpecialPriceListing() { CloseReport(); }

report::Report& TSpecialPriceListing::Layout() { return layout_->report(); }

void TExtraList::FreeLayout() { layout_.reset(); }
void TSourceList::FreeLayout() { layout_.reset(); }
void TSpecialPriceListing::FreeLayout() { layout_.reset(); }
