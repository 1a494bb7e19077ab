#pragma once

class SyncProvider;

// The owner of the active profile's provider (the sync model). The application model reaches the
// provider only through it, so a provider swap is seen at the next call.
class SyncProviderOwner
{
public:
    virtual ~SyncProviderOwner() = default;

    virtual SyncProvider &provider() const = 0;

protected:
    SyncProviderOwner() = default;
    SyncProviderOwner(const SyncProviderOwner &) = default;
    SyncProviderOwner &operator=(const SyncProviderOwner &) = default;
};
