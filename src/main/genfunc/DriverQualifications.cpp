#include "main/genfunc/DriverQualifications.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/LicenceFunctions.h"

#include <QRegularExpression>

// ---- Licence type --------------------------------------------------------------------------

QStringList LicenceTypeNames(bool irishSite)
{
    return {QStringLiteral("New style DVLA 2 part"), QStringLiteral("Old style UK"),
            irishSite ? QStringLiteral("Eire/other") : QStringLiteral("Non-GB")};
}

QString LicenceTypeCode(int position)
{
    if (position < 0 || position > 2)
        return QString();
    return QString::number(1001 + position).right(3);
}

int LicenceTypePosition(const QString& code)
{
    int n = 0;
    if (!ReadWholeNumber(code, &n) || n < 1 || n > 3)
        return -1;
    return n - 1;
}

QString LicenceTypeHint(int position)
{
    switch (position) {
    case 0: return QStringLiteral("Pink and Green OR 2-Part");
    case 1: return QStringLiteral("All green OR all pink");
    default: return QString();
    }
}

// ---- Entitlement groups --------------------------------------------------------------------

LicenceGroups LicenceGroupsFrom(const QString& stored)
{
    LicenceGroups g{};
    for (int i = 0; i < 3; ++i)
        g[i] = i < stored.size() && stored.at(i) == QLatin1Char('Y');
    return g;
}

QString LicenceGroupsText(const LicenceGroups& groups)
{
    QString s;
    for (bool on : groups)
        s += on ? QLatin1Char('Y') : QLatin1Char('N');
    return s;
}

LicenceGroupCaptions LicenceGroupCaptionsFor(int position)
{
    LicenceGroupCaptions c;
    for (int i = 0; i < 3; ++i)
        c.captions[i] = LicenceGroupText(position + 1, i + 1);
    c.thirdShown = !c.captions[2].isEmpty() && position != 1;
    return c;
}

// ---- Medical conditions --------------------------------------------------------------------

QList<bool> MedicalFlagsFrom(const QString& stored, int count)
{
    QList<bool> flags;
    for (int i = 0; i < count; ++i)
        flags << (i < stored.size() && stored.at(i) == QLatin1Char('Y'));
    return flags;
}

QString MedicalText(const QList<bool>& ticked)
{
    QString s(MaxMedicalConditions, QLatin1Char('N'));
    for (int i = 0; i < ticked.size() && i < MaxMedicalConditions; ++i)
        if (ticked[i])
            s[i] = QLatin1Char('Y');
    return s;
}

// ---- Lines ---------------------------------------------------------------------------------

QStringList SplitStoredLines(const QString& memo)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines;
    for (const QString& line : memo.split(breaks))
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines;
}

