#pragma once

#include "quickentry/QuickEntryParser.h"
#include "quickentry/QuickEntryProject.h"
#include "quickentry/QuickEntryTask.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// Ranks projects and tasks against the words of a quick-entry line. Pure functions over the
// records they are given; nothing is filtered out besides what does not match (callers pass the
// projects to choose from, the cache holds active ones only).
namespace QuickEntryParser {

// A query word matches a name word when they are equal, the name word begins with it, or the name
// word has at least three characters and the query word begins with it.
struct ProjectMatch {
    QuickEntryProject project;
    int score = 0;
    int firstMatchedIndex = 0;
    int exactMatches = 0;
};

struct TaskMatch {
    QuickEntryTask task;
    int score = 0;
    int firstMatchedIndex = 0;
    int exactMatches = 0;
};

struct ProjectCandidate {
    QuickEntryProject project;
};

struct TaskCandidate {
    QuickEntryTask task;
};

// Position of each id's first occurrence in the recommended order.
using PreferredRanks = QHash<QUuid, int>;
PreferredRanks preferredRanks(const QList<QUuid> &ids);

// Recommended records first (by rank), then by lower-cased name in code-point order, then by id.
bool preferredOrder(const QUuid &idA, const QString &nameA, const QUuid &idB, const QString &nameB,
                    const PreferredRanks &ranks);

// `query` holds normalized token texts. Code equality scores 100, a name word 10, a client word 4.
std::optional<ProjectMatch> matchProject(const QuickEntryProject &project, const QStringList &query);
std::optional<TaskMatch> matchTask(const QuickEntryTask &task, const QStringList &query);

// Higher score, then earlier first match, then more exact matches, then preferredOrder.
bool matchOrder(const ProjectMatch &a, const ProjectMatch &b, const PreferredRanks &ranks);
bool matchOrder(const TaskMatch &a, const TaskMatch &b, const PreferredRanks &ranks);

// Every word of `query` (the whole line as typed, time and notes included) takes part. No words:
// all projects in preferred order. A negative limit counts as 0; `showAll` ignores the limit.
QList<ProjectCandidate> projectCandidates(const QString &query, const QList<QuickEntryProject> &projects,
                                          const QList<QUuid> &preferredIDs, int limit, bool showAll);

// The words of `query` outside its time part and notes rank the project's tasks.
QList<TaskCandidate> taskCandidates(const QString &query, const QuickEntryProject &project,
                                    const QList<QUuid> &preferredIDs, int limit, bool showAll, const QDateTime &now);

// The task of `project` that the words name best; none without words or without a matching task.
std::optional<QuickEntryTask> bestTaskMatch(const QList<Token> &tokens, const QuickEntryProject &project);

} // namespace QuickEntryParser
