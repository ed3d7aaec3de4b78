#include "reports/dialogs/DateRangeEdits.h"

#include "main/genfunc/DateFunctions.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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

bool TDateRangeEdits::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !validating_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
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
