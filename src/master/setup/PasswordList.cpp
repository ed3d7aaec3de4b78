/*
 * Keeps one entry per program code, hashed or empty, so a program's index always finds its own
 * entry.
 */
#include "master/setup/PasswordList.h"

#include "main/shell/ProgramAccess.h"

TPasswordList::TPasswordList() { Load({}); }

void TPasswordList::Load(const QStringList& entries)
{
    const int count = static_cast<int>(ProgramCodes().size());
    entries_.clear();
    for (int i = 0; i < count; ++i) {
        // With five codes and three entries the last two become empty; with six entries the sixth
        // is dropped.
        const QString entry = i < entries.size() ? entries[i] : QString();
        entries_ << (IsPlainPassword(entry) ? HashProgramPassword(entry) : entry);
    }
}

void TPasswordList::LoadFromRemarks(const QString& remarks) { Load(PasswordsFromRemarks(remarks)); }

bool TPasswordList::HasPassword(int program) const
{
    return program >= 0 && program < entries_.size() && !entries_[program].isEmpty();
}

void TPasswordList::SetPassword(int program, const QString& typed)
{
    if (program < 0 || program >= entries_.size())
        return;
    // Empty text is stored as it is, not hashed, because HasPassword takes any non-empty entry as
    // a password.
    entries_[program] = typed.isEmpty() ? QString() : HashProgramPassword(typed);
}

void TPasswordList::ClearAll()
{
    // Empties the strings but keeps the list's length, so indexes stay valid.
    for (QString& e : entries_)
        e.clear();
}

QString TPasswordList::RemarksText() const { return ::RemarksText(entries_); }
