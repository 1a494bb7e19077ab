/*
 * Builds the tray menu as a list of row values, each action carrying a callback for when it is
 * chosen. The fixed rows take their callbacks from the actions struct, while the running,
 * favourite and recent rows are read from the model at the time of the call. Data can change while
 * the menu is open, so the callbacks of those rows hold a weak model pointer, with ids where a
 * record must be found again, and do nothing when the lookup fails.
 */
#include "StatusMenu.h"

#include "MenuBarTimerTitle.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"

#include <QPointer>
#include <algorithm>

namespace {

constexpr int recentLimit = 5;

QString text(const char *key)
{
    return localizedText(QString::fromLatin1(key));
}

QString projectAndTask(const StoredProject &project, const StoredTask &task)
{
    return localizedText(QStringLiteral("entry.project_and_task"), {project.name(), task.name()});
}

void appendAction(QList<ThemedMenuItem> &items, const char *key, const char *symbol,
                  const std::function<void()> &action, bool formatWithName = false)
{
    // An empty std::function tests false, so a missing action adds no row and can never be called
    // from the menu.
    if (!action)
        return;
    const QString title = formatWithName ? localizedText(QString::fromLatin1(key), {appDisplayName()}) : text(key);
    items.append(ThemedMenuItem::action(title, action).withImage(QString::fromLatin1(symbol)));
}

ThemedMenuItem withColor(ThemedMenuItem item, const std::optional<QColor> &color)
{
    // The item is a by-value copy owned by this function, so it can be moved into the coloured
    // row.
    if (color)
        return std::move(item).withProjectColor(*color);
    return item;
}

std::optional<ThemedMenuItem> runningItem(AppModel &model)
{
    const auto &running = model.caches().runningEntry();
    if (!running)
        return std::nullopt;
    // Stays empty for an entry without a project, which leaves the title to menuBarTimerTitle.
    std::optional<QString> name;
    if (const auto project = running->project())
        name = project->name();
    // The elapsed time is baked into the string here, so the row does not count on while the menu
    // stays open.
    const QString title =
        menuBarTimerTitle(name, model.prefs().menuBarTimeDisplay(), running->elapsedSeconds(model.now()));
    // The pointer turns null when the model is destroyed, so a callback that outlives it returns
    // instead of using freed memory.
    const QPointer<AppModel> weak(&model);
    return ThemedMenuItem::action(title,
                                  [weak] {
                                      // The entry running now, which may not be the one shown.
                                      if (!weak)
                                          return;
                                      if (const auto entry = weak->caches().runningEntry())
                                          (void)weak->stopEntry(entry);
                                  })
        .withImage(QStringLiteral("stop.circle"));
}

QList<ThemedMenuItem> favoriteItems(AppModel &model, bool showColors)
{
    QList<ThemedMenuItem> items;
    const QPointer<AppModel> weak(&model);
    for (const auto &favorite : model.caches().favorites()) {
        // A favourite that no longer resolves gets no row. One that does is expected to give both
        // a project and a task, as both are dereferenced below.
        const auto resolved = model.projectForFavorite(*favorite);
        if (!resolved)
            continue;
        const auto &[project, task] = *resolved;
        // The callback captures the id, not the favourite, so a favourite deleted in the meantime
        // is simply not found.
        const QUuid id = favorite->id();
        auto start = [weak, id] {
            if (!weak)
                return;
            const auto &favorites = weak->caches().favorites();
            const auto found = std::find_if(favorites.begin(), favorites.end(),
                                            [&](const auto &candidate) { return candidate->id() == id; });
            if (found == favorites.end())
                return;
            // Resolved a second time so that the timer starts on the project and task the
            // favourite points to now, not on those shown in the row.
            if (const auto again = weak->projectForFavorite(**found))
                (void)weak->startTimer(again->first, again->second, std::nullopt);
        };
        std::optional<QColor> color;
        if (showColors && task->project())
            color = task->project()->displayColor();
        items.append(withColor(ThemedMenuItem::action(projectAndTask(*project, *task), start), color));
    }
    // A disabled row keeps the submenu from being empty. It also appears when favourites exist but
    // none of them resolves.
    if (items.isEmpty())
        items.append(ThemedMenuItem::action(text("menu_bar.no_favorites"), {}).enabled(false));
    return items;
}

QList<ThemedMenuItem> recentItems(AppModel &model, bool showColors)
{
    QList<ThemedMenuItem> items;
    const QPointer<AppModel> weak(&model);
    for (const auto &[project, task] : model.recentTasks(recentLimit)) {
        // Skipped pairs are not replaced, so the submenu can hold fewer than recentLimit rows.
        if (!project)
            continue;
        const QUuid projectID = project->id();
        // No id means that the recent activity was on the project alone, which the callback must
        // tell apart from a task that has disappeared.
        const std::optional<QUuid> taskID = task ? std::optional(task->id()) : std::nullopt;
        auto start = [weak, projectID, taskID] {
            if (!weak)
                return;
            const auto again = weak->projectByID(projectID);
            if (!again)
                return;
            std::shared_ptr<StoredTask> taskAgain;
            if (taskID) {
                const auto tasks = again->tasks();
                const auto found = std::find_if(tasks.begin(), tasks.end(),
                                                [&](const auto &candidate) { return candidate->id() == *taskID; });
                // Stops here when the task is gone; going on would start a timer on the project
                // without it.
                if (found == tasks.end())
                    return;
                taskAgain = *found;
            }
            (void)weak->startTimer(again, taskAgain, std::nullopt);
        };
        // A pair without a task is titled by its project's name only.
        const QString title = task ? projectAndTask(*project, *task) : project->name();
        items.append(
            withColor(ThemedMenuItem::action(title, start), showColors ? project->displayColor() : std::nullopt));
    }
    if (items.isEmpty())
        items.append(ThemedMenuItem::action(text("menu_bar.no_recent_activity"), {}).enabled(false));
    return items;
}

} // namespace

