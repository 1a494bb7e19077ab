/*
 * Turns typing, key presses and store changes into the state of the quick-entry panel and into
 * calls on the host and the app model. Return, the arrows and the row numbers take a fresh reading
 * of the line and the locks, find the stage it describes, and then lock a project or task, run a
 * command or commit the entry. Operations that touch several fields open a ChangeScope, so nested
 * markChanged calls end in one signal. Store saves arrive through catalogueChanged, which
 * refreshes or drops the locks. The constructor only wires signals, so setUp must run before the
 * panel has its recommendations, pending text or restarted task.
 */
#include "QuickEntryModel.h"

#include "QuickCommands.h"
#include "QuickEntryHost.h"
#include "core/AppModel.h"
#include "core/ShownRefusal.h"
#include "core/StoreCaches.h"
#include "core/WorkFromHomeReading.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"
#include "sync/SyncProviderOwner.h"

#include <algorithm>

QuickEntryModel::ChangeScope::~ChangeScope()
{
    // Only the outermost scope reaches depth 0 and emits. With setText the depth goes to 1,
    // replaceText and followHighlightedTask may both mark a change, and one signal leaves when the
    // scope ends. The flag is cleared before the emit, so a slot that changes the model again
    // starts a round of its own.
    if (--m_model.m_changeDepth == 0 && std::exchange(m_model.m_changed, false))
        emit m_model.changed();
}

QuickEntryModel::QuickEntryModel(AppModel &model, QuickEntryHost &host, const QString &initialText,
                                 const std::optional<TaskRestartDraft> &restartDraft, QObject *parent)
    : QObject(parent), m_model(model), m_host(host), m_initialText(initialText), m_restartDraft(restartDraft)
{
    connect(&m_model.caches(), &StoreCaches::projectsChanged, this, &QuickEntryModel::catalogueChanged);
    connect(&m_model, &AppModel::storeGenerationChanged, this, [this] {
        // The save connection belongs to one store context, so it is renewed before the locks are
        // checked against the new generation.
        watchStore();
        catalogueChanged();
    });
    watchStore();

    // What the panel shows beyond its own state: the landing follows the running entry and its
    // elapsed time, the palette the profiles, the rows the day and the preferences they read.
    const auto redraw = [this] { markChanged(); };
    connect(&m_model.caches(), &StoreCaches::runningEntryChanged, this, redraw);
    connect(&m_model, &AppModel::nowChanged, this, redraw);
    connect(&m_model, &AppModel::selectedDateChanged, this, redraw);
    connect(&m_model, &AppModel::profilesChanged, this, redraw);
    connect(&m_model, &AppModel::activeProfileIDChanged, this, redraw);
    const Preferences &prefs = m_model.prefs();
    connect(&prefs, &Preferences::showProjectColorsChanged, this, redraw);
    connect(&prefs, &Preferences::quickEntrySeparateTaskStepChanged, this, redraw);
    connect(&prefs, &Preferences::wfhTrackingEnabledChanged, this, redraw);
}

QuickEntryModel::~QuickEntryModel() = default;

void QuickEntryModel::markChanged()
{
    m_changed = true;
    // Inside a scope the flag just waits for the scope's destructor. Outside one the signal goes
    // out now, and the flag is cleared first; otherwise a slot that opens a scope would emit a
    // second time for the same change.
    if (m_changeDepth == 0) {
        m_changed = false;
        emit changed();
    }
}

void QuickEntryModel::setText(const QString &text)
{
    const ChangeScope scope(*this);
    replaceText(text);
}

void QuickEntryModel::replaceText(const QString &text)
{
    // Writing back the same string must not count as an edit: it would drop the refusal, the
    // length question and the selection.
    if (text == m_text)
        return;
    m_text = text;
    markChanged();
    dismissHistoricalTimeError();
    m_refusal.reset();
    m_lengthQuestion.invalidate();
    // Without a locked project the rows depend on the new words, so the selection starts again at
    // the top. With one, the highlight is kept and followHighlightedTask below finds its new row.
    if (!m_lockedSelection) {
        m_selection = 0;
        m_highlightedTaskID.reset();
    }
    followHighlightedTask();
}