QString JoinStoredLines(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

QString MonthYearText(int month, int year)
{
    return QString::number(month).rightJustified(2, QLatin1Char('0')) + QLatin1Char('/')
           + QString::number(year).rightJustified(4, QLatin1Char('0'));
}

bool ReadWholeNumber(const QString& text, int* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *value = t.toInt();
    return true;
}

QString ConvictionStoredForm(const QString& line)
{
    return line.left(ConvictionLineWidth).leftJustified(ConvictionLineWidth, QLatin1Char(' '));
}

QString RepairConvictionLine(const QString& stored, bool* repaired)
{
    QString line = ConvictionStoredForm(stored);
    const bool repair = line.at(2) != QLatin1Char('/');
    if (repair)
        line = ConvictionStoredForm(QStringLiteral("01/") + line);
    if (repaired)
        *repaired = repair;
    return line;
}

QString ConvictionCodeOf(const QString& line) { return ConvictionStoredForm(line).mid(8, 4); }

bool HasConvictionDate(const QString& line)
{
    int month = 0, year = 0;
    if (line.size() < 7 || line.at(2) != QLatin1Char('/') || line.mid(3, 4).trimmed().size() != 4)
        return false;
    return ReadWholeNumber(line.left(2), &month) && line.left(2).trimmed().size() == 2
           && ReadWholeNumber(line.mid(3, 4), &year) && month >= 1 && month <= 12 && year >= FirstConvictionYear
           && year <= LastConvictionYear;
}

QString ConvictionChoiceText(const QString& code, const QString& description)
{
    return code + QStringLiteral(" - ") + description;
}

QString ConvictionEntryLine(int month, int year, const QString& choiceText)
{
    return MonthYearText(month, year) + QLatin1Char(' ') + choiceText;
}

QString AccidentEntryLine(int month, int year, const QString& details)
{
    return MonthYearText(month, year) + QLatin1Char(' ') + details.left(AccidentDetailsWidth);
}

bool IsShownAccidentLine(const QString& line) { return line.size() >= 7 && line.at(2) == QLatin1Char('/') && IsValidMonthYear(line); }

// ---- Working copy --------------------------------------------------------------------------

QStringList TQualificationLines::shownTexts() const
{
    QStringList texts;
    for (const Line& l : lines_)
        if (l.shown)
            texts << l.text;
    return texts;
}

int TQualificationLines::shownCount() const
{
    int n = 0;
    for (const Line& l : lines_)
        n += l.shown ? 1 : 0;
    return n;
}

void TQualificationLines::add(const QString& text) { lines_ << Line{text, true}; }

namespace {

// Position in the whole list of the shown line at a list index; -1 when there is none.
int placeOf(const QList<TQualificationLines::Line>& lines, int shownIndex)
{
    if (shownIndex < 0)
        return -1;
    int n = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].shown)
            continue;
        if (n == shownIndex)
            return i;
        ++n;
    }
    return -1;
}

} // namespace

void TQualificationLines::replace(int shownIndex, const QString& text)
{
    const int at = placeOf(lines_, shownIndex);
    if (at >= 0)
        lines_[at].text = text;
}

void TQualificationLines::remove(int shownIndex)
{
    const int at = placeOf(lines_, shownIndex);
    if (at >= 0)
        lines_.removeAt(at);
}

void TQualificationLines::load(const QStringList& stored,
                               const std::function<bool(const QString& line, QString* listed)>& show)
{
    lines_.clear();
    for (const QString& line : stored) {
        QString listed;
        if (show(line, &listed))
            lines_ << Line{listed, true};
        else
            lines_ << Line{line, false};
    }
}

QStringList TQualificationLines::storedLines(const std::function<QString(const QString& listed)>& toStored) const
{
    QStringList out;
    for (const Line& l : lines_)
        out << (l.shown ? toStored(l.text) : l.text);
    return out;
}

TQualificationLines LoadConvictionLines(const QString& memo,
                                        const std::function<bool(const QString& code, QString* description)>& lookup,
                                        bool* repaired)
{
    bool anyRepaired = false;
    TQualificationLines lines;
    lines.load(SplitStoredLines(memo), [&](const QString& stored, QString* listed) {
        bool fixed = false;
        const QString line = RepairConvictionLine(stored, &fixed);
        QString description;
        if (!HasConvictionDate(line) || !lookup(ConvictionCodeOf(line), &description))
            return false;
        anyRepaired = anyRepaired || fixed;
        *listed = line + QLatin1Char(' ') + description;
        return true;
    });
    if (repaired)
        *repaired = anyRepaired;
    return lines;
}

QString StoreConvictionLines(const TQualificationLines& lines)
{
    return JoinStoredLines(lines.storedLines([](const QString& listed) { return ConvictionStoredForm(listed); }));
}

TQualificationLines LoadAccidentLines(const QString& memo)
{
    TQualificationLines lines;
    lines.load(SplitStoredLines(memo), [](const QString& stored, QString* listed) {
        if (!IsShownAccidentLine(stored))
            return false;
        *listed = stored;
        return true;
    });
    return lines;
}

QString StoreAccidentLines(const TQualificationLines& lines)
{
    return JoinStoredLines(lines.storedLines([](const QString& listed) { return listed; }));
}
