/*
 * Words the question put to the user after idle time, sleep or a timer that ran overnight, and
 * offers the answers that fit. The event, whether its entry can be changed, the profile name and
 * the day of asking are settled when the question is built, and the texts and choices are derived
 * from them. The chosen answer goes to the model together with the event, and the model's outcome
 * comes back to the caller.
 */
#include "IdleQuestion.h"

#include "core/AppModel.h"
#include "core/DayFiling.h"
#include "model/StoreCoordinator.h"
#include "model/StoreProfile.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "time/AppClock.h"
#include "time/DateFormatter.h"
#include "time/LocalCalendar.h"
#include "time/TimeTexts.h"

#include <algorithm>

namespace {

// Up to this many days back the weekday alone names a day unambiguously.
constexpr qint64 daysNamedByWeekday = 6;

// Gives a name only when there are at least two profiles to tell apart; with fewer, or when no id
// matches, the texts leave the profile out.
std::optional<QString> activeProfileName(const AppModel &app)
{
    if (app.profiles().size() < 2)
        return std::nullopt;
    for (const StoreProfile &profile : app.profiles()) {
        if (profile.id == app.activeProfileID())
            return profile.name;
    }
    return std::nullopt;
}

// When the user started the timer asked about: a timer the clock carried over midnight began in the
// run's first part, not at the midnight of the part running now; a stopped run's, as its answers read it.
std::optional<QDateTime> runStartedAt(AppModel &app, const IdleEvent &event)
{
    // Without an entry there is no run to look up, and contextText falls back to the idle start.
    if (!event.entry)
        return std::nullopt;
    StoreContext &context = app.storeCoordinator().context();
    const auto first = event.entryStopped ? firstPartOfStoppedRun(context, event.entry, app.partsNamedSince())
                                          : firstPartOfRun(context, event.entry, app.partsNamedSince());
    return first->startedAt();
}

} // namespace

// The day of asking is read from the clock once, so a question left open past midnight keeps its
// wording. The run's start is not looked up here; contextText then makes do with the entry's own
// start.
IdleQuestion::IdleQuestion(IdleEvent event, bool entryEditable, std::optional<QString> profileName)
    : m_event(std::move(event)),
      m_entryEditable(entryEditable),
      m_profileName(std::move(profileName)),
      m_askedOn(LocalCalendar::localDate(AppClock::now()))
{
}

// The event is copied rather than moved into the other constructor, because the neighbouring
// arguments read it too and their evaluation order is not fixed. An event without an entry counts
// as editable.
IdleQuestion::IdleQuestion(AppModel &app, IdleEvent event)
    : IdleQuestion(event, !event.entry || app.isEntryEditable(*event.entry), activeProfileName(app))
{
    m_runStartedAt = runStartedAt(app, m_event);
}

QString IdleQuestion::dayText(const QDateTime &instant) const
{
    const QDate day = LocalCalendar::localDate(instant);
    QString text = weekdayShortFormatter().format(instant);
    // Asked on the 14th, the 8th is 6 days back and gets the weekday alone; the 7th falls on the
    // same weekday as the 14th, so it gets day and month too.
    if (m_askedOn.isValid() && day.daysTo(m_askedOn) <= daysNamedByWeekday)
        return text;
    text += QLatin1Char(' ') + dayMonthFormatter().format(instant);
    // Asked on 8 January about 30 December, 9 days back, the text also names the year.
    if (m_askedOn.isValid() && day.year() != m_askedOn.year())
        text += QLatin1Char(' ') + QString::number(day.year());
    return text;
}

QString IdleQuestion::momentText(const QDateTime &instant) const
{
    const QString clock = shortTimeFormatter().format(instant);
    // An instant on the day of asking needs no day name, so the clock time stands alone.
    if (LocalCalendar::localDate(instant) == m_askedOn)
        return clock;
    return dayText(instant) + QLatin1Char(' ') + clock;
}

QString IdleQuestion::durationText() const
{
    // From 12:00 to 12:45 is 2700 seconds, passed on as 0.75 hours; an end before the start counts
    // as 0.
    const double seconds = std::max(0.0, double(m_event.idleStart.msecsTo(m_event.idleEnd)) / 1000.0);
    return formatHours(seconds / 3600);
}

