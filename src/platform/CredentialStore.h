#pragma once

#include <QString>
#include <optional>

// Generic passwords by service and account (the desktop's secret store on Linux).
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // The secret, or none when it is missing, unreadable or not valid UTF-8.
    virtual std::optional<QString> read(const QString &service, const QString &account) = 0;
    // Deletes any item with that service and account, then stores the value when one is given.
    // Returns 0 on success, otherwise a non-zero status.
    virtual int write(const std::optional<QString> &value, const QString &service, const QString &account) = 0;
};
