/*
 * Takes the application from launch to exit by driving the model, the window layer and whichever
 * hooks are set. Launch runs its steps in a fixed order, and a later start's message is sorted
 * into a request or treated as a plain reopening. Both quit entries meet in quit(), which reaches
 * finishQuit either through a zero timer or through prepareQuit. Flags turn repeated calls into
 * no-ops, and the coroutines check a QPointer after each wait before touching members.
 */
#include "AppLifecycle.h"

#include "ShellWindowing.h"
#include "WhatsNewAtLaunch.h"
#include "core/AppModel.h"
#include "core/BackupServing.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "prefs/BundleURLSchemes.h"
#include "prefs/Log.h"
#include "sync/SyncProvider.h"

#include <QPointer>
#include <QTimer>

AppLifecycle::AppLifecycle(AppModel &model, ShellWindowing &windows, Hooks hooks, QObject *parent)
    : QObject(parent), m_model(model), m_windows(windows), m_hooks(std::move(hooks))
{
}

AppLifecycle::~AppLifecycle() = default;

// One of the three modes is enough to give false, which keeps both services hooks from running.
bool AppLifecycle::reachesOutside() const
{
    const LaunchEnvironment &launch = m_model.launch();
    return !usesInMemoryAPI(launch) && !isRunningForPreviews(launch) && !isRunningUnitTests(launch);
}

void AppLifecycle::didFinishLaunching()
{
    // Under the test runner this returns before the flag is set, so didBootstrap() stays false
    // there.
    if (m_didBootstrap || isRunningUnitTests(m_model.launch()))
        return;
    // Set before the steps, so a call that comes back in from one of them stops at the guard.
    m_didBootstrap = true;
    if (m_hooks.makeStatusItem)
        m_hooks.makeStatusItem();
    if (SyncProvider *provider = m_model.syncProvider())
        provider->start();
    if (BackupServing *backups = m_model.services().backups)
        backups->start();
    // Not awaited: the check runs beside the rest of the launch.
    if (m_model.prefs().automaticUpdateChecks() && m_hooks.checkForUpdatesIfDue)
        m_hooks.checkForUpdatesIfDue();
    if (!m_model.prefs().menuBarOnly())
        m_windows.open(AppWindow::main);
    openWhatsNewIfNew();
}

void AppLifecycle::openWhatsNewIfNew()
{
    const LaunchEnvironment &launch = m_model.launch();
    const Preferences &prefs = m_model.prefs();
    WhatsNewAtLaunch whatsNew;
    whatsNew.inMemory = usesInMemoryAPI(launch);
    whatsNew.uiTesting = isUITesting(launch);
    whatsNew.runningVersion = appShortVersion();
    whatsNew.hasOnboarded = prefs.hasOnboarded();
    whatsNew.showReleaseNotesAfterUpdates = prefs.showReleaseNotesAfterUpdates();
    // The fields above are only inputs; versionToShow decides, and without a version no window
    // opens.
    if (const auto version = whatsNew.versionToShow(appDefaults()))
        m_windows.openWhatsNew(version);
}

void AppLifecycle::didBecomeActive()
{
    // Not awaited: the services' steps run on their own.
    if (reachesOutside() && m_hooks.servicesDidBecomeActive)
        m_hooks.servicesDidBecomeActive();
}

void AppLifecycle::reopen()
{
    m_windows.open(AppWindow::main);
}

void AppLifecycle::handleRequest(const InstanceRequest &request)
{
    // pair is not awaited: with two links the second starts once the first suspends, and quick
    // entry waits for neither answer.
    for (const QUrl &link : request.links)
        pair(link);
    if (request.quickEntry)
        m_model.handleQuickEntryHotKey();
}

