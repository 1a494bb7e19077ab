#include "EntryEditorModel.h"

#include "ProjectTaskPickerModel.h"
#include "SmartTimeFieldReading.h"
#include "core/AppModel.h"
#include "core/WorkFromHomeReading.h"
#include "model/StoreCoordinator.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/Preferences.h"
#include "time/AppClock.h"
#include "time/DateFormatter.h"
#include "time/DayKey.h"
#include "time/EntryTimeRange.h"
#include "time/LocalCalendar.h"

#include <QStringList>
#include <algorithm>

namespace {

QDate today()
{
    return LocalCalendar::localDate(AppClock::now());
}

} // namespace

EntryEditorModel::EntryEditorModel(AppModel &app, EditTarget target, Presentation presentation,
                                   std::function<void()> onSave, std::function<void()> onDiscard, QObject *parent)
    : QObject(parent),
      m_app(app),
      m_target(std::move(target)),
      m_presentation(presentation),
      m_onSave(std::move(onSave)),
      m_onDiscard(std::move(onDiscard)),
      m_day(today())
{
    m_picker = new ProjectTaskPickerModel(m_app, *this, this);
    fill();

    connect(m_picker, &ProjectTaskPickerModel::changed, this, &EntryEditorModel::changed);
    // Records the editor shows may be locked or deleted by a sync pass; the day may turn.
    connect(&m_app.store().context(), &StoreContext::recordsChanged, this, &EntryEditorModel::changed);
    connect(&m_app, &AppModel::nowChanged, this, &EntryEditorModel::changed);
    // Another profile's store: nothing the editor holds belongs to it.
    connect(&m_app, &AppModel::storeGenerationChanged, this, &EntryEditorModel::closeRequested);
    connect(&m_app, &AppModel::runCutWhereAwayBegan, this, &EntryEditorModel::followRunCut);
    connect(&m_app, &AppModel::storeChangesKept, this, &EntryEditorModel::followStoredRun);
}

EntryEditorModel::~EntryEditorModel() = default;

void EntryEditorModel::fill()
{
    switch (m_target.kind()) {
    case EditTarget::Kind::existing: {
        const auto &entry = m_target.entry();
        if (!entry)
            break;
        m_projectId = entry->project() ? std::optional(entry->project()->id()) : std::nullopt;
        m_taskId = entry->task() ? std::optional(entry->task()->id()) : std::nullopt;
        m_notes = entry->notes().value_or(QString());
        m_notesHeight = NotesHeight::forNotes(m_notes);
        m_fromHome = entry->fromHome();
        m_detailsShown = DetailsShown{m_projectId, m_taskId, entry->notes(), m_fromHome};
        const Baseline baseline = baselineOf(*entry);
        m_day = baseline.day;
        m_startText = baseline.startText;
        m_endText = baseline.endText;
        m_baseline = baseline;
        m_didPrefill = true;
        break;
    }
    case EditTarget::Kind::prefilled:
        m_day = LocalCalendar::localDate(m_target.start());
        m_startText = shortTimeFormatter().format(m_target.start());
        m_endText = shortTimeFormatter().format(m_target.end());
        m_baseline = Baseline{m_day, m_startText, m_endText, m_target.start(), m_target.end()};
        break;
    case EditTarget::Kind::restarting: {
        const TaskRestartDraft &draft = m_target.draft();
        m_projectId = draft.projectID;
        m_taskId = draft.taskID;
        m_notes = draft.notes.value_or(QString());
        m_notesHeight = NotesHeight::forNotes(m_notes);
        break;
    }
    case EditTarget::Kind::new_:
        break;
    }
}

EntryEditorModel::Baseline EntryEditorModel::baselineOf(const StoredEntry &entry)
{
    Baseline baseline;
    baseline.day = localDateFromDayKey(entry.spentDate()).value_or(today());
    const DateFormatter &clock = shortTimeFormatter();
    if (entry.isRunning()) {
        baseline.startText = clock.format(*entry.startedAt());
        baseline.startedAt = entry.startedAt();
    } else if (const auto endedAt = entry.endedAt()) {
        baseline.startText = clock.format(*entry.startedAt());
        baseline.endText = clock.format(*endedAt);
        baseline.startedAt = entry.startedAt();
        baseline.endedAt = endedAt;
    } else {
        // Recorded as a duration only: shown from 09:00 on its day, for as long as it lasted.
        QDateTime start = LocalCalendar::dateAt(baseline.day, QTime(9, 0));
        if (!start.isValid())
            start = LocalCalendar::startOfDay(baseline.day);
        const QDateTime end = start.addSecs(entry.durationSeconds().value_or(0));
        baseline.startText = clock.format(start);
        baseline.endText = clock.format(end);
        baseline.startedAt = start;
        baseline.endedAt = end;
    }
    return baseline;
}

