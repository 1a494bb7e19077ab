#include "DesktopUser.h"
#include "EarlierUser.h"
#include "SteadyReading.h"
#include "TestRegistry.h"
#include "backup/AutomaticBackupFileName.h"
#include "backup/BackupDocumentBuilder.h"
#include "backup/Gzip.h"
#include "model/StoredEntry.h"
#include "model/TevraSchema.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContainer.h"
#include "platform/store/StoreContext.h"
#include "prefs/BundleInfo.h"
#include "text/UuidText.h"
#include "time/DayKey.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

namespace {

QString text(const char *key)
{
    return localizedText(QString::fromLatin1(key));
}

// What the earlier user's store holds when the test starts, besides its entry of 10 March 2026.
enum class Extra { nothing, timerSinceYesterday, weekOfWork };

// Adds to the earlier user's store; the ids of every entry in it afterwards.
QSet<QUuid> addToStore(const TemporaryXdgTree &tree, Extra extra)
{
    StoreContainer store(tevraSchemaV3(), EarlierUser::storePath(tree));
    StoreContext &context = store.mainContext();
    if (extra == Extra::timerSinceYesterday) {
        const QDateTime start(QDate::currentDate().addDays(-1), QTime(22, 0));
        // Made when it started, yesterday evening, as a timer left running is.
        auto timer = StoredEntry::initRunning(QUuid::createUuid(), dayKey(start), start.toUTC());
        timer->setCreatedAt(start.toUTC());
        context.insert(timer);
    }
    if (extra == Extra::weekOfWork) {
        for (int day = 16; day <= 20; ++day) {
            const QDateTime start(QDate(2026, 3, day), QTime(8, 0), Qt::UTC);
            context.insert(StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(3600 * 7),
                                             QStringLiteral("Client work")));
        }
    }
    context.save();
    QSet<QUuid> ids;
    for (const auto &entry : context.fetch<StoredEntry>())
        ids.insert(entry->id());
    return ids;
}

// An automatic backup of the store as it is, where the application keeps the profile's.
bool writeAutomaticBackup(const TemporaryXdgTree &tree)
{
    StoreContainer store(tevraSchemaV3(), EarlierUser::storePath(tree));
    const QByteArray document = BackupIO::encoder().encode(makeBackup(store.mainContext(), true));
    const QString folder =
        *StoreCoordinator::defaultAppDataDirectory() + QStringLiteral("/Backups/") + uuidUpper(EarlierUser::profileID);
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(automaticBackupFileName(appDisplayName(), QDateTime::currentDateTimeUtc(), 8)));
    return file.open(QIODevice::WriteOnly) && file.write(Gzip::compress(document)) > 0;
}

// The first pages of the store overwritten, as a disk or a crash leaves them.
bool damageStore(const TemporaryXdgTree &tree)
{
    QFile file(EarlierUser::storePath(tree));
    return file.open(QIODevice::ReadWrite) && file.write(QByteArray(8192, '\x5a')) == 8192;
}

// The entries in the store file, by id, with whether each still runs; empty when it does not open.
QHash<QUuid, bool> storedEntries(const QString &path)
{
    QHash<QUuid, bool> entries;
    try {
        StoreContainer store(tevraSchemaV3(), path);
        for (const auto &entry : store.mainContext().fetch<StoredEntry>())
            entries.insert(entry->id(), entry->isRunning());
    } catch (const AppError &) {
    }
    return entries;
}

} // namespace

Q_DECLARE_METATYPE(Extra)

