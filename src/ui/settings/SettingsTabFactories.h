#pragma once

#include "core/SettingsTab.h"

#include <QHash>
#include <functional>

class AppModel;
class QWidget;

// The views of the settings tabs, one factory per tab, handed to the settings window by app/: each
// settings issue registers its tab here. The window calls a factory each time the tab is shown and
// deletes the view when another tab is shown; a tab without a factory shows an empty page with its
// title.
class SettingsTabFactories
{
public:
    using Factory = std::function<QWidget *(AppModel &model)>;

    void set(SettingsTab tab, Factory factory) { m_factories.insert(tab, std::move(factory)); }
    bool has(SettingsTab tab) const { return m_factories.contains(tab); }
    // The tab's view, or the empty page; without a parent.
    QWidget *make(SettingsTab tab, AppModel &model) const;

private:
    QHash<SettingsTab, Factory> m_factories;
};