void EntryEditorModel::followRunCut(const QList<QUuid> &removed, const QList<QUuid> &ended,
                                    const std::shared_ptr<StoredEntry> &endsIn, const QDateTime &awayFrom,
                                    const QDateTime &awayUntil)
{
    const auto &entry = m_target.entry();
    if (m_entryVanished || !entry)
        return;
    if (!entry->isDeleted() && ended.contains(entry->id())) {
        // Ended at a midnight, the part is no longer where the run ends.
        if (endsIn && endsIn->id() != entry->id())
            turnToPartWhereRunEnds(endsIn, RunTurn::endedAtTimeAwayAfterMidnight);
        else
            takeEndWhereAwayBegan(awayUntil);
        return;
    }
    if (!entry->isDeleted() || !removed.contains(entry->id()))
        return;
    m_confirmingDelete = false;
    if (!endsIn) {
        // Saved anew, times inside the time away would bring it back as work; others are the user's.
        m_entryVanished = true;
        m_runGoneWithTimeAway = TimeAway{awayFrom, awayUntil};
        m_refusalText.reset();
        emit changed();
        return;
    }
    turnToPartWhereRunEnds(endsIn, RunTurn::partWentWithTimeAway);
}

void EntryEditorModel::followStoredRun()
{
    const StoredEntry *entry = editedEntry();
    if (entry && entry->isDeleted() && m_baseline) {
        turnToEntryMadeAnew(*entry);
        return;
    }
    if (!entry || !m_baseline)
        return;
    // A timer shown running may have been stopped, split or carried on under the editor: by its own
    // Stop, the tray, a switch, the clock or a pull.
    if (!entry->isRunning() && entry->endedAt() && !m_baseline->endedAt) {
        if (const auto endsIn = partWhereRunEnds(*entry)) {
            turnToPartWhereRunEnds(endsIn,
                                   endsIn->isRunning() ? RunTurn::carriedOverMidnight : RunTurn::stoppedAfterMidnight);
            return;
        }
        takeStoredEnd();
        return;
    }
    // Moved or run again by a pull: the fields the user never typed in show what is stored now.
    const Baseline stored = baselineOf(*entry);
    if (stored.day != m_baseline->day || stored.startedAt != m_baseline->startedAt
        || stored.endedAt != m_baseline->endedAt)
        takeStoredEnd();
}

void EntryEditorModel::turnToEntryMadeAnew(const StoredEntry &gone)
{
    // A pull may delete the entry and bring it back as a new one: saved anew, what the user typed
    // would be stored beside it. The same times and work shown are taken as the same entry.
    if (!gone.startedAt())
        return;
    std::vector<std::shared_ptr<StoredEntry>> same;
    try {
        same = m_app.store().context().fetch<StoredEntry>(FetchDescriptor(field("startedAt") == *gone.startedAt()));
    } catch (const AppError &) {
        return;
    }
    const auto idOf = [](const auto &record) { return record ? std::optional(record->id()) : std::nullopt; };
    std::erase_if(same, [&](const std::shared_ptr<StoredEntry> &other) {
        return other->isDeleted() || other->id() == gone.id() || other->endedAt() != gone.endedAt()
               || other->spentDate() != gone.spentDate() || idOf(other->project()) != m_detailsShown.projectId
               || idOf(other->task()) != m_detailsShown.taskId || other->notes() != m_detailsShown.notes
               || other->fromHome() != m_detailsShown.fromHome;
    });
    if (same.size() != 1)
        return;
    m_target = EditTarget::existing(same.front());
    m_baseline = baselineOf(*same.front());
    emit changed();
}

