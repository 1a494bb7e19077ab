/*
 * Gathers what the Harvest sync screen shows from the sync model, the active provider and the
 * account details, and sends the user's actions back. Signals from the app model, the sync model
 * and the provider observer are merged into one `changed`, after which a view reads the getters
 * again. Connecting runs in steps: the token is checked, the listed accounts lock it and offer a
 * choice, connecting follows, and a question about local data may need an answer. Own state is
 * small: the disconnect confirmation flag and a cached answer to the duration question.
 */
#include "HarvestSyncScreen.h"

#include "SyncProviderObserver.h"
#include "core/AppModel.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "sync/ProfileFeature.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"

#include <array>

namespace {

// Pairs a text key with the feature whose support it reports. The key is a plain C string so that
// the tables below can be `constexpr`.
struct SupportRowKey {
    const char *labelKey;
    ProfileFeature feature;
};

constexpr std::array whatSyncs{
    SupportRowKey{"clients.title", ProfileFeature::clients},
    SupportRowKey{"projects.title", ProfileFeature::projects},
    SupportRowKey{"tasks.title", ProfileFeature::tasks},
    SupportRowKey{"sync.time_entries", ProfileFeature::timeEntries},
    SupportRowKey{"sync.running_timers", ProfileFeature::runningTimers},
};

// Support for these rows is looked up in the provider just as for the ones above; being listed
// here does not itself mark a feature as local.
constexpr std::array onlyHere{
    SupportRowKey{"sync.project_colours", ProfileFeature::projectColors},
    SupportRowKey{"sync.breaks_and_days_off", ProfileFeature::breaks},
    SupportRowKey{"entry.field.worked_from_home", ProfileFeature::workFromHome},
};

// The array length is a template parameter so that one function serves both tables, which have
// five and three rows. Row order follows the table.
template <size_t N>
QList<SyncValueRow> supportRows(const SyncProvider &provider, const std::array<SupportRowKey, N> &keys)
{
    const SyncSupport support = provider.syncSupport();
    QList<SyncValueRow> rows;
    for (const SupportRowKey &key : keys)
        rows.append(SyncValueRow::support(localizedText(QLatin1String(key.labelKey)), support.support(key.feature)));
    return rows;
}

QString text(const char *key)
{
    return localizedText(QLatin1String(key));
}

QString withAppName(const char *key)
{
    return localizedText(QLatin1String(key), {appDisplayName()});
}

} // namespace

// `token.read` and `token.write` are called without a test, so both must be set; an empty `onBack`
// is allowed and leaves `navigation` without a bar. The observer is a child of this object and is
// deleted with it.
HarvestSyncScreen::HarvestSyncScreen(AppModel &model, SyncModel &sync, TokenBinding token,
                                     std::function<void()> onBack, QObject *parent)
    : QObject(parent),
      m_model(model),
      m_sync(sync),
      m_token(std::move(token)),
      m_onBack(std::move(onBack)),
      m_observer(new SyncProviderObserver(sync, this))
{
    connect(m_observer, &SyncProviderObserver::changed, this, &HarvestSyncScreen::changed);
    // The braced list deduces a single pointer type, so a signal with other parameters cannot join
    // it and needs its own `connect`.
    for (const auto signal :
         {&SyncModel::harvestAccountsChanged, &SyncModel::isCheckingHarvestTokenChanged,
          &SyncModel::harvestConnectionErrorChanged, &SyncModel::needsHarvestProfileChoiceChanged,
          &SyncModel::selectedHarvestAccountIDChanged, &SyncModel::coordinatorErrorChanged})
        connect(&sync, signal, this, &HarvestSyncScreen::changed);
    connect(&model, &AppModel::dataVersionChanged, this, &HarvestSyncScreen::changed);
}

