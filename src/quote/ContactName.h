#pragma once
// A person's or company's name kept as one text and split into titles, initials, forenames,
// middle names and surname, then recomposed into a normal form (FullName).
//
//   quote::TContactName name;
//   name.SetFullName("Mr Peter A Jones");
//   name.Surname();   // "Jones"
//   name.Initials();  // "PA"
//   name.FullName();  // "Mr Peter Jones"
//
// A part of the text in double quotes is one word: a surname of several words is given as
// Jan "van der Berg".
#include <QList>
#include <QString>
#include <functional>

namespace quote {

enum TNameSectionKind : quint8 {
    nskTitle = 0,
    nskInitial = 1,
    nskForename = 2,
    nskSurname = 3,
    nskMiddleName = 4,
};

struct TNameSection {
    TNameSectionKind kind = nskTitle;
    QString text;
    int position = 0; // 1-based number of the word in the text given to SetFullName
};

using TParsedName = QList<TNameSection>;

class TContactName {
public:
    TContactName() = default;
    ~TContactName();
    TContactName(const TContactName&) = delete;
    TContactName& operator=(const TContactName&) = delete;

    // Parses text and recomposes the name forms, then calls OnChange. A text equal to the
    // present FullName (case-sensitive) changes nothing and calls nothing.
    void SetFullName(const QString& text);

    // The normal form of the name.
    const QString& FullName() const { return fullName_; }
    const QString& Titles() const { return titles_; }
    const QString& Forenames() const { return forenames_; }
    const QString& MiddleNames() const { return middleNames_; }
    const QString& Surname() const { return surname_; }
    // One letter per forename and middle name, and every single-letter word, run together.
    const QString& Initials() const { return initials_; }
    // The parsed words in order of their position in the text.
    const TParsedName& Sections() const { return sections_; }

    // The texts of all sections in order, joined by single blanks.
    QString PlainName() const;

    // Called after every parse, with this object.
    std::function<void(TContactName* sender)> OnChange;

private:
    void clearAll();
    void addSection(TNameSectionKind kind, const QString& text, int position);
    void compose();

    TParsedName sections_;
    QString fullName_;
    QString titles_;
    QString forenames_;
    QString middleNames_;
    QString surname_;
    QString initials_;
};

// The first character of every blank-separated word of text (double quotes group words; each
// word trimmed), run together; empty when the text has no words.
QString InitialsOf(const QString& text);

} // namespace quote
