/*
 * Scores projects and tasks against the words of a quick-entry line and sorts them into the order
 * in which they are offered. Names and queries go through the same tokenizer, each query word
 * earns points for the field it hits, and ties fall through a fixed chain of comparisons. The
 * template ranked does this for both kinds of record and cuts the sorted rows to the limit, while
 * bestTaskMatch uses the same score and order to pick a single task. No state is kept between
 * calls, so callers pass in the preferred IDs each time.
 */
#include "QuickEntryMatching.h"

#include "model/StoredClient.h"
#include "model/StoredProject.h"
#include "model/StoredTask.h"
#include "text/CharacterText.h"
#include "text/UuidText.h"

#include <algorithm>
#include <climits>

namespace {

using namespace QuickEntryParser;

// The weights rank the fields: one code hit beats nine name hits and ties with ten, and one name
// hit (10) beats two client hits (8) but not three (12).
constexpr int codePoints = 100;
constexpr int namePoints = 10;
constexpr int clientPoints = 4;
constexpr qsizetype reversePrefixMinimum = 3;

// Both sides of a comparison use the normalized form of the tokens, so words can be compared
// directly.
QStringList words(const QList<Token> &tokens)
{
    QStringList result;
    result.reserve(tokens.size());
    for (const Token &token : tokens)
        result.append(token.normalized);
    return result;
}

QStringList words(const QString &text)
{
    return words(tokenize(text));
}

// A word matches in both directions. "web" finds "website" as a prefix, and "websites" finds
// "website" because the typed word may also run past the name word. The second direction needs a
// name word of at least three characters; otherwise a short one such as "al" would match "also".
bool wordMatches(const QString &queryWord, const QString &nameWord)
{
    if (queryWord == nameWord || CharacterText::startsWithCharacters(nameWord, queryWord))
        return true;
    return CharacterText::characterCount(nameWord) >= reversePrefixMinimum
           && CharacterText::startsWithCharacters(queryWord, nameWord);
}

// The result points into nameWords, so that list must outlive it; null means that no word matched.
const QString *firstMatchingWord(const QString &queryWord, const QStringList &nameWords)
{
    for (const QString &nameWord : nameWords) {
        if (wordMatches(queryWord, nameWord))
            return &nameWord;
    }
    return nullptr;
}

// What preferredOrder compares, computed once per record rather than once per comparison.
struct OrderKey {
    int rank = INT_MAX; // no rank comes after every rank
    QString name;       // lower-cased, canonical
    QString idText;     // upper-case canonical UUID text
};

OrderKey orderKey(const QUuid &id, const QString &name, const PreferredRanks &ranks)
{
    return OrderKey{ranks.value(id, INT_MAX), CharacterText::canonical(name.toLower()), uuidUpper(id)};
}

// The ID text settles equal ranks and names, so two records with the same name keep a definite
// order whatever order they came in.
bool keyBefore(const OrderKey &a, const OrderKey &b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (const int byName = CharacterText::compareCodePoints(a.name, b.name); byName != 0)
        return byName < 0;
    return CharacterText::compareCodePoints(a.idText, b.idText) < 0;
}

// Compares score, then how early in the query the first hit came, then the number of exact words,
// and last the order key. For "web design", a record matching just "web" and one matching just
// "design" both score 10; the first wins because its hit is at index 0 and not 1.
template <typename Match>
bool matchBefore(const Match &a, const OrderKey &aKey, const Match &b, const OrderKey &bKey)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.firstMatchedIndex != b.firstMatchedIndex)
        return a.firstMatchedIndex < b.firstMatchedIndex;
    if (a.exactMatches != b.exactMatches)
        return a.exactMatches > b.exactMatches;
    return keyBefore(aKey, bKey);
}

// A negative limit counts as 0. With 12 rows and a limit of 5 the result is 5, or 12 with showAll.
qsizetype rowCount(qsizetype available, int limit, bool showAll)
{
    return showAll ? available : std::min(available, qsizetype(std::max(limit, 0)));
}

