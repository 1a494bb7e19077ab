#pragma once

#include "prefs/SyncProviderKind.h"

#include <QList>

// Where the provider setup in the sync settings stands.
struct SyncSetupStep {
    enum class Stage { information, credentials, provider };

    Stage stage = Stage::provider;
    // The provider explained or connected; unused for `provider`.
    SyncProviderKind kind = SyncProviderKind::local;

    static SyncSetupStep information(SyncProviderKind kind) { return {Stage::information, kind}; }
    static SyncSetupStep credentials(SyncProviderKind kind) { return {Stage::credentials, kind}; }
    static SyncSetupStep provider() { return {Stage::provider, SyncProviderKind::local}; }

    friend bool operator==(const SyncSetupStep &a, const SyncSetupStep &b)
    {
        return a.stage == b.stage && (a.stage == Stage::provider || a.kind == b.kind);
    }

    // The first step for a requested kind among the kinds the settings offer.
    static SyncSetupStep initial(SyncProviderKind requested, const QList<SyncProviderKind> &available);
};
