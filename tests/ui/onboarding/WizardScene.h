#pragma once

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "core/HotKeyGrabbing.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingSession.h"
#include "platform/AppError.h"
#include "platform/SettableColorSchemeSource.h"
#include "sync/HarvestTokenCheck.h"
#include "sync/SyncModel.h"
#include "ui/onboarding/OnboardingPage.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QApplication>
#include <QCoroTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

// Answers every token with its accounts after a short wait, or fails with the rejected-token error.
class SceneTokenCheck final : public HarvestTokenCheck
{
public:
    QCoro::Task<HarvestTokenAccounts> fetchAccounts(QString token) const override
    {
        asked.append(token);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(10);
        co_await timer;
        if (token == QLatin1String("bad"))
            throw AppError(QStringLiteral("sync.harvest.error.rejected_token"), {});
        co_return HarvestTokenAccounts{7, QStringLiteral("Hana"), {{101, QStringLiteral("Beta")}, {102, QStringLiteral("Alpha")}}};
    }

    mutable QStringList asked;
};

// Records the recorder's pauses and resumes of the global grab.
class RecordingGrab final : public HotKeyGrabbing
{
public:
    bool canGrab() const override { return grabs; }
    void pauseGrab() override { calls << QStringLiteral("pause"); }
    void resumeGrab() override { calls << QStringLiteral("resume"); }

    bool grabs = true;
    QStringList calls;
};

// A profile that is not onboarded, its run in a session with the availability given, and the
// wizard over a themed owner window.
struct WizardScene {
    explicit WizardScene(QMap<SyncProviderKind, bool> availability = syncProviderAvailability(),
                             QStringList arguments = {})
        : fixture(AppModel::Options{LaunchEnvironment{
              QStringList{QStringLiteral("tickwell"), QStringLiteral("--force-onboarding")} + arguments, {}}}),
          sync(fixture.model, {}, &tokenCheck),
          session(fixture.model, sync, availability)
    {
        fixture.model.setColorSchemeSource(&desktop);
        bindThemeRoot(&owner, manager);
        owner.resize(900, 720);
    }

    OnboardingModel &model() { return *session.model(); }
    Preferences &prefs() { return fixture.prefs; }

    OnboardingView &open(OnboardingViewServices services = {})
    {
        if (!services.hotKeyGrab)
            services.hotKeyGrab = &grab;
        owner.show();
        owner.activateWindow();
        if (!QTest::qWaitForWindowActive(&owner))
            qWarning("the owner window did not become active");
        view = new OnboardingView(session, std::move(services), &owner);
        view->setAttribute(Qt::WA_DeleteOnClose);
        bindThemeRoot(view, manager);
        view->open();
        view->activateWindow();
        // A window-modal dialog counts as active for QTest before the application moves there.
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == view; }))
            qWarning("the wizard did not become active");
        return *view;
    }

    // Walks Continue to the step (the storage chosen first when the step needs one).
    void goTo(OnboardingStep step)
    {
        if (!model().source())
            model().chooseSource(OnboardingSource::local);
        while (model().step() != step && model().step() != OnboardingStep::done) {
            const OnboardingStep before = model().step();
            model().goForward();
            if (model().step() == before)
                break;
        }
    }

    OnboardingPage *page() const { return view ? view->currentPage() : nullptr; }

    FixedClock clock{QDateTime(QDate(2026, 3, 12), QTime(13, 30), Qt::UTC)};
    AppModelFixture fixture;
    SceneTokenCheck tokenCheck;
    SyncModel sync;
    OnboardingSession session;
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    ThemeManager manager{fixture.prefs, fixture.model, true};
    RecordingGrab grab;
    QWidget owner;
    QPointer<OnboardingView> view;
};
