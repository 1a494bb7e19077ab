/*
 * Keeps one profile's server connection by turning short key prefixes into per-profile names in
 * the standard defaults, with the token going to the keychain helpers instead. The getters and
 * setters share string(), setString() and key(), where a missing key stands for "none". The key
 * lists below decide what counts as a connection: snapshot, restore, clearing and the move of old
 * single-profile settings all walk them. Methods that touch both places write the defaults first
 * and return the token's task last, so callers have to await it to learn the keychain's status.
 */
#include "SyncConfig.h"

#include "KeychainItems.h"
#include "prefs/AppDefaults.h"
#include "text/UuidText.h"

#include <algorithm>
#include <iterator>

namespace {

// These texts serve twice: with a profile id appended they name the current settings, and bare
// they name the legacy ones. Changing one loses sight of values already stored under either form.
constexpr const char *baseURLKey = "sync.baseURL";
constexpr const char *cursorKey = "sync.cursor";
constexpr const char *preparationKey = "sync.preparing";
constexpr const char *wholeFeedKey = "sync.readingWholeFeed";
constexpr const char *answerWaitingKey = "sync.answerWaiting";
constexpr const char *answersDroppedKey = "sync.answersDropped";
constexpr const char *orgIDKey = "sync.org.id";
constexpr const char *orgNameKey = "sync.org.name";
constexpr const char *roleKey = "sync.role";
constexpr const char *userNameKey = "sync.user.name";
constexpr const char *editClientsKey = "sync.perm.editClients";
constexpr const char *editProjectsKey = "sync.perm.editProjects";
constexpr const char *editTasksKey = "sync.perm.editTasks";
// A text listed here is included in snapshot, restore, clearing and migration. The two answer keys
// are left out, so those operations leave them alone. The address is handled separately because
// its text is parsed as a URL.
constexpr const char *textKeys[] = {cursorKey,  preparationKey, wholeFeedKey, orgIDKey,
                                    orgNameKey, roleKey,        userNameKey};
// Kept apart from the texts because migration reads these as booleans.
constexpr const char *flagKeys[] = {editClientsKey, editProjectsKey, editTasksKey};
// The account without a profile id; tokenAccount() puts a dot and the id after the same word.
const QString legacyTokenAccount = QStringLiteral("api-token");
// These three texts are what the settings hold on disk. If one is changed, a mark already stored
// under the old text reads back as keepForAnotherServer.
const QString keepForSameServerText = QStringLiteral("keep.sameServer");
const QString keepForAnotherServerText = QStringLiteral("keep.anotherServer");
const QString startFreshText = QStringLiteral("fresh");

std::optional<QUrl> urlFromText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

// Every key of a stored connection: the address, then the texts and the flags.
template <typename F>
void forEachConnectionKey(F &&apply)
{
    apply(baseURLKey);
    for (const char *prefix : textKeys)
        apply(prefix);
    for (const char *prefix : flagKeys)
        apply(prefix);
}

} // namespace

QString SyncConfig::keychainService()
{
    static const QString service = keychainServiceName(QStringLiteral(".sync"));
    return service;
}

// For the prefix "sync.cursor" the result is "sync.cursor." followed by the profile's id in upper
// case, so two profiles never share a setting.
QString SyncConfig::key(const char *prefix) const
{
    return QLatin1String(prefix) + QLatin1Char('.') + uuidUpper(profileID);
}

std::optional<QString> SyncConfig::string(const char *prefix) const
{
    return standardDefaults().stringValue(key(prefix));
}

// None removes the key instead of storing a blank, because readers take the key's presence as the
// value being set. An empty text is still written and reads back as present.
void SyncConfig::setString(const char *prefix, const std::optional<QString> &text) const
{
    if (text)
        standardDefaults().setValue(key(prefix), *text);
    else
        standardDefaults().remove(key(prefix));
}

// A stored text that does not parse as an absolute URL reads as none, even though its key is still
// there.
std::optional<QUrl> SyncConfig::baseURL() const
{
    return urlFromText(string(baseURLKey));
}

// Full encoding keeps spaces and non-ASCII characters percent-encoded, which the strict parsing in
// urlFromText() needs when the text is read back.
void SyncConfig::setBaseURL(const std::optional<QUrl> &url) const
{
    setString(baseURLKey, url ? std::optional(url->toString(QUrl::FullyEncoded)) : std::nullopt);
}