QList<HarvestSyncScreen::OverviewRow> HarvestSyncScreen::overviewRows()
{
    return {
        {QStringLiteral("info.circle"), SyncTint::secondary, text("sync.harvest.info.independent.title"),
         withAppName("sync.harvest.info.independent.detail")},
        {QStringLiteral("exclamationmark.triangle.fill"), SyncTint::orange, text("sync.harvest.info.start_end.title"),
         withAppName("sync.harvest.info.start_end.detail")},
        {QStringLiteral("arrow.triangle.2.circlepath"), SyncTint::secondary,
         text("sync.harvest.info.bidirectional.title"), text("sync.harvest.info.bidirectional.detail")},
        {QStringLiteral("arrow.down.circle"), SyncTint::secondary, text("sync.harvest.info.imported.title"),
         withAppName("sync.harvest.info.imported.detail")},
        {QStringLiteral("icloud.slash"), SyncTint::secondary, text("sync.harvest.info.local.title"),
         text("sync.harvest.info.local.detail")},
    };
}

SyncSetupNavigation HarvestSyncScreen::overviewNavigation(bool showsBack)
{
    return {showsBack, false, false, QStringLiteral("sync.setup.back"), QStringLiteral("sync.setup.continue")};
}

QUrl HarvestSyncScreen::createTokenURL()
{
    return QUrl(QStringLiteral("https://id.getharvest.com/developers"));
}

HarvestAccountDetails *HarvestSyncScreen::details() const
{
    return m_sync.harvestAccountDetails();
}

bool HarvestSyncScreen::isHarvestConnected() const
{
    const SyncProvider &provider = m_sync.provider();
    // Both parts are needed: a provider of another kind can be the active one and be connected
    // too.
    return provider.kind() == SyncProviderKind::harvest && provider.isConnected();
}

bool HarvestSyncScreen::showsDurationWarning() const
{
    const HarvestAccountDetails *account = details();
    if (!isHarvestConnected() || !account)
        return false;
    const int version = m_model.dataVersion();
    const int generation = m_sync.providerGeneration();
    // The answer is kept per pair of data version and provider generation. Cached at 7 and 2, a
    // repeat with 7 and 2 does not ask the account, while 8 and 2 or 7 and 3 does. Comparing the
    // generation keeps a new provider from getting the old one's answer at an equal data version.
    if (!m_duration || m_duration->dataVersion != version || m_duration->generation != generation)
        m_duration = DurationCache{version, generation, account->hasDurationEntries()};
    return m_duration->value;
}

QString HarvestSyncScreen::durationWarningTitle()
{
    return text("sync.harvest.duration_warning.title");
}

QString HarvestSyncScreen::durationWarningMessage()
{
    return withAppName("sync.harvest.duration_warning.message");
}

void HarvestSyncScreen::setToken(const QString &token)
{
    // Unchanged text is neither written nor announced, which also ends the loop a field refreshed
    // by `changed` would start by writing the same text back.
    if (token == m_token.read())
        return;
    m_token.write(token);
    emit changed();
}

bool HarvestSyncScreen::isTokenEditable() const
{
    return m_sync.harvestAccounts().isEmpty();
}

QString HarvestSyncScreen::tokenDescription()
{
    return withAppName("sync.harvest.token.description");
}

ThemedPickerOptions HarvestSyncScreen::accountOptions() const
{
    QList<ThemedPickerOption> options;
    for (const auto &account : m_sync.harvestAccounts())
        options.append({QVariant::fromValue(account.id), account.name});
    return ThemedPickerOptions(options);
}

std::optional<qint64> HarvestSyncScreen::selectedAccountID() const
{
    return m_sync.selectedHarvestAccountID();
}

void HarvestSyncScreen::selectAccount(qint64 id)
{
    m_sync.setSelectedHarvestAccountID(id);
}

std::optional<SyncSetupNavigation> HarvestSyncScreen::navigation() const
{
    if (!m_onBack)
        return std::nullopt;
    SyncSetupNavigation bar;
    bar.showsBack = true;
    bar.backIdentifier = QStringLiteral("sync.credentials.back");
    // The same emptiness test decides in `continueAction` what the button does, so the two must
    // stay in step: no accounts means checking the token, listed accounts mean connecting.
    if (m_sync.harvestAccounts().isEmpty()) {
        bar.continueIdentifier = QStringLiteral("harvest.checkToken");
        bar.isWorking = m_sync.isCheckingHarvestToken();
        // Off while a check runs, so that a second one is not started from the button, and for a
        // token of spaces only, which trims to nothing.
        bar.isContinueDisabled = bar.isWorking || token().trimmed().isEmpty();
    } else {
        bar.continueIdentifier = QStringLiteral("harvest.connect");
        bar.isContinueDisabled = !m_sync.selectedHarvestAccountID().has_value();
    }
    return bar;
}

