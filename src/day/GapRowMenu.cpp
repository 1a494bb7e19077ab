/*
 * Works out what a gap row shows and offers: its length, the symbols of the break kinds, and the
 * items and button that act on it. Whether onBreak is set decides the form: with it the actions
 * gain a submenu of break kinds and the button offers to classify, without it logging is the sole
 * action.
 */
#include "GapRowMenu.h"

#include "platform/LocalizedText.h"
#include "time/TimeTexts.h"

#include <algorithm>

QString gapDurationText(const QDateTime &start, const QDateTime &end)
{
    // From 09:00 to 10:30 is 5400000 ms, so 5400 seconds and 1.5 hours. A reversed gap gives a
    // negative span, which is raised to 0.
    return formatHours(std::max(0.0, double(start.msecsTo(end)) / 1000.0) / 3600);
}

QString breakKindSymbol(BreakKind kind)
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

QList<ThemedMenuItem> GapRowMenu::actionItems() const
{
    QList<ThemedMenuItem> items;
    items << ThemedMenuItem::action(localizedText(QStringLiteral("gap.action.log")), onLog)
                 .withImage(QStringLiteral("pencil"));
    if (onBreak) {
        QList<ThemedMenuItem> kinds;
        // The submenu follows the order of this table, and a kind added to it appears here without
        // further change.
        for (const auto &kindCase : RawValues<BreakKind>::cases) {
            // A copy: clang 14 cannot capture a structured binding.
            const BreakKind kind = kindCase.first;
            // The callback is copied into the action, so the item still works once this GapRowMenu
            // is gone.
            kinds << ThemedMenuItem::action(title(kind), [onBreak = *onBreak, kind] {
                         onBreak(kind, QString());
                     }).withImage(breakKindSymbol(kind));
        }
        items << ThemedMenuItem::submenu(localizedText(QStringLiteral("break.action.log")), std::move(kinds))
                     .withImage(QStringLiteral("cup.and.saucer"));
    }
    return items;
}

QList<ThemedMenuItem> GapRowMenu::contextMenuItems(const QList<ThemedMenuItem> &dayItems) const
{
    QList<ThemedMenuItem> items;
    items << ThemedMenuItem::sectionHeader(localizedText(QStringLiteral("menu.section.gap")));
    items << actionItems();
    if (!dayItems.isEmpty()) {
        items << ThemedMenuItem::separator();
        items << dayItems;
    }
    return items;
}

QString GapRowMenu::buttonSymbol() const
{
    return onBreak ? QStringLiteral("ellipsis") : QStringLiteral("pencil");
}

QString GapRowMenu::buttonTitle() const
{
    return localizedText(onBreak ? QStringLiteral("gap.action.classify") : QStringLiteral("gap.action.log"));
}
