/*
 * Turns the model's state into an icon, a tooltip and a menu, and turns clicks into actions on the
 * windows. Changes arrive through watchModel, are gathered by scheduleRefresh and end in refresh,
 * which stores the ring's inputs and then calls updateRing; the pulse calls updateRing directly
 * and reuses those inputs. Clicks and the menu's day panel row take another path: clickState takes
 * a snapshot, a pure choice of effect follows, and perform carries it out. The model, themes,
 * windows and host are held by reference and must outlive the controller.
 */
#include "MenuBarController.h"

#include "TrayHost.h"
#include "TrayMenu.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "core/TodayListedEntries.h"
#include "platform/DesktopSession.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "services/MenuBarPulse.h"
#include "shell/ShellWindowing.h"
#include "tray/StatusItemText.h"
#include "tray/StatusMenu.h"
#include "ui/theme/ThemeManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

// The rectangle that stands for the icon at a click on X11.
constexpr int pointerRectSide = 4;

} // namespace

MenuBarController::MenuBarController(AppModel &model, ThemeManager &themes, ShellWindowing &windows, TrayHost &host,
                                     StatusMenuActions actions, DayPanel dayPanel, QObject *parent)
    : QObject(parent),
      m_model(model),
      m_themes(themes),
      m_windows(windows),
      m_host(host),
      m_actions(std::move(actions)),
      m_dayPanel(std::move(dayPanel))
{
    // With no show function the day panel action stays as the caller passed it.
    if (m_dayPanel.show)
        m_actions.dayPanel = [this] { showDayPanelFromMenu(); };
    m_menu.setObjectName(QStringLiteral("statusItem.menu"));
    m_menu.setTitle(appDisplayName());
    // Slots run in the order they are connected, so the rows are built before the panel is hidden
    // by the next connection.
    connect(&m_menu, &QMenu::aboutToShow, this, &MenuBarController::rebuildMenu);
    // The menu opens in the day panel's place. The panel goes before the menu shows: Qt makes a menu
    // opened without a parent transient for the window that is active, and hiding that window
    // afterwards would take the menu down with it.
    connect(&m_menu, &QMenu::aboutToShow, this, [this] {
        if (m_model.isDayViewPopoverVisible() && m_dayPanel.hide)
            m_dayPanel.hide();
    });
    connect(&m_host, &TrayHost::clicked, this, &MenuBarController::handleClick);
    m_host.setContextMenu(&m_menu);
    // The direct refresh after connecting gives the host its icon and tooltip before the
    // constructor returns, without waiting for the event loop.
    watchModel();
    refresh();
}

MenuBarController::~MenuBarController() = default;

void MenuBarController::watchModel()
{
    auto schedule = [this] { scheduleRefresh(); };
    for (auto signal : {&AppModel::nowChanged, &AppModel::dataVersionChanged, &AppModel::storeGenerationChanged,
                        &AppModel::systemAppearanceTickChanged, &AppModel::standInChanged})
        connect(&m_model, signal, this, schedule);
    StoreCaches &caches = m_model.caches();
    for (auto signal :
         {&StoreCaches::runningEntryChanged, &StoreCaches::todayEntriesChanged, &StoreCaches::weeksChanged})
        connect(&caches, signal, this, schedule);
    Preferences &prefs = m_model.prefs();
    for (auto signal : {&Preferences::goalModeChanged, &Preferences::weeklyGoalHoursChanged,
                        &Preferences::workDaysPerWeekChanged, &Preferences::weeklyOnlyWorkedDaysChanged,
                        &Preferences::hiddenWeekdaysChanged, &Preferences::menuBarTimeDisplayChanged,
                        &Preferences::coloredMenuBarChanged, &Preferences::menuBarClickActionChanged})
        connect(&prefs, signal, this, schedule);
    connect(&m_themes, &ThemeManager::themeChanged, this, schedule);
    // The ring is drawn at the largest screen's pixel ratio.
    connect(qApp, &QGuiApplication::screenAdded, this, schedule);
    connect(qApp, &QGuiApplication::screenRemoved, this, schedule);
}

void MenuBarController::followPulse(MenuBarPulse *pulse)
{
    // A phase step goes straight to updateRing, leaving progress and tooltip alone. Each call adds
    // a connection and drops none, so call it once per pulse.
    if (pulse)
        connect(pulse, &MenuBarPulse::phaseChanged, this, &MenuBarController::updateRing);
}

void MenuBarController::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    // Three signals in one pass queue one refresh: the first sets the flag, the other two return
    // above. The flag is cleared before refresh runs, so a change raised during the refresh queues
    // another instead of being lost.
    m_refreshScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshScheduled = false;
        refresh();
    });
}

