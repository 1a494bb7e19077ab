/*
 * Turns a slash input and a snapshot of the application into palette rows. A keyword still being
 * chosen is ranked into a list of commands, and each of these becomes a row; a complete keyword
 * gives its one row, or a row per matching profile for the switch command. The ranking itself
 * builds rows, because it searches the titles as they are shown. A row carries an action as data,
 * and nothing is run here.
 */
#include "QuickCommands.h"

#include "platform/LocalizedText.h"
#include "text/FuzzyMatch.h"
#include "text/UuidText.h"
#include "time/TimeTexts.h"

#include <algorithm>

namespace {

using Action = QuickCommandResult::Action;

// Spaces, tabs and the other space separators; line breaks stay.
QString trimmedOfHorizontalSpace(const QString &text)
{
    // A tab is a control character and not a space separator, so it needs its own test.
    const auto horizontal = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && horizontal(text.at(first)))
        ++first;
    while (last > first && horizontal(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// Whether the text from the start of one of the title's words on begins with the query, case ignored.
bool hasWordStartingWith(const QString &title, const QString &query)
{
    // The query is compared with the rest of the title, not with one word, so it may run across a
    // space: "weekly o" fits "Open Weekly Overview".
    for (qsizetype i = 0; i < title.size(); ++i) {
        if ((i == 0 || title.at(i - 1).isSpace()) && QStringView(title).mid(i).startsWith(query, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString syncSubtitle(const QuickCommandContext &context)
{
    // Tested before the sync time, so that the time of an earlier sync does not hide that syncing
    // is impossible now.
    if (!context.canSync)
        return localizedText(textKey("sync.not_connected_to_server"));
    if (context.lastSyncedAt)
        return localizedText(textKey("sync.last_synced_relative"),
                             {relativeTimeText(*context.lastSyncedAt, context.now)});
    return localizedText(textKey("sync.never_synced"));
}

QString quitTitle(const QuickCommandContext &context)
{
    const QString name = trimmedOfHorizontalSpace(context.appName);
    // A name of spaces alone would leave a gap in the title, so the general quit title is used.
    if (name.isEmpty())
        return quickCommandTitle(QuickCommandKind::quit);
    return localizedText(textKey("quick_command.quit_app"), {name});
}

QList<QuickCommandResult> profileRows(const QString &argument, const QuickCommandContext &context)
{
    QList<StoreProfile> others;
    QList<StoreProfile> active;
    // The split keeps the match order within both lists: A, B and C with B active become A, C, B.
    // An active profile that the search does not return gets no row.
    for (const StoreProfile &profile : bestFuzzyMatch(context.profiles, trimmedOfHorizontalSpace(argument)))
        (profile.id == context.activeProfileID ? active : others).append(profile);
    others.append(active);

    QList<QuickCommandResult> rows;
    for (const StoreProfile &profile : std::as_const(others)) {
        const bool current = profile.id == context.activeProfileID;
        QuickCommandResult row;
        row.id = uuidUpper(profile.id);
        row.action = Action::switchToProfile(profile.id);
        row.systemImage = quickCommandSymbol(QuickCommandKind::switchProfile);
        row.title = localizedText(textKey("quick_command.switch_profile.result"), {profile.name});
        if (current)
            row.subtitle = localizedText(textKey("quick_command.current_profile"));
        row.isCurrent = current;
        // The active profile still appears as an answer to the search, but switching to it would
        // do nothing new.
        row.isEnabled = !current;
        rows.append(row);
    }
    return rows;
}

} // namespace

QList<QuickCommandKind> quickCommandSuggestions(const QString &query, const QuickCommandContext &context)
{
    const QString trimmed = trimmedOfHorizontalSpace(query);
    QList<QuickCommandKind> kinds;
    for (const QuickCommandKind kind : allCases<QuickCommandKind>())
        kinds.append(kind);
    if (trimmed.isEmpty())
        return kinds;

    // Keywords first, by score; then, in listing order, the rows whose shown title has a word that
    // starts with the query ("/week" finds "Open Weekly Overview").
    QList<std::pair<int, QuickCommandKind>> byKeyword;
    QList<QuickCommandKind> byTitle;
    for (const QuickCommandKind kind : std::as_const(kinds)) {
        // The title is tried only when the keyword gives no score, so a command cannot be
        // suggested twice. Any score counts as a match, since the test asks whether there is one
        // and not how high it is.
        if (const auto score = fuzzyMatchScore(trimmed, quickCommandKeyword(kind)))
            byKeyword.append({*score, kind});
        else if (hasWordStartingWith(quickCommandResult(kind, context).title, trimmed))
            byTitle.append(kind);
    }
    // The sort must be stable to keep equal scores in listing order: today 5, stats 8 and stop 5
    // become stats, today, stop.
    std::stable_sort(byKeyword.begin(), byKeyword.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<QuickCommandKind> suggestions;
    for (const auto &[score, kind] : std::as_const(byKeyword))
        suggestions.append(kind);
    return suggestions + byTitle;
}

QList<QuickCommandResult> quickCommandResults(const QuickCommandInput &input, const QuickCommandContext &context)
{
    switch (input.type) {
    case QuickCommandInput::Type::notACommand:
        return {};
    case QuickCommandInput::Type::choosingCommand: {
        QList<QuickCommandResult> rows;
        for (const QuickCommandKind kind : quickCommandSuggestions(input.query, context)) {
            // The stop command is left out here and not in the ranking, so quickCommandSuggestions
            // can return it while no timer runs.
            if (kind != QuickCommandKind::stop || context.hasRunningTimer)
                rows.append(quickCommandResult(kind, context));
        }
        return rows;
    }
    case QuickCommandInput::Type::command:
        if (input.kind == QuickCommandKind::switchProfile)
            return profileRows(input.argument, context);
        if (input.kind == QuickCommandKind::stop && !context.hasRunningTimer)
            return {};
        // The argument plays no part here: "/today abc" gives the same row as "/today".
        return {quickCommandResult(input.kind, context)};
    }
    Q_UNREACHABLE();
}

QuickCommandResult quickCommandResult(QuickCommandKind kind, const QuickCommandContext &context)
{
    QuickCommandResult row;
    row.id = quickCommandKeyword(kind);
    row.systemImage = quickCommandSymbol(kind);
    row.title = quickCommandTitle(kind);
    row.subtitle = quickCommandUsage(kind);
    // Commands with a window are finished in this block, so the switch below needs a case for each
    // kind without one. The title depends on whether the window is shown now, as the same action
    // opens or closes it.
    if (const auto window = quickCommandWindow(kind)) {
        row.action = Action::toggleWindow(*window);
        row.title = quickCommandWindowTitle(context.openWindows.contains(*window), kind);
        return row;
    }
    switch (kind) {
    case QuickCommandKind::switchProfile:
        row.action = Action::completeKeyword(kind);
        break;
    case QuickCommandKind::stop:
        row.action = Action::of(Action::Type::stopTimer);
        // A timer the sync provider protects cannot be stopped here either.
        row.isEnabled = context.canStopTimer;
        break;
    case QuickCommandKind::sync:
        row.action = Action::of(Action::Type::syncNow);
        row.subtitle = syncSubtitle(context);
        row.isEnabled = context.canSync;
        break;
    case QuickCommandKind::quit:
        row.action = Action::of(Action::Type::quitApp);
        row.title = quitTitle(context);
        break;
    default:
        Q_UNREACHABLE();
    }
    return row;
}

QString quickCommandWindowTitle(bool isOpen, QuickCommandKind kind)
{
    return localizedText(isOpen ? textKey("quick_command.close_window") : textKey("quick_command.open_window"),
                         {quickCommandTitle(kind)});
}

QList<int> selectableCommandIndices(const QList<QuickCommandResult> &rows)
{
    // The result maps a position among the enabled rows to a position among all rows: enabled,
    // disabled, enabled gives 0 and 2, so the second choice is row 2. It is empty when no row is
    // enabled.
    QList<int> indices;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).isEnabled)
            indices.append(int(i));
    }
    return indices;
}
