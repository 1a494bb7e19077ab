// The day list over the demo data's today (Wednesday 12 March 2025, 14:30 in Berlin), at the day
// panel's and the main window's width; a running timer (also in navy, magenta, olive and cyan); a
// built day with overlaps and gaps; a break kept on this device; the time-off card. Also the idle
// question (also in those accents), the day panel's bubble and the What's New page.

#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "prefs/ThemeAccent.h"
#include "shell/ReleaseNotesPage.h"
#include "sync/SyncProvider.h"
#include "theme/KeyboardFocusVisibility.h"
#include "time/DayKey.h"
#include "ui/day/BreakRowView.h"
#include "ui/day/DayListView.h"
#include "ui/editor/IdleQuestionDialog.h"
#include "ui/shell/ReleaseNotesView.h"
#include "ui/tray/DayViewPanelWindow.h"

#include <QVBoxLayout>

namespace {

QDateTime berlin(int hour, int minute = 0, int day = 12)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

// The offscreen pointer rests at the screen's origin; rows under it would show their hover tint.
void awayFromPointer(QWidget &window)
{
    window.move(200, 200);
}

std::unique_ptr<QWidget> dayList(ScreenshotScene &scene, QSize size,
                                 DayListView::Presentation presentation = DayListView::Presentation::dayPanel,
                                 const std::function<void(ScreenshotScene &, ScreenshotSceneChanges &)> &change = {})
{
    auto root = std::make_unique<QWidget>();
    auto *changes = new ScreenshotSceneChanges(*root);
    scene.model.selectDay(berlin(0));
    if (change)
        change(scene, *changes);
    auto *list = new DayListView(scene.model, presentation, root.get());
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    list->model().rebuild();
    root->resize(size);
    awayFromPointer(*root);
    return root;
}

// Inserts records into the demo store and takes them out again when the state ends.
template <typename Record>
void insert(ScreenshotScene &scene, ScreenshotSceneChanges &changes, const std::shared_ptr<Record> &record)
{
    AppModel &model = scene.model;
    model.store().context().insert(record);
    model.save();
    changes.onTeardown([&model, record] {
        model.store().context().deleteRecord(record);
        model.save();
    });
}

std::shared_ptr<StoredProject> someProject(AppModel &model, int index)
{
    const auto &projects = model.caches().projects();
    return projects.empty() ? nullptr : projects[size_t(index) % projects.size()];
}

// A built day on Tuesday the 11th: overlapping entries, gaps, a break with a note, one from home.
void builtDay(ScreenshotScene &scene, ScreenshotSceneChanges &changes)
{
    AppModel &model = scene.model;
    model.selectDay(berlin(0, 0, 11));
    const QString day = dayKey(berlin(0, 0, 11));
    const auto add = [&](int hour, int minute, int endHour, int endMinute, int project, const QString &notes,
                         bool fromHome) {
        auto entry = StoredEntry::init(QUuid::createUuid(), day, berlin(hour, minute, 11),
                                       berlin(endHour, endMinute, 11), notes, fromHome);
        entry->setProject(someProject(model, project));
        insert(scene, changes, entry);
    };
    add(7, 30, 9, 0, 0,
        QStringLiteral("Planning and the week's priorities, with a long note that wraps onto a second "
                       "line and is then cut"),
        false);
    add(8, 40, 10, 15, 1, QString(), true);
    add(11, 0, 12, 0, 2, QStringLiteral("Review"), false);
    insert(scene, changes,
           StoredBreak::init(QUuid::createUuid(), day, berlin(12, 0, 11), berlin(12, 45, 11),
                             QStringLiteral("Lunch with the team at the place around the corner"), BreakKind::lunch));
    add(12, 30, 15, 0, 3, QString(), false);
    add(16, 0, 18, 20, 0, QString(), false);
}

} // namespace

TICKWELL_SCREENSHOT(day_list, today_panel)
{
    return dayList(scene, QSize(380, 710));
}

TICKWELL_SCREENSHOT(day_list, today_main_window)
{
    return dayList(scene, QSize(820, 640), DayListView::Presentation::mainWindow);
}

namespace {

std::unique_ptr<QWidget> runningTimer(ScreenshotScene &scene)
{
    return dayList(scene, QSize(380, 500), DayListView::Presentation::mainWindow,
                   [](ScreenshotScene &s, ScreenshotSceneChanges &changes) {
                       AppModel &model = s.model;
                       auto entry = StoredEntry::initRunning(QUuid::createUuid(), dayKey(berlin(0)), berlin(13, 10),
                                                             QStringLiteral("Pairing on the sync client"));
                       entry->setProject(someProject(model, 1));
                       insert(s, changes, entry);
                   });
}

} // namespace