// Matches (or, without query words, every record) sorted and cut to the limit.
template <typename Record, typename Match, typename MatchFunction>
std::vector<std::shared_ptr<Record>> ranked(const std::vector<std::shared_ptr<Record>> &records,
                                            const QStringList &query, const QList<QUuid> &preferredIDs, int limit,
                                            bool showAll, MatchFunction match)
{
    const PreferredRanks ranks = preferredRanks(preferredIDs);
    QList<std::pair<Match, OrderKey>> rows;
    for (const std::shared_ptr<Record> &record : records) {
        if (!record)
            continue;
        // Without query words nothing is filtered out. The match then only carries the record, and
        // the sort below looks at the key alone.
        if (query.isEmpty())
            rows.append({Match{record}, orderKey(record->id(), record->name(), ranks)});
        else if (auto found = match(record, query))
            rows.append({std::move(*found), orderKey(record->id(), record->name(), ranks)});
    }
    if (query.isEmpty()) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto &a, const auto &b) { return keyBefore(a.second, b.second); });
    } else {
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
            return matchBefore(a.first, a.second, b.first, b.second);
        });
    }
    std::vector<std::shared_ptr<Record>> result;
    // The cut comes after the sort, so the limit drops the lowest rows and not the last ones read.
    const qsizetype count = rowCount(rows.size(), limit, showAll);
    result.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        // The two match types name their record differently, so only the branch for this record
        // type may be compiled.
        if constexpr (std::is_same_v<Record, StoredProject>)
            result.push_back(rows.at(i).first.project);
        else
            result.push_back(rows.at(i).first.task);
    }
    return result;
}

} // namespace

namespace QuickEntryParser {

PreferredRanks preferredRanks(const QList<QUuid> &ids)
{
    PreferredRanks ranks;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // The first position of a repeated ID counts: A, B, A, C gives A 0, B 1 and C 3. The cap
        // stays one below INT_MAX, which orderKey uses for unlisted records, so a listed record
        // still comes first.
        if (!ranks.contains(ids.at(i)))
            ranks.insert(ids.at(i), int(std::min<qsizetype>(i, INT_MAX - 1)));
    }
    return ranks;
}

bool preferredOrder(const QUuid &idA, const QString &nameA, const QUuid &idB, const QString &nameB,
                    const PreferredRanks &ranks)
{
    return keyBefore(orderKey(idA, nameA, ranks), orderKey(idB, nameB, ranks));
}

std::optional<ProjectMatch> matchProject(const std::shared_ptr<StoredProject> &project, const QStringList &query)
{
    if (query.isEmpty() || !project)
        return std::nullopt;
    const QStringList nameWords = words(project->name());
    const std::shared_ptr<StoredClient> client = project->client();
    const QStringList clientWords = client ? words(client->name()) : QStringList();
    const std::optional<QString> projectCode = project->code();
    // Lower-cased and canonical like the query words. Unlike a name, the code has to be equal as a
    // whole; a prefix earns nothing.
    const QString code = projectCode ? CharacterText::canonical(projectCode->toLower()) : QString();

    ProjectMatch match{project};
    bool matched = false;
    // Each query word scores once, in the first field that matches, from most to fewest points.
    // For "acme web" and a project "website" of client "acme", the first word gives 4 points and
    // an exact match, the second gives 10 as a prefix, so the score is 14 with first index 0.
    for (qsizetype i = 0; i < query.size(); ++i) {
        const QString &queryWord = query.at(i);
        if (!code.isEmpty() && queryWord == code) {
            match.score += codePoints;
            match.exactMatches += 1;
        } else if (const QString *nameWord = firstMatchingWord(queryWord, nameWords)) {
            match.score += namePoints;
            match.exactMatches += queryWord == *nameWord ? 1 : 0;
        } else if (const QString *clientWord = firstMatchingWord(queryWord, clientWords)) {
            match.score += clientPoints;
            match.exactMatches += queryWord == *clientWord ? 1 : 0;
        } else {
            // A word that matches nothing costs no points and does not rule the project out, so
            // one hit is enough.
            continue;
        }
        // This is the position in the query, not in the name; later hits leave it alone.
        if (!matched)
            match.firstMatchedIndex = int(std::min<qsizetype>(i, INT_MAX));
        matched = true;
    }
    if (!matched || match.score <= 0)
        return std::nullopt;
    return match;
}

