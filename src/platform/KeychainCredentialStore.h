#pragma once

#include "CredentialStore.h"

#include <QHash>
#include <QPair>

// The desktop's Secret Service through QtKeychain (its plain-text fallback stays off).
// Reads are cached per service and account, so a token is fetched from the keyring once and then
// read synchronously; a write goes to the keyring first and updates the cache only when it succeeded.
class KeychainCredentialStore final : public CredentialStore
{
public:
    std::optional<QString> read(const QString &service, const QString &account) override;
    int write(const std::optional<QString> &value, const QString &service, const QString &account) override;

private:
    QHash<QPair<QString, QString>, std::optional<QString>> m_cache;
};
