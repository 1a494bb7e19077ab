#include "CredentialStore.h"

#include <QHashFunctions>

size_t qHash(const CredentialItem &item, size_t seed) noexcept
{
    return qHashMulti(seed, item.service, item.account);
}

QCoro::Task<> CredentialStore::load(QList<CredentialItem> items)
{
    for (const CredentialItem &item : std::as_const(items)) {
        const quint64 writesBefore = m_writesBegun.value(item);
        const Answer answer = co_await readItem(item.service, item.account);
        // A write begun meanwhile sets the cache itself; an unanswered read keeps what is known.
        if (answer.definite && m_writesBegun.value(item) == writesBefore)
            m_cache.insert(item, answer.value);
    }
}

std::optional<QString> CredentialStore::read(const QString &service, const QString &account) const
{
    return m_cache.value(CredentialItem{service, account});
}

QCoro::Task<std::optional<QString>> CredentialStore::readFromKeychain(QString service, QString account)
{
    const Answer answer = co_await readItem(std::move(service), std::move(account));
    co_return answer.value;
}

QCoro::Task<int> CredentialStore::write(std::optional<QString> value, QString service, QString account)
{
    const CredentialItem item{service, account};
    ++m_writesBegun[item];
    // The cache follows each step only once the keychain took it; a refused step leaves both as they were.
    const int deleted = co_await deleteItem(service, account);
    if (deleted == 0)
        m_cache.insert(item, std::nullopt);
    if (!value)
        co_return deleted;
    const int added = co_await addItem(*value, service, account);
    if (added == 0)
        m_cache.insert(item, value);
    co_return added;
}
