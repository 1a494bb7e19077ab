// The one interpretation of the line, the palette's context and the selection positions.
#include "QuickEntryModel.h"

#include "QuickCommands.h"
#include "QuickEntryHost.h"
#include "QuickEntryTimerLanding.h"
#include "core/AppModel.h"
#include "core/StoreCaches.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "prefs/BundleInfo.h"
#include "sync/SyncProvider.h"
#include "time/AppClock.h"

#include <algorithm>

namespace {

using namespace QuickEntryParser;

// The panel lists at most this many projects or tasks.
constexpr int candidateLimit = 3;

QStringList wordsOf(const QList<Token> &tokens)
{
    QStringList words;
    words.reserve(tokens.size());
    for (const Token &token : tokens)
        words.append(token.normalized);
    return words;
}

// Words that named no task are kept as notes, before the notes typed after "//".
void keepWordsAsNotes(Result &entry, const QString &words)
{
    if (words.isEmpty())
        return;
    // With the words "call anna" and the notes "urgent" this gives "call anna urgent"; without
    // typed notes the words become the notes.
    entry.notes = entry.notes ? words + u' ' + *entry.notes : words;
}

} // namespace

// The order of the tests decides the stage: timer landing, project or command, task, then details.
// Each stage returns as soon as it has filled its own fields and leaves the others at their
// defaults.
QuickEntryReading QuickEntryModel::reading() const
{
    QuickEntryReading result;
    const QList<QuickEntryTimerAction> actions = landingActions();
    if (!actions.isEmpty()) {
        result.isTimerLanding = true;
        result.timerActions = actions;
        return result;
    }

    // Null also when a project was chosen but is deleted or no longer cached; the line is then
    // read as if none had been chosen.
    const auto project = resolvedLockedProject();
    if (!project) {
        result.command = QuickCommandInput::fromLine(m_text);
        // Commands are looked for only while no project is resolved; the later stages do not test
        // for a slash.
        if (result.command.isCommand())
            return result;
        result.projectCandidates =
            projectCandidates(m_text, m_model.caches().projects(), QuickEntryRecommendations::ids(m_preferredProjects),
                              candidateLimit, false);
        // Without words the candidates are in preferred order and match nothing typed, so they
        // count as recommendations.
        result.showsRecommendations = tokenize(m_text).isEmpty();
        return result;
    }

    result.lockedProject = project;
    const QDateTime now = AppClock::now();
    // Read once and shared by the ranking, the best match and the search for the locked task,
    // since reading tasks can go to the store.
    const auto tasks = lockedProjectTasks();
    if (!m_lockedTaskSelection) {
        const Input input = parse(m_text, now, m_pendingDetail);
        const QStringList words = wordsOf(input.tokens);
        result.taskCandidates =
            taskCandidates(words, tasks, QuickEntryRecommendations::ids(m_preferredTasks), candidateLimit, false);
        Result entry = input.result;
        entry.project = project;
        // Null while no words are typed, even though candidates are listed.
        entry.task = bestTaskMatch(words, tasks);
        // Words that do not name the task Return saves with are kept, as notes.
        if (!words.isEmpty()) {
            // The highlighted row decides which words count as used, not the best match above.
            // With no candidates there is no task, and all the words are kept.
            const auto index = highlightedTaskIndex(result.taskCandidates);
            keepWordsAsNotes(entry, leftoverWords(m_text, index ? result.taskCandidates.at(*index).task : nullptr));
        }
        result.showsRecommendations = !result.taskCandidates.isEmpty() && !entry.task;
        result.entry = entry;
        return result;
    }

    result.isDetailsStage = true;
    if (const auto &taskID = m_lockedTaskSelection->taskID) {
        const auto found =
            std::find_if(tasks.begin(), tasks.end(), [&taskID](const auto &task) { return task->id() == *taskID; });
        // An id that is not found leaves the task null, and the entry is then read like one chosen
        // without a task.
        if (found != tasks.end())
            result.lockedTask = *found;
    }
    const Input input = parse(m_text, now, QString());
    Result entry = input.result;
    entry.project = project;
    entry.task = result.lockedTask;
    // The task is already settled here, so none is passed: words that happen to repeat its name
    // are kept as notes too.
    if (!input.tokens.isEmpty())
        keepWordsAsNotes(entry, leftoverWords(m_text));
    result.entry = entry;
    return result;
}

