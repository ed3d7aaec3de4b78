#pragma once
// Plain text values of an INI file in the form QSettings writes ("[Section]" lines and
// "key=value" lines), read and written without QSettings: a file shared with other
// workstations is outside input, and QSettings turns a value such as "@Variant(...)" into a
// stored object by a recursion that a crafted value nests until the stack overflows. Only
// plain texts are read here; a value in such a stored form counts as absent.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace platform {

class IniValues {
public:
    // Reads `file`, its lines ended by CR LF, LF or CR alone. A missing file, and one larger
    // than MaxBytes (no settings file is), has no values.
    explicit IniValues(const QString& file);
    static constexpr qint64 MaxBytes = qint64(64) << 20;

    // Keys as QSettings names them: "Section/Key" (keys of [General] without a section).
    bool contains(const QString& key) const { return values_.contains(key); }
    QString value(const QString& key, const QString& fallback = QString()) const
    {
        return values_.value(key, fallback);
    }
    // A value as QSettings reads a true or false: "true" (any case) or a non-zero number.
    bool boolValue(const QString& key, bool fallback) const;

    // Sets keys of `file`, keeping its other lines (every entry of a key that is given more
    // than once); false when it cannot be written, or is larger than MaxBytes and so is left
    // as it is.
    static bool write(const QString& file, const QList<QPair<QString, QString>>& values);

private:
    QHash<QString, QString> values_;
};

} // namespace platform
