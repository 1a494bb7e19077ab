/*
 * Reads a provider kind from text and throws an error holding that text when no kind matches.
 */
#include "SyncProviderKind.h"

SyncProviderKind decodeSyncProviderKind(const QString &text)
{
    if (auto kind = enumFromRaw<SyncProviderKind>(text))
        return *kind;
    // A second spelling, "synced", also gives `tevraServer`.
    if (text == QLatin1String("synced"))
        return SyncProviderKind::tevraServer;
    throw SyncProviderKindError(text);
}

SyncProviderKindError::SyncProviderKindError(const QString &text)
    : AppError({}, {}, QStringLiteral("Unknown sync provider: ") + text)
{
}