QList<ThemedMenuItem> statusMenuItems(AppModel &model, const StatusMenuActions &actions, bool themed)
{
    // Computed once and handed to both submenus, so favourites and recents agree on whether dots
    // are shown.
    const bool showColors = themed && model.prefs().showProjectColors();
    QList<ThemedMenuItem> items;
    appendAction(items, "menu_bar.open_app", "macwindow", actions.openMainWindow, true);
    appendAction(items, "commands.quick_entry", "bolt", actions.quickEntry);
    appendAction(items, "menu_bar.show_day_panel", "calendar", actions.dayPanel);
    items.append(ThemedMenuItem::separator());
    // With no entry running the row is left out entirely, and the favourites follow the separator
    // directly.
    if (auto running = runningItem(model))
        items.append(std::move(*running));
    items.append(ThemedMenuItem::submenu(text("menu_bar.favorites"), favoriteItems(model, showColors))
                     .withImage(QStringLiteral("star")));
    items.append(ThemedMenuItem::submenu(text("menu_bar.recents"), recentItems(model, showColors))
                     .withImage(QStringLiteral("clock.arrow.circlepath")));
    items.append(ThemedMenuItem::separator());
    appendAction(items, "menu.clients_and_projects", "suitcase", actions.openProjects);
    appendAction(items, "menu.weekly_overview", "chart.bar", actions.openStatistics);
    items.append(ThemedMenuItem::separator());
    appendAction(items, "commands.settings", "gearshape", actions.openSettings);
    appendAction(items, "commands.check_for_updates", "arrow.down.circle", actions.checkForUpdates);
    items.append(ThemedMenuItem::separator());
    appendAction(items, "menu.about", "info.circle", actions.about, true);
    appendAction(items, "menu.quit", "power", actions.quit, true);
    return items;
}
