/*
 * Runs the choices of the extras charges analysis: which extra, which months and whether detail is
 * listed. The constructor has the module supply the starting months, refuses to go on when there
 * are no charges, and opens a separate definitions table that feeds the pick grid. The month check
 * in RunOptionsExit is shared: it runs when the focus leaves the run options and again from
 * ReportSetVars before each run. ReportSetVars then reads the current grid row as the extra to
 * report on and sets the module's filter.
 */
#include "reports/dialogs/ExtraAnl.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "db/DbError.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRExtraAnl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TExtraAnl::TExtraAnl(QWidget* parent)
    : TReportDialog(QStringLiteral("Extras charges analysis"), parent)
{
    setObjectName(QStringLiteral("TExtraAnl"));
    reportdialogs::hideToolButton(ButtonBar, btnExcel);
    auto* options = static_cast<QVBoxLayout*>(Options->layout());

    auto* groupSeq = new QGroupBox(QStringLiteral("Select option"), Options);
    groupSeq->setObjectName(QStringLiteral("GroupSeq"));
    AllExtras = new QRadioButton(QStringLiteral("All extras"), groupSeq);
    AllExtras->setObjectName(QStringLiteral("AllExtras"));
    SingleExtra = new QRadioButton(QStringLiteral("Single extra"), groupSeq);
    SingleExtra->setObjectName(QStringLiteral("SingleExtra"));
    AllExtras->setChecked(true);
    auto* seq = new QVBoxLayout(groupSeq);
    seq->addWidget(AllExtras);
    seq->addWidget(SingleExtra);
    options->addWidget(groupSeq);

    RunOptions = new QGroupBox(QStringLiteral("Run options"), Options);
    RunOptions->setObjectName(QStringLiteral("RunOptions"));
    StartMonth = AddMonthList(QStringLiteral("StartMonth"));
    StartYear = AddYearEdit(QStringLiteral("StartYear"));
    EndMonth = AddMonthList(QStringLiteral("EndMonth"));
    EndYear = AddYearEdit(QStringLiteral("EndYear"));
    IncludeDetail = new QCheckBox(QStringLiteral("Include detail"), RunOptions);
    IncludeDetail->setObjectName(QStringLiteral("IncludeDetail"));
    auto* grid = new QGridLayout(RunOptions);
    grid->addWidget(new QLabel(QStringLiteral("Report from"), RunOptions), 0, 0);
    grid->addWidget(StartMonth, 0, 1);
    grid->addWidget(StartYear, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Report to"), RunOptions), 1, 0);
    grid->addWidget(EndMonth, 1, 1);
    grid->addWidget(EndYear, 1, 2);
    grid->addWidget(IncludeDetail, 2, 1);
    grid->setColumnStretch(3, 1);
    options->addWidget(RunOptions);

    DBGExtDef = new dataui::DataGrid(Options);
    DBGExtDef->setObjectName(QStringLiteral("DBGExtDef"));
    DBGExtDef->setEditTriggers(QAbstractItemView::NoEditTriggers);
    options->addWidget(DBGExtDef, 1);
    DBGExtDef->hide();
    // The two radio buttons share a group box and exclude each other, so choosing "All extras"
    // also toggles this one off; one connection covers both directions.
    connect(SingleExtra, &QRadioButton::toggled, this, &TExtraAnl::GroupSeqClick);
    // Acts as the exit event of the whole group. Moving from the start month to the end year stays
    // inside it and checks nothing; a null widget (the application losing or gaining focus) or a
    // target outside this dialog is ignored too.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && now && RunOptions->isAncestorOf(old) && !RunOptions->isAncestorOf(now) && isAncestorOf(now))
            RunOptionsExit();
    });

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRExtraAnl>(*dm_);
    dm_->QRExtraAnl = layout_.get();
    BindProgress(QStringLiteral("Processing agreement"), dm_->Booking, QStringLiteral("RA_NO"));
    QString startYear, endYear;
    int startMonth = 0, endMonth = 0;
    // Later steps run only while ok holds: the table checks need this call to succeed, and the
    // grid is linked only if the definitions table opened.
    bool ok = dm_->Rpt14Create(startYear, endYear, startMonth, endMonth, false);
    if (ok) {
        StartYear->setText(startYear);
        EndYear->setText(endYear);
        StartMonth->setCurrentIndex(startMonth);
        EndMonth->setCurrentIndex(endMonth);
        ok = reportdialogs::guarded([this] {
            // Any scope left on the table is lifted before going to the first record, so eof here
            // means that the table has no records to offer rather than that a range is empty.
            dm_->Extra.cancelScope();
            dm_->Extra.first();
            if (dm_->Extra.eof()) {
                platform::showOk(QStringLiteral("There are no extras charges to analyse"));
                return false;
            }
            PickDefs.setTableName(QStringLiteral("EXTDEF"));
            return OpenTable(PickDefs, QStringLiteral("EXTDEF"), DataFolder, QStringLiteral("Extras definitions"));
        });
    }
    if (ok) {
        // The link is built on PickDefs and does not own it, so ReportClose drops the link before
        // closing the table.
        pickLink_ = std::make_unique<dataui::DataLink>(PickDefs);
        DBGExtDef->setLink(pickLink_.get());
        DBGExtDef->addColumn(QStringLiteral("ITEM"), QStringLiteral("Code"));
        DBGExtDef->addColumn(QStringLiteral("DESC"), QStringLiteral("Description"));
    }
    CreateDone(ok);
}

