/*
 * Builds a week of stored entries and breaks in a WeekScene, acts on the week's model as a view
 * would, and checks the columns, drafts, placeholders, menus and stored records that result. Each
 * test has a scene of its own, set in March 2026 with Wednesday the 4th as today and selected.
 * Changes to time, selection or preferences reach the columns in a deferred rebuild, so tests that
 * read them at once call rebuildNow() first. Drags pass through a draft that writes nothing until
 * the matching Ended call. Menu items carry handlers, which some tests run only after the data has
 * changed.
 */
#include "TestData.h"
#include "TestRegistry.h"
#include "WeekScene.h"
#include "editor/EntryRowMenu.h"
#include "model/StoredEntry.h"
#include "model/StoredFavorite.h"
#include "model/SyncRecordReference.h"
#include "platform/LocalizedText.h"
#include "services/ClockController.h"
#include "services/IdleMonitor.h"

#include <QTest>

// Makes FeatureAccess known to Qt's meta-type system, as it is a column type in the menu tables
// below. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FeatureAccess)

namespace {

// Lists the enabled state of the rows a user can choose, in menu order. Separators and section
// headers are skipped and a submenu counts once, without its children, so positions here differ
// from indexes into the menu itself.
QList<bool> enabledRows(const QList<ThemedMenuItem> &items)
{
    QList<bool> result;
    for (const auto &item : items) {
        if (item.kind == ThemedMenuItem::Kind::action || item.kind == ThemedMenuItem::Kind::submenu)
            result.append(item.isEnabled);
    }
    return result;
}

} // namespace

