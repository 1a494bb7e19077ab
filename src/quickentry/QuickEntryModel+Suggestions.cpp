// The block under the field as plain rows, the pointer on them, and the rest of what the overlay
// draws.
#include "QuickEntryModel.h"

#include "QuickCommands.h"
#include "core/AppModel.h"
#include "model/StoredClient.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "text/UuidText.h"
#include "time/AppClock.h"
#include "time/TimeTexts.h"

namespace {

using Block = QuickEntrySuggestions::Block;
using Kind = QuickEntryRow::Kind;
using Key = QuickEntryRow::Key;

// The Ctrl+digit keys reach the first nine rows.
constexpr int numberedRows = 9;

// Built on the first call and shared afterwards, so returning a reference is fine. Its three
// characters count in the offsets of DetailBuilder.
const QString &separator()
{
    static const QString text = QStringLiteral(" \u00B7 ");
    return text;
}

// Turns a position from 0 into a key digit from 1: 0 gives 1, 8 gives 9, and 9 gives nothing. A
// negative position, which indexOf returns for a missing item, gives nothing as well.
std::optional<int> rowNumber(qsizetype position)
{
    return position >= 0 && position < numberedRows ? std::optional(int(position) + 1) : std::nullopt;
}

// Code and client name, each left out when absent or empty.
QString projectDetail(const StoredProject &project)
{
    QStringList parts;
    if (const auto code = project.code(); code && !code->isEmpty())
        parts.append(*code);
    if (const auto client = project.client(); client && !client->name().isEmpty())
        parts.append(client->name());
    return parts.join(separator());
}

// Parts joined by the separator, remembering where the time line lies in the result.
struct DetailBuilder {
    QStringList parts;
    // Start and length refer to the joined text, in QString units; a length of 0 means that
    // nothing is emphasized.
    qsizetype emphasisStart = 0;
    qsizetype emphasisLength = 0;

    void add(const QString &part) { parts.append(part); }
    void addTimeLine(const QuickEntryTimeLine &line)
    {
        if (line.emphasized) {
            // The start is the length of everything before the line plus one more separator. After
            // "Acme" and "Design" the joined text has 4 + 3 + 6 = 13 characters, so the line
            // starts at 16. Parts added later do not move it.
            emphasisStart = parts.isEmpty() ? 0 : parts.join(separator()).size() + separator().size();
            emphasisLength = line.text.size();
        }
        parts.append(line.text);
    }
    void applyTo(QuickEntryRow &row) const
    {
        row.detail = parts.join(separator());
        row.emphasisStart = emphasisStart;
        row.emphasisLength = emphasisLength;
    }
};

QString noteText(const QString &notes)
{
    return localizedText(textKey("quick_entry.note"), {notes});
}

// A row that tells something and is not meant to be chosen: only the kind and the texts are set,
// and everything else keeps its default.
QuickEntryRow emptyRow(Kind kind, const QString &symbol, const QString &title, const QString &detail = {})
{
    QuickEntryRow row;
    row.kind = kind;
    row.symbol = symbol;
    row.title = title;
    row.detail = detail;
    return row;
}

// Wraps rows that need no division in one section. The header is for recommendations; the results
// of a search go without it.
QuickEntrySuggestions single(Block block, QList<QuickEntryRow> rows, bool withHeader = false)
{
    QuickEntryRowSection section;
    if (withHeader) {
        section.header = localizedText(textKey("quick_entry.suggestions"));
        section.headerAccessibilityId = QStringLiteral("quickEntry.suggestions");
    }
    section.rows = std::move(rows);
    return {block, {section}};
}

} // namespace

// Decides what is drawn and also what the pointer acts on: suggestions, hoverRow and activateRow
// all ask it, so a row index means the same row in each. The order of the tests is the priority of
// the blocks.
QuickEntrySuggestions::Block QuickEntryModel::visibleBlock(const QuickEntryReading &reading) const
{
    if (reading.isTimerLanding)
        return Block::timerLanding;
    if (reading.command.isCommand())
        return Block::commands;
    // Candidates are looked at before the locked project, so an empty list without a lock means
    // that the search found nothing.
    if (!reading.projectCandidates.isEmpty())
        return Block::projects;
    if (!reading.lockedProject)
        return Block::noProject;
    // The task and summary blocks dereference the entry, so they must not be reached without one.
    if (!reading.entry)
        return Block::none;
    return reading.taskCandidates.isEmpty() ? Block::entrySummary : Block::tasks;
}

