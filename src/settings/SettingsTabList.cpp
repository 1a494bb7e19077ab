/*
 * Works out which settings tabs are offered and which one is shown, from a snapshot of the model.
 * Inputs::of reads the model, and the static functions visibleTabs and shownTab derive the result
 * from plain values. The object caches that result and recomputes it in refresh() when a connected
 * signal fires. select() and step() write only to the model, so the cached tab changes through the
 * signal and not directly.
 */
#include "SettingsTabList.h"

#include "core/AppModel.h"
#include "platform/LocalizedText.h"

namespace {

struct TabFace {
    SettingsTab tab;
    const char *titleKey;
    const char *symbol;
};

// faceOf() uses the enum value as an index here, so the entries must stand in the order of
// SettingsTab. visibleTabs() returns the tabs in this same order.
constexpr std::array faces{
    TabFace{SettingsTab::general, "settings.tab.general", "gearshape"},
    TabFace{SettingsTab::goal, "settings.tab.goal", "target"},
    TabFace{SettingsTab::nudges, "settings.tab.nudges", "bell"},
    TabFace{SettingsTab::appearance, "settings.tab.appearance", "macwindow"},
    TabFace{SettingsTab::theming, "settings.tab.theming", "paintpalette"},
    TabFace{SettingsTab::sync, "settings.tab.sync", "arrow.triangle.2.circlepath"},
    TabFace{SettingsTab::profiles, "settings.tab.profiles", "square.stack.3d.up"},
    TabFace{SettingsTab::data, "settings.tab.data", "externaldrive"},
};

const TabFace &faceOf(SettingsTab tab)
{
    // at() throws std::out_of_range for a value past the table.
    return faces.at(size_t(tab));
}

// The own server and Harvest rules of the model, on the inputs given.
bool offersSync(const SettingsTabList::Inputs &inputs)
{
    if (inputs.syncDisabledByLaunch)
        return false;
    const auto available = [&](SyncProviderKind kind) { return inputs.availability.value(kind, false); };
    const bool ownServer = inputs.activeKind == SyncProviderKind::tevraServer
                           || (available(SyncProviderKind::tevraServer) && inputs.syncEnabled);
    // Harvest needs no syncEnabled, unlike the own server, which when not active must be both
    // available and switched on.
    const bool harvest = available(SyncProviderKind::harvest) || inputs.activeKind == SyncProviderKind::harvest;
    return ownServer || harvest;
}

} // namespace

SettingsTabList::Inputs SettingsTabList::Inputs::of(const AppModel &model)
{
    Inputs inputs;
    inputs.syncDisabledByLaunch = isSyncDisabledByLaunch(model.launch());
    inputs.availability = syncProviderAvailability();
    for (const StoreProfile &profile : model.profiles()) {
        if (profile.id == model.activeProfileID()) {
            inputs.activeKind = profile.kind;
            break;
        }
    }
    inputs.syncEnabled = model.prefs().syncEnabled();
    return inputs;
}

QList<SettingsTab> SettingsTabList::visibleTabs(const Inputs &inputs)
{
    QList<SettingsTab> tabs;
    for (const TabFace &face : faces) {
        // The nudges entry stays in the table because title() and symbol() look faces up by index,
        // and later entries depend on its place.
        if (face.tab == SettingsTab::nudges)
            continue;
        if (face.tab == SettingsTab::sync && !offersSync(inputs))
            continue;
        tabs.append(face.tab);
    }
    return tabs;
}

SettingsTab SettingsTabList::shownTab(SettingsTab selection, const QList<SettingsTab> &visible)
{
    return visible.contains(selection) ? selection : SettingsTab::general;
}

bool SettingsTabList::showsBanner(SettingsTab shown, bool scopeRuleHolds)
{
    const bool perProfileTab = shown == SettingsTab::goal || shown == SettingsTab::nudges || shown == SettingsTab::sync;
    return perProfileTab && scopeRuleHolds;
}

QString SettingsTabList::title(SettingsTab tab)
{
    return localizedText(QString::fromLatin1(faceOf(tab).titleKey));
}

QString SettingsTabList::symbol(SettingsTab tab)
{
    return QString::fromLatin1(faceOf(tab).symbol);
}

SettingsTabList::SettingsTabList(AppModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    connect(&model, &AppModel::profilesChanged, this, &SettingsTabList::refresh);
    connect(&model, &AppModel::activeProfileIDChanged, this, &SettingsTabList::refresh);
    connect(&model, &AppModel::settingsChanged, this, &SettingsTabList::refresh);
    connect(&model.prefs(), &Preferences::syncEnabledChanged, this, &SettingsTabList::refresh);
    m_visible = visibleTabs(Inputs::of(model));
    m_shown = shownTab(model.settings().tab, m_visible);
}

void SettingsTabList::select(SettingsTab tab)
{
    AppModel::SettingsState settings = m_model.settings();
    settings.tab = tab;
    m_model.setSettings(settings);
}

void SettingsTabList::step(int direction)
{
    const qsizetype count = m_visible.size();
    if (count == 0)
        return;
    const qsizetype index = m_visible.indexOf(m_shown);
    // The added count keeps the index from going negative, since % keeps the sign in C++: with 7
    // tabs, index 0 and direction -1 give (-1 + 7) % 7 = 6, the last tab.
    select(m_visible.at(((index + direction) % count + count) % count));
}

void SettingsTabList::refresh()
{
    const QList<SettingsTab> visible = visibleTabs(Inputs::of(m_model));
    const SettingsTab shown = shownTab(m_model.settings().tab, visible);
    // The comparisons come before the assignments, and both fields are set before either signal,
    // so a slot sees a matching pair.
    const bool visibleChangedNow = visible != m_visible;
    const bool shownChangedNow = shown != m_shown;
    m_visible = visible;
    m_shown = shown;
    if (visibleChangedNow)
        emit visibleChanged();
    if (shownChangedNow)
        emit shownChanged();
}