// Questions and alerts raised at launch, on a desktop with a window manager: each is over the main
// window and has the keyboard, so Return answers it. And a restore begun from the alert over a
// damaged store lasts beyond the next launch.
class LaunchAlertsProcessTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDesktop> m_desktop;

    // Waits for the window titled `title` to show and hold the input focus.
    void verifyFocused(const QString &title)
    {
        const TestDesktop &desktop = *m_desktop;
        QVERIFY2(QTest::qWaitFor([&] { return desktop.windowsTitled(title).size() == 1; }, appearsWithinMs),
                 qPrintable(QStringLiteral("\"%1\" did not show within 10 s").arg(title)));
        const QString window = desktop.windowsTitled(title).value(0);
        QVERIFY2(QTest::qWaitFor([&] { return desktop.focusedWindow() == window; }, settleMs),
                 qPrintable(QStringLiteral("\"%1\" (%2) has not the input focus, %3 has")
                                .arg(title, window, desktop.focusedWindow())));
    }

    // Return answers the focused question: its window goes.
    void answerWithReturn(const QString &title)
    {
        verifyFocused(title);
        if (QTest::currentTestFailed())
            return;
        // The user has had it on screen with the focus: a key sooner was typed for another window.
        QVERIFY(waitForSteady([&] { return std::optional(m_desktop->focusedWindow()); }));
        m_desktop->press({QStringLiteral("Return")});
        QVERIFY2(QTest::qWaitFor([&] { return m_desktop->windowsTitled(title).isEmpty(); }, settleMs),
                 qPrintable(QStringLiteral("Return left \"%1\" open").arg(title)));
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            QFAIL("xdotool, Xvfb and openbox are needed (scripts/install-deps)");
        m_desktop = std::make_unique<TestDesktop>();
        QVERIFY2(m_desktop->isReady(), "no X server or session bus");
        QVERIFY2(m_desktop->startWindowManager(), "the window manager did not start");
    }
    void cleanupTestCase() { m_desktop.reset(); }

    void eachQuestionAtLaunchHasTheKeyboard_data()
    {
        QTest::addColumn<EarlierUser::Damage>("settingsDamage");
        QTest::addColumn<Extra>("extra");
        QTest::addColumn<bool>("storeDamaged");
        QTest::addColumn<QString>("title");
        QTest::newRow("a timer left running overnight")
            << EarlierUser::Damage::none << Extra::timerSinceYesterday << false << text("idle.question.title");
        QTest::newRow("a store that does not open")
            << EarlierUser::Damage::none << Extra::nothing << true << text("store.recovery.title");
        QTest::newRow("settings that could not be read")
            << EarlierUser::Damage::truncated << Extra::nothing << false << text("settings_file.reset.title");
    }
    void eachQuestionAtLaunchHasTheKeyboard()
    {
        QFETCH(EarlierUser::Damage, settingsDamage);
        QFETCH(Extra, extra);
        QFETCH(bool, storeDamaged);
        QFETCH(QString, title);
        NewUser user(*m_desktop);
        QVERIFY(!EarlierUser::write(user.tree(), settingsDamage).isEmpty());
        const QSet<QUuid> entries = addToStore(user.tree(), extra);
        if (storeDamaged)
            QVERIFY(damageStore(user.tree()));

        QVERIFY(user.launch());
        answerWithReturn(title);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(user.terminate(), 0);
        // The overnight question's answer (the time away is not work) stopped the timer.
        if (extra == Extra::timerSinceYesterday) {
            const auto stored = storedEntries(EarlierUser::storePath(user.tree()));
            QCOMPARE(QSet<QUuid>(stored.keyBegin(), stored.keyEnd()), entries);
            QVERIFY(!stored.values().contains(true));
        }
    }

    // The store's first pages are overwritten after a quit. The alert at launch offers the newest
    // automatic backup; restored, it goes into a new store file that the next launch opens, with
    // every entry, and the damaged file is kept beside it.
    void aRestoreAfterDamageLastsBeyondTheLaunch()
    {
        NewUser user(*m_desktop);
        QVERIFY(!EarlierUser::write(user.tree(), EarlierUser::Damage::none).isEmpty());
        const QSet<QUuid> entries = addToStore(user.tree(), Extra::weekOfWork);
        QCOMPARE(entries.size(), 6);
        QVERIFY(writeAutomaticBackup(user.tree()));
        QVERIFY(damageStore(user.tree()));

        QVERIFY(user.launch());
        // Return takes the offered backup, then closes what the restore tells.
        answerWithReturn(text("store.recovery.title"));
        if (QTest::currentTestFailed())
            return;
        answerWithReturn(text("settings.data.restore.complete"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(user.terminate(), 0);
        const QString path = EarlierUser::storePath(user.tree());
        QVERIFY(QFile::exists(path + QStringLiteral(".damaged")));
        const auto stored = storedEntries(path);
        QCOMPARE(QSet<QUuid>(stored.keyBegin(), stored.keyEnd()), entries);

        // The next launch opens the restored store: no alert, the entries still there after it.
        QVERIFY(user.launch());
        QVERIFY(QTest::qWaitFor([&] { return m_desktop->windowsTitled(appDisplayName()).size() == 1; }, settleMs));
        QVERIFY(m_desktop->windowsTitled(text("store.recovery.title")).isEmpty());
        QCOMPARE(user.terminate(), 0);
        const auto again = storedEntries(path);
        QCOMPARE(QSet<QUuid>(again.keyBegin(), again.keyEnd()), entries);
    }
};

TICKWELL_TEST(LaunchAlertsProcessTest)
#include "LaunchAlertsProcessTest.moc"
