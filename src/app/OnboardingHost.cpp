/*
 * Decides whether the first-run wizard is due and builds it. What counts is the session's model:
 * isPending() reads it afresh at each call, make() returns null without it, and the session's
 * modelChanged is passed on as pendingChanged so that views can ask again.
 */
#include "OnboardingHost.h"

#include "AppComposition.h"
#include "AppServiceFactory.h"
#include "core/AppModel.h"
#include "onboarding/OnboardingSession.h"
#include "prefs/Preferences.h"
#include "services/InactivityReminderService.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/settings/InactivityReminderControls.h"
#include "ui/settings/SettingsBinder.h"
#include "ui/settings/SettingsSection.h"

OnboardingHost::OnboardingHost(AppComposition &composition, HotKeyGrabbing *grab, QList<QAction *> actions,
                               QObject *parent)
    : QObject(parent), m_composition(composition), m_grab(grab), m_actions(std::move(actions))
{
    // The signal is connected only here, so the composition must already hold its session when the
    // host is built.
    if (OnboardingSession *current = session())
        connect(current, &OnboardingSession::modelChanged, this, &OnboardingHost::pendingChanged);
}

OnboardingHost::~OnboardingHost() = default;

OnboardingSession *OnboardingHost::session() const
{
    return m_composition.onboarding();
}

bool OnboardingHost::isPending() const
{
    return session() && session()->model();
}

std::function<QWidget *()> OnboardingHost::reminderControls(Preferences &prefs, ReminderAuthorizing *authorizing)
{
    // `prefs` is captured by reference and must outlive the returned function. Each call builds a
    // new section without a parent, which the caller has to place or delete.
    return [&prefs, authorizing]() -> QWidget * {
        auto *section = new SettingsSection;
        auto *binder = new SettingsBinder(section);
        new InactivityReminderControls(prefs.inactivityReminder(), authorizing, *binder, *section, section);
        return section;
    };
}

QDialog *OnboardingHost::make(QWidget *owner) const
{
    if (!isPending())
        return nullptr;
    OnboardingViewServices services;
    services.hotKeyGrab = m_grab;
    services.actions = m_actions;
    services.reminderControls =
        reminderControls(m_composition.prefs(), m_composition.services().inactivityReminders());
    auto *view = new OnboardingView(*session(), std::move(services), owner);
    // Closing the wizard deletes it, so a pointer kept past that point dangles unless it is
    // guarded.
    view->setAttribute(Qt::WA_DeleteOnClose);
    return view;
}