std::shared_ptr<StoredEntry> EntryEditorModel::partWhereRunEnds(const StoredEntry &part) const
{
    // A split names each new part after the one before it, and each starts where that one ended.
    std::shared_ptr<StoredEntry> last;
    for (const StoredEntry *before = &part; before->endedAt();) {
        std::vector<std::shared_ptr<StoredEntry>> next;
        try {
            next = m_app.store().context().fetch<StoredEntry>(
                FetchDescriptor(field("id") == StoredEntry::carriedOnID(before->id()), {}, 1));
        } catch (const AppError &) {
            break;
        }
        if (next.empty() || next.front()->isDeleted() || next.front()->startedAt() != before->endedAt())
            break;
        last = next.front();
        before = last.get();
    }
    return last;
}

void EntryEditorModel::takeStoredEnd()
{
    const Baseline before = *m_baseline;
    const Baseline after = baselineOf(*m_target.entry());
    // An end typed for the timer is the user's to save; the editor's own Stop shows its moment.
    const bool endTyped = m_endText != before.endText && !m_stopping;
    const bool startTyped = m_startText != before.startText;
    if (!endTyped)
        m_endText = after.endText;
    if (!startTyped)
        m_startText = after.startText;
    // Stopped over a midnight, it keeps its first part, filed under the day that part ran: an untouched
    // day goes with it, or its times would be read on the other day.
    if (m_day == before.day)
        m_day = after.day;
    m_baseline = after;
    // It runs no more: an end typed no longer stops it.
    QStringList said;
    if (m_refusalText) {
        const QString running = localizedText(QStringLiteral("entry.editor.shows_part_carried_over_midnight"));
        const QString left = QString(*m_refusalText).remove(running).simplified();
        if (!left.isEmpty())
            said.append(left);
    }
    said.append(typedTimesNotFittingStop(before, after, startTyped, endTyped));
    m_refusalText = said.isEmpty() ? std::nullopt : std::optional(said.join(QLatin1Char(' ')));
    emit changed();
}

QStringList EntryEditorModel::typedTimesNotFittingStop(const Baseline &before, const Baseline &after, bool startTyped,
                                                       bool endTyped)
{
    // Saved against the stored times, a typed time that no longer fits them would run the entry into
    // a day never worked, or over the timer that began at the stop.
    QStringList said;
    if (startTyped && !endTyped && after.endedAt && !isStartEmpty() && isTimeTextValid(m_startText)) {
        const EntryTimeRange typed = composedTimes();
        const EntryTimeRange own = composedTimes(after.startText, after.endText);
        if (typed.endedAt != own.endedAt || !typed.endedAt || typed.startedAt >= *typed.endedAt) {
            said.append(localizedText(QStringLiteral("entry.editor.typed_start_after_new_end"), {m_startText}));
            m_startText = after.startText;
        }
    }
    if (!endTyped || isEndEmpty() || !SmartTimeFieldReading::resolve(m_endText) || !isTimeTextValid(m_startText))
        return said;
    const EntryTimeRange typed = composedTimes();
    // An end typed after the start shown, that the stored start has moved past: only the next day
    // would reach it. One typed for after midnight was meant so.
    const QDateTime endAlone = composedTimes(m_endText, QString()).startedAt;
    const bool movedPast = !startTyped && before.startedAt && after.startedAt && endAlone > *before.startedAt
                           && endAlone <= *after.startedAt;
    if (movedPast) {
        said.append(localizedText(QStringLiteral("entry.editor.typed_end_before_start"), {m_endText}));
        m_endText = after.endText;
    } else if (after.endedAt && typed.endedAt && *typed.endedAt > *after.endedAt && timerBeganAt(*after.endedAt)) {
        said.append(
            localizedText(QStringLiteral("entry.editor.typed_end_over_next_timer"), {m_endText, after.endText}));
        m_endText = after.endText;
    }
    return said;
}

bool EntryEditorModel::timerBeganAt(const QDateTime &at) const
{
    const StoredEntry *entry = editedEntry();
    std::vector<std::shared_ptr<StoredEntry>> began;
    try {
        began = m_app.store().context().fetch<StoredEntry>(FetchDescriptor(field("startedAt") == at));
    } catch (const AppError &) {
        return false;
    }
    return std::any_of(began.begin(), began.end(), [&](const std::shared_ptr<StoredEntry> &other) {
        return !other->isDeleted() && (!entry || other->id() != entry->id());
    });
}

