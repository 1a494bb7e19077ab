// The sync tab of the settings window over a sync model of its own whose stand-in providers report
// each state: the Harvest overview (with and without back), the provider step, the token step
// (empty, checking, failed, accounts listed), Harvest connected (plain, duration warning, error),
// the own server (connect, connected); the questions (local data, both disconnects); the
// first-import sheet (progress, failed, complete).

#include "FakeHarvestTokenCheck.h"
#include "FakeOwnServerProvider.h"
#include "FakeSyncProvider.h"
#include "ScreenshotRegistry.h"
#include "core/AppModel.h"
#include "TestSyncHost.h"
#include "sync/SyncModel.h"
#include "ui/settings/HarvestSyncSettingsView.h"
#include "ui/settings/InitialImportSheet.h"
#include "ui/settings/OwnServerSyncSettingsView.h"
#include "ui/settings/SyncSettingsView.h"

#include <QTest>
#include <QVBoxLayout>

namespace {

const QSize tabSize(540, 760);
using Kinds = QList<SyncProviderKind>;

// Holds the sync model the shown widgets read; they go before it does.
class SyncShot : public QWidget
{
public:
    explicit SyncShot(SyncProviderKind kind = SyncProviderKind::local, bool connected = false)
        : connectsBuilt(connected)
    {
        host.profileList = {StoreProfile{host.profileID, QStringLiteral("Studio"), kind, {}, std::nullopt}};
        // The factory keeps a shared pointer to what it builds, so a scene can still alter the
        // provider after the sync model has received it. A further call would replace that pointer
        // with the newest provider.
        factories[SyncProviderKind::harvest] = [this](SyncHost &) {
            harvest = std::make_shared<FakeHarvestSyncProvider>();
            harvest->connected = connectsBuilt;
            harvest->statusText = QStringLiteral("Connected to Marovane Studio");
            harvest->accountNameValue = QStringLiteral("Marovane Studio");
            harvest->userNameValue = QStringLiteral("Ada Lovelace");
            harvest->lastSyncedAtValue = QDateTime(QDate(2026, 3, 12), QTime(12, 58), Qt::UTC);
            // Features not named in the map fall back to local only. Clients, projects and tasks
            // are pulled, while time entries and running timers go both ways.
            harvest->supportValue = SyncSupport::make(
                SyncFeatureSupport::localOnly, {{ProfileFeature::clients, SyncFeatureSupport::pullOnly},
                                                {ProfileFeature::projects, SyncFeatureSupport::pullOnly},
                                                {ProfileFeature::tasks, SyncFeatureSupport::pullOnly},
                                                {ProfileFeature::timeEntries, SyncFeatureSupport::bidirectional},
                                                {ProfileFeature::runningTimers, SyncFeatureSupport::bidirectional}});
            return harvest;
        };
        // Works like the Harvest factory. Tasks are made read-only here, so the connected page has
        // a restricted feature to show.
        factories[SyncProviderKind::tevraServer] = [this](SyncHost &) {
            ownServer = std::make_shared<FakeOwnServerProvider>();
            ownServer->connected = connectsBuilt;
            ownServer->statusText = QStringLiteral("Up to date");
            ownServer->orgNameValue = QStringLiteral("Northwind Studio");
            ownServer->roleValue = QStringLiteral("team lead");
            ownServer->userNameValue = QStringLiteral("Ada Lovelace");
            ownServer->storedAddress = QStringLiteral("https://sync.northwind.example");
            ownServer->capabilitiesValue.tasks = FeatureAccess::readOnly;
            ownServer->lastSyncedAtValue = QDateTime(QDate(2026, 3, 12), QTime(12, 58), Qt::UTC);
            return ownServer;
        };
        // Created after the profile and both factories are in place, because the model may build
        // the profile's provider while it is being constructed.
        sync = std::make_unique<SyncModel>(host, factories, &check);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        resize(tabSize);
    }
    // Members are destroyed before the QWidget base deletes its children, so without this the
    // views would outlive the sync model. Only direct children are listed, since deeper widgets go
    // with their parents and would otherwise be deleted twice.
    ~SyncShot() override
    {
        // The views read the sync model while they go.
        qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    }

    // Adding to the layout makes the content a direct child of this widget, which is what lets the
    // destructor find it. The pointer is returned so that a caller can go on using the view.
    template <typename Widget>
    Widget *hold(Widget *content)
    {
        layout()->addWidget(content);
        return content;
    }