QuickEntrySuggestions QuickEntryModel::suggestions(const QuickEntryReading &reading) const
{
    switch (visibleBlock(reading)) {
    case Block::timerLanding:
        return {Block::timerLanding, timerLandingSections(reading)};
    case Block::commands:
    case Block::noCommand:
        // visibleBlock reports commands whether or not any match; an empty list is turned into the
        // message row here.
        if (QList<QuickEntryRow> rows = commandRows(reading); !rows.isEmpty())
            return single(Block::commands, std::move(rows));
        return single(Block::noCommand, {emptyRow(Kind::noCommand, QStringLiteral("questionmark.circle"),
                                                  localizedText(textKey("quick_entry.no_command")),
                                                  localizedText(textKey("quick_entry.no_command.help")))});
    case Block::projects:
        return single(Block::projects, projectRows(reading), reading.showsRecommendations);
    case Block::noProject:
        return single(Block::noProject, {emptyRow(Kind::noProject, QStringLiteral("magnifyingglass"),
                                                  localizedText(textKey("quick_entry.no_project")))});
    case Block::tasks:
        return single(Block::tasks, taskRows(reading), reading.showsRecommendations);
    case Block::entrySummary:
        // The entry is present here, because visibleBlock returns this block only after checking
        // it.
        return single(Block::entrySummary, {entrySummaryRow(*reading.entry)});
    case Block::none:
        break;
    }
    return {};
}

// Splits one list of actions into running timers to stop and projects to switch to. Selection,
// digits and activation still count through the whole list.
QList<QuickEntryRowSection> QuickEntryModel::timerLandingSections(const QuickEntryReading &reading) const
{
    const auto &actions = reading.timerActions;
    // A selection beyond the end highlights the last row: with three actions, a selection of 5
    // becomes 2.
    const int selected = std::clamp(m_selection, 0, int(actions.size()) - 1);
    QuickEntryRowSection stops;
    stops.header = localizedText(textKey("quick_entry.running"));
    stops.headerAccessibilityId = QStringLiteral("quickEntry.running");
    QuickEntryRowSection projects;
    projects.header = localizedText(textKey("quick_entry.switch_timer"));
    projects.headerAccessibilityId = QStringLiteral("quickEntry.switchTimer");
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QuickEntryTimerAction &action = actions.at(i);
        QuickEntryRow row;
        // The index is the place in the action list, not in the section, because activateRow looks
        // it up there. With one stop and two projects, the project rows have the indices 1 and 2
        // and the digits 2 and 3.
        row.index = int(i);
        row.number = rowNumber(i);
        row.highlighted = i == selected;
        row.activatable = true;
        row.key = row.highlighted ? Key::returnKey : Key::none;
        row.detailInline = true;
        if (action.kind == QuickEntryTimerAction::Kind::stop) {
            // A stop action is read through its entry and the other kind through its project, so
            // each branch touches only its own pointer.
            const StoredEntry &entry = *action.entry;
            row.kind = Kind::timerStop;
            row.symbol = QStringLiteral("stop.circle");
            // A timer without a task has no name to show, so the general stop text stands in.
            row.title = entry.task() ? localizedText(textKey("quick_entry.stop_task"), {entry.task()->name()})
                                     : localizedText(textKey("entry.action.stop_timer"));
            QStringList detail;
            if (entry.project())
                detail.append(entry.project()->name());
            // Negative elapsed time, as from a start ahead of the clock, is shown as zero.
            detail.append(formatHours(std::max(0.0, entry.elapsedSeconds(AppClock::now())) / 3600.0));
            row.detail = detail.join(separator());
            row.accessibilityId = QStringLiteral("quickEntry.timer.stop");
            stops.rows.append(row);
        } else {
            const StoredProject &project = *action.project;
            row.kind = Kind::timerProject;
            row.symbol = QStringLiteral("suitcase");
            row.title = project.name();
            row.detail = projectDetail(project);
            row.projectColor = projectColor(project);
            row.reason = action.reason;
            if (action.reason)
                row.reasonLabel = QuickEntryRecommendations::label(*action.reason);
            row.accessibilityId = QStringLiteral("quickEntry.timer.project.") + uuidUpper(project.id());
            projects.rows.append(row);
        }
    }
    QList<QuickEntryRowSection> sections;
    // A section without rows is left out, so its header does not stand alone.
    if (!stops.rows.isEmpty())
        sections.append(stops);
    if (!projects.rows.isEmpty()) {
        // The gap separates the projects from the stops and is not wanted when the projects come
        // first.
        projects.spaceAbove = !sections.isEmpty();
        sections.append(projects);
    }
    return sections;
}

