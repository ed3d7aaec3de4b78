#include "main/genfunc/ControlFunctions.h"

#include "main/genfunc/MoneyFunctions.h"
#include "platform/MessageResponder.h"
#include "report/PreviewDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
// Currency as the platform writes it: no trailing zeros, no decimal point for whole numbers.
QString currText(Currency c)
{
    QString s = c.toString(4);
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
        s.chop(1);
    return s;
}
} // namespace

QString ListBoxSelection(const QListWidget* list)
{
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    return item && item->isSelected() ? item->text() : QString();
}

QString ComboBoxSelection(const QComboBox* combo)
{
    return combo && combo->currentIndex() >= 0 ? combo->currentText() : QString();
}

void SetCheckGroupFlags(const QList<QCheckBox*>& group, const QString& flags)
{
    for (int i = 0; i < group.size(); ++i)
        group[i]->setChecked(i < flags.size() && flags[i] == 'Y');
}

QString GetCheckGroupFlags(const QList<QCheckBox*>& group)
{
    QString s(20, 'N');
    for (int i = 0; i < group.size() && i < 20; ++i)
        if (group[i]->isChecked())
            s[i] = 'Y';
    return s;
}

QString ListBoxText(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text().left(12).leftJustified(12, ' ');
    return lines.join('\n');
}

void SelectAllText(QLineEdit* edit) { edit->setSelection(0, 99999); }

void HighlightLabel(QLabel* label, bool flag)
{
    QPalette p = label->palette();
    // Visible is the label's own visibility: a label on a page that is not open, or in a panel
    // hidden for now, keeps its mark for when it shows.
    p.setColor(QPalette::WindowText, flag && !label->isHidden() ? Qt::red : Qt::black);
    label->setPalette(p);
}

bool ConfirmMileageChange(const QLineEdit* edit, db::Table& vehicles)
{
    const Currency entered = SafeStrToCurr(edit->text());
    const Currency stored = vehicles.field("MILEAGE").asCurrency();
    if (entered == stored)
        return true;
    const bool yes = platform::askYesNo("Do you really want to change the mileage on this vehicle from " +
                                        currText(stored) + " to " + currText(entered));
    if (yes)
        vehicles.field("MILEAGE").setAsCurrency(entered);
    return yes;
}

void SetupPreview(report::PreviewDialog& preview) { preview.setZoom(1.0); }
