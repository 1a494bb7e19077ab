/*
 * Sets the three const values the getters hand out, so the status text keeps its wording from
 * construction.
 */
#include "LocalSyncProvider.h"

#include "platform/LocalizedText.h"

LocalSyncProvider::LocalSyncProvider(QObject *parent)
    : SyncProvider(parent),
      m_capabilities(ProfileCapabilities::allReadWrite()),
      m_support(SyncSupport::make(SyncFeatureSupport::localOnly)),
      m_status(syncProviderKindDisplayName(SyncProviderKind::local))
{
}
