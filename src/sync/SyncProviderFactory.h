#pragma once

#include "prefs/SyncProviderKind.h"

#include <functional>
#include <map>
#include <memory>

class SyncHost;
class SyncProvider;

// Builds the provider of one kind for the host; app/ registers one per remote kind.
using SyncProviderFactory = std::function<std::shared_ptr<SyncProvider>(SyncHost &)>;
using SyncProviderFactories = std::map<SyncProviderKind, SyncProviderFactory>;