std::optional<QString> HarvestSyncScreen::connectionError() const
{
    // An error left over from an earlier attempt is hidden once connected.
    if (isHarvestConnected())
        return std::nullopt;
    return m_sync.harvestConnectionError();
}

QString HarvestSyncScreen::accountText() const
{
    if (const HarvestAccountDetails *account = details()) {
        // Two things can be missing, the details object and the name within it; both fall through
        // to the provider's name.
        if (const auto name = account->accountName())
            return *name;
    }
    return text("sync.provider.harvest");
}

std::optional<QString> HarvestSyncScreen::signedInAs() const
{
    const HarvestAccountDetails *account = details();
    return account ? account->userName() : std::nullopt;
}

QList<SyncValueRow> HarvestSyncScreen::whatSyncsRows() const
{
    return supportRows(m_sync.provider(), whatSyncs);
}

QList<SyncValueRow> HarvestSyncScreen::localOnlyRows() const
{
    return supportRows(m_sync.provider(), onlyHere);
}

SyncStatusRows HarvestSyncScreen::statusRows() const
{
    return SyncStatusRows::of(m_sync, true);
}

void HarvestSyncScreen::checkToken()
{
    // Unawaited: the outcome reaches the screen through the model's fields.
    m_sync.checkHarvestToken(token());
}

void HarvestSyncScreen::continueAction()
{
    if (!m_sync.harvestAccounts().isEmpty())
        m_sync.connectHarvest();
    else
        checkToken();
}

void HarvestSyncScreen::goBack()
{
    if (m_onBack)
        m_onBack();
}

void HarvestSyncScreen::syncNow()
{
    m_sync.provider().syncNow();
}

bool HarvestSyncScreen::isChoosingLocalData() const
{
    return m_sync.needsHarvestProfileChoice();
}

void HarvestSyncScreen::chooseLocalData(LocalDataChoice choice)
{
    // Cancel returns before the token is cleared, so the user can try again with the same one.
    if (choice == LocalDataChoice::cancel) {
        m_sync.cancelHarvestProfileChoice();
        return;
    }
    // Of the two choices left, `createProfile` passes true and `erase` false.
    if (m_sync.needsHarvestProfileChoice())
        m_sync.finishHarvestConnection(choice == LocalDataChoice::createProfile);
    setToken(QString());
}

void HarvestSyncScreen::dismissLocalDataChoice()
{
    // Cancels only while the question is still pending, so a dismissal arriving after the flag has
    // dropped changes nothing.
    if (m_sync.needsHarvestProfileChoice())
        m_sync.cancelHarvestProfileChoice();
}

void HarvestSyncScreen::requestDisconnect()
{
    if (m_confirmingDisconnect)
        return;
    m_confirmingDisconnect = true;
    emit confirmingDisconnectChanged();
}

void HarvestSyncScreen::answerDisconnect(bool confirmed)
{
    if (!m_confirmingDisconnect)
        return;
    // The flag falls and is announced before disconnecting, so a second answer arriving meanwhile
    // stops at the test above and neither disconnects again nor emits twice.
    m_confirmingDisconnect = false;
    emit confirmingDisconnectChanged();
    if (confirmed)
        m_sync.provider().disconnect();
}

QString HarvestSyncScreen::disconnectTitle()
{
    return text("sync.harvest.disconnect.title");
}

QString HarvestSyncScreen::disconnectMessage()
{
    return withAppName("sync.harvest.disconnect.message");
}

QString HarvestSyncScreen::localDataTitle()
{
    return text("sync.harvest.local_data.title");
}

QString HarvestSyncScreen::localDataMessage()
{
    return text("sync.harvest.local_data.message");
}
