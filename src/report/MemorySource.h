#pragma once
// A record source held in memory: named fields, rows of values, an optional link to a master
// source (rows whose link field equals the master's field) for sub-detail bands.
#include "report/RecordSource.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace report {

class MemorySource : public RecordSource {
public:
    explicit MemorySource(QStringList fields = {});

    void setFields(const QStringList& fields) { fields_ = fields; }
    const QStringList& fields() const { return fields_; }
    // One row; values in the order of the fields (missing ones are null).
    void addRow(const QVariantList& values);
    int rowCount() const { return int(rows_.size()); }
    void clear();

    void setCurrencyFields(const QStringList& fields) { currency_ = fields; }
    // Sub-detail link: on each master record only the rows whose `field` equals the master's
    // `masterField` are visited.
    void setMasterLink(const QString& field, const QString& masterField);
    // How many times the source was re-scoped for a master record.
    int scopeCount() const { return scopeCount_; }

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    bool isCurrency(const QString& field) const override;
    void scopeToMaster(const RecordSource* master) override;
    QVariant bookmark() const override;
    void gotoBookmark(const QVariant& mark) override;

private:
    int column(const QString& field) const;
    bool inScope(int row) const;
    void skipOutOfScope();

    QStringList fields_;
    QStringList currency_;
    QList<QVariantList> rows_;
    int pos_ = 0;
    QString linkField_, masterField_;
    bool scoped_ = false;
    QVariant scopeValue_;
    int scopeCount_ = 0;
};

} // namespace report
