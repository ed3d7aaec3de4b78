/*
 * Collects the options of the vehicles due for servicing report and turns them into a filter for
 * the engine. The constructor builds the module, the engine and the layout, opens the tables under
 * a guard and passes the outcome to CreateDone. For a run, SetRunFilter validates the inputs,
 * hands them to the engine and then fits the layout's columns to the ticked dues; ClearRunFilter
 * is the matching step once the report is done. ReportClose ends the use of all three objects, and
 * the null module pointer it leaves marks the window as closed.
 */
#include "reports/dialogs/DueServ.h"

#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmreport/DMReport.h"
#include "reports/dmreport/ServiceListings.h"
#include "reports/layouts/QRDueServ.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TDueServ::TDueServ(QWidget* parent)
    : TReportDialog(QStringLiteral("Vehicles due for servicing"), parent)
{
    setObjectName(QStringLiteral("TDueServ"));
    btnExcel->hide();
    dm_ = new TDMReport(this);
    // The engine keeps to the module it is given here, and the layout takes both, so they are
    // built in this order and taken down in the reverse one.
    engine_ = std::make_unique<TDueServEngine>(*dm_);
    layout_ = std::make_unique<TQRDueServ>(*dm_, *engine_);

    auto* form = new QFormLayout;
    RunDate = new QLineEdit(Options);
    RunDate->setObjectName(QStringLiteral("RunDate"));
    RunDate->setInputMask(QStringLiteral("99/99/9999"));
    SafetyMileage = new QLineEdit(QStringLiteral("1500"), Options);
    SafetyMileage->setObjectName(QStringLiteral("SafetyMileage"));
    form->addRow(QStringLiteral("Report date"), RunDate);
    form->addRow(QStringLiteral("Safety mileage"), SafetyMileage);
    auto* box = new QGroupBox(QStringLiteral("Select options"), Options);
    auto* boxes = new QVBoxLayout(box);
    auto check = [box, boxes](const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromLatin1(text), box);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(true);
        boxes->addWidget(c);
        return c;
    };
    cbService = check("cbService", "Service");
    cbMOT = check("cbMOT", "M.O.T.");
    cbRFL = check("cbRFL", "R.F.L.");
    cbSell = check("cbSell", "Sell");
    auto* row = new QHBoxLayout;
    row->addLayout(form);
    row->addWidget(box);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(Options->layout())->addLayout(row);

    BindProgress(QStringLiteral("Processing unit number"), dm_->Vehicle, QStringLiteral("UNIT"));
    // A DbError thrown inside the step is shown to the user and becomes false, so CreateDone gets
    // a plain result whichever way the opening fails.
    CreateDone(reportdialogs::guarded([this] {
        if (!engine_->OpenTables())
            return false;
        dm_->SetActive(true, 0);
        // For example, opened on 20 March the window proposes 4 April.
        RunDate->setText(FormatDateDMY(db::today().addDays(15)));
        layout_->label(QStringLiteral("CompanyName"))->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        layout_->label(QStringLiteral("UserName"))->setCaption(QStringLiteral("User : ") + MainState().GetUser());
        return true;
    }));
}

// CloseReport is called here because virtual calls made later, from the base destructor, would no
// longer reach this class's ReportClose.
TDueServ::~TDueServ() { CloseReport(); }

bool TDueServ::ValidateMileage()
{
    if (!ValidateCurrencyEdit(SafetyMileage, QStringLiteral("%7.0f"), Currency::fromInt(9999999), Currency::fromInt(0)))
        return false;
    SafetyMileage->setText(FormatNumber7(Currency::fromDouble(SafetyMileage->text().trimmed().toDouble()), true, true));
    return true;
}

bool TDueServ::RunDateExit() { return ValidateDateEdit(RunDate, false, QStringLiteral("report date")); }

bool TDueServ::SetRunFilter()
{
    // The date is checked first, and a refused date skips the mileage check. Both must pass before
    // the fields are read below.
    if (!RunDateExit() || !ValidateMileage())
        return false;
    TDueServEngine::Options o;
    o.service = cbService->isChecked();
    o.mot = cbMOT->isChecked();
    o.rfl = cbRFL->isChecked();
    o.sell = cbSell->isChecked();
    o.date = SafeStrToDate(RunDate->text());
    // toLongLong gives 0 for text that is not a whole number, so this must come after
    // ValidateMileage has checked and rewritten the field.
    o.safetyMileage = SafetyMileage->text().toLongLong();
    o.mileageText = SafetyMileage->text();
    if (!engine_->SetRunFilter(o))
        return false;
    // The columns change only once the engine has accepted the filter; a refusal leaves the layout
    // as it was.
    layout_->ShowColumns(o.service, o.mot, o.rfl, o.sell);
    return true;
}

void TDueServ::ClearRunFilter()
{
    // Does nothing when the engine and module are already gone or the vehicle table never opened.
    if (engine_ && dm_ && dm_->Vehicle.isOpen())
        engine_->ClearRunFilter();
}

report::Report& TDueServ::Layout() { return layout_->report(); }

void TDueServ::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false, 0);
    // The layout was built on the engine and the module, and the engine on the module, so the
    // module goes last. Deleting it also takes it off the dialog's child list, so Qt does not
    // delete it again.
    layout_.reset();
    engine_.reset();
    delete dm_;
    dm_ = nullptr;
}
