#pragma once

#include "theme/ThemedMenuItem.h"

#include <QList>
#include <functional>
#include <memory>

class AppModel;
class StoredEntry;

// What an entry row's actions hand back to the list: each runs after `onInteraction`.
struct EntryRowActions {
    std::function<void()> onInteraction;
    std::function<void()> onEdit;
    std::function<void()> onRestart;
    // Asks before deleting (the row shows its confirmation).
    std::function<void()> onDeleteRequested;
};

// The entry's own section, built when the menu opens: edit, stop or start again, favourite,
// delete; then the day's items after a separator when there are any. Edit, stop and delete are
// disabled for an entry the sync provider protects.
QList<ThemedMenuItem> entryRowMenuItems(AppModel &app, const std::shared_ptr<StoredEntry> &entry,
                                        const EntryRowActions &actions, const QList<ThemedMenuItem> &dayItems);

// Stops the entry; a refusal the model has not shown yet becomes its pending error message.
void stopEntryFromRow(AppModel &app, const std::shared_ptr<StoredEntry> &entry);
// Deletes the entry after the user confirmed; a refusal is shown as above.
void deleteEntryFromRow(AppModel &app, const std::shared_ptr<StoredEntry> &entry);