TICKWELL_SCREENSHOT(day_list, running_timer)
{
    return runningTimer(scene);
}

// Navy, the accent a new profile starts with: on the dark scheme its live duration is drawn in
// the primary colour, where navy would not read.
TICKWELL_SCREENSHOT(day_list, running_timer_navy_accent)
{
    scene.theme.accent = color(ThemeAccent::navy);
    return runningTimer(scene);
}

// Accents that read on the dark window but not on the lighter running row (magenta, olive), and
// one that reads on the light window but not on the darker row (cyan): the live duration falls
// back to the primary colour where the accent would not read.
TICKWELL_SCREENSHOT(day_list, running_timer_magenta_accent)
{
    useAccentOnSystemDark(scene, ThemeAccent::magenta);
    return runningTimer(scene);
}

TICKWELL_SCREENSHOT(day_list, running_timer_olive_accent)
{
    useAccentOnSystemDark(scene, ThemeAccent::olive);
    return runningTimer(scene);
}

TICKWELL_SCREENSHOT(day_list, running_timer_cyan_accent)
{
    useAccentOnSystemDark(scene, ThemeAccent::cyan);
    return runningTimer(scene);
}

// The running row's stop button reached with the keyboard: its ring on the accent.
TICKWELL_SCREENSHOT(day_list, stop_button_focus)
{
    auto list = dayList(scene, QSize(380, 500), DayListView::Presentation::mainWindow,
                        [](ScreenshotScene &s, ScreenshotSceneChanges &changes) {
                            AppModel &model = s.model;
                            auto entry = StoredEntry::initRunning(QUuid::createUuid(), dayKey(berlin(0)),
                                                                  berlin(13, 10), QStringLiteral("Pairing"));
                            entry->setProject(someProject(model, 1));
                            insert(s, changes, entry);
                        });
    QWidget *shown = list.get();
    scene.interact = [shown, away = scene.interact] {
        if (away)
            away();
        if (auto *stop = shown->findChild<QWidget *>(QStringLiteral("entry.stop"))) {
            stop->setFocus(Qt::TabFocusReason);
            KeyboardFocusVisibility::shared().setVisible(true);
            stop->update();
        }
    };
    return list;
}

TICKWELL_SCREENSHOT(day_list, built_day)
{
    return dayList(scene, QSize(380, 710), DayListView::Presentation::dayPanel, builtDay);
}

TICKWELL_SCREENSHOT(day_list, larger_text_compact)
{
    return dayList(scene, QSize(380, 710), DayListView::Presentation::dayPanel,
                   [](ScreenshotScene &s, ScreenshotSceneChanges &changes) {
                       Preferences &prefs = s.prefs;
                       changes.onTeardown([&prefs] {
                           prefs.setListTextSize(ListTextSize::normal);
                           prefs.setCompactRows(false);
                       });
                       prefs.setListTextSize(ListTextSize::larger);
                       prefs.setCompactRows(true);
                       // The day view's frame hands its body the theme scaled by the list text size.
                       s.theme.fontScale *= 1.1;
                       builtDay(s, changes);
                   });
}

// The demo profile does not sync, so the marker's values are those a Harvest profile gets.
TICKWELL_SCREENSHOT(day_list, local_only_break)
{
    auto root = std::make_unique<QWidget>();
    auto *changes = new ScreenshotSceneChanges(*root);
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const ListRowStyle style = ListRowStyle::of(scene.prefs);
    for (const bool localOnly : {true, false}) {
        auto item = StoredBreak::init(QUuid::createUuid(), dayKey(berlin(0)), berlin(12, 10), berlin(12, 40),
                                      localOnly ? std::nullopt : std::optional(QStringLiteral("Walk")),
                                      localOnly ? BreakKind::medical : BreakKind::regular);
        insert(scene, *changes, item);
        BreakRowValues values = BreakRowValues::make(scene.model, *item, std::nullopt, style);
        if (localOnly) {
            values.isLocalOnly = true;
            values.localOnlyHelp = localizedText(QStringLiteral("break.local_only.provider"),
                                                 {syncProviderKindDisplayName(SyncProviderKind::harvest)});
            values.durationColumnWidth = style.durationColumnWidth(true);
        }
        layout->addWidget(new BreakRowView(scene.model, item, values, style, {}, root.get()));
    }
    layout->addStretch(1);
    root->resize(380, 200);
    awayFromPointer(*root);
    return root;
}

