/*
 * Splits a name into classified words and rebuilds a normal form from them. SetFullName takes
 * words out of a working list in a fixed order (single letters, titles, surname, forename, middle
 * names), and addSection puts each back in text order by its position. compose then derives the
 * name forms from sections_ alone, and OnChange is called last, when they all agree. InitialsOf is
 * independent of this and works on plain text.
 */
#include "quote/ContactName.h"

#include "quote/QuoteWords.h"

#include <QStringList>

namespace quote {

namespace {

// Words of a name are separated by blanks, commas and full stops.
const QString NameDelimiters = QStringLiteral(" ,.");

// Compares the whole word without regard to case. "Mr." matches too, because the full stop is a
// delimiter and is gone by then.
bool isTitle(const QString& word)
{
    static const QStringList titles = {"Mr", "Mrs", "Miss", "Ms", "Dr", "Rev"};
    for (const QString& t : titles) {
        if (word.compare(t, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void appendWord(QString& target, const QString& word)
{
    if (!target.isEmpty())
        target += u' ';
    target += word;
}

// The words of an entry (an entry given in double quotes may hold several).
QStringList splitEntry(const QString& entry)
{
    QStringList words;
    const int count = WordCount(entry, NameDelimiters);
    for (int i = 1; i <= count; ++i)
        words << ExtractWord(i, entry, NameDelimiters);
    return words;
}

// Trimmed, and in double quotes when it holds more than one word.
QString quoted(const QString& text)
{
    // The quotes keep a surname such as van der Berg one word when the normal form is parsed
    // again; without them only Berg would be the surname.
    const QString t = text.trimmed();
    if (WordCount(t, NameDelimiters) > 1)
        return u'"' + t + u'"';
    return t;
}

// A word not yet classified, with its 1-based number in the text, which survives removals from the
// list.
struct Entry {
    QString text;
    int position;
};

} // namespace

TContactName::~TContactName()
{
    clearAll();
}

void TContactName::clearAll()
{
    sections_.clear();
    fullName_.clear();
    titles_.clear();
    forenames_.clear();
    middleNames_.clear();
    surname_.clear();
    initials_.clear();
}

void TContactName::addSection(TNameSectionKind kind, const QString& text, int position)
{
    // After every section whose position is equal or smaller.
    qsizetype at = sections_.size();
    // Searching from the end puts equal positions in order of insertion, so the words of one
    // quoted entry, which share a position, keep their order.
    while (at > 0 && sections_.at(at - 1).position > position)
        --at;
    sections_.insert(at, TNameSection{kind, text, position});
}

void TContactName::SetFullName(const QString& text)
{
    // The normal form can leave out initials: "Mr Peter A Jones" becomes "Mr Peter Jones". Setting
    // that form again must not parse it, or the A would be lost from the sections and the
    // initials.
    if (text == fullName_)
        return;
    clearAll();

    QList<Entry> entries;
    const int count = WordCount(text, NameDelimiters);
    for (int i = 1; i <= count; ++i) {
        const QString word = ExtractWord(i, text, NameDelimiters).trimmed();
        if (!word.isEmpty())
            entries.append(Entry{word, i});
    }

    // Runs backwards so that removeAt does not shift entries still to be visited. Single letters
    // go first, so a trailing one is never taken for the surname.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i).text.size() == 1) {
            addSection(nskInitial, entries.at(i).text, entries.at(i).position);
            entries.removeAt(i);
        }
    }
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (isTitle(entries.at(i).text)) {
            addSection(nskTitle, entries.at(i).text, entries.at(i).position);
            entries.removeAt(i);
        }
    }
    // With initials and titles gone, the last word left is the surname, even when it is the only
    // one: "Mr Jones" has no forename.
    if (!entries.isEmpty()) {
        const Entry last = entries.takeLast();
        for (const QString& w : splitEntry(last.text))
            addSection(nskSurname, w, last.position);
    }
    if (!entries.isEmpty()) {
        const bool othersRemain = entries.size() > 1;
        const Entry first = entries.takeFirst();
        const QStringList words = splitEntry(first.text);
        for (qsizetype w = 0; w < words.size(); ++w) {
            // Without other entries, "Peter Alan" in quotes before Jones gives forename Peter and
            // middle name Alan. With Mark in between, both quoted words are forenames and Mark is
            // the middle name.
            const bool forename = w == 0 || othersRemain;
            addSection(forename ? nskForename : nskMiddleName, words.at(w), first.position);
        }
    }
    for (const Entry& e : entries) {
        for (const QString& w : splitEntry(e.text))
            addSection(nskMiddleName, w, e.position);
    }

    compose();
    if (OnChange)
        OnChange(this);
}

void TContactName::compose()
{
    // Initials given as single letters, kept apart so that the normal form still reads as
    // separate initials when it is parsed again ("P A Jones", not "PA Jones").
    QString plainInitials;
    titles_.clear();
    forenames_.clear();
    middleNames_.clear();
    surname_.clear();
    initials_.clear();
    for (const TNameSection& s : sections_) {
        switch (s.kind) {
        case nskTitle:
            appendWord(titles_, s.text);
            break;
        case nskInitial:
            appendWord(plainInitials, s.text);
            // Letters join initials_ in text order along with those of forenames and middle names,
            // so "Peter A Jones" gives P, then A.
            initials_ += s.text;
            break;
        case nskForename:
            initials_ += s.text.left(1);
            appendWord(forenames_, s.text);
            break;
        case nskSurname:
            appendWord(surname_, s.text);
            break;
        case nskMiddleName:
            initials_ += s.text.left(1);
            appendWord(middleNames_, s.text);
            break;
        }
    }

    QString full = quoted(titles_);
    auto add = [&full](const QString& part) {
        if (!full.isEmpty())
            full += u' ';
        full += part;
    };
    // Middle names stay unquoted so that each is parsed as a word of its own again. Single-letter
    // initials appear only when there is neither a forename nor a middle name.
    if (!middleNames_.isEmpty()) {
        add(quoted(forenames_));
        add(middleNames_);
    } else if (!forenames_.isEmpty()) {
        add(quoted(forenames_));
    } else if (!plainInitials.isEmpty()) {
        add(plainInitials);
    }
    add(quoted(surname_));
    fullName_ = full;
}

QString TContactName::PlainName() const
{
    // Built from the sections, so it keeps the initials that FullName may omit, and adds no
    // quotes: "Mr Peter A Jones" comes back whole.
    QString plain;
    for (const TNameSection& s : sections_)
        appendWord(plain, s.text);
    return plain;
}

QString InitialsOf(const QString& text)
{
    // Only blanks separate words here, unlike in SetFullName, and titles and surname count too:
    // "Mr Peter Jones" gives "MPJ".
    const QString blank = QStringLiteral(" ");
    QString initials;
    const int count = WordCount(text, blank);
    for (int i = 1; i <= count; ++i) {
        const QString word = ExtractWord(i, text, blank).trimmed();
        if (!word.isEmpty())
            initials += word.at(0);
    }
    return initials;
}

} // namespace quote
