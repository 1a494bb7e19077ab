// Choosing and letting go of a project or task, the texts of each stage, and saving the line.
#include "QuickEntryModel.h"

#include "QuickEntryHost.h"
#include "QuickEntryMatching.h"
#include "core/AppModel.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "prefs/Preferences.h"
#include "sync/SyncProvider.h"
#include "time/AppClock.h"
#include "time/DateFormatter.h"
#include "time/EntryTimeRange.h"
#include "time/TimeTexts.h"

#include <QTimer>

namespace {

// Longer ranges are probably typing mistakes ("9to5" runs through the night).
constexpr qint64 unusuallyLongSeconds = 16 * 3600;

// Reads the text against the current clock and returns its detail part alone. unlockTask passes an
// empty pendingDetail because the field then already holds the whole detail; unlockProject passes
// the pending one while the task is still being searched.
QString detailOf(const QString &text, const QString &pendingDetail)
{
    return QuickEntryParser::parse(text, AppClock::now(), pendingDetail).detailText();
}

// The words, time and notes of `line`, each part missing there taken from `pending`.
QString lineOver(const QString &line, const QString &pending)
{
    // One clock reading serves both parses, so a time relative to now means the same instant on
    // either side.
    const QDateTime now = AppClock::now();
    const QuickEntryParser::Input typed = QuickEntryParser::parse(line, now, QString());
    const QuickEntryParser::Input set = QuickEntryParser::parse(pending, now, QString());
    // The choice is made part by part, not line by line: if the line holds words and no time, and
    // pending holds words and a time, the typed words win and the pending time survives.
    return QuickEntryParser::joinLine(typed.wordsText.isEmpty() ? set.wordsText : typed.wordsText,
                                      typed.timeText ? typed.timeText : set.timeText,
                                      typed.result.notes ? typed.result.notes : set.result.notes);
}

// What was typed with the project words beyond them: the rest is the user's input for the task
// and the detail.
QString beyondProjectWords(const QString &line, const std::shared_ptr<StoredProject> &project)
{
    // The time and notes go back in untouched below; only the words are filtered.
    const QuickEntryParser::Input typed = QuickEntryParser::parse(line, AppClock::now(), QString());
    // Each token is tested alone against the project, and one that matches it is dropped. What is
    // left keeps a word typed for the task even when it stood between project words.
    const QString words = QuickEntryParser::unreadWords(typed.wordsText, [&project](const QString &token) {
        return QuickEntryParser::matchProject(project, {token}).has_value();
    });
    return QuickEntryParser::joinLine(words, typed.timeText, typed.result.notes);
}

} // namespace

// ---- Stage changes ----

void QuickEntryModel::resetForStageChange()
{
    // The question belongs to the entry it was asked about. Left running, it would let a long
    // entry of the next stage be saved on the first Return.
    m_lengthQuestion.invalidate();
    m_selection = 0;
    m_highlightedTaskID.reset();
    m_focusAtStart = false;
    // A counter rather than a flag, so two stage changes in a row still give two different values.
    ++m_focusRequest;
    markChanged();
}

// Moves from the project search to the next stage. What was typed beyond the project words is
// carried on: to the task search and the pending detail when there is a separate task step,
// otherwise all of it to the field. unlockProject is the way back.
void QuickEntryModel::lockProject(const std::shared_ptr<StoredProject> &project)
{
    if (!project)
        return;
    const ChangeScope scope(*this);
    // Must come before replaceText, which overwrites the text this is taken from.
    const QString carried = beyondProjectWords(m_text, project);
    // The line is kept as it was typed, project words included, because unlockProject puts it back
    // in the field as the query.
    m_lockedSelection = QuickEntryLockedSelection{project->id(), m_text};
    // The recommendations on the next line are drawn from lockedProjectTasks(), so the tasks have
    // to be read first.
    readLockedProjectTasks(project);
    m_preferredTasks = QuickEntryRecommendations::recommendedTasks(m_model, *project, lockedProjectTasks());
    if (separateTaskStep()) {
        if (!carried.isEmpty()) {
            // The task words search the tasks; the time and notes wait for the detail stage.
            const QuickEntryParser::Input typed = QuickEntryParser::parse(carried, AppClock::now(), m_pendingDetail);
            // The old pending detail went into the parse above, so it is replaced here and not
            // appended to.
            m_pendingDetail = typed.detailText();
            replaceText(typed.wordsText);
        } else {
            // With nothing carried over the search starts empty, and m_pendingDetail keeps what an
            // earlier unlocking left there.
            replaceText(QString());
        }
    } else {
        // Without a separate step the field holds the task words and the detail together, so the
        // pending detail is shown at once, under whatever was just typed.
        replaceText(carried.isEmpty() ? m_pendingDetail : lineOver(carried, m_pendingDetail));
        // The pending detail now stands in the field; kept here as well, it could come back after
        // the user deletes it there.
        m_pendingDetail.clear();
    }
    resetForStageChange();
}

