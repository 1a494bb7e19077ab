#pragma once

#include "prefs/LaunchSwitches.h"
#include "sync/LocalSyncProvider.h"
#include "sync/SyncProviderOwner.h"
#include "sync/harvest/HarvestSyncProvider.h"

// The test runner's marker, as under CTest: a Harvest provider then runs no pass by itself.
inline LaunchEnvironment launchWithoutPasses()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TICKWELL_TEST_RUNNER"), QStringLiteral("1"));
    return {{}, environment};
}

// A sync model that builds Harvest providers, as the real one does for a Harvest profile: each
// reload stops the provider it replaces and starts the new one.
class HarvestProviderOwner final : public SyncProviderOwner
{
public:
    explicit HarvestProviderOwner(HarvestSyncProvider::Factory factory, SyncHost &host)
        : m_factory(std::move(factory)), m_host(host)
    {
    }
    SyncProvider &provider() const override { return m_current ? *m_current : m_local; }
    void reloadProvider(bool) override
    {
        if (m_current)
            m_current->stop();
        m_current = m_factory(m_host);
        m_current->start();
    }
    std::shared_ptr<SyncProvider> current() const { return m_current; }

private:
    HarvestSyncProvider::Factory m_factory;
    SyncHost &m_host;
    std::shared_ptr<SyncProvider> m_current;
    mutable LocalSyncProvider m_local;
};