QString QuickEntryModel::leftoverWords(const QString &line, const std::shared_ptr<StoredTask> &task) const
{
    const QString words = parse(line, AppClock::now(), QString()).wordsText;
    if (!task)
        return words;
    // Each token is tested as a query of its own, so one can count as naming the task even when
    // the rest of the line does not fit it.
    return unreadWords(words, [&task](const QString &token) { return matchTask(task, {token}).has_value(); });
}

QList<QuickEntryTimerAction> QuickEntryModel::landingActions() const
{
    // The landing needs an untouched panel, today's date and a running entry. Typing one character
    // ends it, and emptying the line brings it back if nothing else has changed.
    if (!m_initialText.isEmpty() || m_restartDraft || !m_text.isEmpty() || m_lockedSelection
        || !m_model.isSelectedDateToday() || !m_model.caches().runningEntry())
        return {};
    const auto candidates =
        projectCandidates(QString(), m_model.caches().projects(), QuickEntryRecommendations::ids(m_preferredProjects),
                          candidateLimit, false);
    return QuickEntryTimerLanding::makeActions(candidates, m_preferredProjects, m_model);
}

std::shared_ptr<StoredProject> QuickEntryModel::resolvedLockedProject() const
{
    if (!m_lockedSelection)
        return nullptr;
    const QUuid &id = m_lockedSelection->projectID;
    // The project of a restarted entry is held by the model itself, so it resolves even when the
    // cache does not list it. If it is missing or deleted the result is null, without a search of
    // the cache.
    if (m_restartDraft && m_restartDraft->projectID == id)
        return m_restartProject && !m_restartProject->isDeleted() ? m_restartProject : nullptr;
    for (const auto &project : m_model.caches().projects()) {
        if (project->id() == id && !project->isDeleted())
            return project;
    }
    return nullptr;
}

QuickCommandContext QuickEntryModel::commandContext() const
{
    QuickCommandContext context;
    context.profiles = m_model.profiles();
    context.activeProfileID = m_model.activeProfileID();
    context.openWindows = openCommandWindows();
    const auto &running = m_model.caches().runningEntry();
    context.hasRunningTimer = running != nullptr;
    // The null test has to come first, as the entry is dereferenced after it.
    context.canStopTimer = running && m_model.isEntryEditable(*running);
    const SyncProvider *provider = m_model.syncProvider();
    context.canSync = m_model.usesRemoteSync() && provider && provider->isConnected();
    // Taken even while the provider is disconnected, so a time here does not mean that syncing is
    // possible; canSync tells that.
    if (provider)
        context.lastSyncedAt = provider->lastSyncedAt();
    context.now = m_model.now();
    context.appName = appDisplayName();
    return context;
}

QList<QuickCommandWindow> QuickEntryModel::openCommandWindows() const
{
    QList<QuickCommandWindow> windows;
    for (const QuickCommandWindow window : allCases<QuickCommandWindow>()) {
        if (m_host.isWindowVisible(window))
            windows.append(window);
    }
    return windows;
}

std::optional<int> QuickEntryModel::selectedCommandIndex(const QList<QuickCommandResult> &rows) const
{
    const QList<int> enabled = selectableCommandIndices(rows);
    if (enabled.isEmpty())
        return std::nullopt;
    // The selection counts enabled rows only: with rows 0 and 2 enabled, selection 1 gives row 2,
    // and so does 7 after clamping. The list must not be empty here, or the upper bound would be
    // −1.
    return enabled.at(std::clamp(m_selection, 0, int(enabled.size()) - 1));
}

std::shared_ptr<StoredProject> QuickEntryModel::highlightedProject(const QuickEntryReading &reading) const
{
    const auto &candidates = reading.projectCandidates;
    if (candidates.isEmpty())
        return nullptr;
    // Clamped at each reading while the stored selection stays as it is, so a list that became
    // shorter still has a highlight: selection 2 of two candidates gives the second.
    return candidates.at(std::clamp(m_selection, 0, int(candidates.size()) - 1)).project;
}

std::optional<int> QuickEntryModel::highlightedTaskIndex(const QList<TaskCandidate> &candidates) const
{
    if (candidates.isEmpty())
        return std::nullopt;
    // A highlight remembered by id follows its task when typing reorders the candidates. If that
    // task is no longer listed, the position decides.
    if (m_highlightedTaskID) {
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            if (candidates.at(i).task->id() == *m_highlightedTaskID)
                return int(i);
        }
    }
    return std::clamp(m_selection, 0, int(candidates.size()) - 1);
}
