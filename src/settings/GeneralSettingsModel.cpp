/*
 * Answers what the general settings page shows and passes its edits on to the preferences, the
 * login item service and the hot key grab. Visibility is computed at each call, with nothing
 * cached, so a view has to ask again after a change. The one piece of changing state kept here is
 * whether a recording has the grab paused. Login item and grab are optional pointers, tested
 * before every use.
 */
#include "GeneralSettingsModel.h"

#include "core/HotKeyGrabbing.h"
#include "core/LoginItemSwitching.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"

const QStringList &GeneralSettingsModel::sectionKeys()
{
    static const QStringList keys{
        QStringLiteral("commands.quick_entry"),
        QStringLiteral("settings.general.restart.title"),
        QStringLiteral("settings.general.working_from_home"),
        QStringLiteral("settings.general.startup"),
        QStringLiteral("settings.general.menu_bar"),
        QStringLiteral("settings.general.idle_detection"),
        QStringLiteral("settings.general.updates"),
        QStringLiteral("commands.debug"),
    };
    return keys;
}

ThemedPickerOptions GeneralSettingsModel::taskRestartOptions()
{
    return ThemedPickerOptions({
        {QVariant::fromValue(TaskRestartBehavior::immediately),
         localizedText(QStringLiteral("settings.general.restart.immediately"))},
        {QVariant::fromValue(TaskRestartBehavior::entryPanel),
         localizedText(QStringLiteral("settings.general.restart.entry_panel"))},
    });
}

ThemedPickerOptions GeneralSettingsModel::menuBarClickOptions()
{
    QList<ThemedPickerOption> options;
    // Rows come from the enumeration itself, so a case that `allCases` lists gets its row without
    // a change here, but it needs a `title`.
    for (const auto action : allCases<MenuBarClickAction>())
        options << ThemedPickerOption{QVariant::fromValue(action), title(action)};
    return ThemedPickerOptions(options);
}

ThemedPickerOptions GeneralSettingsModel::idleThresholdOptions()
{
    QList<ThemedPickerOption> options;
    for (const auto threshold : allCases<IdleThreshold>())
        options << ThemedPickerOption{QVariant::fromValue(threshold), title(threshold)};
    return ThemedPickerOptions(options);
}

QString GeneralSettingsModel::withAppName(const QString &key)
{
    return localizedText(key, {appDisplayName()});
}

GeneralSettingsModel::GeneralSettingsModel(Preferences &prefs, LoginItemSwitching *loginItem, HotKeyGrabbing *grab,
                                           QMap<SyncProviderKind, bool> availability)
    : m_prefs(prefs), m_loginItem(loginItem), m_grab(grab), m_availability(std::move(availability))
{
}

bool GeneralSettingsModel::showsWorkFromHomeRows() const
{
    return m_prefs.wfhTrackingEnabled();
}

bool GeneralSettingsModel::showsIdleThreshold() const
{
    return m_prefs.idleDetectionEnabled();
}

bool GeneralSettingsModel::showsSyncSwitch() const
{
    // A kind missing from the table reads as unavailable, so an empty table hides the switch even
    // in debug mode.
    return m_prefs.debugModeEnabled() && m_availability.value(SyncProviderKind::tevraServer, false);
}

bool GeneralSettingsModel::startsAtLogin() const
{
    return m_loginItem && m_loginItem->isEnabled();
}

void GeneralSettingsModel::setStartsAtLogin(bool enabled)
{
    if (m_loginItem)
        m_loginItem->setEnabled(enabled);
}

std::optional<QString> GeneralSettingsModel::loginError() const
{
    return m_loginItem ? m_loginItem->lastError() : std::nullopt;
}

void GeneralSettingsModel::appeared()
{
    if (m_loginItem)
        m_loginItem->refresh();
}

bool GeneralSettingsModel::showsShortcutUnsupported() const
{
    return m_grab && !m_grab->canGrab();
}

void GeneralSettingsModel::setRecording(bool recording)
{
    // Repeated calls with the same value stop here, so each pause is matched by one resume. The
    // destructor relies on this: its `setRecording(false)` resumes only if a recording is still
    // on.
    if (!m_grab || recording == m_paused)
        return;
    m_paused = recording;
    if (recording)
        m_grab->pauseGrab();
    else
        m_grab->resumeGrab();
}

void GeneralSettingsModel::setHotKey(const std::optional<HotKeyCombo> &combo)
{
    m_prefs.setQuickEntryHotKey(combo);
}
