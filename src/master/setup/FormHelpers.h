#pragma once
// Small builders for the set-up screen's forms: a caption and a bound control per row.
#include <QString>

class QFormLayout;
class QLabel;
class QTabWidget;
class QWidget;

namespace dataui {
class DataLink;
class FieldCheckBox;
class FieldEdit;
class FieldLabel;
class FieldMemo;
} // namespace dataui

namespace setupform {

// A row of a form; the caption's label is returned.
QLabel* addRow(QFormLayout* form, const QString& caption, QWidget* control);
// An edited field.
dataui::FieldEdit* addEdit(QFormLayout* form, const QString& caption, dataui::DataLink* link, const QString& field,
                           QLabel** captionLabel = nullptr);
// A field that is only shown.
dataui::FieldLabel* addShown(QFormLayout* form, const QString& caption, dataui::DataLink* link,
                             const QString& field, int decimals = -1, QLabel** captionLabel = nullptr);
// A logical field as a check box carrying its own caption.
dataui::FieldCheckBox* addCheck(QFormLayout* form, const QString& caption, dataui::DataLink* link,
                                const QString& field);
// Accept of a page's pending change: "Confirm record changes" — Yes posts, No drops it.
void confirmAndPost(dataui::DataLink& link);
// Reject of a page's pending change: "Do you really want to reject the amendments" — Yes drops it.
void confirmAndReject(dataui::DataLink& link);
// A new page of a tab widget with a form on it.
QFormLayout* addFormPage(QTabWidget* tabs, const QString& title, QWidget** page = nullptr);

} // namespace setupform