void QuickEntryModel::setUp()
{
    const ChangeScope scope(*this);
    m_pendingDetail = m_initialText;
    // On a fresh model the line is already empty and this returns early, which is why markChanged
    // is called separately below.
    replaceText(QString());
    m_preferredProjects = QuickEntryRecommendations::recommendedProjects(m_model);
    const WorkFromHomeReading *workFromHome = m_model.services().workFromHome;
    // Without the work-from-home service the flag starts as false.
    m_wfh = workFromHome && workFromHome->isWorkingFromHome();
    markChanged();
    if (!m_restartDraft)
        return;

    // Both locks are set before the prefill goes in, so replaceText already sees a chosen project
    // and leaves the selection alone.
    m_lockedSelection = QuickEntryLockedSelection{m_restartDraft->projectID, QString()};
    m_lockedTaskSelection = QuickEntryLockedTaskSelection{m_restartDraft->taskID, QString(), QString()};
    m_restartProject = m_model.projectByID(m_restartDraft->projectID);
    replaceText(m_restartDraft->prefillText());
    // The prefill takes the place of the opener's text, which would otherwise stay pending beside
    // it.
    m_pendingDetail.clear();
    if (const auto project = resolvedLockedProject()) {
        readLockedProjectTasks(project);
        m_preferredTasks = QuickEntryRecommendations::recommendedTasks(m_model, *project, lockedProjectTasks());
    }
    // The caret goes before the notes, where the time is typed.
    m_focusAtStart = true;
    ++m_focusRequest;
}

// ---- Store changes ----

void QuickEntryModel::watchStore()
{
    // Without this, a second call on the same context would make every save run catalogueChanged
    // twice. On the first call the handle is still empty and disconnect does nothing.
    disconnect(m_storeSaves);
    m_storeSaves =
        connect(&m_model.store().context(), &StoreContext::didSave, this, &QuickEntryModel::catalogueChanged);
}

void QuickEntryModel::catalogueChanged()
{
    const ChangeScope scope(*this);
    // Marked even when nothing is locked, because the project rows are derived from the catalogue
    // too.
    markChanged();
    if (!m_lockedSelection)
        return;
    const auto project = resolvedLockedProject();
    if (!project) {
        unlockProject();
        return;
    }
    // The tasks are read again before the check below, which looks at the kept list and not at the
    // store. If the read fails the list is empty, so a locked task with an ID is let go while the
    // project stays.
    readLockedProjectTasks(project);
    if (m_lockedTaskSelection && m_lockedTaskSelection->taskID) {
        const auto tasks = lockedProjectTasks();
        const bool listed = std::any_of(tasks.begin(), tasks.end(), [this](const auto &task) {
            return task->id() == *m_lockedTaskSelection->taskID;
        });
        if (!listed)
            unlockTask();
    }
    followHighlightedTask();
}

void QuickEntryModel::readLockedProjectTasks(const std::shared_ptr<StoredProject> &project)
{
    try {
        m_lockedTasks = project->tasks();
    } catch (const AppError &error) {
        // Without its tasks the project can still be saved without one.
        qCWarning(Log::store).noquote()
            << QStringLiteral("Reading the tasks of the chosen project failed: %1").arg(error.logDescription());
        m_lockedTasks.clear();
    }
}

std::vector<std::shared_ptr<StoredTask>> QuickEntryModel::lockedProjectTasks() const
{
    std::vector<std::shared_ptr<StoredTask>> tasks;
    tasks.reserve(m_lockedTasks.size());
    for (const auto &task : m_lockedTasks) {
        if (!task->isDeleted())
            tasks.push_back(task);
    }
    return tasks;
}

