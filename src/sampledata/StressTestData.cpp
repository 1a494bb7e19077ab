/*
 * Fills a store with a large work history: first a catalogue of clients, projects and tasks, then
 * entries and lunch breaks for the weekdays before today. The seed function gathers the dates
 * newest first and hands each to insertDay with its place in the list. The date's schedule gives
 * the times, while the place picks projects and tasks. Everything goes into one context that is
 * saved once at the end, so a date that can't be computed throws before the save.
 */
#include "StressTestData.h"

#include "SampleDaySchedule.h"
#include "model/BreakKind.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "text/ColorHelpers.h"
#include "time/DayKey.h"
#include "time/LocalDateTime.h"
#include "time/Weekday.h"

#include <QLocale>
#include <QTimeZone>
#include <array>

namespace StressTestData {

namespace {

// Calendar days looked back over, not weekdays: 1000 days are 142 full weeks and 6 more days,
// which gives 714 or 715 weekdays and so 3570 or 3575 entries.
constexpr int dayRange = 1000;
constexpr int clientCount = 9;
constexpr int projectCount = 45;
constexpr int tasksPerProject = 10;
constexpr int blocksPerDay = 5;

// The same index in both lists means the same project, so the two must be filled in step.
struct Catalogue {
    std::vector<std::shared_ptr<StoredProject>> projects;
    std::vector<std::array<std::shared_ptr<StoredTask>, tasksPerProject>> tasks;
};

Catalogue insertCatalogue(StoreContext &context)
{
    const QLocale locale;
    std::vector<std::shared_ptr<StoredClient>> clients;
    for (int n = 1; n <= clientCount; ++n) {
        auto client = StoredClient::init(localizedText(QStringLiteral("stress_test.client_name"), {locale.toString(n)}),
                                         QStringLiteral("STC-%1").arg(n), QUuid::createUuid());
        context.insert(client);
        clients.push_back(client);
    }
    Catalogue catalogue;
    catalogue.tasks.resize(projectCount);
    for (int n = 1; n <= projectCount; ++n) {
        const QString name = localizedText(QStringLiteral("stress_test.project_name"), {locale.toString(n)});
        // Clients are dealt out in turn: projects 1, 10, 19, 28 and 37 share client 1, and each
        // client gets five projects.
        auto project = StoredProject::init(QUuid::createUuid(), name, QString::asprintf("ST-%02d", n),
                                           clients[size_t((n - 1) % clientCount)], true, defaultProjectColorHex(name));
        context.insert(project);
        for (int t = 1; t <= tasksPerProject; ++t) {
            auto task =
                StoredTask::init(QUuid::createUuid(),
                                 localizedText(QStringLiteral("stress_test.task_name"), {locale.toString(t)}), project);
            context.insert(task);
            catalogue.tasks[size_t(n - 1)][size_t(t - 1)] = task;
        }
        catalogue.projects.push_back(project);
    }
    return catalogue;
}

// Wall times of the local calendar. The zone's own rules answer the same as the C library's local
// time, without the file checks each of its conversions makes (thousands of them per run).
class WallClock
{
public:
    explicit WallClock(const LocalCalendar &calendar) : m_calendar(calendar), m_zone(QTimeZone::systemTimeZone()) {}

