/*
 * Builds a catalogue for tests: add() inserts a project with its optional client and tasks into
 * the main context, and task() and list() find them again by project name through the hash.
 * Nothing here commits.
 */
#pragma once

#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "model/TevraSchema.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"

#include <QHash>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

// Projects, clients and tasks in an in-memory store, with ids that sort in the order they are made.
struct CatalogueFixture {
    StoreContainer container{tevraSchemaV3(), StoreContainer::inMemoryPath()};
    // Refers into the container, so it must stay declared after it: members are initialised in
    // declaration order.
    StoreContext &context = container.mainContext();
    QHash<QString, std::shared_ptr<StoredProject>> projects;
    int nextId = 1;

    // Pads the counter to twelve decimal digits, so 10 sorts after 9.
    QUuid newId() { return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(nextId++, 12, 10, QLatin1Char('0'))); }

    // A client name makes a new client on each call, even a repeated one. Reusing a project name
    // replaces the earlier hash entry, though both projects stay in the context.
    std::shared_ptr<StoredProject> add(const QString &name, const std::optional<QString> &code = std::nullopt,
                                       const std::optional<QString> &clientName = std::nullopt,
                                       const QStringList &taskNames = {}, bool active = true)
    {
        std::shared_ptr<StoredClient> client;
        if (clientName) {
            client = StoredClient::init(*clientName, std::nullopt, newId());
            context.insert(client);
        }
        auto project = StoredProject::init(newId(), name, code, client, active, std::nullopt);
        context.insert(project);
        for (const QString &taskName : taskNames)
            context.insert(StoredTask::init(newId(), taskName, project));
        projects.insert(name, project);
        return project;
    }

    // The project must have been added, since its pointer is used unchecked.
    std::shared_ptr<StoredTask> task(const QString &projectName, const QString &taskName) const
    {
        for (const auto &candidate : projects.value(projectName)->tasks()) {
            if (candidate->name() == taskName)
                return candidate;
        }
        return nullptr;
    }

    std::vector<std::shared_ptr<StoredProject>> list(const QStringList &names) const
    {
        std::vector<std::shared_ptr<StoredProject>> result;
        for (const QString &name : names)
            result.push_back(projects.value(name));
        return result;
    }
};
