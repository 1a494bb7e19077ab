#pragma once

#include "CredentialStore.h"

// The desktop's Secret Service through QtKeychain (its plain-text fallback stays off). Every job is
// awaited, never run in a nested event loop.
class KeychainCredentialStore final : public CredentialStore
{
protected:
    QCoro::Task<Answer> readItem(QString service, QString account) override;
    QCoro::Task<int> deleteItem(QString service, QString account) override;
    QCoro::Task<int> addItem(QString value, QString service, QString account) override;
};