void QuickEntryModel::followHighlightedTask()
{
    if (!m_highlightedTaskID)
        return;
    // The list is copied out of the temporary reading, because the iterator below has to outlive
    // that expression. The ID is the anchor and the row number follows it: a task highlighted in
    // row 2 that moves to row 0 after a keystroke sets the selection to 0. If it has left the
    // list, the highlight is dropped and the first row is selected.
    const auto candidates = reading().taskCandidates;
    const auto found = std::find_if(candidates.begin(), candidates.end(), [this](const auto &candidate) {
        return candidate.task->id() == *m_highlightedTaskID;
    });
    if (found == candidates.end()) {
        m_highlightedTaskID.reset();
        m_selection = 0;
    } else {
        m_selection = int(found - candidates.begin());
    }
    markChanged();
}

// ---- Keys ----

bool QuickEntryModel::submit()
{
    const ChangeScope scope(*this);
    const QuickEntryReading current = reading();
    if (current.isTimerLanding) {
        const auto &actions = current.timerActions;
        // The clamp needs at least one action, since its upper bound would otherwise be -1. A
        // leftover selection of 5 with two actions runs the second one.
        runTimerAction(actions.at(std::clamp(m_selection, 0, int(actions.size()) - 1)));
        return true;
    }
    // Choosing a project only locks it. Nothing is saved by this Return; the entry needs a later
    // one.
    if (const auto project = highlightedProject(current)) {
        lockProject(project);
        return true;
    }
    if (current.command.isCommand()) {
        const auto rows = quickCommandResults(current.command, commandContext());
        const auto index = selectedCommandIndex(rows);
        if (!index)
            return false;
        performCommand(rows.at(*index));
        return true;
    }
    if (!current.entry)
        return false;
    // The key counts as handled even if the save is refused, so the outcome is discarded here;
    // commitEntry shows the reason itself.
    if (current.isDetailsStage) {
        (void)commitEntry(*current.entry, current.lockedTask);
        return true;
    }
    if (const auto index = highlightedTaskIndex(current.taskCandidates))
        chooseTask(*current.entry, current.taskCandidates.at(*index).task);
    else
        // No task row: the summary row saves the entry without a task.
        (void)commitEntry(*current.entry, nullptr);
    return true;
}

bool QuickEntryModel::moveSelection(int delta)
{
    const ChangeScope scope(*this);
    const QuickEntryReading current = reading();
    qsizetype count = 0;
    if (current.isTimerLanding)
        count = current.timerActions.size();
    else if (current.command.isCommand())
        count = selectableCommandIndices(quickCommandResults(current.command, commandContext())).size();
    else if (!current.lockedProject)
        count = current.projectCandidates.size();
    else
        count = current.taskCandidates.size();
    if (count == 0)
        return false;

    const int last = int(count) - 1;
    const bool inTaskList = current.lockedProject && !current.isTimerLanding;
    // In the task list the step starts from the highlighted row, or from row 0 if there is none.
    const int position =
        inTaskList ? highlightedTaskIndex(current.taskCandidates).value_or(0) : std::clamp(m_selection, 0, last);
    // With three rows, Down on the last one gives 3, which is clamped back to 2. The key is still
    // reported as handled at either end.
    m_selection = std::clamp(position + delta, 0, last);
    // The ID is stored with the row so that followHighlightedTask can find the task again when the
    // list changes.
    if (inTaskList)
        m_highlightedTaskID = current.taskCandidates.at(m_selection).task->id();
    else
        m_highlightedTaskID.reset();
    markChanged();
    return true;
}

bool QuickEntryModel::chooseRow(int number)
{
    const ChangeScope scope(*this);
    const int index = number - 1;
    if (index < 0)
        return false;
    const QuickEntryReading current = reading();
    if (current.isTimerLanding) {
        if (index >= current.timerActions.size())
            return false;
        runTimerAction(current.timerActions.at(index));
        return true;
    }
    if (current.command.isCommand()) {
        const auto rows = quickCommandResults(current.command, commandContext());
        const auto enabled = selectableCommandIndices(rows);
        if (index >= enabled.size())
            return false;
        // The number counts selectable rows and is mapped back to the full list: if rows 0 and 3
        // are selectable, number 2 runs row 3.
        performCommand(rows.at(enabled.at(index)));
        return true;
    }
    if (!current.lockedProject) {
        if (index >= current.projectCandidates.size())
            return false;
        lockProject(current.projectCandidates.at(index).project);
        return true;
    }
    // In the details stage the task is already settled, so a row number has nothing to choose.
    if (current.isDetailsStage || index >= current.taskCandidates.size() || !current.entry)
        return false;
    chooseTask(*current.entry, current.taskCandidates.at(index).task);
    return true;
}

