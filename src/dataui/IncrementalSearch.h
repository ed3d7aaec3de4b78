#pragma once
// Incremental search on the active index of a link's table: each character typed into a
// search text seeks the first record whose key begins with the text so far. Where unmatched
// keystrokes are refused, a character that no key continues with is dropped and the record
// that was current stays so: the text only ever holds the beginning of an existing key.
// Otherwise the nearest record (the first key at or after the text) becomes current and the
// character stays.
#include "dataui/DataLink.h"

namespace dataui {

class IncrementalSearch {
public:
    explicit IncrementalSearch(DataLink& link) : link_(link) {}

    void setRefuseUnmatched(bool on) { refuse_ = on; }
    bool refusesUnmatched() const { return refuse_; }
    // Typed letters are made upper case (for upper-case keys); on by default.
    void setUpperCase(bool on) { upper_ = on; }

    // The search text after `ch` is typed at the end of `text`.
    QString type(const QString& text, QChar ch);
    // The search text after Backspace (the last character removed).
    QString backspace(const QString& text);
    // Seeks for a whole text as typed (a paste); returns the text kept.
    QString search(const QString& previous, const QString& candidate);

private:
    DataLink& link_;
    bool refuse_ = false;
    bool upper_ = true;
};

} // namespace dataui
