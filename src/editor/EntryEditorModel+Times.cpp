// The editor's reading of its typed times: the range they make on the chosen day, whether the
// form may be saved, and the texts around the time fields.
#include "EntryEditorModel.h"

#include "ProjectTaskPickerModel.h"
#include "SmartTimeFieldReading.h"
#include "core/AppModel.h"
#include "model/StoredEntry.h"
#include "platform/LocalizedText.h"
#include "time/AppClock.h"
#include "time/DateFormatter.h"
#include "time/LocalCalendar.h"
#include "time/TimeTexts.h"

namespace {

// More than this is probably a forgotten timer or a typing slip.
constexpr qint64 longDurationSeconds = 16 * 3600;

std::optional<qint64> durationSeconds(const std::optional<EntryTimeRange> &range)
{
    if (!range || !range->endedAt)
        return std::nullopt;
    return range->startedAt.secsTo(*range->endedAt);
}

ParsedTime problemEcho(const QString &key)
{
    return ParsedTime{std::nullopt, localizedText(key), false};
}

} // namespace

bool EntryEditorModel::isStartEmpty() const
{
    return SmartTimeFieldReading::isEmpty(m_startText);
}

bool EntryEditorModel::isEndEmpty() const
{
    return SmartTimeFieldReading::isEmpty(m_endText);
}

bool EntryEditorModel::isTimeTextValid(const QString &text)
{
    return SmartTimeFieldReading::isEmpty(text) || SmartTimeFieldReading::resolve(text).has_value();
}

QDateTime EntryEditorModel::dayStart() const
{
    return LocalCalendar::startOfDay(m_day);
}

bool EntryEditorModel::timesUntouched() const
{
    return editedEntry() && m_baseline && m_day == m_baseline->day && m_startText == m_baseline->startText
           && m_endText == m_baseline->endText;
}

std::optional<QDateTime> EntryEditorModel::stoppedSinceShown() const
{
    const StoredEntry *entry = editedEntry();
    if (!entry || entry->isDeleted() || entry->isRunning() || !m_baseline || m_baseline->endedAt)
        return std::nullopt;
    return entry->endedAt();
}

EntryTimeRange EntryEditorModel::composedTimes() const
{
    return composedTimes(m_startText, m_endText);
}

EntryTimeRange EntryEditorModel::composedTimes(const QString &startText, const QString &endText) const
{
    static const Baseline nothingKept;
    const Baseline &kept = m_baseline && m_day == m_baseline->day ? *m_baseline : nothingKept;
    const auto given = [](const QString &text, const QString &keptText, const std::optional<QDateTime> &instant) {
        if (instant && text == keptText)
            return EntryTimeRange::Time{*instant, true};
        return EntryTimeRange::Time{SmartTimeFieldReading::resolve(text).value_or(AppClock::now())};
    };
    const auto start = given(startText, kept.startText, kept.startedAt);
    std::optional<EntryTimeRange::Time> end;
    if (!SmartTimeFieldReading::isEmpty(endText))
        end = given(endText, kept.endText, kept.endedAt);
    else if (const auto stopped = stoppedSinceShown())
        end = EntryTimeRange::Time{*stopped, true};
    // Typed times go on the day of the kept start: another local day than the entry's day when it
    // was recorded in another time zone.
    return EntryTimeRange(kept.startedAt.value_or(dayStart()), start, end);
}

std::optional<EntryTimeRange> EntryEditorModel::resolvedRange() const
{
    // An unreadable end would read as now.
    if (isEndEmpty() || !SmartTimeFieldReading::resolve(m_endText))
        return std::nullopt;
    return composedTimes();
}

bool EntryEditorModel::canRun() const
{
    return m_app.isRunningStartAllowed(dayStart(), editedEntry());
}

EntryEditorModel::TimeProblem EntryEditorModel::timeProblem() const
{
    if (!isTimeTextValid(m_startText) || !isTimeTextValid(m_endText))
        return TimeProblem::unreadable;
    const bool startEmpty = isStartEmpty();
    const bool endEmpty = isEndEmpty();
    if (!canRun() && (startEmpty || endEmpty))
        return TimeProblem::rangeRequired;
    const auto range = resolvedRange();
    if (!range) {
        // A timer runs from its start: one typed later than now would run from the future.
        return !startEmpty && composedTimes().startedAt > AppClock::now() ? TimeProblem::startsInFuture
                                                                          : TimeProblem::none;
    }
    // With no start typed the start is now, so an end at or before now would land on the next day.
    if (startEmpty && (LocalCalendar::localDate(*range->endedAt) != m_day || *range->endedAt <= range->startedAt))
        return TimeProblem::endNeedsStart;
    if (durationSeconds(range).value_or(0) <= 0)
        return TimeProblem::empty;
    return TimeProblem::none;
}

std::optional<QString> EntryEditorModel::modelRefusal() const
{
    const StoredEntry *entry = editedEntry();
    const bool leavesRunning = timesUntouched() ? entry->isRunning() : !composedTimes().endedAt;
    const auto task = m_picker->selectedTask();
    return m_app.changeRefusal(m_picker->selectedProject(), task.get(), leavesRunning,
                               entry && !entry->isDeleted() ? entry : nullptr);
}

