#pragma once

#include "model/BreakKind.h"
#include "theme/ThemedMenuItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A gap's length as hours and minutes; 0:00 for an end before the start.
QString gapDurationText(const QDateTime &start, const QDateTime &end);

// The symbol of a break kind, in the gap row's break menu and on the break row.
QString breakKindSymbol(BreakKind kind);

// What a gap offers: log it as an entry, and, while breaks are on (`onBreak` given), log it as a
// break of a chosen kind with an empty note.
struct GapRowMenu {
    std::function<void()> onLog;
    std::optional<std::function<void(BreakKind, const QString &)>> onBreak;

    // The gap's actions, shared by its context menu and its action button.
    QList<ThemedMenuItem> actionItems() const;
    // A header, the actions, then the day's items after a separator when there are any.
    QList<ThemedMenuItem> contextMenuItems(const QList<ThemedMenuItem> &dayItems) const;
    // The action button: "pencil" logs at once without breaks; "ellipsis" opens the actions.
    QString buttonSymbol() const;
    QString buttonTitle() const;
    bool buttonOpensMenu() const { return onBreak.has_value(); }
};
