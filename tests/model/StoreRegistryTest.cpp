/*
 * Checks that the store registry, a list of profiles and the id of the active one, survives being
 * written, read, damaged and cut off by a kill. decode is tested on JSON text directly, while
 * write, load and loadStored work on the application's settings under the key storeRegistry. Those
 * calls take no settings argument, so a test first creates an EphemeralDefaults or opens the
 * settings of a TemporaryXdgTree.
 */
#include "EphemeralDefaults.h"
#include "TemporaryXdgTree.h"
#include "TestRegistry.h"
#include "model/StoreRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QUuid personalID = QUuid::fromString(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
const QUuid workID = QUuid::fromString(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
const QUuid fileID = QUuid::fromString(QStringLiteral("6ba7b812-9dad-11d1-80b4-00c04fd430c8"));

// Builds a registry of two profiles in which the first can be read and the second takes its kind
// from workKind. The null storeFileID and the unknown key extra must be read without counting as
// damage.
QByteArray registryJson(const QString &workKind, const QString &activeID)
{
    return QStringLiteral(R"({"profiles":[
        {"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","name":"Personal","kind":"local","createdAt":726192000.5},
        {"id":"6BA7B811-9DAD-11D1-80B4-00C04FD430C8","name":"Work","kind":"%1","createdAt":726192001,"storeFileID":null,"extra":true}
    ],"activeID":"%2"})")
        .arg(workKind, activeID)
        .toUtf8();
}

} // namespace

class StoreRegistryTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTripUsesUpperCaseAndOmitsAbsentStoreFile()
    {
        EphemeralDefaults defaults;
        // createdAt is stored as seconds since 2001-01-01 UTC: 2024-01-06 is 8405 days later, 8405
        // * 86400 = 726192000, and the 500 ms add the .5 checked below.
        const QDateTime created = QDateTime(QDate(2024, 1, 6), QTime(0, 0, 0, 500), Qt::UTC);
        StoreRegistry registry{
            {{personalID, QStringLiteral("Personal"), SyncProviderKind::local, created, std::nullopt},
             {workID, QStringLiteral("Work"), SyncProviderKind::harvest, created, fileID}},
            workID};
        registry.write();
        const QJsonObject stored =
            QJsonDocument::fromJson(*defaults.app.dataValue(QStringLiteral("storeRegistry"))).object();
        QCOMPARE(stored.value(QStringLiteral("activeID")).toString(),
                 QStringLiteral("6BA7B811-9DAD-11D1-80B4-00C04FD430C8"));
        const QJsonObject first = stored.value(QStringLiteral("profiles")).toArray().at(0).toObject();
        QVERIFY(!first.contains(QStringLiteral("storeFileID")));
        QCOMPARE(first.value(QStringLiteral("createdAt")).toDouble(), 726192000.5);
        QCOMPARE(stored.value(QStringLiteral("profiles"))
                     .toArray()
                     .at(1)
                     .toObject()
                     .value(QStringLiteral("storeFileID"))
                     .toString(),
                 QStringLiteral("6BA7B812-9DAD-11D1-80B4-00C04FD430C8"));
        QCOMPARE(StoreRegistry::load(), std::optional(registry));
        QCOMPARE(registry.activeProfile().name, QStringLiteral("Work"));
    }

    // The stored kind synced has to be read as tevraServer, and toJson writes that newer name, so
    // the old one goes away with the next write.
    void oldKindNameReadsAsOwnServer()
    {
        const auto decoded = StoreRegistry::decode(
            registryJson(QStringLiteral("synced"), QStringLiteral("6BA7B811-9DAD-11D1-80B4-00C04FD430C8")));
        QVERIFY(!decoded.damaged);
        QCOMPARE(decoded.registry->profiles.at(1).kind, SyncProviderKind::tevraServer);
        QVERIFY(!decoded.registry->profiles.at(1).storeFileID);
        QCOMPARE(decoded.registry->profiles.at(1).toJson().toObject().value(QStringLiteral("kind")).toString(),
                 QStringLiteral("tevraServer"));
    }

    // The id ending in AA belongs to neither profile, so the registry falls back to the first one
    // instead of failing.
    void unknownActiveIdMakesTheFirstActive()
    {
        const auto decoded = StoreRegistry::decode(
            registryJson(QStringLiteral("local"), QStringLiteral("00000000-0000-0000-0000-0000000000AA")));
        QCOMPARE(decoded.registry->activeProfile().id, personalID);
    }

    void damagedRegistryKeepsWhatCanBeRead_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("profilesKept");
        // Just the second profile has the unknown kind, so it is dropped alone and Personal stays,
        // although the active ID names the dropped one.
        QTest::newRow("one unknown kind")
            << registryJson(QStringLiteral("dropbox"), QStringLiteral("6BA7B811-9DAD-11D1-80B4-00C04FD430C8")) << 1;
        // The replacement takes the closing quote off the key profiles, so the text is no longer
        // valid JSON and no profile can be read.
        QTest::newRow("one damaged byte")
            << registryJson(QStringLiteral("local"), QStringLiteral("x")).replace("\"profiles\"", "\"profiles\x01")
            << 0;
        QTest::newRow("no profiles") << QByteArray(
            R"({"profiles":[],"activeID":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"})")
                                     << 0;
    }
    void damagedRegistryKeepsWhatCanBeRead()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, profilesKept);
        EphemeralDefaults defaults;
        defaults.app.setValue(QStringLiteral("storeRegistry"), stored);
        const auto loaded = StoreRegistry::loadStored();
        QCOMPARE(loaded.registry ? int(loaded.registry->profiles.size()) : 0, profilesKept);
        if (profilesKept > 0) {
            QVERIFY(loaded.damaged);
            QCOMPARE(loaded.registry->profiles.first().id, personalID);
        }
        if (loaded.damaged)
            QCOMPARE(defaults.app.dataValue(QStringLiteral("storeRegistry.damaged")), std::optional(stored));
        // Loading must leave the stored bytes as they were, even when it could read just a part of
        // them.
        QCOMPARE(defaults.app.dataValue(QStringLiteral("storeRegistry")), std::optional(stored));
    }

    void aWrittenRegistrySurvivesAKillRightAfterTheWrite()
    {
        TemporaryXdgTree tree;
        const StoreRegistry registry{{{personalID, QStringLiteral("Personal"), SyncProviderKind::local,
                                       QDateTime(QDate(2024, 1, 6), QTime(9, 0), Qt::UTC), std::nullopt}},
                                     personalID};
        // The child shares the tree created before the fork. SIGKILL cannot be caught and runs no
        // destructors or exit handlers, so the registry survives only if write() has handed it to
        // the system before returning.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            tree.openSettings();
            registry.write();
            raise(SIGKILL);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // Death by SIGKILL shows that the child did not crash or exit earlier in some other way.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGKILL);

        // The parent opens the settings after the child is gone, so it reads what the child left
        // behind.
        tree.openSettings();
        QCOMPARE(StoreRegistry::load(), std::optional(registry));
    }

    void absentRegistryIsNotDamage()
    {
        EphemeralDefaults defaults;
        const auto loaded = StoreRegistry::loadStored();
        QVERIFY(!loaded.registry);
        QVERIFY(!loaded.damaged);
        QVERIFY(!defaults.app.contains(QStringLiteral("storeRegistry.damaged")));
    }
};

TICKWELL_TEST(StoreRegistryTest)
#include "StoreRegistryTest.moc"