std::optional<QString> SyncConfig::answerWaiting() const
{
    return string(answerWaitingKey);
}
void SyncConfig::setAnswerWaiting(const std::optional<QString> &server) const
{
    setString(answerWaitingKey, server);
}
QStringList SyncConfig::answersDropped() const
{
    return standardDefaults().stringListValue(key(answersDroppedKey)).value_or(QStringList());
}
// An empty list is stored as no key at all, and answersDropped() turns the missing key back into
// an empty list.
void SyncConfig::setAnswersDropped(const QStringList &servers) const
{
    if (servers.isEmpty())
        standardDefaults().remove(key(answersDroppedKey));
    else
        standardDefaults().setValue(key(answersDroppedKey), servers);
}

std::optional<QString> SyncConfig::cursor() const
{
    return string(cursorKey);
}
void SyncConfig::setCursor(const std::optional<QString> &text) const
{
    setString(cursorKey, text);
}
std::optional<SyncConfig::StorePreparation> SyncConfig::storePreparation() const
{
    const auto text = string(preparationKey);
    if (!text)
        return std::nullopt;
    if (*text == keepForSameServerText)
        return StorePreparation::keepForSameServer;
    if (*text == startFreshText)
        return StorePreparation::startFresh;
    // Any other text still marks a store never made ready: uploading everything loses nothing.
    return StorePreparation::keepForAnotherServer;
}
void SyncConfig::setStorePreparation(std::optional<StorePreparation> preparation) const
{
    if (!preparation) {
        setString(preparationKey, std::nullopt);
        return;
    }
    // Each text has to match the comparisons in storePreparation(). A new enum value needs a case
    // here and a comparison there; without the case the previous text would stay in place.
    switch (*preparation) {
    case StorePreparation::keepForSameServer:
        setString(preparationKey, keepForSameServerText);
        return;
    case StorePreparation::keepForAnotherServer:
        setString(preparationKey, keepForAnotherServerText);
        return;
    case StorePreparation::startFresh:
        setString(preparationKey, startFreshText);
        return;
    }
}
bool SyncConfig::readingWholeFeed() const
{
    // Only the key's presence counts; the "1" written by the setter is never compared.
    return string(wholeFeedKey).has_value();
}
void SyncConfig::setReadingWholeFeed(bool reading) const
{
    setString(wholeFeedKey, reading ? std::optional(QStringLiteral("1")) : std::nullopt);
}
std::optional<QString> SyncConfig::orgID() const
{
    return string(orgIDKey);
}
void SyncConfig::setOrgID(const std::optional<QString> &text) const
{
    setString(orgIDKey, text);
}
std::optional<QString> SyncConfig::orgName() const
{
    return string(orgNameKey);
}
void SyncConfig::setOrgName(const std::optional<QString> &text) const
{
    setString(orgNameKey, text);
}
std::optional<QString> SyncConfig::role() const
{
    return string(roleKey);
}
void SyncConfig::setRole(const std::optional<QString> &text) const
{
    setString(roleKey, text);
}
std::optional<QString> SyncConfig::userName() const
{
    return string(userNameKey);
}
void SyncConfig::setUserName(const std::optional<QString> &text) const
{
    setString(userNameKey, text);
}

// A permission that was never stored reads as refused. The same holds for the two getters below.
bool SyncConfig::canEditClients() const
{
    return standardDefaults().boolValue(key(editClientsKey)).value_or(false);
}
void SyncConfig::setCanEditClients(bool allowed) const
{
    // Unlike a text set to none, false is written as a value, so the key stays present and goes
    // into the snapshot taken by connection().
    standardDefaults().setValue(key(editClientsKey), allowed);
}
bool SyncConfig::canEditProjects() const
{
    return standardDefaults().boolValue(key(editProjectsKey)).value_or(false);
}
void SyncConfig::setCanEditProjects(bool allowed) const
{
    standardDefaults().setValue(key(editProjectsKey), allowed);
}
bool SyncConfig::canEditTasks() const
{
    return standardDefaults().boolValue(key(editTasksKey)).value_or(false);
}
void SyncConfig::setCanEditTasks(bool allowed) const
{
    standardDefaults().setValue(key(editTasksKey), allowed);
}

QString SyncConfig::tokenAccount() const
{
    return QStringLiteral("api-token.") + uuidUpper(profileID);
}

std::optional<QString> SyncConfig::token() const
{
    return readKeychainItem(keychainService(), tokenAccount());
}

QCoro::Task<int> SyncConfig::setToken(const std::optional<QString> &token) const
{
    return writeKeychainItem(token, keychainService(), tokenAccount());
}