void EntryEditorModel::takeEndWhereAwayBegan(const QDateTime &awayUntil)
{
    const Baseline before = *m_baseline;
    const Baseline after = baselineOf(*m_target.entry());
    QStringList said{localizedText(QStringLiteral("entry.editor.ended_where_away_began"), {after.endText})};
    const bool endTyped = m_endText != before.endText;
    if (m_day == before.day)
        m_day = after.day;
    m_baseline = after;
    const bool startTyped = m_startText != before.startText;
    if (startTyped && !isTimeTextValid(m_startText)) {
        // Unreadable, it stays as typed for the user to mend: Save refuses it, as the field's echo says.
    } else if (startTyped) {
        // A typed start at or past the new end would run the part on through the time away to the
        // next time the clock shows that end: the part keeps its own start.
        const EntryTimeRange typed = composedTimes(m_startText, after.endText);
        const EntryTimeRange own = composedTimes(after.startText, after.endText);
        if (typed.endedAt != own.endedAt || !typed.endedAt || typed.startedAt >= *typed.endedAt) {
            said.append(
                localizedText(QStringLiteral("entry.editor.typed_start_after_new_end"),
                              {isStartEmpty() ? localizedText(QStringLiteral("entry.time.now")) : m_startText}));
            m_startText = after.startText;
        }
    } else {
        m_startText = after.startText;
    }
    if (endTyped) {
        // A typed end past the new one would store part of the time away as work again.
        const auto typed = resolvedRange();
        const bool unreadable = !isEndEmpty() && !SmartTimeFieldReading::resolve(m_endText);
        if (!unreadable && (!typed || !after.endedAt || *typed->endedAt > *after.endedAt)) {
            said.append(typed ? droppedEndReason(*typed->endedAt, awayUntil)
                              : localizedText(QStringLiteral("entry.editor.typed_running_not_kept")));
            m_endText = after.endText;
        }
    } else {
        m_endText = after.endText;
    }
    m_refusalText = said.join(QLatin1Char(' '));
    emit changed();
}

QString EntryEditorModel::droppedEndReason(const QDateTime &end, const QDateTime &awayUntil) const
{
    if (end <= awayUntil)
        return localizedText(QStringLiteral("entry.editor.typed_end_in_time_away"), {m_endText});
    // Read alone on the day, the end lies where the user put it: before the start when the range
    // only reached it on the next day.
    if (composedTimes(m_endText, QString()).startedAt != end)
        return localizedText(QStringLiteral("entry.editor.typed_end_before_start"), {m_endText});
    return localizedText(QStringLiteral("entry.editor.typed_end_after_time_away"), {m_endText});
}

void EntryEditorModel::turnToPartWhereRunEnds(const std::shared_ptr<StoredEntry> &endsIn, RunTurn why)
{
    const bool partWent = why == RunTurn::partWentWithTimeAway;
    // Read before the baseline changes: the instants the user typed on the part that went. A day
    // picked alone carries no time: the untouched texts are that part's, not the user's.
    const bool dayPicked = m_day != m_baseline->day;
    const bool startTyped = m_startText != m_baseline->startText;
    const bool endTyped = m_endText != m_baseline->endText;
    const bool readable = isTimeTextValid(m_startText) && isTimeTextValid(m_endText);
    const EntryTimeRange typed = composedTimes();
    const Baseline part = baselineOf(*endsIn);
    QStringList said;
    switch (why) {
    case RunTurn::partWentWithTimeAway:
        said.append(localizedText(QStringLiteral("entry.editor.shows_part_where_run_ends")));
        break;
    case RunTurn::endedAtTimeAwayAfterMidnight:
        said.append(localizedText(QStringLiteral("entry.editor.shows_part_after_midnight"), {part.endText}));
        break;
    case RunTurn::stoppedAfterMidnight:
        said.append(localizedText(QStringLiteral("entry.editor.shows_part_stopped_after_midnight"), {part.endText}));
        break;
    case RunTurn::carriedOverMidnight:
        said.append(localizedText(QStringLiteral("entry.editor.shows_part_carried_over_midnight")));
        break;
    }

    // A typed time stays where it still bounds this part's day without reaching past its end; a part
    // still running ends where an end typed on its day stops it.
    const bool keepsStart = startTyped && readable && !isStartEmpty()
                            && LocalCalendar::localDate(typed.startedAt) == part.day
                            && typed.startedAt < part.endedAt.value_or(AppClock::now());
    const QDateTime startKept = keepsStart ? typed.startedAt : part.startedAt.value_or(typed.startedAt);
    const bool keepsEnd =
        endTyped && readable && typed.endedAt && *typed.endedAt > startKept
        && (part.endedAt ? *typed.endedAt <= *part.endedAt : LocalCalendar::localDate(*typed.endedAt) == part.day);
    if (startTyped && !keepsStart && m_startText != part.startText)
        said.append(localizedText(QStringLiteral("entry.editor.typed_start_not_kept"), {m_startText}));
    if (endTyped && !keepsEnd && m_endText != part.endText) {
        said.append(localizedText(QStringLiteral("entry.editor.typed_end_not_kept"),
                                  {isEndEmpty() ? localizedText(QStringLiteral("entry.time.running")) : m_endText}));
    }
    if (dayPicked && m_day != part.day)
        said.append(localizedText(QStringLiteral("entry.editor.picked_day_not_kept"),
                                  {dayMonthFormatter().format(LocalCalendar::startOfDay(m_day))}));

    if (!partWent && m_target.entry()) {
        m_runSplitOff.push_back(m_target.entry());
        noteSplitOff(*m_target.entry(), endsIn->id());
    }
    m_target = EditTarget::existing(endsIn);
    takeDetailsOf(*endsIn);
    m_baseline = part;
    m_day = part.day;
    m_startText = keepsStart ? shortTimeFormatter().format(typed.startedAt) : part.startText;
    m_endText = keepsEnd ? shortTimeFormatter().format(*typed.endedAt) : part.endText;
    m_refusalText = said.join(QLatin1Char(' '));
    emit changed();
}