// Shows every result, including disabled ones, but numbers only the selectable ones. Two countings
// therefore meet here: the row index runs over all results, the digit over the selectable list.
QList<QuickEntryRow> QuickEntryModel::commandRows(const QuickEntryReading &reading) const
{
    const QList<QuickCommandResult> results = quickCommandResults(reading.command, commandContext());
    const QList<int> enabled = selectableCommandIndices(results);
    const std::optional<int> selected = selectedCommandIndex(results);
    QList<QuickEntryRow> rows;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const QuickCommandResult &result = results.at(i);
        QuickEntryRow row;
        row.kind = Kind::command;
        row.index = int(i);
        row.symbol = result.systemImage;
        row.title = result.title;
        row.detail = result.subtitle.value_or(QString());
        // With a disabled command between two enabled ones, the digits are 1, none and 2: indexOf
        // gives -1 for the middle one, and rowNumber turns that into no digit.
        row.number = rowNumber(enabled.indexOf(int(i)));
        // With no command selected the optional is empty and equals no index, so no row is
        // highlighted.
        row.highlighted = selected == i;
        row.enabled = result.isEnabled;
        row.current = result.isCurrent;
        row.activatable = result.isEnabled;
        row.key = row.highlighted ? Key::returnKey : Key::none;
        row.accessibilityId = QStringLiteral("quickEntry.command.") + result.id;
        rows.append(row);
    }
    return rows;
}

QList<QuickEntryRow> QuickEntryModel::projectRows(const QuickEntryReading &reading) const
{
    const auto &candidates = reading.projectCandidates;
    // Typing can shorten the list under an old selection; the last candidate is then highlighted.
    const int highlighted = std::min(m_selection, int(candidates.size()) - 1);
    QList<QuickEntryRow> rows;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const StoredProject &project = *candidates.at(i).project;
        QuickEntryRow row;
        row.kind = Kind::project;
        row.index = int(i);
        row.symbol = QStringLiteral("suitcase");
        row.title = project.name();
        row.detail = projectDetail(project);
        row.detailInline = true;
        row.projectColor = projectColor(project);
        row.number = rowNumber(i);
        row.highlighted = i == highlighted;
        // Reasons explain a recommendation. While the user searches by name, the rows go without
        // them.
        if (reading.showsRecommendations)
            row.reason = QuickEntryRecommendations::reasonFor(project.id(), m_preferredProjects);
        if (row.reason)
            row.reasonLabel = QuickEntryRecommendations::label(*row.reason);
        row.activatable = true;
        // Choosing a project only leads to the next stage, so the row names Tab; the task rows,
        // which lead to saving, name Return.
        row.key = row.highlighted ? Key::tab : Key::none;
        row.accessibilityId = QStringLiteral("quickEntry.project.") + uuidUpper(project.id());
        rows.append(row);
    }
    return rows;
}

