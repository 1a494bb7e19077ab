/*
 * Derives what the data settings show from the preferences, the profile registry, the sync
 * provider and the backup service, and runs the actions offered there. Most answers are computed
 * on request; the state kept here is chiefly the tick date, the confirming flag and the connection
 * to the current provider. Changes in the sources are funnelled into one changed signal, after
 * which the view is expected to ask again. Erasing goes from requestClear to confirmClear, which
 * writes a safety copy, checks that it is still current and only then schedules the erase.
 */
#include "DataSettingsModel.h"

#include "core/AppModel.h"
#include "core/BackupServing.h"
#include "core/ClearConfirmation.h"
#include "model/StoreCoordinator.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/LaunchSwitches.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/TimeTexts.h"

#include <QDesktopServices>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace {

// Copies written while the profile was saved during every one of them: it is left as it is.
constexpr int safetyCopyTries = 3;

} // namespace

DataSettingsModel::DataSettingsModel(AppModel &model, BackupServing &backups, QObject *parent)
    : QObject(parent), m_model(model), m_backups(&backups), m_timer(new QTimer(this)), m_tickDate(AppClock::now())
{
    // Under the unit test runner the opener stays empty, and openBackupsFolder then returns before
    // it creates a folder.
    if (!isRunningUnitTests(model.launch()))
        m_opener = [](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    m_timer->setInterval(lastBackupTickMs);
    connect(m_timer, &QTimer::timeout, this, &DataSettingsModel::tick);

    Preferences &prefs = model.prefs();
    // These are the preferences that the visibility and text methods read. Interval and retention
    // are absent because no such method depends on them; their rows carry their own change
    // signals.
    for (auto signal :
         {&Preferences::automaticBackupsEnabledChanged, &Preferences::lastAutomaticBackupAtChanged,
          &Preferences::lastAutomaticBackupFailedAtChanged, &Preferences::lastAutomaticBackupFailedProfileIDsChanged,
          &Preferences::lastAutomaticBackupProfileCountChanged, &Preferences::debugModeEnabledChanged})
        connect(&prefs, signal, this, &DataSettingsModel::changed);
    connect(&backups, &BackupServing::restoringChanged, this, &DataSettingsModel::changed);
    // The failure line tells the profile on its stand-in apart.
    connect(&model, &AppModel::standInChanged, this, &DataSettingsModel::changed);
    connect(&model, &AppModel::storeGenerationChanged, this, &DataSettingsModel::watchProvider);
    if (auto *sync = dynamic_cast<SyncModel *>(model.sync()))
        connect(sync, &SyncModel::providerGenerationChanged, this, &DataSettingsModel::watchProvider);
    // The provider present at construction is hooked up by this call; the generation signals above
    // only report later changes.
    watchProvider();
}

void DataSettingsModel::watchProvider()
{
    // The previous connection goes first, so at most one provider reports here and repeated calls
    // do not stack up connections. Before the first connection this does nothing.
    disconnect(m_providerConnection);
    if (SyncProvider *provider = m_model.syncProvider())
        m_providerConnection = connect(provider, &SyncProvider::stateChanged, this, &DataSettingsModel::changed);
    // Sent even when there is no provider, because the manual backup row and the connected state
    // depend on that too.
    emit changed();
}

SettingRow DataSettingsModel::row(const QString &objectName) const
{
    Preferences &p = m_model.prefs();
    using P = Preferences;
    const QList<SettingRow> rows{
        settingRow(QStringLiteral("pref.automaticBackupsEnabled"), p, &P::automaticBackupsEnabled,
                   &P::setAutomaticBackupsEnabled, &P::automaticBackupsEnabledChanged),
        settingRow(QStringLiteral("pref.automaticBackupInterval"), p, &P::automaticBackupInterval,
                   &P::setAutomaticBackupInterval, &P::automaticBackupIntervalChanged),
        settingRow(QStringLiteral("pref.automaticBackupRetention"), p, &P::automaticBackupRetention,
                   &P::setAutomaticBackupRetention, &P::automaticBackupRetentionChanged),
    };
    for (const SettingRow &row : rows) {
        if (row.objectName == objectName)
            return row;
    }
    // The name must be one of the three above. An unknown one has no fallback: reaching this point
    // is undefined behaviour.
    Q_UNREACHABLE();
}

ThemedPickerOptions DataSettingsModel::intervalOptions()
{
    QList<ThemedPickerOption> options;
    for (const BackupInterval interval : allCases<BackupInterval>())
        options.append({QVariant::fromValue(interval), localizedText(backupIntervalLabelKey(interval))});
    return ThemedPickerOptions(options);
}

ThemedPickerOptions DataSettingsModel::retentionOptions()
{
    QList<ThemedPickerOption> options;
    for (const BackupRetention retention : allCases<BackupRetention>())
        options.append({QVariant::fromValue(retention), localizedText(backupRetentionLabelKey(retention))});
    return ThemedPickerOptions(options);
}

bool DataSettingsModel::showsSchedule() const
{
    return m_model.prefs().automaticBackupsEnabled();
}

bool DataSettingsModel::showsLastBackup() const
{
    return showsSchedule() && m_model.prefs().lastAutomaticBackupAt().has_value();
}

bool DataSettingsModel::showsFailure() const
{
    return showsSchedule() && m_model.prefs().lastAutomaticBackupFailedAt().has_value();
}

bool DataSettingsModel::showsManualBackup() const
{
    const SyncProvider *provider = m_model.syncProvider();
    // Without a provider manual backups are offered; a provider hides them only by declaring them
    // unavailable.
    return !provider || provider->capabilities().manualBackups != FeatureAccess::unavailable;
}

bool DataSettingsModel::isProviderConnected() const
{
    const SyncProvider *provider = m_model.syncProvider();
    return provider && provider->isConnected();
}

bool DataSettingsModel::showsManagedBackupNote() const
{
    return m_backups && !m_backups->canIncludeProjectsAndClients();
}

bool DataSettingsModel::showsDebug() const
{
    return m_model.prefs().debugModeEnabled();
}

bool DataSettingsModel::showsDemoMode() const
{
    return m_model.store().isInMemory();
}

QString DataSettingsModel::lastBackupText() const
{
    const auto last = m_model.prefs().lastAutomaticBackupAt();
    if (!last)
        return {};
    // Measured against the last tick rather than the current time, so the text stays the same
    // however often it is asked for between two ticks.
    return localizedText(
        QStringLiteral("settings.data.last_backup.value"),
        {relativeTimeText(*last, m_tickDate), profileCountText(m_model.prefs().lastAutomaticBackupProfileCount())});
}

QString DataSettingsModel::failureText() const
{
    QStringList names;
    QString standInName;
    const QList<StoreProfile> &profiles = m_model.store().registry().profiles;
    // The preference holds ids as text, compared here with the uppercase form of each profile's
    // id. An id that matches no registered profile is skipped, and if nothing is left the general
    // line below is used.
    for (const QString &id : m_model.prefs().lastAutomaticBackupFailedProfileIDs()) {
        const auto found = std::find_if(profiles.cbegin(), profiles.cend(),
                                        [&](const StoreProfile &profile) { return uuidUpper(profile.id) == id; });
        if (found == profiles.cend())
            continue;
        // The profile on its stand-in is left out of every run until its data opens again: no run
        // tries it before then.
        if (m_model.storeIsStandIn() && found->id == m_model.activeProfileID())
            standInName = QLocale().quoteString(found->name);
        else
            names << QLocale().quoteString(found->name);
    }
    QStringList lines;
    if (!names.isEmpty())
        lines << localizedText(QStringLiteral("settings.data.automatic_backup_failed.named"),
                               {localizedList(names), appDisplayName()});
    if (!standInName.isEmpty())
        lines << localizedText(QStringLiteral("settings.data.automatic_backup_failed.stand_in"),
                               {standInName, appDisplayName()});
    // Failures recorded before profiles were named, or of profiles since removed.
    if (lines.isEmpty())
        return localizedText(QStringLiteral("settings.data.automatic_backup_failed"), {appDisplayName()});
    return lines.join(QLatin1Char(' '));
}

QString DataSettingsModel::profileCountText(qint64 count)
{
    if (count == 1)
        return localizedText(QStringLiteral("profiles.count.one"));
    return localizedText(QStringLiteral("profiles.count.many"), {QLocale().toString(count)});
}

void DataSettingsModel::setShown(bool shown)
{
    // The running timer doubles as the shown flag, so a repeated call neither restarts the minute
    // nor emits anything.
    if (shown == m_timer->isActive())
        return;
    if (!shown) {
        m_timer->stop();
        return;
    }
    // The tick follows at once because the tick date may date from the last time the tab was
    // shown; otherwise the text would stay stale for a minute.
    m_timer->start();
    tick();
}

bool DataSettingsModel::isTicking() const
{
    return m_timer->isActive();
}

void DataSettingsModel::tick()
{
    m_tickDate = AppClock::now();
    emit changed();
}

void DataSettingsModel::openBackupsFolder()
{
    const auto folder = m_backups ? m_backups->backupsDirectory() : std::nullopt;
    if (!folder || !m_opener)
        return;
    // A folder that cannot be made simply does not open.
    QDir().mkpath(*folder);
    m_opener(*folder);
}

void DataSettingsModel::backUpNow()
{
    if (m_backups)
        m_backups->runAutomaticBackups(AppClock::now());
}

void DataSettingsModel::requestClear()
{
    if (m_confirmingClear)
        return;
    m_confirmingClear = true;
    emit changed();
}

void DataSettingsModel::cancelClear()
{
    if (!m_confirmingClear)
        return;
    m_confirmingClear = false;
    emit changed();
}

QCoro::Task<> DataSettingsModel::confirmClear()
{
    if (!m_confirmingClear || !m_backups)
        co_return;
    // Dropped before the first suspension, so a second confirmation arriving while the copy is
    // written returns at the check above.
    m_confirmingClear = false;
    emit changed();
    // The tab may close while the copy is written; the model and the backup service stay.
    AppModel &model = m_model;
    // From the first co_await on, only these locals may be used, not members. The service is held
    // weakly and checked again after each copy.
    const QPointer<BackupServing> backups(m_backups);
    // The copy is of the profile open now, and so is the clear, which removes only what the copy holds.
    const auto confirmed = std::make_shared<ClearConfirmation>(model, m_backups);
    const QString label = QStringLiteral("pre-clear");
    // A save while the copy is written is not in it: the copy is written again, a few times at most.
    for (int tries = 1;; ++tries) {
        // Has to come before each write, so that the check after the write covers the whole time
        // the copy took.
        confirmed->copyBegins();
        try {
            // The first pass writes a new copy and later passes replace it, so retries do not ask
            // for further copies.
            if (tries == 1)
                co_await backups->writeSafetyCopy(label);
            else
                co_await backups->replaceSafetyCopy(label);
        } catch (const AppError &error) {
            model.setErrorMessage(error.localizedDescription());
            co_return;
        }
        if (!backups)
            co_return;
        if (!confirmed->needsNewCopy(model))
            break;
        // Tested only after a copy proved outdated: passes 1 and 2 go round again, while pass 3
        // reports the refusal and erases nothing. A third copy that is current has already left
        // the loop.
        if (tries == safetyCopyTries) {
            model.setErrorMessage(confirmed->refusal(model).value_or(QString()));
            co_return;
        }
    }
    // Reached only with a copy that needed no renewal. The confirmation travels along, so the
    // reset can still consult it when it runs.
    model.scheduleStoreSwitch(true, [&model, confirmed] { return model.resetActiveProfile(confirmed, true); });
}

void DataSettingsModel::createDemoProfile()
{
    m_model.createDemoProfile();
    // Read after the profile is created and written back whole with only the tab changed, so the
    // other settings keep whatever values they have by then.
    AppModel::SettingsState settings = m_model.settings();
    settings.tab = SettingsTab::profiles;
    m_model.setSettings(settings);
}
