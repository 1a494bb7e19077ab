/*
 * Tests how quickCommandResults turns an input and a context into palette rows, and how
 * selectableCommandIndices picks the rows that can be chosen. The input is a query still being
 * typed, a complete command with its argument, or no command. Each test starts from context() and
 * changes the fields it is about, then compares ids, titles, subtitles, actions or flags. The
 * functions get their state, including the time, from that context, so no store or window is
 * needed.
 */
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "quickentry/QuickCommands.h"
#include "text/UuidText.h"
#include "time/TimeTexts.h"

#include <QTest>

namespace {

using Action = QuickCommandResult::Action;

// Fixed, so ages counted back from it, such as 30 seconds, give the same text in each run.
const QDateTime now(QDate(2026, 3, 10), QTime(9, 17), Qt::UTC);

StoreProfile profile(const QString &name)
{
    return StoreProfile{QUuid::createUuid(), name, SyncProviderKind::local, now, std::nullopt};
}

// One profile, no timer, nothing open, sync not possible.
QuickCommandContext context()
{
    QuickCommandContext result;
    result.profiles = {profile(QStringLiteral("Personal"))};
    // Profile ids are random, so the active one is taken from the list. A test that replaces the
    // profiles has to set this again.
    result.activeProfileID = result.profiles.first().id;
    result.now = now;
    result.appName = QStringLiteral("Tickwell");
    return result;
}

QStringList ids(const QList<QuickCommandResult> &rows)
{
    QStringList result;
    for (const QuickCommandResult &row : rows)
        result.append(row.id);
    return result;
}

// Expected texts take the same route through localizedText, so the tests pin the key and
// arguments, not the wording.
QString text(const char *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromLatin1(key), arguments);
}

} // namespace

