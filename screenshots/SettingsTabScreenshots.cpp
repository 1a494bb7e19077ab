// The general, goal and nudges tabs of the settings window, each filling the window's 540 × 680
// content area, with the services they show replaced by settable stand-ins.

#include "PopupStage.h"
#include "RecordingSettingsServices.h"
#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "prefs/Preferences.h"
#include "ui/settings/AddNetworkPopup.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/GoalSettingsView.h"
#include "ui/settings/NudgesSettingsView.h"
#include "ui/settings/WorkFromHomeRowsView.h"
#include "ui/theme/HotKeyRecorder.h"
#include "ui/theme/ThemedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Passed to PopupStage and used for the resize in stage(), so every tab here is laid out in the
// same area.
const QSize contentSize(540, 680);

// Sets a preference for one state and puts the old value back when the state's widget goes.
template <typename Value, typename Argument>
void change(ScreenshotSceneChanges &changes, Preferences &prefs, Value (Preferences::*getter)() const,
            void (Preferences::*setter)(Argument), const std::decay_t<Value> &value)
{
    // The init-capture reads the getter while the lambda is being built, which is before the
    // setter below runs. Registering the teardown after the setter would save the new value as the
    // old one. prefs is held by reference and must still exist when the teardown runs.
    changes.onTeardown([&prefs, setter, old = (prefs.*getter)()] { (prefs.*setter)(old); });
    (prefs.*setter)(value);
}

// The services of one state, owned by its widget.
struct Services : QObject {
    explicit Services(Preferences &prefs, QWidget &owner) : QObject(&owner), workFromHome(prefs) {}

    // Hands out addresses of the members below, so the result may only be used while this object
    // lives. The order is positional and has to follow the fields of SettingsServices.
    SettingsServices roles() { return {&workFromHome, &loginItem, &grab, &reminders, &nudges}; }

    FakeWorkFromHome workFromHome;
    FakeLoginItem loginItem;
    RecordingHotKeyGrab grab;
    FakeReminderAuthorization reminders;
    FakeNudgeAuthorization nudges;
};

// The window owns everything the raw pointers refer to. A scene returns the window and lets the
// Stage itself go, so an interact lambda has to capture the view or the window and not the Stage.
struct Stage {
    std::unique_ptr<QWidget> window;
    // Holds the tab; made first, so it goes before the stand-ins it uses.
    QWidget *content;
    ScreenshotSceneChanges *changes;
    Services *services;

    // Adding the tab to the layout reparents it to content, which is why the tabs are created
    // without a parent.
    void add(QWidget *tab) { content->layout()->addWidget(tab); }
};

// An empty window of the content's size with its changes and stand-ins; the tab goes in later.
Stage stage(ScreenshotScene &scene, bool forPopups = false)
{
    // With forPopups the window is a PopupStage, which can also capture popups opened over it;
    // otherwise a plain widget is enough. add_popup relies on this choice when it casts the window
    // back.
    std::unique_ptr<QWidget> window =
        forPopups ? std::make_unique<PopupStage>(contentSize) : std::make_unique<QWidget>();
    window->resize(contentSize);
    auto *content = new QWidget(window.get());
    (new QVBoxLayout(content))->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    auto *changes = new ScreenshotSceneChanges(*window);
    auto *services = new Services(scene.prefs, *window);
    services->workFromHome.statusText = QStringLiteral("Allowed: Linux shares the Wi-Fi network name without asking.");
    return {std::move(window), content, changes, services};
}

GeneralSettingsView *addGeneral(ScreenshotScene &scene, Stage &s)
{
    auto *view = new GeneralSettingsView(scene.model, s.services->roles());
    s.add(view);
    return view;
}

// Detection on, "Northwind HQ" and "Studio 5G" listed.
void officeNetworks(ScreenshotScene &scene, Stage &s)
{
    // The current network is left to the caller: office_network sets one from this list, add_popup
    // sets one that is not on it, and network_unavailable sets none.
    change(*s.changes, scene.prefs, &Preferences::wfhAutoDetect, &Preferences::setWfhAutoDetect, true);
    change(*s.changes, scene.prefs, &Preferences::officeSSIDs, &Preferences::setOfficeSSIDs,
           QStringList{QStringLiteral("Northwind HQ"), QStringLiteral("Studio 5G")});
}

