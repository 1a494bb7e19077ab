#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "platform/SettingsFileDefaults.h"
#include "prefs/AppDefaults.h"
#include "prefs/HotKeyCombo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class AppDefaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void writingNoneRemovesTheKey()
    {
        EphemeralDefaults defaults;
        const HotKeyCombo combo{28, HotKeyCombo::controlModifier, QStringLiteral("Ctrl+T")};
        writeDefaultsJSON(QStringLiteral("quickEntryHotKey"), std::optional(combo));
        QCOMPARE(readDefaultsJSON<HotKeyCombo>(QStringLiteral("quickEntryHotKey")), std::optional(combo));
        writeDefaultsJSON<HotKeyCombo>(QStringLiteral("quickEntryHotKey"), std::nullopt);
        QVERIFY(!defaults.app.contains(QStringLiteral("quickEntryHotKey")));
    }

    void readingIsNoneForTextOrBadData()
    {
        EphemeralDefaults defaults;
        defaults.app.setValue(QStringLiteral("text"), QStringLiteral("{\"keyCode\":1}"));
        defaults.app.setValue(QStringLiteral("garbage"), QByteArray("{not json"));
        QVERIFY(!readDefaultsJSON<HotKeyCombo>(QStringLiteral("text")));
        QVERIFY(!readDefaultsJSON<HotKeyCombo>(QStringLiteral("garbage")));
        QVERIFY(!readDefaultsJSON<HotKeyCombo>(QStringLiteral("missing")));
        QVERIFY(defaults.app.contains(QStringLiteral("garbage")));
    }

    void dateIsABareNumberOfSecondsSince2001()
    {
        EphemeralDefaults defaults;
        const QDateTime instant(QDate(2001, 1, 1), QTime(0, 1, 30, 500), Qt::UTC);
        writeDefaultsJSON(QStringLiteral("lastAutomaticBackupAt"), std::optional(instant));
        QCOMPARE(defaults.app.dataValue(QStringLiteral("lastAutomaticBackupAt")), std::optional(QByteArray("90.5")));
        QCOMPARE(readDefaultsJSON<QDateTime>(QStringLiteral("lastAutomaticBackupAt")), std::optional(instant));
    }

    void fileSuiteKeepsTypesAcrossReopening()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("settings.json"));
        {
            SettingsFileDefaults suite(path);
            suite.setValue(QStringLiteral("flag"), true);
            suite.setValue(QStringLiteral("count"), 15);
            suite.setValue(QStringLiteral("ratio"), 2.0);
            suite.setValue(QStringLiteral("text"), QStringLiteral("15"));
            suite.setValue(QStringLiteral("data"), QByteArray("\x00\x01{", 3));
            suite.setValue(QStringLiteral("one item"), QStringList{QStringLiteral("A")});
            suite.setValue(QStringLiteral("no items"), QStringList{});
        }
        SettingsFileDefaults suite(path);
        QCOMPARE(suite.boolValue(QStringLiteral("flag")), std::optional(true));
        QCOMPARE(suite.integerValue(QStringLiteral("count")), std::optional<qint64>(15));
        QCOMPARE(suite.doubleValue(QStringLiteral("ratio")), std::optional(2.0));
        QCOMPARE(suite.stringValue(QStringLiteral("text")), std::optional(QStringLiteral("15")));
        QVERIFY(!suite.integerValue(QStringLiteral("text")));
        QVERIFY(!suite.stringValue(QStringLiteral("count")));
        QCOMPARE(suite.dataValue(QStringLiteral("data")), std::optional(QByteArray("\x00\x01{", 3)));
        QCOMPARE(suite.stringListValue(QStringLiteral("one item")), std::optional(QStringList{QStringLiteral("A")}));
        QCOMPARE(suite.stringListValue(QStringLiteral("no items")), std::optional(QStringList{}));
    }

    void damagedSuiteFileReadsAsEmpty()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("settings.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"flag\": tru");
        file.close();
        SettingsFileDefaults suite(path);
        QVERIFY(!suite.contains(QStringLiteral("flag")));
        QFile copy(path + QStringLiteral(".damaged"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("{\"flag\": tru"));
    }

    void ephemeralSuiteStartsEmpty()
    {
        QTemporaryDir folder;
        makeEphemeralDefaults(folder.path())->setValue(QStringLiteral("left over"), true);
        const auto suite = makeEphemeralDefaults(folder.path());
        QVERIFY(dynamic_cast<SettingsFileDefaults *>(suite.get()));
        QVERIFY(suite->keys().isEmpty());
    }

    void ephemeralSuiteFallsBackToMemoryNotToTheUsersSettings()
    {
        QTemporaryDir folder;
        const QString blocker = folder.filePath(QStringLiteral("not-a-folder"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const auto suite = makeEphemeralDefaults(blocker);
        QVERIFY(dynamic_cast<MemoryDefaults *>(suite.get()));
        suite->setValue(QStringLiteral("k"), 1);
        QCOMPARE(suite->integerValue(QStringLiteral("k")), std::optional<qint64>(1));
    }
};

TICKWELL_TEST(AppDefaultsTest)
#include "AppDefaultsTest.moc"
