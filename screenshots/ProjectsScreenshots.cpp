// The clients and projects window over the demo data: a project's form, the empty catalogue, the
// add popover, the read-only forms of a Harvest and an own-server profile, the clients tab
// (listed, empty, read-only) and the question before deleting a project.

#include "FocusRingWalk.h"
#include "PopupStage.h"
#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "ShownSync.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "platform/store/StoreContext.h"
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
#include <functional>

namespace {

constexpr QSize windowSize(860, 560);

// The window as a profile of the kind sees it, whose provider allows what `capabilities` says.
void syncAs(ScreenshotScene &scene, ScreenshotSceneChanges &changes, SyncProviderKind kind,
            ProfileCapabilities capabilities)
{
    auto *sync = new ShownSync(&changes);
    sync->shown.kindValue = kind;
    sync->shown.capabilitiesValue = capabilities;
    AppModel &model = scene.model;
    SyncProviderOwner *old = model.sync();
    model.setSync(sync);
    const QList<StoreProfile> profiles = model.profiles();
    QList<StoreProfile> changed = profiles;
    bool found = false;
    for (StoreProfile &profile : changed) {
        if (profile.id == model.activeProfileID()) {
            profile.kind = kind;
            found = true;
        }
    }
    // The harness's model has no registry: the active profile is made up for the state.
    if (!found) {
        StoreProfile active;
        active.id = model.activeProfileID();
        active.kind = kind;
        changed.append(active);
    }
    model.setProfiles(changed);
    changes.onTeardown([&model, old, profiles] {
        model.setSync(old);
        model.setProfiles(profiles);
    });
}

// The window on the tab, after `change` (none: the demo data as it is) altered the scene for it.
std::unique_ptr<ProjectManagerWindowView>
manager(ScreenshotScene &scene, ManageTab tab,
        const std::function<void(ScreenshotScene &, ScreenshotSceneChanges &)> &change = {})
{
    auto view = std::make_unique<ProjectManagerWindowView>(scene.model, nullptr);
    if (change) {
        change(scene, *new ScreenshotSceneChanges(*view));
        // The tab made with the view is made again over the changed scene.
        view->setTab(tab == ManageTab::projects ? ManageTab::clients : ManageTab::projects);
    }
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

// An own-server profile whose role may edit nothing.
void serverViewer(ScreenshotScene &scene, ScreenshotSceneChanges &changes)
{
    ProfileCapabilities capabilities = harvestAccess();
    capabilities.projectColors = FeatureAccess::readOnly;
    syncAs(scene, changes, SyncProviderKind::tevraServer, capabilities);
}

} // namespace

// The first project by name with its client, code, colour and tasks.
TICKWELL_SCREENSHOT(projects, detail)
{
    shootAsFirstShown(scene);
    return manager(scene, ManageTab::projects);
}

TICKWELL_SCREENSHOT(projects, empty)
{
    return manager(scene, ManageTab::projects, emptyCatalogue);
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
    return manager(scene, ManageTab::projects, [](ScreenshotScene &s, ScreenshotSceneChanges &changes) {
        syncAs(s, changes, SyncProviderKind::harvest, harvestAccess());
    });
}

// An own-server role that may edit nothing: the colours are off too.
TICKWELL_SCREENSHOT(projects, read_only_server)
{
    return manager(scene, ManageTab::projects, serverViewer);
}

TICKWELL_SCREENSHOT(clients, list)
{
    shootAsFirstShown(scene);
    return manager(scene, ManageTab::clients);
}

TICKWELL_SCREENSHOT(clients, empty)
{
    return manager(scene, ManageTab::clients, emptyCatalogue);
}

TICKWELL_SCREENSHOT(clients, read_only)
{
    return manager(scene, ManageTab::clients, serverViewer);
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
        // While the question is open it holds the keyboard: nothing under it shows the focus.
        FocusRingWalk::markAsCover(*copy);
        box->close();
        // The window it asked over has the keyboard again, as a window manager hands it back.
        shown->activateWindow();
    };
    return stage;
}