// Scrolls the tab's form so the work-from-home section is in view.
void scrollTo(QWidget &view, const char *objectName)
{
    // Both lookups search the whole subtree and may find nothing; the form then stays where it is.
    // The name can be that of any widget in the tab, and 60 pixels are kept free above or below it
    // where the form allows.
    auto *area = view.findChild<QScrollArea *>();
    QWidget *target = view.findChild<QWidget *>(QLatin1String(objectName));
    if (area && target)
        area->ensureWidgetVisible(target, 0, 60);
}

} // namespace

TICKWELL_SCREENSHOT(settings_general, first_run)
{
    Stage s = stage(scene);
    addGeneral(scene, s);
    // The move has to be written out: a member of a local is not moved implicitly on return, and a
    // unique_ptr cannot be copied.
    return std::move(s.window);
}

TICKWELL_SCREENSHOT(settings_general, office_network)
{
    Stage s = stage(scene);
    officeNetworks(scene, s);
    s.services->workFromHome.setCurrentSSID(QStringLiteral("Northwind HQ"));
    GeneralSettingsView *view = addGeneral(scene, s);
    // Scrolling is left to interact because the window has not been shown here and its form has no
    // final layout to scroll in. The lambda keeps only the view pointer, which stays valid as long
    // as the returned window does.
    scene.interact = [view] { scrollTo(*view, "settings.general.currentNetwork"); };
    return std::move(s.window);
}

TICKWELL_SCREENSHOT(settings_general, network_unavailable)
{
    Stage s = stage(scene);
    officeNetworks(scene, s);
    GeneralSettingsView *view = addGeneral(scene, s);
    scene.interact = [view] { scrollTo(*view, "settings.general.wifiDiagnostics"); };
    return std::move(s.window);
}

TICKWELL_SCREENSHOT(settings_general, add_popup)
{
    Stage s = stage(scene, true);
    officeNetworks(scene, s);
    // This name is not among the two office networks, so there is something left to add.
    s.services->workFromHome.setCurrentSSID(QStringLiteral("Café Lumen"));
    GeneralSettingsView *view = addGeneral(scene, s);
    // The cast is unchecked and holds only because stage() was called with true above. The raw
    // pointer is taken before the window is moved out and stays valid afterwards, since moving a
    // unique_ptr does not move the object.
    auto *shown = static_cast<PopupStage *>(s.window.get());
    scene.interact = [view, shown] {
        scrollTo(*view, "settings.general.addNetwork");
        // The steps depend on each other: the button is scrolled into view, the click opens the
        // popup, processEvents lets it be shown and painted, and only then is there something for
        // capturePopups to take.
        view->workFromHomeRows()->addButton()->click();
        QApplication::processEvents();
        shown->capturePopups();
    };
    return std::move(s.window);
}

TICKWELL_SCREENSHOT(settings_general, tracking_off)
{
    Stage s = stage(scene);
    change(*s.changes, scene.prefs, &Preferences::wfhTrackingEnabled, &Preferences::setWfhTrackingEnabled, false);
    addGeneral(scene, s);
    return std::move(s.window);
}

TICKWELL_SCREENSHOT(settings_general, login_error)
{
    Stage s = stage(scene);
    // Set before the tab exists; the checkbox click in interact is what brings the failure up.
    s.services->loginItem.failure =
        QStringLiteral("Could not write “/home/ada/.config/autostart/tickwell.desktop”: Permission denied");
    GeneralSettingsView *view = addGeneral(scene, s);
    scene.interact = [view] {
        // The click comes before the scroll so that the target is looked up after the tab has
        // reacted to it. The checkbox is used without a null check, so this object name must match
        // the one in the view.
        view->findChild<QCheckBox *>(QStringLiteral("pref.startAtLogin"))->click();
        scrollTo(*view, "settings.general.loginError");
    };
    return std::move(s.window);
}

TICKWELL_SCREENSHOT(settings_general, shortcut_unsupported)
{
    Stage s = stage(scene);
    s.services->grab.supported = false;
    // The label is written by hand beside the modifiers, so the two have to be changed together.
    // Like every changed preference, the previous shortcut returns on teardown.
    change(*s.changes, scene.prefs, &Preferences::quickEntryHotKey, &Preferences::setQuickEntryHotKey,
           std::optional(HotKeyCombo{28, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier,
                                     QStringLiteral("Ctrl+Alt+T")}));
    addGeneral(scene, s);
    return std::move(s.window);
}

