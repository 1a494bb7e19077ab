/*
 * Damages the files that hold a user's profiles, starts the store coordinator over them and checks
 * which profiles are listed, which one is active and what has been copied aside. The data function
 * describes each case by profile letters; the test turns the letters into a registry, a settings
 * file, store files and log files in a temporary tree. Order matters: the settings are written
 * first and damaged afterwards, and everything is in place before the coordinator is built. Its
 * registry is then compared with the one in the settings file.
 */
#include "TemporaryXdgTree.h"
#include "TestRegistry.h"
#include "model/StoreCoordinator.h"
#include "model/TevraSchema.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Profiles by letter; X is one whose registry entry cannot be read.
const QHash<QString, QString> ids{
    {QStringLiteral("A"), QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")},
    {QStringLiteral("B"), QStringLiteral("6BA7B811-9DAD-11D1-80B4-00C04FD430C8")},
    {QStringLiteral("C"), QStringLiteral("6BA7B812-9DAD-11D1-80B4-00C04FD430C8")},
    {QStringLiteral("X"), QStringLiteral("6BA7B819-9DAD-11D1-80B4-00C04FD430C8")},
};
// Names as the registry stores them. A profile rebuilt from its store file alone gets a numbered
// name from recovered() instead, which is how the expected lists tell the two outcomes apart.
const QHash<QString, QString> names{{QStringLiteral("A"), QStringLiteral("Work")},
                                    {QStringLiteral("B"), QStringLiteral("Home")},
                                    {QStringLiteral("C"), QStringLiteral("Club")},
                                    {QStringLiteral("X"), QStringLiteral("Lost")}};
// How long before now each store file last changed: B is the newest.
const QHash<QString, int> hoursAgo{{QStringLiteral("A"), 3}, {QStringLiteral("B"), 1}, {QStringLiteral("C"), 2}};
const QByteArray logBytes(4096, 'W');

// The registry's JSON for profiles by letter ("X" with an unknown kind); an empty active letter leaves
// "activeID" out.
QByteArray registryJson(const QString &letters, const QString &active)
{
    QJsonArray profiles;
    for (const QChar letter : letters) {
        profiles.append(QJsonObject{{QStringLiteral("id"), ids.value(letter)},
                                    {QStringLiteral("name"), names.value(letter)},
                                    {QStringLiteral("kind"), letter == u'X' ? "dropbox" : "local"},
                                    {QStringLiteral("createdAt"), 726192000}});
    }
    QJsonObject registry{{QStringLiteral("profiles"), profiles}};
    if (!active.isEmpty())
        registry.insert(QStringLiteral("activeID"), ids.value(active));
    return QJsonDocument(registry).toJson(QJsonDocument::Compact);
}

QString recovered(int number)
{
    return localizedText(QStringLiteral("profile.recovered_name"), {QString::number(number)});
}

// A file that cannot be opened reads as empty, just like an empty one, so the checks ask
// QFile::exists separately where the difference counts.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper, not from the test that called it: a failed open is recorded as
// a failure, but the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Start-up over damaged state on disk: the registry, the settings file and the store files.
class StartUpRecoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void startUpKeepsEveryProfileReachable_data()
    {
        QTest::addColumn<QVariant>("storedRegistry"); // data, a text, or nothing
        QTest::addColumn<QString>("settingsDamage");  // "", "truncated" or "empty"
        QTest::addColumn<QString>("storeFiles");      // letters
        QTest::addColumn<QString>("orphanedLog");     // "", "missing store" or "empty store" (for A)
        QTest::addColumn<QStringList>("expectedNames");
        QTest::addColumn<QString>("expectedActive");
        QTest::addColumn<QStringList>("expectedCopies");

        const QString personal = localizedText(QStringLiteral("profile.personal_name"));
        const QStringList registryCopy{QStringLiteral("registry")};
        // B's store file is newer, yet A is expected: with the profiles still readable and just
        // the active id gone, the first one listed takes over.
        QTest::newRow("registry without its active id")
            << QVariant(registryJson(QStringLiteral("AB"), {})) << ""
            << "AB"
            << "" << QStringList{names[QStringLiteral("A")], names[QStringLiteral("B")]} << names[QStringLiteral("A")]
            << registryCopy;
        // X has no store file to fall back on, so it drops out of the list, and as the active
        // profile it hands over to A.
        QTest::newRow("unreadable profile without a store file")
            << QVariant(registryJson(QStringLiteral("AX"), QStringLiteral("X"))) << ""
            << "A"
            << "" << QStringList{names[QStringLiteral("A")]} << names[QStringLiteral("A")] << registryCopy;
        QTest::newRow("only profile unreadable, no store file")
            << QVariant(registryJson(QStringLiteral("X"), QStringLiteral("X"))) << ""
            << ""
            << "" << QStringList{personal} << personal << registryCopy;
        // Nothing but the store files is left to rebuild from. Numbered in id order, A, B and C
        // become 1, 2 and 3; B changed one hour ago, C two and A three, so number 2 is active.
        QTest::newRow("registry not data")
            << QVariant(QStringLiteral("not a registry")) << ""
            << "ABC"
            << "" << QStringList{recovered(1), recovered(2), recovered(3)} << recovered(2) << registryCopy;
        QTest::newRow("registry not data, no store file") << QVariant(QStringLiteral("not a registry")) << ""
                                                          << ""
                                                          << "" << QStringList{personal} << personal << registryCopy;
        // Half a file loses the registry in it as well, so the profiles are rebuilt as above, but
        // the copy kept is of the settings file, not of the registry value.
        QTest::newRow("settings file truncated, three store files")
            << QVariant(registryJson(QStringLiteral("ABC"), QStringLiteral("A"))) << "truncated"
            << "ABC"
            << "" << QStringList{recovered(1), recovered(2), recovered(3)} << recovered(2)
            << QStringList{QStringLiteral("settings")};
        // C changed two hours ago and A three, so C, which gets number 2, is active. An empty file
        // leaves nothing to copy.
        QTest::newRow("settings file empty, two store files")
            << QVariant() << "empty"
            << "AC"
            << "" << QStringList{recovered(1), recovered(2)} << recovered(2) << QStringList{};
        QTest::newRow("settings file empty, no store file") << QVariant() << "empty"
                                                            << ""
                                                            << "" << QStringList{personal} << personal << QStringList{};
        QTest::newRow("log beside a missing store file")
            << QVariant(registryJson(QStringLiteral("A"), QStringLiteral("A"))) << ""
            << ""
            << "missing store" << QStringList{names[QStringLiteral("A")]} << names[QStringLiteral("A")]
            << QStringList{QStringLiteral("log")};
        // B has a store file that opens, but start-up must stay with A and report the trouble
        // instead of switching profile.
        QTest::newRow("log beside an empty store file")
            << QVariant(registryJson(QStringLiteral("AB"), QStringLiteral("A"))) << ""
            << "B"
            << "empty store" << QStringList{names[QStringLiteral("A")], names[QStringLiteral("B")]}
            << names[QStringLiteral("A")] << QStringList{QStringLiteral("log")};
    }
    void startUpKeepsEveryProfileReachable()
    {
        QFETCH(QVariant, storedRegistry);
        QFETCH(QString, settingsDamage);
        QFETCH(QString, storeFiles);
        QFETCH(QString, orphanedLog);
        QFETCH(QStringList, expectedNames);
        QFETCH(QString, expectedActive);
        QFETCH(QStringList, expectedCopies);

        TemporaryXdgTree tree;
        {
            SettingsFileDefaults &settings = tree.openSettings();
            settings.setValue(QStringLiteral("summaryMode"), QStringLiteral("todayTotal"));
            if (storedRegistry.isValid())
                settings.setValue(QStringLiteral("storeRegistry"), storedRegistry);
        }
        QByteArray damagedSettings;
        // Keeps the leading half, 150 of 300 bytes for instance. The bytes are remembered because
        // the copy is compared with them at the end.
        if (settingsDamage == QLatin1String("truncated"))
            damagedSettings = readFile(tree.settingsFile()).first(readFile(tree.settingsFile()).size() / 2);
        if (!settingsDamage.isEmpty())
            writeFile(tree.settingsFile(), damagedSettings);

        QVERIFY(QDir().mkpath(tree.storesFolder()));
        const auto storePath = [&](const QString &letter) {
            return tree.storesFolder() + QLatin1Char('/') + ids.value(letter) + QStringLiteral(".store");
        };
        for (const QChar letter : storeFiles) {
            {
                // The block closes the store before its time is set. Closing a database with a
                // write-ahead log can still write to the main file, which would replace the
                // modification time given below.
                StoreContainer store(tevraSchemaV3(), storePath(letter));
            }
            QFile file(storePath(letter));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // A is set to 3 * 3600 = 10800 seconds before now, C to 7200 and B to 3600.
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursAgo.value(letter)),
                                     QFileDevice::FileModificationTime));
        }
        // SQLite finds the log and its shared-memory index by name: the database's file name with
        // -wal and -shm added.
        const QString logPath = storePath(QStringLiteral("A")) + QStringLiteral("-wal");
        if (!orphanedLog.isEmpty()) {
            writeFile(logPath, logBytes);
            writeFile(storePath(QStringLiteral("A")) + QStringLiteral("-shm"), QByteArray(32768, '\0'));
            // The other case, "missing store", leaves the two side files without any database
            // file.
            if (orphanedLog == QLatin1String("empty store"))
                writeFile(storePath(QStringLiteral("A")), {});
        }

        tree.openSettings();
        StoreCoordinator coordinator(StoreCoordinator::Options{false, std::nullopt, 10});
        // The copies of an orphaned log are kept by a worker.
        coordinator.settleKeptCopies();

        QStringList listed;
        for (const StoreProfile &profile : coordinator.registry().profiles)
            listed.append(profile.name);
        QCOMPARE(listed, expectedNames);
        QCOMPARE(coordinator.registry().activeProfile().name, expectedActive);
        // Read from the file through a second settings object, so a registry repaired in memory
        // but not written would fail here.
        const auto stored =
            SettingsFileDefaults(tree.settingsFile(), Log::io()).dataValue(QLatin1String(StoreRegistry::defaultsKey));
        QVERIFY(stored);
        QCOMPARE(StoreRegistry::decode(*stored).registry, std::optional(coordinator.registry()));

        const SettingsFileDefaults settings(tree.settingsFile(), Log::io());
        const QVariant registryCopy = settings.value(QLatin1String(StoreRegistry::damagedCopyKey));
        // Checked in both directions: a copy where none is expected fails too.
        QCOMPARE(registryCopy.isValid(), expectedCopies.contains(QStringLiteral("registry")));
        if (registryCopy.isValid())
            QCOMPARE(registryCopy, storedRegistry);
        QCOMPARE(QFile::exists(tree.settingsFile() + QStringLiteral(".damaged")),
                 expectedCopies.contains(QStringLiteral("settings")));
        if (!damagedSettings.isEmpty())
            QCOMPARE(readFile(tree.settingsFile() + QStringLiteral(".damaged")), damagedSettings);

        const bool logKept = expectedCopies.contains(QStringLiteral("log"));
        // A kept log goes together with an open error and an in-memory container: the profile
        // stays active, but the session does not run on its store file.
        QCOMPARE(coordinator.openError().has_value(), logKept);
        QCOMPARE(coordinator.container().isInMemory(), logKept);
        QCOMPARE(QFile::exists(logPath + QStringLiteral(".damaged")), logKept);
        if (logKept) {
            QCOMPARE(readFile(logPath + QStringLiteral(".damaged")), logBytes);
            QVERIFY(QFile::exists(storePath(QStringLiteral("A")) + QStringLiteral("-shm.damaged")));
            QCOMPARE(readFile(logPath), logBytes);
            // QFileInfo reports size 0 for a file that does not exist, so this check serves the
            // missing store as well as the empty one.
            QCOMPARE(QFileInfo(storePath(QStringLiteral("A"))).size(), 0);
        }
    }
};

TICKWELL_TEST(StartUpRecoveryTest)
#include "StartUpRecoveryTest.moc"
