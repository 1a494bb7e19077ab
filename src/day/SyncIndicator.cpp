/*
 * Reduces the sync inputs to a single state and derives the indicator's and the popup's looks from
 * it. The state is decided first, by tests whose order sets their priority, and a table then
 * supplies its text key, symbols and styles. The error text and the sync button are worked out
 * from the inputs instead, so they can differ between two moments with the same state.
 */
#include "SyncIndicator.h"

#include "platform/LocalizedText.h"
#include "time/TimeTexts.h"

namespace {

// Holds bare pointers to string literals, which live as long as the program, so it can be returned
// by value. The strings are read as Latin-1 later and must stay within it.
struct StateLook {
    const char *statusKey;
    const char *toolbarSymbol;
    SyncSymbolStyle toolbarStyle;
    const char *popupSymbol;
    SyncSymbolStyle popupStyle;
};

StateLook look(SyncIndicatorState state)
{
    constexpr auto circle = "arrow.triangle.2.circlepath.circle";
    switch (state) {
    case SyncIndicatorState::notConnected:
        return {"sync.status.not_connected", "icloud.slash", SyncSymbolStyle::secondary, "icloud.slash",
                SyncSymbolStyle::secondary};
    case SyncIndicatorState::offline:
        return {"sync.status.offline", "wifi.slash", SyncSymbolStyle::secondary, "wifi.slash",
                SyncSymbolStyle::secondary};
    case SyncIndicatorState::syncing:
        return {"sync.status.syncing", circle, SyncSymbolStyle::accent, circle, SyncSymbolStyle::accent};
    case SyncIndicatorState::failed:
        return {"sync.status.failed", "exclamationmark.triangle.fill", SyncSymbolStyle::orange,
                "exclamationmark.circle.fill", SyncSymbolStyle::red};
    case SyncIndicatorState::neverSynced:
        return {"sync.never_synced", circle, SyncSymbolStyle::secondary, circle, SyncSymbolStyle::secondary};
    case SyncIndicatorState::upToDate:
        break;
    }
    // Stands after the switch so that the function returns on every path; upToDate gets here by
    // its break.
    return {"sync.status.up_to_date", circle, SyncSymbolStyle::primary, "checkmark.circle", SyncSymbolStyle::secondary};
}

std::optional<QString> errorText(const SyncIndicatorInputs &in)
{
    // The connect flow's error hides the provider's last error when both are set.
    return in.coordinatorError ? in.coordinatorError : in.lastError;
}

} // namespace

bool isSyncOffline(const SyncIndicatorInputs &inputs)
{
    if (inputs.connectivity == ConnectivityStatus::offline)
        return true;
    // An offline error counts even while the monitor reports the network as online or unknown.
    return inputs.hasOfflineError;
}

// The order matters: a sync that is running hides an earlier failure, and being offline hides
// both. An account that isn't connected shows as such even without a network.
SyncIndicatorState syncIndicatorState(const SyncIndicatorInputs &inputs)
{
    if (!inputs.connected)
        return SyncIndicatorState::notConnected;
    if (isSyncOffline(inputs))
        return SyncIndicatorState::offline;
    if (inputs.syncing)
        return SyncIndicatorState::syncing;
    // A notice is no failure, so the state falls through to neverSynced or upToDate, while
    // syncIndicatorValues still passes its text on.
    if (inputs.coordinatorError || (inputs.lastError && !inputs.lastErrorIsNotice))
        return SyncIndicatorState::failed;
    if (!inputs.lastSyncedAt)
        return SyncIndicatorState::neverSynced;
    return SyncIndicatorState::upToDate;
}

SyncIndicatorValues syncIndicatorValues(const SyncIndicatorInputs &inputs)
{
    SyncIndicatorValues values;
    values.state = syncIndicatorState(inputs);
    const StateLook l = look(values.state);
    values.statusText = localizedText(QString::fromLatin1(l.statusKey));
    values.toolbarSymbol = QString::fromLatin1(l.toolbarSymbol);
    values.toolbarStyle = l.toolbarStyle;
    values.popupSymbol = QString::fromLatin1(l.popupSymbol);
    values.popupStyle = l.popupStyle;
    values.turns = values.state == SyncIndicatorState::syncing;
    // Asks about being offline directly rather than through the state, since notConnected comes
    // first there; an unconnected account without a network thus shows no error either.
    if (!isSyncOffline(inputs))
        values.errorText = errorText(inputs);
    values.showsSyncNow = inputs.connected;
    // Being offline doesn't disable the button; only a missing connection or a sync under way
    // does.
    values.syncNowEnabled = inputs.connected && !inputs.syncing;
    values.settingsButtonTitle =
        localizedText(inputs.connected ? QStringLiteral("sync.action.settings") : QStringLiteral("sync.action.set_up"));
    values.accessibilityText = localizedText(QStringLiteral("sync.indicator.accessibility"), {values.statusText});
    return values;
}

QString syncPopupSubtitle(const SyncIndicatorInputs &inputs, const QDateTime &now)
{
    // The state upToDate already implies a last sync time; testing it again guards the dereference
    // below.
    if (syncIndicatorState(inputs) == SyncIndicatorState::upToDate && inputs.lastSyncedAt)
        return localizedText(QStringLiteral("sync.last_synced_relative"),
                             {relativeTimeText(*inputs.lastSyncedAt, now)});
    return syncIndicatorValues(inputs).statusText;
}
