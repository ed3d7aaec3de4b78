#pragma once
// The bookings an agreement query found, as rows of a read-only table model: the booking's
// stored fields and the values worked out from the lookup tables. The search reads the rows'
// fields with it; the names and descriptions are worked out a block of rows at a time, when a
// row of the block is first shown, with one read of each kind of record the block names (kept
// while the result stands), so a large result costs no more than the blocks looked at. A row
// the view asks for while the window waits for the database server (it paints meanwhile) is
// shown empty, and worked out when the view asks again once the wait is over.
#include "booking/query/AgQueryCore.h"
#include "dataui/AskAfterWait.h"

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
    // The rows of a search with their fields as it read them (agquery::RunQuery).
    void setResult(std::vector<qint64> recnos, QList<agquery::BookingRow> rows);
    void clearRows() { setResult({}, {}); }
    const std::vector<qint64>& rows() const { return recnos_; }
    // Forgets the rows worked out (their bookings may have changed).
    void reread();

    // Puts the booking cursor on the row's record; false when it is gone.
    bool moveTo(int row) const;
    // A value of a row by field name (stored or worked out).
    QVariant value(int row, const QString& field) const;
    // The fields of a row as the search read them (empty for no such row), and its texts.
    agquery::BookingRow bookingRow(int row) const;
    agquery::RowTexts texts(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Rows worked out together.
    static constexpr int BlockRows = 1000;

private:
    struct Row {
        agquery::RowTexts texts;
        QHash<QString, QString> shown; // the stored fields shown, as texts
    };
    // The row, its block worked out first when it is not held. For the view (`forView`) a
    // block is not worked out while the window waits for the server: none then.
    const Row* row(int r, bool forView = false) const;
    void askAgain();
    QString storedText(const QString& field, const QVariant& value) const;

    db::Table* booking_ = nullptr;
    agquery::Lookups* lookups_ = nullptr;
    QList<agquery::Column> columns_;
    std::vector<qint64> recnos_;
    QList<agquery::BookingRow> values_;
    mutable QHash<int, std::vector<Row>> blocks_; // by block number
    dataui::AskAfterWait afterWait_;
};
