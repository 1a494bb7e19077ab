/*
 * Builds the menu for one entry row and carries out a stop or delete started from a row. The items
 * reflect the entry's state at the time of the call, and the entry's own actions are wrapped so
 * that the list's interaction callback runs first. Stopping and the favourite toggle go straight
 * to the model, while edit, restart and delete go back through the row's callbacks.
 */
#include "EntryRowMenu.h"

#include "core/AppModel.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"

namespace {

// Success is dropped, and so is a failure already marked as reported, so the user does not get the
// same refusal twice.
void showUnreported(AppModel &app, const Outcome &outcome)
{
    if (!outcome && !outcome.isReported())
        app.setErrorMessage(outcome.reasonText());
}

std::function<void()> afterInteraction(const EntryRowActions &actions, std::function<void()> then)
{
    // Both callbacks are captured by value because the closure runs later, when the `actions`
    // reference may be gone. Either may be empty, and calling an empty std::function would throw.
    return [onInteraction = actions.onInteraction, then = std::move(then)] {
        if (onInteraction)
            onInteraction();
        if (then)
            then();
    };
}

} // namespace

void stopEntryFromRow(AppModel &app, const std::shared_ptr<StoredEntry> &entry)
{
    showUnreported(app, app.stopEntry(entry));
}

void deleteEntryFromRow(AppModel &app, const std::shared_ptr<StoredEntry> &entry)
{
    showUnreported(app, app.deleteEntry(entry));
}

QList<ThemedMenuItem> entryRowMenuItems(AppModel &app, const std::shared_ptr<StoredEntry> &entry,
                                        const EntryRowActions &actions, const QList<ThemedMenuItem> &dayItems)
{
    const bool editable = app.isEntryEditable(*entry);
    const auto project = entry->project();
    const auto task = entry->task();
    const bool favorite = task && app.isFavorite(task->id());

    QList<ThemedMenuItem> items;
    items << ThemedMenuItem::sectionHeader(localizedText(QStringLiteral("menu.section.entry")));
    items << ThemedMenuItem::action(localizedText(QStringLiteral("entry.action.edit")),
                                    afterInteraction(actions, actions.onEdit))
                 .withImage(QStringLiteral("pencil"))
                 .enabled(editable);
    if (entry->isRunning()) {
        // The captured shared pointer keeps the entry alive for as long as the item exists; the
        // model is held by reference and must outlive it.
        items << ThemedMenuItem::action(localizedText(QStringLiteral("entry.action.stop_timer")),
                                        afterInteraction(actions, [&app, entry] { stopEntryFromRow(app, entry); }))
                     .withImage(QStringLiteral("stop.circle"))
                     .enabled(editable);
    } else {
        items << ThemedMenuItem::action(localizedText(QStringLiteral("entry.action.start_again")),
                                        afterInteraction(actions, actions.onRestart))
                     .withImage(QStringLiteral("arrow.clockwise"));
    }
    const std::optional<QUuid> projectID = project ? std::optional(project->id()) : std::nullopt;
    const std::optional<QUuid> taskID = task ? std::optional(task->id()) : std::nullopt;
    // Enabled only with both project and task: an entry with a project but no task shows the add
    // label, disabled.
    items << ThemedMenuItem::action(
                 localizedText(favorite ? QStringLiteral("favorite.action.remove")
                                        : QStringLiteral("favorite.action.add")),
                 afterInteraction(actions, [&app, projectID, taskID] { app.toggleFavorite(projectID, taskID); }))
                 .withImage(favorite ? QStringLiteral("star.slash") : QStringLiteral("star"))
                 .enabled(project && task);
    items << ThemedMenuItem::separator();
    // This item does not call deleteEntryFromRow itself; it only passes the request to the row,
    // which asks for confirmation first.
    items << ThemedMenuItem::action(localizedText(QStringLiteral("entry.action.delete")),
                                    afterInteraction(actions, actions.onDeleteRequested))
                 .withImage(QStringLiteral("trash"))
                 .destructive()
                 .enabled(editable);
    if (!dayItems.isEmpty()) {
        items << ThemedMenuItem::separator();
        items << dayItems;
    }
    return items;
}