void AppLifecycle::handleMessage(const InstanceMessage &message)
{
    const InstanceRequest request = InstanceRequest::fromArguments(message.arguments, bundleURLSchemes());
    for (const QString &argument : request.rejected) {
        // The log gets this reduced form, not the raw argument, and an empty form gets a line that
        // names nothing.
        const QString loggable = InstanceRequest::loggableForm(argument);
        qCInfo(Log::io).noquote() << (loggable.isEmpty()
                                          ? QStringLiteral("Instance channel: ignored an argument that is not a link")
                                          : QStringLiteral("Instance channel: ignored a link of %1").arg(loggable));
    }
    qCDebug(Log::io).noquote() << QStringLiteral("Instance channel: received %1 link(s)%2")
                                      .arg(request.links.size())
                                      .arg(request.quickEntry ? QStringLiteral(" and quick entry") : QString());
    // A message that asks for nothing counts as a plain second start.
    if (request.asksForAnything())
        handleRequest(request);
    else
        reopen();
}

// The link is taken by value because the coroutine can outlive the request it came from.
QCoro::Task<> AppLifecycle::pair(QUrl link)
{
    if (!m_hooks.pairServer) {
        qCInfo(Log::sync) << "Ignored a pairing link: this build has no sync model";
        co_return;
    }
    // This object may be destroyed while the pairing waits, so self is tested before m_windows is
    // used.
    const QPointer<AppLifecycle> self(this);
    const bool paired = co_await m_hooks.pairServer(link);
    if (self && paired)
        m_windows.open(AppWindow::settings);
}

void AppLifecycle::trayHostUnavailable()
{
    // In the other mode the launch sequence opens the main window itself.
    if (m_model.prefs().menuBarOnly())
        m_windows.open(AppWindow::main);
}

void AppLifecycle::requestQuit()
{
    // Repeats quit()'s guard because the note below must not be written once an end is under way,
    // such as one the user has agreed to.
    if (m_quitting)
        return;
    // Nobody can be asked now: the log says what went, and the next launch tells the user.
    m_model.noteStandInWorkLostUnasked();
    quit();
}

void AppLifecycle::quit()
{
    if (m_quitting)
        return;
    // Must be true before any later step: confirmQuit's withdrawal reads it to tell a real end
    // from an abandoned one.
    m_quitting = true;
    m_model.noteLeavingProfile();
    // After erasing everything nothing may be written on the way out.
    if (!reachesOutside() || m_model.hasErasedAllData() || !m_hooks.servicesWillTerminate) {
        // The zero timer lets quit() return to its caller before readyToQuit is emitted. The
        // condition above also guarantees prepareQuit a hook it can call.
        QTimer::singleShot(0, this, &AppLifecycle::finishQuit);
        return;
    }
    prepareQuit();
}

void AppLifecycle::askToQuit()
{
    // While a question is open, a second request does not open another.
    if (m_quitting || m_askingToQuit)
        return;
    quitOnceConfirmed();
}

QCoro::Task<> AppLifecycle::quitOnceConfirmed()
{
    const QPointer<AppLifecycle> self(this);
    m_askingToQuit = true;
    QuitConsent consent = co_await confirmQuit();
    if (!self)
        co_return;
    m_askingToQuit = false;
    if (consent) {
        // An unkept consent runs its withdrawal when it goes, so it is kept before quitting.
        consent.keep();
        quit();
    }
}

QCoro::Task<QuitConsent> AppLifecycle::confirmQuit()
{
    // The consent may be held longer than either object lives, so its callback checks both
    // pointers.
    const QPointer<AppModel> model(&m_model);
    const QPointer<AppLifecycle> self(this);
    const bool given = co_await m_model.confirmLeavingStandIn(StandInLeave::quit());
    // Withdrawn while the application runs on; an end under way is the one agreed to.
    co_return QuitConsent(given, [model, self] {
        if (model && self && !self->isQuitting())
            model->withdrawStandInLossAgreement();
    });
}

void AppLifecycle::prepareQuit()
{
    // The services are asked to keep to the grace; the timer quits regardless when one does not.
    QTimer::singleShot(quitGrace, this, &AppLifecycle::finishQuit);
    QCoro::connect(m_hooks.servicesWillTerminate(quitGrace), this, [this](bool inTime) {
        if (!inTime)
            qCWarning(Log::io) << "Quitting before the services finished";
        finishQuit();
    });
}

void AppLifecycle::finishQuit()
{
    // The timer and the services' completion both arrive here. With services done after 300 ms the
    // signal goes out then, and the timer at 2000 ms stops at this guard.
    if (m_readyToQuit)
        return;
    m_readyToQuit = true;
    emit readyToQuit();
}
