#pragma once

#include "platform/CredentialStore.h"

#include <QString>
#include <optional>

// The process's credential store: the desktop keyring, or an in-process one in in-memory mode and
// under the test runner, so demo runs and tests never touch the user's keyring.
CredentialStore &credentialStore();
// Tests install their own store (none restores the process-wide one).
void setCredentialStoreOverride(CredentialStore *store);

// From the cache that the active profile's activation loaded.
std::optional<QString> readKeychainItem(const QString &service, const QString &account);
// 0 on success. Deletes the item first; with no value it only deletes. The keychain answers first,
// then the cache follows.
QCoro::Task<int> writeKeychainItem(std::optional<QString> value, QString service, QString account);

// "<bundle id>" + suffix, or "com.marovane.tick-well" + suffix without a bundle id.
QString keychainServiceName(const QString &suffix);
