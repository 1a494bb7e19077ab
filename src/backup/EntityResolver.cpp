/*
 * Turns the names in a backup into shared store records, with one in-memory index each for
 * clients, projects and a project's tasks. A look-up reduces the name to a key, tries the index,
 * and only on a miss creates a record, inserts it into the store context and indexes it, so the
 * next use of the name finds it. Records that are restored by other means have to be registered
 * before their names are looked up, or a second record is created for the same name.
 */
#include "EntityResolver.h"

#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "platform/store/StoreContext.h"

namespace {

bool isTrimmedSpace(QChar c)
{
    // A tab counts as a control character in Unicode, not as a space separator, so it needs its
    // own test. Line breaks fail both tests; a no-break space passes the second.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

EntityResolver::EntityResolver(StoreContext &context, const std::vector<std::shared_ptr<StoredClient>> &clients,
                               const std::vector<std::shared_ptr<StoredProject>> &projects)
    : m_context(context)
{
    for (const auto &client : clients) {
        const QString key = clientNameKey(client->name());
        // Inserting into a QHash replaces the value of an equal key, so this test is what lets the
        // first record win.
        if (!m_canonicalClient.contains(key))
            m_canonicalClient.insert(key, client);
    }
    for (const auto &project : projects) {
        const QString key = projectNameKey(project->name());
        if (!m_projectByName.contains(key))
            m_projectByName.insert(key, project);
    }
}

QString EntityResolver::clientNameKey(const QString &name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isTrimmedSpace(name.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(name.at(end - 1)))
        --end;
    // For example, a tab, "Acme Ltd" and two spaces give "acme ltd"; the inner space stays.
    return name.mid(begin, end - begin).toLower();
}

QString EntityResolver::projectNameKey(const QString &name)
{
    return name.toLower();
}

bool EntityResolver::taskNamesMatch(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

std::shared_ptr<StoredClient> EntityResolver::client(const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return nullptr;
    const QString key = clientNameKey(*name);
    // A missing key yields a null pointer, which here means "not found".
    if (const auto found = m_canonicalClient.value(key))
        return found;
    // The record keeps the name as given, with its case and outer spaces; only the key is
    // normalised.
    auto created = StoredClient::init(*name, std::nullopt, QUuid::createUuid());
    m_context.insert(created);
    m_canonicalClient.insert(key, created);
    return created;
}

std::shared_ptr<StoredProject> EntityResolver::project(const QString &name, const std::shared_ptr<StoredClient> &client)
{
    const QString key = projectNameKey(name);
    if (const auto found = m_projectByName.value(key)) {
        if (!found->client() && client)
            found->setClient(client);
        return found;
    }
    auto created = StoredProject::init(QUuid::createUuid(), name, std::nullopt, client, true,
                                       StoredProject::defaultColorHex(name));
    m_context.insert(created);
    m_projectByName.insert(key, created);
    return created;
}

std::shared_ptr<StoredTask> EntityResolver::task(const QString &name, const std::shared_ptr<StoredProject> &project)
{
    if (name.isEmpty())
        return nullptr;
    // This look-up also loads the project's task list before the new task exists, so the push
    // below is what adds the task to it, once.
    if (auto found = existingTask(name, project))
        return found;
    auto created = StoredTask::init(QUuid::createUuid(), name, project);
    m_context.insert(created);
    tasksOf(project).push_back(created);
    return created;
}

std::shared_ptr<StoredTask> EntityResolver::existingTask(const QString &name,
                                                         const std::shared_ptr<StoredProject> &project)
{
    // The project must not be null, since its tasks are read through the pointer.
    for (const auto &candidate : tasksOf(project)) {
        if (taskNamesMatch(candidate->name(), name))
            return candidate;
    }
    return nullptr;
}

void EntityResolver::rememberClient(const std::shared_ptr<StoredClient> &client)
{
    m_canonicalClient.insert(clientNameKey(client->name()), client);
}

void EntityResolver::rememberProject(const std::shared_ptr<StoredProject> &project)
{
    m_projectByName.insert(projectNameKey(project->name()), project);
}

std::shared_ptr<StoredProject> EntityResolver::projectNamed(const QString &name) const
{
    return m_projectByName.value(projectNameKey(name));
}

// The reference points into the hash, so don't hold it across a call for another project, whose
// insertion may move the entries. The raw pointer used as key does not keep the project alive.
std::vector<std::shared_ptr<StoredTask>> &EntityResolver::tasksOf(const std::shared_ptr<StoredProject> &project)
{
    auto found = m_tasksByProject.find(project.get());
    if (found == m_tasksByProject.end())
        found = m_tasksByProject.insert(project.get(), project->tasks());
    return *found;
}
