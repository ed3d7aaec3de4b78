#pragma once
// Small operations on controls shared by many screens.
#include "db/Table.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
namespace report {
class PreviewDialog;
}

QString ListBoxSelection(const QListWidget* list);  // selected item's text; empty when none
QString ComboBoxSelection(const QComboBox* combo);  // selected item's text; empty when none
// Item i is ticked when character i of the text is "Y"; missing characters count as "N".
void SetCheckGroupFlags(const QList<QCheckBox*>& group, const QString& flags);
// 20 characters of "N", with "Y" where an item is ticked (at most 20 items).
QString GetCheckGroupFlags(const QList<QCheckBox*>& group);
// The items, each cut or padded with blanks to 12 characters, joined by line breaks.
QString ListBoxText(const QListWidget* list);
void SelectAllText(QLineEdit* edit);
// Red when the flag is set and the label is visible (its own visibility), black otherwise.
void HighlightLabel(QLabel* label, bool flag);
// Asks before the vehicle's mileage is changed to the edit's value; true when it may be kept.
// `vehicles` is in edit state; on Yes its MILEAGE takes the new value.
bool ConfirmMileageChange(const QLineEdit* edit, db::Table& vehicles);
// Preview options of every printed report: no search box and no thumbnails (the preview has
// neither), PDF as the default save type (its default), and an initial zoom of 100 %.
void SetupPreview(report::PreviewDialog& preview);
