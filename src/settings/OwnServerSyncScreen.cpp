/*
 * Backs the screen that connects a profile to its own server and shows the state of that
 * connection. Typed text is held here, while the other values are read from the sync model, the
 * provider or the preferences at each call, so the signals of all three are passed on as changed.
 * A connect goes from the typed texts through normalizing and trimming to the sync model, with a
 * flag blocking a second one meanwhile. A disconnect takes two steps, a request and an answer.
 */
#include "OwnServerSyncScreen.h"

#include "SyncProviderObserver.h"
#include "core/AppModel.h"
#include "net/SafeNetworkRequest.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "sync/OwnServerConnection.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"

#include <QPointer>
#include <algorithm>
#include <array>

namespace {

constexpr int minimumIntervalMinutes = 1;
// 24 * 60 = 1440 minutes, one day.
constexpr int maximumIntervalMinutes = 24 * 60;

struct IntervalChoice {
    int minutes;
    const char *labelKey;
};

// In ascending order, as the picker lists them. Each value lies within the limits above, so
// setIntervalMinutes stores a picked one unchanged.
constexpr std::array intervalChoices{
    IntervalChoice{15, "sync.interval.15_minutes"}, IntervalChoice{30, "sync.interval.30_minutes"},
    IntervalChoice{60, "sync.interval.1_hour"},     IntervalChoice{240, "sync.interval.4_hours"},
    IntervalChoice{360, "sync.interval.6_hours"},   IntervalChoice{480, "sync.interval.8_hours"},
    IntervalChoice{720, "sync.interval.12_hours"},
};

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString notSet()
{
    return localizedText(QStringLiteral("common.not_set"));
}

} // namespace

OwnServerSyncScreen::OwnServerSyncScreen(AppModel &model, SyncModel &sync, QObject *parent)
    : QObject(parent), m_model(model), m_sync(sync), m_observer(new SyncProviderObserver(sync, this))
{
    // The getters keep no copies, so each source they read from has to trigger changed, or the
    // view would go on showing old values.
    connect(m_observer, &SyncProviderObserver::changed, this, &OwnServerSyncScreen::changed);
    connect(&sync, &SyncModel::coordinatorErrorChanged, this, &OwnServerSyncScreen::changed);
    connect(&model.prefs(), &Preferences::syncIntervalMinutesChanged, this, &OwnServerSyncScreen::changed);
}