TExtraAnl::~TExtraAnl() { CloseReport(); }

bool TExtraAnl::RunOptionsExit()
{
    // Focus changes can still arrive after ReportClose has deleted the module; with nothing left
    // to check, the exit is allowed.
    if (!dm_)
        return true;
    // isHidden tells whether the group itself was hidden, not whether it is on screen, so the
    // result is the same before the dialog is shown.
    if (dm_->Rpt14CheckMonths(StartYear->text(), EndYear->text(), StartMonth->currentIndex(), EndMonth->currentIndex(),
                              !RunOptions->isHidden()))
        return true;
    StartYear->setFocus();
    return false;
}

void TExtraAnl::GroupSeqClick() { DBGExtDef->setVisible(SingleExtra->isChecked()); }

bool TExtraAnl::ReportSetVars()
{
    // The filter of an earlier run is removed before anything is checked, so a refused run does
    // not leave it in force.
    dm_->Rpt14ClearRunFilter();
    const bool optionsShown = !RunOptions->isHidden();
    if (!RunOptionsExit()) {
        platform::showOk(QStringLiteral("There is no data to print"));
        return false;
    }
    // The code stays empty for "All extras", and also when the definitions table is closed or has
    // no current record. Otherwise it is the ITEM of the row the grid stands on.
    QString code;
    if (SingleExtra->isChecked() && PickDefs.isOpen() && !PickDefs.eof())
        code = PickDefs.field("ITEM").asString();
    // Both ways of failing, refused months and a filter the module turns down, end in the same
    // message and cancel the run.
    if (!dm_->Rpt14SetRunFilter(StartYear->text(), EndYear->text(), StartMonth->currentIndex(), EndMonth->currentIndex(),
                                code, IncludeDetail->isChecked(), optionsShown)) {
        platform::showOk(QStringLiteral("There is no data to print"));
        return false;
    }
    return true;
}

void TExtraAnl::ReportInitialise() {}

report::Report& TExtraAnl::Layout() { return layout_->report(); }

QString TExtraAnl::ExportFileName() const { return QStringLiteral("ExtrasAnalysis.xlsx"); }

void TExtraAnl::ReportClose()
{
    // This part stands before the module test, so the pick table is closed whether or not a module
    // remains. Repeating it has no effect: the link is already null and the table no longer open.
    pickLink_.reset();
    if (PickDefs.isOpen())
        PickDefs.close();
    if (!dm_)
        return;
    dm_->SetActive(false);
    // The module's plain pointer is cleared before the layout it refers to is destroyed, and the
    // module goes last because the layout was built on it.
    dm_->QRExtraAnl = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