    TestSyncHost host;
    FakeHarvestTokenCheck check;
    SyncProviderFactories factories;
    bool connectsBuilt;
    std::shared_ptr<FakeHarvestSyncProvider> harvest;
    std::shared_ptr<FakeOwnServerProvider> ownServer;
    // Declared last and therefore destroyed first, while the host, the token check and the
    // factories it was given still exist.
    std::unique_ptr<SyncModel> sync;
};

// The enabled list and the earlier choice together pick the first page: overview, provider step or
// own server form. The list is copied into the predicate because the argument is usually a
// temporary that ends with the call.
SyncSettingsView *syncTab(ScreenshotScene &scene, SyncShot &shot, const Kinds &enabled = {SyncProviderKind::harvest},
                         SyncProviderKind chosenEarlier = SyncProviderKind::local)
{
    // The service chosen earlier lives in the shared model: each state sets it.
    AppModel::SettingsState settings = scene.model.settings();
    // settings() is changed on a local copy, so the choice takes effect only through setSettings
    // below, before the tab is built.
    settings.syncProvider = chosenEarlier;
    scene.model.setSettings(settings);
    return shot.hold(new SyncSettingsView(scene.model, *shot.sync,
                                          [enabled](SyncProviderKind kind) { return enabled.contains(kind); }));
}

// The Harvest token step, after `typed` was checked against `reply` (none: not checked).
std::unique_ptr<QWidget> tokenStep(ScreenshotScene &scene, const QString &typed,
                                   std::optional<FakeHarvestTokenCheck::Reply> reply)
{
    auto shot = std::make_unique<SyncShot>();
    SyncSettingsView *tab = syncTab(scene, *shot);
    // With Harvest as the only enabled provider, continuing from the overview leads straight to
    // the token step.
    tab->flow().continueFromOverview();
    tab->flow().setHarvestToken(typed);
    if (reply) {
        // Replies are looked up by the typed token, so the reply has to be stored under it before
        // the check starts.
        shot->check.replies[typed] = *reply;
        shot->sync->checkHarvestToken(typed);
        // qWait keeps the event loop running, so a reply due at once reaches the tab before the
        // picture is taken. When nothing was checked there is nothing to wait for, and interact is
        // left unset.
        scene.interact = [] { QTest::qWait(50); };
    }
    return shot;
}

std::unique_ptr<QWidget> importSheet(ScreenshotScene &, SyncInitialImport::Phase phase)
{
    auto shot = std::make_unique<SyncShot>(SyncProviderKind::harvest, true);
    // Valid only because the shot was built for Harvest, so the provider already exists. The phase
    // is set before the sheet is created from the model.
    shot->harvest->initialImportValue = SyncInitialImport{QUuid::createUuid(), std::move(phase)};
    auto *sheet = new InitialImportSheet(*shot->sync);
    // The sheet stands alone in the shot; its holder keeps the sync model alive as long as the sheet.
    SyncShot *holder = shot.release();
    holder->setParent(sheet);
    // An explicit hide keeps the holder from appearing along with the sheet, as a child widget
    // otherwise would.
    holder->hide();
    return std::unique_ptr<QWidget>(sheet);
}

} // namespace

TICKWELL_SCREENSHOT(sync_tab, overview)
{
    auto shot = std::make_unique<SyncShot>();
    syncTab(scene, *shot);
    return shot;
}

TICKWELL_SCREENSHOT(sync_tab, overview_back)
{
    auto shot = std::make_unique<SyncShot>();
    // Two providers are enabled but Harvest was chosen earlier, so the tab opens on its overview,
    // with a way back to the provider step.
    syncTab(scene, *shot, {SyncProviderKind::harvest, SyncProviderKind::tevraServer}, SyncProviderKind::harvest);
    return shot;
}

TICKWELL_SCREENSHOT(sync_tab, providers)
{
    auto shot = std::make_unique<SyncShot>();
    // The same two providers with no earlier choice, so the tab stops at the step that asks for
    // one.
    syncTab(scene, *shot, {SyncProviderKind::harvest, SyncProviderKind::tevraServer});
    return shot;
}

TICKWELL_SCREENSHOT(sync_tab, token_empty)
{
    return tokenStep(scene, QString(), std::nullopt);
}

