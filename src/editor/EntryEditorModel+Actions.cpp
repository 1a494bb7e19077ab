// The editor's actions: commit, stop, delete and the plain closings. Each goes through the model
// and asks to close only when the model carried it out.
#include "EntryEditorModel.h"

#include "EntryEditorHost.h"
#include "ProjectTaskPickerModel.h"
#include "core/AppModel.h"
#include "core/Outcome.h"
#include "core/ShownRefusal.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"

#include <QScopedValueRollback>
#include <QTimer>

namespace {

// Long enough for the editor's window to be gone before the panel takes the focus.
constexpr auto quickEntryDelay = std::chrono::milliseconds(150);

} // namespace

bool EntryEditorModel::refuse(const QString &text)
{
    m_refusalText = text;
    emit changed();
    return false;
}

bool EntryEditorModel::refuse(const Outcome &outcome)
{
    // The model's alert would say the same again over the open editor.
    return refuse(takeShownRefusal(m_app, outcome));
}

bool EntryEditorModel::checkEntryStillExists()
{
    const auto &entry = m_target.entry();
    if (m_entryVanished || !entry || !entry->isDeleted())
        return true;
    m_entryVanished = true;
    m_confirmingDelete = false;
    return refuse(localizedText(QStringLiteral("entry.editor.entry_deleted")));
}

bool EntryEditorModel::finish()
{
    m_refusalText.reset();
    emit changed();
    emit closeRequested();
    return true;
}

bool EntryEditorModel::commit()
{
    if (!checkEntryStillExists())
        return false;

    const auto project = m_app.projectByID(m_projectId);
    if (m_projectId && !project) {
        m_projectId.reset();
        m_taskId.reset();
        return refuse(localizedText(QStringLiteral("entry.editor.project_missing")));
    }
    std::shared_ptr<StoredTask> task;
    if (project && m_taskId) {
        try {
            for (const auto &candidate : project->tasks()) {
                if (candidate->id() == *m_taskId) {
                    task = candidate;
                    break;
                }
            }
        } catch (const AppError &error) {
            return refuse(error.localizedDescription());
        }
        // Saving without it would drop the task the user chose without a word.
        if (!task) {
            m_taskId.reset();
            return refuse(localizedText(QStringLiteral("entry.editor.task_missing")));
        }
    }
    // The disabled primary action already shows why.
    if (!canSave())
        return false;

    QString trimmedNotes = m_notes.trimmed();
    const std::optional<QString> notes = trimmedNotes.isEmpty() ? std::nullopt : std::optional(trimmedNotes);
    const bool tracksWorkFromHome = m_app.prefs().wfhTrackingEnabled();
    const auto &entry = m_target.entry();
    // An existing entry keeps its stored place while the form does not show the choice.
    const bool fromHome = m_target.isExisting() ? (tracksWorkFromHome ? m_fromHome : entry->fromHome())
                                                : tracksWorkFromHome && m_fromHome;

    Outcome outcome = Outcome::done();
    if (editedEntry() && timesUntouched()) {
        outcome = m_app.updateEntryDetails(entry, project, task, notes, fromHome,
                                           splitOffToChange(project, task, notes, fromHome));
    } else {
        const EntryTimeRange times = composedTimes();
        if (editedEntry())
            outcome = m_app.updateEntry(entry, project, task, notes, dayStart(), times, fromHome,
                                        splitOffToChange(project, task, notes, fromHome));
        else
            outcome = m_app.addEntry(project, task, notes, dayStart(), times, fromHome);
    }
    if (!outcome)
        return refuse(outcome);
    if (m_onSave)
        m_onSave();
    return finish();
}

bool EntryEditorModel::stopTimer()
{
    if (!checkEntryStillExists() || !editedEntry())
        return false;
    // Cleared first: a stop where the time away began says so while it is carried out.
    m_refusalText.reset();
    // The save follows the stop as any other (followStoredRun, followRunCut): the editor shows the
    // stop's end, turns to the part the run ends in, or says that nothing of it is left.
    const QScopedValueRollback stopping(m_stopping, true);
    // Held: a stop that takes the part with its time away turns the editor to another.
    const auto entry = m_target.entry();
    if (const Outcome stopped = m_app.stopEntry(entry); !stopped)
        return refuse(stopped);
    return true;
}

void EntryEditorModel::requestDelete()
{
    if (!checkEntryStillExists() || !editedEntry() || !isEditable() || m_confirmingDelete)
        return;
    m_confirmingDelete = true;
    emit changed();
}

void EntryEditorModel::cancelDelete()
{
    if (!m_confirmingDelete)
        return;
    m_confirmingDelete = false;
    emit changed();
}

bool EntryEditorModel::performDelete()
{
    m_confirmingDelete = false;
    if (!checkEntryStillExists())
        return false;
    if (editedEntry()) {
        if (const Outcome deleted = m_app.deleteEntry(m_target.entry(), splitOffOfRunShown()); !deleted)
            return refuse(deleted);
    }
    return finish();
}

void EntryEditorModel::cancel()
{
    emit closeRequested();
}

void EntryEditorModel::discard()
{
    if (m_onDiscard)
        m_onDiscard();
    emit closeRequested();
}

void EntryEditorModel::openQuickEntry()
{
    EntryEditorHost *host = m_host;
    emit closeRequested();
    if (host)
        QTimer::singleShot(quickEntryDelay, &m_app, [host] { host->toggleQuickEntry(); });
}

void EntryEditorModel::openProjectsWindow()
{
    m_picker->closeProjectList();
    m_picker->closeTaskList();
    if (m_host)
        m_host->openProjectsWindow();
}
