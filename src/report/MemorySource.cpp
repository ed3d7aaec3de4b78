/*
 * Walks rows held in memory with a cursor, pos_, where a position equal to the row count means the
 * end. first() and next() leave it on a row in scope or at the end. Scope comes from
 * scopeToMaster(), which takes the master's link value and rewinds.
 */
#include "report/MemorySource.h"

namespace report {

MemorySource::MemorySource(QStringList fields)
    : fields_(std::move(fields))
{
}

void MemorySource::addRow(const QVariantList& values)
{
    rows_.append(values);
}

void MemorySource::clear()
{
    // Only the rows and the position go; the fields, the link and the scope value stay.
    rows_.clear();
    pos_ = 0;
}

void MemorySource::setMasterLink(const QString& field, const QString& masterField)
{
    linkField_ = field;
    masterField_ = masterField;
}

int MemorySource::column(const QString& field) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool MemorySource::inScope(int row) const
{
    // Until scopeToMaster() has run, every row counts, even with a link set.
    if (!scoped_)
        return true;
    int c = column(linkField_);
    if (c < 0)
        return false;
    const QVariantList& r = rows_[row];
    return c < r.size() && r[c] == scopeValue_;
}

void MemorySource::skipOutOfScope()
{
    while (pos_ < rows_.size() && !inScope(pos_))
        ++pos_;
}

void MemorySource::first()
{
    pos_ = 0;
    skipOutOfScope();
}

void MemorySource::next()
{
    if (pos_ < rows_.size())
        ++pos_;
    skipOutOfScope();
}

bool MemorySource::eof() const { return pos_ >= rows_.size(); }

QVariant MemorySource::value(const QString& field) const
{
    if (eof())
        return {};
    int c = column(field);
    const QVariantList& r = rows_[pos_];
    if (c < 0 || c >= r.size())
        return {};
    return r[c];
}

bool MemorySource::isCurrency(const QString& field) const
{
    return currency_.contains(field, Qt::CaseInsensitive);
}

void MemorySource::scopeToMaster(const RecordSource* master)
{
    ++scopeCount_;
    if (linkField_.isEmpty())
        return;
    scoped_ = true;
    // The value is taken once here, so the source has to be scoped again after the master moves.
    scopeValue_ = master ? master->value(masterField_) : QVariant();
    first();
}

QVariant MemorySource::bookmark() const { return pos_; }

void MemorySource::gotoBookmark(const QVariant& mark)
{
    bool ok = false;
    int p = mark.toInt(&ok);
    // The row count itself is a valid mark: the end.
    if (ok && p >= 0 && p <= rows_.size())
        pos_ = p;
}

} // namespace report
