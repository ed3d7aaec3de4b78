/*
 * Reads tables back as plain values, through a cursor local to each lookup. The folder lookups
 * share openFolderTable and differ in what they ask of the opened table. tableRows starts from a
 * shared database instead and turns whole records into text through shown, so two dumps can be
 * compared as string lists.
 */
#include "support/FolderTables.h"

namespace testsupport {

void openFolderTable(db::Table& t, const QString& folder, const QString& name, const QString& index)
{
    t.setFolder(folder);
    t.setTableName(name);
    if (!index.isEmpty())
        t.setIndexName(index);
    t.open();
    t.first();
}

int recordCount(const QString& folder, const QString& table)
{
    db::Table t;
    openFolderTable(t, folder, table);
    return int(t.recordCount());
}

QString storedField(const QString& folder, const QString& table, const QString& index, const QString& key,
                    const QString& field)
{
    db::Table t;
    openFolderTable(t, folder, table, index);
    if (!t.seek(key, db::SeekMode::Exact))
        return "<missing>";
    return t.field(field).asString();
}

bool recordExists(const QString& folder, const QString& table, const QString& index, const QString& key)
{
    db::Table t;
    openFolderTable(t, folder, table, index);
    return t.seek(key, db::SeekMode::Exact);
}

namespace {

// Null is tested first, since toString would turn it into the same empty text as an empty string.
QString shown(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    // 17 significant digits keep different doubles apart: 0.1 gives 0.10000000000000001.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    default: return v.toString();
    }
}

} // namespace

QStringList tableRows(const std::shared_ptr<db::Database>& database, const QString& table)
{
    db::Table t;
    t.setDatabase(database);
    t.setTableName(table);
    t.open();
    QStringList rows;
    for (t.first(); !t.eof(); t.next()) {
        // Record 3 holding AB and a null field becomes 3|AB|<null>.
        QString row = QString::number(t.recNo());
        for (int i = 0; i < t.fieldCount(); ++i)
            row += '|' + shown(t.field(i).value());
        rows << row;
    }
    return rows;
}

} // namespace testsupport
