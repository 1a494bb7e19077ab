#pragma once

class SyncProvider;

// The owner of the active profile's provider (the sync model). The application model reaches the
// provider only through it, so a provider swap is seen at the next call.
class SyncProviderOwner
{
public:
    virtual ~SyncProviderOwner() = default;

    virtual SyncProvider &provider() const = 0;
    // Builds and starts the provider of the active profile's kind, replacing the current one (which
    // the model has stopped when it changed the store). The model calls it when it binds the owner
    // and after every store switch. While the open store is an in-memory stand-in for a store
    // file that failed to open, the owner installs the local provider whatever the profile's kind:
    // a remote pass would pull into data lost at quit and save a cursor past changes the real
    // store would then never get.
    virtual void reloadProvider(bool storeIsStandIn) = 0;

protected:
    SyncProviderOwner() = default;
    SyncProviderOwner(const SyncProviderOwner &) = default;
    SyncProviderOwner &operator=(const SyncProviderOwner &) = default;
};
