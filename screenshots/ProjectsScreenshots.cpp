// The clients and projects window over the demo data: a project's form, the empty catalogue, the
// add popover, the read-only forms of a Harvest and an own-server profile, the clients tab
// (listed, empty, read-only) and the question before deleting a project.

#include "PopupStage.h"
#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "platform/store/StoreContext.h"
#include "sync/SyncProvider.h"
#include "sync/SyncProviderOwner.h"
#include "ui/projects/AddProjectPopover.h"
#include "ui/projects/ClientsFormView.h"
#include "ui/projects/CommitField.h"
#include "ui/projects/ProjectDetailView.h"
#include "ui/projects/ProjectManagerWindowView.h"
#include "ui/projects/ProjectsTasksFormView.h"
#include "ui/theme/ThemedButton.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

namespace {

constexpr QSize windowSize(860, 560);

// A provider that only answers what the window reads: its kind and what it lets be edited.
class StillProvider final : public SyncProvider
{
public:
    StillProvider(SyncProviderKind kind, ProfileCapabilities capabilities) : m_kind(kind), m_capabilities(capabilities)
    {
    }

    SyncProviderKind kind() const override { return m_kind; }
    ProfileCapabilities capabilities() const override { return m_capabilities; }
    SyncSupport syncSupport() const override { return SyncSupport::make(SyncFeatureSupport::localOnly); }
    bool isConnected() const override { return true; }
    bool isSyncing() const override { return false; }
    QString status() const override { return {}; }
    std::optional<QString> lastError() const override { return std::nullopt; }
    bool hasOfflineError() const override { return false; }
    std::optional<QDateTime> lastSyncedAt() const override { return std::nullopt; }
    std::optional<SyncInitialImport> initialImport() const override { return std::nullopt; }
    void start() override {}
    void syncNow() override {}
    void sync() override {}
    void recordChange(const QSet<SyncRecordReference> &) override {}
    void recordDeletion(const SyncRecordReference &) override {}
    bool canEdit(const SyncRecordReference &) const override { return false; }
    bool canUse(const SyncRecordReference &) const override { return true; }
    void scheduleSync() override {}
    void restartIntervalTimer() override {}
    void stop() override {}
    void disconnect() override {}
    void retryInitialImport() override {}
    void dismissInitialImport() override {}

private:
    SyncProviderKind m_kind;
    ProfileCapabilities m_capabilities;
};

class StillOwner final : public SyncProviderOwner
{
public:
    StillOwner(SyncProviderKind kind, ProfileCapabilities capabilities) : m_provider(kind, capabilities) {}
    SyncProvider &provider() const override { return m_provider; }
    void reloadProvider(bool) override {}

private:
    mutable StillProvider m_provider;
};

// The window as a profile of the kind sees it, whose provider allows what `capabilities` says.
void syncAs(ScreenshotScene &scene, ScreenshotSceneChanges &changes, SyncProviderKind kind,
            ProfileCapabilities capabilities)
{
    auto owner = std::make_shared<StillOwner>(kind, capabilities);
    AppModel &model = scene.model;
    model.setSync(owner.get());
    const QList<StoreProfile> profiles = model.profiles();
    QList<StoreProfile> changed = profiles;
    for (StoreProfile &profile : changed) {
        if (profile.id == model.activeProfileID())
            profile.kind = kind;
    }
    model.setProfiles(changed);
    changes.onTeardown([&model, owner, profiles] {
        model.setSync(nullptr);
        model.setProfiles(profiles);
    });
}

std::unique_ptr<ProjectManagerWindowView> manager(ScreenshotScene &scene, ManageTab tab = ManageTab::projects)
{
    auto view = std::make_unique<ProjectManagerWindowView>(scene.model, nullptr);
    view->setTab(tab);
    view->resize(windowSize);
    return view;
}

// Every record of the demo catalogue taken out until the state is done.
void emptyCatalogue(ScreenshotScene &scene, ScreenshotSceneChanges &changes)
{
    AppModel &model = scene.model;
    StoreContext &context = model.store().context();
    for (const auto &project : context.fetch<StoredProject>())
        context.deleteRecord(project);
    for (const auto &client : context.fetch<StoredClient>())
        context.deleteRecord(client);
    changes.onTeardown([&context, &model] {
        context.rollback();
        model.reloadCaches();
    });
    model.caches().reloadProjects();
    model.caches().reloadClients();
}

ProfileCapabilities harvestAccess()
{
    ProfileCapabilities capabilities;
    capabilities.clients = FeatureAccess::readOnly;
    capabilities.projects = FeatureAccess::readOnly;
    capabilities.tasks = FeatureAccess::readOnly;
    return capabilities;
}

ProfileCapabilities serverViewerAccess()
{
    ProfileCapabilities capabilities = harvestAccess();
    capabilities.projectColors = FeatureAccess::readOnly;
    return capabilities;
}

} // namespace

