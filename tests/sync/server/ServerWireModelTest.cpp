/*
 * Checks the JSON and date formats exchanged with the sync server without any network: bodies go
 * straight into the decode functions, and push bodies are encoded and parsed back. The decoders
 * differ in strictness. One bad record in a changes page is dropped and counted in a log line,
 * while a broken page envelope, a profile reply or a push reply fails as a whole with
 * JsonDecodingError. Row tables in the _data slots feed the test slot of the same name, and page()
 * builds the changes bodies so that a row spells out just the part it is about.
 */
#include "LogCapture.h"
#include "TestRegistry.h"
#include "TimeZoneGuard.h"
#include "net/JsonDecodingError.h"
#include "sync/server/ChangesResponse.h"
#include "sync/server/MeResponse.h"
#include "sync/server/PushBody.h"
#include "sync/server/PushResponse.h"
#include "sync/server/ServerDates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>
#include <limits>

namespace {

// Both records carry only fields the decoder insists on, so they also serve as the case where
// every optional field is absent.
const char *goodClient = R"({"id":"C1","rev":1,"name":"Acme"})";
const char *goodEntry = R"({"id":"E1","rev":3,"spentDate":"2025-03-01","isRunning":false,"seconds":60})";

// A page with the given arrays spliced in; the other arrays are empty.
QByteArray page(const QByteArray &arrays, const QByteArray &tail = R"("cursor":"c2","hasMore":false)")
{
    // page("") yields
    // {"clients":[],"projects":[],"tasks":[],"entries":[],"breaks":[],"cursor":"c2","hasMore":false}.
    // Each filler and the caller's text add their own comma, so the tail must be non-empty and
    // must not start with one.
    QByteArray body = "{";
    // daysOff is left out of this list on purpose of the rows below: a page without that key is
    // valid, and a test that wants it passes it in.
    for (const char *key : {"clients", "projects", "tasks", "entries", "breaks"}) {
        // The quoted key is searched for in the whole text, nested records included. A record with
        // a field called "tasks" would therefore suppress the empty tasks array and make the page
        // malformed.
        if (!arrays.contains(QByteArray("\"") + key + "\""))
            body += QByteArray("\"") + key + "\":[],";
    }
    if (!arrays.isEmpty())
        body += arrays + ",";
    return body + tail + "}";
}

// Keeps the order of logging, which the row with two broken arrays depends on. Lines with another
// beginning are skipped here.
QStringList droppedLines(const LogCapture &log)
{
    QStringList lines;
    for (const auto &line : log.lines()) {
        if (line.message.startsWith("Dropped"))
            lines.append(line.message);
    }
    return lines;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the _data suffix first to fill
// its rows, so the two names must stay in step.
class ServerWireModelTest : public QObject
{
    Q_OBJECT

private slots:
    void feedDecodesLeniently_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("daysOff");
        QTest::addColumn<QStringList>("logLines");

        const QByteArray c = goodClient;
        const QByteArray e = goodEntry;
        // The same client appears twice and both copies count: decoding does not merge records by
        // id.
        QTest::newRow("all good") << page("\"clients\":[" + c + "," + c + "],\"entries\":[" + e + "]") << 2 << 1 << 0
                                  << QStringList{};
        // Three clients go in, the one with a null name is dropped, and the two after it survive,
        // which gives 2 and a count of 1 in the log.
        QTest::newRow("null name dropped")
            << page(R"("clients":[{"id":"C0","rev":1,"name":null},)" + c + "," + c + "]") << 2 << 0 << 0
            << QStringList{"Dropped 1 malformed ClientDTO record(s) from changes feed"};
        QTest::newRow("null code is absent, not dropped")
            << page(R"("clients":[{"id":"C0","rev":1,"name":"A","code":null}])") << 1 << 0 << 0 << QStringList{};
        // A number in quotes is not converted; "60" costs the record its place although the text
        // would parse.
        QTest::newRow("seconds as a string")
            << page(R"("entries":[{"id":"E0","rev":1,"spentDate":"2025-03-01","isRunning":false,"seconds":"60"},)" + e
                    + "]")
            << 0 << 1 << 0 << QStringList{"Dropped 1 malformed EntryDTO record(s) from changes feed"};
        // Array elements that are no objects count as malformed records too: 1, "x" and null make
        // 3.
        QTest::newRow("non-object elements")
            << page("\"clients\":[1,\"x\",null," + c + "]") << 1 << 0 << 0
            << QStringList{"Dropped 3 malformed ClientDTO record(s) from changes feed"};
        // The body has entries before clients, yet the client line is expected first. The log
        // order follows the decoder's own sequence of arrays, not the order in the JSON.
        QTest::newRow("two arrays, two lines in array order")
            << page("\"entries\":[{}],\"clients\":[{}]") << 0 << 0 << 0
            << QStringList{"Dropped 1 malformed ClientDTO record(s) from changes feed",
                           "Dropped 1 malformed EntryDTO record(s) from changes feed"};
        QTest::newRow("days off absent") << page("") << 0 << 0 << 0 << QStringList{};
        QTest::newRow("days off null") << page(R"("daysOff":null)") << 0 << 0 << 0 << QStringList{};
        // D2 has neither a date nor secondsOff, so only D1 is left. The unusual key order in D1
        // must not matter.
        QTest::newRow("days off with one malformed")
            << page(R"("daysOff":[{"secondsOff":3600,"id":"D1","rev":2,"date":"2025-01-02"},{"id":"D2","rev":2}])") << 0
            << 0 << 1 << QStringList{"Dropped 1 malformed DayOffDTO record(s) from changes feed"};
        QTest::newRow("rev as a fraction dropped")
            << page(R"("clients":[{"id":"C0","rev":1.5,"name":"A"}])") << 0 << 0 << 0
            << QStringList{"Dropped 1 malformed ClientDTO record(s) from changes feed"};
    }
    void feedDecodesLeniently()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, clients);
        QFETCH(int, entries);
        QFETCH(int, daysOff);
        QFETCH(QStringList, logLines);
        // Must exist before decode() runs, or the lines about dropped records would be missed.
        LogCapture log;
        const auto decoded = ChangesResponse::decode(body);
        QCOMPARE(decoded.clients.size(), clients);
        QCOMPARE(decoded.entries.size(), entries);
        QCOMPARE(decoded.daysOff.size(), daysOff);
        QCOMPARE(decoded.cursor, QString("c2"));
        QCOMPARE(droppedLines(log), logLines);
        // Looks at every captured line, not just those that start with "Dropped", so a stray
        // warning fails the test as well. Rows without log output pass through an empty loop.
        for (const auto &line : log.lines())
            QCOMPARE(line.type, QtCriticalMsg);
    }

    void feedRecordsKeepTheirFields()
    {
        // The first entry fills several optional fields and has an unknown key, "extra", which
        // must not get it dropped. The second is goodEntry, without optional fields.
        const auto decoded = ChangesResponse::decode(page(
            R"("clients":[{"id":"C0","rev":1,"name":"A","code":null}],)"
            R"("entries":[{"id":"E1","rev":9007199254740993,"deletedAt":"2025-03-01T08:15:00Z","spentDate":"2025-03-01",)"
            R"("isRunning":true,"seconds":60,"notes":"n","fromHome":true,"projectId":"P","extra":{"x":1}},)"
                + QByteArray(goodEntry) + "]",
            R"("cursor":"next","hasMore":true)"));
        QVERIFY(decoded.hasMore);
        // An explicit null and a missing key both decode to nullopt; taskId below covers the
        // missing key.
        QCOMPARE(decoded.clients.first().code, std::nullopt);
        const auto &entry = decoded.entries.first();
        // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Reading it
        // through a double would give 9007199254740992.
        QCOMPARE(entry.rev, Q_INT64_C(9007199254740993));
        QCOMPARE(entry.deletedAt, std::optional<QString>("2025-03-01T08:15:00Z"));
        QCOMPARE(entry.fromHome, std::optional<bool>(true));
        QCOMPARE(entry.projectId, std::optional<QString>("P"));
        QCOMPARE(entry.taskId, std::nullopt);
        QCOMPARE(decoded.entries.at(1).fromHome, std::nullopt);
        QCOMPARE(decoded.entries.at(1).notes, std::nullopt);
    }

    void malformedPageFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Written out by hand because page() would add the missing tasks array again.
        QTest::newRow("no tasks") << QByteArray(
            R"({"clients":[],"projects":[],"entries":[],"breaks":[],"cursor":"c","hasMore":false})");
        // The key is present in the text, so page() adds no filler and the null reaches the
        // decoder. Null is accepted for daysOff but not for this array.
        QTest::newRow("tasks null") << page(R"("tasks":null)");
        QTest::newRow("clients an object") << page(R"("clients":{})");
        QTest::newRow("days off a string") << page(R"("daysOff":"none")");
        // Replacing the tail removes or changes the cursor and hasMore while the arrays stay
        // valid, so the failure can only come from the envelope field.
        QTest::newRow("no cursor") << page("", R"("hasMore":false)");
        QTest::newRow("cursor a number") << page("", R"("cursor":5,"hasMore":false)");
        QTest::newRow("hasMore a string") << page("", R"("cursor":"c","hasMore":"no")");
        QTest::newRow("empty body") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("top-level array") << QByteArray("[]");
    }
    void malformedPageFails()
    {
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError, ChangesResponse::decode(body));
    }

    void meDecodesStrictly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        // Each bad row changes one spot in a copy of this body. If the wording here changes, the
        // search texts below must follow: a replace() that finds nothing leaves a valid body, and
        // its row then fails for want of an exception.
        const QByteArray good =
            R"({"user":{"id":7,"name":"Ada","email":"a@x"},"organization":{"id":"o1","name":"Org"},)"
            R"("role":"admin","permissions":{"editClients":true,"editProjects":false,"editTasks":true}})";
        QTest::newRow("good") << good << true;
        QTest::newRow("user id a string") << QByteArray(good).replace(R"("id":7)", R"("id":"7")") << false;
        QTest::newRow("organization id a number") << QByteArray(good).replace(R"("id":"o1")", R"("id":1)") << false;
        // The comma goes with the field, so the body stays well-formed JSON and is refused for the
        // missing role rather than for its syntax.
        QTest::newRow("role missing") << QByteArray(good).replace(R"("role":"admin",)", "") << false;
        QTest::newRow("permission null") << QByteArray(good).replace(R"("editProjects":false)",
                                                                     R"("editProjects":null)")
                                         << false;
    }
    void meDecodesStrictly()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(JsonDecodingError, MeResponse::decode(body));
            return;
        }
        // Positional initialisation: the last group follows the order editClients, editProjects,
        // editTasks. The single false in the middle reveals a mix-up with either neighbour.
        const MeResponse expected{{7, "Ada", "a@x"}, {"o1", "Org"}, "admin", {true, false, true}};
        QCOMPARE(MeResponse::decode(body), expected);
    }

    void pushResponseDecodesStrictly()
    {
        QVERIFY(PushResponse::decode(R"({"results":[]})").results.isEmpty());
        // The second result has just a status and a message, so the id, mutation id and revision
        // are optional.
        const auto response = PushResponse::decode(
            R"({"results":[{"clientMutationId":"m1","status":"applied","id":"X","rev":4,"updatedAt":"2025-03-01T08:15:00Z"},)"
            R"({"status":"rejected","message":"no"}]})");
        QCOMPARE(response.results.size(), 2);
        QCOMPARE(response.results[0].rev, std::optional<qint64>(4));
        QCOMPARE(response.results[1].clientMutationId, std::nullopt);
        QCOMPARE(response.results[1].message, std::optional<QString>("no"));
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError, PushResponse::decode("{}"));
        // One result without a status fails the whole reply, even though the one before it is
        // fine. Unlike in the changes feed, nothing is dropped, since a lost result would leave a
        // mutation without its answer.
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError,
                                 PushResponse::decode(R"({"results":[{"status":"applied"},{"id":"X"}]})"));
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError,
                                 PushResponse::decode(R"({"results":[{"status":"applied","rev":"4"}]})"));
        QVERIFY_THROWS_EXCEPTION(JsonDecodingError, PushResponse::decode(""));
    }

    void pushBodyEncodesOnlyPresentFields()
    {
        // The data map has one value of each JSON kind used here, with an integer above 2^53 to
        // show that integers are not written through a double.
        SyncMutation upsert{"m1",
                            "entry",
                            "upsert",
                            12,
                            "E1",
                            QMap<QString, JSONValue>{{"notes", JSONValue::null()},
                                                     {"seconds", JSONValue::integer(9007199254740993)},
                                                     {"hours", JSONValue::number(1.5)},
                                                     {"isRunning", JSONValue::boolean(false)},
                                                     {"spentDate", JSONValue::string("2025-03-01")}}};
        SyncMutation deletion{"m2", "client", "delete", std::nullopt, "C1", std::nullopt};
        const PushBody body{"device-1", {upsert, deletion}};
        const QJsonObject json = QJsonDocument::fromJson(body.encoded()).object();

        QCOMPARE(json.value("deviceId").toString(), QString("device-1"));
        const auto mutations = json.value("mutations").toArray();
        QCOMPARE(mutations.size(), 2);
        const auto first = mutations[0].toObject();
        QCOMPARE(first.value("baseRev").toInteger(), 12);
        const auto data = first.value("data").toObject();
        // A null inside data is a value and must be sent, whereas an unset optional of the
        // mutation itself is left out, as the deletion shows.
        QVERIFY(data.contains("notes"));
        QVERIFY(data.value("notes").isNull());
        QCOMPARE(data.value("seconds").toInteger(), Q_INT64_C(9007199254740993));
        QCOMPARE(data.value("hours").toDouble(), 1.5);
        // The default is true, so a missing or non-boolean value would fail here instead of
        // passing as false.
        QCOMPARE(data.value("isRunning").toBool(true), false);
        const auto second = mutations[1].toObject();
        // QJsonObject returns its keys sorted, hence the alphabetical list. Comparing the full
        // list proves that baseRev and data are absent, not null.
        QCOMPARE(second.keys(), (QStringList{"clientMutationId", "id", "op", "type"}));
        QVERIFY(!body.encoded().contains("\"baseRev\":null"));

        const QByteArray empty = PushBody{"d", {}}.encoded();
        // Compares exact bytes: compact output, and an empty mutation list is still written as [].
        QCOMPARE(empty, QByteArray(R"({"deviceId":"d","mutations":[]})"));
    }

    // JSON has no notation for these values, and Qt's JSON writer would put null in their place,
    // so encoding has to fail instead of sending a changed value.
    void pushBodyRefusesNumbersJsonCannotHold_data()
    {
        QTest::addColumn<double>("number");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity();
    }
    void pushBodyRefusesNumbersJsonCannotHold()
    {
        QFETCH(double, number);
        // A valid number sits beside the bad one, so the error has to name the field at fault,
        // "hours".
        const SyncMutation upsert{
            "m1",
            "entry",
            "upsert",
            std::nullopt,
            "E1",
            QMap<QString, JSONValue>{{"hours", JSONValue::number(number)}, {"seconds", JSONValue::integer(60)}}};
        const PushBody body{"device-1", {upsert}};
        // Caught by hand because the texts of the error are checked, not just its type. Reaching
        // QFAIL means that encoding went through, and the output is shown.
        try {
            const QByteArray encoded = body.encoded();
            QFAIL(qPrintable("encoded as " + QString::fromUtf8(encoded)));
        } catch (const AppError &error) {
            QVERIFY2(error.localizedDescription().contains("hours"), qPrintable(error.localizedDescription()));
            QVERIFY(error.logDescription().contains("hours"));
        }
    }

    void serverDatesRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("instant");
        const QDateTime utc0615(QDate(2025, 3, 1), QTime(6, 15), Qt::UTC);
        // Three spellings of one instant: 08:15 at +02:00, 06:15 at Z and 01:15 at -05:00 are all
        // 06:15 UTC.
        QTest::newRow("offset") << "2025-03-01T08:15:00+02:00" << utc0615;
        QTest::newRow("Z") << "2025-03-01T06:15:00Z" << utc0615;
        QTest::newRow("negative offset") << "2025-03-01T01:15:00-05:00" << utc0615;
        QTest::newRow("fraction") << "2025-03-01T08:15:00.250Z"
                                  << QDateTime(QDate(2025, 3, 1), QTime(8, 15, 0, 250), Qt::UTC);
        // From here on an invalid QDateTime stands for "must be refused". A text without a zone
        // names no definite instant, so it is not read as local time.
        QTest::newRow("blank instead of T") << "2025-03-01 08:15:00" << QDateTime();
        QTest::newRow("no zone") << "2025-03-01T08:15:00" << QDateTime();
        QTest::newRow("bare date") << "2025-03-01" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void serverDatesRead()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, instant);
        const auto parsed = parseServerDate(text);
        // Ties the two notions of failure together: nullopt from the parser is expected exactly
        // where the row's instant is invalid.
        QCOMPARE(parsed.has_value(), instant.isValid());
        if (parsed)
            QCOMPARE(parsed->toUTC(), instant);
    }

    void serverDatesWrite()
    {
        // Pins the local zone for the whole test, so the day strings are checked under a zone with
        // daylight saving whatever the machine uses.
        TimeZoneGuard zone("Europe/Berlin");
        // Clocks in Berlin jump from 02:00 to 03:00 on this day, so 03:30 is already at +02:00 and
        // becomes 01:30 UTC. The 900 ms are cut off; rounding would give 01:30:01.
        const QDateTime summer(QDate(2025, 3, 30), QTime(3, 30, 0, 900), QTimeZone("Europe/Berlin"));
        QCOMPARE(serverDateText(summer), QString("2025-03-30T01:30:00Z"));
        QCOMPARE(normalizedDayString("2025-12-31"), std::optional<QString>("2025-12-31"));
        QCOMPARE(normalizedDayString("2025-03-30"), std::optional<QString>("2025-03-30")); // DST change day
        QCOMPARE(normalizedDayString("31.12.2025"), std::nullopt);
        // Has the right shape but is no calendar day; it must be refused, not rolled over into
        // March.
        QCOMPARE(normalizedDayString("2025-02-30"), std::nullopt);
        QCOMPARE(normalizedDayString(""), std::nullopt);
    }
};

// The .moc include after this line is needed because a Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code for the test slots would be missing.
TICKWELL_TEST(ServerWireModelTest)
#include "ServerWireModelTest.moc"
