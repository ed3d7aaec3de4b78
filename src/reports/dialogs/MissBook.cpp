/*
 * Runs one of four booking lists in a single dialog, chosen by the run mode, and also previews the
 * overdue agreements without that dialog. The constructor reads the mode, builds the date field
 * and calls create(), which opens the tables, fits the captions, number column and date to the
 * mode and checks that there is something to list. Each later run goes through StartReport(),
 * which works the list out again with the date then in the field.
 */
#include "reports/dialogs/MissBook.h"

#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/DateFunctions.h"
#include "platform/MessageResponder.h"
#include "report/PreviewDialog.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmreport/BookingLists.h"
#include "reports/dmreport/DMReport.h"
#include "reports/layouts/QRMissBook.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TMissBook::TMissBook(QWidget* parent)
    : TReportDialog(QStringLiteral("Booking Reports"), parent)
{
    setObjectName(QStringLiteral("TMissBook"));
    btnExcel->hide();
    // toInt gives 0 for blank or non-numeric text, so that falls back to mode 1 just as an
    // out-of-range 7 does.
    mode_ = MainState().GetLocation(TMainState::LocRunMode).trimmed().toInt();
    if (mode_ < 1 || mode_ > 4)
        mode_ = 1;

    AdvPanel = new QFrame(Options);
    AdvPanel->setObjectName(QStringLiteral("AdvPanel"));
    AdvCaption = new QLabel(AdvPanel);
    AdvCaption->setObjectName(QStringLiteral("AdvCaption"));
    AdvTo = new QLineEdit(AdvPanel);
    AdvTo->setObjectName(QStringLiteral("AdvTo"));
    // The slashes are fixed and only digits can be typed; the space after the semicolon makes
    // unfilled places show as blanks.
    AdvTo->setInputMask(QStringLiteral("99/99/9999; "));
    auto* row = new QHBoxLayout(AdvPanel);
    row->addWidget(AdvCaption);
    row->addWidget(AdvTo);
    row->addStretch(1);
    Options->layout()->addWidget(AdvPanel);

    dm_ = new TDMReport(this);
    layout_ = std::make_unique<TQRMissBook>(*dm_);
    // create() comes last because it writes to the panel, the module and the layout made above.
    CreateDone(reportdialogs::guarded([this] { return create(); }));
}

TMissBook::~TMissBook() { CloseReport(); }

bool TMissBook::create()
{
    // The chain stops at the first table that does not open; the false result makes CreateDone
    // close the window.
    if (!TDMReport::Open(dm_->Group, QStringLiteral("GROUP"), QStringLiteral("Group"))
        || !TDMReport::Open(dm_->Renter, QStringLiteral("RENTER"), QStringLiteral("Renter"))
        || !TDMReport::Open(dm_->Company, QStringLiteral("ID"), QStringLiteral("Company"))
        || !TDMReport::Open(dm_->Booking, QStringLiteral("STATUS"), QStringLiteral("Booking")))
        return false;
    dm_->SetActive(true, mode_);
    const QDate today = db::today();
    const BookingListMode m = BookingListFor(mode_, today);
    caption_ = m.caption;
    setWindowTitle(caption_);
    layout_->SetNumberColumn(m.numberHeading, m.numberField);
    AdvCaption->setText(m.dateCaption);
    // A mode without a default date starts with an empty field.
    AdvTo->setText(m.defaultDate.isValid() ? FormatDateDMY(m.defaultDate) : QString());
    AdvPanel->setVisible(m.dateShown);
    if (!OpenBookingList(*dm_, mode_, today)) {
        platform::showOk(QStringLiteral("There are no ") + caption_ + QStringLiteral(" to list"));
        return false;
    }
    layout_->SetTitle(caption_);
    layout_->CompanyName->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
    layout_->UserName->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    return true;
}

bool TMissBook::AdvToExit() { return ValidateDateEdit(AdvTo, true, QStringLiteral("date")); }

bool TMissBook::StartReport()
{
    if (!dm_)
        return false;
    QDate date;
    // Mode 1 skips the date check and passes an invalid QDate on. In modes 2 to 4 a refused date
    // ends the run before the list is touched.
    if (mode_ != 1) {
        if (!AdvToExit())
            return false;
        date = SafeStrToDate(AdvTo->text());
    }
    bool found = false;
    const QString title = RunBookingList(*dm_, mode_, db::today(), date, &found);
    layout_->SetTitle(title);
    // The list had entries when the window opened, but another date may leave none, so this is
    // tested on each run.
    if (!found) {
        platform::showOk(QStringLiteral("There are no ") + caption_ + QStringLiteral(" to list"));
        return false;
    }
    return true;
}

report::Report& TMissBook::Layout() { return layout_->report(); }

void TMissBook::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false, 0);
    layout_.reset();
    // The flag lives in the shared state, which outlasts this dialog, so closing has to switch it
    // off.
    MainState().SetFlags(TMainState::FlagLogonMode, false);
    delete dm_;
    dm_ = nullptr;
}

// Module and layout are locals, with the module declared first so that the layout is destroyed
// before it. The pages are prepared in full before the preview opens, and a failure on the way
// ends the call without a preview.
void PreviewOverdueList(QWidget* parent, const QString& userName)
{
    TDMReport module;
    TQRMissBook layout(module);
    if (!OpenOverdueList(module, db::today()))
        return;
    layout.SetNumberColumn(QStringLiteral("Ag. no."), QStringLiteral("RA_NO"));
    layout.SetTitle(QStringLiteral("Overdue agreements"));
    layout.CompanyName->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
    layout.UserName->setCaption(QStringLiteral("User : ") + userName);
    report::PreparedReport prepared;
    if (!reportdialogs::guarded([&] {
            prepared = layout.report().prepare();
            return true;
        }))
        return;
    report::PreviewDialog preview(std::move(prepared), parent);
    preview.setObjectName(QStringLiteral("OverduePreview"));
    SetupPreview(preview);
    preview.exec();
}
