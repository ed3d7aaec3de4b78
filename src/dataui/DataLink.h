#pragma once
// The data-aware link between one table cursor and the screen over it: the record's states
// (browse, edit, insert), the screen's hooks around them, calculated fields, and the signals
// that keep grids and bound controls in step with the cursor. It holds no widgets and is
// driven headless by the tests.
//
// Screens work on the cursor through the link: edit(), post(), cancel(), the moves and
// seeks, so that the hooks run. Changes made straight on the table are followed too: a
// record put into edit state on the table (a record lock taken by other code) runs
// beforeEdit and is cancelled again when the hook refuses; posts, cancels, deletes and moves
// run their after-hooks. A post made straight on the table skips beforePost and the text
// still pending in bound controls. After changing the order, scope or filter straight on
// the table, call resync() so that grids rebuild.
//
// The table must outlive the link.
#include "db/Table.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace dataui {

// A control bound to a field of a link: it may hold typed text not yet written to the field.
class BoundControl {
public:
    virtual ~BoundControl() = default;
    // Writes the pending text into the field; false (after telling the user) when refused.
    virtual bool commit() = 0;
};

class DataLink : public QObject {
    Q_OBJECT
public:
    explicit DataLink(db::Table& table, QObject* parent = nullptr);
    ~DataLink() override;

    db::Table& table() const { return table_; }
    db::TableState state() const { return table_.state(); }
    bool isEditing() const; // edit or insert state
    bool isOpen() const { return table_.isOpen(); }
    // The table is open and has a current record (also one being inserted).
    bool hasRecord() const;

    // The screen's hooks; each may be left empty. A hook returning false refuses its step.
    std::function<bool()> beforeEdit;  // before a record enters edit state; false: it stays in browse
    std::function<void()> afterEdit;   // after it entered edit state
    std::function<bool()> beforePost;  // false keeps the record in edit state
    std::function<void()> afterPost;
    std::function<void()> afterCancel;
    std::function<void()> afterScroll; // another record became current
    std::function<void()> dataChange;  // the current record or its stored values changed
    std::function<void()> calcFields;  // fills the calculated fields (setCalculated) for the current record

    // Calculated fields: display-only values filled by calcFields for the current record;
    // they start empty each time the hook runs.
    void addCalculatedField(const QString& name);
    bool isCalculated(const QString& name) const;
    void setCalculated(const QString& name, const QVariant& value);
    QVariant calculated(const QString& name) const;
    // Runs calcFields for the current record.
    void calculate();

    // A table field or a calculated field, by name (any case).
    bool hasField(const QString& name) const;
    QVariant value(const QString& name) const;
    QString text(const QString& name, int decimals = -1) const;

    // Numbers typed into a field through the link must lie between min and max.
    void setRange(const QString& field, double min, double max);
    // Stores typed text into a field of the record in edit state, refusing text that is no
    // value of the field's type or lies outside its range (*error says why).
    bool setFieldText(const QString& field, const QString& text, QString* error);

    // Record states. edit() throws db::DbError when the record is locked elsewhere or gone;
    // it returns false when there is no record or beforeEdit refuses. startEditing() is
    // edit() for controls: it shows the error when the edit fails and returns false.
    bool edit();
    bool startEditing();
    bool insert();
    bool append() { return insert(); }
    bool post();   // false when a control or beforePost refuses (the record stays in edit state)
    void cancel(); // drops the changes, also the text pending in controls
    bool deleteRecord();
    // Writes the text pending in bound controls into the fields; false when one refuses.
    bool updateRecord();

    // Moves; a pending edit is posted first, and a refused post leaves the cursor where it is
    // (false).
    bool first();
    bool prior();
    bool next();
    bool last();
    bool gotoRecord(qint64 recno);
    bool seek(const QVariant& key, db::SeekMode mode = db::SeekMode::Soft); // true when found
    // A seek that, when nothing is found, leaves the cursor on the record it was on and
    // reports nothing (no hooks, no signals).
    bool seekOrStay(const QVariant& key, db::SeekMode mode);
    void refresh(); // re-reads the current record and the rows of grids

    // Order, scope and filter (a pending edit is posted first; false when that is refused).
    bool setIndexName(const QString& tag);
    bool setScope(const QVariant& low, const QVariant& high); // then the first record
    bool cancelScope();                                       // then the first record
    bool setFilter(const QString& expression);                // empty: no filter; then the first record
    // The table's order, scope or filter was changed straight on the table: rebuild grids.
    void resync();

    // Whether the cursor may be moved and put back without anyone noticing: browse state,
    // a current record and neither end flag.
    bool cursorMovable() const;
    // Whether a move to the prior / next record would find one.
    bool hasPrior();
    bool hasNext();

    // Moves the cursor quietly (no hooks, no signals) for as long as it lives, then puts it
    // back on the record it was on and recalculates that record. Only when cursorMovable().
    class CursorKeeper {
    public:
        explicit CursorKeeper(DataLink& link);
        ~CursorKeeper();
        CursorKeeper(const CursorKeeper&) = delete;
        CursorKeeper& operator=(const CursorKeeper&) = delete;

    private:
        DataLink& link_;
        db::Table::Bookmark mark_;
    };

    void attach(BoundControl* control);
    void detach(BoundControl* control);

signals:
    void stateChanged();
    void recordChanged();           // another record, or the record's values reloaded: controls reload
    void fieldsChanged();           // a field of the record in edit state was set
    void contentChanged();          // rows were added or removed, or order/scope/filter changed: grids rebuild
    void recordPosted(qint64 recno); // a record was written

private:
    struct Shape {
        bool open = false;
        QString index;
        bool scope = false;
        QString filter;
        bool filtered = false;
        bool operator==(const Shape&) const = default;
    };
    Shape currentShape() const;
    bool leaveRecord();
    void onTableEvent(db::TableEvent e);
    void onScrolled();
    void onStateChanged();
    void onPosted();
    void onDeleted();
    void restoreAfterQuiet(const db::Table::Bookmark& mark);
    static void runHook(const std::function<void()>& f)
    {
        if (f)
            f();
    }

    db::Table& table_;
    int listenerId_ = 0;
    int quiet_ = 0;
    bool inLinkEdit_ = false;
    bool inBeforeEdit_ = false;
    bool refusing_ = false;
    Shape shape_;
    QStringList calcNames_;
    QHash<QString, QVariant> calc_; // by upper-case name
    struct Range {
        double min, max;
    };
    QHash<QString, Range> ranges_; // by upper-case field name
    std::vector<BoundControl*> controls_;
};

} // namespace dataui
