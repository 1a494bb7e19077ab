#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// One generic-password item: its service and account.
struct CredentialItem {
    QString service;
    QString account;

    bool operator==(const CredentialItem &) const = default;
};

size_t qHash(const CredentialItem &item, size_t seed = 0) noexcept;

// Generic passwords by service and account (the desktop's secret store on Linux). Nothing waits for
// the keychain on the spot: `load` fills a cache asynchronously (the active profile's items, when it
// activates), `read` answers from that cache, and writes are tasks that change the keychain first
// and the cache only once the keychain answered.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // Asks the keychain for each item and caches its answer. An item the keychain could not answer
    // (locked, unreachable) keeps what the cache knew and is asked again by the next load.
    QCoro::Task<> load(QList<CredentialItem> items);
    // The cached secret; none when the item is missing, not loaded, unreadable or not valid UTF-8.
    std::optional<QString> read(const QString &service, const QString &account) const;
    // Asks the keychain itself, past the cache (a read-back that must see what was really stored).
    QCoro::Task<std::optional<QString>> readFromKeychain(QString service, QString account);
    // Deletes any item with that service and account, then adds the value when one is given.
    // 0 on success, otherwise the keychain's non-zero status.
    QCoro::Task<int> write(std::optional<QString> value, QString service, QString account);

protected:
    struct Answer {
        bool definite = false; // found, or known to be absent
        std::optional<QString> value;
    };
    // The keychain's own operations. Deleting a missing item succeeds.
    virtual QCoro::Task<Answer> readItem(QString service, QString account) = 0;
    virtual QCoro::Task<int> deleteItem(QString service, QString account) = 0;
    virtual QCoro::Task<int> addItem(QString value, QString service, QString account) = 0;

private:
    QHash<CredentialItem, std::optional<QString>> m_cache;
    // Counts the writes begun per item, so a load that was answered before a write ended cannot
    // put the older value back into the cache.
    QHash<CredentialItem, quint64> m_writesBegun;
};
