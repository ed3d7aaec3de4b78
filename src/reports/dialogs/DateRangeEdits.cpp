#include "reports/dialogs/DateRangeEdits.h"

#include "main/genfunc/DateFunctions.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QVBoxLayout>

TDateRangeEdits::TDateRangeEdits(QWidget* options, const QString& startCaption, const QString& endCaption,
                                 const QString& startName, const QString& endName)
    : QObject(options)
{
    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [edit, caption, name] : {std::tuple{&StartDate, startCaption, startName}, std::tuple{&EndDate, endCaption, endName}}) {
        *edit = new QLineEdit(options);
        (*edit)->setObjectName(name);
        (*edit)->setInputMask(QStringLiteral("99/99/9999"));
        (*edit)->installEventFilter(this);
        grid->addWidget(new QLabel(caption, options), row, 0);
        grid->addWidget(*edit, row, 1);
        ++row;
    }
    grid->setColumnStretch(2, 1);
    if (auto* layout = qobject_cast<QVBoxLayout*>(options->layout()))
        layout->addLayout(grid);
}

void TDateRangeEdits::SetDates(const QDate& start, const QDate& end)
{
    StartDate->setText(FormatDateDMY(start));
    EndDate->setText(FormatDateDMY(end));
}

bool TDateRangeEdits::Validate()
{
    validating_ = true;
    const bool ok = ValidateDateEdit(StartDate, false, QStringLiteral("report start date"))
                    && ValidateDateEdit(EndDate, false, QStringLiteral("report end date"));
    validating_ = false;
    return ok;
}

QDate TDateRangeEdits::Start() const { return SafeStrToDate(StartDate->text()); }
QDate TDateRangeEdits::End() const { return SafeStrToDate(EndDate->text()); }

namespace {

// Whether the focus, as it leaves `edit`, goes to another control of the edit's report window
// (the window being the edit's outermost parent inside the main window's child-window frame).
bool staysInWindow(QObject* edit)
{
    auto* w = qobject_cast<QWidget*>(edit);
    if (!w)
        return false;
    QWidget* form = w;
    while (form->parentWidget() && !qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        form = form->parentWidget();
    QWidget* next = QApplication::focusWidget();
    return next && next != w && form->isVisible() && form->isAncestorOf(next);
}

} // namespace

bool TDateRangeEdits::eventFilter(QObject* watched, QEvent* event)
{
    // A date is checked when the user leaves it for another control of the same window (not
    // when a message box or another window takes the focus, nor when the window closes).
    if (event->type() == QEvent::FocusOut && !validating_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && staysInWindow(watched)) {
            validating_ = true;
            if (watched == StartDate)
                ValidateDateEdit(StartDate, false, QStringLiteral("report start date"));
            else if (watched == EndDate)
                ValidateDateEdit(EndDate, false, QStringLiteral("report end date"));
            validating_ = false;
        }
    }
    return QObject::eventFilter(watched, event);
}
