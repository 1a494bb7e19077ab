/*
 * Pins down the backup document's text form and the rules for reading it back. The encoder is
 * checked for exact bytes, key order, left-out optionals and whole-second times. For the strict
 * side, the sample is encoded, one value is altered through changed(), and the bytes go to the
 * decoder directly or to BackupDocumentReader, which also handles gzip, the format name and the
 * version. Failures arrive as typed exceptions, and the tests check which type was thrown as well
 * as that one was.
 */
#include "BackupFixtures.h"
#include "TestRegistry.h"
#include "backup/BackupDecodingError.h"
#include "backup/BackupDocumentReader.h"
#include "backup/BackupIO.h"
#include "backup/BackupRestoreError.h"
#include "backup/Gzip.h"
#include "backup/GzipError.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

namespace {

// Replaces (or with no value removes) the value at a slash-separated path of keys and array indexes.
QJsonValue changed(const QJsonValue &node, QStringList path, const std::optional<QJsonValue> &value)
{
    // The path is taken by value, so each level drops its own first part and hands on the rest:
    // "entries/0/seconds" becomes "0/seconds", then "seconds". It must not be empty on entry, as
    // takeFirst needs an element. JSON containers are values too, so every level has to put the
    // altered child back into its own copy and return that.
    const QString head = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        // Text that is not a number gives 0, so a mistyped index would alter the first element.
        const int index = head.toInt();
        if (path.isEmpty())
            value ? array.replace(index, *value) : array.removeAt(index);
        else
            array.replace(index, changed(array.at(index), path, value));
        return array;
    }
    // A node that is not an object counts as an empty one, so a key missing on the way is created.
    QJsonObject object = node.toObject();
    // insert returns an iterator and remove returns nothing; the cast to void gives both branches
    // of the conditional the same type.
    if (path.isEmpty())
        value ? void(object.insert(head, *value)) : object.remove(head);
    else
        object.insert(head, changed(object.value(head), path, value));
    return object;
}

QByteArray populatedJson()
{
    return BackupIO::encoder().encode(populatedBackup());
}

BackupIO::Backup minimalBackup()
{
    BackupIO::Backup backup;
    // The 750 milliseconds are there to be dropped: the expected text ends in 09:05:00Z.
    backup.exportedAt = QDateTime(QDate(2025, 1, 1), QTime(9, 5, 0, 750), Qt::UTC);
    backup.appVersion = QStringLiteral("1.0 (7)");
    BackupIO::Entry entry;
    entry.id = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    entry.spentDate = QStringLiteral("2025-01-01");
    entry.seconds = 60;
    // One slash, which must stay as it is, and a quote, a backslash and a control character, which
    // must each be escaped.
    entry.notes = QStringLiteral("a/b \"q\" \\ \x01");
    entry.createdAt = QDateTime(QDate(2025, 1, 1), QTime(9, 5, 0), Qt::UTC);
    entry.updatedAt = entry.createdAt;
    backup.entries = {entry};
    // These three are set to empty lists so that they are written as []. Clients and projects stay
    // unset, and their keys must not appear at all.
    backup.breaks = QList<BackupIO::Break>{};
    backup.favorites = QList<BackupIO::Favorite>{};
    backup.daysOff = QList<BackupIO::DayOff>{};
    return backup;
}

