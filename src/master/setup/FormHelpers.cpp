/*
 * Builds the rows and pages of the set-up forms and asks the questions behind Accept and Reject.
 * The field builders create a control bound to a link, name it after its field and hand it to the
 * form; edited and shown fields go through addRow for their caption. Controls are created without
 * a parent and get one from the layout's widget.
 */
#include "master/setup/FormHelpers.h"

#include "dataui/DataLink.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "main/shell/AskBoxes.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>

namespace setupform {

QLabel* addRow(QFormLayout* form, const QString& caption, QWidget* control)
{
    // The label is made here, not by the form, so that callers can keep it and change the caption
    // later.
    auto* label = new QLabel(caption);
    label->setBuddy(control);
    form->addRow(label, control);
    return label;
}

dataui::FieldEdit* addEdit(QFormLayout* form, const QString& caption, dataui::DataLink* link, const QString& field,
                           QLabel** captionLabel)
{
    auto* edit = new dataui::FieldEdit(link, field);
    edit->setObjectName(field);
    QLabel* label = addRow(form, caption, edit);
    if (captionLabel)
        *captionLabel = label;
    return edit;
}

dataui::FieldLabel* addShown(QFormLayout* form, const QString& caption, dataui::DataLink* link,
                             const QString& field, int decimals, QLabel** captionLabel)
{
    auto* shown = new dataui::FieldLabel(link, field);
    shown->setObjectName(field);
    // A negative count, the default, leaves the label's own number format alone; 0 is a real
    // setting.
    if (decimals >= 0)
        shown->setDecimals(decimals);
    QLabel* label = addRow(form, caption, shown);
    if (captionLabel)
        *captionLabel = label;
    return shown;
}

dataui::FieldCheckBox* addCheck(QFormLayout* form, const QString& caption, dataui::DataLink* link,
                                const QString& field)
{
    auto* box = new dataui::FieldCheckBox(caption, link, field);
    box->setObjectName(field);
    // The empty caption keeps the box in the control column, in line with the edits above and
    // below.
    form->addRow(QString(), box);
    return box;
}

QFormLayout* addFormPage(QTabWidget* tabs, const QString& title, QWidget** page)
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    tabs->addTab(w, title);
    if (page)
        *page = w;
    return form;
}

void confirmAndPost(dataui::DataLink& link)
{
    if (!link.isEditing())
        return;
    // No does not return to the edit: it cancels it, and the changes are lost.
    if (AskYesNo("Confirm record changes", true))
        link.post();
    else
        link.cancel();
}

void confirmAndReject(dataui::DataLink& link)
{
    if (!link.isEditing())
        return;
    // Here No leaves the edit open with its changes intact.
    if (AskYesNo("Do you really want to reject the amendments", false))
        link.cancel();
}

} // namespace setupform
