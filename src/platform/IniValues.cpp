#include "platform/IniValues.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cctype>

namespace platform {

namespace {

// The text of a value as QSettings writes it: parts in double quotes keep their blanks and
// separators, backslash escapes stand for characters. A value of a stored type ("@" first)
// gives no text, except "@@" for a text that starts with "@".
bool unescape(const QString& raw, QString* out)
{
    const QString v = raw.trimmed();
    if (v.startsWith(u'@')) {
        if (!v.startsWith(QLatin1String("@@")))
            return false;
    }
    QString text;
    bool quoted = false;
    bool anyQuote = false; // blanks inside quotes are kept
    for (qsizetype i = v.startsWith(QLatin1String("@@")) ? 1 : 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c == u'"') {
            quoted = !quoted;
            anyQuote = true;
        } else if (c == u'\\' && i + 1 < v.size()) {
            const QChar e = v[++i];
            switch (e.unicode()) {
            case 'n': text += u'\n'; break;
            case 'r': text += u'\r'; break;
            case 't': text += u'\t'; break;
            case '0': text += QChar(0); break;
            case 'a': text += QChar(7); break;
            case 'b': text += QChar(8); break;
            case 'f': text += QChar(12); break;
            case 'v': text += QChar(11); break;
            case 'x': {
                qsizetype j = i + 1;
                uint code = 0;
                while (j < v.size() && j < i + 5 && isxdigit(v[j].toLatin1())) {
                    code = code * 16 + uint(QString(v[j]).toUInt(nullptr, 16));
                    ++j;
                }
                text += QChar(char16_t(code));
                i = j - 1;
                break;
            }
            default: text += e;
            }
        } else if (c == u';' && !quoted) {
            break; // a comment
        } else {
            text += c;
        }
    }
    *out = anyQuote ? text : text.trimmed();
    return true;
}

// A key as QSettings writes it: "%XX" and "%UXXXX" stand for characters.
QString unescapeKey(const QString& raw)
{
    QString key;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'%' && i + 2 < raw.size() + 0 && raw[i + 1] == u'U' && i + 5 < raw.size()) {
            key += QChar(char16_t(raw.mid(i + 2, 4).toUInt(nullptr, 16)));
            i += 5;
        } else if (raw[i] == u'%' && i + 2 < raw.size()) {
            key += QChar(char16_t(raw.mid(i + 1, 2).toUInt(nullptr, 16)));
            i += 2;
        } else {
            key += raw[i];
        }
    }
    return key;
}

QString sectionOf(const QString& line)
{
    return unescapeKey(line.mid(1, line.indexOf(u']') - 1).trimmed());
}

QString fullKey(const QString& section, const QString& key)
{
    return section.isEmpty() || section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0
               ? key
               : section + u'/' + key;
}

// The lines of the file, ended by CR LF, LF or CR alone; false when it is larger than
// IniValues::MaxBytes or cannot be read whole (a missing file has no lines).
bool linesOf(const QString& file, QStringList* lines)
{
    lines->clear();
    QFile f(file);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly) || f.size() > IniValues::MaxBytes)
        return false;
    const QByteArray bytes = f.read(IniValues::MaxBytes + 1);
    if (bytes.size() > IniValues::MaxBytes)
        return false;
    const QString text = QString::fromUtf8(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        *lines << text.mid(start, i - start);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        *lines << text.mid(start);
    return true;
}

// A value written so that QSettings and this reader read it back as the same text.
QString escaped(const QString& value)
{
    QString out;
    bool quote = value.isEmpty() ? false : (value.front().isSpace() || value.back().isSpace());
    for (const QChar c : value) {
        if (c == u'\\' || c == u'"')
            out += u'\\', out += c;
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c.unicode() < 32)
            out += QString("\\x%1").arg(c.unicode(), 0, 16);
        else {
            if (c == u';' || c == u',' || c == u'=')
                quote = true;
            out += c;
        }
    }
    if (out.startsWith(u'@'))
        out.prepend(u'@');
    return quote ? u'"' + out + u'"' : out;
}

} // namespace

IniValues::IniValues(const QString& file)
{
    QString section;
    QStringList lines;
    linesOf(file, &lines); // a file too large to be settings has none
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            section = sectionOf(line);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        QString value;
        if (unescape(line.mid(eq + 1), &value))
            values_.insert(fullKey(section, unescapeKey(line.left(eq).trimmed())), value);
    }
}

bool IniValues::boolValue(const QString& key, bool fallback) const
{
    if (!values_.contains(key))
        return fallback;
    const QString v = values_.value(key).trimmed();
    bool number = false;
    const qlonglong n = v.toLongLong(&number);
    return number ? n != 0 : v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool IniValues::write(const QString& file, const QList<QPair<QString, QString>>& values)
{
    QStringList lines;
    if (!linesOf(file, &lines))
        return false; // never written over with what was read of it
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    for (const auto& [key, value] : values) {
        const qsizetype slash = key.indexOf(u'/');
        const QString section = slash < 0 ? QString("General") : key.left(slash);
        const QString name = slash < 0 ? key : key.mid(slash + 1);
        const QString entry = name + u'=' + escaped(value);
        QString current;
        qsizetype sectionEnd = -1; // the line after the section's last entry
        bool done = false;
        // A section may be repeated and a key given twice: every entry of the key is set, so
        // that the value read back is the value written whichever entry a reader takes.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (line.startsWith(u'[')) {
                current = sectionOf(line);
                continue;
            }
            if (fullKey(current, QString()) != fullKey(section, QString()))
                continue;
            if (!line.isEmpty())
                sectionEnd = i + 1;
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0 && unescapeKey(line.left(eq).trimmed()) == name) {
                lines[i] = entry;
                done = true;
            }
        }
        if (done)
            continue;
        if (sectionEnd < 0) {
            if (!lines.isEmpty())
                lines << QString();
            lines << u'[' + section + u']' << entry;
        } else {
            lines.insert(sectionEnd, entry);
        }
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write((lines.join(u'\n') + u'\n').toUtf8());
    return out.commit();
}

} // namespace platform