    QDateTime at(QDate day, QTime time) const
    {
        return m_zone.isValid() ? resolveDateTime(day, time, m_zone) : m_calendar.dateAt(day, time);
    }

private:
    const LocalCalendar &m_calendar;
    QTimeZone m_zone;
};

// Turns minutes after midnight into a wall time: 545 gives 09:05. Below zero or from 1440 on the
// QTime is invalid and the call throws, so no block can run past midnight.
QDateTime pointAt(QDate day, int minutes, const WallClock &clock)
{
    const QTime time(minutes / 60, minutes % 60);
    const QDateTime point = time.isValid() && day.isValid() ? clock.at(day, time) : QDateTime();
    if (!point.isValid())
        throw SeedError::dateCalculationFailed();
    return point;
}

// Lays out one day with a cursor in minutes after midnight. The varying lengths come from this
// date's schedule, so the order of the calls on it is part of the result: an added or moved draw
// changes the times after it.
void insertDay(StoreContext &context, const Catalogue &catalogue, QDate day, int position, const WallClock &clock)
{
    SampleData::DaySchedule schedule(day);
    const int gap0 = 5 * int(schedule.draw() % 4) + 5;
    const int gap1 = 5 * int(schedule.draw() % 4) + 5;
    // The morning's work time without its two gaps. With a start at 540, lunch at 750 and gaps of
    // 10 and 15, 185 minutes remain and a third is 61; if the first two blocks come out at 60 and
    // 65, the last gets 60 and ends at 750.
    const int available = (schedule.lunchStartMinutes - schedule.startMinutes) - (gap0 + gap1);
    const int third = available / 3;
    std::array<int, blocksPerDay> blocks{};
    blocks[0] = schedule.jitteredMinutes(third);
    blocks[1] = schedule.jitteredMinutes(third);
    // The morning ends exactly at the planned lunch.
    blocks[2] = available - blocks[0] - blocks[1];
    blocks[3] = schedule.jitteredMinutes(90);
    blocks[4] = schedule.jitteredMinutes(120);

    const QString key = dayKey(day);
    int cursor = schedule.startMinutes;
    for (int block = 0; block < blocksPerDay; ++block) {
        const QDateTime start = pointAt(day, cursor, clock);
        const int endMinutes = cursor + blocks[size_t(block)];
        const QDateTime end = pointAt(day, endMinutes, clock);

        // Entries walk through the projects one by one, and each project to its next task per cycle.
        const int number = blocksPerDay * position + block;
        // Entry 44 gets project 44 with task 0, entry 45 project 0 with task 1; after 450 entries,
        // or 90 days, the pairs repeat.
        const auto project = size_t(number % projectCount);
        const auto task = size_t((number / projectCount) % tasksPerProject);
        auto entry = StoredEntry::init(QUuid::createUuid(), key, start, end, std::nullopt, number % 5 == 0);
        entry->setProject(catalogue.projects[project]);
        entry->setTask(catalogue.tasks[project][task]);
        context.insert(entry);

        switch (block) {
        case 0:
            cursor = endMinutes + gap0;
            break;
        case 1:
            cursor = endMinutes + gap1;
            break;
        case 2:
            // The lunch time passes even when no break is recorded, so the afternoon's start
            // doesn't depend on this flag.
            if (schedule.logsLunch)
                context.insert(StoredBreak::init(QUuid::createUuid(), key, end,
                                                 end.addSecs(qint64(schedule.lunchMinutes) * 60), std::nullopt,
                                                 BreakKind::lunch));
            cursor = endMinutes + schedule.lunchMinutes;
            break;
        default:
            cursor = endMinutes + 5 * int(schedule.draw() % 4) + 5;
            break;
        }
    }
}

std::vector<QDate> workdayDates(const QDateTime &now, const LocalCalendar &calendar)
{
    const QDate today = calendar.localDate(now);
    std::vector<QDate> days;
    for (int k = 1; k <= dayRange; ++k) {
        const QDate day = today.addDays(-k);
        if (!day.isValid())
            throw SeedError::dateCalculationFailed();
        const int weekday = storedWeekdayFromQt(day.dayOfWeek());
        if (weekday >= 2 && weekday <= 6)
            days.push_back(day);
    }
    return days;
}

QDateTime startOf(QDate day, const LocalCalendar &calendar)
{
    const QDateTime start = calendar.startOfDay(day);
    if (!start.isValid())
        throw SeedError::dateCalculationFailed();
    return start;
}

} // namespace

// Takes the same dates in the same order as seed, so the first element is the start that seed
// returns.
std::vector<QDateTime> workdays(const QDateTime &now, const LocalCalendar &calendar)
{
    std::vector<QDateTime> starts;
    for (const QDate day : workdayDates(now, calendar))
        starts.push_back(startOf(day, calendar));
    return starts;
}

QDateTime seed(StoreContext &context, const QDateTime &now, const LocalCalendar &calendar)
{
    const auto days = workdayDates(now, calendar);
    if (days.empty())
        throw SeedError::dateCalculationFailed();
    // Computed before anything is inserted, so a failure here leaves the context untouched.
    const QDateTime newest = startOf(days.front(), calendar);
    const Catalogue catalogue = insertCatalogue(context);
    const WallClock clock(calendar);
    // Position 0 is the newest day, so the walk through the projects runs back in time. A date's
    // project and task shift as today moves on, though its times don't.
    for (size_t position = 0; position < days.size(); ++position)
        insertDay(context, catalogue, days[position], int(position), clock);
    context.save();
    return newest;
}

} // namespace StressTestData
