#pragma once
// The file-transfer login of the settings table R15 (USERID, PASSWORD, HOST; one record).
// The password is stored enciphered with the settings-table password (AES-256-GCM under a
// key derived from it with PBKDF2-SHA256 and a salt of its own), so the data folder never
// holds it in clear. A password found in clear (written by an older version) is used and
// stored enciphered at once.
#include "db/Table.h"

#include <QString>
#include <optional>

struct TWebLogin {
    QString user;
    QString password;
    QString host;
};

// The stored form of a password: "QE1$" and the salt, nonce, cipher text and tag in base 64.
QString EncipherWebPassword(const QString& password, const QString& key);
// The same form with a salt made from `saltText` instead of a random one (the nonce is still
// fresh each time): texts sealed under one salt share one derived key, so that many of them
// are read quickly (a search over the stored card numbers).
QString EncipherWebPassword(const QString& password, const QString& key, const QByteArray& saltText);
// The password of a stored form; nothing when the key is wrong or the text was altered.
std::optional<QString> DecipherWebPassword(const QString& stored, const QString& key);
// Whether a stored text is in the enciphered form.
bool IsEncipheredWebPassword(const QString& stored);

// Reads the first record of an open R15 table (an empty login when it has none). A password
// that cannot be deciphered reads as empty.
TWebLogin ReadWebLogin(db::Table& r15);
// Writes the login into the first record of an open R15 table (added when there is none),
// the password enciphered. False, with nothing written, when the enciphered password does
// not fit the table's PASSWORD field.
bool StoreWebLogin(db::Table& r15, const TWebLogin& login);