TICKWELL_SCREENSHOT(sync_tab, token_checking)
{
    // The reply carries no error, and its last field is 600000 where token_error has 0, so the
    // check is still open when the 50 ms wait in tokenStep ends.
    return tokenStep(scene, QStringLiteral("pat-4711"), FakeHarvestTokenCheck::Reply{{}, std::nullopt, 600000});
}

TICKWELL_SCREENSHOT(sync_tab, token_error)
{
    return tokenStep(scene, QStringLiteral("pat-4711"),
                     FakeHarvestTokenCheck::Reply{{}, QStringLiteral("sync.harvest.error.rejected_token"), 0});
}

TICKWELL_SCREENSHOT(sync_tab, token_accounts)
{
    return tokenStep(scene, QStringLiteral("pat-4711"),
                     FakeHarvestTokenCheck::answering(FakeHarvestTokenCheck::accountsNamed(
                         {QStringLiteral("Marovane Studio"), QStringLiteral("Northwind Consulting")})));
}

TICKWELL_SCREENSHOT(sync_tab, harvest_connected)
{
    auto shot = std::make_unique<SyncShot>(SyncProviderKind::harvest, true);
    syncTab(scene, *shot);
    return shot;
}

TICKWELL_SCREENSHOT(sync_tab, harvest_duration_warning)
{
    auto shot = std::make_unique<SyncShot>(SyncProviderKind::harvest, true);
    // Set between construction and syncTab: the provider has to exist, and the tab should find the
    // value when it is built.
    shot->harvest->durationEntries = true;
    syncTab(scene, *shot);
    return shot;
}

TICKWELL_SCREENSHOT(sync_tab, harvest_error)
{
    auto shot = std::make_unique<SyncShot>(SyncProviderKind::harvest, true);
    // The provider remains connected, so the error appears on the connected page and not on the
    // token step.
    shot->harvest->statusText = QStringLiteral("Sync failed");
    shot->harvest->lastErrorValue = QStringLiteral("Harvest answered 503: the service is unavailable.");
    syncTab(scene, *shot);
    return shot;
}

TICKWELL_SCREENSHOT(sync_tab, own_server_connect)
{
    auto shot = std::make_unique<SyncShot>();
    // Only the own server is enabled and the profile is still local, so the tab shows the form for
    // connecting to it.
    syncTab(scene, *shot, {SyncProviderKind::tevraServer});
    return shot;
}

TICKWELL_SCREENSHOT(sync_tab, own_server_connected)
{
    auto shot = std::make_unique<SyncShot>(SyncProviderKind::tevraServer, true);
    syncTab(scene, *shot, {SyncProviderKind::tevraServer});
    return shot;
}

TICKWELL_SCREENSHOT(sync_question, local_data)
{
    // This question and the Harvest one are static and need no sync model, unlike the own
    // server's, which is asked of a live settings view.
    return std::unique_ptr<QWidget>(HarvestSyncSettingsView::makeLocalDataQuestion(nullptr));
}

TICKWELL_SCREENSHOT(sync_question, harvest_disconnect)
{
    return std::unique_ptr<QWidget>(HarvestSyncSettingsView::makeDisconnectQuestion(nullptr));
}

TICKWELL_SCREENSHOT(sync_question, own_server_disconnect)
{
    auto shot = std::make_unique<SyncShot>(SyncProviderKind::tevraServer, true);
    // Three unsent changes are set before the question is made, so it can take them into account.
    shot->ownServer->unsent = 3;
    auto *screen = shot->hold(new OwnServerSyncSettingsView(scene.model, *shot->sync));
    QMessageBox *box = screen->makeDisconnectQuestion(nullptr);
    shot->setParent(box);
    shot->hide();
    return std::unique_ptr<QWidget>(box);
}

TICKWELL_SCREENSHOT(import_sheet, progress)
{
    // The counts and the sentence are separate values and have to be kept in step by hand. 1200 of
    // 4500 is a little under 27 percent.
    return importSheet(scene, SyncInitialImport::Progress{1200, 4500, QStringLiteral("Importing time entries: 1,200 of 4,500")});
}

TICKWELL_SCREENSHOT(import_sheet, failed)
{
    return importSheet(scene, SyncInitialImport::Failed{QStringLiteral(
                                  "The import stopped: Harvest could not be reached. Check your connection and try again.")});
}

TICKWELL_SCREENSHOT(import_sheet, complete)
{
    return importSheet(scene, SyncInitialImport::Complete{QStringLiteral("Imported 4,500 time entries.")});
}
