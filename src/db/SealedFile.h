#pragma once
// Sealed files: a file enciphered and authenticated with a key derived from a password, so
// that it can leave the machine over an open channel and be read only by whoever holds the
// password. A changed byte or a wrong password is refused; nothing of the content is given
// out then.
//
// Layout (integers big-endian):
//   offset  size  content
//        0     8  the mark "QNSEALED"
//        8     1  format version, 1
//        9     4  PBKDF2-HMAC-SHA256 iteration count
//       13    16  salt (random for every sealing)
//       29    12  nonce (random for every sealing)
//       41     n  the file's bytes enciphered with AES-256 in GCM mode
//     41+n    16  the GCM tag
// The key is PBKDF2-HMAC-SHA256(password as UTF-8, salt, iterations, 32 bytes). The 41 header
// bytes are authenticated with the content (GCM additional data).
#include <QByteArray>
#include <QString>

namespace db {

class Table;

inline constexpr char SealMark[] = "QNSEALED";
inline constexpr int SealVersion = 1;
inline constexpr int SealHeaderBytes = 41;
inline constexpr int SealTagBytes = 16;
inline constexpr quint32 SealIterations = 100000;

// Whether a file (or data) begins with the mark of a sealed file.
bool IsSealedFile(const QString& path);
bool IsSealedData(const QByteArray& data);

// Seals data with a password (not empty). Throws DbError when it cannot.
QByteArray SealData(const QByteArray& clear, const QString& password);
// The clear data of sealed data. Throws DbError naming `what` when the data are not sealed, are
// cut short, or the password is wrong or the data were changed.
QByteArray UnsealData(const QByteArray& sealed, const QString& password, const QString& what);

// Seals a file in place: the sealed file replaces it only when complete. Throws DbError.
void SealFile(const QString& path, const QString& password);
// Writes the clear content of a sealed file to `clearPath`. Throws DbError.
void UnsealFile(const QString& sealedPath, const QString& clearPath, const QString& password);

// Opens `table` on a table file that may be sealed. A file in clear is opened as it is. A
// sealed one is unsealed with `password` into a private copy that is removed from the disk as
// soon as the table holds it open: the clear content lives only as long as the open table and
// never outlives the program. A sealed file without a password, with a wrong one or with a
// changed byte is refused with a DbError.
void OpenTableFile(Table& table, const QString& path, const QString& password);

} // namespace db
