#pragma once

#include "core/SettingsTab.h"
#include "prefs/SyncProviderKind.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <optional>

class AppModel;

// Which tabs the settings window offers and which one it shows. Nudges is never offered; sync only
// while the own server or Harvest may be used; the shown tab is the selection when offered, else
// general. Follows the profiles, the active profile, "syncEnabled" and the selection while it lives.
class SettingsTabList : public QObject
{
    Q_OBJECT

public:
    // What the tab list depends on, apart from the model so each case can be tested alone.
    struct Inputs {
        bool syncDisabledByLaunch = false;
        QMap<SyncProviderKind, bool> availability;
        // None when the active id names no profile.
        std::optional<SyncProviderKind> activeKind;
        bool syncEnabled = false;

        static Inputs of(const AppModel &model);
    };

    static QList<SettingsTab> visibleTabs(const Inputs &inputs);
    static SettingsTab shownTab(SettingsTab selection, const QList<SettingsTab> &visible);
    // The profile-scope banner stands above the goal, nudges and sync tabs while the scope rule holds.
    static bool showsBanner(SettingsTab shown, bool scopeRuleHolds);
    static QString title(SettingsTab tab);
    static QString symbol(SettingsTab tab);

    explicit SettingsTabList(AppModel &model, QObject *parent = nullptr);

    const QList<SettingsTab> &visible() const { return m_visible; }
    SettingsTab shown() const { return m_shown; }
    // Writes the selection into the model; the shown tab follows through `settingsChanged`.
    void select(SettingsTab tab);
    // The next or previous offered tab after the shown one, wrapping round.
    void step(int direction);

signals:
    void visibleChanged();
    void shownChanged();

private:
    void refresh();

    AppModel &m_model;
    QList<SettingsTab> m_visible;
    SettingsTab m_shown = SettingsTab::general;
};