QList<QuickEntryRow> QuickEntryModel::taskRows(const QuickEntryReading &reading) const
{
    const auto &candidates = reading.taskCandidates;
    // taskToSave asks the same function, so the highlighted row is the task that the footer's
    // warnings are about.
    const std::optional<int> highlighted = highlightedTaskIndex(candidates);
    QList<QuickEntryRow> rows;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const StoredTask &task = *candidates.at(i).task;
        QuickEntryRow row;
        row.kind = Kind::task;
        row.index = int(i);
        row.symbol = QStringLiteral("timer");
        row.title = task.name();
        row.detailInline = true;
        row.number = rowNumber(i);
        row.highlighted = highlighted == i;
        if (reading.showsRecommendations)
            row.reason = QuickEntryRecommendations::reasonFor(task.id(), m_preferredTasks);
        if (row.reason)
            row.reasonLabel = QuickEntryRecommendations::label(*row.reason);
        // The time and the note belong to the entry, not to a task, so they appear just on the row
        // that would receive them.
        if (row.highlighted) {
            DetailBuilder detail;
            // The time line goes in first, so an emphasis here starts at 0.
            detail.addTimeLine(timeLine(*reading.entry));
            if (reading.entry->notes)
                detail.add(noteText(*reading.entry->notes));
            detail.applyTo(row);
        }
        row.activatable = true;
        row.key = row.highlighted ? Key::returnKey : Key::none;
        row.accessibilityId = QStringLiteral("quickEntry.task.") + uuidUpper(task.id());
        rows.append(row);
    }
    return rows;
}

// The single row shown when there is an entry but no task to choose from. It spells out what
// Return would save: client, task, time and note.
QuickEntryRow QuickEntryModel::entrySummaryRow(const QuickEntryParser::Result &entry) const
{
    QuickEntryRow row;
    row.kind = Kind::entrySummary;
    row.symbol = QStringLiteral("timer");
    DetailBuilder detail;
    if (entry.project) {
        row.title = entry.project->name();
        row.projectColor = projectColor(*entry.project);
        if (const auto client = entry.project->client())
            detail.add(client->name());
        // The absence of a task is said in words, and noTaskText decides whether typed words are
        // to blame.
        detail.add(entry.task ? entry.task->name() : noTaskText());
        // Added after the client and the task, because the offset of the emphasis is worked out
        // from the parts already there.
        detail.addTimeLine(timeLine(entry));
        if (entry.notes)
            detail.add(noteText(*entry.notes));
    } else {
        // Without a project the time is still shown, so the user can see how it was read.
        row.title = localizedText(textKey("quick_entry.no_project"));
        detail.addTimeLine(timeLine(entry));
    }
    detail.applyTo(row);
    // Return saves what the row shows, with or without a task.
    row.index = 0;
    // There is nothing else to select, so the row is highlighted whatever m_selection says.
    row.highlighted = true;
    row.activatable = true;
    row.key = Key::returnKey;
    return row;
}

QString QuickEntryModel::noTaskText() const
{
    // Words typed to find a task that named none (a typo) would be saved as a note unremarked.
    const bool searchingTasks = m_lockedSelection && !m_lockedTaskSelection && !lockedProjectTasks().empty();
    // The leftover words are looked up only during a task search in a project that has tasks;
    // elsewhere the words are plain notes. If "desgin" matches nothing, the row names "desgin"
    // instead of just saying that there is no task.
    if (const QString words = searchingTasks ? leftoverWords(m_text) : QString(); !words.isEmpty())
        return localizedText(textKey("quick_entry.no_task_matches"), {words});
    return localizedText(textKey("quick_entry.no_task"));
}

std::optional<QColor> QuickEntryModel::projectColor(const StoredProject &project) const
{
    // Empty when colors are turned off in the preferences or when the project has none to show.
    return m_model.prefs().showProjectColors() ? project.displayColor() : std::nullopt;
}

// ---- Pointer ----

