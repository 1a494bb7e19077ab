/*
 * Checks how backup documents of versions 3 and 4 become the current backup structure: hours turn
 * into whole seconds, workedFromHome into fromHome, and malformed input into a
 * BackupDecodingError. The tests start from a complete entry, mostly with a key changed or
 * removed, and wrap it in a document. Some then call LegacyBackupV4 directly, while the field
 * conversion and refusal tests go through BackupDocumentReader. The helpers build new JSON on each
 * call, so no test affects another.
 */
#include "TestRegistry.h"
#include "backup/BackupDecodingError.h"
#include "backup/BackupDocumentReader.h"
#include "backup/LegacyBackupV4.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// A complete entry that decodes as it stands, so a test altering one key knows what caused the
// result. Its 1.5 hours agree with the span from 08:00 to 09:30.
QJsonObject legacyEntry()
{
    return QJsonObject{
        {QStringLiteral("id"), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")},
        {QStringLiteral("spentDate"), QStringLiteral("2019-05-06")},
        {QStringLiteral("hours"), 1.5},
        {QStringLiteral("notes"), QStringLiteral("old notes")},
        {QStringLiteral("isRunning"), false},
        {QStringLiteral("startedAt"), QStringLiteral("2019-05-06T08:00:00Z")},
        {QStringLiteral("endedAt"), QStringLiteral("2019-05-06T09:30:00Z")},
        {QStringLiteral("createdAt"), QStringLiteral("2019-05-06T09:30:00Z")},
        {QStringLiteral("workedFromHome"), true},
        {QStringLiteral("projectName"), QStringLiteral("Website")},
        {QStringLiteral("clientName"), QStringLiteral("Acme")},
        {QStringLiteral("taskName"), QStringLiteral("Design")},
    };
}

QByteArray legacyDocument(const QJsonArray &entries, int version = 4, const QJsonObject &extra = {})
{
    QJsonObject document{
        {QStringLiteral("format"), QStringLiteral("tevra-backup")},
        {QStringLiteral("version"), version},
        {QStringLiteral("exportedAt"), QStringLiteral("2019-06-01T10:00:00Z")},
        {QStringLiteral("includesProjectsAndClients"), false},
        {QStringLiteral("entries"), entries},
    };
    // Inserted last, and insert replaces an existing key, so extra can override the document's own
    // keys as well as add new ones such as breaks.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        document.insert(it.key(), it.value());
    return QJsonDocument(document).toJson();
}

} // namespace

