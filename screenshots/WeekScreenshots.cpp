// The week view over the demo week of 10 March 2025 (today Wednesday the 12th): the default grid,
// the accent header (on orange with a divider's ring across it), overlaps and a break, a running
// timer, a placeholder and a drag's draft, scrolling columns, the selected day scrolled into view,
// days off with an entry without a start, and the visible-hours button with its badge and popover.

#include "PopupStage.h"
#include "ScreenshotRegistry.h"
#include "ScreenshotSceneChanges.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "editor/EntryEditorHost.h"
#include "model/StoreCoordinator.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "platform/store/Record.h"
#include "platform/store/StoreContext.h"
#include "prefs/MainWindowLayout.h"
#include "prefs/Preferences.h"
#include "theme/KeyboardFocusVisibility.h"
#include "time/DayKey.h"
#include "ui/week/WeekColumnResizeHandle.h"
#include "ui/week/WeekContentView.h"
#include "ui/week/WeekGridView.h"
#include "ui/week/WeekViewHoursButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

namespace {

QDateTime berlin(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute), Qt::LocalTime).toUTC();
}

class StillHost final : public EntryEditorHost
{
public:
    void openProjectsWindow() override {}
    void toggleQuickEntry() override {}
};

StillHost &stillHost()
{
    static StillHost host;
    return host;
}

// Inserts the records, saves, and deletes them again when the state's widget goes.
void addRecords(ScreenshotScene &scene, ScreenshotSceneChanges &changes,
                const std::vector<std::shared_ptr<Record>> &records)
{
    AppModel &model = scene.model;
    for (const auto &record : records)
        model.store().context().insert(record);
    (void)model.save();
    changes.onTeardown([&model, records] {
        for (const auto &record : records) {
            if (!record->isDeleted())
                model.store().context().deleteRecord(record);
        }
        (void)model.save();
    });
}

std::shared_ptr<StoredEntry> demoEntry(AppModel &model, const QDateTime &start, int minutes)
{
    auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(minutes * 60));
    const auto &projects = model.caches().projects();
    if (!projects.empty())
        entry->setProject(projects.front());
    return entry;
}

struct WeekShot {
    std::unique_ptr<QWidget> root;
    WeekContentView *view;
};

WeekShot weekView(ScreenshotScene &scene, QSize size, std::optional<double> columnWidth = std::nullopt)
{
    auto root = std::make_unique<QWidget>();
    // Children go in the order they came: the teardown first, while the layout still lives.
    auto *changes = new ScreenshotSceneChanges(*root);
    auto *layout = new MainWindowLayout(root.get());
    changes->onTeardown([layout] { layout->setRequestedWeekColumnWidth(std::nullopt); });
    layout->setRequestedWeekColumnWidth(columnWidth);
    scene.model.selectDay(berlin(12, 0));
    auto *box = new QHBoxLayout(root.get());
    box->setContentsMargins(0, 0, 0, 0);
    auto *view = new WeekContentView(scene.model, *layout, stillHost(), root.get());
    box->addWidget(view);
    root->resize(size);
    return {std::move(root), view};
}

ScreenshotSceneChanges &changesOf(WeekShot &shot)
{
    return *new ScreenshotSceneChanges(*shot.root);
}

} // namespace

TICKWELL_SCREENSHOT(week, default)
{
    return weekView(scene, QSize(1000, 680)).root;
}

// Three entries over one another on Tuesday and a lunch break on Thursday.
TICKWELL_SCREENSHOT(week, overlaps_and_break)
{
    WeekShot shot = weekView(scene, QSize(1000, 680));
    AppModel &model = scene.model;
    addRecords(scene, changesOf(shot),
               {demoEntry(model, berlin(11, 13), 120), demoEntry(model, berlin(11, 13, 30), 60),
                demoEntry(model, berlin(11, 14), 45),
                StoredBreak::init(QUuid::createUuid(), dayKey(berlin(13, 0)), berlin(13, 12), berlin(13, 13),
                                  QStringLiteral("Lunch with the team"), BreakKind::lunch)});
    shot.view->model().rebuildNow();
    return std::move(shot.root);
}

TICKWELL_SCREENSHOT(week, running_entry)
{
    WeekShot shot = weekView(scene, QSize(1000, 680));
    AppModel &model = scene.model;
    auto running = StoredEntry::initRunning(QUuid::createUuid(), dayKey(berlin(12, 0)), model.now().addSecs(-95 * 60));
    if (!model.caches().projects().empty())
        running->setProject(model.caches().projects().back());
    addRecords(scene, changesOf(shot), {running});
    shot.view->model().rebuildNow();
    return std::move(shot.root);
}

