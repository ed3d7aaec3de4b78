/*
 * Shows statement-of-income lines read-only, with the twelve monthly amounts of two years for the
 * current line. A single DataLink over SData joins the parts: the grid and the navigator share it,
 * it works out the category and description, and its scroll and change callbacks run ShowLine to
 * refill the labels. When a table cannot be opened the widgets are still built, but stay unlinked,
 * and the screen asks to be closed. FormClose undoes everything once, whether the close event or
 * the destructor comes first.
 */
#include "reports/dialogs/SIInput.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "dataui/DataNavigator.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "platform/MessageResponder.h"
#include "reports/dmtarq/DMTarq.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TSIInput::TSIInput(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TSIInput"));
    QString caption = MainState().GetLocation(TMainState::LocScreenCaption);
    if (caption.isEmpty())
        caption = QStringLiteral("View known costs");
    setWindowTitle(caption);
    if (TMain* m = TMain::Instance())
        m->SetMenuItems(false, caption);

    dm_ = new TDMTarq(this);
    // The definitions first, then the lines, so the first table that fails is the one named.
    try {
        // The && chain stops at the first failure, so Rpt08Create runs only with both tables open.
        // A DbError counts as a failure as well, after its message has been shown.
        opened_ = OpenTable(dm_->SDef, QStringLiteral("INCODE"), DataFolder, QStringLiteral("Statement of income defs"))
            && OpenTable(dm_->SData, QStringLiteral("SDATA"), DataFolder, QStringLiteral("Statement of income data"))
            && dm_->Rpt08Create(true);
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        opened_ = false;
    }
    // Made even when opening failed; ShowLine checks opened_ before it uses the link.
    link_ = std::make_unique<dataui::DataLink>(dm_->SData);
    link_->addCalculatedField(QStringLiteral("Category"));
    link_->addCalculatedField(QStringLiteral("Description"));
    // SDataCalcFields takes no argument: it works from the module itself, and both columns are
    // filled from one call. ShowLine uses the same function, so grid and labels agree.
    link_->calcFields = [this] {
        const TDMTarq::SDataFields f = dm_->SDataCalcFields();
        link_->setCalculated(QStringLiteral("Category"), f.Category);
        link_->setCalculated(QStringLiteral("Description"), f.Description);
    };
    link_->afterScroll = [this] { ShowLine(); };
    link_->dataChange = [this] { ShowLine(); };

    Grid = new dataui::DataGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Navigator = new dataui::DataNavigator(this);
    Navigator->setObjectName(QStringLiteral("Navigator"));
    Navigator->setVisibleButtons({dataui::DataNavigator::First, dataui::DataNavigator::Prior,
                                  dataui::DataNavigator::Next, dataui::DataNavigator::Last});
    CategoryText = new QLabel(this);
    CategoryText->setObjectName(QStringLiteral("CategoryText"));
    DescriptionText = new QLabel(this);
    DescriptionText->setObjectName(QStringLiteral("DescriptionText"));
    auto* months = new QGridLayout;
    months->addWidget(new QLabel(QStringLiteral("This year"), this), 1, 0);
    months->addWidget(new QLabel(QStringLiteral("Last Year"), this), 2, 0);
    const int yearEnd = MainState().PeriodNumbers(TMainState::PeriodYearEnd);
    for (int p = 0; p < 12; ++p) {
        // Column 0 holds the row captions, so period p + 1 goes in column p + 1. For p = 0 that is
        // period 1 in column 1, with labels named M1 and L1 like the fields ShowLine reads. The
        // year-end number is passed along so that the caption can name the month belonging to that
        // period.
        MonthCaption[p] = new QLabel(PeriodMonthName(p + 1, yearEnd), this);
        ThisYear[p] = new QLabel(this);
        ThisYear[p]->setObjectName(QStringLiteral("M%1").arg(p + 1));
        LastYear[p] = new QLabel(this);
        LastYear[p]->setObjectName(QStringLiteral("L%1").arg(p + 1));
        for (QLabel* l : {MonthCaption[p], ThisYear[p], LastYear[p]})
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        months->addWidget(MonthCaption[p], 0, p + 1);
        months->addWidget(ThisYear[p], 1, p + 1);
        months->addWidget(LastYear[p], 2, p + 1);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &TSIInput::btnCloseClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addWidget(Navigator);
    layout->addWidget(CategoryText);
    layout->addWidget(DescriptionText);
    layout->addLayout(months);
    layout->addWidget(close, 0, Qt::AlignRight);

    // Without its tables the screen cannot work. It stays unlinked, and its closing is handed to
    // whenNotWaiting instead of being done directly in the constructor.
    if (!opened_) {
        db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
        return;
    }
    Grid->setLink(link_.get());
    Grid->addColumn(QStringLiteral("Category"), QStringLiteral("Category"));
    Grid->addColumn(QStringLiteral("Description"), QStringLiteral("Description"));
    Navigator->setLink(link_.get());
    link_->first();
    ShowLine();
}

// Covers a screen destroyed without a close event. With closed_ already set the teardown is
// skipped, as it must not run twice.
TSIInput::~TSIInput()
{
    if (!closed_)
        FormClose();
}

// Refills the labels from the record the link stands on. The checks at the top matter because
// callbacks can arrive while the tables are not usable; without a current record every label is
// blanked, so no amounts of an earlier line remain.
void TSIInput::ShowLine()
{
    if (!opened_ || !dm_ || !dm_->SData.isOpen())
        return;
    const bool on = link_->hasRecord();
    const TDMTarq::SDataFields f = on ? dm_->SDataCalcFields() : TDMTarq::SDataFields();
    CategoryText->setText(f.Category);
    DescriptionText->setText(f.Description);
    for (int p = 0; p < 12; ++p) {
        ThisYear[p]->setText(on ? FormatCurr(QStringLiteral("%1.2f"), dm_->SData.field(QStringLiteral("M%1").arg(p + 1)).asCurrency())
                                : QString());
        LastYear[p]->setText(on ? FormatCurr(QStringLiteral("%1.2f"), dm_->SData.field(QStringLiteral("L%1").arg(p + 1)).asCurrency())
                                : QString());
    }
}

void TSIInput::btnCloseClick() { CloseChildScreen(this); }

// Order matters here: the grid and navigator let go of the link first, then the link is freed
// while the table it refers to still exists, and the module that owns the table goes last. closed_
// is set at the very start, so a second caller finds the work already claimed. The main window's
// menu items, switched off in the constructor, come back at the end.
void TSIInput::FormClose()
{
    closed_ = true;
    Grid->setLink(nullptr);
    Navigator->setLink(nullptr);
    link_.reset();
    if (dm_) {
        dm_->SetActive(false);
        dm_->CloseTables();
        delete dm_;
        dm_ = nullptr;
    }
    if (TMain* m = TMain::Instance())
        m->SetMenuItems(true, QString());
}

void TSIInput::closeEvent(QCloseEvent* event)
{
    if (!closed_)
        FormClose();
    event->accept();
}