QString IdleQuestion::contextText() const
{
    const DateFormatter &clock = shortTimeFormatter();
    switch (m_event.reason) {
    case IdleEvent::Reason::idle:
        return localizedText(QStringLiteral("idle.context.away"),
                             {momentText(m_event.idleStart), momentText(m_event.idleEnd)});
    case IdleEvent::Reason::sleep:
        return localizedText(QStringLiteral("idle.context.slept"), {momentText(m_event.idleStart)});
    case IdleEvent::Reason::overnight: {
        const auto entryStart = m_event.entry ? m_event.entry->startedAt() : std::nullopt;
        // Takes the best start known: the run's own, then that of the entry, then the start of the
        // idle time.
        const QDateTime started = m_runStartedAt.value_or(entryStart.value_or(m_event.idleStart));
        const auto entryEnd = m_event.entry ? m_event.entry->endedAt() : std::nullopt;
        // The stopped wording has to name an end, so a stopped entry without one gets the texts
        // below instead.
        if (m_event.entryStopped && entryEnd) {
            const QStringList ran{dayText(started), clock.format(started), momentText(*entryEnd)};
            if (m_profileName)
                return localizedText(QStringLiteral("idle.context.overnight_stopped_in_profile"),
                                     ran + QStringList{*m_profileName});
            return localizedText(QStringLiteral("idle.context.overnight_stopped"), ran);
        }
        if (m_profileName)
            return localizedText(QStringLiteral("idle.context.overnight_in_profile"),
                                 {dayText(started), clock.format(started), *m_profileName});
        return localizedText(QStringLiteral("idle.context.overnight"), {dayText(started), clock.format(started)});
    }
    }
    // Each reason handled above returns, so this is reached only for a value the switch does not
    // list.
    return {};
}

std::optional<QString> IdleQuestion::projectAndTaskText() const
{
    const auto project = m_event.entry ? m_event.entry->project() : nullptr;
    if (!project)
        return std::nullopt;
    if (const auto task = m_event.entry->task())
        return localizedText(QStringLiteral("entry.project_and_task"), {project->name(), task->name()});
    return project->name();
}

QList<IdleQuestion::Choice> IdleQuestion::choices() const
{
    const qint64 away = m_event.idleStart.secsTo(m_event.idleEnd);
    bool keeps = false;
    switch (m_event.reason) {
    case IdleEvent::Reason::idle:
        keeps = true;
        break;
    case IdleEvent::Reason::sleep:
        // The limit is inclusive: a sleep of exactly longestKeptSleepSeconds may still count as
        // work, one second more may not unless the entry cannot be edited.
        keeps = away <= longestKeptSleepSeconds;
        break;
    case IdleEvent::Reason::overnight:
        keeps = false;
        break;
    }
    // A break is offered only within one local day: 12:00 to 12:45 qualifies, 23:50 to 00:10 does
    // not, though it is shorter.
    const bool sameDay = LocalCalendar::localDate(m_event.idleStart) == LocalCalendar::localDate(m_event.idleEnd);
    const QStringList since{momentText(m_event.idleStart)};
    // Back at work before being asked, the user lets go of the time away alone: the timer goes on from
    // their return, and the texts say so instead of a stop.
    const QStringList spell{momentText(m_event.idleStart), momentText(m_event.idleEnd)};
    // About an entry already stopped, each answer says what it does to that entry's time.
    const auto endingDetail = [&](const QString &key) {
        // Being stopped takes precedence over having worked afterwards. The key
        // "idle.action.break.detail" gains "_stopped" or "_back", both with start and end, or
        // stays bare with the start alone.
        if (m_event.entryStopped)
            return localizedText(key + QStringLiteral("_stopped"), spell);
        return m_event.workedAfter ? localizedText(key + QStringLiteral("_back"), spell) : localizedText(key, since);
    };

    QList<Choice> list;
    // Without a way to change the entry, keeping is the one answer that can succeed.
    if (keeps || !m_entryEditable) {
        list << Choice{Answer::keep, localizedText(QStringLiteral("idle.action.count_as_work")),
                       m_event.entryStopped
                           ? localizedText(QStringLiteral("idle.action.count_as_work.detail_stopped"), spell)
                           : localizedText(QStringLiteral("idle.action.count_as_work.detail"), since),
                       QStringLiteral("clock.arrow.circlepath"), QStringLiteral("idle.stillWorking")};
    }
    // Break and discard both change the entry, so neither is offered when it is not editable.
    if (!m_entryEditable)
        return list;
    if (sameDay) {
        list << Choice{Answer::asBreak, localizedText(QStringLiteral("idle.action.break")),
                       endingDetail(QStringLiteral("idle.action.break.detail")), QStringLiteral("cup.and.saucer.fill"),
                       QStringLiteral("idle.break")};
    }
    list << Choice{Answer::discard, localizedText(QStringLiteral("idle.action.discard")),
                   endingDetail(QStringLiteral("idle.action.discard.detail")), QStringLiteral("stop.fill"),
                   QStringLiteral("idle.untracked")};
    return list;
}

// Works from the event passed in and reads none of the question's members. The outcome is returned
// as the model gives it, so showing a refusal is left to the caller.
Outcome IdleQuestion::answer(AppModel &app, const IdleEvent &event, Answer answer)
{
    switch (answer) {
    case Answer::keep:
        return app.keepIdleTime(event);
    case Answer::asBreak:
        return app.resolveIdleAsBreak(event);
    case Answer::discard:
        return app.discardIdleTime(event);
    }
    return Outcome::done();
}

// Events are matched by id, so a copy of the pending event still counts as asked; with nothing
// pending the answer is false.
bool IdleQuestion::isAsked(const AppModel &app, const IdleEvent &event)
{
    return app.pending().idle && app.pending().idle->id == event.id;
}