// The slash palette's vocabulary: suggestions, rows and their texts, and which rows can be chosen.
class QuickCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void choosingRowsFollowTheQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("timerRuns");
        QTest::addColumn<QStringList>("rows");

        // The order for an empty query. switchRowCompletesTheKeywordAndOthersAct reads rows by
        // these positions, so a new command in the middle shifts its indices.
        const QStringList all{"switch", "today", "projects", "stats", "settings", "stop", "sync", "quit"};
        QStringList withoutStop = all;
        withoutStop.removeAll(QStringLiteral("stop"));
        QTest::newRow("nothing typed") << "" << true << all;
        QTest::newRow("nothing typed, no timer") << "" << false << withoutStop;
        QTest::newRow("spaces only") << "  \t " << true << all;
        // Letters need to appear in order, not side by side: s and t are found in "switch" and
        // "settings" too. Keywords that begin with the query come first.
        QTest::newRow("st") << "st" << true << QStringList{"stop", "stats", "switch", "settings"};
        QTest::newRow("st, no timer") << "st" << false << QStringList{"stats", "switch", "settings"};
        // "projects" holds its s at the end, so it follows the keywords that start with one.
        QTest::newRow("s") << "s" << true << QStringList{"stop", "sync", "stats", "switch", "settings", "projects"};
        QTest::newRow("s, no timer") << "s" << false << QStringList{"sync", "stats", "switch", "settings", "projects"};
        QTest::newRow("sw") << "sw" << true << QStringList{"switch"};
        QTest::newRow("letters in no keyword") << "x" << true << QStringList();
        QTest::newRow("case ignored") << "QUI" << true << QStringList{"quit"};
        // After the keywords, the words of the rows' titles.
        QTest::newRow("a title's word") << "week" << true << QStringList{"stats"};
        QTest::newRow("a title's word, any case") << "Overview" << true << QStringList{"stats"};
        // "switch" has no p, so it can match through its title alone and comes after the keyword
        // match.
        QTest::newRow("keywords before titles") << "pro" << true << QStringList{"projects", "switch"};
        // The query runs across a blank, so it is compared with the title from the start of a word
        // onwards, not word by word.
        QTest::newRow("from a title's word on") << "weekly ov" << true << QStringList{"stats"};
        QTest::newRow("a title's words in their order only") << "overview weekly" << true << QStringList();
    }

    void choosingRowsFollowTheQuery()
    {
        QFETCH(QString, query);
        QFETCH(bool, timerRuns);
        QFETCH(QStringList, rows);

        QuickCommandContext running = context();
        running.hasRunningTimer = timerRuns;
        // Follows hasRunningTimer, so the stop row is either missing or usable here. A timer that
        // runs but cannot be stopped has its own test below.
        running.canStopTimer = timerRuns;
        QCOMPARE(ids(quickCommandResults(QuickCommandInput::choosing(query), running)), rows);
    }

    void switchRowCompletesTheKeywordAndOthersAct()
    {
        QuickCommandContext running = context();
        // With a timer all eight rows exist. Without one the stop row drops out and quit moves
        // from 7 to 6.
        running.hasRunningTimer = true;
        running.canStopTimer = true;
        const auto rows = quickCommandResults(QuickCommandInput::choosing(QString()), running);
        // Switching needs a profile name, so choosing this row fills in the keyword instead of
        // acting, and its subtitle explains the usage.
        QCOMPARE(rows.at(0).action, Action::completeKeyword(QuickCommandKind::switchProfile));
        QCOMPARE(rows.at(0).subtitle, text("quick_command.switch_profile.usage"));
        QCOMPARE(rows.at(1).action, Action::toggleWindow(QuickCommandWindow::main));
        QCOMPARE(rows.at(1).subtitle, QStringLiteral("/today"));
        QCOMPARE(rows.at(5).action, Action::of(Action::Type::stopTimer));
        QCOMPARE(rows.at(7).action, Action::of(Action::Type::quitApp));
        QCOMPARE(rows.at(7).systemImage, QStringLiteral("power"));
    }

    void aCompleteCommandGivesItsRowAndIgnoresTheArgument()
    {
        const auto rows = quickCommandResults(
            QuickCommandInput::command(QuickCommandKind::today, QStringLiteral("tomorrow")), context());
        QCOMPARE(ids(rows), QStringList{"today"});
        QVERIFY(quickCommandResults(QuickCommandInput::notACommand(), context()).isEmpty());
    }

    void stopRowNeedsARunningTimerTheProviderLetsChange()
    {
        const auto stop = QuickCommandInput::command(QuickCommandKind::stop, QString());
        QuickCommandContext state = context();
        // Without a timer the row is missing altogether. With a timer that may not be stopped it
        // is shown but disabled, and so left out of the selectable indices.
        QVERIFY(quickCommandResults(stop, state).isEmpty());

        state.hasRunningTimer = true;
        state.canStopTimer = true;
        const auto rows = quickCommandResults(stop, state);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().isEnabled);

        state.canStopTimer = false;
        QVERIFY(!quickCommandResults(stop, state).first().isEnabled);
        QVERIFY(selectableCommandIndices(quickCommandResults(stop, state)).isEmpty());
    }

    void switchRowsWithOneProfile()
    {
        const auto rows =
            quickCommandResults(QuickCommandInput::command(QuickCommandKind::switchProfile, QString()), context());
        QCOMPARE(rows.size(), 1);
        // The sole profile is still listed, marked as current, but it cannot be chosen because
        // there is nothing to switch to.
        QVERIFY(rows.first().isCurrent);
        QVERIFY(!rows.first().isEnabled);
        QCOMPARE(rows.first().subtitle, text("quick_command.current_profile"));
        QCOMPARE(rows.first().title, text("quick_command.switch_profile.result", {QStringLiteral("Personal")}));
        QVERIFY(selectableCommandIndices(rows).isEmpty());
    }

    void switchRowsPutTheActiveProfileLast()
    {
        QuickCommandContext state = context();
        state.profiles = {profile(QStringLiteral("Work")), profile(QStringLiteral("Personal")),
                          profile(QStringLiteral("Side project"))};
        // The active profile sits in the middle, so the expected order 0, 2, 1 shows both that it
        // moves to the end and that the others keep their order.
        state.activeProfileID = state.profiles.at(1).id;
        const auto rows =
            quickCommandResults(QuickCommandInput::command(QuickCommandKind::switchProfile, QString()), state);
        QCOMPARE(ids(rows), (QStringList{uuidUpper(state.profiles.at(0).id), uuidUpper(state.profiles.at(2).id),
                                         uuidUpper(state.profiles.at(1).id)}));
        QCOMPARE(rows.at(0).action, Action::switchToProfile(state.profiles.at(0).id));
        QVERIFY(rows.at(2).isCurrent);
        // These are positions in the rows, not in the profiles: row 1 is the third profile.
        QCOMPARE(selectableCommandIndices(rows), (QList<int>{0, 1}));

        // The argument is trimmed and compared without case, so " side " finds "Side project". An
        // argument that fits no profile gives no rows rather than the full list.
        const auto filtered = quickCommandResults(
            QuickCommandInput::command(QuickCommandKind::switchProfile, QStringLiteral(" side ")), state);
        QCOMPARE(ids(filtered), QStringList{uuidUpper(state.profiles.at(2).id)});
        QVERIFY(quickCommandResults(QuickCommandInput::command(QuickCommandKind::switchProfile, QStringLiteral("zz")),
                                    state)
                    .isEmpty());
    }

    void syncRowSaysWhetherAndWhenItSynced()
    {
        const auto sync = QuickCommandInput::command(QuickCommandKind::sync, QString());
        QuickCommandContext state = context();
        // A sync time is set while canSync is still false: the missing connection takes precedence
        // in the subtitle over the last sync.
        state.lastSyncedAt = now.addSecs(-600);
        QuickCommandResult row = quickCommandResults(sync, state).first();
        QVERIFY(!row.isEnabled);
        QCOMPARE(row.subtitle, text("sync.not_connected_to_server"));

        state.canSync = true;
        // Tells a connection that has not synced yet apart from no connection; here the row is
        // enabled.
        state.lastSyncedAt.reset();
        row = quickCommandResults(sync, state).first();
        QVERIFY(row.isEnabled);
        QCOMPARE(row.subtitle, text("sync.never_synced"));

        state.lastSyncedAt = now.addSecs(-30);
        row = quickCommandResults(sync, state).first();
        QCOMPARE(row.subtitle, text("sync.last_synced_relative", {text("time.relative.just_now")}));
        // The same subtitle checked against relativeTimeText, so the palette keeps to the wording
        // that function gives for an age of 30 seconds.
        QCOMPARE(row.subtitle, text("sync.last_synced_relative", {relativeTimeText(now.addSecs(-30), now)}));
    }

    void windowRowsSayOpenOrClose()
    {
        const auto today = QuickCommandInput::command(QuickCommandKind::today, QString());
        QuickCommandContext state = context();
        QCOMPARE(quickCommandResults(today, state).first().title,
                 text("quick_command.open_window", {text("common.today")}));
        // The today command belongs to the main window. With just that one open, the settings
        // title below must still say open, so each title follows its own window.
        state.openWindows = {QuickCommandWindow::main};
        QCOMPARE(quickCommandResults(today, state).first().title,
                 text("quick_command.close_window", {text("common.today")}));
        QCOMPARE(
            quickCommandResults(QuickCommandInput::command(QuickCommandKind::settings, QString()), state).first().title,
            text("quick_command.open_window", {text("window.settings.title")}));
    }

    void quitRowNamesTheApplication()
    {
        const auto quit = QuickCommandInput::command(QuickCommandKind::quit, QString());
        QuickCommandContext state = context();
        QCOMPARE(quickCommandResults(quit, state).first().title,
                 text("quick_command.quit_app", {QStringLiteral("Tickwell")}));
        // A name of blanks and a tab counts as missing, so the title falls back to the text that
        // takes no name.
        state.appName = QStringLiteral("  \t ");
        QCOMPARE(quickCommandResults(quit, state).first().title, text("quick_command.quit"));
    }
};

TICKWELL_TEST(QuickCommandsTest)
#include "QuickCommandsTest.moc"
