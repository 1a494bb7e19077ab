/*
 * Merges the signals of the sync model and its current provider into changed(), moving the
 * provider connection over whenever the provider generation changes.
 */
#include "SyncProviderObserver.h"

#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"

SyncProviderObserver::SyncProviderObserver(SyncModel &sync, QObject *parent) : QObject(parent), m_sync(sync)
{
    connect(&sync, &SyncModel::providerGenerationChanged, this, [this] {
        follow();
        emit changed();
    });
    connect(&sync, &SyncModel::statusChanged, this, &SyncProviderObserver::changed);
    follow();
}

void SyncProviderObserver::follow()
{
    // m_followed is null on the first call and after the followed provider was destroyed.
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = &m_sync.provider();
    connect(m_followed, &SyncProvider::stateChanged, this, &SyncProviderObserver::changed);
}
