#pragma once
// A table model over a link's cursor for grids: row i is the i-th record in the cursor's
// order (active index, scope and filter), column j a table field or a calculated field.
//
// Rows are read lazily in blocks around what the view asks for; at most a few blocks are
// kept, so a table of any size costs the rows on screen. To read a block the cursor is moved
// quietly and put back (DataLink::CursorKeeper), which the link allows only in browse state
// on a record; until then rows not yet read show empty. The positions of block starts are
// remembered, so a later jump walks only from the nearest one. The cache is dropped when the
// link reports a change of rows (posts of new or moved records, deletes, order, scope,
// filter); a record posted in place is re-read on its own.
#include "dataui/AskAfterWait.h"
#include "dataui/DataLink.h"

#include <QAbstractTableModel>
#include <QColor>
#include <list>
#include <map>
#include <vector>

namespace dataui {

struct GridColumn {
    QString field;     // a field of the table or a calculated field of the link
    QString title;
    int decimals = -1; // fixed decimals for numbers (-1: the field's own)
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BlockSize = 128;
    static constexpr int MaxBlocks = 16;

    explicit GridModel(DataLink& link, QObject* parent = nullptr);

    DataLink& link() const { return link_; }
    void setColumns(const QList<GridColumn>& columns);
    void addColumn(const QString& field, const QString& title, int decimals = -1);
    const QList<GridColumn>& columns() const { return columns_; }
    // Colour of a column title (an invalid colour: the normal colour).
    void setTitleColor(int column, const QColor& color);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row of the cursor's current record; -1 when it has none or it is not among the rows.
    int currentRow() const;
    // Record number of a row; 0 when it cannot be read now.
    qint64 recNoAt(int row) const;
    // Makes the row's record current through the link (false when the link refuses).
    bool moveTo(int row);
    // Rows held in memory now.
    int cachedRows() const;

    // Reads the rows again (once, when the event loop next waits for no server) when what
    // was read no longer holds: a change announced from another workstation, or a write to
    // the table here that the grid did not follow. Called as the view paints.
    void reloadIfChanged();

public slots:
    // Forgets every row read so far.
    void reload();

private:
    struct Pos {
        QVariant key;
        qint64 recno = 0;
    };
    struct Row {
        Pos pos;
        QStringList texts;
    };
    using Block = std::vector<Row>;

    const Block* block(int number) const;
    bool fetchBlock(int number) const;
    bool positionAt(int row) const;
    void noteAnchor(int row) const;
    Pos here() const;
    QStringList rowTexts() const;
    int compare(const Pos& a, const Pos& b) const;
    int cachedRowOf(qint64 recno) const;
    int walkTo(const Pos& target) const;
    void onPosted(qint64 recno);
    void onFieldsChanged();
    void onRecordChanged();
    void scheduleReload() const;
    void askAgain();
    void noteReadBegins() const;

    DataLink& link_;
    QList<GridColumn> columns_;
    QList<QColor> titleColors_;
    bool needsCalc_ = false;
    mutable int count_ = -1;
    mutable std::map<int, Block> blocks_;
    mutable std::list<int> lru_;       // block numbers, most recent first
    mutable std::map<int, Pos> anchors_; // positions of block starts
    mutable bool missed_ = false;        // a row was asked for while the cursor could not move
    mutable bool reloadPending_ = false;
    mutable bool shownEmpty_ = false; // the row count was answered 0 while a request waited
    AskAfterWait afterWait_;
    mutable bool readSince_ = false;  // rows or their count were read since the last reload,
    mutable db::Database::ReadStamp readStamp_; // with this stamp taken before the first read
};

} // namespace dataui