EntryEditorModel::SaveVerdict EntryEditorModel::saveVerdict() const
{
    if (m_runGoneWithTimeAway && isTimeTextValid(m_startText) && isTimeTextValid(m_endText)) {
        // Saved anew, a range inside the time away would bring it back as work; one outside it is
        // what the user says they did.
        const EntryTimeRange typed = composedTimes();
        const TimeAway &away = *m_runGoneWithTimeAway;
        if (typed.startedAt < away.until && typed.endedAt.value_or(AppClock::now()) > away.from) {
            const auto shown = [](const QDateTime &at) {
                return weekdayShortFormatter().format(at) + QLatin1Char(' ') + shortTimeFormatter().format(at);
            };
            return {false,
                    localizedText(QStringLiteral("entry.editor.run_gone_with_time_away"), {shown(away.from), shown(away.until)})};
        }
    }
    if (editedEntry() && !isEditable())
        return {false, localizedText(QStringLiteral("entry.refusal.locked"))};
    if (!m_projectId)
        return {false, std::nullopt};
    // A project without tasks takes entries without one; where there is a task to choose, the
    // entry needs it. A provider that wants a task for every entry says so through the model.
    if (!m_taskId && m_picker->hasUsableTasks())
        return {false, localizedText(QStringLiteral("entry.refusal.choose_task"))};
    // Untouched times are not written, so they cannot be wrong.
    if (!timesUntouched()) {
        switch (timeProblem()) {
        case TimeProblem::none:
            break;
        case TimeProblem::empty:
            return {false, localizedText(QStringLiteral("entry.error.same_start_and_end"))};
        default:
            // The time fields' prompts and echoes tell what is wrong.
            return {false, std::nullopt};
        }
    }
    if (const auto reason = modelRefusal())
        return {false, localizedText(*reason)};
    return {true, std::nullopt};
}

bool EntryEditorModel::canSave() const
{
    return saveVerdict().allowed;
}

std::optional<QString> EntryEditorModel::saveRefusalText() const
{
    return saveVerdict().reason;
}

QString EntryEditorModel::primaryActionTitle() const
{
    if (editedEntry())
        return localizedText(QStringLiteral("common.save"));
    return isEndEmpty() ? localizedText(QStringLiteral("entry.action.start_timer"))
                        : localizedText(QStringLiteral("entry.action.create"));
}

QString EntryEditorModel::rangeRequiredMessage() const
{
    return m_day < LocalCalendar::localDate(AppClock::now())
               ? localizedText(QStringLiteral("entry.time.past_requires_range"))
               : localizedText(QStringLiteral("entry.time.future_requires_range"));
}

std::optional<QString> EntryEditorModel::durationText() const
{
    const auto seconds = durationSeconds(resolvedRange());
    if (!seconds)
        return std::nullopt;
    return formatHours(double(std::max<qint64>(0, *seconds)) / 3600.0);
}

std::optional<QString> EntryEditorModel::longDurationWarning() const
{
    const auto seconds = durationSeconds(resolvedRange());
    if (!seconds || *seconds <= longDurationSeconds)
        return std::nullopt;
    return localizedText(QStringLiteral("entry.time.unusually_long"), {*durationText()});
}

QString EntryEditorModel::startPlaceholder() const
{
    return canRun() ? localizedText(QStringLiteral("entry.time.now"))
                    : localizedText(QStringLiteral("entry.time.required"));
}

QString EntryEditorModel::startEmptyEcho() const
{
    return canRun() ? localizedText(QStringLiteral("entry.time.starts_now")) : rangeRequiredMessage();
}

ParsedTime EntryEditorModel::startEcho() const
{
    if (!timesUntouched() && timeProblem() == TimeProblem::startsInFuture)
        return problemEcho(textKey("entry.time.start_in_future"));
    return SmartTimeFieldReading::parsed(m_startText, startEmptyEcho(), m_day);
}

std::optional<QString> EntryEditorModel::timeProblemText() const
{
    if (timesUntouched())
        return std::nullopt;
    switch (timeProblem()) {
    case TimeProblem::unreadable:
        return isTimeTextValid(m_startText) ? endEcho().echo : startEcho().echo;
    case TimeProblem::rangeRequired:
        return rangeRequiredMessage();
    case TimeProblem::startsInFuture:
        return startEcho().echo;
    case TimeProblem::endNeedsStart:
        return endEcho().echo;
    case TimeProblem::none:
    case TimeProblem::empty:
        break;
    }
    return std::nullopt;
}

QString EntryEditorModel::endPlaceholder() const
{
    return canRun() ? localizedText(QStringLiteral("entry.time.running"))
                    : localizedText(QStringLiteral("entry.time.required"));
}

QString EntryEditorModel::endEmptyEcho() const
{
    return canRun() ? localizedText(QStringLiteral("entry.time.still_running")) : rangeRequiredMessage();
}

ParsedTime EntryEditorModel::endEcho() const
{
    if (!timesUntouched() && timeProblem() == TimeProblem::endNeedsStart)
        return problemEcho(textKey("entry.time.end_needs_start"));
    return SmartTimeFieldReading::parsed(m_endText, endEmptyEcho(), m_day);
}
