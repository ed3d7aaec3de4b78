#pragma once
// The program passwords while the site record is edited: one stored entry per program code
// (in the order of ProgramCodes()), an empty entry for a program without a password. Typed
// passwords are kept only as their salted one-way hash; no entry is ever shown.
#include <QString>
#include <QStringList>

class TPasswordList {
public:
    TPasswordList();

    // One entry per program code from the given entries (missing ones empty, extra ones
    // dropped); plain passwords of an earlier installation are hashed.
    void Load(const QStringList& entries);
    // The same from the site record's REMARKS memo.
    void LoadFromRemarks(const QString& remarks);

    int Count() const { return static_cast<int>(entries_.size()); }
    const QStringList& Entries() const { return entries_; }
    bool HasPassword(int program) const;
    // Stores the hash of the typed text for the program (an empty text removes its password).
    void SetPassword(int program, const QString& typed);
    void ClearAll();
    // The REMARKS memo: the entries joined by CR LF, one line per program code.
    QString RemarksText() const;

private:
    QStringList entries_;
};
