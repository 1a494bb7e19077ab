#include "TickwellApp.h"

#include "AppComposition.h"
#include "AppTray.h"
#include "DayContentFactory.h"
#include "DesktopServiceFactory.h"
#include "OnboardingHost.h"
#include "SettingsContentFactory.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "platform/PortalColorSchemeSource.h"
#include "platform/TerminationSignals.h"
#include "platform/TimeZoneFollower.h"
#include "prefs/AppDefaults.h"
#include "prefs/BundleInfo.h"
#include "prefs/BundleURLSchemes.h"
#include "prefs/Log.h"
#include "prefs/MainWindowViewMode.h"
#include "services/GlobalHotKey.h"
#include "shell/AppLifecycle.h"
#include "shell/HotKeyQuestion.h"
#include "shell/InstanceChannel.h"
#include "shell/InstanceDisplayQuestion.h"
#include "shell/MenuCommand.h"
#include "shell/XDisplayName.h"
#include "sync/SyncModel.h"
#include "ui/day/MenuContentView.h"
#include "ui/quickentry/QuickEntryPanel.h"
#include "ui/settings/SettingsView.h"
#include "ui/shell/AppMenus.h"
#include "ui/shell/MenuCommandActions.h"
#include "ui/shell/ShellAlerts.h"
#include "ui/shell/WindowManager.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeManager.h"

#ifdef TICKWELL_UPDATE_CHECK
#include "UpdateChecking.h"
#endif

