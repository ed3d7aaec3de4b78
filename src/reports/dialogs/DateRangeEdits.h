#pragma once
// The two masked date edits (dd/mm/yyyy) of a report dialog's date range, with their captions
// on a row of the dialog's options. Each edit is checked when the user leaves it
// ("report start date", "report end date"); a run checks both again.
#include <QDate>
#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

class TDateRangeEdits : public QObject {
    Q_OBJECT
public:
    TDateRangeEdits(QWidget* options, const QString& startCaption, const QString& endCaption,
                    const QString& startName = QStringLiteral("StartDate"), const QString& endName = QStringLiteral("EndDate"));

    QLineEdit* StartDate = nullptr;
    QLineEdit* EndDate = nullptr;

    void SetDates(const QDate& start, const QDate& end);
    // Both dates checked; false (focus on the edit refused) when either is not a date.
    bool Validate();
    QDate Start() const;
    QDate End() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool validating_ = false;
};
