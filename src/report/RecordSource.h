#pragma once
// What a band report walks over: a cursor of records with field values by name.
// A thin adapter over a table cursor implements it; MemorySource serves tests and small lists.
#include <QString>
#include <QVariant>

namespace report {

class RecordSource {
public:
    virtual ~RecordSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The current record's value of a field (names match without regard to case). Values are
    // QString, double or qint64, QDate, bool; an unknown field or no current record gives an
    // invalid QVariant.
    virtual QVariant value(const QString& field) const = 0;
    // True when the field holds money as a count of ten-thousandths (qint64).
    virtual bool isCurrency(const QString& field) const { return false; }

    // Called before a sub-detail walks this source for a new master record, so that the
    // source can limit itself to that record's rows. `master` is the source of the master
    // band, or null when the report is fed by a need-data callback.
    virtual void scopeToMaster(const RecordSource* master) {}

    // A mark of the current record and the way back to it. The report uses them to show a
    // group footer with the last record of its group; a source that returns an invalid mark
    // leaves the footer on the record that started the next group.
    virtual QVariant bookmark() const { return {}; }
    virtual void gotoBookmark(const QVariant& mark) {}
};

} // namespace report
