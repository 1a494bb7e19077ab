#pragma once

#include "AwaitTask.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "QuietServiceFactory.h"
#include "TemporaryXdgTree.h"
#include "app/AppComposition.h"
#include "app/OnboardingHost.h"
#include "core/AppModel.h"
#include "platform/SettableColorSchemeSource.h"
#include "ui/day/MenuContentView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// A new user's machine as the windows meet it: empty XDG folders, real files, the start-up
// composition (outside the test runner) and a main window whose day content presents the wizard.
struct WindowFirstRun {
    // `activateFirst`: the main window is active before the wizard opens over it; otherwise the
    // wizard opens as soon as the main window shows, as at a launch.
    void start(bool activateFirst = true)
    {
        quit();
        tree.openSettings();
        composition = awaitTask(AppComposition::start(AppComposition::Options{
            LaunchEnvironment{{QStringLiteral("tickwell")}, {}},
            std::make_unique<StoreCoordinator>(StoreCoordinator::Options{false, std::nullopt, 0}),
            std::make_unique<QuietServiceFactory>(recorded), nullptr}));
        composition->model().setColorSchemeSource(&desktop);
        themes = std::make_unique<ThemeManager>(composition->prefs(), composition->model(), true);
        onboarding = std::make_unique<OnboardingHost>(*composition, nullptr, QList<QAction *>{});
        ContentViewServices services;
        services.onboardingPending = [this] { return onboarding->isPending(); };
        services.onboarding = [this](QWidget *owner) { return onboarding->make(owner); };
        services.mainWindowVisible = [] { return true; };
        main = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(main.get());
        layout->setContentsMargins(0, 0, 0, 0);
        content = new MenuContentView(composition->model(), ContentPresentation::mainWindow, std::move(services));
        layout->addWidget(content);
        QObject::connect(onboarding.get(), &OnboardingHost::pendingChanged, content,
                         &MenuContentView::dialogDemandChanged);
        bindThemeRoot(main.get(), *themes);
        main->resize(900, 700);
        main->show();
        if (activateFirst) {
            main->activateWindow();
            if (!QTest::qWaitForWindowActive(main.get()))
                qWarning("the main window did not become active");
        }
        content->contentDidShow();
    }
    // Quits: the windows and the composition go, and with them everything held in memory.
    void quit()
    {
        main.reset();
        onboarding.reset();
        themes.reset();
        composition.reset();
        QCoreApplication::processEvents();
    }
    OnboardingView *wizard() const { return qobject_cast<OnboardingView *>(content->currentDialog()); }
    bool wizardIsActive() const
    {
        return QTest::qWaitFor([this] { return wizard() && QApplication::activeWindow() == wizard(); });
    }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static QString focusName()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC)};
    TemporaryXdgTree tree;
    FakeKeychain keychain;
    RecordingServices recorded;
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    std::unique_ptr<AppComposition> composition;
    std::unique_ptr<ThemeManager> themes;
    std::unique_ptr<OnboardingHost> onboarding;
    std::unique_ptr<QWidget> main;
    MenuContentView *content = nullptr;
};