void QuickEntryModel::hoverRow(int index)
{
    const ChangeScope scope(*this);
    // One reading serves the whole call, so the block and the list that the index is checked
    // against belong together.
    const QuickEntryReading current = reading();
    const auto setSelection = [this](int selection, std::optional<QUuid> task) {
        // The pointer can report the same row again and again; without this test each report would
        // mark a change.
        if (selection == m_selection && task == m_highlightedTaskID)
            return;
        m_selection = selection;
        // The task's id is stored beside the index; the other blocks clear it, so no task stays
        // highlighted from an earlier list.
        m_highlightedTaskID = task;
        markChanged();
    };
    switch (visibleBlock(current)) {
    case Block::timerLanding:
        if (index >= 0 && index < current.timerActions.size())
            setSelection(index, std::nullopt);
        return;
    case Block::commands: {
        // The selection counts selectable commands while the index counts all rows. With a
        // disabled command at 1, hovering row 2 sets the selection to 1.
        const auto enabled = selectableCommandIndices(quickCommandResults(current.command, commandContext()));
        // Hovering a disabled command leaves the selection where it was.
        if (const qsizetype position = enabled.indexOf(index); position >= 0)
            setSelection(int(position), std::nullopt);
        return;
    }
    case Block::projects:
        if (index >= 0 && index < current.projectCandidates.size())
            setSelection(index, std::nullopt);
        return;
    case Block::tasks:
        // The range is tested first, as the pointer may still report a row of a list that has
        // since become shorter.
        if (index >= 0 && index < current.taskCandidates.size())
            setSelection(index, current.taskCandidates.at(index).task->id());
        return;
    // The remaining blocks have at most one row, so there is no selection to move.
    default:
        return;
    }
}

// Does for a click what the keys do for the selection. The result says whether the index named a
// row that can act, not whether the action succeeded.
bool QuickEntryModel::activateRow(int index)
{
    const ChangeScope scope(*this);
    // Held by value, so the candidate passed on stays valid while the action changes the model's
    // own state.
    const QuickEntryReading current = reading();
    switch (visibleBlock(current)) {
    case Block::timerLanding:
        if (index < 0 || index >= current.timerActions.size())
            return false;
        runTimerAction(current.timerActions.at(index));
        return true;
    case Block::commands: {
        const auto rows = quickCommandResults(current.command, commandContext());
        // A disabled command is drawn like the others and can be clicked, so it has to be turned
        // away here.
        if (index < 0 || index >= rows.size() || !rows.at(index).isEnabled)
            return false;
        performCommand(rows.at(index));
        return true;
    }
    case Block::projects:
        if (index < 0 || index >= current.projectCandidates.size())
            return false;
        // Takes the project from the reading on which the range was checked, and moves to the next
        // stage without saving.
        lockProject(current.projectCandidates.at(index).project);
        return true;
    case Block::tasks:
        if (index < 0 || index >= current.taskCandidates.size())
            return false;
        chooseTask(*current.entry, current.taskCandidates.at(index).task);
        return true;
    // The index is not looked at, as there is one row. A refused entry still counts as handled:
    // commitEntry itself puts the reason on display where there is one to show.
    case Block::entrySummary:
        (void)commitEntry(*current.entry, current.lockedTask);
        return true;
    default:
        return false;
    }
}

// ---- The whole panel ----

QuickEntryDisplay QuickEntryModel::display() const
{
    // The placeholder, the suggestions and the footer all come from this one reading, so they
    // cannot describe different stages.
    const QuickEntryReading current = reading();
    QuickEntryDisplay shown;
    shown.placeholder = fieldPlaceholder(current);
    // The pill is shown while the project is the last thing chosen, and gives way once a task is
    // locked.
    if (current.lockedProject && !m_lockedTaskSelection) {
        const QString name = current.lockedProject->name();
        shown.pill = QuickEntryProjectPill{name, projectColor(*current.lockedProject),
                                           localizedText(textKey("quick_entry.locked_project"), {name})};
    }
    // Without the tracking there is no switch at all, and commitEntry then ignores m_wfh too.
    if (m_model.prefs().wfhTrackingEnabled()) {
        shown.workFromHome = QuickEntryWorkFromHomeToggle{
            m_wfh, m_wfh ? QStringLiteral("house.fill") : QStringLiteral("building.2.fill"),
            localizedText(m_wfh ? textKey("entry.field.worked_from_home") : textKey("quick_entry.worked_from_office"))};
    }
    shown.suggestions = suggestions(current);
    shown.footer = stageFooter(current);
    return shown;
}
