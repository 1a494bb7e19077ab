#pragma once

#include "QuickEntryParser.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

class StoredProject;
class StoredTask;

// Ranks projects and tasks against the words of a quick-entry line. Pure functions that only read
// the records they are given; nothing is left out besides what does not match (callers pass the
// projects to choose from: the cached, active ones). Reading a project's tasks fetches from its
// store and can throw StoreError.
namespace QuickEntryParser {

// A query word matches a name word when they are equal, the name word begins with it, or the name
// word has at least three characters and the query word begins with it.
struct ProjectMatch {
    std::shared_ptr<StoredProject> project;
    int score = 0;
    int firstMatchedIndex = 0;
    int exactMatches = 0;
};

struct TaskMatch {
    std::shared_ptr<StoredTask> task;
    int score = 0;
    int firstMatchedIndex = 0;
    int exactMatches = 0;
};

struct ProjectCandidate {
    std::shared_ptr<StoredProject> project;
};

struct TaskCandidate {
    std::shared_ptr<StoredTask> task;
};

// Position of each id's first occurrence in the recommended order.
using PreferredRanks = QHash<QUuid, int>;
PreferredRanks preferredRanks(const QList<QUuid> &ids);

// Recommended records first (by rank), then by lower-cased name in code-point order, then by id.
bool preferredOrder(const QUuid &idA, const QString &nameA, const QUuid &idB, const QString &nameB,
                    const PreferredRanks &ranks);

// `query` holds normalized token texts. Code equality scores 100, a name word 10, a client word 4.
std::optional<ProjectMatch> matchProject(const std::shared_ptr<StoredProject> &project, const QStringList &query);
std::optional<TaskMatch> matchTask(const std::shared_ptr<StoredTask> &task, const QStringList &query);

// Higher score, then earlier first match, then more exact matches, then preferredOrder.
bool matchOrder(const ProjectMatch &a, const ProjectMatch &b, const PreferredRanks &ranks);
bool matchOrder(const TaskMatch &a, const TaskMatch &b, const PreferredRanks &ranks);

// Every word of `query` (the whole line as typed, time and notes included) takes part. No words:
// all projects in preferred order. A negative limit counts as 0; `showAll` ignores the limit.
QList<ProjectCandidate> projectCandidates(const QString &query,
                                          const std::vector<std::shared_ptr<StoredProject>> &projects,
                                          const QList<QUuid> &preferredIDs, int limit, bool showAll);

// The words of `query` outside its time part and notes rank the project's tasks.
QList<TaskCandidate> taskCandidates(const QString &query, const StoredProject &project,
                                    const QList<QUuid> &preferredIDs, int limit, bool showAll, const QDateTime &now);
// The same over tasks read once and normalized query words, for callers that rank at every keystroke.
QList<TaskCandidate> taskCandidates(const QStringList &query, const std::vector<std::shared_ptr<StoredTask>> &tasks,
                                    const QList<QUuid> &preferredIDs, int limit, bool showAll);

// The task of `project` that the words name best; null without words or without a matching task.
std::shared_ptr<StoredTask> bestTaskMatch(const QList<Token> &tokens, const StoredProject &project);
std::shared_ptr<StoredTask> bestTaskMatch(const QStringList &query,
                                          const std::vector<std::shared_ptr<StoredTask>> &tasks);

} // namespace QuickEntryParser
