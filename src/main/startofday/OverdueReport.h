#pragma once
// The printed list of agreements overdue for return or not invoiced that the logon box
// previews. It is the booking lists' layout over a general-report data module, which live in
// the reports library: that library installs the preview here when it registers its screens.
#include <QString>
#include <functional>

class QWidget;

// Previews the day's overdue list modally over `parent`, headed "User : " + userName; does
// nothing when the list's tables cannot be opened.
using OverdueListPreview = std::function<void(QWidget* parent, const QString& userName)>;
void SetOverdueListPreview(OverdueListPreview preview);
// The installed preview (empty when none: the list is skipped).
const OverdueListPreview& GetOverdueListPreview();