// A reserved hour on Monday and a range being drawn on Friday.
TICKWELL_SCREENSHOT(week, placeholder_and_draft)
{
    WeekShot shot = weekView(scene, QSize(1000, 680));
    WeekContentModel &week = shot.view->model();
    week.addPlaceholder(TimelineDraft{std::nullopt, std::nullopt, berlin(10, 0), {16 * 60, 17 * 60}});
    scene.model.selectDay(berlin(12, 0));
    const QDateTime friday = berlin(14, 0);
    scene.interact = [&week, friday, view = shot.view] {
        const auto scale = view->grid()->scale();
        week.creationDragChanged(friday, scale.y(15 * 60 + 5), scale.ppm() * 90, scale);
        QApplication::processEvents();
    };
    return std::move(shot.root);
}

// The header band filled with the accent, as by default: navy in light, green in the themed dark.
TICKWELL_SCREENSHOT(week, accent_header)
{
    scene.theme.accentHeader = true;
    return weekView(scene, QSize(1000, 680)).root;
}

// A light accent's header, with the keyboard on the divider after Tuesday: its ring runs over the
// header band and down the grid.
TICKWELL_SCREENSHOT(week, accent_header_orange_divider)
{
    useAccentOnSystemDark(scene, ThemeAccent::orange);
    scene.theme.accentHeader = true;
    WeekShot shot = weekView(scene, QSize(1000, 680));
    scene.interact = [view = shot.view] {
        const QList<WeekColumnResizeHandle *> handles = view->grid()->handles();
        if (handles.size() > 1) {
            KeyboardFocusVisibility::shared().setVisible(true);
            handles[1]->setFocus(Qt::TabFocusReason);
        }
        QApplication::processEvents();
    };
    return std::move(shot.root);
}

TICKWELL_SCREENSHOT(week, scrolling)
{
    return weekView(scene, QSize(1000, 680), 300).root;
}

// The trailing edge of Friday's column in view after Friday was chosen.
TICKWELL_SCREENSHOT(week, selected_day_scrolled)
{
    WeekShot shot = weekView(scene, QSize(1000, 680), 300);
    AppModel &model = scene.model;
    scene.interact = [&model] {
        model.selectDay(berlin(14, 0));
        QTest::qWait(0);
        QApplication::processEvents();
    };
    auto *changes = &changesOf(shot);
    changes->onTeardown([&model] { model.selectDay(berlin(12, 0)); });
    return std::move(shot.root);
}

// Monday half off, Friday off, each with its time-off card, and an entry recorded as a duration
// only on Tuesday.
TICKWELL_SCREENSHOT(week, day_off_and_untimed)
{
    WeekShot shot = weekView(scene, QSize(1000, 680));
    AppModel &model = scene.model;
    model.setDayOff(berlin(10, 0), 14400);
    model.setDayOff(berlin(14, 0), 28800);
    auto *changes = &changesOf(shot);
    changes->onTeardown([&model] {
        model.removeDayOff(berlin(10, 0));
        model.removeDayOff(berlin(14, 0));
    });
    auto untimed =
        StoredEntry::initDuration(QUuid::createUuid(), dayKey(berlin(11, 0)), 5400, QStringLiteral("Review"));
    if (!model.caches().projects().empty())
        untimed->setProject(model.caches().projects().front());
    addRecords(scene, *changes, {untimed});
    shot.view->model().rebuildNow();
    return std::move(shot.root);
}

// The weekend is hidden, as by default; the time worked on it still shows in its own columns.
TICKWELL_SCREENSHOT(week, weekend_work)
{
    WeekShot shot = weekView(scene, QSize(1000, 680));
    AppModel &model = scene.model;
    addRecords(scene, changesOf(shot), {demoEntry(model, berlin(15, 10), 165), demoEntry(model, berlin(16, 9), 180)});
    shot.view->model().rebuildNow();
    return std::move(shot.root);
}

namespace {

// The header band of the main window with the hours button, an entry of the week outside 08-18.
std::unique_ptr<QWidget> hoursButton(ScreenshotScene &scene, bool open)
{
    auto stage = std::make_unique<PopupStage>(QSize(360, open ? 320 : 60));
    auto *layout = new MainWindowLayout(stage.get());
    auto *week = new WeekContentModel(scene.model, *layout, stage.get());
    auto &changes = *new ScreenshotSceneChanges(*stage);
    scene.model.selectDay(berlin(12, 0));
    addRecords(scene, changes, {demoEntry(scene.model, berlin(11, 18, 30), 60)});
    week->rebuildNow();
    auto *button = new WeekViewHoursButton(*week, stage.get());
    button->move(166, 16);
    if (open) {
        PopupStage *shown = stage.get();
        scene.interact = [shown, button] {
            button->togglePopover();
            QApplication::processEvents();
            shown->capturePopups();
        };
    }
    return stage;
}

} // namespace

TICKWELL_SCREENSHOT(week, hours_badge)
{
    return hoursButton(scene, false);
}

TICKWELL_SCREENSHOT(week, hours_popover)
{
    return hoursButton(scene, true);
}
