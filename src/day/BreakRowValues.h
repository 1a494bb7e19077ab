#pragma once

#include "core/DayOverlap.h"
#include "editor/ListRowStyle.h"
#include "theme/ThemedMenuItem.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AppModel;
class StoredBreak;

// What a break row shows and offers, derived when the list is built (texts) or when a menu opens
// (actions). Notes are plain text.
struct BreakRowValues {
    QString symbol;
    QString title;
    // None without a note or with an empty one.
    std::optional<QString> note;
    QString timeRange;
    QString duration;
    std::optional<QString> overlapText;
    // The break stays on this device: the provider does not carry breaks.
    bool isLocalOnly = false;
    QString localOnlyHelp;
    double durationColumnWidth = 52;

    static BreakRowValues make(AppModel &app, const StoredBreak &item, const std::optional<DayOverlap> &overlap,
                               const ListRowStyle &style);
};

// Without a syncing provider no; otherwise yes unless the provider lists breaks as carried
// (anything but local-only). A provider that lists nothing for breaks keeps them local.
bool isBreakLocalOnly(const AppModel &app);

// The break's kind submenu and removal. `onInteraction` runs first; choosing the current kind
// changes and saves nothing; removal is at once, without a confirmation.
QList<ThemedMenuItem> breakActionItems(AppModel &app, const std::shared_ptr<StoredBreak> &item,
                                       std::function<void()> onInteraction);
// A header, the actions, then the day's items after a separator when there are any.
QList<ThemedMenuItem> breakContextMenuItems(AppModel &app, const std::shared_ptr<StoredBreak> &item,
                                            std::function<void()> onInteraction, const QList<ThemedMenuItem> &dayItems);
