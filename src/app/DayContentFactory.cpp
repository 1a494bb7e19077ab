/*
 * Assembles a MenuContentView by filling one bundle of callbacks and pointers and moving it into
 * the view. The week strip, the week view and the month view are handed over as functions that the
 * content calls with its own model and host widget. Signals then tie the view to the window
 * manager and the onboarding host. The callbacks hold references to the window manager and the
 * editor host, so both must outlive the views made here.
 */
#include "DayContentFactory.h"

#include "AppComposition.h"
#include "DesktopServiceFactory.h"
#include "OnboardingHost.h"
#include "core/AppModel.h"
#include "services/ConnectivityMonitor.h"
#include "ui/day/MenuContentView.h"
#include "ui/month/MonthContentView.h"
#include "ui/shell/ShellEntryEditorHost.h"
#include "ui/shell/WindowManager.h"
#include "ui/week/WeekContentView.h"
#include "ui/week/WeekStripView.h"
#include "ui/week/WeekViewHoursButton.h"

#include <QTimer>

namespace {

ConnectivityStatus contentStatus(ConnectivityMonitor::Status status)
{
    switch (status) {
    case ConnectivityMonitor::Status::offline:
        return ConnectivityStatus::offline;
    case ConnectivityMonitor::Status::online:
        return ConnectivityStatus::online;
    case ConnectivityMonitor::Status::unknown:
        break;
    }
    // Reached for the unknown status, and also for a value outside the enum, so the content never
    // gets an undefined result.
    return ConnectivityStatus::unknown;
}

} // namespace

DayContentFactory::DayContentFactory(AppComposition &composition, DesktopServiceFactory &services,
                                     std::function<void()> quit, std::function<void()> checkForUpdates)
    : m_composition(composition),
      m_services(services),
      m_quit(std::move(quit)),
      m_checkForUpdates(std::move(checkForUpdates))
{
}

MenuContentView *DayContentFactory::make(ContentPresentation presentation, AttachedQuickEntry openAttachedQuickEntry,
                                         QWidget *parent) const
{
    WindowManager &windows = m_services.windows();
    EntryEditorHost &editorHost = m_services.editorHost();
    ContentViewServices services;
    ContentEnvironment &env = services.environment;
    env.openAttachedQuickEntry = std::move(openAttachedQuickEntry);
    // The argument order turns round here: the hook receives the old mode first, the window
    // manager takes the new one first. A switch from A to B thus calls animateMainWindowFrame(B,
    // A).
    env.animateMainWindowFrame = [&windows](MainWindowViewMode from, MainWindowViewMode to) {
        windows.animateMainWindowFrame(to, from);
    };
    // Without a monitor the hook stays unset. With one, the status is read at each call, so the
    // content sees the current state and not the one at build time.
    if (ConnectivityMonitor *monitor = m_services.connectivity())
        env.connectivity = [monitor] { return contentStatus(monitor->status()); };
    env.quotes = &m_composition.quotes();
    env.syncModel = m_services.syncModel();
    // Derived from the same function that is handed over below, so the offer and the action cannot
    // disagree.
    env.offersUpdateCheck = bool(m_checkForUpdates);
    services.checkForUpdates = m_checkForUpdates;
    // The local copy lets the callbacks capture the host itself and not this factory. A host set
    // later reaches only contents made after that, so setOnboarding comes before make; the same
    // goes for setErrorShownElsewhere.
    if (OnboardingHost *onboarding = m_onboarding) {
        services.onboardingPending = [onboarding] { return onboarding->isPending(); };
        services.onboarding = [onboarding](QWidget *owner) { return onboarding->make(owner); };
    }
    services.editorHost = &editorHost;
    services.quit = m_quit;
    services.mainWindowVisible = [&windows] { return windows.isVisible(AppWindow::main); };
    services.errorShownElsewhere = m_errorShownElsewhere;
    services.weekStrip = [&windows](MenuContentModel &content, QWidget *host) {
        auto *strip = new WeekStripView(content.app(), host);
        // Every strip, the day panel's too, takes its first focus when the main window first shows.
        QObject::connect(&windows, &WindowManager::mainWindowDidShow, strip, &WeekStripView::mainWindowDidShow);
        return strip;
    };
    services.weekContent = [&windows, &editorHost](MenuContentModel &content, QWidget *host) {
        auto *week = new WeekContentView(content.app(), windows.mainWindowLayout(), editorHost, host);
        QObject::connect(week, &WeekContentView::newEntryRequested, &content, &MenuContentModel::startNewEntry);
        QObject::connect(week, &WeekContentView::editRequested, &content, &MenuContentModel::editRequested);
        // The signal carries only an id, so the entry is looked up again in the week's model; if
        // it is no longer there, nothing restarts. The raw week pointer is valid because week is
        // the sender.
        QObject::connect(week, &WeekContentView::restartRequested, &content, [&content, week](const QUuid &id) {
            if (const auto entry = week->model().entryByID(id))
                content.restartEntry(entry);
        });
        // The button reads the model owned by the week view and is its child, so it cannot outlive
        // that view.
        return ContentViewServices::WeekParts{week, new WeekViewHoursButton(week->model(), week)};
    };
    services.monthContent = [](MenuContentModel &content, QWidget *host) {
        return new MonthContentView(content.app(), host);
    };
    // The bundle is moved from here, so everything it carries must be set above this line.
    auto *view = new MenuContentView(m_composition.model(), presentation, std::move(services), parent);
    if (presentation == ContentPresentation::mainWindow) {
        QObject::connect(&windows, &WindowManager::mainWindowDidShow, view, &MenuContentView::contentDidShow);
        // Made into a window already shown (its content made again after a store swap): no did-show
        // comes, and without one the content never renders a view mode of its own, so it would
        // ignore every switch. It runs its own once it is in place.
        if (windows.isVisible(AppWindow::main))
            QTimer::singleShot(0, view, &MenuContentView::contentDidShow);
    }
    if (m_onboarding)
        QObject::connect(m_onboarding, &OnboardingHost::pendingChanged, view, &MenuContentView::dialogDemandChanged);
    return view;
}
