/*
 * Exercises the value that remembers which groups of a Harvest time entry (notes, assignment,
 * time) were edited locally, along with the value each had before the edit. The cases follow that
 * value through its life: record() marks a group from a before/after pair, encoded() and decode()
 * carry it through JSON, merged() combines local and remote entries by it, and patch() turns it
 * into a request body. What matters in merging and patching is whether a group is present; its
 * stored base is only compared when another edit is recorded. Each case builds its own values, so
 * the order of the tests has no effect.
 */
#include "TestRegistry.h"
#include "net/JsonDecodingError.h"
#include "sync/harvest/HarvestPendingChanges.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Changes = HarvestPendingChanges;
// QTest passes data columns through QVariant, so the types named in addColumn and QFETCH must be
// known to the meta-type system.
Q_DECLARE_METATYPE(HarvestPendingChanges)
Q_DECLARE_METATYPE(std::optional<HarvestPendingChanges>)
Q_DECLARE_METATYPE(HarvestTimeEntryWrite)

namespace {

// The defaults are the unedited entry that the record cases start from. A case that changes one
// argument therefore differs from write() in one group only; a nullopt end stands for a running
// timer.
HarvestTimeEntryWrite write(const QString &notes = QStringLiteral("Design"), qint64 project = 10, qint64 task = 20,
                            const QString &day = QStringLiteral("2025-03-10"),
                            const std::optional<QString> &start = QStringLiteral("9:00am"),
                            const std::optional<QString> &end = QStringLiteral("10:00am"))
{
    HarvestTimeEntryWrite value;
    value.projectId = project;
    value.taskId = task;
    value.spentDate = day;
    value.startedTime = start;
    value.endedTime = end;
    value.notes = notes;
    return value;
}

// QJsonObject returns its keys sorted, so expected lists must be alphabetical. Text that doesn't
// parse, or isn't an object, gives an empty list just as "{}" does.
QStringList keysOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object().keys();
}

} // namespace

class HarvestPendingChangesTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesTheStoredForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Changes>("expected");
        QTest::newRow("empty object") << QByteArray("{}") << Changes{};
        QTest::newRow("notes") << QByteArray(R"({"notes":"Old"})") << Changes{QStringLiteral("Old"), {}, {}};
        // An empty string is a real base: the notes were blank before the edit. It has to stay
        // distinct from an absent key, which means that the notes were not edited.
        QTest::newRow("empty notes are a base") << QByteArray(R"({"notes":""})") << Changes{QString(), {}, {}};
        QTest::newRow("null like absent") << QByteArray(R"({"notes":null,"assignment":null,"time":null})") << Changes{};
        QTest::newRow("unknown key ignored")
            << QByteArray(R"({"version":3,"notes":"x"})") << Changes{QStringLiteral("x"), {}, {}};
        // 9007199254740993 is 2^53 + 1, which a double can't hold; read through one it would come
        // back as 9007199254740992 and name another project. The task id covers the lowest qint64.
        QTest::newRow("ids beyond 2^53 exact")
            << QByteArray(R"({"assignment":{"projectID":9007199254740993,"taskID":-9223372036854775808}})")
            << Changes{{}, Changes::Assignment{9007199254740993LL, std::numeric_limits<qint64>::min()}, {}};
        // Within a time group a null end is legal and means no end, whereas a missing day is
        // refused below.
        QTest::newRow("time without end")
            << QByteArray(R"({"time":{"day":"2025-03-10","start":"9:00am","end":null}})")
            << Changes{{}, {}, Changes::TimeRange{QStringLiteral("2025-03-10"), QStringLiteral("9:00am"), {}}};
    }
    void decodesTheStoredForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(Changes, expected);
        QCOMPARE(Changes::decode(json), expected);
    }

    // A group is either absent or null as a whole, or complete. Half a group must throw, because a
    // guessed day or id would pass for a genuine base.
    void refusesDamagedData_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{\"notes\":");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("missing day") << QByteArray(R"({"time":{"start":"9:00am"}})");
        QTest::newRow("missing taskID") << QByteArray(R"({"assignment":{"projectID":1}})");
        QTest::newRow("fractional id") << QByteArray(R"({"assignment":{"projectID":1.5,"taskID":2}})");
        QTest::newRow("notes not text") << QByteArray(R"({"notes":5})");
    }
    void refusesDamagedData()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError, Changes::decode(json));
    }

    void encodesOnlyPresentGroupsAndRoundTrips()
    {
        const Changes changes{QStringLiteral("Old"), Changes::Assignment{9007199254740993LL, 2},
                              Changes::TimeRange{QStringLiteral("2025-03-10"), QStringLiteral("9:00am"), {}}};
        const QByteArray json = changes.encoded();
        QVERIFY(json.contains(R"("projectID":9007199254740993)"));
        // Absent groups and the absent end are left out instead of written as null, although
        // decode() accepts both forms.
        QVERIFY(!json.contains("null"));
        QVERIFY(!json.contains("\"end\""));
        QCOMPARE(Changes::decode(json), changes);
        QCOMPARE(Changes{}.encoded(), QByteArray("{}"));
    }

    void recordKeepsTheFirstBaseAndDropsMarksThatAreUndone()
    {
        Changes changes;
        // The first argument is the entry before the edit, the second the entry after it. Only the
        // groups that differ between the two can gain a mark.
        changes.record(write(), write(QStringLiteral("Second")));
        QCOMPARE(changes, (Changes{QStringLiteral("Design"), {}, {}}));
        changes.record(write(QStringLiteral("Second")), write(QStringLiteral("Third")));
        QCOMPARE(changes.notes, QStringLiteral("Design"));
        // Notes went Design, Second, Third and are now Design again. That equals the kept base, so
        // nothing is left to push and the mark goes.
        changes.record(write(QStringLiteral("Third")), write());
        QVERIFY(changes.isEmpty());

        // Two start edits keep the range from before the first; a third back to it clears the mark.
        const auto at = [](const QString &start) {
            return write(QStringLiteral("Design"), 10, 20, "2025-03-10", start);
        };
        changes.record(at("9:00am"), at("9:15am"));
        changes.record(at("9:15am"), at("9:30am"));
        QCOMPARE(changes.time->start, QStringLiteral("9:00am"));
        changes.record(at("9:30am"), at("9:00am"));
        QVERIFY(changes.isEmpty());

        // A task change marks the assignment with both old ids.
        changes.record(write(), write(QStringLiteral("Design"), 10, 21));
        // Project and task form one group: the project stayed 10, yet its id is stored with the
        // old task 20.
        QCOMPARE(changes.assignment, (Changes::Assignment{10, 20}));
        QVERIFY(!changes.notes && !changes.time);
    }

    void mergedTakesMarkedGroupsFromLocal()
    {
        const HarvestTimeEntryWrite local = write(QStringLiteral("Local"), 1, 2, "2025-03-11", "8:00am", "9:00am");
        const HarvestTimeEntryWrite remote = write(QStringLiteral("Remote"), 3, 4, "2025-03-10", "1:00pm", {});
        // The range in the change set is empty on purpose. Its presence alone selects local day,
        // start and end; had merged() used the base, the result would have blank times.
        const HarvestTimeEntryWrite onlyTime = Changes{{}, {}, Changes::TimeRange{}}.merged(local, remote);
        QCOMPARE(onlyTime, write(QStringLiteral("Remote"), 3, 4, "2025-03-11", "8:00am", "9:00am"));
        const HarvestTimeEntryWrite all =
            Changes{QString(), Changes::Assignment{}, Changes::TimeRange{}}.merged(local, remote);
        QCOMPARE(all, local);
        QCOMPARE(Changes{}.merged(local, remote), remote);
    }

    void patchSendsOnlyTheMarkedGroups_data()
    {
        QTest::addColumn<std::optional<Changes>>("changes");
        QTest::addColumn<HarvestTimeEntryWrite>("write");
        QTest::addColumn<QStringList>("keys");
        const QStringList all{"ended_time", "notes", "project_id", "spent_date", "started_time", "task_id"};
        // No change set and an empty change set are opposites: nullopt sends the whole entry,
        // while Changes{} sends nothing.
        QTest::newRow("no changes: every key") << std::optional<Changes>() << write() << all;
        QTest::newRow("running: no end") << std::optional<Changes>() << write("x", 1, 2, "2025-03-10", "9:00am", {})
                                         << QStringList{"notes", "project_id", "spent_date", "started_time", "task_id"};
        QTest::newRow("empty change set: empty body") << std::optional(Changes{}) << write() << QStringList{};
        QTest::newRow("notes only") << std::optional(Changes{QStringLiteral("a"), {}, {}}) << write()
                                    << QStringList{"notes"};
        QTest::newRow("assignment") << std::optional(Changes{{}, Changes::Assignment{}, {}}) << write()
                                    << QStringList{"project_id", "task_id"};
        QTest::newRow("time") << std::optional(Changes{{}, {}, Changes::TimeRange{}}) << write()
                              << QStringList{"ended_time", "spent_date", "started_time"};
    }
    void patchSendsOnlyTheMarkedGroups()
    {
        QFETCH(std::optional<Changes>, changes);
        QFETCH(HarvestTimeEntryWrite, write);
        QFETCH(QStringList, keys);
        const QByteArray body = Changes::patch(write, changes).encoded();
        QCOMPARE(keysOf(body), keys);
        // A null in a request body could be read as an instruction to clear the field, so a
        // missing end has to leave its key out altogether.
        QVERIFY(!body.contains("null"));
        QVERIFY(!body.contains("external_reference"));
        // The values come from the write, never from the bases.
        if (keys.contains("notes"))
            QCOMPARE(QJsonDocument::fromJson(body).object().value("notes").toString(), write.notes);
    }
};

TICKWELL_TEST(HarvestPendingChangesTest)
#include "HarvestPendingChangesTest.moc"
