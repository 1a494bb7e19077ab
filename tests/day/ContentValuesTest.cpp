/*
 * Checks what the content area shows and which question it asks next, mostly without building a
 * view. Simple rules are called with hand-made inputs; the rest goes through a MenuContentModel or
 * AppModel set up by a scene, changed step by step and read again after each change. Tests with a
 * _data partner run once per row of its table. Expected texts mostly come from the same
 * localization lookup the code uses, but some are English literals, so those tests need the
 * English strings. The scene's dates lie in March 2026, and expected weeks, months and totals are
 * worked out from that.
 */
#include "DayScene.h"
#include "RecordingBackupService.h"
#include "StandInScene.h"
#include "TestRegistry.h"
#include "day/ContentDialogs.h"
#include "day/HeaderValues.h"
#include "day/MenuContentModel.h"
#include "day/ModePickerMove.h"
#include "day/ModeTransitionSketch.h"
#include "day/SyncIndicator.h"
#include "day/ToolbarValues.h"
#include "platform/LocalizedText.h"
#include "prefs/BundleInfo.h"
#include "time/DateFormatter.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(MainWindowViewMode)
Q_DECLARE_METATYPE(SyncIndicatorState)
Q_DECLARE_METATYPE(ConnectivityStatus)
Q_DECLARE_METATYPE(StandInWork)

namespace {
// Shortens the lookup of expected texts. The key is read as Latin-1, so it must hold no other
// characters; the arguments fill the text's placeholders.
QString text(const char *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromLatin1(key), arguments);
}
} // namespace