bool QuickEntryModel::handleTab()
{
    const ChangeScope scope(*this);
    const auto project = highlightedProject(reading());
    if (!project)
        return false;
    lockProject(project);
    return true;
}

bool QuickEntryModel::handleEmptyBackspace()
{
    // While there is text the key is left to the field, which deletes a character.
    if (!m_text.isEmpty())
        return false;
    const ChangeScope scope(*this);
    // The task lock sits inside the project lock, so it is released first and each press goes back
    // one stage.
    if (m_lockedTaskSelection) {
        unlockTask();
        return true;
    }
    if (m_lockedSelection) {
        unlockProject();
        return true;
    }
    return false;
}

void QuickEntryModel::cancel()
{
    m_host.closePanel();
}

// ---- Actions ----

void QuickEntryModel::toggleWorkFromHome()
{
    m_wfh = !m_wfh;
    markChanged();
}

void QuickEntryModel::openHelp()
{
    m_host.closePanel();
    m_host.openHelp();
}

void QuickEntryModel::performCommand(const QuickCommandResult &row)
{
    // The key handlers pick from the selectable rows already; this check covers every other caller
    // of this public method.
    if (!row.isEnabled)
        return;
    const ChangeScope scope(*this);
    using Type = QuickCommandResult::Action::Type;
    switch (row.action.type) {
    case Type::completeKeyword:
        // Completing a keyword keeps the panel open and rewrites the line through replaceText, so
        // the next reading sees the command with room for its argument.
        replaceText(u'/' + quickCommandKeyword(row.action.kind) + u' ');
        return;
    case Type::switchToProfile:
        closeOnSuccess(m_host.switchProfile(row.action.profileID));
        return;
    case Type::toggleWindow:
        if (m_host.isWindowVisible(row.action.window))
            m_host.closeWindow(row.action.window);
        else
            m_host.openWindow(row.action.window);
        m_host.closePanel();
        return;
    case Type::stopTimer:
        // The timer may have ended since the row was built. Then there is nothing to stop and the
        // panel just closes; otherwise stopRunning closes it only on success.
        if (const auto running = m_model.caches().runningEntry())
            stopRunning(running);
        else
            m_host.closePanel();
        return;
    case Type::syncNow:
        if (const SyncProviderOwner *sync = m_model.sync())
            sync->provider().syncNow();
        m_host.closePanel();
        return;
    case Type::quitApp:
        m_host.closePanel();
        m_host.quitApp();
        return;
    }
}

void QuickEntryModel::runTimerAction(const QuickEntryTimerAction &action)
{
    const ChangeScope scope(*this);
    if (action.kind == QuickEntryTimerAction::Kind::stop)
        stopRunning(action.entry);
    else
        lockProject(action.project);
}

void QuickEntryModel::stopRunning(const std::shared_ptr<StoredEntry> &entry)
{
    closeOnSuccess(m_model.stopEntry(entry));
}

void QuickEntryModel::chooseTask(const QuickEntryParser::Result &entry, const std::shared_ptr<StoredTask> &task)
{
    // With the separate step the task is only locked, and the parsed entry is dropped because the
    // details stage reads the line again on the next Return. Without it, choosing the task saves
    // at once.
    if (separateTaskStep())
        lockTask(task);
    else
        (void)commitEntry(entry, task);
}

void QuickEntryModel::closeOnSuccess(const Outcome &outcome)
{
    // A refusal keeps the panel and the line; the model's alert would hide the reason behind it.
    if (outcome)
        m_host.closePanel();
    else
        showRefusal(takeShownRefusal(m_model, outcome));
}

void QuickEntryModel::showRefusal(const QString &reason)
{
    m_refusal = reason;
    markChanged();
}

bool QuickEntryModel::separateTaskStep() const
{
    return m_model.prefs().quickEntrySeparateTaskStep();
}
