/*
 * Lets the user print one of several fleet listings or send the MID return. The selected item's
 * position picks a row of switches, which SetFlags gives to both the layout and the module before
 * a run. Sending goes through btnMIDClick, which needs the sixth item in the list, and then
 * SubmitMID, which asks, runs TMidReturn and asks for the window to be closed. When mode_ is AUTO
 * or MID the constructor registers that path itself. ReportClose has to run while the module still
 * exists, since it reads the site record once more.
 */
#include "reports/dialogs/VclValue.h"

#include "db/Clock.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "platform/MessageResponder.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/MidReturn.h"
#include "reports/layouts/QRVclValue.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The position of a text is the item number used throughout: it selects the row of ItemSwitches,
// and 5 is the submission. The two arrays must keep the same order.
const char* const ItemTexts[] = {
    "Fleet insurance report - current fleet only",
    "Fleet insurance report - fleet including disposed vehicles",
    "Fleet insurance report - insurance group report",
    "MID report - current fleet only",
    "MID report - fleet including disposed vehicles",
    "MID report - additions and disposals (Internet report)",
};

// MID, current, counts, groups, additions of each item.
struct Switches {
    bool mid, current, counts, groups, additions;
};
// Item 3, for example, sets mid, current and counts, while item 2 sets groups alone. Only item 5
// sets additions.
const Switches ItemSwitches[] = {{false, true, true, false, false},  {false, false, true, false, false},
                                 {false, false, false, true, false}, {true, true, true, false, false},
                                 {true, false, true, false, false},  {true, true, false, false, true}};

} // namespace