void EntryEditorModel::takeDetailsOf(const StoredEntry &part)
{
    // What the store gave the part is the form's, but for a detail the user changed here: that stays,
    // and still goes only onto parts holding what was shown for it.
    const auto idOf = [](const auto &record) { return record ? std::optional(record->id()) : std::nullopt; };
    DetailsShown &shown = m_detailsShown;
    if (m_projectId == shown.projectId && m_taskId == shown.taskId) {
        m_projectId = shown.projectId = idOf(part.project());
        m_taskId = shown.taskId = idOf(part.task());
    }
    if (m_notes.trimmed() == shown.notes.value_or(QString()).trimmed()) {
        shown.notes = part.notes();
        m_notes = part.notes().value_or(QString());
        m_notesHeight = NotesHeight::forNotes(m_notes);
    }
    if (m_fromHome == shown.fromHome)
        m_fromHome = shown.fromHome = part.fromHome();
}

void EntryEditorModel::noteSplitOff(const StoredEntry &part, const QUuid &until)
{
    // A split names each new part after the one before it: each before `until` was part of the entry
    // the editor showed.
    auto &context = m_app.store().context();
    for (QUuid id = StoredEntry::carriedOnID(part.id()); id != until; id = StoredEntry::carriedOnID(id)) {
        std::vector<std::shared_ptr<StoredEntry>> next;
        try {
            next = context.fetch<StoredEntry>(FetchDescriptor(field("id") == id, {}, 1));
        } catch (const AppError &) {
            return;
        }
        if (next.empty())
            return;
        m_runSplitOff.push_back(next.front());
    }
}

std::vector<std::shared_ptr<StoredEntry>> EntryEditorModel::splitOffStored() const
{
    std::vector<std::shared_ptr<StoredEntry>> stored;
    for (const auto &part : m_runSplitOff) {
        if (!part->isDeleted())
            stored.push_back(part);
    }
    return stored;
}

std::vector<std::shared_ptr<StoredEntry>>
EntryEditorModel::meetingRunShown(std::vector<std::shared_ptr<StoredEntry>> candidates) const
{
    const auto &entry = m_target.entry();
    if (!editedEntry() || !entry->startedAt())
        return {};
    std::erase_if(candidates, [](const auto &part) { return !part->startedAt() || !part->endedAt(); });
    // Grown from the edited part: a part moved since to other times no longer meets the run.
    const auto isMidnight = [](const QDateTime &at) { return LocalCalendar::startOfDay(at) == at; };
    QDateTime from = *entry->startedAt();
    std::optional<QDateTime> to = entry->endedAt();
    std::vector<std::shared_ptr<StoredEntry>> run;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = candidates.begin(); it != candidates.end(); ++it) {
            const auto &part = *it;
            if (*part->endedAt() == from && isMidnight(from)) {
                from = *part->startedAt();
            } else if (to && *part->startedAt() == *to && isMidnight(*to)) {
                to = part->endedAt();
            } else {
                continue;
            }
            run.push_back(part);
            candidates.erase(it);
            grew = true;
            break;
        }
    }
    return run;
}