// Moves from the task search to the detail stage, in which the field holds the time and notes
// alone. The selection remembers both the search line and the detail, since unlockTask needs each
// of them.
void QuickEntryModel::lockTask(const std::shared_ptr<StoredTask> &task)
{
    if (!task)
        return;
    const ChangeScope scope(*this);
    // Words that do not name the task stay with the detail, where they become notes.
    const QuickEntryParser::Input input = QuickEntryParser::parse(m_text, AppClock::now(), m_pendingDetail);
    // Built while m_text is still the search line. The time and notes come from the parse, which
    // also took in the pending detail, while the leftover words come from the typed line alone.
    const QString detail = QuickEntryParser::joinLine(leftoverWords(m_text, task), input.timeText, input.result.notes);
    m_lockedTaskSelection = QuickEntryLockedTaskSelection{task->id(), m_text, detail};
    replaceText(detail);
    m_pendingDetail.clear();
    resetForStageChange();
}

// Steps back from the detail stage to the task search: the detail is set aside in m_pendingDetail
// and the search line returns to the field. Does nothing when no task is locked.
void QuickEntryModel::unlockTask()
{
    if (!m_lockedTaskSelection)
        return;
    const ChangeScope scope(*this);
    // The field is read before replaceText changes it. If it is empty, the detail the task was
    // locked with is set aside instead, so locking again brings that one back.
    m_pendingDetail = m_text.isEmpty() ? m_lockedTaskSelection->detail : detailOf(m_text, QString());
    // Copied out first, because the reset on the next line destroys the selection that holds it.
    const QString query = m_lockedTaskSelection->query;
    m_lockedTaskSelection.reset();
    replaceText(query);
    resetForStageChange();
}

// Steps back to the project search from either later stage, dropping a task lock along with the
// project lock.
void QuickEntryModel::unlockProject()
{
    if (!m_lockedSelection)
        return;
    const ChangeScope scope(*this);
    // What the field means depends on the stage. With a task locked it is the detail; in a
    // separate task step it is a search, so just its detail part is merged with the pending one;
    // otherwise the whole line is set aside, task words included.
    if (m_lockedTaskSelection)
        m_pendingDetail = m_text.isEmpty() ? m_lockedTaskSelection->detail : detailOf(m_text, QString());
    else
        m_pendingDetail = separateTaskStep() ? detailOf(m_text, m_pendingDetail) : m_text;
    // Taken before the reset, like the task query in unlockTask.
    const QString query = m_lockedSelection->query;
    m_lockedSelection.reset();
    m_lockedTaskSelection.reset();
    // Both lists belong to the project being let go; the next lockProject fills them again.
    m_preferredTasks.clear();
    m_lockedTasks.clear();
    replaceText(query);
    resetForStageChange();
}

// ---- Saving ----

std::shared_ptr<StoredTask> QuickEntryModel::taskToSave(const QuickEntryReading &reading) const
{
    // In the detail stage the task is settled, and the candidates no longer count.
    if (reading.isDetailsStage)
        return reading.lockedTask;
    if (const auto index = highlightedTaskIndex(reading.taskCandidates))
        return reading.taskCandidates.at(*index).task;
    // Null is a valid answer: the entry is then saved without a task, unless saveRefusalKey finds
    // that the provider requires one.
    return nullptr;
}

