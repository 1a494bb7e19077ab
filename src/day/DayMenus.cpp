/*
 * Builds the tracking and time-off menu sections from the app model's state at the moment of the
 * call. trackingMenuItems puts the add-entry action first, then the favourites that resolve to a
 * project and task, then whatever timeOffMenuItems returns. The actions hold a reference to the
 * app model, so it must outlive the menus, and they look up the favourite or the goal again when
 * chosen.
 */
#include "DayMenus.h"

#include "calendar/GoalMath.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"
#include "time/TimeTexts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One choice of the day-off submenu: the text key of its title and the share of the daily goal it
// sets.
struct DayOffOption {
    QString key;
    double fraction;
};

const std::array dayOffOptions{DayOffOption{textKey("day_off.action.full_amount"), 1.0},
                               DayOffOption{textKey("day_off.action.half_amount"), 0.5}};

double dailyGoal(const Preferences &prefs)
{
    const auto settings = prefs.goalSettings();
    return GoalMath::dailyGoalSeconds(settings.weeklyGoalHours, settings.workDaysPerWeek);
}

// Without a provider nothing restricts the write, so days off count as writable; with one, its
// capabilities decide.
bool canWriteDaysOff(const AppModel &app)
{
    const SyncProvider *provider = app.syncProvider();
    return !provider || provider->capabilities().canWrite(ProfileFeature::daysOff);
}

// Joins two callbacks into one action. Both are held by value, because the action runs after this
// function's caller has returned. An empty `first` is skipped, as calling an empty std::function
// throws; `then` is not checked and must be callable.
std::function<void()> after(const std::function<void()> &first, std::function<void()> then)
{
    return [first, then = std::move(then)] {
        if (first)
            first();
        then();
    };
}

QList<ThemedMenuItem> favoriteItems(AppModel &app)
{
    const bool colored = app.prefs().showProjectColors();
    QList<ThemedMenuItem> items;
    for (const auto &favorite : app.caches().favorites()) {
        const auto resolved = app.projectForFavorite(*favorite);
        // A favourite without a project and task is left out, which can leave the submenu empty.
        if (!resolved)
            continue;
        const auto &[project, task] = *resolved;
        // Resolved again when chosen: the favourite may have gone while the menu was open.
        auto item = ThemedMenuItem::action(
                        localizedText(QStringLiteral("entry.project_and_task"), {project->name(), task->name()}),
                        [&app, favorite] {
                            const auto current = app.projectForFavorite(*favorite);
                            if (!current)
                                return;
                            const Outcome started = app.startTimer(current->first, current->second, std::nullopt);
                            if (!started && !started.isReported())
                                app.setErrorMessage(started.reasonText());
                        })
                        .withImage(QStringLiteral("play.circle"));
        if (const auto color = project->displayColor(); colored && color)
            item = std::move(item).withProjectColor(*color);
        items << item;
    }
    return items;
}

} // namespace

QList<ThemedMenuItem> DayMenus::trackingMenuItems(AppModel &app, const QDateTime &date,
                                                  std::function<void()> onNewEntry)
{
    QList<ThemedMenuItem> items;
    items << ThemedMenuItem::sectionHeader(localizedText(QStringLiteral("menu.section.tracking")));
    items << ThemedMenuItem::action(localizedText(QStringLiteral("menu.add_entry")), std::move(onNewEntry))
                 .withImage(QStringLiteral("plus"));
    QList<ThemedMenuItem> favorites = favoriteItems(app);
    // Read before the list is moved into the submenu, since a moved-from list no longer tells
    // whether there were favourites.
    const bool any = !favorites.isEmpty();
    items << ThemedMenuItem::submenu(localizedText(QStringLiteral("favorite.action.start")), std::move(favorites))
                 .withImage(QStringLiteral("star"))
                 .enabled(any);
    // The empty callback means that nothing runs ahead of a chosen day-off action here.
    items << timeOffMenuItems(app, date, {});
    return items;
}

QList<ThemedMenuItem> DayMenus::timeOffMenuItems(AppModel &app, const QDateTime &date, std::function<void()> onChosen)
{
    if (!canWriteDaysOff(app))
        return {};
    const WeekData week = app.weekData(Week(date));
    const bool hasDayOff = week.hasDayOff(date);
    const double goal = dailyGoal(app.prefs());

    QList<ThemedMenuItem> children;
    // A goal of zero gives no amount to offer, so only the removal below can remain.
    if (goal > 0) {
        for (const DayOffOption &option : dayOffOptions) {
            // Rounded to whole seconds for the title and the check mark: a daily goal of 8 hours
            // gives 28800 and 14400 seconds, shown as 8 and 4 hours.
            const double amount = std::round(goal * option.fraction);
            // An exact comparison: with a goal of 8 hours, a stored day off of 6 hours (21600
            // seconds) checks neither option.
            const bool current = hasDayOff && week.timeOffSeconds(date) == amount;
            children << ThemedMenuItem::action(localizedText(option.key, {formatHours(std::max(0.0, amount) / 3600)}),
                                               after(onChosen,
                                                     [&app, date, fraction = option.fraction] {
                                                         // The goal of the moment of choosing, not of the opening.
                                                         app.setDayOff(date, fraction * dailyGoal(app.prefs()));
                                                     }))
                            .checked(current);
        }
    }
    // A stored day off can be removed even when there is no goal; the separator is added only if
    // amounts stand above it.
    if (hasDayOff) {
        if (!children.isEmpty())
            children << ThemedMenuItem::separator();
        children << ThemedMenuItem::action(localizedText(QStringLiteral("day_off.action.remove")),
                                           after(onChosen, [&app, date] { app.removeDayOff(date); }))
                        .destructive();
    }
    // Reached with neither a goal nor a day off; returning nothing keeps a header with an empty
    // submenu out of the menu.
    if (children.isEmpty())
        return {};
    const QString title =
        localizedText(hasDayOff ? QStringLiteral("day_off.action.change") : QStringLiteral("day_off.action.add"));
    return {ThemedMenuItem::separator(),
            ThemedMenuItem::sectionHeader(localizedText(QStringLiteral("menu.section.time_off"))),
            ThemedMenuItem::submenu(title, std::move(children)).withImage(QStringLiteral("calendar"))};
}
