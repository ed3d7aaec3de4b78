/*
 * Lists vehicles by status, with a second choice for status 4. The radio buttons act on the
 * module's Vehicle table directly: VclStatClick sets the scope to one status and SoldTypeClick
 * narrows that scope with a filter. By the time ReportSetVars runs the rows are therefore already
 * chosen, and it passes on only the status number and its text.
 */
#include "reports/dialogs/VehicleStatus.h"

#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRVehicleStatus.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A null filter stands for no restriction.
struct SoldKind {
    const char* text;
    const char* filter;
};
// The position is the button id in SoldType; VclStatClick relies on the unfiltered entry being
// number 3.
const SoldKind soldKinds[] = {{"Owned vehicle sold", "!LEASE AND !TEMPORARY"},
                              {"Leased vehicle returned", "LEASE"},
                              {"Temporary vehicle off fleet", "TEMPORARY"},
                              {"All of the above", nullptr}};

// Gives the buttons the ids 0, 1, 2 and so on in the order of items, so an id can be used as an
// index or a status. The box owns the group and the buttons.
QButtonGroup* radioGroup(QGroupBox* box, const QStringList& items)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return group;
}

} // namespace

TVehicleStatus::TVehicleStatus(QWidget* parent)
    : TReportDialog(QStringLiteral("Vehicle Status"), parent)
{
    setObjectName(QStringLiteral("TVehicleStatus"));
    reportdialogs::hideToolButton(ButtonBar, btnExcel);
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    VclStatBox = new QGroupBox(QStringLiteral("Vehicle status"), Options);
    VclStatBox->setObjectName(QStringLiteral("VclStat"));
    QStringList statuses;
    for (int s = 0; s <= 6; ++s)
        statuses << TDMTarq::Rpt15StatusText(s);
    VclStat = radioGroup(VclStatBox, statuses);
    SoldTypeBox = new QGroupBox(QStringLiteral("Types of vehicle no longer on fleet"), Options);
    SoldTypeBox->setObjectName(QStringLiteral("SoldType"));
    QStringList kinds;
    for (const SoldKind& k : soldKinds)
        kinds << QString::fromLatin1(k.text);
    SoldType = radioGroup(SoldTypeBox, kinds);
    options->addWidget(VclStatBox);
    options->addWidget(SoldTypeBox);
    options->addStretch();
    SoldTypeBox->hide();

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRVehicleStatus>(*dm_);
    dm_->QRVehicleStatus = layout_.get();
    BindProgress(QStringLiteral("Processing unit"), dm_->Vehicle, QStringLiteral("UNIT"));
    bool ok = dm_->Rpt15Create(false);
    if (ok)
        ok = reportdialogs::guarded([this] {
            // In this order the first row supplies the status to start with, so the dialog opens
            // on one that has vehicles.
            dm_->Vehicle.setIndexName(QStringLiteral("STATUS"));
            dm_->Vehicle.first();
            if (dm_->Vehicle.eof()) {
                platform::showOk(QStringLiteral("There are no vehicles to list"));
                return false;
            }
            const int status = static_cast<int>(dm_->Vehicle.field("STATUS").asInteger());
            // button() returns null for a status outside 0 to 6, and then no button is checked.
            if (QAbstractButton* b = VclStat->button(status))
                b->setChecked(true);
            // Called by hand because setChecked does not emit idClicked, and the connections are
            // made only further down.
            VclStatClick();
            return true;
        });
    connect(VclStat, &QButtonGroup::idClicked, this, [this](int) { VclStatClick(); });
    connect(SoldType, &QButtonGroup::idClicked, this, [this](int) { SoldTypeClick(); });
    CreateDone(ok);
}

TVehicleStatus::~TVehicleStatus() { CloseReport(); }

void TVehicleStatus::VclStatClick()
{
    const int status = VclStat->checkedId();
    SoldTypeBox->setVisible(status == 4);
    reportdialogs::guarded([&] {
        db::Table& v = dm_->Vehicle;
        // A filter left by SoldTypeClick must go first: after LEASE under status 4, a change to
        // status 0 would otherwise list leased vehicles only.
        SetFilter(v, QString(), false);
        v.setIndexName(QStringLiteral("STATUS"));
        // The same value at both ends keeps exactly one status.
        v.setScope(QString::number(status), QString::number(status));
        v.first();
        if (v.eof()) {
            platform::showOk(TDMTarq::Rpt15NoneMessage(status));
            VclStatBox->setFocus();
        } else if (status == 4) {
            // This emits no idClicked, so SoldTypeClick does not run; it need not, as the filter
            // has just been cleared and entry 3 has none.
            SoldType->button(3)->setChecked(true);
        }
        return true;
    });
}

void TVehicleStatus::SoldTypeClick()
{
    const int kind = SoldType->checkedId();
    // checkedId() is -1 while no button is checked, which would index before the array.
    if (kind < 0)
        return;
    reportdialogs::guarded([&] {
        db::Table& v = dm_->Vehicle;
        const char* filter = soldKinds[kind].filter;
        // The scope set by VclStatClick stays in force, so the filter chooses among the vehicles
        // of status 4.
        SetFilter(v, filter ? QString::fromLatin1(filter) : QString(), true);
        v.first();
        if (v.eof()) {
            platform::showOk(QStringLiteral("There are no ")
                             + (filter ? QString::fromLatin1(soldKinds[kind].text) : QStringLiteral("Vehicles off fleet")));
            VclStatBox->setFocus();
        }
        return true;
    });
}

bool TVehicleStatus::ReportSetVars()
{
    const int status = VclStat->checkedId();
    dm_->Rpt15SetParams(status, TDMTarq::Rpt15StatusText(status));
    return true;
}

void TVehicleStatus::ReportInitialise() {}

report::Report& TVehicleStatus::Layout() { return layout_->report(); }

QString TVehicleStatus::ExportFileName() const { return QStringLiteral("VehicleStatus.xlsx"); }

void TVehicleStatus::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    // The module's pointer is cleared before the layout it points to is destroyed, and the layout
    // goes before the module it refers to.
    dm_->QRVehicleStatus = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