// Works like matchProject with names only, so the score is ten times the number of matched query
// words. "fix login" against "login page" scores 10 with first index 1 and one exact match.
std::optional<TaskMatch> matchTask(const std::shared_ptr<StoredTask> &task, const QStringList &query)
{
    if (query.isEmpty() || !task)
        return std::nullopt;
    const QStringList nameWords = words(task->name());

    TaskMatch match{task};
    bool matched = false;
    for (qsizetype i = 0; i < query.size(); ++i) {
        const QString *nameWord = firstMatchingWord(query.at(i), nameWords);
        if (!nameWord)
            continue;
        match.score += namePoints;
        match.exactMatches += query.at(i) == *nameWord ? 1 : 0;
        if (!matched)
            match.firstMatchedIndex = int(std::min<qsizetype>(i, INT_MAX));
        matched = true;
    }
    if (!matched || match.score <= 0)
        return std::nullopt;
    return match;
}

// Builds both order keys on every call, which suits single comparisons; ranked computes them once
// per record because a sort compares each record many times.
bool matchOrder(const ProjectMatch &a, const ProjectMatch &b, const PreferredRanks &ranks)
{
    return matchBefore(a, orderKey(a.project->id(), a.project->name(), ranks), b,
                       orderKey(b.project->id(), b.project->name(), ranks));
}

bool matchOrder(const TaskMatch &a, const TaskMatch &b, const PreferredRanks &ranks)
{
    return matchBefore(a, orderKey(a.task->id(), a.task->name(), ranks), b,
                       orderKey(b.task->id(), b.task->name(), ranks));
}

QList<ProjectCandidate> projectCandidates(const QString &query,
                                          const std::vector<std::shared_ptr<StoredProject>> &projects,
                                          const QList<QUuid> &preferredIDs, int limit, bool showAll)
{
    QList<ProjectCandidate> candidates;
    // The vector returned by ranked lives until the loop ends, so its pointers can be moved out.
    for (auto &project :
         ranked<StoredProject, ProjectMatch>(projects, words(query), preferredIDs, limit, showAll, matchProject))
        candidates.append({std::move(project)});
    return candidates;
}

QList<TaskCandidate> taskCandidates(const QStringList &query, const std::vector<std::shared_ptr<StoredTask>> &tasks,
                                    const QList<QUuid> &preferredIDs, int limit, bool showAll)
{
    QList<TaskCandidate> candidates;
    for (auto &task : ranked<StoredTask, TaskMatch>(tasks, query, preferredIDs, limit, showAll, matchTask))
        candidates.append({std::move(task)});
    return candidates;
}

QList<TaskCandidate> taskCandidates(const QString &query, const StoredProject &project,
                                    const QList<QUuid> &preferredIDs, int limit, bool showAll, const QDateTime &now)
{
    // Only the tokens that parse yields at the given time are matched, not the raw query. Reading
    // the tasks can throw AppError, which passes on to the caller.
    return taskCandidates(words(parse(query, now, QString()).tokens), project.tasks(), preferredIDs, limit, showAll);
}

std::shared_ptr<StoredTask> bestTaskMatch(const QStringList &query,
                                          const std::vector<std::shared_ptr<StoredTask>> &tasks)
{
    if (query.isEmpty())
        return nullptr;
    // Preferences play no part here: with no ranks, full ties are settled by name and then by ID.
    const PreferredRanks noRanks;
    std::optional<TaskMatch> best;
    for (const std::shared_ptr<StoredTask> &task : tasks) {
        auto match = matchTask(task, query);
        // A null task yields no match and is skipped. The best one is replaced only by a match
        // that sorts strictly before it, and null is returned if none matched.
        if (match && (!best || matchOrder(*match, *best, noRanks)))
            best = std::move(match);
    }
    return best ? best->task : nullptr;
}

std::shared_ptr<StoredTask> bestTaskMatch(const QList<Token> &tokens, const StoredProject &project)
{
    return bestTaskMatch(words(tokens), project.tasks());
}

} // namespace QuickEntryParser
