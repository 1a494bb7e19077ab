// The services of the user's day: the activation rule, work from home, the nudges and the
// inactivity reminders, with what the shell calls when the application becomes active or quits.
#include "AppServiceFactory.h"

#include "core/AppModel.h"
#include "core/AppModelServices.h"
#include "model/StoreCoordinator.h"
#include "prefs/Preferences.h"
#include "services/ActivationPolicyController.h"
#include "services/InactivityReminderNotifications.h"
#include "services/InactivityReminderService.h"
#include "services/LoginItemService.h"
#include "services/NudgeService.h"
#include "services/SystemNudgeNotifications.h"
#include "services/WorkFromHomeService.h"

#include <QPointer>

DesktopAdapters &AppServiceFactory::desktop(const AppModel &model)
{
    if (!m_desktop)
        m_desktop = std::make_unique<DesktopAdapters>(model.launch(), model.store().appDataDirectory(), m_buses);
    return *m_desktop;
}

void AppServiceFactory::makeActivationPolicy(AppModel &model, AppModelServices &services, bool menuBarOnly, bool inert)
{
    m_activationPolicy = std::make_unique<ActivationPolicyController>(menuBarOnly, inert);
    services.activationPolicy = m_activationPolicy.get();
    // No window exists yet, so the rule is in force before the first one shows.
    if (isRunningUnitTests(model.launch()))
        m_activationPolicy->setPolicy(ActivationPolicyController::Policy::accessory);
    else if (!inert) {
        m_activationPolicy->startObserving();
        m_activationPolicy->updatePolicy();
    }
}

void AppServiceFactory::makeWorkFromHome(AppModel &model, AppModelServices &services)
{
    m_workFromHome = std::make_unique<WorkFromHomeService>(model.prefs(), desktop(model).wifiNameSource());
    services.workFromHome = m_workFromHome.get();
    services.workFromHomeApplying = m_workFromHome.get();
}

void AppServiceFactory::makeNudges(AppModel & /*model*/, AppModelServices & /*services*/)
{
    m_nudges = std::make_unique<NudgeService>(std::make_unique<SystemNudgeNotifications>());
}

void AppServiceFactory::makeInactivityReminders(AppModel &model, AppModelServices &services)
{
    DesktopAdapters &adapters = desktop(model);
    m_reminders = std::make_unique<InactivityReminderService>(
        model,
        std::make_unique<InactivityReminderNotifications>(adapters.notificationCenter(), !adapters.touchesTheSystem()));
    services.inactivityReminder = m_reminders.get();
    services.reminderStarting = m_reminders.get();
}

QCoro::Task<> AppServiceFactory::applicationDidBecomeActive()
{
    // Held weakly: the application may quit while a step waits.
    const QPointer<InactivityReminderService> reminders(m_reminders.get());
    if (m_nudges)
        co_await m_nudges->activate();
    if (!reminders)
        co_return;
    co_await reminders->refreshAuthorization(false);
    if (reminders)
        reminders->reschedule();
}

QCoro::Task<bool> AppServiceFactory::applicationWillTerminate(std::chrono::milliseconds limit)
{
    if (!m_reminders)
        co_return true;
    co_return co_await m_reminders->finishScheduling(limit);
}