// Returns the text key of the first reason not to save, or nothing if there is none. Both
// commitEntry and stageFooter ask it, so the footer names the same reason before Return that
// Return itself would give.
std::optional<QString> QuickEntryModel::saveRefusalKey(const QuickEntryParser::Result &entry,
                                                       const std::shared_ptr<StoredTask> &task) const
{
    // A side that was not understood would be saved as "now" or leave a timer running.
    if (!entry.timeRecognized)
        return textKey("quick_entry.time.unrecognized");
    // A start without an end is a running timer, which cannot begin later than now. On another day
    // the missing range is the real trouble, and that has its own message.
    if (entry.start && !entry.end && !requiresTimeRange(entry) && placement(entry).startedAt > AppClock::now())
        return textKey("quick_entry.time.future_start");
    // "2:10-now" on the night the clocks skip 2:00 to 3:00, at 3:00: no time at all.
    if (entry.start && entry.end) {
        // The placed instants are compared, not the typed clock times, because the clock change
        // shows up only once the day is known.
        const QuickEntryPlacement placed = placement(entry);
        // Equal instants count as empty too: a start and an end both at 3:00 are refused.
        if (placed.endedAt && *placed.endedAt <= placed.startedAt)
            return textKey("quick_entry.time.empty_range");
    }
    const SyncProvider *provider = m_model.syncProvider();
    // Without a provider there is no such demand, and an entry without a task is accepted.
    if (!task && provider && provider->capabilities().requiresTaskForTimeEntries)
        return textKey("quick_entry.task_required");
    return std::nullopt;
}

// Checks the entry in a fixed order, with the length question last, so the user is asked to
// confirm only what could otherwise be saved. Nothing is stored before every check has passed.
Outcome QuickEntryModel::commitEntry(const QuickEntryParser::Result &entry, const std::shared_ptr<StoredTask> &task)
{
    // Nothing to save yet: no message.
    if (!entry.project)
        return Outcome::refused(textKey("entry.refusal.no_project"));
    const ChangeScope scope(*this);
    // saveRefusalKey makes this check too, but it has to come before requiresTimeRange: on another
    // day a misread time without both ends would otherwise be reported as a missing range.
    if (!entry.timeRecognized) {
        const Outcome refused = Outcome::refused(textKey("quick_entry.time.unrecognized"));
        showRefusal(refused.reasonText());
        return refused;
    }
    // This message goes away by itself after a delay, so it has its own display instead of
    // showRefusal.
    if (requiresTimeRange(entry)) {
        showHistoricalTimeError();
        return Outcome::refused(textKey("quick_entry.time.range_required.footer"));
    }
    if (const auto key = saveRefusalKey(entry, task)) {
        const Outcome refused = Outcome::refused(*key);
        showRefusal(refused.reasonText());
        return refused;
    }
    // A length typed by mistake would be saved unseen by a fast Return: it takes a second one, given
    // once the warning could be read.
    if (lengthWarning(entry)) {
        const Outcome asked = Outcome::refused(textKey("quick_entry.time.confirm_length"));
        // The first attempt starts the clock and changes the footer to the question.
        if (!m_lengthQuestion.isValid()) {
            m_lengthQuestion.start();
            markChanged();
            return asked;
        }
        // The clock is not restarted here, so the wait counts from the first Return. With a settle
        // time of 500 ms, a second Return after 200 ms is refused and one after 600 ms saves.
        if (m_lengthQuestion.elapsed() < m_lengthConfirmationSettle.count())
            return asked;
    }
    const QuickEntryPlacement placed = placement(entry);
    const auto kept = [](const QDateTime &instant) { return EntryTimeRange::Time{instant, true}; };
    // No end means a running timer, so the missing value is passed on as such.
    const EntryTimeRange times(placed.day, kept(placed.startedAt),
                               placed.endedAt ? std::optional(kept(*placed.endedAt)) : std::nullopt);
    // The switch counts only while the tracking is turned on in the preferences, which is also
    // when display() shows it.
    const bool fromHome = m_wfh && m_model.prefs().wfhTrackingEnabled();
    const Outcome saved = m_model.addEntry(entry.project, task, entry.notes, placed.day, times, fromHome);
    closeOnSuccess(saved);
    return saved;
}

void QuickEntryModel::showHistoricalTimeError()
{
    const ChangeScope scope(*this);
    // The pending hiding remembers this number. If the error is shown as 1 and again as 2, the
    // first timeout finds 2 and leaves the message up for its full second delay.
    const int generation = ++m_historicalTimeErrorGeneration;
    m_showsHistoricalTimeError = true;
    markChanged();
    // A newer showing or an early hiding changes the generation, so this hiding does nothing then.
    QTimer::singleShot(m_historicalTimeErrorDelay, this, [this, generation] {
        if (m_historicalTimeErrorGeneration != generation)
            return;
        m_showsHistoricalTimeError = false;
        markChanged();
    });
}

