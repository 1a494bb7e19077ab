// The context menus of the week timeline: a day's (header, empty column, day-off card), which ends
// with the day's time-off section, and a block's, which ends with its day's. Handlers keep ids and
// look the records up again when they run.
#include "WeekContentModel.h"

#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "day/DayMenus.h"
#include "model/BreakKind.h"
#include "model/StoredBreak.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"

#include <QPointer>

namespace {

// Names the menu image for each kind of break. The switch has no default, so compilers can warn
// when a new kind is missing, and the last return serves any value outside the list.
QString symbolOf(BreakKind kind)
{
    switch (kind) {
    case BreakKind::regular:
        return QStringLiteral("cup.and.saucer");
    case BreakKind::lunch:
        return QStringLiteral("fork.knife");
    case BreakKind::travel:
        return QStringLiteral("figure.walk");
    case BreakKind::shopping:
        return QStringLiteral("cart");
    case BreakKind::medical:
        return QStringLiteral("cross.case");
    }
    return QStringLiteral("cup.and.saucer");
}

// Takes any pointer-like record with an id, here both projects and tasks, and maps a null one to
// no id.
std::optional<QUuid> idOf(const auto &record)
{
    return record ? std::optional(record->id()) : std::nullopt;
}

} // namespace

// Builds the day's menu: tracking actions, a submenu of favorites that start a timer, then time
// off. Actions that cannot run now are shown disabled rather than left out.
QList<ThemedMenuItem> WeekContentModel::dayMenuItems(const QDateTime &day)
{
    // A handler may run after the model is gone; the QPointer is null by then, so each handler
    // tests it before anything else.
    const QPointer<WeekContentModel> self(this);
    // Read once while the menu is built, so every item of one menu agrees on it.
    const bool writable = entriesWritable();
    QList<ThemedMenuItem> favorites;
    for (const auto &favorite : m_app.caches().favorites()) {
        const auto resolved = m_app.projectForFavorite(*favorite);
        // A favorite that no longer leads to a project and task gets no item, and so does not
        // count for `hasFavorites`.
        if (!resolved)
            continue;
        const auto &[project, task] = *resolved;
        // The handler keeps the task's id and not the favorite, whose record may be changed or
        // deleted while the menu is open.
        const QUuid taskID = task->id();
        auto item = ThemedMenuItem::action(
                        localizedText(QStringLiteral("entry.project_and_task"), {project->name(), task->name()}),
                        [self, day, taskID] {
                            if (!self)
                                return;
                            AppModel &app = self->m_app;
                            app.selectDay(day);
                            // Searches the favorites as they are now. If the task is no longer
                            // among them, the day has been selected but no timer starts.
                            for (const auto &current : app.caches().favorites()) {
                                if (current->task() && current->task()->id() == taskID) {
                                    // The project is resolved again too, so the timer gets the
                                    // records of this moment. The return below ends the search at
                                    // the first match, whether or not it resolved.
                                    if (const auto again = app.projectForFavorite(*current))
                                        (void)app.startTimer(again->first, again->second, std::nullopt);
                                    return;
                                }
                            }
                        })
                        .withImage(QStringLiteral("play.circle"));
        if (showsProjectColors()) {
            // A project without a color of its own leaves the item plain even when colors are
            // shown.
            if (const auto color = project->displayColor())
                item = std::move(item).withProjectColor(*color);
        }
        favorites.append(std::move(item));
    }
    // Must be read before the list is moved into the submenu below, as a moved-from list can no
    // longer tell whether it had items.
    const bool hasFavorites = !favorites.isEmpty();
    QList<ThemedMenuItem> items{
        ThemedMenuItem::sectionHeader(localizedText(QStringLiteral("menu.section.tracking"))),
        ThemedMenuItem::action(localizedText(QStringLiteral("menu.add_entry")),
                               [self, day] {
                                   if (self)
                                       self->addEntry(day);
                               })
            .withImage(QStringLiteral("plus"))
            .enabled(writable),
        ThemedMenuItem::submenu(localizedText(QStringLiteral("favorite.action.start")), std::move(favorites))
            .withImage(QStringLiteral("star"))
            .enabled(hasFavorites && writable),
    };
    // The time-off items are made elsewhere; the callback lets them select this day without
    // knowing the model.
    items.append(DayMenus::timeOffMenuItems(m_app, day, [self, day] {
        if (self)
            self->m_app.selectDay(day);
    }));
    return items;
}

