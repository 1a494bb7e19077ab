/*
 * Turns stored text into a provider kind and a kind into its localized name. Decoding tries the
 * raw values first, then the one extra spelling, and throws with the text when neither matches.
 */
#include "SyncProviderKind.h"

#include "platform/LocalizedText.h"

SyncProviderKind decodeSyncProviderKind(const QString &text)
{
    if (auto kind = enumFromRaw<SyncProviderKind>(text))
        return *kind;
    if (text == QLatin1String("synced"))
        return SyncProviderKind::tevraServer;
    throw SyncProviderKindError(text);
}

SyncProviderKindError::SyncProviderKindError(const QString &text)
    : AppError({}, {}, QStringLiteral("Unknown sync provider: ") + text)
{
}

QString syncProviderKindDisplayName(SyncProviderKind kind)
{
    switch (kind) {
    case SyncProviderKind::local:
        return localizedText(QStringLiteral("sync.provider.local"));
    case SyncProviderKind::tevraServer:
        return localizedText(QStringLiteral("sync.provider.tevra_server"));
    case SyncProviderKind::harvest:
        return localizedText(QStringLiteral("sync.provider.harvest"));
    }
    // Only a value outside the enum gets here; a new kind needs its case above.
    Q_UNREACHABLE();
}
