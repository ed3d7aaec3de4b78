#pragma once
// The bookings an agreement query found, as rows of a read-only table model: the booking's
// stored fields and the values worked out from the lookup tables. A row is read and worked
// out only when it is shown (and kept while it stays in view), so a large result costs no
// more than the rows on screen.
#include "booking/query/AgQueryCore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <vector>

class TAgResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TAgResultModel(QObject* parent = nullptr);

    // The booking cursor and lookups the rows are read through (owned by the caller).
    void setSources(db::Table* booking, agquery::Lookups* lookups);
    void setColumns(const QList<agquery::Column>& columns);
    void setRows(std::vector<qint64> recnos);
    const std::vector<qint64>& rows() const { return recnos_; }
    // Forgets the rows worked out (their bookings may have changed).
    void reread();

    // Puts the booking cursor on the row's record; false when it is gone.
    bool moveTo(int row) const;
    // A value of a row by field name (stored or worked out).
    QVariant value(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        agquery::RowTexts texts;
        QHash<QString, QString> shown; // the stored fields shown, as texts
    };
    const Row* row(int r) const;
    QString storedText(const QString& field) const;

    db::Table* booking_ = nullptr;
    agquery::Lookups* lookups_ = nullptr;
    QList<agquery::Column> columns_;
    std::vector<qint64> recnos_;
    mutable QHash<int, Row> cache_;
};
