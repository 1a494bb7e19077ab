#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class StoreContext;
class StoredClient;
class StoredProject;
class StoredTask;

// Finds or creates clients, projects and tasks by name while one backup is restored, so records that
// carry only names share one record per name. Created records are inserted, never saved. Main thread.
class EntityResolver
{
public:
    // The maps start from the records given; of two with the same key the first wins.
    EntityResolver(StoreContext &context, const std::vector<std::shared_ptr<StoredClient>> &clients = {},
                   const std::vector<std::shared_ptr<StoredProject>> &projects = {});

    // Spaces and tabs trimmed at both ends (line breaks stay), then lower-cased without a locale.
    static QString clientNameKey(const QString &name);
    // Lower-cased without a locale, not trimmed.
    static QString projectNameKey(const QString &name);
    // Case-insensitive without a locale, otherwise exact.
    static bool taskNamesMatch(const QString &a, const QString &b);

    // None for an absent or empty name; otherwise the client of its key, created when new.
    std::shared_ptr<StoredClient> client(const std::optional<QString> &name);
    // The project of the name's key, created (active, in its default colour) when new. A found project
    // without a client takes `client`; one with a client keeps it.
    std::shared_ptr<StoredProject> project(const QString &name, const std::shared_ptr<StoredClient> &client);
    // None for an empty name; otherwise the project's first task of that name, created when missing.
    std::shared_ptr<StoredTask> task(const QString &name, const std::shared_ptr<StoredProject> &project);
    // The project's first task of that name, without creating one.
    std::shared_ptr<StoredTask> existingTask(const QString &name, const std::shared_ptr<StoredProject> &project);

    // Registered under the key, replacing an earlier record with the same key.
    void rememberClient(const std::shared_ptr<StoredClient> &client);
    void rememberProject(const std::shared_ptr<StoredProject> &project);
    std::shared_ptr<StoredProject> projectNamed(const QString &name) const;

private:
    // A project's tasks, read once per project: every later task of the project is made here or was
    // restored before the first look-up.
    std::vector<std::shared_ptr<StoredTask>> &tasksOf(const std::shared_ptr<StoredProject> &project);

    StoreContext &m_context;
    QHash<QString, std::shared_ptr<StoredClient>> m_canonicalClient;
    QHash<QString, std::shared_ptr<StoredProject>> m_projectByName;
    QHash<const StoredProject *, std::vector<std::shared_ptr<StoredTask>>> m_tasksByProject;
};