QString OwnServerSyncScreen::trimmedSpacesAndTabs(const QString &text)
{
    // For two spaces, "a b" and a tab, begin stops at 2 and end at 5, which leaves the three
    // characters "a b". In a text of blanks alone begin reaches the end, and the result is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QUrl> OwnServerSyncScreen::normalizedServerURL(const QString &typed)
{
    // Strict mode makes an address with illegal characters invalid instead of quietly correcting
    // it, so the user's typing is never turned into another address.
    const QUrl url(trimmedSpacesAndTabs(typed), QUrl::StrictMode);
    // The token goes to this address: https, or http only to this machine.
    if (!url.isValid() || url.host(QUrl::FullyEncoded).isEmpty() || !SafeNetworkRequest::isAllowedURL(url))
        return std::nullopt;
    return url;
}

QString OwnServerSyncScreen::roleText(const std::optional<QString> &role)
{
    // A missing role counts as "user" and shows as "User".
    QString text = role.value_or(QStringLiteral("user"));
    bool startsWord = true;
    for (QChar &c : text) {
        c = startsWord ? c.toUpper() : c.toLower();
        // Only white space starts a new word: "ORG admin" becomes "Org Admin", but "co-owner"
        // becomes "Co-owner".
        startsWord = c.isSpace();
    }
    return text;
}

ThemedPickerOptions OwnServerSyncScreen::intervalOptions()
{
    QList<ThemedPickerOption> options;
    for (const IntervalChoice &choice : intervalChoices)
        options.append({choice.minutes, localizedText(QLatin1String(choice.labelKey))});
    return ThemedPickerOptions(options);
}

void OwnServerSyncScreen::setBaseURL(const QString &url)
{
    // An unchanged text emits nothing, so a field that writes its text back on changed does not
    // set off an endless round.
    if (url == m_baseURL)
        return;
    m_baseURL = url;
    emit changed();
}

void OwnServerSyncScreen::setToken(const QString &token)
{
    if (token == m_token)
        return;
    m_token = token;
    emit changed();
}

bool OwnServerSyncScreen::canConnect() const
{
    // Checks the same normalized address and trimmed token that connectToServer sends, so a token
    // of blanks alone does not enable the button.
    return normalizedServerURL(m_baseURL).has_value() && !trimmedSpacesAndTabs(m_token).isEmpty();
}

bool OwnServerSyncScreen::isConnectEnabled() const
{
    // The flag covers this screen's own connect, isSyncing any sync the provider is running.
    return canConnect() && !m_connectInFlight && !m_sync.provider().isSyncing();
}

QString OwnServerSyncScreen::connectTitle() const
{
    return localizedText(m_sync.provider().isSyncing() ? QStringLiteral("sync.status.connecting")
                                                       : QStringLiteral("sync.action.connect"));
}

QString OwnServerSyncScreen::description()
{
    return localizedText(QStringLiteral("sync.tevra_server.description"), {appDisplayName()});
}

// Null when there is no own-server connection to read from, so each caller has a fallback for that
// case.
OwnServerConnection *OwnServerSyncScreen::connection() const
{
    return m_sync.ownServerConnection();
}

bool OwnServerSyncScreen::isConnected() const
{
    return m_sync.provider().isConnected();
}

QString OwnServerSyncScreen::organizationText() const
{
    const OwnServerConnection *server = connection();
    const auto name = server ? server->orgName() : std::nullopt;
    return name.value_or(notSet());
}

std::optional<QString> OwnServerSyncScreen::signedInAs() const
{
    const OwnServerConnection *server = connection();
    return server ? server->userName() : std::nullopt;
}

QString OwnServerSyncScreen::roleValue() const
{
    const OwnServerConnection *server = connection();
    return roleText(server ? server->role() : std::nullopt);
}

QString OwnServerSyncScreen::serverText() const
{
    const OwnServerConnection *server = connection();
    const auto address = server ? server->storedServerAddress() : std::nullopt;
    return address.value_or(notSet());
}

QList<SyncValueRow> OwnServerSyncScreen::permissionRows() const
{
    const ProfileCapabilities capabilities = m_sync.provider().capabilities();
    return {
        SyncValueRow::permission(localizedText(QStringLiteral("sync.permission.edit_clients")), capabilities.clients),
        SyncValueRow::permission(localizedText(QStringLiteral("sync.permission.edit_projects")),
                                 capabilities.projects),
        SyncValueRow::permission(localizedText(QStringLiteral("sync.permission.edit_tasks")), capabilities.tasks),
    };
}

int OwnServerSyncScreen::intervalMinutes() const
{
    return m_model.prefs().syncIntervalMinutes();
}

void OwnServerSyncScreen::setIntervalMinutes(int minutes)
{
    // Values outside the limits are moved to the nearest one: 0 is stored as 1, 2000 as 1440.
    m_model.prefs().setSyncIntervalMinutes(std::clamp(minutes, minimumIntervalMinutes, maximumIntervalMinutes));
}

SyncStatusRows OwnServerSyncScreen::statusRows() const
{
    return SyncStatusRows::of(m_sync, false);
}

void OwnServerSyncScreen::connectToServer()
{
    if (!isConnectEnabled())
        return;
    // The address is normalized again because isConnectEnabled only tells that it would work, not
    // what it is.
    if (const auto url = normalizedServerURL(m_baseURL))
        runConnect(*url, trimmedSpacesAndTabs(m_token));
}

// Address and token are taken by value, so typing during the wait does not change what is being
// sent.
QCoro::Task<> OwnServerSyncScreen::runConnect(QUrl url, QString token)
{
    // Set before the first wait, so a second click is already refused when this call returns.
    m_connectInFlight = true;
    emit changed();
    const QPointer<OwnServerSyncScreen> self(this);
    co_await m_sync.connectTevraServer(url, token);
    // The screen may be closed during the connect; its members must not be touched then.
    if (!self)
        co_return;
    m_connectInFlight = false;
    // The typed address always stays; the token only until it connected.
    if (m_sync.provider().isConnected())
        m_token.clear();
    emit changed();
}

void OwnServerSyncScreen::appeared()
{
    if (const OwnServerConnection *server = connection()) {
        // Without a stored address the typed one stays.
        if (const auto stored = server->storedServerAddress())
            setBaseURL(*stored);
    }
}

void OwnServerSyncScreen::syncNow()
{
    m_sync.provider().syncNow();
}

void OwnServerSyncScreen::requestDisconnect()
{
    if (m_confirmingDisconnect)
        return;
    m_confirmingDisconnect = true;
    emit confirmingDisconnectChanged();
}

void OwnServerSyncScreen::answerDisconnect(bool confirmed)
{
    if (!m_confirmingDisconnect)
        return;
    // Cleared before the provider is called, so the question is already closed when the disconnect
    // starts and a second answer does nothing.
    m_confirmingDisconnect = false;
    emit confirmingDisconnectChanged();
    // The provider writes a safety copy before it clears anything; its state shows how it went.
    if (confirmed)
        m_sync.provider().disconnect();
}

QString OwnServerSyncScreen::disconnectTitle() const
{
    const OwnServerConnection *server = connection();
    const auto organization = server ? server->orgName() : std::nullopt;
    // Without an organization name the title falls back to a general word for the server.
    return localizedText(QStringLiteral("sync.tevra_server.disconnect.title"),
                         {organization.value_or(localizedText(QStringLiteral("sync.tevra_server.the_server")))});
}

QString OwnServerSyncScreen::disconnectMessage() const
{
    QString message = localizedText(QStringLiteral("sync.tevra_server.disconnect.message"));
    const OwnServerConnection *server = connection();
    if (!server)
        return message;
    // The count is an extra: if it cannot be read, the failure is only logged and the question
    // still appears without it. A count of zero adds nothing either.
    try {
        if (const qint64 unsent = server->unsyncedChangeCount(); unsent > 0)
            message += QStringLiteral("\n\n")
                       + localizedText(QStringLiteral("sync.tevra_server.disconnect.unsent"),
                                       {QLocale().toString(unsent)});
    } catch (const AppError &error) {
        qCWarning(Log::store).noquote() << "Counting the changes not yet sent failed:" << error.logDescription();
    }
    return message;
}