// The header's, toolbar's, sync indicator's, picker's and cover's values, the dialogs' order, the
// offline banner and the day body.
class ContentValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void headerTitlesAndSteps()
    {
        DayScene scene;
        AppModel &model = scene.model();
        model.selectDay(DayScene::at(0, 0, 0, 15)); // Sunday 15 March
        // The week is named by its Monday: Sunday 15 March belongs to the week that began on 9
        // March. A week counted from Sunday would give 15 March here, so a Sunday tells the two
        // apart.
        const HeaderValues week = headerValues(MainWindowViewMode::week, model.selectedDate(), model.displayedMonth(),
                                               model.selectedDayTitle(), true);
        QCOMPARE(week.title, text("stats.week_of", {QStringLiteral("9 Mar")}));
        QCOMPARE(week.previousIdentifier, QStringLiteral("week.previousWeek"));
        QVERIFY(week.showsHoursButton);

        const HeaderValues day = headerValues(MainWindowViewMode::day, model.selectedDate(), model.displayedMonth(),
                                              model.selectedDayTitle(), false);
        // In day mode the header has neither a title nor step buttons, even though the selected
        // day's title is passed in.
        QVERIFY(day.title.isEmpty());
        QVERIFY(!day.hasSteps);

        // Week steps keep the weekday; month steps leave the selected day.
        model.shiftSelectedDay(-7);
        // From Sunday the 15th, seven days back is the 8th and fourteen forward is the 22nd, a
        // Sunday again. Going back first and then past the start shows that steps add to the
        // current selection and not to the day first selected.
        model.shiftSelectedDay(14);
        QCOMPARE(model.selectedDate().toLocalTime().date(), QDate(2026, 3, 22));
        model.shiftDisplayedMonth(-1);
        QCOMPARE(model.selectedDate().toLocalTime().date(), QDate(2026, 3, 22));
        // The displayed month is now one before March while the selected day is still the 22nd, so
        // the two dates passed in differ. Both lie in 2026, so the year check holds without fixing
        // the month's wording.
        const HeaderValues month = headerValues(MainWindowViewMode::month, model.selectedDate(), model.displayedMonth(),
                                                model.selectedDayTitle(), true);
        QCOMPARE(month.titleIdentifier, QStringLiteral("header.monthTitle"));
        QVERIFY(month.title.contains(QStringLiteral("2026")));
    }

    void headerColourAndDragRegion()
    {
        // The flags are tried in order. The first gives onAccent whatever the other two hold in
        // these rows; after it the second gives primaryText even with the third set; the third
        // alone gives white. With none set the role is primaryText again.
        QCOMPARE(headerColorRole(true, false, true), HeaderColorRole::onAccent);
        QCOMPARE(headerColorRole(true, true, false), HeaderColorRole::onAccent);
        QCOMPARE(headerColorRole(false, true, true), HeaderColorRole::primaryText);
        QCOMPARE(headerColorRole(false, false, true), HeaderColorRole::white);
        QCOMPARE(headerColorRole(false, false, false), HeaderColorRole::primaryText);
        // The main window's drag region vanishes when the header is too narrow, as at 459, and is
        // 270 wide at 1000. The panel gets none even at the width where the main window has one.
        QCOMPARE(headerDragRegionWidth(ContentPresentation::mainWindow, 459), 0.0);
        QCOMPARE(headerDragRegionWidth(ContentPresentation::mainWindow, 1000), 270.0);
        QCOMPARE(headerDragRegionWidth(ContentPresentation::dayPanel, 1000), 0.0);
    }

    void toolbarPerPresentationAndMode()
    {
        const ToolbarValues panel =
            toolbarValues(ContentPresentation::dayPanel, MainWindowViewMode::month, false, true, false);
        QVERIFY(panel.showsAddEntry);
        QCOMPARE(panel.viewModeForm, ViewModeControlForm::none);
        QCOMPARE(panel.addEntryTooltip, text("commands.quick_entry"));

        const ToolbarValues day =
            toolbarValues(ContentPresentation::mainWindow, MainWindowViewMode::day, false, false, true);
        // The day's control is a single button that leads on to the week, so its symbol and
        // tooltip describe the week, the mode a click brings, and not the mode now shown.
        QCOMPARE(day.viewModeForm, ViewModeControlForm::nextModeButton);
        QCOMPARE(day.viewModeSymbol, QStringLiteral("rectangle.split.3x1"));
        QCOMPARE(day.viewModeTooltip, showCommandTitle(MainWindowViewMode::week));
        QCOMPARE(day.addEntryTooltip, text("menu.add_entry"));
        QVERIFY(day.viewModeAccessibilityValue.isEmpty());
        QVERIFY(day.showsSyncStatus);

        const ToolbarValues month =
            toolbarValues(ContentPresentation::mainWindow, MainWindowViewMode::month, false, false, false);
        // In month mode the add button goes and the picker takes the place of the single button.
        // The picker has a current choice to tell screen readers, so its accessibility value is
        // the mode's name, where the day's button had an empty one.
        QVERIFY(!month.showsAddEntry);
        QCOMPARE(month.viewModeForm, ViewModeControlForm::picker);
        QCOMPARE(month.viewModeAccessibilityValue, commandTitle(MainWindowViewMode::month));

        const ToolbarValues switching =
            toolbarValues(ContentPresentation::mainWindow, MainWindowViewMode::week, true, false, false);
        // While a switch of modes is under way the control is disabled, and its accessibility
        // value says that views are being switched instead of naming the mode.
        QVERIFY(!switching.viewModeEnabled);
        QCOMPARE(switching.viewModeAccessibilityValue, text("commands.switching_views"));
    }

    void moreMenuOffersUpdatesOnlyWhereTheShellDoes()
    {
        // Turns the menu into plain strings so that order and grouping can be compared at once. A
        // separator has no title worth comparing and becomes a dash.
        const auto titles = [](const QList<MoreMenuItem> &items) {
            QStringList out;
            for (const auto &item : items)
                out << (item.effect == MoreMenuItem::Effect::separator ? QStringLiteral("-") : item.title);
            return out;
        };
        QCOMPARE(titles(moreMenuItems(true)),
                 QStringList({text("menu.clients_and_projects"), text("menu.weekly_overview"), "-",
                              text("commands.settings"), text("commands.check_for_updates"), "-",
                              text("menu.quit", {appDisplayName()})}));
        // Seven items with the update check, six without: that one entry goes and both separators
        // stay. The second item is still the weekly overview, which opens the stats window.
        QCOMPARE(moreMenuItems(false).size(), 6);
        QCOMPARE(moreMenuItems(false).at(1).window, AppWindow::stats);
    }

    // The caption as written: the card sets it in capitals, screen readers say it as a phrase.
    void monthTotalCaptionAndValue()
    {
        DayScene scene;
        // An entry of 5400 seconds is one hour and a half, hence the total 1:30.
        scene.entry(DayScene::at(9), 5400);
        const MonthData march = scene.model().monthData(scene.model().displayedMonth());
        QCOMPARE(monthTotalValues(march, DayScene::at(14)),
                 (MonthTotalValues{text("summary.total_this_month"), QStringLiteral("1:30")}));
        // The time passed in stays in March while the month shown moves on to April. That turns
        // the caption from this month to that month, and with no entries there the total reads
        // 0:00 and not an empty text.
        scene.model().shiftDisplayedMonth(1);
        const MonthData april = scene.model().monthData(scene.model().displayedMonth());
        QCOMPARE(monthTotalValues(april, DayScene::at(14)),
                 (MonthTotalValues{text("summary.total_that_month"), QStringLiteral("0:00")}));
    }

    void syncState_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<ConnectivityStatus>("network");
        QTest::addColumn<bool>("offlineError");
        QTest::addColumn<bool>("syncing");
        QTest::addColumn<QString>("coordinatorError");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<bool>("synced");
        QTest::addColumn<SyncIndicatorState>("state");
        QTest::addColumn<QString>("shownError");

        using N = ConnectivityStatus;
        using S = SyncIndicatorState;
        const QString none;
        // The rows fix which state wins when several apply: not connected, then offline, then
        // syncing, then failed, then never synced, and up to date when nothing else holds. Here
        // the network is offline too, yet the missing connection decides.
        QTest::newRow("not connected while offline")
            << false << N::offline << false << false << none << none << true << S::notConnected << none;
        // The state and the error text are settled apart: without a connection the state does not
        // become failed, but the old error is still shown. Offline is the state that hides it, as
        // two rows below.
        QTest::newRow("not connected with an error")
            << false << N::online << false << false << none << "old" << true << S::notConnected << "old";
        QTest::newRow("unknown network, offline error")
            << true << N::unknown << true << false << none << "gone" << true << S::offline << none;
        QTest::newRow("offline hides the error")
            << true << N::offline << false << false << none << "gone" << true << S::offline << none;
        QTest::newRow("syncing with an old error")
            << true << N::online << false << true << none << "old" << true << S::syncing << "old";
        QTest::newRow("coordinator error")
            << true << N::online << false << false << "connect" << none << true << S::failed << "connect";
        // With two errors at once the coordinator's text is shown and the provider's is dropped,
        // so the popup never joins them.
        QTest::newRow("coordinator before provider") << true << N::online << false << false << "connect"
                                                     << "pass" << true << S::failed << "connect";
        QTest::newRow("never synced") << true << N::online << false << false << none << none << false << S::neverSynced
                                      << none;
        // An unknown network does not count as offline by itself. It takes an offline error beside
        // it, as in the third row.
        QTest::newRow("up to date") << true << N::unknown << false << false << none << none << true << S::upToDate
                                    << none;
    }

    void syncState()
    {
        QFETCH(bool, connected);
        QFETCH(ConnectivityStatus, network);
        QFETCH(bool, offlineError);
        QFETCH(bool, syncing);
        QFETCH(QString, coordinatorError);
        QFETCH(QString, lastError);
        QFETCH(bool, synced);
        QFETCH(SyncIndicatorState, state);
        QFETCH(QString, shownError);

        SyncIndicatorInputs in;
        in.connected = connected;
        in.connectivity = network;
        in.hasOfflineError = offlineError;
        in.syncing = syncing;
        // An empty cell means that there is no such error, so the input keeps its default.
        if (!coordinatorError.isEmpty())
            in.coordinatorError = coordinatorError;
        if (!lastError.isEmpty())
            in.lastError = lastError;
        if (synced)
            in.lastSyncedAt = DayScene::at(13);
        const SyncIndicatorValues values = syncIndicatorValues(in);
        QCOMPARE(values.state, state);
        // No error text and an empty cell compare equal here, as an absent text is read as an
        // empty string.
        QCOMPARE(values.errorText.value_or(QString()), shownError);
        QCOMPARE(values.turns, state == SyncIndicatorState::syncing);
        // The sync button depends on the connection and on no sync running, not on the network. In
        // the offline rows that are connected it is therefore expected to be shown and enabled.
        QCOMPARE(values.showsSyncNow, connected);
        QCOMPARE(values.syncNowEnabled, connected && !syncing);
        QCOMPARE(values.settingsButtonTitle, text(connected ? "sync.action.settings" : "sync.action.set_up"));
    }

    // News of a sync that went through is shown, but the indicator does not say the sync failed; a
    // connect error beside it still does, and offline hides it as any error.
    void newsOfASyncIsShownWithoutTheFailedState_data()
    {
        QTest::addColumn<QString>("coordinatorError");
        QTest::addColumn<ConnectivityStatus>("network");
        QTest::addColumn<SyncIndicatorState>("state");
        QTest::addColumn<QString>("shownError");
        using N = ConnectivityStatus;
        using S = SyncIndicatorState;
        QTest::newRow("alone") << QString() << N::online << S::upToDate << "undone";
        // The notice flag belongs to the last error alone. The connect error comes from the
        // coordinator, so it still makes the state failed and its text takes the place of the
        // notice.
        QTest::newRow("beside a connect error") << "connect" << N::online << S::failed << "connect";
        QTest::newRow("offline") << QString() << N::offline << S::offline << QString();
    }
    void newsOfASyncIsShownWithoutTheFailedState()
    {
        QFETCH(QString, coordinatorError);
        QFETCH(ConnectivityStatus, network);
        QFETCH(SyncIndicatorState, state);
        QFETCH(QString, shownError);
        SyncIndicatorInputs in;
        in.connected = true;
        in.connectivity = network;
        in.lastError = QStringLiteral("undone");
        in.lastErrorIsNotice = true;
        if (!coordinatorError.isEmpty())
            in.coordinatorError = coordinatorError;
        in.lastSyncedAt = DayScene::at(13);
        const SyncIndicatorValues values = syncIndicatorValues(in);
        QCOMPARE(values.state, state);
        QCOMPARE(values.errorText.value_or(QString()), shownError);
        // The popup's subtitle is checked in the row where the notice stands alone: 30 seconds
        // after the sync it still tells of the last sync, so the notice does not replace that
        // line.
        if (state == SyncIndicatorState::upToDate)
            QCOMPARE(syncPopupSubtitle(in, DayScene::at(13).addSecs(30)),
                     text("sync.last_synced_relative", {text("time.relative.just_now")}));
    }

    void syncSubtitle()
    {
        SyncIndicatorInputs in;
        in.connected = true;
        in.connectivity = ConnectivityStatus::online;
        const QDateTime last = DayScene::at(13);
        in.lastSyncedAt = last;
        // The wording changes between 44 and 45 seconds. Both sides of the limit are tested, so
        // moving it by one second in either direction fails here.
        QCOMPARE(syncPopupSubtitle(in, last.addSecs(44)),
                 text("sync.last_synced_relative", {text("time.relative.just_now")}));
        QVERIFY(syncPopupSubtitle(in, last.addSecs(45))
                != text("sync.last_synced_relative", {text("time.relative.just_now")}));
        in.lastSyncedAt.reset();
        QCOMPARE(syncPopupSubtitle(in, last), text("sync.never_synced"));
    }

    void pickerMoves_data()
    {
        QTest::addColumn<MainWindowViewMode>("focused");
        QTest::addColumn<int>("offset");
        QTest::addColumn<MainWindowViewMode>("selection");
        QTest::addColumn<MainWindowViewMode>("selected");
        QTest::addColumn<bool>("focusMoves");

        using M = MainWindowViewMode;
        // An arrow key aims at the neighbour of the focused segment, held at the ends. If the
        // target is already selected, only the focus moves to it; otherwise the target becomes the
        // selection and no focus is returned. Here left of day is held at day, which is selected,
        // so focus is returned.
        QTest::newRow("left on day stays, selected") << M::day << -1 << M::day << M::day << true;
        QTest::newRow("right on month stays, selected") << M::month << 1 << M::month << M::month << true;
        // Focus and selection may differ. Right of week is month, already selected, so the
        // selection stays and the focus catches up with it.
        QTest::newRow("right on week while month selected") << M::week << 1 << M::month << M::month << true;
        QTest::newRow("right on day while day selected") << M::day << 1 << M::day << M::week << false;
        QTest::newRow("left on month while month selected") << M::month << -1 << M::month << M::week << false;
        // Held at the end, the target is day again, but week is selected: the key then selects day
        // although the focus could not move further left.
        QTest::newRow("left on day while week selected") << M::day << -1 << M::week << M::day << false;
    }

    void pickerMoves()
    {
        QFETCH(MainWindowViewMode, focused);
        QFETCH(int, offset);
        QFETCH(MainWindowViewMode, selection);
        QFETCH(MainWindowViewMode, selected);
        QFETCH(bool, focusMoves);

        const ModePickerMove move = modePickerMove(focused, offset, selection);
        QCOMPARE(move.selection, selected);
        // A mismatch ends the test function here, so the focus is read below only when there is
        // one.
        QCOMPARE(move.focus.has_value(), focusMoves);
        if (focusMoves)
            QCOMPARE(*move.focus, selected);
    }

    void coverSketch()
    {
        QCOMPARE(modeTransitionSketch(0, 0, false, 0).headerBandHeight, 42.0);
        QCOMPARE(modeTransitionSketch(0, 0, true, 0).headerBandHeight, 116.0);
        QCOMPARE(modeTransitionSketch(1, 0, false, 10).headerBandHeight, 96.0);
        QCOMPARE(modeTransitionSketch(0, 1, true, 0).headerBandHeight, 90.0);
        QCOMPARE(modeTransitionSketch(0, 0, false, 50).headerBandHeight, 0.0);

        // Halfway from day to week the band lies midway between 42 and 106, which is 74. Both
        // sketches are then half visible and equally narrowed, so neither jumps when the cover
        // passes the middle.
        const ModeTransitionSketch half = modeTransitionSketch(0.5, 0, false, 0);
        QCOMPARE(half.headerBandHeight, 74.0);
        QCOMPARE(half.dayOpacity, 0.5);
        QCOMPARE(half.weekOpacity, 0.5);
        QCOMPARE(half.dayScaleX, 0.96);
        QCOMPARE(half.weekScaleX, 0.96);
        QCOMPARE(half.monthOpacity, 0.0);

        const ModeTransitionSketch month = modeTransitionSketch(0, 1, false, 0);
        QCOMPARE(month.monthScale, 1.0);
        QCOMPARE(month.dayOpacity, 0.0);
        // The two progress values can overlap. One less 0.7 less 0.6 would be −0.3, so the opacity
        // has to stop at zero.
        QCOMPARE(modeTransitionSketch(0.7, 0.6, false, 0).dayOpacity, 0.0);
    }

    void dialogsOneAtATimeInOrder()
    {
        // The demands are dropped one at a time, so each answer shows what comes next while a
        // lower one is still waiting.
        ContentDialogDemand both;
        both.error = true;
        both.storeRecovery = true;
        QCOMPARE(nextContentDialog(both, true), ContentDialog::error);
        both.error = false;
        both.notice = true;
        QCOMPARE(nextContentDialog(both, true), ContentDialog::storeRecovery);
        both.storeRecovery = false;
        QCOMPARE(nextContentDialog(both, true), ContentDialog::notice);

        // These values go in by position, so adding or moving a field in the struct changes what
        // is demanded here.
        ContentDialogDemand all{true, true, true, true, true, true};
        QCOMPARE(nextContentDialog(all, true), ContentDialog::editor);
        all.editing = false;
        // Settings reset at start-up are told before the wizard they may bring back.
        QCOMPARE(nextContentDialog(all, true), ContentDialog::settingsReset);
        all.settingsReset = false;
        QCOMPARE(nextContentDialog(all, true), ContentDialog::idleQuestion);
        all.idleQuestion = false;
        QCOMPARE(nextContentDialog(all, true), ContentDialog::onboarding);
        // The other window's content shows none of the model's questions.
        QCOMPARE(nextContentDialog(all, false), std::nullopt);

        // For either value of the flag exactly one of the two presentations hosts the dialogs: the
        // main window when it is true, the panel when it is false. If both did, the same question
        // would be asked twice.
        QVERIFY(hostsModelDialogs(ContentPresentation::mainWindow, true));
        QVERIFY(!hostsModelDialogs(ContentPresentation::dayPanel, true));
        QVERIFY(hostsModelDialogs(ContentPresentation::dayPanel, false));
        QVERIFY(!hostsModelDialogs(ContentPresentation::mainWindow, false));
    }

    // A store that did not open: that changes made now are not kept, why, and the newest automatic
    // backup as the way out when the profile has one, each a paragraph of its own: the store's error
    // has no full stop and would run into the offer.
    void storeRecoveryOffersTheNewestBackup_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<StandInWork>("added");
        // What the offer says the restore replaces; none when nothing is lost.
        QTest::addColumn<QString>("replaced");
        // The reason is given as finished text without a full stop, so a missing paragraph break
        // would run it into the sentence after it.
        const QString engine =
            QStringLiteral("Opening the store failed: file is not a database Unable to execute statement");
        StandInWork work;
        work.entries = 3;
        work.projects = 1;
        // The restore carries the profile's settings changed on the temporary store into the new one.
        StandInWork settings;
        settings.settings = true;
        StandInWork workAndSettings = work;
        workAndSettings.settings = true;
        QTest::newRow("no backup") << engine << false << StandInWork{} << QString();
        QTest::newRow("with a backup") << engine << true << StandInWork{} << QString();
        // A line break at the end of the reason must be trimmed. Left in, three breaks would
        // follow the reason, and splitting at the first two would leave one at the head of the
        // next paragraph.
        QTest::newRow("reason with a line break") << engine + QLatin1Char('\n') << true << StandInWork{} << QString();
        // Asked again from the bar, after the user added to the temporary store.
        QTest::newRow("with a backup, work added") << engine << true << work << QStringLiteral("3 entries and 1 project");
        // Without a backup there is no restore to replace the added work, so no loss is named
        // although work was added.
        QTest::newRow("no backup, work added") << engine << false << work << QString();
        QTest::newRow("with a backup, settings changed") << engine << true << settings << QString();
        QTest::newRow("with a backup, work added and settings changed")
            << engine << true << workAndSettings << QStringLiteral("3 entries and 1 project");
    }
    // A profile whose data file is gone, or was emptied, has nothing to set aside: the offer keeps no
    // file beside the restored one (the restore's summary names none either). A damaged one is kept.
    void storeRecoveryTellsOfAKeptFileOnlyWhenItHeldData_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("heldNothing");
        QTest::newRow("missing") << QStringLiteral("store.error.missing") << true;
        QTest::newRow("emptied") << QStringLiteral("store.error.emptied") << true;
        QTest::newRow("damaged") << QStringLiteral("store.error.damaged") << false;
    }
    void storeRecoveryTellsOfAKeptFileOnlyWhenItHeldData()
    {
        QFETCH(QString, reason);
        QFETCH(bool, heldNothing);
        // The column holds a key, so the reason is looked up before it is passed. The local
        // variable hides the helper text(), which is why localizedText is called directly.
        const QString text = storeRecoveryText(QStringLiteral("Work"), localizedText(reason),
                                               QDateTime(QDate(2026, 3, 20), QTime(17, 45)), StandInWork{}, heldNothing);
        // The sentence about the kept file must appear exactly when the old file held data, so
        // both its presence and its absence are checked. The new data file is mentioned in either
        // case.
        QVERIFY2(text.contains(QStringLiteral("damaged one is kept")) == !heldNothing, qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("new data file")), qPrintable(text));
    }

    // Qt Test pairs a test with its table by name, so it does not matter that another test stands
    // between the two.
    void storeRecoveryOffersTheNewestBackup()
    {
        QFETCH(QString, reason);
        QFETCH(bool, backup);
        QFETCH(StandInWork, added);
        QFETCH(QString, replaced);
        const QDateTime newest(QDate(2026, 3, 20), QTime(17, 45));
        const QStringList paragraphs =
            storeRecoveryText(QStringLiteral("Work"), reason, backup ? std::optional(newest) : std::nullopt, added)
                .split(QStringLiteral("\n\n"));
        // The message has a second placeholder, left empty here because the reason is a paragraph
        // of its own. Trimming removes any space the empty argument leaves at the end.
        QStringList expected{
            localizedText(QStringLiteral("store.recovery.message.temporary"), {QStringLiteral("Work"), QString()})
                .trimmed(),
            reason.trimmed()};
        if (backup)
            expected << localizedText(QStringLiteral("store.recovery.message.backup"),
                                      {fullDateFormatter().format(newest), QStringLiteral("17:45")});
        // A restore replaces what was added since: the offer says what that is.
        const bool namesLoss = !replaced.isEmpty();
        // The count is checked first: a surplus or missing paragraph then fails with the last one
        // printed, and the checks below can rely on the list's length. With a backup and added
        // work it is three expected ones plus one for the loss.
        QVERIFY2(paragraphs.size() == expected.size() + (namesLoss ? 1 : 0), qPrintable(paragraphs.last()));
        QCOMPARE(paragraphs.mid(0, expected.size()), expected);
        if (namesLoss) {
            QVERIFY2(paragraphs.last().contains(replaced), qPrintable(paragraphs.last()));
            // Changed settings survive the restore, so the paragraph on what is lost must not list
            // them, even when work was added as well.
            QVERIFY2(!paragraphs.last().contains(localizedText(QStringLiteral("standin.work.settings"))),
                     qPrintable(paragraphs.last()));
        }
        QVERIFY(expected.first().endsWith(QLatin1Char('.')));
        // Whose data could not be opened: with several profiles the user would not know.
        QVERIFY(paragraphs.first().contains(QStringLiteral("“Work”")));
    }

    // While the profile runs on its stand-in store the bar stays, says whose data could not be opened
    // and what would be lost so far; its Restore Backup… offers the newest automatic backup again, or,
    // without one (or when the search for it fails), leads to the data settings' Restore….
    void theStandInBarSaysWhatIsLostAndLeadsToARestore_data()
    {
        QTest::addColumn<bool>("automaticBackup");
        QTest::addColumn<bool>("searchFails");
        QTest::newRow("with an automatic backup") << true << false;
        QTest::newRow("without one") << false << false;
        QTest::newRow("with one, the search for it fails") << true << true;
    }
    void theStandInBarSaysWhatIsLostAndLeadsToARestore()
    {
        QFETCH(bool, automaticBackup);
        QFETCH(bool, searchFails);
        StandInScene s;
        RecordingBackupService backups;
        if (automaticBackup)
            backups.newestBackup = s.home.path() + QStringLiteral("/newest.json.gz");
        if (searchFails)
            backups.newestBackupError = AppError(QStringLiteral("settings.data.error.write"), {QStringLiteral("gone")});
        // A backup whose search fails counts as none, so two of the three rows expect the way
        // through the data settings.
        const bool offered = automaticBackup && !searchFails;
        // The services are fetched, changed in one place and set again, so the scene's other
        // services stay as they were.
        AppModelServices services = s.model().services();
        services.backups = &backups;
        s.model().setServices(services);
        MenuContentModel content(s.model(), ContentPresentation::mainWindow, {});
        QSignalSpy barChanged(&content, &MenuContentModel::standInBarChanged);

        const auto empty = content.standInBar();
        QVERIFY(empty);
        QVERIFY2(empty->text.contains(QStringLiteral("“Broken”")), qPrintable(empty->text));
        QVERIFY2(empty->text.contains(QStringLiteral("temporary store")), qPrintable(empty->text));
        QCOMPARE(empty->restoreTitle, QStringLiteral("Restore Backup…"));

        // No events are processed between this call and the check of the spy, so the bar's signal
        // has to come before addProject returns.
        QVERIFY(s.model().addProject(QStringLiteral("Site"), nullptr, std::nullopt, true));
        QVERIFY(!barChanged.isEmpty());
        const auto added = content.standInBar();
        QVERIFY(added);
        QVERIFY2(added->text.contains(QStringLiteral("1 project")), qPrintable(added->text));

        // The alert was closed at launch; the bar brings the offer back.
        AppModel::PendingState pending = s.model().pending();
        pending.storeRecovery.reset();
        s.model().setPending(pending);
        // The spy is made just before the click, so requests from the steps above cannot count.
        QSignalSpy settingsRequested(&s.model(), &AppModel::settingsWindowRequested);
        content.restoreFromStandInBar();
        QCOMPARE(s.model().pending().storeRecovery.has_value(), offered);
        // The offer that comes back carries the store's own error from opening, the same reason as
        // at launch.
        if (offered)
            QCOMPARE(s.model().pending().storeRecovery->message, *s.model().store().openError());
        QCOMPARE(settingsRequested.size(), offered ? 0 : 1);
        if (!offered)
            QCOMPARE(s.model().settings().tab, SettingsTab::data);

        // A profile whose store opened shows no bar.
        s.leave.answer = true;
        s.model().switchProfile(s.good.id);
        // Delivers the events already posted before the bar is read again.
        QCoreApplication::processEvents();
        QVERIFY(!content.standInBar());
    }

    // The bar names the profile whose data could not be opened: renamed meanwhile, it says the
    // name the profile bears now, as the profile menu does.
    void theStandInBarFollowsARenameOfItsProfile()
    {
        StandInScene s;
        MenuContentModel content(s.model(), ContentPresentation::mainWindow, {});
        QSignalSpy barChanged(&content, &MenuContentModel::standInBarChanged);
        s.model().renameProfile(s.broken.id, QStringLiteral("Client work"));
        // The registry is checked first, so that a failure further down points to the bar and not
        // to the rename itself.
        QCOMPARE(s.model().store().registry().profile(s.broken.id)->name, QStringLiteral("Client work"));
        QVERIFY(!barChanged.isEmpty());
        const auto bar = content.standInBar();
        QVERIFY(bar);
        QVERIFY2(bar->text.contains(QStringLiteral("“Client work”")), qPrintable(bar->text));
    }

    void offlineBanner_data()
    {
        QTest::addColumn<SyncProviderKind>("kind");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<ConnectivityStatus>("network");
        QTest::addColumn<bool>("offlineError");
        QTest::addColumn<bool>("shown");

        using N = ConnectivityStatus;
        // The banner needs three things: a remote provider, a connection, and either an offline
        // network or an offline error. The local provider shows none even with the rest in place.
        QTest::newRow("local, offline") << SyncProviderKind::local << true << N::offline << true << false;
        QTest::newRow("remote, not connected, offline")
            << SyncProviderKind::harvest << false << N::offline << true << false;
        // The network's word is enough here, without an offline error; in the next row the error
        // is enough while the network is unknown.
        QTest::newRow("remote, offline") << SyncProviderKind::harvest << true << N::offline << false << true;
        QTest::newRow("remote, unknown, offline error")
            << SyncProviderKind::tevraServer << true << N::unknown << true << true;
        QTest::newRow("remote, online") << SyncProviderKind::harvest << true << N::online << false << false;
    }

    void offlineBanner()
    {
        QFETCH(SyncProviderKind, kind);
        QFETCH(bool, connected);
        QFETCH(ConnectivityStatus, network);
        QFETCH(bool, offlineError);
        QFETCH(bool, shown);

        DayScene scene;
        scene.f.provider().kindValue = kind;
        scene.f.provider().connected = connected;
        scene.f.provider().offlineError = offlineError;
        ContentEnvironment env;
        // The environment holds a function and not a fixed status, so the model can ask for it
        // when needed. The status is captured by value.
        env.connectivity = [network] { return network; };
        MenuContentModel content(scene.model(), ContentPresentation::mainWindow, env);
        QCOMPARE(content.showsOfflineBanner(), shown);
        // Whether the provider is remote depends on its kind alone: the row that is not connected
        // still counts as syncing remotely while it shows no banner.
        QCOMPARE(content.syncsRemotely(), kind != SyncProviderKind::local);
    }

    void dayBodyStates()
    {
        DayScene scene;
        MenuContentModel content(scene.model(), ContentPresentation::dayPanel, {});
        // The same content object is read before and after each change, so its answers have to
        // follow the model and not what held when it was made.
        QCOMPARE(content.dayBody().kind, DayBodyValues::Kind::emptyDay);
        scene.entry(DayScene::at(9), 3600);
        QCOMPARE(content.dayBody().kind, DayBodyValues::Kind::list);

        // Tomorrow, with a project: the future background behind an empty day.
        scene.model().selectDay(DayScene::at(0, 0, 0, 11));
        QVERIFY(content.showsFutureDayBackground());
        // A day off is enough to turn the empty day into a list: this day has no entry, just the
        // 3600 seconds off.
        scene.model().setDayOff(DayScene::at(0, 0, 0, 11), 3600);
        QCOMPARE(content.dayBody().kind, DayBodyValues::Kind::list);
    }

    void emptyProjectsBySync_data()
    {
        QTest::addColumn<bool>("syncDisabled");
        QTest::addColumn<QString>("message");
        QTest::newRow("sync offered") << false << QStringLiteral("empty_projects.message.sync_available");
        QTest::newRow("local only") << true << QStringLiteral("empty_projects.message.local");
    }

    void emptyProjectsBySync()
    {
        QFETCH(bool, syncDisabled);
        QFETCH(QString, message);

        // The fixture is built by hand because the launch arguments must be there when the model
        // is made. Zone and clock come first, so they are set before the model starts and, as
        // locals are destroyed in reverse order, outlast it.
        TimeZoneGuard zone{"Europe/Berlin"};
        FixedClock clock{DayScene::at(14)};
        LaunchEnvironment launch;
        if (syncDisabled)
            launch.arguments << QStringLiteral("--disable-sync");
        AppModelFixture f{AppModel::Options{launch}};
        MenuContentModel content(f.model, ContentPresentation::mainWindow, {});
        const DayBodyValues body = content.dayBody();
        QCOMPARE(body.kind, DayBodyValues::Kind::emptyProjects);
        // The body returns the message's key and not its text, so the key is compared without a
        // lookup.
        QCOMPARE(body.emptyProjectsMessageKey, message);
        QCOMPARE(body.offersSyncSetUp, !syncDisabled);
        // With no projects the body asks for one, and the future day's background stays off.
        QVERIFY(!content.showsFutureDayBackground());
    }
};

TICKWELL_TEST(ContentValuesTest)
#include "ContentValuesTest.moc"