// Puts the actions for an entry or a break above the menu of its day. Texts and enabled states are
// fixed while building; the handlers work with copied ids and find the record again.
QList<ThemedMenuItem> WeekContentModel::itemMenuItems(const WeekTimelineItem &item, const QDateTime &day)
{
    const QPointer<WeekContentModel> self(this);
    QList<ThemedMenuItem> items;
    if (const auto &entry = item.row.storedEntry()) {
        const QUuid id = entry->id();
        // Stopping a timer asks whether this entry may be edited, while starting again asks
        // whether entries can be written at all, since the entry itself stays as it is.
        const bool running = entry->isRunning();
        const bool editable = m_app.isEntryEditable(*entry);
        const bool writable = entriesWritable();
        // Either id may be missing. The favorite item is enabled when both are there, so its
        // handler does not run with half a pair.
        const auto projectID = idOf(entry->project());
        const auto taskID = idOf(entry->task());
        items = {
            ThemedMenuItem::sectionHeader(localizedText(QStringLiteral("menu.section.entry"))),
            ThemedMenuItem::action(localizedText(QStringLiteral("entry.action.edit")),
                                   [self, item, day] {
                                       if (self)
                                           self->openRow(item, day);
                                   })
                .withImage(QStringLiteral("pencil")),
            ThemedMenuItem::action(localizedText(running ? QStringLiteral("entry.action.stop_timer")
                                                         : QStringLiteral("entry.action.start_again")),
                                   [self, id, day, running] {
                                       if (!self)
                                           return;
                                       // The day is selected before entryByID is called, because
                                       // that lookup searches the week of the selected date.
                                       self->m_app.selectDay(day);
                                       // The captured value decides, not the entry's present
                                       // state, so the action matches the title that was clicked.
                                       if (!running)
                                           emit self->restartRequested(id);
                                       else if (const auto current = self->entryByID(id))
                                           (void)self->m_app.stopEntry(current);
                                   })
                .withImage(running ? QStringLiteral("stop.circle") : QStringLiteral("arrow.clockwise"))
                .enabled(running ? editable : writable),
            ThemedMenuItem::action(localizedText(m_app.isFavorite(taskID) ? QStringLiteral("favorite.action.remove")
                                                                          : QStringLiteral("favorite.action.add")),
                                   [self, projectID, taskID] {
                                       if (self)
                                           self->m_app.toggleFavorite(projectID, taskID);
                                   })
                .withImage(QStringLiteral("star"))
                .enabled(projectID && taskID),
            ThemedMenuItem::action(localizedText(QStringLiteral("entry.action.delete")),
                                   [self, id] {
                                       if (!self)
                                           return;
                                       // Nothing is deleted yet. The id is stored before the
                                       // signal because deletingEntryTitle and confirmDelete read
                                       // it from there; dismissDelete drops it.
                                       self->m_state.setDeletingEntryID(id);
                                       emit self->deleteRequested();
                                   })
                .withImage(QStringLiteral("trash"))
                .destructive()
                .enabled(editable && writable),
        };
    } else if (const auto &breakRecord = item.row.storedBreak()) {
        // The id goes into the handlers in place of the record, which breakByID finds again and
        // skips if it was deleted meanwhile.
        const QUuid id = breakRecord->id();
        const BreakKind current = breakRecord->kind();
        const bool writable = breaksWritable();
        QList<ThemedMenuItem> kinds;
        // One item for each kind, with a check mark on the kind the break had when the menu was
        // built.
        for (BreakKind kind : allCases<BreakKind>()) {
            kinds.append(ThemedMenuItem::action(title(kind), [self, id, kind] {
                             if (!self)
                                 return;
                             const auto record = self->breakByID(id);
                             // Choosing the kind it already has saves nothing. The comparison uses
                             // the current record, not the check mark.
                             if (!record || record->kind() == kind)
                                 return;
                             // The kind is set on the stored record itself, so the save has to
                             // follow for the change to be written.
                             record->setKind(kind);
                             (void)self->m_app.save();
                         }).checked(kind == current));
        }
        items = {
            ThemedMenuItem::sectionHeader(localizedText(QStringLiteral("menu.section.break"))),
            ThemedMenuItem::submenu(localizedText(QStringLiteral("break.type")), std::move(kinds))
                .withImage(symbolOf(current))
                .enabled(writable),
            ThemedMenuItem::action(localizedText(QStringLiteral("break.action.remove"), {title(current).toLower()}),
                                   [self, id] {
                                       if (!self)
                                           return;
                                       if (const auto record = self->breakByID(id))
                                           (void)self->m_app.deleteBreak(record);
                                   })
                .withImage(QStringLiteral("trash"))
                .destructive()
                .enabled(writable),
        };
    }
    // Runs for each item; one that is neither an entry nor a break gets the day's menu alone.
    items.append(dayMenuItems(day));
    return items;
}