class LegacyBackupV4Test : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this first, then calls hoursBecomeSeconds once per row. The expected value is
    // hours times 3600, rounded: 0.03125 h is 112.5 s and gives 113. Negative, missing and null
    // hours count as 0 instead of failing.
    void hoursBecomeSeconds_data()
    {
        QTest::addColumn<QJsonValue>("hours"); // undefined: the key is left out
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("1.5 h") << QJsonValue(1.5) << qint64(5400);
        QTest::newRow("half second rounds away from zero") << QJsonValue(0.03125) << qint64(113);
        QTest::newRow("0.36 s rounds down") << QJsonValue(0.0001) << qint64(0);
        QTest::newRow("negative") << QJsonValue(-2) << qint64(0);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << qint64(0);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0);
        QTest::newRow("large") << QJsonValue(1e12) << qint64(3600000000000000);
    }
    void hoursBecomeSeconds()
    {
        QFETCH(QJsonValue, hours);
        QFETCH(qint64, seconds);
        QJsonObject entry = legacyEntry();
        // Removed first so that the undefined row has no hours key at all, while the null row gets
        // the key back holding a JSON null.
        entry.remove(QStringLiteral("hours"));
        if (!hours.isUndefined())
            entry.insert(QStringLiteral("hours"), hours);
        const BackupIO::Backup backup = LegacyBackupV4::decode(legacyDocument({entry}));
        QCOMPARE(backup.entries.size(), 1);
        QCOMPARE(backup.entries.first().seconds, seconds);
    }

    void hoursBeyondSixtyFourBitsAreRefused()
    {
        // The limit is the signed 64-bit maximum, about 9.22e18 seconds: 2.6e15 h is 9.36e18 s and
        // does not fit, while 2.5e15 h is 9.0e18 s and does.
        QVERIFY(!LegacyBackupV4::secondsFromHours(2.6e15));
        QVERIFY(LegacyBackupV4::secondsFromHours(2.5e15));
        QJsonObject entry = legacyEntry();
        entry.insert(QStringLiteral("hours"), 1e300);
        // Hours too large fail the whole decode, unlike negative ones, which become 0.
        QVERIFY_THROWS_EXCEPTION(BackupDecodingError, LegacyBackupV4::decode(legacyDocument({entry})));
    }

    void convertsTheEntryFields()
    {
        QJsonObject atHome = legacyEntry();
        QJsonObject notAtHome = legacyEntry();
        notAtHome.insert(QStringLiteral("workedFromHome"), false);
        QJsonObject unknownHome = legacyEntry();
        unknownHome.remove(QStringLiteral("workedFromHome"));
        unknownHome.insert(QStringLiteral("fromHome"), true); // a current key means nothing here

        // Version 3 instead of the default 4: the same legacy keys apply, and the result keeps the
        // document's own version.
        const BackupIO::Backup backup = BackupDocumentReader::read(legacyDocument({atHome, notAtHome, unknownHome}, 3));
        QCOMPARE(backup.format, QStringLiteral("tevra-backup"));
        QCOMPARE(backup.version, 3);
        QCOMPARE(backup.entries.size(), 3);
        const BackupIO::Entry &first = backup.entries.first();
        QVERIFY(first.fromHome);
        QVERIFY(!backup.entries.at(1).fromHome);
        QVERIFY(!backup.entries.at(2).fromHome);
        QCOMPARE(first.notes, QStringLiteral("old notes"));
        QCOMPARE(first.spentDate, QStringLiteral("2019-05-06"));
        QCOMPARE(first.startedAt, QDateTime(QDate(2019, 5, 6), QTime(8, 0), Qt::UTC));
        QCOMPARE(first.createdAt, QDateTime(QDate(2019, 5, 6), QTime(9, 30), Qt::UTC));
        QCOMPARE(first.projectName, QStringLiteral("Website"));
        // The legacy entries carry no updatedAt, and it must stay unset rather than be filled from
        // createdAt.
        for (const BackupIO::Entry &entry : backup.entries)
            QVERIFY(!entry.updatedAt);
    }

    // With hours gone, a decoder that read seconds would give 7200; the 0 shows that the entry
    // counts as one with missing hours.
    void secondsKeyIsIgnored()
    {
        QJsonObject entry = legacyEntry();
        entry.remove(QStringLiteral("hours"));
        entry.insert(QStringLiteral("seconds"), 7200);
        QCOMPARE(LegacyBackupV4::decode(legacyDocument({entry})).entries.first().seconds, 0);
    }

    void unreadableLegacyDocuments_data()
    {
        QTest::addColumn<QByteArray>("document");
        QJsonObject withoutCreatedAt = legacyEntry();
        withoutCreatedAt.remove(QStringLiteral("createdAt"));
        QTest::newRow("entry without createdAt") << legacyDocument({withoutCreatedAt});
        QJsonObject textHours = legacyEntry();
        // Missing hours count as 0, but hours of the wrong type are refused, even text that would
        // parse as a number.
        textHours.insert(QStringLiteral("hours"), QStringLiteral("1.5"));
        QTest::newRow("hours as text") << legacyDocument({textHours});
        QJsonObject withoutRunning = legacyEntry();
        withoutRunning.remove(QStringLiteral("isRunning"));
        QTest::newRow("entry without isRunning") << legacyDocument({withoutRunning});
        const QJsonObject breakWithoutCreatedAt{
            {QStringLiteral("spentDate"), QStringLiteral("2019-05-06")},
            {QStringLiteral("startedAt"), QStringLiteral("2019-05-06T12:00:00Z")},
            {QStringLiteral("endedAt"), QStringLiteral("2019-05-06T12:30:00Z")},
        };
        // The entry is valid, so the refusal has to come from the break.
        QTest::newRow("break without createdAt")
            << legacyDocument({legacyEntry()}, 4, {{QStringLiteral("breaks"), QJsonArray{breakWithoutCreatedAt}}});
        // Written out by hand because legacyDocument always puts in an entries key.
        QTest::newRow("entries missing") << QByteArray(
            R"({"format":"tevra-backup","version":4,"exportedAt":"2019-06-01T10:00:00Z","includesProjectsAndClients":false})");
    }
    void unreadableLegacyDocuments()
    {
        QFETCH(QByteArray, document);
        QVERIFY_THROWS_EXCEPTION(BackupDecodingError, BackupDocumentReader::read(document));
    }
};

TICKWELL_TEST(LegacyBackupV4Test)
#include "LegacyBackupV4Test.moc"