std::vector<std::shared_ptr<StoredEntry>> EntryEditorModel::splitOffOfRunShown() const
{
    const auto idOf = [](const auto &record) { return record ? std::optional(record->id()) : std::nullopt; };
    std::vector<std::shared_ptr<StoredEntry>> candidates;
    for (const auto &part : splitOffStored()) {
        if (idOf(part->project()) == m_detailsShown.projectId && idOf(part->task()) == m_detailsShown.taskId
            && part->notes() == m_detailsShown.notes && part->fromHome() == m_detailsShown.fromHome)
            candidates.push_back(part);
    }
    return meetingRunShown(std::move(candidates));
}

std::vector<OtherPartDetails> EntryEditorModel::splitOffToChange(const std::shared_ptr<StoredProject> &project,
                                                                 const std::shared_ptr<StoredTask> &task,
                                                                 const std::optional<QString> &notes,
                                                                 bool fromHome) const
{
    const auto idOf = [](const auto &record) { return record ? std::optional(record->id()) : std::nullopt; };
    const DetailsShown &shown = m_detailsShown;
    const QString shownNotes = shown.notes.value_or(QString()).trimmed();
    const bool workTyped = m_projectId != shown.projectId || m_taskId != shown.taskId;
    const bool notesTyped = notes.value_or(QString()) != shownNotes;
    // The form's own choice: while it hides the place, the entry's stored one is kept.
    const bool placeTyped = m_fromHome != shown.fromHome;
    std::vector<OtherPartDetails> changed;
    for (const auto &part : meetingRunShown(splitOffStored())) {
        // What another device gave a part since it was shown is not what the user saw here.
        OtherPartDetails other{part, part->project(), part->task(), part->notes(), part->fromHome()};
        if (workTyped && idOf(part->project()) == shown.projectId && idOf(part->task()) == shown.taskId) {
            other.project = project;
            other.task = task;
        }
        if (notesTyped && part->notes() == shown.notes)
            other.notes = notes;
        if (placeTyped && part->fromHome() == shown.fromHome)
            other.fromHome = fromHome;
        if (other.project != part->project() || other.task != part->task() || other.notes != part->notes()
            || other.fromHome != part->fromHome())
            changed.push_back(other);
    }
    return changed;
}

template <typename T>
void EntryEditorModel::update(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    m_refusalText.reset();
    emit changed();
}

void EntryEditorModel::toggleTimeOptions()
{
    m_showsTimeOptions = !m_showsTimeOptions;
    emit changed();
}

void EntryEditorModel::setProjectId(const std::optional<QUuid> &id)
{
    update(m_projectId, id);
}

void EntryEditorModel::setTaskId(const std::optional<QUuid> &id)
{
    update(m_taskId, id);
}

void EntryEditorModel::setNotes(const QString &notes)
{
    update(m_notes, notes);
}

void EntryEditorModel::setDay(QDate day)
{
    if (day.isValid())
        update(m_day, day);
}

void EntryEditorModel::setStartText(const QString &text)
{
    update(m_startText, text);
}

void EntryEditorModel::setEndText(const QString &text)
{
    update(m_endText, text);
}

void EntryEditorModel::setFromHome(bool fromHome)
{
    update(m_fromHome, fromHome);
}

void EntryEditorModel::notesHeightDidChange(bool moved)
{
    if (moved)
        emit changed();
}

void EntryEditorModel::notesContentHeightDidChange(double contentHeight)
{
    notesHeightDidChange(m_notesHeight.growToContent(contentHeight));
}

void EntryEditorModel::dragNotesResize(double translation)
{
    if (isEditable())
        notesHeightDidChange(m_notesHeight.drag(translation));
}

void EntryEditorModel::endNotesResize()
{
    m_notesHeight.endDrag();
}

void EntryEditorModel::adjustNotesHeight(int direction)
{
    if (isEditable())
        notesHeightDidChange(m_notesHeight.adjust(direction));
}

