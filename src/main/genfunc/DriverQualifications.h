#pragma once
// The stored forms of a driver's qualifications in RENTER, read and written alike by the
// renter screen and the agreement screen:
//   LICTYPE    the licence type: list position + 1 as three digits ("001"), empty for none;
//   LICGROUPS  the entitlement groups: "Y" or "N" per entitlement box, three letters;
//   MEDICAL    one "Y" or "N" per medical condition of R4 (TYPE order), twenty letters;
//   CONVICT    one line per conviction, 12 characters: "mm/yyyy" + blank + the 4-character
//              R7 code ("03/2004 SP30"); older lines may lack the month ("2003 SP30");
//   ACCIDENT   one line per accident: "mm/yyyy" + blank + free details (at most 40).
// Lines are separated by line breaks.
//
// A screen works on a copy of the conviction or accident lines (TQualificationLines): the
// lines it can show are listed and edited; the others (an unknown code, a date out of the
// shown range, a form it cannot read) are carried over unchanged when the lines are stored
// again, so that nothing the user did not delete is lost.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// ---- Licence type (LICTYPE) ----------------------------------------------------------------

// Entries of the licence-type list: "New style DVLA 2 part", "Old style UK" and, third,
// "Eire/other" at an Irish site or "Non-GB" elsewhere.
QStringList LicenceTypeNames(bool irishSite);
// "001" to "003" for the list positions 0 to 2; empty for no choice (or a position beyond).
QString LicenceTypeCode(int position);
// The list position of a stored type; -1 when empty, unreadable or no type.
int LicenceTypePosition(const QString& code);
// The hint beside the list: "Pink and Green OR 2-Part" (position 0), "All green OR all pink"
// (1); empty otherwise.
QString LicenceTypeHint(int position);

// ---- Entitlement groups (LICGROUPS) ----------------------------------------------------------

using LicenceGroups = std::array<bool, 3>;
// Box i is ticked when letter i of the stored text is "Y".
LicenceGroups LicenceGroupsFrom(const QString& stored);
// Exactly three letters, "Y" for a ticked box.
QString LicenceGroupsText(const LicenceGroups& groups);

struct LicenceGroupCaptions {
    std::array<QString, 3> captions;
    bool thirdShown = false;
};
// The captions of the three entitlement boxes for a licence-type position (LicenceGroupText
// of group position + 1); the third box is shown only when its caption is not empty and the
// type is not "Old style UK".
LicenceGroupCaptions LicenceGroupCaptionsFor(int position);

// ---- Medical conditions (MEDICAL) ------------------------------------------------------------

constexpr int MaxMedicalConditions = 20;
// One flag per condition: letter i of the stored text is "Y".
QList<bool> MedicalFlagsFrom(const QString& stored, int count);
// Twenty letters: "Y" for each ticked condition, "N" for the others and past the last one.
QString MedicalText(const QList<bool>& ticked);

// ---- Lines of CONVICT and ACCIDENT -----------------------------------------------------------

// The lines of a memo (any line-break convention); blank lines carry nothing and are left out.
QStringList SplitStoredLines(const QString& memo);
QString JoinStoredLines(const QStringList& lines);

// "mm/yyyy".
QString MonthYearText(int month, int year);
// A whole number typed into an entry (blanks around it allowed); false for anything else.
bool ReadWholeNumber(const QString& text, int* value);

constexpr int ConvictionLineWidth = 12;
// Conviction years that can be entered and are shown.
constexpr int FirstConvictionYear = 1901;
constexpr int LastConvictionYear = 2099;
// A conviction line as stored: cut or padded with blanks to 12 characters.
QString ConvictionStoredForm(const QString& line);
// A stored line in its 12-character form; a line without a month ("2003 SP30") gets "01/" in
// front, and *repaired says so.
QString RepairConvictionLine(const QString& stored, bool* repaired);
// The conviction code of a line: characters 9 to 12 of its stored form.
QString ConvictionCodeOf(const QString& line);
// The line's first seven characters are a month 01-12, "/" and a year 1901-2099.
bool HasConvictionDate(const QString& line);
// An entry of the conviction-code list: the code, " - " and the description.
QString ConvictionChoiceText(const QString& code, const QString& description);
// A conviction typed in: "mm/yyyy", a blank and the chosen list entry.
QString ConvictionEntryLine(int month, int year, const QString& choiceText);

constexpr int AccidentDetailsWidth = 40;
// An accident typed in: "mm/yyyy", a blank and the details (at most 40 characters).
QString AccidentEntryLine(int month, int year, const QString& details);
// The accident lists show a line only when it begins with a month 01-12, "/" and a year
// 1981-2099 (IsValidMonthYear).
bool IsShownAccidentLine(const QString& line);

// ---- Working copy of the lines ---------------------------------------------------------------

class TQualificationLines {
public:
    struct Line {
        QString text;  // as listed (shown lines) or as stored (kept lines)
        bool shown = true;
    };

    void clear() { lines_.clear(); }
    // Shown lines in order, as listed.
    QStringList shownTexts() const;
    int shownCount() const;
    const QList<Line>& lines() const { return lines_; }

    // Adds a shown line at the end; replaces or removes the shown line at a list index
    // (nothing for an index out of range).
    void add(const QString& text);
    void replace(int shownIndex, const QString& text);
    void remove(int shownIndex);
    // Loads stored lines: `show` decides whether a line is listed and how it reads.
    void load(const QStringList& stored, const std::function<bool(const QString& line, QString* listed)>& show);
    // The lines to store, in their places: listed lines through `toStored`, kept ones as
    // they were read.
    QStringList storedLines(const std::function<QString(const QString& listed)>& toStored) const;

private:
    QList<Line> lines_;
};

// Conviction lines of a CONVICT memo. `lookup` gives the description of a conviction code
// and false for a code not on file. A line is listed as its 12-character form, a blank and
// the description when it has a conviction date and a known code (repairing a line without
// a month; *repaired tells whether a listed line was repaired); others are kept unlisted.
TQualificationLines LoadConvictionLines(const QString& memo,
                                        const std::function<bool(const QString& code, QString* description)>& lookup,
                                        bool* repaired);
// The CONVICT memo: each listed line in its 12-character form, kept lines as they were.
QString StoreConvictionLines(const TQualificationLines& lines);

// Accident lines of an ACCIDENT memo: listed when IsShownAccidentLine, kept otherwise.
TQualificationLines LoadAccidentLines(const QString& memo);
QString StoreAccidentLines(const TQualificationLines& lines);
