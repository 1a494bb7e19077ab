/*
 * Pins down how the Harvest wire types read JSON and write it back. The time entry tests start
 * from one complete entry, change or remove a member and, where a whole page is decoded, wrap it
 * with pageOf. Decoding is strict about required members and value types, treats missing and null
 * optional members alike and passes over members it does not know. Encoding leaves unset members
 * out, so an entry that is written and read again compares equal.
 */
#include "TestRegistry.h"
#include "net/JsonDecodingError.h"
#include "sync/harvest/HarvestAccountsResponse.h"
#include "sync/harvest/HarvestCompany.h"
#include "sync/harvest/HarvestProjectAssignmentsPage.h"
#include "sync/harvest/HarvestTimeEntriesPage.h"
#include "sync/harvest/HarvestTimeEntryPatch.h"
#include "sync/harvest/HarvestTimeEntryWrite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Has every member that the tests below remove or replace. Some values sit on an edge: the id is
// the largest qint64, and the user id is 2^53 + 1, which would come out as 9007199254740992 if it
// were read through a double. The members extra and unknown_member are there to be ignored.
QJsonObject fullEntry()
{
    return QJsonDocument::fromJson(
               R"({)"
               R"("id": 9223372036854775807, "spent_date": "2024-03-01",)"
               R"("user": {"id": 9007199254740993, "name": "Ada"}, "client": {"id": 2, "name": "Acme"},)"
               R"("project": {"id": 3, "name": "Site", "extra": true}, "task": {"id": 4, "name": "Design"},)"
               R"("external_reference": {"id": "e1", "group_id": "tevra-time-entry", "account_id": "a1", "permalink": "https://tickwell.app"},)"
               R"("hours": 1.5, "notes": "n", "is_locked": false, "locked_reason": "r", "approval_status": "unsubmitted",)"
               R"("timer_started_at": "2024-03-01T09:00:00Z", "started_time": "9:00am", "ended_time": "10:30am",)"
               R"("is_running": false, "created_at": "2024-03-01T09:00:00Z", "updated_at": "2024-03-01T10:30:00Z",)"
               R"("is_billed": false, "billable": true, "billable_rate": 100.5, "cost_rate": 50, "invoice": {"id": 77, "number": "INV-1"},)"
               R"("hours_without_timer": 1.5, "unknown_member": [1, 2])"
               R"(})")
        .object();
}

// Wraps one entry as a page. An undefined links value leaves the member out altogether, which is a
// different case from the default, an object whose next is null.
QByteArray pageOf(const QJsonObject &entry, const QJsonValue &links = QJsonObject{{"next", QJsonValue::Null}})
{
    QJsonObject page{{"time_entries", QJsonArray{entry}}, {"total_entries", 1}};
    if (!links.isUndefined())
        page.insert("links", links);
    return QJsonDocument(page).toJson();
}

} // namespace

class HarvestWireTypesTest : public QObject
{
    Q_OBJECT

private slots:
    void timeEntryDecodesEveryField()
    {
        const auto page = HarvestTimeEntriesPage::decode(pageOf(fullEntry()));
        QCOMPARE(page.totalEntries, std::optional<qint64>(1));
        QCOMPARE(page.links.next, std::nullopt);
        const auto &entry = page.timeEntries.first();
        QCOMPARE(entry.id, std::numeric_limits<qint64>::max());
        QCOMPARE(entry.user.id, Q_INT64_C(9007199254740993));
        QCOMPARE(entry.project.name, QString("Site"));
        QCOMPARE(entry.externalReference->groupId, QString("tevra-time-entry"));
        QCOMPARE(entry.externalReference->permalink, std::optional<QString>("https://tickwell.app"));
        QCOMPARE(entry.hours, 1.5);
        QCOMPARE(entry.startedTime, std::optional<QString>("9:00am"));
        QCOMPARE(entry.billableRate, std::optional<double>(100.5));
        // The JSON has 50 without a decimal point, which still has to arrive as a double.
        QCOMPARE(entry.costRate, std::optional<double>(50));
        QCOMPARE(entry.invoice->number, std::optional<QString>("INV-1"));
        QCOMPARE(entry.approvalStatus, QString("unsubmitted"));
    }

