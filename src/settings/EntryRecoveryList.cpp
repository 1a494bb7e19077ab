/*
 * Loads archived entries from the model into rows, works out for each what a restore would do, and
 * keeps a selection and an error text beside them. Every path that alters the list goes through
 * reload, which builds the new rows aside and swaps them in at the end. The selection is stored as
 * an id rather than an index, so it survives a reload as long as its entry is still listed.
 */
#include "EntryRecoveryList.h"

#include "core/AppModel.h"
#include "model/StoredProject.h"
#include "model/StoredRecoverableEntry.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "prefs/Log.h"

#include <QLocale>
#include <algorithm>

EntryRecoveryList::EntryRecoveryList(AppModel &model, QObject *parent) : QObject(parent), m_model(model) {}

const RecoveryRow *EntryRecoveryList::selectedRow() const
{
    const qsizetype index = selectedIndex();
    // Points into m_rows, so the pointer must not be kept across a reload.
    return index < 0 ? nullptr : &m_rows.at(index);
}

qsizetype EntryRecoveryList::selectedIndex() const
{
    if (!m_selection)
        return -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id() == *m_selection)
            return i;
    }
    return -1;
}

QString EntryRecoveryList::countText() const
{
    if (m_rows.size() == 1)
        return localizedText(QStringLiteral("recovery.count.one"));
    return localizedText(QStringLiteral("recovery.count"), {QLocale().toString(m_rows.size())});
}

QList<std::optional<EntryRecoveryReason>> EntryRecoveryList::reasonOptions()
{
    QList<std::optional<EntryRecoveryReason>> options{std::nullopt};
    for (const EntryRecoveryReason reason : allCases<EntryRecoveryReason>())
        options << reason;
    return options;
}

QString EntryRecoveryList::reasonOptionLabel(const std::optional<EntryRecoveryReason> &reason)
{
    if (!reason)
        return localizedText(QStringLiteral("recovery.all"));
    return localizedText(QStringLiteral("recovery.short.") + rawValue(*reason));
}

void EntryRecoveryList::reload()
{
    std::vector<std::shared_ptr<StoredRecoverableEntry>> records;
    try {
        records = m_model.recoverableEntries(m_reason, m_limit);
    } catch (const AppError &error) {
        // Returns before rows, selection or unreadable count are touched, so the previous page
        // stays usable beneath the error.
        m_error = error.localizedDescription();
        emit changed();
        return;
    }
    QList<RecoveryRow> rows;
    rows.reserve(qsizetype(records.size()));
    int unreadable = 0;
    for (const auto &record : records) {
        try {
            // contents() throws before anything is appended, so an undecodable record leaves no
            // half-filled row.
            rows.append({record, record->contents()});
            markGone(rows.last());
        } catch (const AppError &error) {
            ++unreadable;
            if (!m_loggedUnreadable.contains(record->id())) {
                m_loggedUnreadable.insert(record->id());
                qCWarning(Log::store).noquote() << QStringLiteral("Archived entry %1 does not decode: %2")
                                                       .arg(record->id(), error.logDescription());
            }
        }
    }
    // Needs the complete list, since it works across the rows and not on one at a time.
    RecoveryRow::distinguish(rows);
    m_rows = std::move(rows);
    m_unreadable = unreadable;
    // Covers both no selection and one whose entry is gone: the first row takes over, or none when
    // the list is empty.
    if (selectedIndex() < 0)
        m_selection = m_rows.isEmpty() ? std::nullopt : std::optional(m_rows.first().id());
    if (unreadable > 0)
        m_error = localizedText(QStringLiteral("recovery.error.unreadable"), {QLocale().toString(unreadable)});
    else
        m_error.reset();
    emit changed();
}

void EntryRecoveryList::markGone(RecoveryRow &row)
{
    // As the restore resolves them: a task counts only under the project it comes back with. A
    // change put back onto its entry names a project only where it altered the entry's.
    const auto onto = m_model.restoredOntoEntry(*row.item);
    row.restoresOntoEntry = onto.has_value();
    row.endsRun = onto && onto->endsRun;
    row.leavesLaterPart = onto && onto->leavesLaterPart;
    row.putsBack = onto ? onto->fields : QStringList();
    // Told by what the record keeps: how the entry differs now is also others' later writes.
    row.leavesOtherValues = onto && !row.contents.held.isEmpty();
    // With neither project nor task among the fields put back, the entry keeps its own, so both
    // gone flags stay as they were.
    if (onto && !onto->fields.contains(QStringLiteral("project")) && !onto->fields.contains(QStringLiteral("task")))
        return;
    const auto project = m_model.projectByID(row.contents.projectID);
    // Gone means that an id was recorded but finds no project; an entry recorded without a project
    // is not marked.
    row.projectGone = row.contents.projectID && !project;
    if (!row.contents.taskID || row.projectGone)
        return;
    // A missing project gives an empty list, over which none_of is true. An entry with a task but
    // no project id therefore has its task marked as gone.
    const auto tasks = project ? project->tasks() : std::vector<std::shared_ptr<StoredTask>>();
    row.taskGone = std::none_of(tasks.cbegin(), tasks.cend(),
                                [&](const auto &task) { return task->id() == *row.contents.taskID; });
}

void EntryRecoveryList::loadMore()
{
    // Raises the limit from 100 to 200 and so on, and fetches everything again from the start
    // instead of appending a page.
    m_limit += pageSize;
    reload();
}

void EntryRecoveryList::setReason(const std::optional<EntryRecoveryReason> &reason)
{
    m_reason = reason;
    m_limit = pageSize;
    reload();
}

void EntryRecoveryList::select(const QString &id)
{
    if (m_selection == id)
        return;
    m_selection = id;
    emit changed();
}

void EntryRecoveryList::restore(const RecoveryRow &row)
{
    // The row may be one of the list's own, which the reload replaces.
    const auto item = row.item;
    // The model ignores another profile's archive and leaves any earlier message alone.
    const bool ours = item->connectionID() == m_model.activeProfileID();
    m_model.restoreRecoverableEntry(item);
    reload();
    // Comes after the reload, which resets or replaces the error. Without the profile check, an
    // older message unrelated to this restore would appear here.
    if (const auto &message = m_model.pending().errorMessage; ours && message) {
        m_error = message;
        emit changed();
    }
}