void MenuBarController::refresh()
{
    const Theme &theme = m_themes.theme();
    // The icon no longer toggling the panel closes it; a panel opened from the menu while the icon
    // does something else stays through the refreshes that follow.
    const MenuBarClickAction clickAction = m_model.prefs().menuBarClickAction();
    // m_clickAction starts empty, so the first refresh counts as a change too and hides the panel
    // unless the icon toggles it.
    if (clickAction != m_clickAction) {
        m_clickAction = clickAction;
        if (clickAction != MenuBarClickAction::dayViewPopover && m_dayPanel.hide)
            m_dayPanel.hide();
    }
    // Must be set before updateRing below, which draws from these stored inputs.
    m_ringInputs = RingInputs::current(m_model, theme);

    const QString text = statusItemText(m_model.prefs().menuBarTimeDisplay(), todayListedEntries(m_model),
                                        m_model.caches().runningEntry(), m_model.now());
    const QString toolTip = statusItemAccessibilityText(text, m_model.standInProfileName());
    // The optional starts empty, which differs even from an empty text, so the first tooltip is
    // handed over whatever it says.
    if (m_shownToolTip != toolTip) {
        m_host.setToolTip(toolTip);
        m_shownToolTip = toolTip;
    }
    updateRing();
}

double MenuBarController::renderScale()
{
    const auto screens = QGuiApplication::screens();
    // With no screen connected 2.0 is assumed. Otherwise the largest ratio wins, but never less
    // than 1: screens at 1.0 and 1.5 give 1.5.
    if (screens.isEmpty())
        return 2.0;
    double scale = 1.0;
    for (const QScreen *screen : screens)
        scale = std::max(scale, screen->devicePixelRatio());
    return scale;
}

void MenuBarController::updateRing()
{
    MenuBarRing ring;
    // The running entry and the dot's diameter are read anew at each call, as they can differ
    // between two pulse steps; progress and colour wait for the next refresh.
    ring.running = m_model.caches().runningEntry() != nullptr;
    ring.progress = m_ringInputs.progress;
    ring.color = m_ringInputs.color;
    ring.dotDiameter = m_model.menuBarDotDiameter();
    const QImage image = m_ringCache.image(ring, m_ringInputs.colored, renderScale());
    // Copies of a QImage that share their pixels have the same cache key, so a repeated frame is
    // recognised without comparing pixels.
    if (image.cacheKey() == m_shownImage)
        return;
    m_host.setIcon(image);
    m_shownImage = image.cacheKey();
}

void MenuBarController::rebuildMenu()
{
    const Theme &theme = m_themes.theme();
    // A native theme turns the custom look off whatever the preference says.
    const bool themed = !theme.native && m_model.prefs().customMenuAppearance();
    fillTrayMenu(m_menu, statusMenuItems(m_model, m_actions, themed), theme);
}

StatusItemClickState MenuBarController::clickState() const
{
    StatusItemClickState state;
    state.action = m_model.prefs().menuBarClickAction();
    state.dayPanelVisible = m_model.isDayViewPopoverVisible();
    state.shouldShowOnboarding = m_model.shouldShowOnboarding();
    // Without the callback the click counts as one that did not take the panel away.
    state.dayPanelJustHid = m_dayPanel.justHidForFocusLoss && m_dayPanel.justHidForFocusLoss();
    return state;
}

void MenuBarController::handleClick(TrayClick click)
{
    // Stored before perform, which may need it to place the panel. Outside X11 it stays empty, as
    // the global pointer position cannot be relied on there.
    if (DesktopSession::isX11())
        m_clickPosition = QCursor::pos();
    perform(statusItemClickEffect(click, clickState()), true);
}

void MenuBarController::showDayPanelFromMenu()
{
    // False keeps the position of an earlier icon click out of it: if the host knows no rectangle,
    // the panel is shown with none.
    perform(statusMenuDayPanelEffect(clickState()), false);
}

void MenuBarController::perform(StatusItemClickEffect effect, bool clickStandsForIcon)
{
    switch (effect) {
    case StatusItemClickEffect::nothing:
        return;
    case StatusItemClickEffect::showMenuAtPointer:
        m_menu.popup(QCursor::pos());
        return;
    case StatusItemClickEffect::toggleMainWindow:
        return m_windows.toggle(AppWindow::main);
    // The model is the timer's context, so the call is dropped if the model is destroyed first and
    // does not depend on this controller.
    case StatusItemClickEffect::toggleQuickEntry: {
        // After the click's own event has been handled, as the panel takes the focus.
        QTimer::singleShot(0, &m_model, [model = &m_model] { model->toggleQuickEntry(); });
        return;
    }
    case StatusItemClickEffect::hideDayPanel:
        if (m_dayPanel.hide)
            m_dayPanel.hide();
        return;
    case StatusItemClickEffect::openMainWindow:
        return m_windows.open(AppWindow::main);
    case StatusItemClickEffect::showDayPanel: {
        // Checked before the main window is closed, so that without a panel the user does not lose
        // that window for nothing.
        if (!m_dayPanel.show)
            return;
        // The main window goes first: once it took the focus back the panel would hide.
        m_windows.close(AppWindow::main);
        std::optional<QRect> itemRect = m_host.iconGeometry();
        // The host's own rectangle has precedence. Failing that, a square is centred on the click:
        // a click at (100, 50) gives a 4 by 4 rectangle with its corner at (98, 48).
        if (!itemRect && clickStandsForIcon && m_clickPosition)
            itemRect = QRect(*m_clickPosition - QPoint(pointerRectSide / 2, pointerRectSide / 2),
                             QSize(pointerRectSide, pointerRectSide));
        m_dayPanel.show(itemRect);
        return;
    }
    }
}