void QuickEntryModel::dismissHistoricalTimeError()
{
    if (!m_showsHistoricalTimeError)
        return;
    // Makes the hiding still pending from showHistoricalTimeError a no-op, so it cannot cut short
    // a later showing.
    ++m_historicalTimeErrorGeneration;
    m_showsHistoricalTimeError = false;
    markChanged();
}

// ---- Texts ----

QString QuickEntryModel::fieldPlaceholder(const QuickEntryReading &) const
{
    // The task lock is tested first because the project stays locked in the detail stage.
    if (m_lockedTaskSelection)
        return localizedText(textKey("quick_entry.details_prompt"));
    if (!m_lockedSelection)
        return localizedText(textKey("quick_entry.search_prompt"));
    return localizedText(separateTaskStep() ? textKey("quick_entry.task_search_prompt")
                                            : textKey("quick_entry.task_prompt"));
}

// The first match wins: warnings from the most specific down, then the hint for the current stage.
QuickEntryFooter QuickEntryModel::stageFooter(const QuickEntryReading &reading) const
{
    const auto warning = [](const QString &text) { return QuickEntryFooter{text, true}; };
    const auto hint = [](const QString &key) { return QuickEntryFooter{localizedText(key), false}; };
    if (m_refusal)
        return warning(*m_refusal);
    if (reading.entry) {
        // The flag may outlive the mistake by some moments. Asking requiresTimeRange again drops
        // the warning as soon as the range has been typed.
        if (m_showsHistoricalTimeError && requiresTimeRange(*reading.entry))
            return warning(localizedText(textKey("quick_entry.time.range_required.footer")));
        // Uses the task that Return would save, so moving the highlight can change whether a task
        // is still missing.
        if (const auto key = saveRefusalKey(*reading.entry, taskToSave(reading)))
            return warning(localizedText(*key));
        if (const auto text = lengthWarning(*reading.entry)) {
            // Before Return just the length is named; once the question is running, the same text
            // is put into the request to confirm it.
            return warning(m_lengthQuestion.isValid()
                               ? localizedText(textKey("quick_entry.time.confirm_length"), {*text})
                               : *text);
        }
    }
    if (reading.isTimerLanding)
        return hint(textKey("quick_entry.timer_actions.footer"));
    if (reading.command.isCommand())
        return hint(textKey("quick_entry.command_suggestions.footer"));
    if (m_lockedTaskSelection)
        return hint(m_text.isEmpty() ? textKey("quick_entry.details.footer")
                                     : textKey("quick_entry.details.edit.footer"));
    if (!m_lockedSelection)
        return hint(textKey("quick_entry.project_suggestions.footer"));
    return hint(separateTaskStep() ? textKey("quick_entry.task_lock.footer")
                                   : textKey("quick_entry.task_suggestions.footer"));
}

// On a day other than today both ends are needed, as a timer can only run from today. There "9:00"
// alone or no time at all gives true, and "9:00-11:00" gives false.
bool QuickEntryModel::requiresTimeRange(const QuickEntryParser::Result &entry) const
{
    return !m_model.isSelectedDateToday() && !(entry.start && entry.end);
}

// The summary, the warnings and the saving all place the entry through here, so what is shown and
// what is stored follow one rule. The clock is read anew on each call.
QuickEntryPlacement QuickEntryModel::placement(const QuickEntryParser::Result &entry) const
{
    return QuickEntryPlacement::of(entry, m_model.selectedDate(), AppClock::now());
}