#include <QApplication>
#include <QCoroTask>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int TickwellApp::run(const LaunchEnvironment &launch)
{
    int status = 0;
    bool copiesLeft = false;
    {
        TickwellApp app(launch, BundleInfo::main());
        if (const auto exitStatus = app.enforceSingleInstance())
            return *exitStatus;
        if (const auto mode = launchMainWindowViewMode(launch.arguments))
            appDefaults().setValue(QStringLiteral("mainWindowViewMode"), rawValue(*mode));
        app.start();
        status = QApplication::exec();
        copiesLeft = app.m_copiesLeft;
    }
    // Everything is closed and the lock released; the application object would still wait for the
    // worker of a copy left running, so the process ends here.
    if (copiesLeft) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

namespace {

// The X display this process grabs its keys on: a key taken on another display is no clash.
QString xDisplayName()
{
    return qEnvironmentVariable("DISPLAY");
}

} // namespace

TickwellApp::TickwellApp(LaunchEnvironment launch, const BundleInfo &bundle)
    : m_launch(std::move(launch)), m_bundle(bundle)
{
    // Caught from the first moment: a session ending while this start is still deciding or the
    // model is still starting quits in order once it has started, instead of killing the process
    // halfway through.
    m_signals = new TerminationSignals(this);
    connect(m_signals, &TerminationSignals::terminationRequested, this, [this] {
        if (m_lifecycle)
            m_lifecycle->requestQuit();
        else
            m_terminationPending = true;
    });
}

TickwellApp::~TickwellApp()
{
    // The tray, the menus and the lifecycle refer to the model, which the composition owns.
    m_tray.reset();
    delete m_menus;
    m_lifecycle.reset();
    m_updates.reset();
    m_onboarding.reset();
    m_composition.reset();
}

std::optional<int> TickwellApp::enforceSingleInstance()
{
    if (usesInMemoryAPI(m_launch) || isRunningUnitTests(m_launch))
        return std::nullopt;
    const QString identifier = m_bundle.identifier.value_or(QString());
    if (identifier.isEmpty())
        return std::nullopt;
    // The instance cannot open a window on another X display: a start there would hand over a
    // request that shows nothing where its user is, so it says where Tickwell runs instead.
    const QString ownDisplay = xDisplayName();
    if (!ownDisplay.isEmpty()) {
        const auto running = InstanceDisplayQuestion::askRunningInstance(InstanceChannel::defaultFolder(), identifier);
        if (running && !XDisplayName::sameServer(*running, ownDisplay)) {
            qCInfo(Log::io).noquote()
                << QStringLiteral("Already running on display %1; nothing handed over").arg(*running);
            ShellAlerts::showRunningOnAnotherDisplay(*running);
            return 0;
        }
    }
    m_channel = std::make_unique<InstanceChannel>(InstanceChannel::defaultFolder(), identifier);
    const QString executable = QCoreApplication::applicationFilePath();
    const QStringList arguments = m_launch.arguments.mid(1);
    switch (m_channel->claim({executable, arguments})) {
    case InstanceChannel::Claim::running:
        // Told from the start, also while the model is still starting.
        m_channel->setAnswerer([](const InstanceMessage &message) {
            return InstanceDisplayQuestion::answerFor(message, xDisplayName()).value_or(QByteArray());
        });
        return std::nullopt;
    case InstanceChannel::Claim::unanswered:
        qCWarning(Log::io) << "Another instance holds the lock but does not answer";
        return 1;
    case InstanceChannel::Claim::unavailable:
        // Like a bundle without an identifier: better a second instance than none at all.
        qCWarning(Log::io).noquote() << QStringLiteral(
                                            "Single instance: %1; starting without single-instance "
                                            "protection")
                                            .arg(m_channel->unavailableReason());
        m_channel.reset();
        m_unguarded = true;
        return std::nullopt;
    case InstanceChannel::Claim::handedOver:
        break;
    }
    // A launcher starting the same program again only brings the running one forward; another
    // copy of the application says why it does not start.
    const bool forwarded = InstanceRequest::fromArguments(arguments, bundleURLSchemes()).asksForAnything();
    if (!forwarded && m_channel->runningExecutable() != executable)
        ShellAlerts::showAlreadyRunning();
    return 0;
}

void TickwellApp::start()
{
    m_colorScheme = std::make_unique<PortalColorSchemeSource>();
    m_timeZone = std::make_unique<TimeZoneFollower>();
    AppComposition::Options options;
    options.launch = m_launch;
    options.colorScheme = m_colorScheme.get();
    // Only a start beside the instance can ask it; the instance itself has no other to ask.
    if (!m_channel) {
        options.hotKeyHolder = [identifier = m_bundle.identifier.value_or(QString()),
                                guarded = !m_unguarded](const HotKeyCombo &combo) {
            if (identifier.isEmpty())
                return HotKeyHolder::anotherProgram;
            const HotKeyQuestion question{combo, xDisplayName()};
            return HotKeyQuestion::holder(question.askRunningInstance(InstanceChannel::defaultFolder(), identifier),
                                          guarded);
        };
    }
    DesktopServiceFactory::Options desktop;
    desktop.desktop = m_colorScheme.get();
    desktop.timeZone = m_timeZone.get();
    auto services = std::make_unique<DesktopServiceFactory>(std::move(desktop));
    m_services = services.get();
    options.services = std::move(services);
    // No window exists yet, so nothing else runs while the start-up loads the credentials of a
    // remote profile.
    m_composition = QCoro::waitFor(AppComposition::start(std::move(options)));
    // The theme's family before the first window; the other one registers when first used.
    ThemeFonts::registerFamily(fontFamily(m_services->themes().theme().fontChoice));

    AppModel &model = m_composition->model();
    AppLifecycle::Hooks hooks;
    hooks.servicesDidBecomeActive = [services = m_services] { return services->applicationDidBecomeActive(); };
    hooks.servicesWillTerminate = [services = m_services](std::chrono::milliseconds limit) {
        return services->applicationWillTerminate(limit);
    };
    hooks.makeStatusItem = [this] { m_tray->start(); };
#ifdef TICKWELL_UPDATE_CHECK
    m_updates = UpdateChecking::forBundle(m_bundle, m_launch, m_services->themes(), m_composition->network());
    if (m_updates)
        hooks.checkForUpdatesIfDue = [updates = m_updates.get()] { return updates->checkIfDueAfterLaunch(); };
#endif
    if (SyncModel *sync = m_services->syncModel())
        hooks.pairServer = [sync](QUrl link) { return sync->pairTevraServer(std::move(link)); };
    m_lifecycle = std::make_unique<AppLifecycle>(model, m_services->windows(), std::move(hooks));
#ifdef TICKWELL_UPDATE_CHECK
    if (m_updates)
        m_updates->setQuitConfirmation([lifecycle = m_lifecycle.get()] { return lifecycle->confirmQuit(); });
#endif
    wireMenus();
    AppTray::Hooks tray;
    tray.quit = [this] { m_lifecycle->askToQuit(); };
    tray.trayUnavailable = [this] { m_lifecycle->trayHostUnavailable(); };
    m_tray = std::make_unique<AppTray>(model, *m_services, *m_menus, std::move(tray));
    registerSettingsContent();
    registerDayContent();
    wireQuit();
    if (m_channel) {
        connect(m_channel.get(), &InstanceChannel::messageReceived, m_lifecycle.get(), &AppLifecycle::handleMessage);
        m_channel->setAnswerer([&model](const InstanceMessage &message) {
            if (const auto display = InstanceDisplayQuestion::answerFor(message, xDisplayName()))
                return *display;
            const auto question = HotKeyQuestion::fromMessage(message);
            if (!question)
                return QByteArray();
            const bool holds = model.hotKeyRegistration() == HotKeyRegistration::registered;
            return question->answer(holds ? model.prefs().quickEntryHotKey() : std::nullopt, xDisplayName());
        });
    }
    connect(qApp, &QGuiApplication::applicationStateChanged, m_lifecycle.get(), [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_lifecycle->didBecomeActive();
    });
    QTimer::singleShot(0, m_lifecycle.get(), [this] {
        m_lifecycle->didFinishLaunching();
        // Not awaited, and only now that the first window shows: it may wait on the keychain.
        m_composition->model().takeOverLegacyConnection();
        // A link or quick entry this start was given, as if handed over.
        m_lifecycle->handleRequest(InstanceRequest::fromArguments(m_launch.arguments.mid(1), bundleURLSchemes()));
        if (m_channel)
            m_channel->deliverMessages();
        if (m_terminationPending)
            m_lifecycle->requestQuit();
    });
}

void TickwellApp::wireMenus()
{
    WindowManager &windows = m_services->windows();
    MenuCommandRunner::Hooks hooks;
    hooks.confirmEraseAll = [&windows] {
        return ShellAlerts::confirmEraseAll(windows.existingWindow(AppWindow::main));
    };
    hooks.showAbout = [&windows] { ShellAlerts::showAbout(windows.existingWindow(AppWindow::main)); };
    hooks.quit = [this] { m_lifecycle->askToQuit(); };
#ifdef TICKWELL_UPDATE_CHECK
    // Its presence shows "Check for Updates…" in every menu.
    if (m_updates)
        hooks.checkForUpdates = [updates = m_updates.get()] { updates->check(true); };
#endif
    m_menus = new AppMenus(m_composition->model(), windows, std::move(hooks), this);
}

void TickwellApp::registerDayContent()
{
    MenuCommandRunner &runner = m_menus->runner();
    std::function<void()> checkForUpdates;
    if (runner.state().offersUpdateCheck)
        checkForUpdates = [&runner] { runner.perform(MenuCommand::checkForUpdates); };
    m_dayContent = std::make_unique<DayContentFactory>(
        *m_composition, *m_services, [this] { m_lifecycle->askToQuit(); }, std::move(checkForUpdates));
    m_onboarding = std::make_unique<OnboardingHost>(*m_composition, m_services->hotKey(),
                                                    QList<QAction *>{m_menus->actions().action(MenuCommand::quit)});
    m_dayContent->setOnboarding(m_onboarding.get());
    m_dayContent->setErrorShownElsewhere([this] {
        const SettingsView *settings = m_settingsContent->view();
        return settings && settings->showsPendingError();
    });
    m_services->windows().setContentFactory(AppWindow::main, [this](AppModel &, QWidget *host) -> QWidget * {
        return m_dayContent->make(ContentPresentation::mainWindow, {}, host);
    });
    m_tray->setDayPanelContent([this](AppModel &) -> QWidget * {
        return m_dayContent->make(ContentPresentation::dayPanel, [this](const std::optional<TaskRestartDraft> &draft) {
            m_tray->quickEntryPanel().show(QString(), draft);
        });
    });
}

void TickwellApp::registerSettingsContent()
{
    WindowManager &windows = m_services->windows();
    m_settingsContent = std::make_unique<SettingsContentFactory>(*m_composition, *m_services,
                                                                 m_menus->runner().state().offersUpdateCheck);
    windows.setContentFactory(AppWindow::settings,
                              [this](AppModel &, QWidget *host) -> QWidget * { return m_settingsContent->make(host); });
    SyncModel *sync = m_services->syncModel();
    if (!sync)
        return;
    // The settings window asks; opened on the sync tab when the connection waits while it is closed.
    connect(sync, &SyncModel::pendingServerConnectionChanged, this, [this, sync, &windows] {
        if (sync->pendingServerConnection() && !windows.isVisible(AppWindow::settings))
            m_composition->model().openSettings(SettingsTab::sync);
    });
}

void TickwellApp::wireQuit()
{
    AppModel &model = m_composition->model();
    connect(qApp, &QGuiApplication::commitDataRequest, m_lifecycle.get(), [this] { m_lifecycle->requestQuit(); });
    connect(&model, &AppModel::quitRequested, m_lifecycle.get(), &AppLifecycle::requestQuit, Qt::QueuedConnection);
    connect(m_lifecycle.get(), &AppLifecycle::readyToQuit, this, [this] {
        if (!m_composition->model().hasErasedAllData())
            m_services->windows().saveFrames();
        // Gone from the screen at once: what is left to end runs unseen.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        quitOnceCopiesKept();
    });
}

void TickwellApp::quitOnceCopiesKept()
{
    StoreCoordinator &store = m_composition->model().store();
    if (!store.isKeepingCopies()) {
        QCoreApplication::quit();
        return;
    }
    const auto quit = [this, &store, done = std::make_shared<bool>(false)](bool inTime) {
        if (std::exchange(*done, true))
            return;
        // A copy that never ends would hold the process, and its single-instance lock, unseen.
        if (!inTime)
            m_copiesLeft = store.leaveKeptCopies();
        QCoreApplication::quit();
    };
    QTimer::singleShot(keptCopiesGrace, this, [quit] { quit(false); });
    QCoro::connect(store.awaitKeptCopies(), this, [quit] { quit(true); });
}