TVclValue::TVclValue(QWidget* parent)
    : TReportDialog(QStringLiteral("Fleet insurance/M.I.D. report"), parent)
{
    setObjectName(QStringLiteral("TVclValue"));
    // Read before anything else is decided, because automatic() and RestoresMenu() go by this
    // copy.
    mode_ = MainState().GetLocation(TMainState::LocRunMode);
    cbOptions = new QComboBox(Options);
    cbOptions->setObjectName(QStringLiteral("cbOptions"));
    LastMID = new QLabel(Options);
    LastMID->setObjectName(QStringLiteral("LastMID"));
    LastMID->hide();
    btnSubmit = new QPushButton(QStringLiteral("Send MID report to Internet"), Options);
    btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    btnSubmit->hide();
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addWidget(cbOptions);
    options->addWidget(LastMID);
    options->addWidget(btnSubmit);
    ZipPanel = new QFrame(Options);
    ZipPanel->setObjectName(QStringLiteral("ZipPanel"));
    auto* zip = new QVBoxLayout(ZipPanel);
    zip->addWidget(new QLabel(QStringLiteral("Zip progress"), ZipPanel));
    ZipProgress = new QProgressBar(ZipPanel);
    ZipProgress->setObjectName(QStringLiteral("ZipProgress"));
    zip->addWidget(ZipProgress);
    ZipMemo = new QPlainTextEdit(ZipPanel);
    ZipMemo->setObjectName(QStringLiteral("ZipMemo"));
    ZipMemo->setReadOnly(true);
    zip->addWidget(ZipMemo);
    ZipPanel->hide();
    options->addWidget(ZipPanel);
    options->addStretch();
    // Beside the options, which are hidden while the vehicles are marked.
    UpdatePanel = new QFrame(this);
    UpdatePanel->setObjectName(QStringLiteral("UpdatePanel"));
    auto* update = new QHBoxLayout(UpdatePanel);
    update->addWidget(new QLabel(QStringLiteral("Updating vehicle"), UpdatePanel));
    UpdateReg = new QLabel(UpdatePanel);
    UpdateReg->setObjectName(QStringLiteral("UpdateReg"));
    update->addWidget(UpdateReg, 1);
    UpdatePanel->hide();
    // If the dialog's layout is not a QVBoxLayout the panel stays a child of the dialog but is not
    // placed in a layout.
    if (auto* frame = qobject_cast<QVBoxLayout*>(layout()))
        frame->insertWidget(frame->indexOf(Options) + 1, UpdatePanel);
    btnMID = reportdialogs::toolButton(ButtonBar, "btnMID", QStringLiteral("MID"),
                                       QStringLiteral("Submit the MID report to the Internet"));
    btnMID->setEnabled(false);
    // A preview shows the report even without vehicles; printing and exporting refuse that.
    disconnect(btnPreview, nullptr, this, nullptr);
    // previewing_ is true only while btnPreviewClick runs; ReportSetVars reads it as the
    // permission to go on without vehicles. dm_ is tested afterwards because ReportClose sets it
    // to null.
    connect(btnPreview, &QToolButton::clicked, this, [this] {
        previewing_ = true;
        btnPreviewClick();
        previewing_ = false;
        if (dm_)
            dm_->Vehicle.setFiltered(false);
    });
    // Removes the connections from this button to the dialog, so that one click does not print
    // twice.
    disconnect(btnPrint, nullptr, this, nullptr);
    connect(btnPrint, &QToolButton::clicked, this, [this] {
        btnPrintClick();
        if (dm_)
            dm_->Vehicle.setFiltered(false);
    });
    disconnect(btnExcel, nullptr, this, nullptr);
    connect(btnExcel, &QToolButton::clicked, this, [this] { excelClick(); });
    connect(btnMID, &QToolButton::clicked, this, [this] { btnMIDClick(); });
    connect(btnSubmit, &QPushButton::clicked, this, [this] { btnMIDClick(); });

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRVclValue>(*dm_);
    dm_->QRVclValue = layout_.get();
    // The submission marks every vehicle it reports: no one else may have VEHICLE open
    // while the dialog is.
    dm_->Vehicle.setExclusive(true);
    const bool ok = reportdialogs::guarded([this] { return dm_->Rpt18Create(false); });
    if (ok) {
        dm_->System.first();
        const QDate dmid = dm_->System.eof() ? QDate() : dm_->System.field("DMID").asDate();
        if (dmid.isValid()) {
            LastMID->setText(QStringLiteral("MID report last submitted on ") + FormatDateDMY(dmid));
            LastMID->show();
        }
        for (int i = 0; i < 5; ++i)
            cbOptions->addItem(QString::fromLatin1(ItemTexts[i]));
        // The sixth item and both send buttons appear when no submission is recorded or the last
        // one is more than 4 days old. Submitted on the 6th, it is not offered on the 10th (4
        // days) but is on the 11th (5 days).
        if (!dmid.isValid() || dmid.daysTo(db::today()) > 4) {
            cbOptions->addItem(QString::fromLatin1(ItemTexts[5]));
            btnMID->setEnabled(true);
            btnSubmit->show();
        }
        cbOptions->setCurrentIndex(0);
        if (automatic())
            db::PgConnection::whenNotWaiting(this, [this] {
                // Asked when the callback runs, not when it is registered, so the dialog's state
                // at that moment decides.
                if (Opened())
                    btnMIDClick();
            });
    } else if (automatic()) {
        // ReportClose tests this flag and then leaves out CheckLocalServer and VemkoOk.
        MainState().SetFatalError(true);
    }
    CreateDone(ok);
}

TVclValue::~TVclValue() { CloseReport(); }

bool TVclValue::automatic() const { return mode_ == QLatin1String("AUTO") || mode_ == QLatin1String("MID"); }

// transferSet_ records the call itself, so a null transfer given here counts as a choice:
// SubmitMID then reports that nothing was sent instead of turning to the main window.
void TVclValue::SetTransfer(TFileTransfer* transfer, const QString& siteNumber)
{
    transfer_ = transfer;
    siteNumber_ = siteNumber;
    transferSet_ = true;
}

// Reads the combo box afresh at each run, with no selection (-1) taken as item 0. The layout gets
// its values before the module is initialised, and the module's result tells the caller whether to
// go on.
bool TVclValue::SetFlags(bool evenWhenEmpty)
{
    const int item = std::max(0, cbOptions->currentIndex());
    const Switches& s = ItemSwitches[item];
    dm_->System.first();
    const QDate dmid = dm_->System.eof() ? QDate() : dm_->System.field("DMID").asDate();
    layout_->SetValues(s.mid, s.current, s.additions, evenWhenEmpty, s.groups, s.counts, dmid);
    return dm_->Rpt18Initialise(s.mid, s.current, s.additions, evenWhenEmpty, s.groups);
}

bool TVclValue::ReportSetVars() { return SetFlags(previewing_); }

report::Report& TVclValue::Layout() { return layout_->report(); }

