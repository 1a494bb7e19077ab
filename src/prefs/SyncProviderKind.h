#pragma once

#include "platform/AppError.h"
#include "text/RawValueEnum.h"

#include <QString>

enum class SyncProviderKind { local, tevraServer, harvest };

template <>
struct RawValues<SyncProviderKind> {
    static constexpr std::array cases{
        std::pair{SyncProviderKind::local, "local"},
        std::pair{SyncProviderKind::tevraServer, "tevraServer"},
        std::pair{SyncProviderKind::harvest, "harvest"},
    };
};

// Reading a stored kind: the raw values, and "synced" as the own server (its older name).
// Anything else throws SyncProviderKindError with "Unknown sync provider: <text>".
SyncProviderKind decodeSyncProviderKind(const QString &text);

// The localized name of the back end ("sync.provider.<name>").
QString syncProviderKindDisplayName(SyncProviderKind kind);

class SyncProviderKindError : public AppError
{
public:
    explicit SyncProviderKindError(const QString &text);
};
