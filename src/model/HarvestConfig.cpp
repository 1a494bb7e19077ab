/*
 * Reads and writes one profile's connection as separate settings, each key a fixed prefix followed
 * by the profile's id in upper case, so that profiles never share a value. `load` gives the four
 * values back only as a whole, and `clear` removes the same four. The mark of an owed flush lies
 * beside them under its own prefix, and the token goes through the credential store, under one
 * service name with an account per profile.
 */
#include "HarvestConfig.h"

#include "KeychainItems.h"
#include "prefs/AppDefaults.h"
#include "text/UuidText.h"

namespace {

constexpr const char *accountIDKey = "harvest.account.id.";
constexpr const char *accountNameKey = "harvest.account.name.";
constexpr const char *userIDKey = "harvest.user.id.";
constexpr const char *userNameKey = "harvest.user.name.";
constexpr const char *importFlushOwedKey = "harvest.importFlushOwed.";

// A stored number reads as its decimal text.
std::optional<QString> readText(const QString &key)
{
    const QVariant value = standardDefaults().value(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // Anything not stored as text must read as an integer, so an id kept as a number still loads;
    // other types count as missing.
    if (const auto number = standardDefaults().integerValue(key))
        return QString::number(*number);
    return std::nullopt;
}

// Strict signed decimal 64-bit text: optional sign, digits only.
std::optional<qint64> parseSignedInt64(const QString &text)
{
    // A sign moves the first digit to index 1: "-42" is checked from the 4, while "+" alone has
    // size 1 and is refused for having no digits.
    const qsizetype digitsFrom = (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (text.size() == digitsFrom)
        return std::nullopt;
    // toLongLong would skip whitespace around the number, so each character after the sign is
    // checked first.
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // Digits alone do not bound the value: 9223372036854775808 passes the loop, is one above the
    // largest qint64 and leaves `ok` false.
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QString HarvestConfig::keychainService()
{
    static const QString service = keychainServiceName(QStringLiteral(".harvest-sync"));
    return service;
}

QString HarvestConfig::tokenAccount() const
{
    return QStringLiteral("personal-access-token.") + uuidUpper(profileID);
}

std::optional<HarvestConfig::Connection> HarvestConfig::load() const
{
    const QString suffix = uuidUpper(profileID);
    const auto accountID = readText(QLatin1String(accountIDKey) + suffix);
    if (!accountID || accountID->isEmpty())
        return std::nullopt;
    const auto parsedAccountID = parseSignedInt64(*accountID);
    const auto accountName = readText(QLatin1String(accountNameKey) + suffix);
    const auto userID = readText(QLatin1String(userIDKey) + suffix);
    const auto parsedUserID = userID ? parseSignedInt64(*userID) : std::nullopt;
    const auto userName = readText(QLatin1String(userNameKey) + suffix);
    // A single missing value makes the whole connection none, while an empty name still counts as
    // there.
    if (!parsedAccountID || !accountName || !parsedUserID || !userName)
        return std::nullopt;
    return Connection{*parsedAccountID, *accountName, *parsedUserID, *userName};
}

void HarvestConfig::save(qint64 accountID, const QString &accountName, qint64 userID,
                         const QString &userDisplayName) const
{
    const QString suffix = uuidUpper(profileID);
    Defaults &defaults = standardDefaults();
    defaults.setValue(QLatin1String(accountIDKey) + suffix, QString::number(accountID));
    defaults.setValue(QLatin1String(accountNameKey) + suffix, accountName);
    defaults.setValue(QLatin1String(userIDKey) + suffix, QString::number(userID));
    defaults.setValue(QLatin1String(userNameKey) + suffix, userDisplayName);
}

void HarvestConfig::clear() const
{
    const QString suffix = uuidUpper(profileID);
    for (const char *prefix : {accountIDKey, accountNameKey, userIDKey, userNameKey})
        standardDefaults().remove(QLatin1String(prefix) + suffix);
}

bool HarvestConfig::importFlushOwed() const
{
    return standardDefaults().boolValue(QLatin1String(importFlushOwedKey) + uuidUpper(profileID)).value_or(false);
}

bool HarvestConfig::setImportFlushOwed(bool owed) const
{
    const QString key = QLatin1String(importFlushOwedKey) + uuidUpper(profileID);
    // Not owed is stored as no key at all, which `importFlushOwed` reads as false through its
    // default.
    return owed ? standardDefaults().setValue(key, true) : standardDefaults().remove(key);
}

std::optional<QString> HarvestConfig::token() const
{
    return readKeychainItem(keychainService(), tokenAccount());
}

QCoro::Task<int> HarvestConfig::setToken(const std::optional<QString> &token) const
{
    return writeKeychainItem(token, keychainService(), tokenAccount());
}
