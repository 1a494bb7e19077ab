#pragma once

// The benchmark profile: 100,000 entries over ten years, 50 projects and 500 tasks, and one entry
// running on the day after the last. Built once per run in a temporary folder.
#include "model/StoredEntry.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/TevraSchema.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "time/DayKey.h"

#include <QTemporaryDir>

namespace bench {

inline const QDate firstDay(2015, 1, 1);
inline constexpr int entryCount = 100000;
inline constexpr int dayCount = 3652;

inline std::shared_ptr<StoredEntry> makeEntry(int i, const std::shared_ptr<StoredProject> &project,
                                              const std::shared_ptr<StoredTask> &task)
{
    const QDate day = firstDay.addDays(qint64(i) * dayCount / entryCount);
    const QDateTime start = QDateTime(day, QTime(8, 0), Qt::UTC).addSecs((i % 27) * 1200);
    auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(day), start, start.addSecs(900));
    entry->setProject(project);
    entry->setTask(task);
    return entry;
}

// Fills an empty store with the benchmark profile's projects, tasks and entries.
inline void fillProfile(StoreContext &context)
{
    std::vector<std::shared_ptr<StoredProject>> projects;
    std::vector<std::shared_ptr<StoredTask>> tasks;
    for (int p = 0; p < 50; ++p) {
        projects.push_back(StoredProject::init(QUuid::createUuid(), QStringLiteral("Project %1").arg(p), std::nullopt,
                                               nullptr, true, std::nullopt));
        context.insert(projects.back());
        for (int t = 0; t < 10; ++t) {
            tasks.push_back(StoredTask::init(QUuid::createUuid(), QStringLiteral("Task %1").arg(t), projects.back()));
            context.insert(tasks.back());
        }
    }
    for (int i = 0; i < entryCount; ++i) {
        context.insert(makeEntry(i, projects[size_t(i % 500 / 10)], tasks[size_t(i % 500)]));
        if (i % 10000 == 9999)
            context.save();
    }
    auto running = StoredEntry::initRunning(QUuid::createUuid(), dayKey(firstDay.addDays(dayCount)),
                                            QDateTime(firstDay.addDays(dayCount), QTime(9, 0), Qt::UTC));
    context.insert(running);
    context.save();
}

// The profile store, built once per run.
struct Profile {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("profile.store"));

    Profile()
    {
        StoreContainer container(tevraSchemaV3(), path);
        fillProfile(container.mainContext());
    }
};

inline Profile &profile()
{
    static Profile instance;
    return instance;
}

} // namespace bench