    void optionalFieldsMayBeMissingOrNull_data()
    {
        QTest::addColumn<QString>("key");
        for (const char *key :
             {"external_reference", "notes", "started_time", "ended_time", "timer_started_at", "created_at",
              "is_billed", "billable", "billable_rate", "cost_rate", "invoice", "locked_reason"})
            QTest::newRow(key) << QString(key);
    }
    void optionalFieldsMayBeMissingOrNull()
    {
        QFETCH(QString, key);
        QJsonObject missing = fullEntry();
        missing.remove(key);
        QJsonObject null = fullEntry();
        null.insert(key, QJsonValue::Null);
        const auto fromMissing = HarvestTimeEntry::fromJson(missing);
        const auto fromNull = HarvestTimeEntry::fromJson(null);
        // Both forms mean the same, so comparing two entries shows no difference when one had null
        // and the other lacked the member.
        QCOMPARE(fromMissing, fromNull);
        // Shows that the field is read and compared at all; if decoding ignored it, the comparison
        // above would pass without proving anything.
        QVERIFY(fromMissing != HarvestTimeEntry::fromJson(fullEntry()));
        // Absent fields are left out when encoded, never written as null.
        QVERIFY(!fromMissing.toJson().contains(key));
    }

    // The 11 required keys are tried both missing and null, which with the four wrong shapes at
    // the end makes 26 rows.
    void requiredFieldFailsTheWholePage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        for (const char *key : {"updated_at", "approval_status", "hours", "is_locked", "is_running", "user", "client",
                                "project", "task", "id", "spent_date"}) {
            // An undefined value tells the test to remove the key, as inserting null is the other
            // case.
            QTest::newRow(qPrintable(QString(key) + " missing")) << QString(key) << QJsonValue(QJsonValue::Undefined);
            QTest::newRow(qPrintable(QString(key) + " null")) << QString(key) << QJsonValue(QJsonValue::Null);
        }
        QTest::newRow("hours a string") << "hours" << QJsonValue("1.5");
        QTest::newRow("id a fraction") << "id" << QJsonValue(1.5);
        // The notes may be missing or null, but a value of the wrong type is still an error.
        QTest::newRow("notes a number") << "notes" << QJsonValue(3);
        // The invoice as a whole is optional, yet one that is present needs its id.
        QTest::newRow("invoice without id") << "invoice" << QJsonValue(QJsonObject{{"number", "x"}});
    }
    void requiredFieldFailsTheWholePage()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject entry = fullEntry();
        if (value.isUndefined())
            entry.remove(key);
        else
            entry.insert(key, value);
        // One bad entry fails the page; skipping it quietly would look as if the entry did not
        // exist.
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError, HarvestTimeEntriesPage::decode(pageOf(entry)));
    }

    // The links object is required, while next inside it may be absent, which reads the same as
    // null: no next page.
    void pageNeedsLinks()
    {
        QVERIFY_THROWS_EXCEPTION(
            JsonDecodingError, HarvestTimeEntriesPage::decode(pageOf(fullEntry(), QJsonValue(QJsonValue::Undefined))));
        const auto page = HarvestTimeEntriesPage::decode(pageOf(fullEntry(), QJsonObject{{"next", "https://x/v2/a"}}));
        QCOMPARE(page.links.next, std::optional<QString>("https://x/v2/a"));
        QCOMPARE(HarvestTimeEntriesPage::decode(pageOf(fullEntry(), QJsonObject{})).links.next, std::nullopt);
    }

    // Decoding keeps inactive tasks along with their flag, so leaving them out is up to the
    // caller. The project id is odd and above 2^53, so a double would turn 9007199254740995 into
    // 9007199254740996.
    void projectAssignmentsDecode()
    {
        const auto page = HarvestProjectAssignmentsPage::decode(
            R"({"project_assignments":[)"
            R"({"is_active":true,"client":{"id":1,"name":"Acme"},"project":{"id":9007199254740995,"name":"Site"},)"
            R"("task_assignments":[{"is_active":false,"task":{"id":5,"name":"Design"}},{"is_active":true,"task":{"id":6,"name":"Build"}}]}],)"
            R"("links":{"next":null}})");
        QCOMPARE(page.projectAssignments.size(), 1);
        const auto &assignment = page.projectAssignments.first();
        QCOMPARE(assignment.project.id, Q_INT64_C(9007199254740995));
        QCOMPARE(assignment.project.code, std::nullopt);
        QCOMPARE(assignment.taskAssignments.size(), 2);
        QCOMPARE(assignment.taskAssignments[0].isActive, false);
        QCOMPARE(assignment.taskAssignments[1].task.name, QString("Build"));

        // This assignment has no task_assignments, which is an error and does not read as an empty
        // list.
        QVERIFY_THROWS_EXCEPTION(
            JsonDecodingError,
            HarvestProjectAssignmentsPage::decode(
                R"({"project_assignments":[)"
                R"({"is_active":true,"client":{"id":1,"name":"Acme"},"project":{"id":2,"name":"Site","code":"S"}}],"links":{}})"));
    }

    // Compares the exact bytes: unset members are left out, the empty notes text is still written,
    // and the keys come in alphabetical order because QJsonObject sorts them.
    void writeEncodesExactly()
    {
        HarvestTimeEntryWrite write{9007199254740993, 4, "2024-03-01", std::nullopt, std::nullopt, "", std::nullopt};
        QCOMPARE(write.encoded(),
                 QByteArray(R"({"notes":"","project_id":9007199254740993,"spent_date":"2024-03-01","task_id":4})"));
        write.startedTime = "9:00am";
        write.endedTime = "10:00am";
        write.externalReference = HarvestExternalReference{"e1", "tevra-time-entry", "a1", std::nullopt};
        const QJsonObject json = QJsonDocument::fromJson(write.encoded()).object();
        QCOMPARE(json.value("started_time").toString(), QString("9:00am"));
        // The permalink is unset, so the nested object leaves it out as well.
        QCOMPARE(json.value("external_reference").toObject().keys(), (QStringList{"account_id", "group_id", "id"}));
        QCOMPARE(HarvestTimeEntryWrite::fromJson(json), write);
    }

    // A field is written when it is set, not when it is non-empty. Notes set to an empty text stay
    // in the patch, so they can be told apart from notes that were not touched.
    void patchWritesOnlyChangedFields()
    {
        QCOMPARE(HarvestTimeEntryPatch{}.encoded(), QByteArray("{}"));
        HarvestTimeEntryPatch patch;
        patch.notes = "";
        patch.taskId = 7;
        QCOMPARE(patch.encoded(), QByteArray(R"({"notes":"","task_id":7})"));
    }

    // The key style reaches nested objects too, as groupId shows. The reader has to be given the
    // style the JSON was written in; without one, both directions use the snake_case names.
    void fieldNameStyleRoundTrips()
    {
        const auto entry = HarvestTimeEntry::fromJson(fullEntry());
        const QJsonObject fieldNames = entry.toJson(HarvestKeyStyle::fieldNames);
        QVERIFY(fieldNames.contains("spentDate"));
        QVERIFY(fieldNames.value("externalReference").toObject().contains("groupId"));
        QVERIFY(!fieldNames.contains("spent_date"));
        QCOMPARE(HarvestTimeEntry::fromJson(fieldNames, HarvestKeyStyle::fieldNames), entry);
        QCOMPARE(HarvestTimeEntry::fromJson(entry.toJson()), entry);
    }

    // Two parts are joined with a space, a single one stands alone, and the email is used only
    // when both are empty.
    void displayName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("name");
        QTest::newRow("both") << "Ada"
                              << "Lovelace"
                              << "Ada Lovelace";
        QTest::newRow("first only") << "Ada"
                                    << ""
                                    << "Ada";
        QTest::newRow("last only") << ""
                                   << "Lovelace"
                                   << "Lovelace";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "ada@example.com";
        // Nothing is trimmed, so a lone blank counts as a name and keeps the email from being
        // used.
        QTest::newRow("blanks count") << " "
                                      << ""
                                      << " ";
    }
    void displayName()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, name);
        // The inner parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE((HarvestUser{1, first, last, "ada@example.com", std::nullopt}.displayName()), name);
    }

    // Decoding keeps all four accounts, while harvestAccounts picks by the exact product text and
    // keeps the order. Account 4, with its capital H, is left out along with the forecast one,
    // which leaves 1 and 3.
    void accountsKeepEveryProductButListHarvestOnes()
    {
        const auto response = HarvestAccountsResponse::decode(
            R"({)"
            R"("user":{"id":7,"first_name":"Ada","last_name":"L","email":"a@x","timezone":"Europe/Berlin"},)"
            R"("accounts":[{"id":1,"name":"One","product":"harvest"},{"id":2,"name":"Two","product":"forecast"},)"
            R"({"id":3,"name":"Three","product":"harvest"},{"id":4,"name":"Four","product":"Harvest"}]})");
        QCOMPARE(response.accounts.size(), 4);
        const auto harvest = response.harvestAccounts();
        QCOMPARE(harvest.size(), 2);
        QCOMPARE(harvest[0].id, 1);
        QCOMPARE(harvest[1].id, 3);
        QCOMPARE(response.user.timezone, std::optional<QString>("Europe/Berlin"));
        QVERIFY_THROWS_EXCEPTION(
            JsonDecodingError,
            HarvestAccountsResponse::decode(R"({"user":{"id":7,"first_name":"A","last_name":"B","email":"e"}})"));
    }

    // The timestamp flag is required even when the name is there, since a silent default of false
    // would pass for a company's real setting.
    void companyDecodes()
    {
        QVERIFY(HarvestCompany::decode(R"({"wants_timestamp_timers":true,"name":"Acme"})").wantsTimestampTimers);
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError, HarvestCompany::decode(R"({"name":"Acme"})"));
    }
};

TICKWELL_TEST(HarvestWireTypesTest)
#include "HarvestWireTypesTest.moc"
