/*
 * Keeps the current theme in step with the preferences and the system appearance. Each connected
 * change signal leads to scheduleResolve, which queues a single recomputation; that compares the
 * result with the stored theme and emits themeChanged if they differ. The latest manager
 * constructed is also reachable through instance().
 */
#include "ThemeManager.h"

#include "core/AppModel.h"
#include "prefs/BundleInfo.h"
#include "prefs/Preferences.h"

#include <QPointer>

namespace {

// The QPointer resets itself when the manager is destroyed, so instance() then gives null instead
// of a dangling pointer.
QPointer<ThemeManager> &current()
{
    static QPointer<ThemeManager> manager;
    return manager;
}

} // namespace

ThemeManager::ThemeManager(Preferences &prefs, AppModel &model, bool allowsCustomThemes, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_model(model), m_allowsCustomThemes(allowsCustomThemes)
{
    // Resolved at once, so theme() is valid as soon as the manager exists and no signal is needed
    // for the first value.
    m_theme = resolve();
    for (const auto changed :
         {&Preferences::appearanceChanged, &Preferences::accentChoiceChanged, &Preferences::customAccentHexChanged,
          &Preferences::fontChoiceChanged, &Preferences::textScaleChanged, &Preferences::accentHeaderChanged,
          &Preferences::enableCustomThemesChanged, &Preferences::enableGlassEffectsChanged})
        connect(&prefs, changed, this, &ThemeManager::scheduleResolve);
    connect(&model, &AppModel::systemAppearanceTickChanged, this, &ThemeManager::scheduleResolve);
    current() = this;
}

ThemeManager::ThemeManager(Preferences &prefs, AppModel &model, QObject *parent)
    : ThemeManager(prefs, model, !isRunningOnNewerOSThanSDK(), parent)
{
}

ThemeManager::~ThemeManager() = default;

bool ThemeManager::reducesMotion() const
{
    return m_model.systemReducesMotion();
}

ThemeManager *ThemeManager::instance()
{
    return current();
}

void ThemeManager::scheduleResolve()
{
    if (m_resolveScheduled)
        return;
    m_resolveScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before resolving, so a change made by a themeChanged listener can queue
            // another pass instead of being dropped.
            m_resolveScheduled = false;
            const Theme resolved = resolve();
            if (resolved == m_theme)
                return;
            // Stored before the signal, so listeners that call theme() already read the new value.
            m_theme = resolved;
            emit themeChanged(m_theme);
        },
        Qt::QueuedConnection);
}

Theme ThemeManager::resolve() const
{
    return Theme::initFromPreferences(m_prefs, m_allowsCustomThemes, m_model.systemIsDark());
}