void TVclValue::excelClick()
{
    // For the submission item the Excel button sends the return instead of writing a workbook.
    if (cbOptions->currentIndex() == 5) {
        SubmitMID();
        return;
    }
    btnExcelClick();
    dm_->Vehicle.setFiltered(false);
}

bool TVclValue::btnMIDClick()
{
    // Fewer than six items means the constructor did not offer the submission. A dialog started
    // automatically has nothing else to do, so it closes.
    if (cbOptions->count() < 6) {
        if (automatic())
            CloseChildScreen(this);
        return false;
    }
    // Selected first so that a later SetFlags finds the submission's switches.
    cbOptions->setCurrentIndex(5);
    return SubmitMID();
}

bool TVclValue::SubmitMID()
{
    QString question = QStringLiteral("Do you want to submit the MID report");
    if (mode_ == QLatin1String("AUTO"))
        question = QStringLiteral("The MID report must be submitted today\n") + question;
    // A refusal leaves the dialog open for a user who came from the reports menu, but closes it in
    // the automatic modes.
    if (!platform::askYesNo(question)) {
        if (automatic())
            CloseChildScreen(this);
        return false;
    }
    TFileTransfer* transfer = transfer_;
    QString site = siteNumber_;
    // Without a main window transfer stays null, and the message further down is shown in place of
    // a submission.
    if (!transferSet_) {
        if (TMain* main = TMain::Instance()) {
            transfer = &main->FileTransfer();
            site = main->SiteNumber();
        }
    }
    bool sent = false;
    if (transfer) {
        Options->setEnabled(false);
        ButtonBar->setEnabled(false);
        TMidReturn mid(*dm_, *layout_, *transfer);
        ZipMemo->clear();
        ZipProgress->setValue(0);
        ZipPanel->show();
        // An empty line or a negative percentage means no news of that kind, so the memo or the
        // bar keeps what it shows.
        mid.ZipProgress = [this](const QString& line, int percent) {
            if (!line.isEmpty())
                ZipMemo->appendPlainText(line);
            if (percent >= 0)
                ZipProgress->setValue(percent);
        };
        // Zipped: the options and the zip's progress make way while the archive is sent and
        // the vehicles are marked, each shown by its registration.
        mid.Zipped = [this] {
            ZipPanel->hide();
            Options->hide();
            ButtonBar->setEnabled(false);
        };
        mid.Updating = [this](const QString& registration) {
            UpdateReg->setText(registration);
            UpdatePanel->show();
            // Painted at once, because the marking loop may not return to the event loop between
            // vehicles.
            UpdatePanel->repaint();
        };
        sent = reportdialogs::guarded([&] { return mid.Submit(site, TMain::DebuggingOn()); });
        // Done whether or not the submission succeeded, since the callbacks may have hidden the
        // options.
        UpdatePanel->hide();
        Options->show();
        ButtonBar->setEnabled(true);
        Options->setEnabled(true);
    } else {
        platform::showOk(QStringLiteral("The MID information was not sent"));
    }
    dm_->Vehicle.setFiltered(false);
    // After a submission the window closes.
    db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
    return sent;
}

bool TVclValue::RestoresMenu() const { return mode_ != QLatin1String("AUTO"); }

void TVclValue::ReportClose()
{
    if (!dm_)
        return;
    // The order matters: the layout refers to the module and goes first, and the module is deleted
    // only after its System table has been read for the main window.
    dm_->SetActive(false);
    dm_->QRVclValue = nullptr;
    layout_.reset();
    // Started by the program: the MID and quotation state are worked out again from the
    // site record, which the submission may have changed.
    TMain* main = TMain::Instance();
    if (main && automatic() && !MainState().GetFatalError() && dm_->System.isOpen()) {
        reportdialogs::guarded([this, main] {
            dm_->System.first();
            if (!dm_->System.eof()) {
                // first() only positions on the record; refresh() reads it again, so that
                // CheckLocalServer sees its present contents.
                dm_->System.refresh();
                main->CheckLocalServer(dm_->System);
            }
            return true;
        });
        main->VemkoOk();
    }
    // Closed before the exclusive setting made in the constructor is taken back.
    dm_->Vehicle.close();
    dm_->Vehicle.setExclusive(false);
    delete dm_;
    dm_ = nullptr;
}
