/*
 * Shows the chargeable extras in a grid with a bound form below, and switches the page between
 * browsing and editing. The data link drives it through hooks: starting an edit leads to
 * ExtraBeforeEdit, a post or cancel leads back through MRead2, and a change of data sets the locks
 * in DBECode2Change. The buttons act on the link alone, so the page's state follows the link's
 * hooks and not the clicks. The set-up data is held by reference and must outlive the page.
 */
#include "master/setup/ExtrasPage.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "dataui/DataNavigator.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/shell/AskBoxes.h"
#include "master/setup/FormHelpers.h"
#include "master/setup/SetupData.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace setupform;

TExtrasPage::TExtrasPage(TSetupData& data, QWidget* parent) : QWidget(parent), data_(data)
{
    dataui::DataLink* link = data_.ExtraLink.get();
    // VATRate is worked out from the record's VAT code by ExtraCalcFields; the grid column and the
    // label beside the code both show it.
    link->addCalculatedField("VATRate");
    link->calcFields = [this] { ExtraCalcFields(); };
    link->beforeEdit = [this] { return ExtraBeforeEdit(); };
    link->afterPost = [this] { MRead2(); };
    link->afterCancel = [this] { MRead2(); };
    link->dataChange = [this] { DBECode2Change(); };

    ExtraGrid = new dataui::DataGrid;
    ExtraGrid->setLink(link);
    ExtraGrid->setSeekOnKey(true);
    ExtraGrid->addColumn("ITEM", "Code");
    ExtraGrid->addColumn("DESC", "Description");
    ExtraGrid->addColumn("COST", "Cost", 2);
    ExtraGrid->addColumn("VAT", "VAT code");
    ExtraGrid->addColumn("VATRate", "VAT rate");
    Navigator = new dataui::DataNavigator;
    Navigator->setLink(link);
    Navigator->setVisibleButtons({dataui::DataNavigator::First, dataui::DataNavigator::Prior,
                                  dataui::DataNavigator::Next, dataui::DataNavigator::Last});

    auto* details = new QWidget;
    auto* f = new QFormLayout(details);
    ExtraCode = addShown(f, "Extras code", link, "ITEM");
    ExtraDesc = addEdit(f, "Description", link, "DESC");
    ExtraCost = addEdit(f, "Cost", link, "COST");
    ExtraCost->setDecimals(2);
    // The code and its rate share one row, so this control is built by hand, including the object
    // name that addEdit would otherwise set.
    auto* vatRow = new QWidget;
    auto* h = new QHBoxLayout(vatRow);
    h->setContentsMargins(0, 0, 0, 0);
    ExtraVAT = new dataui::FieldEdit(link, "VAT");
    ExtraVAT->setObjectName("VAT");
    ExtraVAT->setMaximumWidth(40);
    ExtraVATRate = new dataui::FieldLabel(link, "VATRate");
    h->addWidget(ExtraVAT);
    h->addWidget(ExtraVATRate);
    h->addStretch();
    addRow(f, "VAT code", vatRow);
    ExtraIPT = addEdit(f, "Insurance premium tax %age", link, "IPTRATE");
    ExtraNominal = addEdit(f, "Nominal code", link, "NOMINAL");
    RentRev = addCheck(f, "Add to rental revenue", link, "RENTREV");
    Insure = addCheck(f, "Add to insurable revenue", link, "INSURE");
    Allow = addCheck(f, "Charge this extra", link, "ALLOW");
    Multi = addCheck(f, "Charge per day", link, "MULTI");
    Prompt = addCheck(f, "Auto prompt on booking entry", link, "PROMPT");

    btnAccept2 = new QPushButton("Accept");
    btnReject2 = new QPushButton("Reject");
    connect(btnAccept2, &QPushButton::clicked, this, &TExtrasPage::btnAccept2Click);
    connect(btnReject2, &QPushButton::clicked, this, &TExtrasPage::btnReject2Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Navigator);
    buttons->addStretch();
    buttons->addWidget(btnAccept2);
    buttons->addWidget(btnReject2);

    auto* layout = new QVBoxLayout(this);
    // The grid alone has a stretch factor, so it takes the spare height while it is shown.
    layout->addWidget(ExtraGrid, 1);
    layout->addWidget(details);
    layout->addLayout(buttons);
}

// Called once the controls exist, to set the locks for the current record and start the page in
// read mode.
void TExtrasPage::FormCreate()
{
    DBECode2Change();
    MRead2();
}

// During an edit the grid is hidden and the navigator disabled, which keeps the user on the record
// being changed until Accept or Reject ends the edit.
void TExtrasPage::setReadMode(bool read)
{
    ExtraGrid->setVisible(read);
    btnAccept2->setEnabled(!read);
    btnReject2->setEnabled(!read);
    Navigator->setEnabled(read);
}

// Never refuses the edit: it marks the extras as changed, turns the page to editing and tells
// listeners before returning true.
bool TExtrasPage::ExtraBeforeEdit()
{
    data_.SetUnchanged(TSetupData::Extras, false);
    setReadMode(false);
    emit editStateChanged();
    return true;
}

// Common end of an edit, whether posted or cancelled, and also the page's starting state.
// Listeners are told last, when the unchanged mark and the buttons are already up to date.
void TExtrasPage::MRead2()
{
    data_.SetUnchanged(TSetupData::Extras, true);
    setReadMode(true);
    Navigator->updateButtons();
    emit editStateChanged();
}

void TExtrasPage::DBECode2Change()
{
    // A definition that comes from the scheme keeps its description, tax and charging boxes;
    // its VAT code may be changed only at an Irish site.
    const bool locked = data_.ExtraLink->hasRecord() && data_.ExtDefs.field("LCHANGE").asBoolean();
    // Counts as not Irish while the system table is closed, so the VAT code then stays locked on a
    // scheme definition.
    const bool irish = data_.System.isOpen() && data_.System.field("IRISH").asBoolean();
    ExtraDesc->setReadOnly(locked);
    ExtraIPT->setReadOnly(locked);
    ExtraVAT->setReadOnly(locked && !irish);
    // Cost, nominal code and the auto prompt box are left out of the locking, so they can be
    // changed on a scheme definition as well.
    for (dataui::FieldCheckBox* box : {RentRev, Insure, Allow, Multi})
        box->setEnabled(!locked);
}

// Writes the rate as text, looked up afresh from the VAT code of the definition table's current
// record.
void TExtrasPage::ExtraCalcFields()
{
    const int code = static_cast<int>(data_.ExtDefs.field("VAT").asInteger());
    data_.ExtraLink->setCalculated("VATRate", VATRateOfCode(code).toPlainString());
}

void TExtrasPage::btnAccept2Click() { setupform::confirmAndPost(*data_.ExtraLink); }

void TExtrasPage::btnReject2Click() { setupform::confirmAndReject(*data_.ExtraLink); }

// Posts without the question that Accept asks; the link's result is passed on so that the caller
// can tell whether the save went through.
bool TExtrasPage::SaveOnClose() { return data_.ExtraLink->post(); }

// Drops the pending change without asking, unlike Reject.
void TExtrasPage::DiscardOnClose() { data_.ExtraLink->cancel(); }
