/*
 * Turns the runner's state into menu content for the shared actions, and sends each triggered
 * action back to the runner as a command. Changes to three preferences, the day view popover or
 * the running entry apply the content again.
 */
#include "AppMenus.h"

#include "MenuCommandActions.h"
#include "WindowManager.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"

#include <QMenuBar>

AppMenus::AppMenus(AppModel &model, WindowManager &windows, MenuCommandRunner::Hooks hooks, QObject *parent)
    : QObject(parent),
      m_runner(std::make_unique<MenuCommandRunner>(model, windows, std::move(hooks))),
      m_actions(new MenuCommandActions(this))
{
    connect(m_actions, &MenuCommandActions::triggered, this,
            [this](MenuCommand command) { m_runner->perform(command); });
    windows.setWindowDecorator([this](HostedWindow &window) {
        m_actions->addShortcutsTo(&window);
        if (window.window() == AppWindow::main)
            window.setMenuBar(m_actions->makeMenuBar(&window));
    });
    // A bar is arranged as soon as it is made, from the content last applied, so this first call
    // gives it menus without waiting for a change signal.
    refresh();
    Preferences &prefs = model.prefs();
    for (const auto signal : {&Preferences::alwaysPreferQuickEntryChanged, &Preferences::mainWindowViewModeChanged,
                              &Preferences::debugModeEnabledChanged})
        connect(&prefs, signal, this, &AppMenus::refresh);
    connect(&model, &AppModel::isDayViewPopoverVisibleChanged, this, &AppMenus::refresh);
    connect(&model.caches(), &StoreCaches::runningEntryChanged, this, &AppMenus::refresh);
}

AppMenus::~AppMenus() = default;

void AppMenus::refresh()
{
    m_actions->apply(menuBarContent(m_runner->state()));
}
