/*
 * Fills a store context with demo records. The catalogue goes in first, because the days look up
 * their projects and tasks in the maps it returns; then each recent workday takes one plan, has it
 * laid out into spans, and each span becomes an entry or a break. Inserting and saving are
 * separate steps, and the start-up path first checks that the store has no project.
 */
#include "SampleData.h"

#include "model/BreakKind.h"
#include "model/StoredBreak.h"
#include "model/StoredClient.h"
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/AppError.h"
#include "platform/store/StoreContext.h"
#include "prefs/Log.h"
#include "text/ColorHelpers.h"
#include "time/DayKey.h"
#include "time/Weekday.h"

#include <QHash>

namespace SampleData {

namespace {

// Maps from the catalogue numbers to the inserted records. Tasks are keyed by project first, since
// task number 11 occurs in three projects.
struct Catalogue {
    QHash<int, std::shared_ptr<StoredProject>> projects;
    QHash<int, QHash<int, std::shared_ptr<StoredTask>>> tasks;
};

Catalogue insertCatalogue(StoreContext &context)
{
    Catalogue catalogue;
    QHash<QString, std::shared_ptr<StoredClient>> clients;
    for (const ProjectDef &def : projectDefs()) {
        // Clients are matched by their localized name, so projects that share one get the same
        // record.
        if (clients.contains(def.client))
            continue;
        auto client = StoredClient::init(def.client, std::nullopt, QUuid::createUuid());
        context.insert(client);
        clients.insert(def.client, client);
    }
    for (const ProjectDef &def : projectDefs()) {
        auto project = StoredProject::init(QUuid::createUuid(), def.name, def.code, clients.value(def.client), true,
                                           defaultProjectColorHex(def.name));
        context.insert(project);
        // Each task joins the project's task list, in order, as it is created.
        for (const ProjectDef::Task &task : def.tasks) {
            auto record = StoredTask::init(QUuid::createUuid(), task.name, project);
            context.insert(record);
            catalogue.tasks[def.id].insert(task.id, record);
        }
        catalogue.projects.insert(def.id, project);
    }
    return catalogue;
}

void insertDay(StoreContext &context, const Catalogue &catalogue, QDate day, const DayPlan &fullPlan,
               const QDateTime &now, const LocalCalendar &calendar)
{
    // Items of unknown projects are dropped before the layout: they take no draws and leave no gap.
    DayPlan plan;
    for (const PlannedItem &item : fullPlan) {
        if (catalogue.projects.contains(item.projectNumber))
            plan.push_back(item);
    }
    const QString key = dayKey(day);
    for (const DaySpan &span : daySpans(day, plan, now, calendar)) {
        if (span.kind == DaySpan::Kind::lunch) {
            context.insert(
                StoredBreak::init(QUuid::createUuid(), key, span.start, span.end, std::nullopt, BreakKind::lunch));
            continue;
        }
        // The index counts in the filtered plan, the one given to daySpans; in fullPlan it would
        // point at the wrong item after a dropped one.
        const PlannedItem &item = plan[span.item];
        auto entry = StoredEntry::init(QUuid::createUuid(), key, span.start, span.end, item.note, false);
        entry->setProject(catalogue.projects.value(item.projectNumber));
        // An unknown task number yields a null task, and the entry is inserted all the same.
        entry->setTask(catalogue.tasks.value(item.projectNumber).value(item.taskNumber));
        context.insert(entry);
    }
}

} // namespace

void insert(StoreContext &context, const QDateTime &now)
{
    const LocalCalendar calendar = LocalCalendar::user();
    const Catalogue catalogue = insertCatalogue(context);
    const auto days = recentWorkdays(now, calendar);
    const auto &plans = dayPlans();
    // Plans repeat by position: with ten plans, the workday at position 12 uses plan 2.
    for (size_t position = 0; position < days.size(); ++position)
        insertDay(context, catalogue, calendar.localDate(days[position]), plans[position % plans.size()], now,
                  calendar);
}

void seed(StoreContext &context, const QDateTime &now)
{
    insert(context, now);
    try {
        context.save();
    } catch (const AppError &error) {
        qCWarning(Log::store) << "Saving the sample data failed:" << error.logDescription();
    }
}

bool seedIfNoProjects(StoreContext &context, const QDateTime &now)
{
    qint64 projects = 0;
    try {
        projects = context.fetchCount<StoredProject>();
    } catch (const AppError &error) {
        // A store that cannot be counted may hold data: never add the demo catalogue to it.
        qCWarning(Log::store) << "Counting projects before seeding failed:" << error.logDescription();
        return false;
    }
    if (projects > 0)
        return false;
    seed(context, now);
    // The result tells that records were inserted; a failed save has only been logged by seed.
    return true;
}

std::vector<QDateTime> recentWorkdays(const QDateTime &now, const LocalCalendar &calendar)
{
    const QDate today = calendar.localDate(now);
    if (!today.isValid())
        return {};
    // addMonths falls back to the last day of a shorter month: from 31 March the run starts on 28
    // or 29 February.
    const QDate first = today.addMonths(-1);
    if (!first.isValid())
        return {calendar.startOfDay(today)};
    std::vector<QDateTime> days;
    // Today is included, so the last day may still be running; its spans are cut at now.
    for (QDate day = first; day.isValid() && day <= today; day = day.addDays(1)) {
        const int weekday = storedWeekdayFromQt(day.dayOfWeek());
        if (weekday != 1 && weekday != 7)
            days.push_back(calendar.startOfDay(day));
    }
    return days;
}

} // namespace SampleData
