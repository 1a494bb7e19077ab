#include "LocalSyncProvider.h"

#include "prefs/LocalizedText.h"

LocalSyncProvider::LocalSyncProvider(QObject *parent)
    : SyncProvider(parent),
      m_capabilities(ProfileCapabilities::allReadWrite()),
      m_support(SyncSupport::make(SyncFeatureSupport::localOnly)),
      m_status(syncProviderKindDisplayName(SyncProviderKind::local))
{
}