QString QuickEntryModel::entryTimeSummary(const QuickEntryParser::Result &entry) const
{
    // Comes first because the start and end of a time that was not understood say nothing useful.
    if (!entry.timeRecognized)
        return localizedText(textKey("quick_entry.time.unrecognized"));
    if (requiresTimeRange(entry)) {
        return localizedText(textKey("quick_entry.time.range_required"),
                             {localizedText(textKey("quick_entry.day_suffix"),
                                            {dayMonthFormatter().format(m_model.selectedDate())})});
    }
    const QuickEntryPlacement placed = placement(entry);
    const QString suffix = daySuffix(placed);
    if (!entry.start)
        return localizedText(textKey("quick_entry.time.starts_now"), {suffix});
    // Formats the placed instant, so the text shows the time that would be saved.
    const QString start = shortTimeFormatter().format(placed.startedAt);
    if (!placed.endedAt)
        return localizedText(textKey("quick_entry.time.running"), {start, suffix});
    const QString end = shortTimeFormatter().format(*placed.endedAt);
    // On the nights the clocks change, "02:35 – 02:20" can be 45 minutes and "01:30 – 03:30" one
    // hour: the length says so.
    if (placed.needsLengthNamed()) {
        // secsTo counts the time that really passes, not the difference on the clock: the 45
        // minutes of "02:35 – 02:20" are 2700 seconds, or 0.75 hours.
        const QString length = formatHours(double(placed.startedAt.secsTo(*placed.endedAt)) / 3600.0);
        return localizedText(textKey("quick_entry.time.range_with_length"), {start, end, length, suffix});
    }
    return localizedText(textKey("quick_entry.time.range"), {start, end, suffix});
}

QString QuickEntryModel::daySuffix(const QuickEntryPlacement &placed)
{
    // The date is that of the start, so a range over midnight is named after the day it begins.
    const QString date = dayMonthFormatter().format(placed.startedAt);
    switch (placed.dayWord) {
    case QuickEntryPlacement::DayWord::yesterday:
        return localizedText(textKey("quick_entry.day_suffix.yesterday"), {date});
    case QuickEntryPlacement::DayWord::today:
        return localizedText(textKey("quick_entry.day_suffix.today"), {date});
    case QuickEntryPlacement::DayWord::laterToday:
        return localizedText(textKey("quick_entry.day_suffix.later_today"), {date});
    case QuickEntryPlacement::DayWord::none:
        break;
    }
    return localizedText(textKey("quick_entry.day_suffix"), {date});
}

// The line is emphasized while its time is what holds up the saving: a missing range just pointed
// out, or a length waiting to be confirmed.
QuickEntryTimeLine QuickEntryModel::timeLine(const QuickEntryParser::Result &entry) const
{
    const bool rangeMissing = m_showsHistoricalTimeError && requiresTimeRange(entry);
    const bool lengthAsked = m_lengthQuestion.isValid() && lengthWarning(entry);
    return {entryTimeSummary(entry), rangeMissing || lengthAsked};
}

std::optional<QString> QuickEntryModel::unusuallyLongWarning(const QuickEntryParser::Result &entry) const
{
    if (!entry.start || !entry.end)
        return std::nullopt;
    const QuickEntryPlacement placed = placement(entry);
    if (!placed.endedAt)
        return std::nullopt;
    const qint64 seconds = placed.startedAt.secsTo(*placed.endedAt);
    // The limit itself is still accepted: 57600 seconds pass, 57601 do not. "9to5" read as 9:00 to
    // 5:00 the next morning is 20 hours, or 72000 seconds, and is questioned.
    if (seconds <= unusuallyLongSeconds)
        return std::nullopt;
    return localizedText(textKey("entry.time.unusually_long"),
                         {formatHours(double(std::max<qint64>(seconds, 0)) / 3600.0)});
}

// The counterpart of unusuallyLongWarning for an entry without an end, measured from its start to
// now.
std::optional<QString> QuickEntryModel::longTimerWarning(const QuickEntryParser::Result &entry) const
{
    if (!entry.start || entry.end || requiresTimeRange(entry))
        return std::nullopt;
    const QDateTime now = AppClock::now();
    const QuickEntryPlacement placed = placement(entry);
    // A start still to come is left to saveRefusalKey, which refuses it outright.
    if (placed.startedAt > now || !placed.isLongTimer(now))
        return std::nullopt;
    return localizedText(textKey("quick_entry.time.long_timer"),
                         {formatHours(double(placed.startedAt.secsTo(now)) / 3600.0)});
}

// At most one of the two applies, since the first needs an end and the second needs it absent.
std::optional<QString> QuickEntryModel::lengthWarning(const QuickEntryParser::Result &entry) const
{
    if (auto text = unusuallyLongWarning(entry))
        return text;
    return longTimerWarning(entry);
}