// Keys without a value are left out of the snapshot, which is how restore() knows to remove them.
// The values stay QVariants, so texts and flags keep their types. The names include this profile's
// id, so a snapshot fits only the profile it was taken from.
SyncConfig::Connection SyncConfig::connection() const
{
    Connection stored{{}, token()};
    const Defaults &defaults = standardDefaults();
    forEachConnectionKey([&](const char *prefix) {
        const QVariant value = defaults.value(key(prefix));
        if (value.isValid())
            stored.keys.insert(key(prefix), value);
    });
    return stored;
}

QCoro::Task<int> SyncConfig::restore(const Connection &connection) const
{
    Defaults &defaults = standardDefaults();
    // Each connection key is either written or removed, so nothing set since the snapshot
    // survives. A snapshot from another profile would match no name here and empty this profile's
    // keys.
    forEachConnectionKey([&](const char *prefix) {
        const QString name = key(prefix);
        if (connection.keys.contains(name))
            defaults.setValue(name, connection.keys.value(name));
        else
            defaults.remove(name);
    });
    return setToken(connection.token);
}

bool SyncConfig::hasServerConnection() const
{
    // An address that is stored but does not parse counts as no connection.
    return baseURL().has_value() && token().has_value();
}

// The text keys include the preparation and whole-feed marks, so these go too. A preparation mark
// meant to outlast the clearing has to be set after this call.
QCoro::Task<int> SyncConfig::clearServerSyncKeys() const
{
    setBaseURL(std::nullopt);
    for (const char *prefix : textKeys)
        standardDefaults().remove(key(prefix));
    for (const char *prefix : flagKeys)
        standardDefaults().remove(key(prefix));
    return setToken(std::nullopt);
}

bool SyncConfig::hasLegacySettings()
{
    const Defaults &defaults = standardDefaults();
    // The bare prefix is looked up without key(), so the settings of current profiles never match.
    const auto present = [&defaults](const char *key) { return defaults.contains(QLatin1String(key)); };
    return present(baseURLKey) || std::any_of(std::begin(textKeys), std::end(textKeys), present)
           || std::any_of(std::begin(flagKeys), std::end(flagKeys), present);
}

QCoro::Task<bool> SyncConfig::hasLegacyServerConnection()
{
    // The local settings are checked first so that the keychain is left alone when there is no
    // legacy address.
    if (!standardDefaults().stringValue(QLatin1String(baseURLKey)))
        co_return false;
    co_return (co_await credentialStore().readFromKeychain(keychainService(), legacyTokenAccount)).has_value();
}

// Copies the defaults, removes the old ones, then moves the token. A later run stops at the first
// check, because the bare keys are gone by then.
QCoro::Task<> SyncConfig::migrateLegacyKeys(QUuid profileID)
{
    if (!hasLegacySettings())
        co_return;
    // Both old values are read before anything is written. With neither a token nor an address
    // there is no connection to move, and any other bare keys stay as they are.
    const auto legacyToken = co_await credentialStore().readFromKeychain(keychainService(), legacyTokenAccount);
    Defaults &defaults = standardDefaults();
    const auto legacyBaseURL = defaults.stringValue(QLatin1String(baseURLKey));
    if (!legacyToken && !legacyBaseURL)
        co_return;

    const SyncConfig config{profileID};
    config.setBaseURL(urlFromText(legacyBaseURL));
    // A legacy text that is missing removes the profile's own key, so the profile ends up with the
    // legacy state and not a mixture of both.
    for (const char *prefix : textKeys)
        config.setString(prefix, defaults.stringValue(QLatin1String(prefix)));
    // A missing legacy flag is stored as false, which is also what the getters return for an
    // absent one.
    for (const char *prefix : flagKeys)
        defaults.setValue(config.key(prefix), defaults.boolValue(QLatin1String(prefix)).value_or(false));
    // The old keys go only after every copy above has been written, so each setting exists under
    // at least one name throughout.
    defaults.remove(QLatin1String(baseURLKey));
    for (const char *prefix : textKeys)
        defaults.remove(QLatin1String(prefix));
    for (const char *prefix : flagKeys)
        defaults.remove(QLatin1String(prefix));

    if (!legacyToken)
        co_return;
    // The cache holds whatever was written; only the keychain's own answer proves the copy.
    const bool copied =
        co_await config.setToken(legacyToken) == 0
        && co_await credentialStore().readFromKeychain(keychainService(), config.tokenAccount()) == legacyToken;
    // Writing none deletes the item. When the copy could not be confirmed, the token stays in its
    // old account.
    if (copied)
        co_await writeKeychainItem(std::nullopt, keychainService(), legacyTokenAccount);
}
