/*
 * Prepares a break for display and builds the menus that act on it. The row's values are a
 * snapshot taken from the stored break, while the menu items hold the break itself and call the
 * model when chosen. Both menus share one list of actions, and the context menu only frames it
 * with a header and the day's items. Failures of those actions reach the user through the model's
 * error message.
 */
#include "BreakRowValues.h"

#include "GapRowMenu.h"
#include "core/AppModel.h"
#include "editor/EntryRowValues.h"
#include "model/StoredBreak.h"
#include "platform/LocalizedText.h"
#include "sync/SyncProvider.h"
#include "time/TimeTexts.h"

BreakRowValues BreakRowValues::make(AppModel &app, const StoredBreak &item, const std::optional<DayOverlap> &overlap,
                                    const ListRowStyle &style)
{
    BreakRowValues values;
    const BreakKind kind = item.kind();
    values.symbol = breakKindSymbol(kind);
    // The qualifier is needed: inside this member function a plain `title` names the field, not
    // the free function.
    values.title = ::title(kind);
    if (const auto note = item.notes(); note && !note->isEmpty())
        values.note = *note;
    values.timeRange = item.timeRangeText();
    // The duration is in seconds and the formatter takes hours, so 5400 becomes 1.5.
    values.duration = formatHours(item.duration() / 3600);
    if (overlap)
        values.overlapText = overlapLabelText(*overlap);
    values.isLocalOnly = isBreakLocalOnly(app);
    if (values.isLocalOnly) {
        // The provider is set whenever the break is local-only, since isBreakLocalOnly returns
        // false without one; the test keeps the dereference valid on its own.
        if (const auto provider = app.activeSyncProviderKind())
            values.localOnlyHelp =
                localizedText(QStringLiteral("break.local_only.provider"), {syncProviderKindDisplayName(*provider)});
    }
    // Must follow the local-only decision, because the column's width depends on it.
    values.durationColumnWidth = style.durationColumnWidth(values.isLocalOnly);
    return values;
}

bool isBreakLocalOnly(const AppModel &app)
{
    if (!app.activeSyncProviderKind())
        return false;
    const SyncProvider *provider = app.syncProvider();
    // A provider kind without a provider object counts as no stated support, so the break is
    // treated as local-only.
    const auto support = provider ? provider->syncSupport().support(ProfileFeature::breaks) : std::nullopt;
    return !support || *support == SyncFeatureSupport::localOnly;
}

QList<ThemedMenuItem> breakActionItems(AppModel &app, const std::shared_ptr<StoredBreak> &item,
                                       std::function<void()> onInteraction)
{
    // Read once when the menu is built: the check mark, the submenu's symbol and the removal label
    // all describe the kind at that moment.
    const BreakKind current = item->kind();
    // Passes on only failures that were not reported already, so a message is not set twice. It
    // holds the model by reference, so the model must outlive the menu items.
    const auto report = [&app](const Outcome &outcome) {
        if (!outcome && !outcome.isReported())
            app.setErrorMessage(outcome.reasonText());
    };
    QList<ThemedMenuItem> kinds;
    for (const auto &kindCase : RawValues<BreakKind>::cases) {
        // A copy: clang 14 cannot capture a structured binding.
        const BreakKind kind = kindCase.first;
        // The action shares ownership of the break, so it stays valid even if the list drops it
        // while the menu is open. An empty `onInteraction` is allowed and skipped.
        kinds << ThemedMenuItem::action(title(kind),
                                        [&app, item, kind, onInteraction, report] {
                                            if (onInteraction)
                                                onInteraction();
                                            report(app.setBreakKind(item, kind));
                                        })
                     .withImage(breakKindSymbol(kind))
                     .checked(kind == current);
    }
    QList<ThemedMenuItem> items;
    items << ThemedMenuItem::submenu(localizedText(QStringLiteral("break.type")), std::move(kinds))
                 .withImage(breakKindSymbol(current));
    items << ThemedMenuItem::action(localizedText(QStringLiteral("break.action.remove"), {title(current).toLower()}),
                                    [&app, item, onInteraction, report] {
                                        if (onInteraction)
                                            onInteraction();
                                        report(app.deleteBreak(item));
                                    })
                 .withImage(QStringLiteral("trash"))
                 .destructive();
    return items;
}

QList<ThemedMenuItem> breakContextMenuItems(AppModel &app, const std::shared_ptr<StoredBreak> &item,
                                            std::function<void()> onInteraction, const QList<ThemedMenuItem> &dayItems)
{
    QList<ThemedMenuItem> items;
    items << ThemedMenuItem::sectionHeader(localizedText(QStringLiteral("menu.section.break")));
    items << breakActionItems(app, item, std::move(onInteraction));
    if (!dayItems.isEmpty()) {
        items << ThemedMenuItem::separator();
        items << dayItems;
    }
    return items;
}
