/*
 * Stands in for the generated data by inserting a single project into the given store context and
 * noting each call by name. Two of the seeders save the context themselves, while
 * `insertSampleData` leaves the save to its caller. The dates passed in are ignored.
 */
#pragma once

#include "core/SampleDataSeeding.h"
#include "model/StoredProject.h"
#include "platform/AppError.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"

#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

// Generated data in miniature: one project named after what made it. `refuseSaving` makes the
// store refuse the demonstration data's save (as a full disk would); `stressTestError` is thrown by
// the stress-test seeding instead of seeding.
struct RecordingSampleData final : SampleDataSeeding {
    QStringList calls;
    bool refuseSaving = false;
    std::optional<QString> stressTestError;
    // Returned as it stands by the stress-test seeding; unless the test sets it, that is an
    // invalid date.
    QDateTime stressTestDay;

    bool seedIfNoProjects(StoreContext &context, const QDateTime &) override
    {
        calls << QStringLiteral("seedIfNoProjects");
        // One existing project of whatever name is enough to skip seeding; the call has been
        // recorded by then.
        if (context.fetchCount<StoredProject>() > 0)
            return false;
        insertProject(context, QStringLiteral("Sample"));
        context.save();
        return true;
    }
    void insertSampleData(StoreContext &context, const QDateTime &) override
    {
        calls << QStringLiteral("insertSampleData");
        // The trigger aborts inserts into the project table at the database itself, so the failure
        // reaches the caller by the store's own error path. Nothing here drops the trigger again.
        if (refuseSaving)
            QSqlQuery(context.container().database())
                .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"StoredProject\" "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        insertProject(context, QStringLiteral("Sample"));
    }
    QDateTime seedStressTestData(StoreContext &context, const QDateTime &) override
    {
        calls << QStringLiteral("seedStressTestData");
        insertProject(context, QStringLiteral("Stress"));
        // Thrown after the insert but before the save, so the caller is left with a context that
        // has already been given the "Stress" project.
        if (stressTestError)
            throw AppError::internal(*stressTestError);
        context.save();
        return stressTestDay;
    }

    static void insertProject(StoreContext &context, const QString &name)
    {
        context.insert(StoredProject::init(QUuid::createUuid(), name, std::nullopt, nullptr, true, std::nullopt));
    }
};