// The first project by name with its client, code, colour and tasks.
TICKWELL_SCREENSHOT(projects, detail)
{
    return manager(scene);
}

TICKWELL_SCREENSHOT(projects, empty)
{
    auto view = std::make_unique<ProjectManagerWindowView>(scene.model, nullptr);
    auto *changes = new ScreenshotSceneChanges(*view);
    emptyCatalogue(scene, *changes);
    view->setTab(ManageTab::clients);
    view->setTab(ManageTab::projects);
    view->resize(windowSize);
    return view;
}

// The popover open above the add button with a name typed.
TICKWELL_SCREENSHOT(projects, add_popover)
{
    auto stage = std::make_unique<PopupStage>(windowSize);
    auto *layout = new QVBoxLayout(stage.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new ProjectManagerWindowView(scene.model, nullptr, stage.get());
    layout->addWidget(view);
    PopupStage *shown = stage.get();
    scene.interact = [shown, view] {
        ProjectsTasksFormView *tab = view->projectsView();
        QTest::mouseClick(tab->addButton(), Qt::LeftButton);
        QTest::keyClicks(tab->addPopover()->field(), QStringLiteral("Website relaunch"));
        QApplication::processEvents();
        shown->capturePopups();
    };
    return stage;
}

// Harvest owns the catalogue: the banner, the fields disabled, the colours still offered.
TICKWELL_SCREENSHOT(projects, read_only_harvest)
{
    auto view = std::make_unique<ProjectManagerWindowView>(scene.model, nullptr);
    auto *changes = new ScreenshotSceneChanges(*view);
    syncAs(scene, *changes, SyncProviderKind::harvest, harvestAccess());
    view->setTab(ManageTab::clients);
    view->setTab(ManageTab::projects);
    view->resize(windowSize);
    return view;
}

// An own-server role that may edit nothing: the colours are off too.
TICKWELL_SCREENSHOT(projects, read_only_server)
{
    auto view = std::make_unique<ProjectManagerWindowView>(scene.model, nullptr);
    auto *changes = new ScreenshotSceneChanges(*view);
    syncAs(scene, *changes, SyncProviderKind::tevraServer, serverViewerAccess());
    view->setTab(ManageTab::clients);
    view->setTab(ManageTab::projects);
    view->resize(windowSize);
    return view;
}

TICKWELL_SCREENSHOT(clients, list)
{
    return manager(scene, ManageTab::clients);
}

TICKWELL_SCREENSHOT(clients, empty)
{
    auto view = std::make_unique<ProjectManagerWindowView>(scene.model, nullptr);
    auto *changes = new ScreenshotSceneChanges(*view);
    emptyCatalogue(scene, *changes);
    view->setTab(ManageTab::clients);
    view->resize(windowSize);
    return view;
}

TICKWELL_SCREENSHOT(clients, read_only)
{
    auto view = std::make_unique<ProjectManagerWindowView>(scene.model, nullptr);
    auto *changes = new ScreenshotSceneChanges(*view);
    syncAs(scene, *changes, SyncProviderKind::tevraServer, serverViewerAccess());
    view->setTab(ManageTab::clients);
    view->resize(windowSize);
    return view;
}

// The question before deleting the selected project, with its entry count, over the window.
TICKWELL_SCREENSHOT(project, delete_confirmation)
{
    auto stage = std::make_unique<PopupStage>(windowSize);
    auto *layout = new QVBoxLayout(stage.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new ProjectManagerWindowView(scene.model, nullptr, stage.get());
    layout->addWidget(view);
    PopupStage *shown = stage.get();
    scene.interact = [shown, view] {
        ProjectDetailView *detail = view->projectsView()->detail();
        if (!detail)
            return;
        QTest::mouseClick(detail->deleteButton(), Qt::LeftButton);
        QMessageBox *box = detail->confirmation();
        if (!box)
            return;
        QApplication::processEvents();
        // The sheet is a window of its own: its picture goes over the middle of the stage.
        auto *copy = new QLabel(shown);
        copy->setPixmap(box->grab());
        copy->resize(box->size());
        copy->move((shown->width() - box->width()) / 2, (shown->height() - box->height()) / 3);
        copy->show();
        box->close();
    };
    return stage;
}
