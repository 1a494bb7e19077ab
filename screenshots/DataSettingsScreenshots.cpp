// The data and profiles tabs of the settings window and the profile deletion sheet, over the demo
// model (in memory) with the real backup service: the data tab by default, after a failed run,
// while connected and in debug mode, with its three alerts; the profiles tab with one profile,
// three with one in rename mode, and one being deleted; the sheet ready, failed and deleting.

#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "ShownSync.h"
#include "backup/BackupService.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "prefs/Preferences.h"
#include "settings/DataSettingsModel.h"
#include "settings/ManualBackupFlow.h"
#include "settings/ProfileSettingsModel.h"
#include "time/AppClock.h"
#include "ui/settings/DataSettings.h"
#include "ui/settings/DataSettingsAlerts.h"
#include "ui/settings/ProfileDeletionDialog.h"
#include "ui/settings/ProfileSettings.h"

#include <QCoroSignal>
#include <QMessageBox>
#include <QTimer>

namespace {

const QSize tabSize(540, 760);

using Change = std::function<void(ScreenshotScene &, ScreenshotSceneChanges &)>;

// The data tab with a backup service of its own; `change` runs first.
std::unique_ptr<DataSettings> dataTab(ScreenshotScene &scene, const Change &change = {})
{
    auto *backups = new BackupService(scene.model);
    auto tab = std::make_unique<DataSettings>(scene.model, *backups);
    backups->setParent(tab.get());
    auto *changes = new ScreenshotSceneChanges(*tab);
    if (change)
        change(scene, *changes);
    tab->resize(tabSize);
    return tab;
}

void connected(ScreenshotScene &scene, ScreenshotSceneChanges &changes)
{
    auto *sync = new ShownSync(&changes);
    sync->shown.capabilitiesValue.clients = FeatureAccess::readOnly;
    AppModel &model = scene.model;
    SyncProviderOwner *old = model.sync();
    model.setSync(sync);
    changes.onTeardown([&model, old] { model.setSync(old); });
}

// Profiles beside the demo one, removed again afterwards.
QList<QUuid> addProfiles(ScreenshotScene &scene, ScreenshotSceneChanges &changes, const QStringList &names)
{
    AppModel &model = scene.model;
    QList<QUuid> ids;
    for (const QString &name : names) {
        ids << QUuid::createUuid();
        model.addSyncProfile(ids.last(), name, SyncProviderKind::local);
    }
    changes.onTeardown([&model, ids] {
        auto &profiles = model.store().registry().profiles;
        profiles.removeIf([&ids](const StoreProfile &profile) { return ids.contains(profile.id); });
        model.setDeletingProfileIDs({});
        model.copyRegistry();
    });
    return ids;
}

std::unique_ptr<ProfileSettings> profilesTab(ScreenshotScene &scene, const QStringList &others)
{
    // The profiles of the registry, as after a launch, whatever an earlier state showed.
    scene.model.copyRegistry();
    auto tab = std::make_unique<ProfileSettings>(scene.model);
    auto *changes = new ScreenshotSceneChanges(*tab);
    addProfiles(scene, *changes, others);
    tab->resize(tabSize);
    return tab;
}

const StoreProfile client{
    QUuid::createUuid(), QStringLiteral("Client Work"), SyncProviderKind::local, {}, std::nullopt};

std::unique_ptr<ProfileDeletionDialog> sheet(bool holds, bool deleted)
{
    auto *deletion = new ProfileDeletion(client, [holds, deleted](QUuid, bool) -> QCoro::Task<bool> {
        if (holds) {
            // Never released: the sheet is shot while the deletion runs.
            static QObject never;
            co_await qCoro(&never, &QObject::objectNameChanged);
        }
        co_return deleted;
    });
    auto dialog = std::make_unique<ProfileDeletionDialog>(deletion);
    dialog->deletion().setDeletesBackups(true);
    return dialog;
}

} // namespace

TICKWELL_SCREENSHOT(settings_data, default)
{
    return dataTab(scene);
}

TICKWELL_SCREENSHOT(settings_data, failure_with_last_backup)
{
    return dataTab(scene, [](ScreenshotScene &s, ScreenshotSceneChanges &changes) {
        Preferences &prefs = s.prefs;
        changes.onTeardown([&prefs] {
            prefs.setLastAutomaticBackupAt(std::nullopt);
            prefs.setLastAutomaticBackupFailedAt(std::nullopt);
            prefs.setLastAutomaticBackupProfileCount(0);
        });
        const QDateTime now = AppClock::now();
        prefs.setLastAutomaticBackupAt(now.addSecs(-3 * 3600));
        prefs.setLastAutomaticBackupProfileCount(3);
        prefs.setLastAutomaticBackupFailedAt(now.addSecs(-600));
    });
}

TICKWELL_SCREENSHOT(settings_data, connected)
{
    return dataTab(scene, connected);
}

TICKWELL_SCREENSHOT(settings_data, debug_in_memory)
{
    return dataTab(scene, [](ScreenshotScene &s, ScreenshotSceneChanges &changes) {
        Preferences &prefs = s.prefs;
        const bool old = prefs.debugModeEnabled();
        prefs.setDebugModeEnabled(true);
        changes.onTeardown([&prefs, old] { prefs.setDebugModeEnabled(old); });
    });
}

TICKWELL_SCREENSHOT(settings_data, clear_alert)
{
    return DataSettingsAlerts::makeClearConfirmation(nullptr);
}

TICKWELL_SCREENSHOT(settings_data, restore_alert)
{
    // The profiles of the registry, as after a launch: the question names the active one.
    scene.model.copyRegistry();
    return DataSettingsAlerts::makeRestoreConfirmation(ManualBackupFlow::restoreQuestion(scene.model), nullptr);
}

TICKWELL_SCREENSHOT(settings_data, restore_complete_alert)
{
    return DataSettingsAlerts::makeRestoreComplete(ManualBackupFlow::summaryText({2, 14, 1287}), nullptr);
}

TICKWELL_SCREENSHOT(settings_profiles, one)
{
    return profilesTab(scene, {});
}

TICKWELL_SCREENSHOT(settings_profiles, three_renaming)
{
    auto tab = profilesTab(scene, {QStringLiteral("Client Work"), QStringLiteral("Side Project")});
    tab->profiles().startRename(scene.model.profiles().at(1).id);
    tab->profiles().setRenameText(QStringLiteral("Client Work 2026"));
    return tab;
}

TICKWELL_SCREENSHOT(settings_profiles, one_deleting)
{
    auto tab = profilesTab(scene, {QStringLiteral("Client Work")});
    scene.model.setDeletingProfileIDs({scene.model.profiles().at(1).id});
    return tab;
}

TICKWELL_SCREENSHOT(profile_deletion, ready)
{
    return sheet(false, true);
}

TICKWELL_SCREENSHOT(profile_deletion, failed)
{
    auto dialog = sheet(false, false);
    dialog->deletion().deleteProfile();
    return dialog;
}

TICKWELL_SCREENSHOT(profile_deletion, deleting)
{
    auto dialog = sheet(true, false);
    dialog->deletion().deleteProfile();
    return dialog;
}