// Gives the error only when reading threw the type asked for. An empty result means either that
// the document was read or that something else was thrown, so a test that expects success must
// call the reader itself.
template <typename Error>
std::optional<Error> readError(const QByteArray &bytes)
{
    try {
        BackupDocumentReader::read(bytes);
    } catch (const Error &error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// Qt Test runs each private slot as a test; one ending in _data fills the table for the slot of
// the same name, which then runs once per row. With Q_OBJECT in a .cpp file, the moc include at
// the end has to stay for the class to link.
class BackupIOTest : public QObject
{
    Q_OBJECT

private slots:
    void populatedDocumentRoundTrips()
    {
        // The sample holds whole seconds only. A time with a fraction would come back without it
        // and could not match the original.
        const BackupIO::Backup original = populatedBackup();
        const QByteArray json = BackupIO::encoder().encode(original);
        QCOMPARE(BackupIO::decoder().decodeBackup(json), original);
        QCOMPARE(BackupDocumentReader::read(Gzip::compress(json)), original);
    }

    void encodesTheDocumentByteForByte()
    {
        // The layout is part of the check: two spaces per level, a space on both sides of the
        // colon, empty arrays on one line, ids in upper case and no line break at the end.
        const QByteArray expected =
            "{\n"
            "  \"appVersion\" : \"1.0 (7)\",\n"
            "  \"breaks\" : [],\n"
            "  \"daysOff\" : [],\n"
            "  \"entries\" : [\n"
            "    {\n"
            "      \"createdAt\" : \"2025-01-01T09:05:00Z\",\n"
            "      \"fromHome\" : false,\n"
            "      \"id\" : \"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\n"
            "      \"isRunning\" : false,\n"
            "      \"notes\" : \"a/b \\\"q\\\" \\\\ \\u0001\",\n"
            "      \"seconds\" : 60,\n"
            "      \"spentDate\" : \"2025-01-01\",\n"
            "      \"updatedAt\" : \"2025-01-01T09:05:00Z\"\n"
            "    }\n"
            "  ],\n"
            "  \"exportedAt\" : \"2025-01-01T09:05:00Z\",\n"
            "  \"favorites\" : [],\n"
            "  \"format\" : \"tevra-backup\",\n"
            "  \"includesProjectsAndClients\" : false,\n"
            "  \"version\" : 8\n"
            "}";
        QCOMPARE(BackupIO::encoder().encode(minimalBackup()), expected);
    }

    void keysAreSortedInEveryObject()
    {
        const QList<QByteArray> lines = populatedJson().split('\n');
        // Keys of one object share an indent, so remembering the last key per indent is enough to
        // compare neighbours without parsing the document.
        QHash<int, QString> lastKeyAtIndent;
        // Matches only a key at the start of a line. Line breaks inside notes are escaped, so text
        // in a value cannot pass for a key.
        static const QRegularExpression keyLine(QStringLiteral("^( *)\"(\\w+)\" : "));
        int keysSeen = 0;
        for (const QByteArray &raw : lines) {
            const QString line = QString::fromUtf8(raw);
            const QString trimmed = line.trimmed();
            // Keys sit two columns deeper than their brace: for a brace at column 4, the entry for
            // indent 6 is forgotten. Without this, the first key of the second client would be
            // compared with the last key of the first.
            if (trimmed.startsWith(u'{') || trimmed.startsWith(u'}')) {
                // A new object starts: its keys start over.
                lastKeyAtIndent.remove(int(line.indexOf(trimmed)) + 2);
                continue;
            }
            const auto match = keyLine.match(line);
            if (!match.hasMatch())
                continue;
            const int indent = int(match.capturedLength(1));
            const QString key = match.captured(2);
            // The comparison is strict, so a key written twice in a row in one object fails as
            // well.
            if (lastKeyAtIndent.contains(indent))
                QVERIFY2(lastKeyAtIndent.value(indent) < key,
                         qPrintable(lastKeyAtIndent.value(indent) + " before " + key));
            lastKeyAtIndent.insert(indent, key);
            ++keysSeen;
        }
        // Guards against passing on nothing: if the layout changed and the pattern stopped
        // matching, the loop would find no fault.
        QVERIFY(keysSeen > 70);
    }

    void absentOptionalsAreLeftOutAndNothingIsNull()
    {
        const QByteArray json = populatedJson();
        // Searches the whole text, so no name or note in the sample may contain these four
        // letters.
        QVERIFY(!json.contains("null"));
        BackupIO::Backup withoutCatalogue = populatedBackup();
        withoutCatalogue.includesProjectsAndClients = false;
        withoutCatalogue.clients.reset();
        withoutCatalogue.projects.reset();
        const QJsonObject object = jsonObjectOf(BackupIO::encoder().encode(withoutCatalogue));
        QVERIFY(!object.contains(QStringLiteral("clients")));
        QVERIFY(!object.contains(QStringLiteral("projects")));
        // Index 1 is the running entry, whose end and notes are unset.
        const QJsonObject runningEntry = object.value(QStringLiteral("entries")).toArray().at(1).toObject();
        QVERIFY(!runningEntry.contains(QStringLiteral("endedAt")));
        QVERIFY(!runningEntry.contains(QStringLiteral("notes")));
        // The line break and tab are written as short escapes and the slash is left alone; the
        // next check wants non-ASCII letters as plain UTF-8.
        QVERIFY(json.contains("\"Review a/b\\nsecond line\\ttab\""));
        QVERIFY(json.contains(QStringLiteral("\"Ünïcode \\\"Quoted\\\"\"").toUtf8()));
    }

    void emptyProfileGivesEmptyArrays()
    {
        BackupIO::Backup empty;
        empty.exportedAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        empty.breaks = QList<BackupIO::Break>{};
        empty.favorites = QList<BackupIO::Favorite>{};
        empty.daysOff = QList<BackupIO::DayOff>{};
        const QJsonObject object = jsonObjectOf(BackupIO::encoder().encode(empty));
        // isArray is needed beside isEmpty, because a missing key would also turn into an empty
        // array.
        for (const char *key : {"entries", "breaks", "favorites", "daysOff"})
            QVERIFY2(object.value(QLatin1String(key)).isArray() && object.value(QLatin1String(key)).toArray().isEmpty(),
                     key);
        QCOMPARE(BackupIO::decoder().decodeBackup(BackupIO::encoder().encode(empty)), empty);
    }

    void strictDecoding_data()
    {
        // Each row changes one value of the sample and says whether the result may still be read.
        // The path is split at slashes, with numbers as list positions.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("value"); // JSON text of the new value; empty removes the key
        QTest::addColumn<bool>("accepted");

        QTest::newRow("format missing") << "format" << QByteArray() << false;
        QTest::newRow("version null") << "version" << QByteArray("null") << false;
        QTest::newRow("version as text") << "version" << QByteArray("\"8\"") << false;
        QTest::newRow("version fractional") << "version" << QByteArray("8.5") << false;
        QTest::newRow("exportedAt missing") << "exportedAt" << QByteArray() << false;
        QTest::newRow("exportedAt with fraction") << "exportedAt" << QByteArray("\"2025-03-30T09:05:00.5Z\"") << false;
        // 11:05 at two hours ahead is 09:05 UTC, the sample's own time, so the test can compare
        // the result with a fixed value.
        QTest::newRow("exportedAt with offset") << "exportedAt" << QByteArray("\"2025-03-30T11:05:00+02:00\"") << true;
        QTest::newRow("exportedAt without zone") << "exportedAt" << QByteArray("\"2025-03-30T09:05:00\"") << false;
        QTest::newRow("exportedAt as number") << "exportedAt" << QByteArray("764586300") << false;
        QTest::newRow("includes flag as text") << "includesProjectsAndClients" << QByteArray("\"true\"") << false;
        // Null is accepted where the value is optional, as here and for clients, but not for
        // entries, which must be a list.
        QTest::newRow("appVersion null") << "appVersion" << QByteArray("null") << true;
        QTest::newRow("entries null") << "entries" << QByteArray("null") << false;
        QTest::newRow("entries missing") << "entries" << QByteArray() << false;
        QTest::newRow("clients null") << "clients" << QByteArray("null") << true;
        QTest::newRow("clients missing") << "clients" << QByteArray() << true;
        QTest::newRow("clients as object") << "clients" << QByteArray("{}") << false;
        QTest::newRow("entry not an object") << "entries/1" << QByteArray("5") << false;
        QTest::newRow("entry fromHome missing") << "entries/0/fromHome" << QByteArray() << false;
        QTest::newRow("entry isRunning missing") << "entries/0/isRunning" << QByteArray() << false;
        QTest::newRow("entry seconds as text") << "entries/0/seconds" << QByteArray("\"5400\"") << false;
        QTest::newRow("entry seconds fractional") << "entries/0/seconds" << QByteArray("1.5") << false;
        // This is 2^63, one more than a signed 64-bit integer holds; the next row is the largest
        // that fits.
        QTest::newRow("entry seconds beyond 64 bits")
            << "entries/0/seconds" << QByteArray("9223372036854775808") << false;
        QTest::newRow("entry seconds largest") << "entries/0/seconds" << QByteArray("9223372036854775807") << true;
        QTest::newRow("entry id braced") << "entries/0/id" << QByteArray("\"{6F9619FF-8B86-D011-B42D-00C04FC964FF}\"")
                                         << false;
        // Letter case does not matter when reading an id, but the braces above and the missing
        // dashes below do.
        QTest::newRow("entry id lower case")
            << "entries/0/id" << QByteArray("\"6f9619ff-8b86-d011-b42d-00c04fc964ff\"") << true;
        QTest::newRow("entry id malformed")
            << "entries/0/id" << QByteArray("\"6F9619FF8B86D011B42D00C04FC964FF\"") << false;
        QTest::newRow("entry notes null") << "entries/0/notes" << QByteArray("null") << true;
        QTest::newRow("entry notes as number") << "entries/0/notes" << QByteArray("3") << false;
        // The decoder takes any text as a day, and likewise any text as a break's kind further
        // down.
        QTest::newRow("entry spentDate not validated") << "entries/0/spentDate" << QByteArray("\"someday\"") << true;
        QTest::newRow("entry startedAt with fraction")
            << "entries/0/startedAt" << QByteArray("\"2025-03-30T07:00:00.000Z\"") << false;
        QTest::newRow("project isActive as number") << "projects/0/isActive" << QByteArray("1") << false;
        QTest::newRow("project tasks missing") << "projects/0/tasks" << QByteArray() << false;
        QTest::newRow("task name missing") << "projects/0/tasks/0/name" << QByteArray() << false;
        QTest::newRow("client createdAt missing") << "clients/0/createdAt" << QByteArray() << false;
        QTest::newRow("break createdAt missing") << "breaks/0/createdAt" << QByteArray() << false;
        QTest::newRow("break kind unknown text") << "breaks/0/kind" << QByteArray("\"nap\"") << true;
        QTest::newRow("day off seconds as text") << "daysOff/0/secondsOff" << QByteArray("\"3600\"") << false;
        QTest::newRow("favorite taskId missing") << "favorites/0/taskId" << QByteArray() << false;
        // Unknown keys are passed over, at the top level and inside a record.
        QTest::newRow("unknown top-level key") << "futureField" << QByteArray("{\"a\":[1,2]}") << true;
        QTest::newRow("unknown nested key") << "entries/0/mood" << QByteArray("\"calm\"") << true;
    }
    void strictDecoding()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, value);
        QFETCH(bool, accepted);
        std::optional<QJsonValue> replacement;
        // An empty value leaves the replacement unset, which makes changed() remove the key.
        // Otherwise the text is wrapped in brackets, so that a bare number, string or null can be
        // parsed as part of an array.
        if (!value.isEmpty())
            replacement = QJsonDocument::fromJson("[" + value + "]").array().at(0);
        const QJsonObject document = changed(jsonObjectOf(populatedJson()), path.split(u'/'), replacement).toObject();
        const QByteArray json =
            value == "9223372036854775808" || value == "9223372036854775807"
                ? QByteArray(jsonBytesOf(document)).replace("\"seconds\":5400", "\"seconds\":" + value)
                : jsonBytesOf(document);
        try {
            const BackupIO::Backup backup = BackupIO::decoder().decodeBackup(json);
            QVERIFY2(accepted, "a document that must fail was read");
            if (path == QLatin1String("exportedAt"))
                QCOMPARE(backup.exportedAt, QDateTime(QDate(2025, 3, 30), QTime(9, 5), Qt::UTC));
            // Null and a missing key must both end as unset, not as an empty list.
            if (path == QLatin1String("clients"))
                QVERIFY(!backup.clients);
            // Checks that the number stays exact: a detour through double would round 2^63 - 1 up
            // to 2^63.
            if (value == "9223372036854775807")
                QCOMPARE(backup.entries.first().seconds, std::numeric_limits<qint64>::max());
        } catch (const BackupDecodingError &error) {
            QVERIFY2(!accepted, qPrintable(error.detail()));
            // For a nested path the message must begin with the list's name, so a failure in
            // "entries/0/id" starts with "entries". Top-level rows are not held to this.
            if (path.contains(u'/'))
                QVERIFY2(error.detail().startsWith(path.section(u'/', 0, 0)), qPrintable(error.detail()));
        }
    }

    void decodingErrorsNameTheFailingKey()
    {
        const QJsonObject document =
            changed(jsonObjectOf(populatedJson()),
                    {QStringLiteral("entries"), QStringLiteral("1"), QStringLiteral("fromHome")}, std::nullopt)
                .toObject();
        try {
            BackupIO::decoder().decodeBackup(jsonBytesOf(document));
            QFAIL("read a document without fromHome");
        } catch (const BackupDecodingError &error) {
            // The position in brackets counts from 0, so entries[1] is the second entry.
            QCOMPARE(error.detail(), QStringLiteral("entries[1].fromHome: required key is missing"));
            QCOMPARE(error.key(), QStringLiteral("backup.error.decoding"));
        }
    }

    void formatAndVersionDispatch()
    {
        QJsonObject document = jsonObjectOf(populatedJson());

        // The format name is compared with regard to case.
        QJsonObject caseChanged = document;
        caseChanged.insert(QStringLiteral("format"), QStringLiteral("Tevra-Backup"));
        auto error = readError<BackupRestoreError>(jsonBytesOf(caseChanged));
        QVERIFY(error);
        QCOMPARE(error->kind(), BackupRestoreError::Kind::unrecognizedFormat);

        // Both the format and the version are wrong here. The format has to win, since a version
        // number means nothing in a foreign document.
        QJsonObject otherAndNewer = document;
        otherAndNewer.insert(QStringLiteral("format"), QStringLiteral("other"));
        otherAndNewer.insert(QStringLiteral("version"), 99);
        error = readError<BackupRestoreError>(jsonBytesOf(otherAndNewer));
        QVERIFY(error);
        QCOMPARE(error->kind(), BackupRestoreError::Kind::unrecognizedFormat);

        // 9 is the first number past the supported 8, so this tests the edge of the range.
        QJsonObject version9 = document;
        version9.insert(QStringLiteral("version"), 9);
        error = readError<BackupRestoreError>(jsonBytesOf(version9));
        QVERIFY(error);
        QCOMPARE(error->kind(), BackupRestoreError::Kind::unsupportedVersion);
        QCOMPARE(error->found(), 9);
        QCOMPARE(error->supported(), 8);
        // Only the first two arguments are compared: the version found, then the one supported.
        QCOMPARE(error->arguments().mid(0, 2), QStringList({QStringLiteral("9"), QStringLiteral("8")}));

        // A missing format is a decoding error, unlike a format with another name. Text that is
        // not JSON, an array at the top level and empty input fail in the same way.
        QJsonObject withoutFormat = document;
        withoutFormat.remove(QStringLiteral("format"));
        QVERIFY(readError<BackupDecodingError>(jsonBytesOf(withoutFormat)));
        QVERIFY(readError<BackupDecodingError>("not json"));
        QVERIFY(readError<BackupDecodingError>("[1, 2]"));
        QVERIFY(readError<BackupDecodingError>(QByteArray()));

        // Versions 5 to 8 all read the current layout, and the result keeps the number it was
        // labelled with instead of being raised to 8.
        for (const int version : {5, 6, 7, 8}) {
            QJsonObject older = document;
            older.insert(QStringLiteral("version"), version);
            QCOMPARE(BackupDocumentReader::read(jsonBytesOf(older)).version, version);
        }
        // Version 5 gets no leniency: isRunning is required there too.
        QJsonObject version5WithoutFlag =
            changed(document, {QStringLiteral("entries"), QStringLiteral("0"), QStringLiteral("isRunning")},
                    std::nullopt)
                .toObject();
        version5WithoutFlag.insert(QStringLiteral("version"), 5);
        QVERIFY(readError<BackupDecodingError>(jsonBytesOf(version5WithoutFlag)));
    }

    void versionFourAndLowerGoToTheLegacyReader_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("4") << 4;
        QTest::newRow("0") << 0;
        QTest::newRow("negative") << -3;
    }
    void versionFourAndLowerGoToTheLegacyReader()
    {
        QFETCH(int, version);
        // A current-looking document labelled old: its "seconds" mean nothing to the legacy reader.
        QJsonObject document = jsonObjectOf(populatedJson());
        document.insert(QStringLiteral("version"), version);
        const BackupIO::Backup backup = BackupDocumentReader::read(jsonBytesOf(document));
        QCOMPARE(backup.version, version);
        // The sample's first entry has 5400 seconds, was worked from home and has an update time.
        // Getting 0, false and nothing shows that the legacy reader ran, which looks for other
        // keys such as "hours".
        QCOMPARE(backup.entries.first().seconds, 0);
        QVERIFY(!backup.entries.first().fromHome);
        QVERIFY(!backup.entries.first().updatedAt);
    }

    void gzipIsRecognisedByItsBytesOnly()
    {
        const QByteArray json = populatedJson();
        QCOMPARE(BackupDocumentReader::read(Gzip::compress(json)), populatedBackup());
        QCOMPARE(BackupDocumentReader::read(json), populatedBackup());
        QByteArray damaged = Gzip::compress(json);
        // A gzip member ends with a four-byte checksum and a four-byte length, so the fifth byte
        // from the end is the last of the checksum. The packed data stay intact, and only
        // comparing the checksum can reveal the damage.
        damaged[damaged.size() - 5] = char(damaged[damaged.size() - 5] ^ 0x10);
        QVERIFY(readError<GzipError>(damaged));
    }

    void aBackupUnpackingBeyond512MiBIsRefused()
    {
        // 513 members of 1 MiB each: about 1 KB apiece on disk.
        const QByteArray mebibyte = Gzip::compress(QByteArray(1024 * 1024, ' '));
        // Gzip members placed one after another unpack as one stream, here 513 MiB, one over the
        // limit. No member is larger than 1 MiB, so the limit has to count across all of them.
        const QByteArray bomb = mebibyte.repeated(513);
        const auto error = readError<GzipError>(bomb);
        QVERIFY(error);
        QCOMPARE(error->kind(), GzipError::Kind::tooLarge);
    }

    void wholeSecondsAreWrittenAndFractionsDropped()
    {
        BackupIO::Backup backup = minimalBackup();
        // Half a second before the epoch is -500 milliseconds. Cutting towards zero would give
        // 1970-01-01T00:00:00Z, so the time must be rounded down.
        backup.exportedAt = QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), Qt::UTC);
        const QByteArray json = BackupIO::encoder().encode(backup);
        QVERIFY(json.contains("\"exportedAt\" : \"1969-12-31T23:59:59Z\""));
        // 23:00 at 3600 seconds ahead of UTC must be written as 22:00 with a Z.
        backup.exportedAt = QDateTime(QDate(2024, 2, 29), QTime(23, 0), QTimeZone(3600));
        QVERIFY(BackupIO::encoder().encode(backup).contains("\"exportedAt\" : \"2024-02-29T22:00:00Z\""));
    }
};

TICKWELL_TEST(BackupIOTest)
#include "BackupIOTest.moc"
