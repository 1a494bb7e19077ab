#pragma once

#include "prefs/MenuBarClickAction.h"
#include "tray/RingImageCache.h"
#include "tray/RingInputs.h"
#include "tray/StatusItemClick.h"
#include "tray/StatusMenuActions.h"

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>

class AppModel;
class MenuBarPulse;
class ShellWindowing;
class ThemeManager;
class TrayHost;

// The tray item: the ring with today's progress (the dot pulsing while a timer runs), the time in
// the tooltip, the clicks per "menuBarClickAction" and the menu, rebuilt at every opening. Follows
// every value it shows and refreshes once per pass of the event loop however many changed; the
// icon and the tooltip are handed to the host only when they differ from what it shows. Main
// thread only.
class MenuBarController : public QObject
{
    Q_OBJECT

public:
    // The day panel as the controller drives it.
    struct DayPanel {
        // Shows the panel for the tray icon at this rectangle (none: unknown).
        std::function<void(std::optional<QRect> itemRect)> show;
        std::function<void()> hide;
        // The panel hid for losing the focus so shortly ago that a click now is what took it away.
        std::function<bool()> justHidForFocusLoss;
    };

    MenuBarController(AppModel &model, ThemeManager &themes, ShellWindowing &windows, TrayHost &host,
                      StatusMenuActions actions, DayPanel dayPanel, QObject *parent = nullptr);
    ~MenuBarController() override;

    // Recomputes everything the tray item shows.
    void refresh();
    // Redraws the ring only (the pulse's steps).
    void updateRing();
    void handleClick(TrayClick click);
    // "Day Panel" in the menu: the panel beside the icon, at the top right of the screen where the
    // icon's position is unknown.
    void showDayPanelFromMenu();
    // Rebuilds the menu (the host's request before it shows it).
    void rebuildMenu();

    // Follows the dot's phase while the pulse runs; none leaves the dot resting.
    void followPulse(MenuBarPulse *pulse);

    QMenu &menu() { return m_menu; }
    const RingImageCache &ringCache() const { return m_ringCache; }

private:
    StatusItemClickState clickState() const;
    // `clickStandsForIcon`: where the tray does not tell the icon's position, the pointer at the
    // last click does.
    void perform(StatusItemClickEffect effect, bool clickStandsForIcon);
    void scheduleRefresh();
    void watchModel();
    static double renderScale();

    AppModel &m_model;
    ThemeManager &m_themes;
    ShellWindowing &m_windows;
    TrayHost &m_host;
    StatusMenuActions m_actions;
    DayPanel m_dayPanel;
    QMenu m_menu;
    RingInputs m_ringInputs;
    RingImageCache m_ringCache;
    qint64 m_shownImage = 0;
    std::optional<QString> m_shownToolTip;
    bool m_refreshScheduled = false;
    // The click action the last refresh found.
    std::optional<MenuBarClickAction> m_clickAction;
    // On X11 the icon tells no position: the pointer at the click stands in for it.
    std::optional<QPoint> m_clickPosition;
};