TICKWELL_SCREENSHOT(settings_general, recording)
{
    Stage s = stage(scene);
    GeneralSettingsView *view = addGeneral(scene, s);
    scene.interact = [view] { view->hotKeyRecorder()->startRecording(); };
    return std::move(s.window);
}

namespace {

GoalSettingsView *addGoal(ScreenshotScene &scene, Stage &s)
{
    auto *view = new GoalSettingsView(scene.model, s.services->roles());
    s.add(view);
    return view;
}

} // namespace

TICKWELL_SCREENSHOT(settings_goal, none)
{
    Stage s = stage(scene);
    change(*s.changes, scene.prefs, &Preferences::goalMode, &Preferences::setGoalMode, GoalMode::none);
    addGoal(scene, s);
    return std::move(s.window);
}

TICKWELL_SCREENSHOT(settings_goal, weekly_pace)
{
    Stage s = stage(scene);
    change(*s.changes, scene.prefs, &Preferences::goalMode, &Preferences::setGoalMode, GoalMode::weekly);
    // 37.75 hours is 37 hours 45 minutes, so the picture covers a goal that is not a whole number
    // of hours.
    change(*s.changes, scene.prefs, &Preferences::weeklyGoalHours, &Preferences::setWeeklyGoalHours, 37.75);
    change(*s.changes, scene.prefs, &Preferences::breakAllowanceMinutes, &Preferences::setBreakAllowanceMinutes, 45);
    GoalSettingsView *view = addGoal(scene, s);
    scene.interact = [view] { scrollTo(*view, "pref.breakAllowance"); };
    return std::move(s.window);
}

TICKWELL_SCREENSHOT(settings_goal, six_hidden)
{
    Stage s = stage(scene);
    // Of the numbers 1 to 7 only 4 is missing, which leaves a single weekday visible.
    change(*s.changes, scene.prefs, &Preferences::hiddenWeekdays, &Preferences::setHiddenWeekdays,
           QSet<int>{1, 2, 3, 5, 6, 7});
    addGoal(scene, s);
    return std::move(s.window);
}

TICKWELL_SCREENSHOT(settings_goal, reminder_denied)
{
    Stage s = stage(scene);
    // The reminder settings live in an object of their own, so change(), which takes member
    // pointers of Preferences, does not fit. The same order is kept by hand: capture the old value
    // first, then set the new one.
    InactivityReminderPreferences &reminder = scene.prefs.inactivityReminder();
    s.changes->onTeardown([&reminder, old = reminder.enabled()] { reminder.setEnabled(old); });
    reminder.setEnabled(true);
    // The warning needs both halves: a reminder that is switched on and a system that refuses it.
    s.services->reminders.systemAnswer = ReminderAuthorization::denied;
    GoalSettingsView *view = addGoal(scene, s);
    scene.interact = [view] { scrollTo(*view, "reminder.permissionWarning"); };
    return std::move(s.window);
}

namespace {

std::unique_ptr<QWidget> nudges(ScreenshotScene &scene, bool enabled, NudgeScheduleMode mode)
{
    Stage s = stage(scene);
    change(*s.changes, scene.prefs, &Preferences::nudgesEnabled, &Preferences::setNudgesEnabled, enabled);
    change(*s.changes, scene.prefs, &Preferences::nudgeScheduleMode, &Preferences::setNudgeScheduleMode, mode);
    s.add(new NudgesSettingsView(scene.prefs, &s.services->nudges));
    return std::move(s.window);
}

} // namespace

// clang-format off
TICKWELL_SCREENSHOT(settings_nudges, off) { return nudges(scene, false, NudgeScheduleMode::goalWorkdays); }
TICKWELL_SCREENSHOT(settings_nudges, workdays) { return nudges(scene, true, NudgeScheduleMode::goalWorkdays); }
TICKWELL_SCREENSHOT(settings_nudges, custom) { return nudges(scene, true, NudgeScheduleMode::custom); }
// clang-format on
