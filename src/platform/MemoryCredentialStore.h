#pragma once

#include "CredentialStore.h"

#include <QMap>
#include <QPair>

// Credentials kept in the process: tests and in-memory runs. Its jobs end at once, and it caches
// like the keychain store. `failWrites` simulates a refusing store.
class MemoryCredentialStore final : public CredentialStore
{
public:
    bool contains(const QString &service, const QString &account) const { return m_items.contains({service, account}); }
    qsizetype count() const { return m_items.size(); }

    bool failWrites = false;

protected:
    QCoro::Task<Answer> readItem(QString service, QString account) override
    {
        const auto it = m_items.constFind({service, account});
        co_return Answer{true, it == m_items.constEnd() ? std::nullopt : std::optional(*it)};
    }

    QCoro::Task<int> deleteItem(QString service, QString account) override
    {
        m_items.remove({service, account});
        co_return 0;
    }

    QCoro::Task<int> addItem(QString value, QString service, QString account) override
    {
        if (failWrites)
            co_return -25293; // the add fails after the delete, as a real store would leave it
        m_items.insert({service, account}, value);
        co_return 0;
    }

private:
    QMap<QPair<QString, QString>, QString> m_items;
};
