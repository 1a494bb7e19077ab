#pragma once

#include "CredentialStore.h"

#include <QMap>
#include <QPair>

// Credentials kept in the process: tests and in-memory runs. `failWrites` simulates a refusing store.
class MemoryCredentialStore final : public CredentialStore
{
public:
    std::optional<QString> read(const QString &service, const QString &account) override
    {
        const auto it = m_items.constFind({service, account});
        if (it == m_items.constEnd())
            return std::nullopt;
        return *it;
    }

    int write(const std::optional<QString> &value, const QString &service, const QString &account) override
    {
        m_items.remove({service, account});
        if (!value)
            return 0;
        if (failWrites)
            return -25293; // the add fails after the delete, as a real store would leave it
        m_items.insert({service, account}, *value);
        return 0;
    }

    bool contains(const QString &service, const QString &account) const { return m_items.contains({service, account}); }
    qsizetype count() const { return m_items.size(); }

    bool failWrites = false;

private:
    QMap<QPair<QString, QString>, QString> m_items;
};
