#pragma once
// Records found set-wise and chosen for a report, walked in memory in the order chosen: a
// field reads as the table's field reads on a cursor (its stored form), and a money field is
// one as the table source of the same table tells it.
#include "report/RecordSource.h"
#include "report/TableSource.h"
#include "reports/dmtarq/PeriodExtras.h"

#include <memory>
#include <vector>

namespace periodextras {

class FoundRecordsSource : public report::RecordSource {
public:
    explicit FoundRecordsSource(report::TableSource& fields) : fields_(fields) {}

    void reset(std::unique_ptr<FoundRecords> found, std::vector<int> rows)
    {
        found_ = std::move(found);
        rows_ = std::move(rows);
        pos_ = 0;
    }
    // The records read and the row of the current one (-1 at the end).
    const FoundRecords* found() const { return found_.get(); }
    int row() const { return eof() ? -1 : rows_[pos_]; }
    int size() const { return int(rows_.size()); }

    void first() override { pos_ = 0; }
    void next() override { ++pos_; }
    bool eof() const override { return !found_ || pos_ >= rows_.size(); }
    QVariant value(const QString& field) const override { return eof() ? QVariant() : found_->stored(rows_[pos_], field); }
    bool isCurrency(const QString& field) const override { return fields_.isCurrency(field); }
    QVariant bookmark() const override { return eof() ? QVariant() : QVariant(qulonglong(pos_)); }
    void gotoBookmark(const QVariant& mark) override
    {
        if (mark.isValid())
            pos_ = std::size_t(mark.toULongLong());
    }

private:
    report::TableSource& fields_;
    std::unique_ptr<FoundRecords> found_;
    std::vector<int> rows_;
    std::size_t pos_ = 0;
};

} // namespace periodextras
