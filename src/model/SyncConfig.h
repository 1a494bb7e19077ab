#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariantHash>
#include <optional>

// The stored connection of one profile to the own sync server: per-profile keys in the standard
// defaults ("<key>." + upper-case profile id) and the API token in the credential store.
// Nothing is cached; every read goes to the store.
struct SyncConfig {
    QUuid profileID;

    // How the store is made ready for a connection being stored. Written before the connection and
    // cleared once the store is ready, so a run after a kill in between finishes it first.
    enum class StorePreparation { keepForSameServer, keepForAnotherServer, startFresh };

    static QString keychainService();

    std::optional<QUrl> baseURL() const;
    void setBaseURL(const std::optional<QUrl> &url) const;
    std::optional<QString> cursor() const;
    void setCursor(const std::optional<QString> &text) const;
    std::optional<StorePreparation> storePreparation() const;
    void setStorePreparation(std::optional<StorePreparation> preparation) const;
    // A read of the changes feed from its start that has not reached the end yet. Set when such a
    // read begins and cleared once the store file holds it alone, so the run that ends it, however
    // many runs later, writes the file out.
    bool readingWholeFeed() const;
    void setReadingWholeFeed(bool reading) const;
    // The server (its organisation's name) of the last answer that waits its turn behind the
    // connection being stored. Written while it waits, so one a quit cut short is told, never dropped;
    // no part of a stored connection.
    std::optional<QString> answerWaiting() const;
    void setAnswerWaiting(const std::optional<QString> &server) const;
    // The servers of answers given in this profile that a switch to another profile cut short before
    // they were stored: told, once, when the profile is shown again.
    QStringList answersDropped() const;
    void setAnswersDropped(const QStringList &servers) const;
    // The organisation's id as the server names it: what tells a server that was connected before.
    std::optional<QString> orgID() const;
    void setOrgID(const std::optional<QString> &text) const;
    std::optional<QString> orgName() const;
    void setOrgName(const std::optional<QString> &text) const;
    std::optional<QString> role() const;
    void setRole(const std::optional<QString> &text) const;
    std::optional<QString> userName() const;
    void setUserName(const std::optional<QString> &text) const;
    bool canEditClients() const;
    void setCanEditClients(bool allowed) const;
    bool canEditProjects() const;
    void setCanEditProjects(bool allowed) const;
    bool canEditTasks() const;
    void setCanEditTasks(bool allowed) const;

    // From the credential cache that the profile's activation loaded.
    std::optional<QString> token() const;
    // Ends with 0 on success (the credential store's status otherwise).
    QCoro::Task<int> setToken(const std::optional<QString> &token) const;
    QString tokenAccount() const;

    // The stored connection as it stands: the keys present and the cached token. A connect refused
    // before it changed the store puts it back.
    struct Connection {
        QVariantHash keys;
        std::optional<QString> token;
    };
    Connection connection() const;
    // Writes `connection` back: the keys at once, the token when the task ends (with the write's
    // status). The provider's device id key is not part of it.
    QCoro::Task<int> restore(const Connection &connection) const;

    // A base URL that reads as a URL and a token (the empty text counts).
    bool hasServerConnection() const;
    // Forgets the connection: the keys at once, the token when the task ends (with the deletion's
    // status). The provider's device id key stays.
    QCoro::Task<int> clearServerSyncKeys() const;

    // Settings of single-profile installations, kept without the profile suffix. Whether any of
    // them is left in the settings; the keychain is not asked.
    static bool hasLegacySettings();
    // A legacy base URL and token. Asks the keychain only when there is a legacy base URL.
    static QCoro::Task<bool> hasLegacyServerConnection();
    // Moves them to the profile. The keychain is asked only when legacy settings are left, so a
    // legacy token alone stays where it is. The legacy token is deleted only after its copy was
    // written and read back unchanged from the keychain.
    static QCoro::Task<> migrateLegacyKeys(QUuid profileID);

    QString key(const char *prefix) const;
    std::optional<QString> string(const char *prefix) const;
    void setString(const char *prefix, const std::optional<QString> &text) const;
};
