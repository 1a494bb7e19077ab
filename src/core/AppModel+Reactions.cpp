// What the model does when a setting changes, the network comes back or the quick-entry hot key is
// pressed.
#include "AppModel.h"

#include "ActivationPolicyControlling.h"
#include "HotKeyRegistering.h"
#include "IdleDetectionSwitching.h"
#include "QuickEntryPanelControlling.h"
#include "WindowManaging.h"
#include "WorkFromHomeApplying.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "sync/SyncProvider.h"

#include <QPointer>

// Passes changed settings, a returning network and the quick-entry hot key on to the services
// concerned. A changed setting arrives only as the kind of its effect, and the code that applies
// it reads the current value from the preferences. The hot key reports back twice, once when the
// press is read and once when it is handled, and the second opens or closes the panel. Services
// and the sync provider may be absent, so each is checked for null before use.
void AppModel::handlePreferenceSideEffect(Preferences::SideEffect effect)
{
    switch (effect) {
    case Preferences::SideEffect::pulse:
        updateMenuBarPulse();
        return;
    case Preferences::SideEffect::idle:
        applyIdleDetectionPreference();
        return;
    case Preferences::SideEffect::wfhAutoDetect:
        applyWorkFromHomePreferences();
        return;
    case Preferences::SideEffect::hotKey:
        registerQuickEntryHotKey();
        return;
    case Preferences::SideEffect::syncInterval:
        if (SyncProvider *provider = syncProvider())
            provider->restartIntervalTimer();
        return;
    case Preferences::SideEffect::sync:
        applySyncPreference();
        return;
    case Preferences::SideEffect::menuBarOnly: {
        ActivationPolicyControlling *policy = m_services.activationPolicy;
        // The policy is set only when it differs from the preference, so a repeated notification
        // changes nothing.
        if (policy && !policy->isInert() && policy->menuBarOnly() != m_prefs.menuBarOnly())
            policy->setMenuBarOnly(m_prefs.menuBarOnly());
        return;
    }
    case Preferences::SideEffect::nudgesEnabled:
        // The nudge service reads the setting when it next schedules.
        return;
    }
}

// May be called repeatedly: detection that is already enabled is not enabled a second time.
void AppModel::applyIdleDetectionPreference()
{
    IdleDetectionSwitching *idle = m_services.idleDetection;
    if (!idle)
        return;
    if (!m_prefs.idleDetectionEnabled())
        idle->stop();
    else if (!idle->isEnabled())
        idle->enable();
}

void AppModel::applySyncPreference()
{
    SyncProvider *provider = syncProvider();
    // The harvest kind returns here, so this setting neither restarts its timer nor stops it.
    if (!provider || provider->kind() == SyncProviderKind::harvest)
        return;
    if (usesTevraServerSync())
        provider->restartIntervalTimer();
    else
        provider->stop();
}

void AppModel::handleBecameOnline()
{
    SyncProvider *provider = syncProvider();
    if (provider && provider->kind() != SyncProviderKind::local && provider->isConnected())
        provider->sync();
}

void AppModel::toggleQuickEntry()
{
    toggleQuickEntryPanel(true);
}

void AppModel::handleQuickEntryHotKey()
{
    toggleQuickEntryPanel(false);
}

void AppModel::quickEntryHotKeyRead(const KeyStreamMark &mark)
{
    // Keys typed before the press, read with it, can still save and close the panel: whether the
    // press opens it is known when it is handled.
    if (QuickEntryPanelControlling *panel = m_services.quickPanel)
        panel->keepKeysTypedAhead(mark);
}

// Closing returns before any day is selected, so only opening can move the selection. With
// keepShownDay the selected day stays if the main window or the day popover is visible. With just
// the popover open, toggleQuickEntry keeps the day, while the hot key selects today.
void AppModel::toggleQuickEntryPanel(bool keepShownDay)
{
    QuickEntryPanelControlling *panel = m_services.quickPanel;
    if (!panel)
        return;
    if (panel->isOpen()) {
        panel->close(true);
        return;
    }
    const bool mainWindowVisible = m_services.windows && m_services.windows->isVisible(AppWindow::main);
    if (!keepShownDay || (!mainWindowVisible && !m_isDayViewPopoverVisible))
        selectToday();
    panel->show(QString(), std::nullopt);
}

void AppModel::registerQuickEntryHotKey()
{
    if (!m_services.hotKey)
        return;
    const auto combo = m_prefs.quickEntryHotKey();
    // The callbacks are held by the hot-key service and may run after the model is gone; the
    // QPointer is null by then and they do nothing.
    const QPointer<AppModel> model(this);
    const HotKeyRegistration result = m_services.hotKey->registerHotKey(
        combo,
        [model] {
            if (model)
                model->handleQuickEntryHotKey();
        },
        [model](const KeyStreamMark &mark) {
            if (model)
                model->quickEntryHotKeyRead(mark);
        });
    setHotKeyRegistration(result);
    // All three texts are built whatever the result, as they serve both to set the message and to
    // recognise it later. If one combination was in use and the next registers, the pending
    // message matches one of them and is cleared; any other error stays.
    const QString inUse = localizedText(QStringLiteral("quick_entry.error.shortcut_in_use"));
    const QString inUseByInstance =
        localizedText(QStringLiteral("quick_entry.error.shortcut_in_use_by_instance"), {appDisplayName()});
    const QString takenByWhoever =
        localizedText(QStringLiteral("quick_entry.error.shortcut_taken"), {appDisplayName()});
    // Where the desktop offers no global grab, the hot-key settings explain it instead.
    if (result == HotKeyRegistration::inUse && combo) {
        // Without a hotKeyHolder function to ask, the holder is taken to be another program.
        switch (m_options.hotKeyHolder ? m_options.hotKeyHolder(*combo) : HotKeyHolder::anotherProgram) {
        case HotKeyHolder::anotherProgram:
            setErrorMessage(inUse);
            break;
        case HotKeyHolder::anotherInstance:
            setErrorMessage(inUseByInstance);
            break;
        case HotKeyHolder::unknown:
            setErrorMessage(takenByWhoever);
            break;
        }
    } else if (result == HotKeyRegistration::registered && m_pending.errorMessage
               && QStringList{inUse, inUseByInstance, takenByWhoever}.contains(*m_pending.errorMessage)) {
        // The combination that was in use is gone: its alert would now be stale.
        PendingState pending = m_pending;
        // Only the message is reset in the copy, so whatever else is pending is kept.
        pending.errorMessage.reset();
        setPending(pending);
    }
}

void AppModel::applyWorkFromHomePreferences()
{
    if (m_services.workFromHomeApplying)
        m_services.workFromHomeApplying->applyPreferences();
}