void EntryEditorModel::prefillOnAppear()
{
    if (m_didPrefill)
        return;
    m_didPrefill = true;
    const WorkFromHomeReading *workFromHome = m_app.services().workFromHome;
    m_fromHome = workFromHome && workFromHome->isWorkingFromHome();
    if (m_target.kind() == EditTarget::Kind::restarting) {
        emit changed();
        return;
    }
    if (m_target.kind() == EditTarget::Kind::new_ && m_app.selectedDate().isValid())
        m_day = LocalCalendar::localDate(m_app.selectedDate());

    // Only a pair the provider would accept for new time, so the form never opens refused.
    if (const auto lastUsed = m_app.lastUsedProjectAndTask()) {
        if (const auto project = m_app.projectByID(lastUsed->first)) {
            std::shared_ptr<StoredTask> task;
            bool readable = true;
            if (lastUsed->second) {
                try {
                    for (const auto &candidate : project->tasks()) {
                        if (candidate->id() == *lastUsed->second)
                            task = candidate;
                    }
                } catch (const AppError &) {
                    readable = false;
                }
            }
            if (readable && (task || !lastUsed->second) && m_app.canAssign(*project, task.get(), nullptr)) {
                m_projectId = lastUsed->first;
                m_taskId = lastUsed->second;
            }
        }
    }
    emit changed();
}

const StoredEntry *EntryEditorModel::editedEntry() const
{
    return m_entryVanished ? nullptr : m_target.entry().get();
}

bool EntryEditorModel::isEditable() const
{
    const StoredEntry *entry = editedEntry();
    return !entry || m_app.isEntryEditable(*entry);
}

QString EntryEditorModel::title() const
{
    return m_target.isExisting() ? localizedText(QStringLiteral("entry.editor.edit_title"))
                                 : localizedText(QStringLiteral("entry.editor.new_title"));
}

int EntryEditorModel::width() const
{
    constexpr int wide = 500;
    constexpr int compact = 380;
    return m_presentation == Presentation::timelinePopover && !m_showsTimeOptions ? compact : wide;
}

bool EntryEditorModel::showsQuickEntryButton() const
{
    return m_presentation == Presentation::sheet && !m_target.isExisting() && m_app.prefs().showQuickEntryHint();
}

bool EntryEditorModel::showsTimeOptionsSection() const
{
    return m_presentation == Presentation::sheet || m_showsTimeOptions;
}

QString EntryEditorModel::optionsButtonTitle() const
{
    return m_showsTimeOptions ? localizedText(QStringLiteral("entry.editor.fewer_options"))
                              : localizedText(QStringLiteral("entry.editor.more_options"));
}

bool EntryEditorModel::showsWorkFromHomeToggle() const
{
    return m_app.prefs().wfhTrackingEnabled();
}

EntryEditorModel::InitialFocus EntryEditorModel::initialFocus() const
{
    return m_target.kind() == EditTarget::Kind::restarting ? InitialFocus::start : InitialFocus::notes;
}

QString EntryEditorModel::notesPlaceholder() const
{
    return localizedText(QStringLiteral("entry.editor.notes_prompt"));
}

bool EntryEditorModel::showsDeleteButton() const
{
    return editedEntry() != nullptr;
}

bool EntryEditorModel::showsStopTimerButton() const
{
    const StoredEntry *entry = editedEntry();
    return m_presentation == Presentation::timelinePopover && entry && entry->isRunning();
}

QString EntryEditorModel::deleteConfirmationTitle() const
{
    return localizedText(QStringLiteral("entry.delete.title"));
}

QString EntryEditorModel::deleteConfirmationMessage() const
{
    const auto &entry = m_target.entry();
    const QString title = entry ? entry->displayTitle() : localizedText(QStringLiteral("entry.generic_name"));
    // Split under the editor, the whole run the entry was goes: from its first start to its last end.
    auto run = splitOffOfRunShown();
    QDateTime from;
    QDateTime to;
    if (!run.empty())
        run.push_back(entry);
    for (const auto &part : run) {
        if (const auto start = part->startedAt(); start && (!from.isValid() || *start < from))
            from = *start;
        // A part still running runs on to now.
        const auto end = part->isRunning() ? std::optional(AppClock::now()) : part->endedAt();
        if (end && (!to.isValid() || *end > to))
            to = *end;
    }
    if (!from.isValid() || !to.isValid())
        return localizedText(QStringLiteral("entry.delete.message"), {title});
    const auto shown = [](const QDateTime &at) {
        return weekdayShortFormatter().format(at) + QLatin1Char(' ') + shortTimeFormatter().format(at);
    };
    return localizedText(QStringLiteral("entry.delete.message_with_run"), {title, shown(from), shown(to)});
}