// The week view's days, its editing state and its actions against the model.
class WeekContentModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Monday to Friday are shown, so index 0 is 2 March and index 2 is today. The second entry has
    // a day and a duration of 1800 seconds but no start, so it becomes a chip for the 5th instead
    // of a block in a column.
    void daysOfTheSelectedWeek()
    {
        WeekScene s;
        s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.f.context().insert(StoredEntry::initDuration(QUuid::createUuid(), QStringLiteral("2026-03-05"), 1800));
        s.save();
        const auto &days = s.week.days();
        QCOMPARE(days.size(), qsizetype(5));
        QCOMPARE(days[0].dayKey, QStringLiteral("2026-03-02"));
        QCOMPARE(days[0].items.size(), qsizetype(1));
        QCOMPARE(days[0].totalText, QStringLiteral("1:00"));
        QVERIFY(days[2].isToday && days[2].isSelected);
        QCOMPARE(days[2].relativeTitle, localizedText(QStringLiteral("common.today")).toUpper());
        QCOMPARE(days[1].relativeTitle, localizedText(QStringLiteral("date.yesterday")).toUpper());
        QVERIFY(days[0].relativeTitle.isEmpty());
        QCOMPARE(s.week.untimedChips().size(), qsizetype(1));
        QCOMPARE(s.week.untimedChips()[0].day, WeekScene::day(5));
    }

    // A hidden weekday that holds time gets its column back, so the time is never out of sight.
    void aHiddenWeekdayHoldingTimeIsShown()
    {
        WeekScene s;
        s.entry(WeekScene::local(7, 10), WeekScene::local(7, 12, 45)); // Saturday, hidden by default
        s.save();
        const auto &days = s.week.days();
        // Saturday follows the five weekdays. Sunday holds nothing and stays hidden, so there are
        // six columns, not seven.
        QCOMPARE(days.size(), qsizetype(6));
        QCOMPARE(days.last().dayKey, QStringLiteral("2026-03-07"));
        QCOMPARE(days.last().totalText, QStringLiteral("2:45"));
        QCOMPARE(days.last().items.size(), qsizetype(1));
    }

    // An entry counts once however many ends lie outside 08:00-18:00: 07:00-19:00 adds 1, and
    // 08:00-18:00, which only touches the limits, adds 0. The sum is two on Tuesday and one each
    // on Monday, Friday and Saturday.
    void outsideHoursCount()
    {
        WeekScene s;
        s.entry(WeekScene::local(2, 7, 30), WeekScene::local(2, 9));
        s.entry(WeekScene::local(2, 8), WeekScene::local(2, 18));
        s.entry(WeekScene::local(3, 17), WeekScene::local(3, 18, 30));
        s.entry(WeekScene::local(3, 7), WeekScene::local(3, 19));
        // Saturday is hidden, but its column shows while it holds time, so its early hour counts.
        s.entry(WeekScene::local(7, 6), WeekScene::local(7, 7));
        s.breakAt(WeekScene::local(5, 18, 30), WeekScene::local(5, 19));
        s.save();
        QCOMPARE(s.week.outsideHoursCount(), 5);
        s.f.prefs.setEnableBreaks(false);
        s.week.rebuildNow();
        // With breaks switched off, Friday's break from 18:30 no longer counts, which leaves the
        // four entries.
        QCOMPARE(s.week.outsideHoursCount(), 4);
        // One block has a text of its own; the text for more takes the number as an argument.
        QCOMPARE(WeekContentModel::outsideHoursText(1),
                 localizedText(QStringLiteral("week.timeline.outside_hours.one")));
        QCOMPARE(WeekContentModel::outsideHoursText(3),
                 localizedText(QStringLiteral("week.timeline.outside_hours"), {QStringLiteral("3")}));
    }

    // A running entry has no stored end, so it is measured up to the model's now. It starts inside
    // the window and begins to count once now has passed 18:00, without any change to the entry.
    void runningEntryCountsOncePastTheWindow()
    {
        WeekScene s;
        s.clock.set(WeekScene::local(4, 17, 30));
        s.f.running(WeekScene::local(4, 17, 30));
        s.save();
        s.model().setNow(WeekScene::local(4, 17, 59));
        s.week.rebuildNow();
        QCOMPARE(s.week.outsideHoursCount(), 0);
        s.model().setNow(WeekScene::local(4, 18, 1));
        s.week.rebuildNow();
        QCOMPARE(s.week.outsideHoursCount(), 1);
    }

    // The press lies 67 points below 08:00, at minute 547, which is floored to 540. A height of 50
    // adds three steps to the first slot of 540 to 555, hence 600. The draft shows this range
    // during the drag; the Ended call clears it, stores the placeholder and selects the day.
    void dragCreatesAPlaceholderAndSelectsTheDay()
    {
        WeekScene s;
        const QDateTime tuesday = WeekScene::day(3);
        s.week.creationDragChanged(tuesday, 67, 50, s.scale);
        QCOMPARE(s.week.state().draft()->selection, (WeekTimelineSelection{540, 600}));
        s.week.creationDragEnded(tuesday, 67, 50, s.scale);
        QVERIFY(!s.week.state().draft());
        QCOMPARE(s.week.state().placeholders().size(), qsizetype(1));
        QCOMPARE(s.week.state().placeholders()[0].selection, (WeekTimelineSelection{540, 600}));
        QCOMPARE(s.model().selectedDate(), tuesday);
        // The placeholder now takes room: a press inside it reserves nothing.
        QVERIFY(!s.week.creationDraft(tuesday, 70, 0, s.scale));
    }

    // Cancelling a draft leaves a mark that makes the rest of the same drag do nothing; the Ended
    // call then clears the mark. Without it, the next pointer move would bring the draft back.
    void escapeMidDragWritesNothingAndTheNextDragWorks()
    {
        WeekScene s;
        const QDateTime monday = WeekScene::day(2);
        // With no draft to cancel, no mark may be left either, or it would swallow the next drag.
        QVERIFY(!s.week.cancelDraft());
        QVERIFY(!s.week.state().cancelledDrag());
        s.week.creationDragChanged(monday, 67, 50, s.scale);
        QVERIFY(s.week.cancelDraft());
        s.week.creationDragChanged(monday, 67, 80, s.scale);
        QVERIFY(!s.week.state().draft());
        s.week.creationDragEnded(monday, 67, 80, s.scale);
        QVERIFY(s.week.state().placeholders().isEmpty());
        QVERIFY(!s.week.state().cancelledDrag());
        // An Ended call alone is enough to create a placeholder, as it carries the full position
        // and height.
        s.week.creationDragEnded(monday, 67, 50, s.scale);
        QCOMPARE(s.week.state().placeholders().size(), qsizetype(1));
    }

    // The three ways to a new entry are tried: hovering, dragging and asking for a free slot. The
    // refused calls must not select Monday either, so the selected day stays the 4th.
    void readOnlyEntriesCreateNothing()
    {
        WeekScene s;
        s.setTimeEntries(FeatureAccess::readOnly);
        const QDateTime monday = WeekScene::day(2);
        s.week.updateHoverSlot(monday, 67, s.scale);
        QVERIFY(!s.week.state().hoverSlot());
        s.week.creationDragEnded(monday, 67, 50, s.scale);
        s.week.placeDraftInFreeSlot(monday, s.scale);
        QVERIFY(s.week.state().placeholders().isEmpty());
        QCOMPARE(s.model().selectedDate(), WeekScene::day(4));
    }

    void firstFreeSlot()
    {
        WeekScene s;
        s.entry(WeekScene::local(2, 8), WeekScene::local(2, 9, 10));
        s.save();
        s.week.placeDraftInFreeSlot(WeekScene::day(2), s.scale);
        // The entry ends at 09:10, minute 550. The slot starts right there and not at the next
        // step, 555, so no gap is left.
        QCOMPARE(s.week.state().placeholders()[0].selection, (WeekTimelineSelection{550, 565}));
    }

    // Opening the second popover replaces the first, whose closing may be reported only
    // afterwards. The report names the popover it is about, and an ID that is not the open one is
    // ignored. A height of 0 is a plain press, which reserves one step.
    void latePopoverCloseKeepsANewerOne()
    {
        WeekScene s;
        s.week.creationDragEnded(WeekScene::day(2), 67, 0, s.scale);
        s.week.creationDragEnded(WeekScene::day(3), 67, 0, s.scale);
        const auto first = s.week.state().placeholders()[0];
        const auto second = s.week.state().placeholders()[1];
        s.week.openPlaceholder(first.id);
        s.week.openPlaceholder(second.id);
        s.week.popoverDidClose(first.popoverID());
        // QCOMPARE wants the same type on both sides, so the expected ID is wrapped in an optional
        // too.
        QCOMPARE(s.week.state().popoverID(), std::optional(second.popoverID()));
        s.week.popoverDidClose(second.popoverID());
        QVERIFY(!s.week.state().popoverID());
    }

    void weekChangeKeepsPlaceholdersAndProfileChangeEmptiesThem()
    {
        WeekScene s;
        s.week.creationDragEnded(WeekScene::day(2), 67, 0, s.scale);
        const auto placeholder = s.week.state().placeholders()[0];
        s.week.openPlaceholder(placeholder.id);
        // The 6th lies in the same week, so the popover stays open; the 10th is in the next week
        // and closes it. The placeholder itself outlives the week change and goes only with the
        // profile.
        s.model().selectDay(WeekScene::day(6));
        QVERIFY(s.week.state().popoverID());
        s.model().selectDay(WeekScene::day(10));
        QVERIFY(!s.week.state().popoverID());
        QCOMPARE(s.week.state().placeholders().size(), qsizetype(1));
        s.model().setActiveProfileID(QUuid::createUuid());
        QVERIFY(s.week.state().placeholders().isEmpty());
    }

    void editorOpenWhenTheClockEntersANewWeekStaysOpen_data()
    {
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("entry") << false;
        QTest::newRow("placeholder") << true;
    }

    // What the user typed in it lives in the editor: the clock moving the selection on at Sunday
    // midnight must not take it away, as a midnight inside a week does not.
    void editorOpenWhenTheClockEntersANewWeekStaysOpen()
    {
        QFETCH(bool, placeholder);
        WeekScene s;
        s.clock.set(WeekScene::local(8, 23, 50));
        s.entry(WeekScene::local(8, 22), WeekScene::local(8, 23));
        s.save();
        if (placeholder) {
            s.week.creationDragEnded(WeekScene::day(6), 67, 0, s.scale);
            s.week.openPlaceholder(s.week.state().placeholders()[0].id);
            // Creating the placeholder selected Friday. Sunday is selected again so that the
            // midnight below moves the selection on from the day that ends.
            s.model().selectDay(WeekScene::day(8));
        } else {
            const WeekDay *sunday = s.week.dayOf(WeekScene::day(8));
            QVERIFY(sunday && sunday->items.size() == 1);
            s.week.openRow(sunday->items[0], WeekScene::day(8));
        }
        const auto popover = s.week.state().popoverID();
        QVERIFY(popover);
        // An equal ID afterwards would not reveal a popover that was closed and opened again in
        // between; the signal count does.
        QSignalSpy popoverChanged(&s.week, &WeekContentModel::popoverChanged);

        ClockController midnights(s.f.model);
        // The clock is set past midnight before the controller is told of the new day, so both
        // agree on the date while it is handled.
        s.clock.set(WeekScene::local(9, 0, 0, 1));
        midnights.handleDayChange(WeekScene::day(9), std::nullopt, 1.0);
        s.week.rebuildNow();
        QCOMPARE(s.model().selectedDate(), WeekScene::day(9));
        QCOMPARE(s.week.state().popoverID(), popover);
        QCOMPARE(popoverChanged.count(), 0);
        // The user's own move to another week still closes it.
        s.model().selectDay(WeekScene::day(2));
        // The 2nd lies in the week just left, so this too is a change of week, but one that the
        // clock did not make.
        QVERIFY(!s.week.state().popoverID());
    }

    void removedPlaceholderOnSaveOrDiscardOnly()
    {
        WeekScene s;
        s.week.creationDragEnded(WeekScene::day(2), 67, 0, s.scale);
        const QUuid id = s.week.state().placeholders()[0].id;
        // The placeholder runs from 540 to 555. Taking off 60 minutes would put its end before its
        // start, so it stops at one minute and stays; only removePlaceholder() takes it away.
        s.week.adjustPlaceholderEnd(id, -60);
        QCOMPARE(s.week.state().placeholders()[0].selection, (WeekTimelineSelection{540, 541}));
        s.week.removePlaceholder(id);
        QVERIFY(s.week.state().placeholders().isEmpty());
    }

    // The target day comes from the pointer's x and the time from the vertical offset. Column 2 is
    // Wednesday, and an offset of 1 point is too small to count, so 540 to 600 is kept. The
    // Changed call shows this in a draft that names the placeholder.
    void placeholderMovesToTheColumnUnderThePointer()
    {
        WeekScene s;
        s.week.creationDragEnded(WeekScene::day(2), 67, 50, s.scale);
        const QUuid id = s.week.state().placeholders()[0].id;
        s.week.placeholderDragChanged(id, WeekScene::columnX(2), 1, false, 100, s.scale);
        QCOMPARE(s.week.state().draft()->placeholderID, std::optional(id));
        s.week.placeholderDragEnded(id, WeekScene::columnX(2), 1, false, 100, s.scale);
        const auto moved = s.week.state().placeholders()[0];
        QCOMPARE(moved.day, WeekScene::day(4));
        QCOMPARE(moved.selection, (WeekTimelineSelection{540, 600}));
        // 540 + 600 would start the block at 1140. It keeps its length of 60 minutes and is held
        // at the window's end, 1020 to 1080.
        s.week.placeholderDragEnded(id, WeekScene::columnX(2), 600, false, 100, s.scale);
        QCOMPARE(s.week.state().placeholders()[0].selection, (WeekTimelineSelection{1020, 1080}));
    }

    // Day, start and end change together, so they must reach the store in one write; the count
    // spans the Changed call too, which therefore writes nothing.
    void moveToTheNextColumnWritesTheDayOnce()
    {
        WeekScene s;
        const auto entry = s.entry(WeekScene::local(2, 9, 7, 30), WeekScene::local(2, 10, 7, 30));
        s.save();
        const int before = s.writes;
        s.week.entryDragChanged(entry->id(), WeekScene::day(2), WeekScene::columnX(1), 1, false, 100, s.scale);
        QCOMPARE(s.week.state().draft()->day, WeekScene::day(3));
        s.week.entryDragEnded(entry->id(), WeekScene::day(2), WeekScene::columnX(1), 1, false, 100, s.scale);
        QCOMPARE(s.writes - before, 1);
        QCOMPARE(entry->spentDate(), QStringLiteral("2026-03-03"));
        // The new start is in whole minutes: 09:07:30 on Monday becomes 09:07:00 on Tuesday. The
        // offset of 1 point leaves the minute alone.
        QCOMPARE(entry->startedAt(), WeekScene::local(3, 9, 7));
        QCOMPARE(s.model().selectedDate(), WeekScene::day(3));
        QVERIFY(!s.week.state().draft());
    }

    // A drop that leaves day and time as they were must not touch the store or the selection. An x
    // of -200 is clamped to the first column, Monday, where the entry already lies, so it counts
    // as unchanged as well.
    void anUnchangedDropWritesNothing()
    {
        WeekScene s;
        const auto entry = s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.save();
        const int before = s.writes;
        s.week.entryDragEnded(entry->id(), WeekScene::day(2), WeekScene::columnX(0), 1, false, 100, s.scale);
        s.week.entryDragEnded(entry->id(), WeekScene::day(2), -200, 0, false, 100, s.scale);
        QCOMPARE(s.writes - before, 0);
        QCOMPARE(s.model().selectedDate(), WeekScene::day(4));
        // An x of 5000 is clamped the other way, to the last column shown. This is Friday the 6th,
        // a real change of day.
        s.week.entryDragEnded(entry->id(), WeekScene::day(2), 5000, 0, false, 100, s.scale);
        QCOMPARE(entry->spentDate(), QStringLiteral("2026-03-06"));
    }

    // In Berlin the clocks go forward on Sunday, 29 March 2026, so that day lacks an hour and
    // minutes since midnight do not match its clock times. With no weekday hidden, Sunday is
    // column 6 and gives no draft, while Friday in column 4 does.
    void aDaylightSavingDayIsNeverATarget()
    {
        WeekScene s;
        s.f.prefs.setHiddenWeekdays({});
        const auto entry = s.entry(WeekScene::local(28, 9), WeekScene::local(28, 10));
        s.model().selectDay(WeekScene::day(28));
        s.save();
        QVERIFY(s.week.entryDragDraft(entry->id(), WeekScene::day(28), WeekScene::columnX(4), 60, false, 100, s.scale));
        QVERIFY(!s.week.entryDragDraft(entry->id(), WeekScene::day(28), WeekScene::columnX(6), 0, false, 100, s.scale));
    }

    // The entry ends an hour past the window. Down would lengthen it, but limiting it to the
    // window's end would cut it to 18:00, so the end stays and nothing is written. Up counts from
    // the real end, 19:00 - 15 minutes = 18:45.
    void gripKeysNeverCutRecordedTime()
    {
        WeekScene s;
        const auto entry = s.entry(WeekScene::local(2, 17), WeekScene::local(2, 19));
        s.save();
        const int before = s.writes;
        s.week.adjustEntryEnd(entry->id(), WeekScene::day(2), 15);
        QCOMPARE(s.writes - before, 0);
        QCOMPARE(entry->endedAt(), WeekScene::local(2, 19));
        s.week.adjustEntryEnd(entry->id(), WeekScene::day(2), -15);
        QCOMPARE(entry->endedAt(), WeekScene::local(2, 18, 45));
    }

    // The last row is the edge case: 00:00 to 23:59 is longer than the window, yet lies within one
    // day and may be moved. An entry from 22:00 to 01:00 is shorter but spans two days, so it may
    // not.
    void movable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("movable");
        QTest::newRow("stopped with a project") << "plain" << true;
        QTest::newRow("running") << "running" << false;
        QTest::newRow("without a project") << "noProject" << false;
        QTest::newRow("read-only entries") << "readOnly" << false;
        QTest::newRow("locked by the provider") << "locked" << false;
        QTest::newRow("across midnight") << "midnight" << false;
        QTest::newRow("a whole day") << "wholeDay" << true;
    }
    void movable()
    {
        QFETCH(QString, kind);
        WeekScene s;
        std::shared_ptr<StoredEntry> entry;
        if (kind == u"running")
            entry = s.f.running(WeekScene::local(4, 9));
        else if (kind == u"noProject")
            entry = s.f.entry(WeekScene::local(2, 9), 3600);
        else if (kind == u"midnight")
            entry = s.entry(WeekScene::local(2, 22), WeekScene::local(3, 1));
        else if (kind == u"wholeDay")
            entry = s.entry(WeekScene::local(2, 0), WeekScene::local(2, 23, 59));
        else
            entry = s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        // The lock is kept by the provider per record, so it is entered under the entry's
        // reference and not set on the entry.
        if (kind == u"locked")
            s.provider().notEditable.insert(*SyncRecordReference::of(*entry));
        s.save();
        if (kind == u"readOnly")
            s.setTimeEntries(FeatureAccess::readOnly);
        // The day is looked up from the entry's start because the running entry lies on the 4th
        // and the others on the 2nd.
        const auto *day = s.week.dayOf(*entry->startedAt());
        QVERIFY(day && !day->items.isEmpty());
        QCOMPARE(s.week.isMovable(day->items[0]), testData<bool>("movable"));
    }

    void menuEnablement_data()
    {
        QTest::addColumn<FeatureAccess>("entries");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QList<bool>>("entryRows");
        QTest::addColumn<QList<bool>>("dayRows");
        // Entry menu: edit, start again, favourite, delete; then the day's add entry, favourites and
        // time off (which follows the days-off access only).
        QTest::newRow("read-write") << FeatureAccess::readWrite << false
                                    << QList<bool>{true, true, true, true, true, true, true}
                                    << QList<bool>{true, true, true};
        // Read-only entries leave editing and the favourite enabled in the entry's menu. What
        // would create or delete an entry is off, and so are the day's add and favourites rows.
        QTest::newRow("read-only") << FeatureAccess::readOnly << false
                                   << QList<bool>{true, false, true, false, false, false, true}
                                   << QList<bool>{false, false, true};
        // A lock concerns one record: it disables deleting that entry, while starting again and
        // the day's rows stay enabled.
        QTest::newRow("locked entry") << FeatureAccess::readWrite << true
                                      << QList<bool>{true, true, true, false, true, true, true}
                                      << QList<bool>{true, true, true};
    }
    void menuEnablement()
    {
        WeekScene s;
        const auto entry = s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.f.context().insert(StoredFavorite::init(QUuid::createUuid(), s.task));
        if (testData<bool>("locked"))
            s.provider().notEditable.insert(*SyncRecordReference::of(*entry));
        s.save();
        s.setTimeEntries(testData<FeatureAccess>("entries"));
        // The item is copied out of the list, so it does not depend on the list staying as it is
        // while the menus are built.
        const WeekTimelineItem item = s.week.days()[0].items[0];
        QCOMPARE(enabledRows(s.week.itemMenuItems(item, WeekScene::day(2))), testData<QList<bool>>("entryRows"));
        QCOMPARE(enabledRows(s.week.dayMenuItems(WeekScene::day(2))), testData<QList<bool>>("dayRows"));
    }

    // The menu reads the provider's access when it is built, so a second call sees the change
    // without a rebuild. Read-only breaks disable the submenu of five kinds and the row after it,
    // but not adding an entry, which follows another access.
    void breakMenuFollowsTheBreaksGate()
    {
        WeekScene s;
        s.breakAt(WeekScene::local(2, 12), WeekScene::local(2, 13));
        s.save();
        const WeekTimelineItem item = s.week.days()[0].items[0];
        auto items = s.week.itemMenuItems(item, WeekScene::day(2));
        QCOMPARE(items[1].children.size(), qsizetype(5));
        QVERIFY(items[1].children[1].isChecked);
        // The submenu shows the symbol of the break's current kind, the one checked in it.
        QCOMPARE(items[1].systemImage, std::optional(QStringLiteral("fork.knife")));
        s.provider().capabilitiesValue.breaks = FeatureAccess::readOnly;
        items = s.week.itemMenuItems(item, WeekScene::day(2));
        QVERIFY(!items[1].isEnabled && !items[2].isEnabled);
        QVERIFY(items[4].isEnabled); // the day's add entry
    }

    // The day's menu, an entry's and a break's must end with the same three items. The section
    // depends on the access to days off alone: read-only removes it even where a day off exists.
    void dayAndBlockMenusEndWithTheTimeOffSection_data()
    {
        QTest::addColumn<FeatureAccess>("daysOff");
        QTest::addColumn<bool>("hasDayOff");
        // The submenu's title; empty when the section is not offered.
        QTest::addColumn<QString>("submenu");
        QTest::newRow("no day off") << FeatureAccess::readWrite << false << QStringLiteral("day_off.action.add");
        QTest::newRow("a day off") << FeatureAccess::readWrite << true << QStringLiteral("day_off.action.change");
        QTest::newRow("days off read-only") << FeatureAccess::readOnly << true << QString();
    }
    void dayAndBlockMenusEndWithTheTimeOffSection()
    {
        WeekScene s;
        s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.breakAt(WeekScene::local(2, 12), WeekScene::local(2, 13));
        s.save();
        if (testData<bool>("hasDayOff"))
            s.model().setDayOff(WeekScene::day(2), 4 * 3600);
        // The access changes after the day off is stored, so in the read-only row the section is
        // missing although the day has one.
        s.provider().capabilitiesValue.daysOff = testData<FeatureAccess>("daysOff");
        s.week.rebuildNow();
        const QList<WeekTimelineItem> &blocks = s.week.days()[0].items;
        QCOMPARE(blocks.size(), qsizetype(2));
        const QString submenu = testData<QString>("submenu");
        for (const auto &items :
             {s.week.dayMenuItems(WeekScene::day(2)), s.week.itemMenuItems(blocks[0], WeekScene::day(2)),
              s.week.itemMenuItems(blocks[1], WeekScene::day(2))}) {
            // The whole menu is searched for the section's title, so the section must be absent
            // everywhere and not just from the end.
            const bool hasSection = std::any_of(items.begin(), items.end(), [](const ThemedMenuItem &item) {
                return item.title == localizedText(QStringLiteral("menu.section.time_off"));
            });
            QCOMPARE(hasSection, !submenu.isEmpty());
            if (submenu.isEmpty())
                continue;
            // The three menus differ in length, so the items are counted from the end.
            const qsizetype n = items.size();
            QCOMPARE(items[n - 3].kind, ThemedMenuItem::Kind::separator);
            QCOMPARE(items[n - 2].kind, ThemedMenuItem::Kind::sectionHeader);
            QCOMPARE(items[n - 1].kind, ThemedMenuItem::Kind::submenu);
            QCOMPARE(items[n - 1].title, localizedText(submenu));
            QCOMPARE(items[n - 1].systemImage, std::optional(QStringLiteral("calendar")));
        }
    }

    // The goal of a day is a fifth of the week's: 38 hours give 7:36, and half of that is 3:48.
    // The handler stores the time off and selects its day; the card appears with the next rebuild.
    void choosingTimeOffSelectsTheDayAndGivesItsCard()
    {
        WeekScene s;
        QVERIFY(!s.week.days()[0].timeOff);
        const auto items = s.week.dayMenuItems(WeekScene::day(2));
        // A half day of the 38-hour week's 7:36.
        items.last().children[1].handler();
        QCOMPARE(s.model().selectedDate(), WeekScene::day(2));
        s.week.rebuildNow();
        QVERIFY(s.week.days()[0].hasDayOff);
        // A copy, so that the values checked below do not change with a later rebuild.
        const std::optional<TimeOffSummary> timeOff = s.week.days()[0].timeOff;
        QVERIFY(timeOff);
        QCOMPARE(timeOff->amount, QStringLiteral("3:48"));
        QCOMPARE(timeOff->remainingGoal, localizedText(QStringLiteral("day_off.remaining_goal"), {"3:48"}));
        QVERIFY(!s.week.days()[1].timeOff);

        // The goal left follows the goal: 48 hours over five days leave 9:36 − 3:48.
        s.f.prefs.setWeeklyGoalHours(48);
        s.week.rebuildNow();
        // The time off stays at the 3:48 once stored. Were it half of the new goal, 4:48 would be
        // left instead of 5:48.
        QCOMPARE(s.week.days()[0].timeOff->remainingGoal,
                 localizedText(QStringLiteral("day_off.remaining_goal"), {"5:48"}));
    }

    // A timer runs since Wednesday 4 March 2026 at 21:00 in Berlin. At 23:59:30 the user opens its
    // block's menu (or its row's in the day list) and chooses Stop Timer at 00:00:10, after the clock
    // carried the timer over midnight: the timer stops, and Wednesday keeps its three hours, not the
    // seconds after midnight. Stopped elsewhere meanwhile, every part keeps the end it has.
    void stopTimerChosenAfterTheClockCarriedTheTimerOverStopsIt_data()
    {
        QTest::addColumn<bool>("dayList");
        QTest::addColumn<bool>("stoppedMeanwhile");
        QTest::newRow("week block") << false << false;
        QTest::newRow("day list row") << true << false;
        QTest::newRow("week block, stopped meanwhile") << false << true;
        QTest::newRow("day list row, stopped meanwhile") << true << true;
    }

    // Midnight splits the timer into two records: Wednesday's part ends at 00:00 and a new one
    // runs on from there. The menu was built for the first, so its handler has to stop the timer
    // that now runs and must not write an end to the part it was built with.
    void stopTimerChosenAfterTheClockCarriedTheTimerOverStopsIt()
    {
        QFETCH(bool, dayList);
        QFETCH(bool, stoppedMeanwhile);
        WeekScene s;
        s.clock.set(WeekScene::local(4, 21));
        QVERIFY(s.f.model.startTimer(s.project, s.task, std::nullopt));
        const auto wednesday = s.f.model.caches().runningEntry();
        s.clock.set(WeekScene::local(4, 23, 59, 30));
        // Puts the running block into Wednesday's column, at index 2, where the week's menu takes
        // it from.
        s.week.rebuildNow();
        const auto items = dayList ? entryRowMenuItems(s.f.model, wednesday, {}, {})
                                   : s.week.itemMenuItems(s.week.days()[2].items[0], WeekScene::day(4));
        QCOMPARE(items[2].title, localizedText(QStringLiteral("entry.action.stop_timer")));
        ClockController midnights(s.f.model);
        s.clock.set(WeekScene::local(5, 0, 0, 1));
        midnights.handleDayChange(WeekScene::day(5), std::nullopt, 1.0);
        const auto thursday = s.f.model.caches().runningEntry();
        // A different record must be running by now, or the handler would be tried on the simple
        // case, where the menu's entry still runs.
        QVERIFY(thursday && thursday != wednesday);
        if (stoppedMeanwhile) {
            s.clock.set(WeekScene::local(5, 0, 0, 5));
            QVERIFY(s.f.model.stopEntry(thursday));
        }
        s.clock.set(WeekScene::local(5, 0, 0, 10));
        // Both menus were built at 23:59:30 and have the stop row at index 2. The handler runs 40
        // seconds later, after the split.
        items[2].handler();
        const auto running = s.f.model.caches().runningEntry();
        QVERIFY2(!running && wednesday->endedAt() == std::optional(WeekScene::day(5)),
                 qPrintable(QStringLiteral("a timer still runs from %1; Wednesday's part ends %2")
                                .arg(running ? running->startedAt()->toLocalTime().toString(Qt::ISODate)
                                             : QStringLiteral("(none)"),
                                     wednesday->endedAt()->toLocalTime().toString(Qt::ISODate))));
        // If the timer was stopped at 00:00:05, the later choice must not move its end to
        // 00:00:10.
        QCOMPARE(thursday->endedAt(), std::optional(WeekScene::local(5, 0, 0, stoppedMeanwhile ? 5 : 10)));
    }

    // Deleting takes two steps: the menu's handler only remembers the entry and asks for
    // confirmation, and confirmDelete() acts on it. Another deletion may come in between, so the
    // entry is looked up again by its ID.
    void deletionOfAnEntryGoneMeanwhileDoesNothing()
    {
        WeekScene s;
        const auto entry = s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.save();
        QSignalSpy requested(&s.week, &WeekContentModel::deleteRequested);
        const auto items = s.week.itemMenuItems(s.week.days()[0].items[0], WeekScene::day(2));
        // Index 4 counts each item of the menu, including one that is no row; among the rows,
        // delete is the fourth.
        items[4].handler();
        QCOMPARE(requested.count(), 1);
        QCOMPARE(s.week.deletingEntryTitle(), QStringLiteral("Acme · Build"));
        s.f.context().deleteRecord(entry);
        s.save();
        s.week.confirmDelete();
        // The pending ID is cleared although there was nothing left to delete, and the title falls
        // back to the generic name.
        QVERIFY(!s.week.state().deletingEntryID());
        QCOMPARE(s.week.deletingEntryTitle(), localizedText(QStringLiteral("entry.generic_name")));
    }

    // While a resize is under way its width is held in the model and applied to the columns at
    // once. It is handed to the layout when the resize ends, so a long drag causes one write and
    // not one per pointer move.
    void columnWidthIsWrittenOncePerResize()
    {
        WeekScene s;
        QSignalSpy writes(&s.layout, &MainWindowLayout::requestedWeekColumnWidthChanged);
        s.week.resizeColumns(200);
        s.week.resizeColumns(220);
        QCOMPARE(s.week.columns(552).columnWidth, 220.0);
        QCOMPARE(writes.count(), 0);
        s.week.endColumnResize();
        QCOMPARE(writes.count(), 1);
        QCOMPARE(s.layout.requestedWeekColumnWidth(), std::optional(220.0));
        s.week.resizeColumns(300);
        // Leaving the view also ends a resize that was not finished; otherwise the 300 would be
        // lost.
        s.week.viewDidDisappear();
        QCOMPARE(s.layout.requestedWeekColumnWidth(), std::optional(300.0));
        s.week.resetColumnWidth();
        QCOMPARE(s.layout.requestedWeekColumnWidth(), std::nullopt);
        // Without a requested width the columns share the room evenly: (552 - 52) / 5 = 100.
        QCOMPARE(s.week.columns(552).columnWidth, 100.0);
    }

    // Time, selection and a preference change in one go, before the event loop runs. Each asks for
    // a rebuild, but the signal must not come at once, and then only once for the three.
    void changesAreCoalescedIntoOneRebuild()
    {
        WeekScene s;
        QSignalSpy rebuilds(&s.week, &WeekContentModel::changed);
        s.model().setNow(WeekScene::local(4, 14, 1));
        s.model().selectDay(WeekScene::day(3));
        s.f.prefs.setShowProjectColors(false);
        QCOMPARE(rebuilds.count(), 0);
        QTRY_COMPARE(rebuilds.count(), 1);
        // QTRY_COMPARE returns as soon as the count is 1. The wait gives a second rebuild the
        // chance to show itself before the count is checked again.
        QTest::qWait(10);
        QCOMPARE(rebuilds.count(), 1);
    }
};

TICKWELL_TEST(WeekContentModelTest)
#include "WeekContentModelTest.moc"
