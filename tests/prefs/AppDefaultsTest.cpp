/*
 * Checks how settings are stored: JSON values written through writeDefaultsJSON, the file-backed
 * suite SettingsFileDefaults, and the suites handed out by makeEphemeralDefaults. The file tests
 * write through one suite, copy its file and read the copy through a second suite, so the result
 * comes from the text on disk. Others damage, replace or remove the file, before it is opened or
 * while it is in use, and then look at the return value, the log, the set-aside copy and the file
 * written next. Each test that needs a file works in a temporary folder of its own.
 */
#include "EphemeralDefaults.h"
#include "LogCapture.h"
#include "TestRegistry.h"
#include "platform/SettingsFileDefaults.h"
#include "prefs/AppDefaults.h"
#include "prefs/HotKeyCombo.h"
#include "prefs/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Lets the optional reason be a test data column, read back with QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<DefaultsFileSetAside::Reason>)

namespace {

// The suite as a later run reads it: from a copy of the file, which QSettings has not cached, so the
// values come from the JSON text.
QString copyForReading(const QString &path)
{
    const QString copy = path + QStringLiteral(".read");
    // QFile::copy does not overwrite, so a copy from an earlier call for the same path has to go
    // first. Without this the second call in a test would return an empty string.
    QFile::remove(copy);
    return QFile::copy(path, copy) ? copy : QString();
}

} // namespace

class AppDefaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void writingNoneRemovesTheKey()
    {
        // writeDefaultsJSON is given no suite, and what it writes turns up in defaults.app, so
        // this object has to exist before the first write and live through the test.
        EphemeralDefaults defaults;
        const HotKeyCombo combo{28, HotKeyCombo::controlModifier, QStringLiteral("Ctrl+T")};
        writeDefaultsJSON(QStringLiteral("quickEntryHotKey"), std::optional(combo));
        QCOMPARE(readDefaultsJSON<HotKeyCombo>(QStringLiteral("quickEntryHotKey")), std::optional(combo));
        // The type is spelled out because it cannot be deduced from std::nullopt.
        writeDefaultsJSON<HotKeyCombo>(QStringLiteral("quickEntryHotKey"), std::nullopt);
        QVERIFY(!defaults.app.contains(QStringLiteral("quickEntryHotKey")));
    }

    void readingIsNoneForTextOrBadData()
    {
        EphemeralDefaults defaults;
        // Well-formed JSON, but stored as text and not as bytes; the next value is the reverse,
        // bytes that are not JSON. Both read as none, just like a key that was never set.
        defaults.app.setValue(QStringLiteral("text"), QStringLiteral("{\"keyCode\":1}"));
        defaults.app.setValue(QStringLiteral("garbage"), QByteArray("{not json"));
        QVERIFY(!readDefaultsJSON<HotKeyCombo>(QStringLiteral("text")));
        QVERIFY(!readDefaultsJSON<HotKeyCombo>(QStringLiteral("garbage")));
        QVERIFY(!readDefaultsJSON<HotKeyCombo>(QStringLiteral("missing")));
        // A failed read leaves the stored value where it is.
        QVERIFY(defaults.app.contains(QStringLiteral("garbage")));
    }

    void dateIsABareNumberOfSecondsSince2001()
    {
        EphemeralDefaults defaults;
        // One minute, 30 seconds and 500 milliseconds after the start of 2001 in UTC: 60 + 30 +
        // 0.5 gives the 90.5 expected below, a plain number without quotes or braces. The half
        // second shows that fractions survive the round trip.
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
            // The scope ends the writing suite before its file is copied and read.
            SettingsFileDefaults suite(path, Log::io());
            suite.setValue(QStringLiteral("flag"), true);
            suite.setValue(QStringLiteral("count"), 15);
            // A real without a fraction, which plain JSON text could easily turn into the integer
            // 2.
            suite.setValue(QStringLiteral("ratio"), 2.0);
            suite.setValue(QStringLiteral("text"), QStringLiteral("15"));
            // The length is given because the data starts with a zero byte; taken as a C string it
            // would be empty.
            suite.setValue(QStringLiteral("data"), QByteArray("\x00\x01{", 3));
            // With one item or none, a list is easiest to confuse with a single text or with no
            // value at all.
            suite.setValue(QStringLiteral("one item"), QStringList{QStringLiteral("A")});
            suite.setValue(QStringLiteral("no items"), QStringList{});
        }
        SettingsFileDefaults suite(copyForReading(path), Log::io());
        QCOMPARE(suite.boolValue(QStringLiteral("flag")), std::optional(true));
        QCOMPARE(suite.integerValue(QStringLiteral("count")), std::optional<qint64>(15));
        QCOMPARE(suite.doubleValue(QStringLiteral("ratio")), std::optional(2.0));
        QCOMPARE(suite.stringValue(QStringLiteral("text")), std::optional(QStringLiteral("15")));
        // The text "15" is not read as a number, nor the integer 15 as a text: the typed getters
        // do not convert between the two.
        QVERIFY(!suite.integerValue(QStringLiteral("text")));
        QVERIFY(!suite.stringValue(QStringLiteral("count")));
        QCOMPARE(suite.dataValue(QStringLiteral("data")), std::optional(QByteArray("\x00\x01{", 3)));
        QCOMPARE(suite.stringListValue(QStringLiteral("one item")), std::optional(QStringList{QStringLiteral("A")}));
        QCOMPARE(suite.stringListValue(QStringLiteral("no items")), std::optional(QStringList{}));
    }

    void fileSuiteKeepsElementTypesInListsAndMaps()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("settings.json"));
        // The integer 1, the text "1" and true stand side by side, so an element that lost its
        // type would be mistaken for its neighbour.
        const QVariantList mixed{1,   QStringLiteral("1"),   true,
                                 2.5, QByteArray("\x00", 1), QVariantList{3, QStringLiteral("x")}};
        const QVariantMap nested{{QStringLiteral("count"), 3},
                                 {QStringLiteral("ratio"), 0.5},
                                 {QStringLiteral("real"), QStringLiteral("a key that looks like a tag")},
                                 {QStringLiteral("inner"), QVariantMap{{QStringLiteral("flag"), false}}}};
        {
            SettingsFileDefaults suite(path, Log::io());
            suite.setValue(QStringLiteral("onboardedProfileIDs"), QVariantList{QStringLiteral("6BA7B810"), 7});
            suite.setValue(QStringLiteral("hiddenWeekdays"), QVariantList{1, 7});
            suite.setValue(QStringLiteral("mixed"), mixed);
            suite.setValue(QStringLiteral("nested"), nested);
        }
        SettingsFileDefaults suite(copyForReading(path), Log::io());
        // A number among texts makes the list unreadable, as in the in-memory suite.
        QVERIFY(!suite.stringListValue(QStringLiteral("onboardedProfileIDs")));
        const QVariantList weekdays = suite.value(QStringLiteral("hiddenWeekdays")).toList();
        QCOMPARE(weekdays.size(), 2);
        // Written as int, read back as a 64-bit integer: whole numbers do not keep their original
        // width.
        QCOMPARE(weekdays.at(0).typeId(), int(QMetaType::LongLong));
        QCOMPARE(weekdays.at(1).toLongLong(), 7);
        const QVariantList mixedRead = suite.value(QStringLiteral("mixed")).toList();
        // QVariant compares numbers by amount across number types, so an int that came back as a
        // 64-bit integer still passes, and so would true that came back as 1. The type ids below
        // catch what this comparison lets through.
        QCOMPARE(mixedRead, mixed);
        QCOMPARE(mixedRead.at(1).typeId(), int(QMetaType::QString));
        QCOMPARE(mixedRead.at(2).typeId(), int(QMetaType::Bool));
        QCOMPARE(mixedRead.at(4).typeId(), int(QMetaType::QByteArray));
        QCOMPARE(suite.value(QStringLiteral("nested")).typeId(), int(QMetaType::QVariantMap));
        QCOMPARE(suite.value(QStringLiteral("nested")).toMap(), nested);
    }

    void everyChangeReachesTheFileBeforeItReturns()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("settings.json"));
        SettingsFileDefaults suite(path, Log::io());
        QVERIFY(suite.setValue(QStringLiteral("first"), 1));
        // The writing suite is still open, so the value can be in the copy only if setValue itself
        // put it on disk, not a later flush or the destructor.
        QCOMPARE(SettingsFileDefaults(copyForReading(path), Log::io()).integerValue(QStringLiteral("first")),
                 std::optional<qint64>(1));
        QVERIFY(suite.remove(QStringLiteral("first")));
        QVERIFY(!SettingsFileDefaults(copyForReading(path), Log::io()).contains(QStringLiteral("first")));
    }

    // A value stored in the same form is not written again; any other form is.
    void anUnchangedValueIsNotWrittenAgain_data()
    {
        // The suite already holds the integer 1 when the value of the row is set; the second
        // column says whether that has to cause a write.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("writes");
        QTest::newRow("same integer") << QVariant(1) << false;
        // int and qint64 have the same stored form, so the width of the type makes no difference.
        QTest::newRow("same integer, wider type") << QVariant(qint64(1)) << false;
        QTest::newRow("other integer") << QVariant(2) << true;
        // Equal in amount but stored as a real, so skipping the write would lose the change of
        // type.
        QTest::newRow("a real of the same amount") << QVariant(1.0) << true;
        QTest::newRow("text") << QVariant(QStringLiteral("1")) << true;
    }
    void anUnchangedValueIsNotWrittenAgain()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, writes);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("settings.json"));
        SettingsFileDefaults suite(path, Log::io());
        QVERIFY(suite.setValue(QStringLiteral("first"), 1));
        // Any write from here on fails: a folder stands where the file was.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        LogCapture log;
        // Since a write cannot succeed here, the return value shows whether one was tried. Setting
        // qint64(1) returns true and logs nothing; setting 1.0 returns false and logs one line.
        QCOMPARE(suite.setValue(QStringLiteral("first"), value), !writes);
        QCOMPARE(log.lines().size(), writes ? 1 : 0);
    }

    void aFailedWriteIsReportedAndTheNextOneCatchesUp()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("settings.json"));
        SettingsFileDefaults suite(path, Log::io());
        QVERIFY(suite.setValue(QStringLiteral("first"), 1));
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path)); // something else takes the file's place
        {
            LogCapture log;
            QVERIFY(!suite.setValue(QStringLiteral("second"), 2));
            QVERIFY(!suite.setValue(QStringLiteral("third"), 3));
            // One line for each failed write: the second failure in a row is reported like the
            // first.
            QCOMPARE(log.lines().size(), 2);
            QCOMPARE(log.lines().first().category, QString(QLatin1String(Log::io().categoryName())));
            QCOMPARE(log.lines().first().type, QtCriticalMsg);
        }
        QCOMPARE(suite.integerValue(QStringLiteral("second")), std::optional<qint64>(2)); // kept in memory

        // Frees the path again, so the next write can create the file.
        QVERIFY(QDir(path).removeRecursively());
        QVERIFY(suite.setValue(QStringLiteral("fourth"), 4));
        SettingsFileDefaults reread(copyForReading(path), Log::io());
        // The file that held this value was deleted, and the write of the second one failed. Both
        // are here because the write of the fourth stored everything the suite had in memory, not
        // just the key that changed.
        QCOMPARE(reread.integerValue(QStringLiteral("first")), std::optional<qint64>(1));
        QCOMPARE(reread.integerValue(QStringLiteral("second")), std::optional<qint64>(2));
        QCOMPARE(reread.integerValue(QStringLiteral("fourth")), std::optional<qint64>(4));
    }

    // A file that does not parse, or one larger than the limit, is moved aside whole and the suite
    // starts empty; a file at the limit is read as it is.
    void unusableSuiteFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // An empty optional means that the file is accepted and stays in place.
        QTest::addColumn<std::optional<DefaultsFileSetAside::Reason>>("setAside");

        using Reason = DefaultsFileSetAside::Reason;
        // {"flag": true, "padding": "xxx…"} of the given size.
        const auto padded = [](qint64 size) {
            // The head is 27 bytes and the closing quote and brace are 2, so the padding fills the
            // rest: for a size of 100 it is 71 bytes, and 27 + 71 + 2 = 100. The exact length
            // matters, as two rows differ by a single byte around the limit.
            const QByteArray head = "{\"flag\": true, \"padding\": \"";
            return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
        };
        const qint64 limit = SettingsFileDefaults::maximumFileSize;
        // Cut off in the middle of true.
        QTest::newRow("damaged") << QByteArray("{\"flag\": tru") << std::optional(Reason::damaged);
        QTest::newRow("one byte over the limit") << padded(limit + 1) << std::optional(Reason::oversized);
        QTest::newRow("at the limit") << padded(limit) << std::optional<Reason>();
    }

    void unusableSuiteFileIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<DefaultsFileSetAside::Reason>, setAside);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("settings.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out what QFile still buffers, so the suite opens the complete file.
        file.close();

        LogCapture log;
        SettingsFileDefaults suite(path, Log::io());
        // The flag comes first in every row's bytes, so finding it would show that a rejected file
        // had been read in part.
        QCOMPARE(suite.contains(QStringLiteral("flag")), !setAside);
        if (!setAside) {
            QVERIFY(!suite.setAside());
            QVERIFY(!QFile::exists(path + QStringLiteral(".damaged")));
            return;
        }
        const QString copyPath = path + QStringLiteral(".damaged");
        // The report names the reason, the original path and the path of the copy.
        QCOMPARE(suite.setAside(), std::optional(DefaultsFileSetAside{*setAside, path, copyPath}));
        QFile copy(copyPath);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(copy.readAll() == bytes);
        QVERIFY2(log.contains(copyPath), qPrintable(log.allText()));
        // The next write starts a file of its own; the copy stays as it was.
        QVERIFY(suite.setValue(QStringLiteral("other"), 1));
        // Only the new key is in the file. In the oversized row this shows that the padding was
        // not carried over.
        QVERIFY(QFileInfo(path).size() < 100);
        QCOMPARE(QFileInfo(copyPath).size(), bytes.size());
    }

    // The file changed behind the suite's back while it is in use, then a change: a file that cannot
    // be read is set aside once, the suite keeps what it holds and writes all of it, and says so; a
    // blank or removed file is written again without a copy; an edit that parses is merged.
    void fileChangedWhileInUse_data()
    {
        QTest::addColumn<QByteArray>("onDisk"); // a null array removes the file
        QTest::addColumn<std::optional<DefaultsFileSetAside::Reason>>("setAside");
        QTest::addColumn<QStringList>("keysAfter");

        using Reason = DefaultsFileSetAside::Reason;
        // In alphabetical order, because the test sorts the keys it reads before comparing.
        const QStringList everyKey{QStringLiteral("change"), QStringLiteral("first"), QStringLiteral("list"),
                                   QStringLiteral("registry")};
        // Ends inside the name of the second key, as a write that was interrupted could leave it.
        QTest::newRow("truncated") << QByteArray("{\n    \"first\": 1,\n    \"li") << std::optional(Reason::damaged)
                                   << everyKey;
        QTest::newRow("random bytes") << QByteArray(4096, '\xa7') << std::optional(Reason::damaged) << everyKey;
        // The padding alone is as long as the limit; the 15 bytes around it push the file over.
        QTest::newRow("larger than the limit")
            << "{\"padding\": \"" + QByteArray(SettingsFileDefaults::maximumFileSize, 'x') + "\"}"
            << std::optional(Reason::oversized) << everyKey;
        // Empty but not null, so the file stays with no bytes in it. The null array of the next
        // row takes the branch that removes the file.
        QTest::newRow("emptied") << QByteArray("") << std::optional<Reason>() << everyKey;
        QTest::newRow("removed") << QByteArray() << std::optional<Reason>() << everyKey;
        // The keys missing from the edited file, list and registry, are gone afterwards too: the
        // edit wins over what the suite held, and only the pending change is added to it.
        QTest::newRow("edited by hand") << QByteArray("{\"first\": 7, \"edited\": true}") << std::optional<Reason>()
                                        << QStringList{QStringLiteral("change"), QStringLiteral("edited"),
                                                       QStringLiteral("first")};
    }

    void fileChangedWhileInUse()
    {
        QFETCH(QByteArray, onDisk);
        QFETCH(std::optional<DefaultsFileSetAside::Reason>, setAside);
        QFETCH(QStringList, keysAfter);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("settings.json"));
        const QString copyPath = path + QStringLiteral(".damaged");
        SettingsFileDefaults suite(path, Log::io());
        QList<DefaultsFileSetAside> told;
        // Set before the file is tampered with, to collect what the suite reports while it is in
        // use.
        suite.setOnFileSetAside([&told](const DefaultsFileSetAside &found) { told << found; });
        QVERIFY(suite.setValue(QStringLiteral("first"), 1));
        QVERIFY(suite.setValue(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(suite.setValue(QStringLiteral("registry"), QByteArray("{\"profiles\":[]}")));

        if (onDisk.isNull()) {
            QVERIFY(QFile::remove(path));
        } else {
            // The scope closes the file, so the new bytes are on disk before the suite makes its
            // next change.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(onDisk), onDisk.size());
        }
        // The event loop turns in between, as it does in the running application.
        QCoreApplication::processEvents();
        QVERIFY(suite.setValue(QStringLiteral("change"), 2));

        {
            SettingsFileDefaults reread(copyForReading(path), Log::io());
            QStringList keys = reread.keys();
            keys.sort();
            QCOMPARE(keys, keysAfter);
            QCOMPARE(reread.integerValue(QStringLiteral("change")), std::optional<qint64>(2));
            // The registry key is expected only in the rows where the suite's own contents
            // survive, and there the old values must be complete. In the edited row first was
            // stored as 1, changed to 7 on disk, and must read as 7.
            if (keysAfter.contains(QStringLiteral("registry"))) {
                QCOMPARE(reread.integerValue(QStringLiteral("first")), std::optional<qint64>(1));
                QCOMPARE(reread.stringListValue(QStringLiteral("list")),
                         std::optional(QStringList{QStringLiteral("a"), QStringLiteral("b")}));
                QCOMPARE(reread.dataValue(QStringLiteral("registry")), std::optional(QByteArray("{\"profiles\":[]}")));
            } else {
                QCOMPARE(reread.integerValue(QStringLiteral("first")), std::optional<qint64>(7));
            }
        }
        QVERIFY(!suite.setAside()); // what the suite found when it opened the file
        if (!setAside) {
            QVERIFY(told.isEmpty());
            QVERIFY(!QFile::exists(copyPath));
            return;
        }
        const QList<DefaultsFileSetAside> once{{*setAside, path, copyPath}};
        QCOMPARE(told, once);
        QFile copy(copyPath);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy holds the unusable bytes exactly as they were found, not the suite's own
        // contents.
        QVERIFY(copy.readAll() == onDisk);
        copy.close();
        // Told once: the next change finds the file it wrote.
        QVERIFY(suite.setValue(QStringLiteral("later"), 3));
        QCOMPARE(told.size(), 1);
        // The later write did not touch the copy either.
        QCOMPARE(QFileInfo(copyPath).size(), onDisk.size());
    }

    void ephemeralSuiteStartsEmpty()
    {
        QTemporaryDir folder;
        // This suite lives only for the one statement. What it stored in the folder must not
        // appear in the next suite made for the same folder.
        makeEphemeralDefaults(folder.path())->setValue(QStringLiteral("left over"), true);
        const auto suite = makeEphemeralDefaults(folder.path());
        // Makes sure the suite is backed by a file; one that had fallen back to memory would be
        // empty anyway and prove nothing.
        QVERIFY(dynamic_cast<SettingsFileDefaults *>(suite.get()));
        QVERIFY(suite->keys().isEmpty());
    }

    void ephemeralSuiteFallsBackToMemoryNotToTheUsersSettings()
    {
        QTemporaryDir folder;
        const QString blocker = folder.filePath(QStringLiteral("not-a-folder"));
        // A plain file stands where the folder is expected, so no settings file can be created
        // beneath it.
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const auto suite = makeEphemeralDefaults(blocker);
        // The fallback keeps values in memory and is still fully usable: what is set can be read
        // back.
        QVERIFY(dynamic_cast<MemoryDefaults *>(suite.get()));
        suite->setValue(QStringLiteral("k"), 1);
        QCOMPARE(suite->integerValue(QStringLiteral("k")), std::optional<qint64>(1));
    }
};

TICKWELL_TEST(AppDefaultsTest)
#include "AppDefaultsTest.moc"