TICKWELL_SCREENSHOT(day_list, time_off)
{
    return dayList(scene, QSize(380, 620), DayListView::Presentation::dayPanel,
                   [](ScreenshotScene &s, ScreenshotSceneChanges &changes) {
                       AppModel &model = s.model;
                       Preferences &prefs = s.prefs;
                       const auto old = prefs.goalSettings();
                       prefs.setWeeklyGoalHours(40);
                       prefs.setWorkDaysPerWeek(5);
                       model.setDayOff(berlin(0), 14400);
                       changes.onTeardown([&model, &prefs, old] {
                           model.removeDayOff(berlin(0));
                           prefs.setWeeklyGoalHours(old.weeklyGoalHours);
                           prefs.setWorkDaysPerWeek(old.workDaysPerWeek);
                       });
                   });
}

namespace {

std::unique_ptr<QWidget> idleQuestion(ScreenshotScene &scene, IdleEvent::Reason reason, const QDateTime &start)
{
    auto entry = StoredEntry::initRunning(QUuid::createUuid(), dayKey(start), start.addSecs(-3600));
    entry->setProject(someProject(scene.model, 0));
    const IdleEvent event{QUuid::createUuid(), entry, start, berlin(14, 30), reason};
    auto dialog = std::make_unique<IdleQuestionDialog>(scene.model, event);
    // Taking a project put the timer in the store: left there it would run on in every later state.
    AppModel &model = scene.model;
    (new ScreenshotSceneChanges(*dialog))->onTeardown([&model, entry] {
        model.store().context().deleteRecord(entry);
        model.save();
    });
    return dialog;
}

} // namespace

TICKWELL_SCREENSHOT(idle_question, idle)
{
    return idleQuestion(scene, IdleEvent::Reason::idle, berlin(13, 5));
}

// The choices' symbols with navy, drawn in the primary colour on the dark scheme.
TICKWELL_SCREENSHOT(idle_question, idle_navy_accent)
{
    scene.theme.accent = color(ThemeAccent::navy);
    return idleQuestion(scene, IdleEvent::Reason::idle, berlin(13, 5));
}

// The choices' symbols on their cards, which are lighter than the dark window.
TICKWELL_SCREENSHOT(idle_question, idle_magenta_accent)
{
    useAccentOnSystemDark(scene, ThemeAccent::magenta);
    return idleQuestion(scene, IdleEvent::Reason::idle, berlin(13, 5));
}

TICKWELL_SCREENSHOT(idle_question, idle_olive_accent)
{
    useAccentOnSystemDark(scene, ThemeAccent::olive);
    return idleQuestion(scene, IdleEvent::Reason::idle, berlin(13, 5));
}

TICKWELL_SCREENSHOT(idle_question, idle_cyan_accent)
{
    useAccentOnSystemDark(scene, ThemeAccent::cyan);
    return idleQuestion(scene, IdleEvent::Reason::idle, berlin(13, 5));
}

TICKWELL_SCREENSHOT(idle_question, overnight)
{
    return idleQuestion(scene, IdleEvent::Reason::overnight, berlin(23, 0, 11));
}

namespace {

std::unique_ptr<QWidget> bubble(ScreenshotScene &scene, std::optional<double> pointer)
{
    auto window = std::make_unique<DayViewPanelWindow>();
    window->setPointerX(pointer);
    window->resize(380, 710);
    scene.model.selectDay(berlin(0));
    auto *list = new DayListView(scene.model, DayListView::Presentation::dayPanel, window.get());
    list->setGeometry(window->bodyRect().adjusted(0, 16, 0, -16));
    awayFromPointer(*window);
    return window;
}

} // namespace

TICKWELL_SCREENSHOT(day_panel, with_pointer)
{
    return bubble(scene, 300);
}

TICKWELL_SCREENSHOT(day_panel, without_pointer)
{
    return bubble(scene, std::nullopt);
}

namespace {

std::unique_ptr<QWidget> whatsNew(const std::optional<QString> &version)
{
    const ReleaseNotes notes = ReleaseNotes::parse(QStringLiteral(
        "### v1.4.0\n#### New\n- The day list shows **breaks** and untracked gaps, with `overlap` warnings.\n"
        "- Right-click any row for the day's tracking actions.\n#### Fixes\n- Timers no longer jump after sleep.\n"
        "### v1.3.2\n- A long entry that wraps onto several lines so the page shows how entries wrap without being "
        "cut off at the end of the line.\n"));
    auto view = std::make_unique<ReleaseNotesView>(ReleaseNotesPage::make(notes, version));
    view->resize(600, 640);
    return view;
}

} // namespace

TICKWELL_SCREENSHOT(whats_new, one_section)
{
    return whatsNew(QStringLiteral("1.4.0"));
}

TICKWELL_SCREENSHOT(whats_new, all)
{
    return whatsNew(std::nullopt);
}
