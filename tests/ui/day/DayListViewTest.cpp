/*
 * Shows a real DayListView over a DayScene's model, feeds it synthesized mouse, key and
 * context-menu events, and checks the resulting menus, dialogs, focus, model changes and scroll
 * position. A test first puts entries and settings into the scene, then calls ListScene::show() to
 * build the list, then finds rows by entry id or by position. The list rebuilds rows after model
 * changes, so row pointers go stale and are looked up again, with QTRY checks where the rebuild
 * may come a turn later. Menus and message boxes are found through QApplication's global state, so
 * one left open would be seen by later checks.
 */
#include "DayScene.h"
#include "RecordingEntryEditorHost.h"
#include "TestRegistry.h"
#include "day/DayListModel.h"
#include "platform/LocalizedText.h"
#include "theme/FocusRingColor.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/day/BreakRowView.h"
#include "ui/day/DayListView.h"
#include "ui/day/GapActionButton.h"
#include "ui/day/GapRowView.h"
#include "ui/day/TimeOffSummaryRow.h"
#include "ui/editor/EntryEditorWindow.h"
#include "ui/editor/EntryRowView.h"
#include "ui/editor/LiveDurationText.h"
#include "ui/editor/RowIconButton.h"
#include "ui/theme/ClosedDialogClicks.h"
#include "ui/theme/ThemedMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

// Null when no popup is open or when the active popup is not a QMenu, so callers verify the result
// before reading its actions.
QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Popups can stack, as a submenu over its menu. Closing the active one makes the next one active,
// so the loop runs until none is left.
void closeMenus()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// Sends the context menu event itself instead of a right button press, so the outcome does not
// depend on how the platform turns presses into menu requests. sendEvent() is synchronous: the
// caller can look for the menu as soon as this returns.
void rightClick(QWidget *target)
{
    const QPoint position = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, target->mapToGlobal(position));
    QApplication::sendEvent(target, &event);
}

// A closed box can stay among the top-level widgets until its deferred deletion runs, so hidden
// ones are skipped. With two visible boxes the choice between them would be arbitrary; the tests
// open one at a time.
QMessageBox *openMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Holds the model, the window and the list for one test. The list is created only in show(), so a
// test can still change the scene, the window's other children and the preferences before the
// first build.
struct ListScene {
    explicit ListScene(DayListView::Presentation presentation = DayListView::Presentation::mainWindow,
                       QSize size = QSize(380, 300))
    {
        window.resize(size);
        presentationChoice = presentation;
    }
    // Call once per scene: a second call would add another list to the window and repoint the
    // member. The reference stays good until the ListScene goes, since the window owns the list.
    // The wait's result is dropped, so an exposure timeout does not fail a test here.
    DayListView &show()
    {
        list = new DayListView(scene.model(), presentationChoice, &window);
        // The window has no layout, so the list is given the window's size by hand.
        list->resize(window.size());
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        return *list;
    }
    // A busy morning: an entry every half hour from 06:00, each 25 minutes long (so gaps are short).
    void fillDay(int entries)
    {
        // For example, i = 3 starts 5400 seconds after 06:00, at 07:30, and ends at 07:55, five
        // minutes before the next. Ten entries end at 10:55 and twenty at 15:55.
        for (int i = 0; i < entries; ++i)
            scene.f.entry(DayScene::at(6).addSecs(i * 1800), 1500, scene.project, scene.task);
        scene.save();
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // and its child list go while the model they use still exists.
    DayScene scene;
    QWidget window;
    DayListView *list = nullptr;
    DayListView::Presentation presentationChoice;
};

} // namespace

// The day list's widgets wired to the model: menus, clicks, keys, the tick and scrolling.
class DayListViewTest : public QObject
{
    Q_OBJECT

private slots:
    // As the application does at its start.
    void initTestCase() { ClosedDialogClicks::install(); }
    // Qt Test runs this after each test function and data row, also when a failed check returned
    // early with a menu still open.
    void cleanup() { closeMenus(); }

    // Tab from the control before the list lands on the first row, and Shift+Tab from there goes
    // straight back: the list is no stop of its own.
    void tabGoesStraightToTheFirstRow()
    {
        ListScene s;
        // Created before the list, so it comes before the list in the window's tab order.
        auto *before = new QLineEdit(&s.window);
        const auto first = s.scene.entry(DayScene::at(9), 3600);
        s.scene.entry(DayScene::at(11), 3600);
        DayListView &list = s.show();
        // Only the active window has a focus widget; without the wait QApplication::focusWidget()
        // could be null below.
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        before->setFocus();
        // The second round starts from the focus that Shift+Tab left behind, so it also shows that
        // going back changed nothing in the tab order.
        for (int round = 0; round < 2; ++round) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), list.entryRow(first->id()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), before);
        }
    }

    void rightClickOpensTheRowMenuAndLeftClickEdits()
    {
        ListScene s;
        const auto entry = s.scene.entry(DayScene::at(9), 3600);
        DayListView &list = s.show();
        QList<EditTarget> edits;
        connect(&list.model(), &DayListModel::editRequested, this, [&](const EditTarget &target) { edits << target; });
        EntryRowView *row = list.entryRow(entry->id());
        QVERIFY(row);

        rightClick(row);
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions()[0]->text(), localizedText(QStringLiteral("menu.section.entry")));
        // The menu has to be gone before the left click below. The count of 0 shows that a right
        // click alone requests no edit.
        closeMenus();
        QCOMPARE(edits.size(), 0);

        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
        QCOMPARE(edits.size(), 1);
        row->setFocus();
        QTest::keyClick(row, Qt::Key_Return);
        QTest::keyClick(row, Qt::Key_Space);
        // One request from the click, one from Return and one from Space.
        QCOMPARE(edits.size(), 3);
        QVERIFY(edits[0].isExisting());
        QCOMPARE(edits[0].entry(), entry);
    }

    void editRequestOpensTheEditorSheetForTheEntry()
    {
        // The host's part: the requested target goes to the entry editor as a sheet over the list.
        ListScene s;
        const auto entry = s.scene.entry(DayScene::at(9), 3600, QStringLiteral("Plan"));
        DayListView &list = s.show();
        RecordingEntryEditorHost host;
        // A QPointer turns null when the editor is destroyed, which is how the end of the test
        // sees that the closed sheet has deleted itself.
        QPointer<EntryEditorWindow> editor;
        connect(&list.model(), &DayListModel::editRequested, this, [&](const EditTarget &target) {
            editor =
                new EntryEditorWindow(s.scene.model(), host, target, EntryEditView::Presentation::sheet, list.window());
            editor->show();
        });
        EntryRowView *row = list.entryRow(entry->id());
        row->setFocus();
        QTest::keyClick(row, Qt::Key_Return);
        QVERIFY(editor);
        QCOMPARE(editor->windowModality(), Qt::WindowModal);
        QCOMPARE(editor->view().model().target().entry(), entry);
        editor->reject();
        // The deletion comes through the event loop after reject(), so it is waited for.
        QTRY_VERIFY(!editor);
        QVERIFY(!entry->isDeleted());
    }

    void menuKeyOpensTheFocusedRowsMenu()
    {
        ListScene s;
        s.scene.entry(DayScene::at(9), 3600);
        s.scene.entry(DayScene::at(11), 3600);
        DayListView &list = s.show();
        // Entries from 09:00 to 10:00 and from 11:00 to 12:00 give the rows entry, gap, entry, so
        // index 1 is the gap. The cast below guards that assumption.
        QWidget *gap = list.rows()[1];
        QVERIFY(qobject_cast<GapRowView *>(gap));
        gap->setFocus();
        // A plain key press, not the context menu event that rightClick() sends, so this covers
        // the keyboard's own way to the menu.
        QTest::keyClick(gap, Qt::Key_Menu);
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions()[0]->text(), localizedText(QStringLiteral("menu.section.gap")));
    }

    void stopButtonStopsTheRunningEntry()
    {
        ListScene s;
        const auto entry = s.scene.running(DayScene::at(13));
        DayListView &list = s.show();
        RowIconButton *stop = list.entryRow(entry->id())->timerButton();
        QVERIFY(stop);
        QCOMPARE(stop->objectName(), QStringLiteral("entry.stop"));
        QTest::mouseClick(stop, Qt::LeftButton);
        // The entry has stopped by the time the click returns, but the row is replaced later. From
        // here the old button pointer must not be used; the check below looks the row up anew and
        // allows for it being absent for a moment.
        QVERIFY(!entry->isRunning());
        // The rebuilt row offers the restart button instead.
        QTRY_VERIFY(list.entryRow(entry->id()) && list.entryRow(entry->id())->timerButton()
                    && list.entryRow(entry->id())->timerButton()->objectName() == QStringLiteral("entry.relog"));
    }

    // Reached with the keyboard, the stop button shows its ring just inside the glass's outline, where
    // it stands out from the accent by 3:1 (shaded where the on-accent colour would not).
    void theStopButtonsFocusRingShows()
    {
        ListScene s;
        const auto entry = s.scene.running(DayScene::at(13));
        DayListView &list = s.show();
        RowIconButton *stop = list.entryRow(entry->id())->timerButton();
        QVERIFY(stop);
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        stop->setFocus(Qt::TabFocusReason);
        // Visibility is set explicitly for both pictures while the focus stays put, so the ring is
        // the only intended difference between them.
        KeyboardFocusVisibility::shared().setVisible(false);
        const QImage plain = stop->grab().toImage();
        KeyboardFocusVisibility::shared().setVisible(true);
        const QImage focused = stop->grab().toImage();
        // The visibility object is shared by the whole process, so it is put back for the tests
        // that follow.
        KeyboardFocusVisibility::shared().setVisible(false);
        // One pixel in from the left edge at half height, where the ring has to pass.
        const QPoint side(1, stop->height() / 2);
        // Compares the same pixel with and without the ring. Were no ring drawn there, both
        // colours would be equal, a ratio of 1:1, and the check would fail.
        const double contrast = FocusRingColor::contrast(focused.pixelColor(side), plain.pixelColor(side));
        QVERIFY2(contrast >= 3, qPrintable(QStringLiteral("%1 on %2: %3")
                                               .arg(focused.pixelColor(side).name(), plain.pixelColor(side).name())
                                               .arg(contrast)));
    }

    void deleteAsksFirstAndCancelKeepsTheEntry()
    {
        ListScene s;
        const auto entry = s.scene.entry(DayScene::at(9), 3600);
        DayListView &list = s.show();
        EntryRowView *row = list.entryRow(entry->id());
        // Returns with the question still open instead of waiting for its answer, which is what
        // lets the test go on and press the buttons itself.
        row->confirmDelete();
        QMessageBox *box = openMessageBox();
        QVERIFY(box);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        box->findChild<QPushButton *>(QStringLiteral("entry.cancelDelete"))->click();
        QVERIFY(!entry->isDeleted());

        // The cancel changed nothing in the model, so the same row can be asked again.
        row->confirmDelete();
        box = openMessageBox();
        QVERIFY(box);
        box->findChild<QPushButton *>(QStringLiteral("entry.confirmDelete"))->click();
        QVERIFY(entry->isDeleted());
        QTRY_VERIFY(!list.entryRow(entry->id()));
    }

    // Delete on the focused row asks as the menu's delete item does, every time it is pressed; a
    // protected entry, whose menu offers no deletion, is not asked about.
    void deleteKeyAsksFirst()
    {
        ListScene s;
        const auto entry = s.scene.entry(DayScene::at(9), 3600);
        const auto protectedEntry = s.scene.entry(DayScene::at(11), 3600);
        // Set before show(), so the first build of the rows already sees this entry as protected.
        s.scene.f.provider().notEditable = {SyncRecordReference{SyncRecordKind::entry, protectedEntry->id()}};
        DayListView &list = s.show();
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));

        // Two rounds, each cancelled, show that an earlier question does not keep Delete from
        // asking again.
        for (int round = 0; round < 2; ++round) {
            EntryRowView *row = list.entryRow(entry->id());
            row->setFocus();
            QCOMPARE(QApplication::focusWidget(), row);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QMessageBox *box = openMessageBox();
            QVERIFY2(box, qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(box->text(), localizedText(QStringLiteral("entry.delete.message"), {entry->displayTitle()}));
            box->findChild<QPushButton *>(QStringLiteral("entry.cancelDelete"))->click();
            // The old box must be gone before the next round, or openMessageBox() could find it
            // and pass without a new question.
            QTRY_VERIFY(!openMessageBox());
            QVERIFY(!entry->isDeleted());
        }

        EntryRowView *locked = list.entryRow(protectedEntry->id());
        locked->setFocus();
        QTest::keyClick(locked, Qt::Key_Delete);
        // No wait is needed: in the rounds above the box is already open when the key click
        // returns, so one would be found here at once.
        QVERIFY(!openMessageBox());

        EntryRowView *row = list.entryRow(entry->id());
        row->setFocus();
        QTest::keyClick(row, Qt::Key_Delete);
        QVERIFY(openMessageBox());
        openMessageBox()->findChild<QPushButton *>(QStringLiteral("entry.confirmDelete"))->click();
        QVERIFY(entry->isDeleted());
        QTRY_VERIFY(!list.entryRow(entry->id()));
    }

    // A row deleted by keyboard (Delete, then the question's Delete button by keyboard) leaves the
    // focus in the list where the row was: on the row now in its place, or on the one above when it
    // was the last, never on the first control of the window.
    void aRowDeletedByKeyboardLeavesTheFocusInItsPlace_data()
    {
        // Index into the entries at 09:00, 10:00 and 11:00, which are also the three rows at the
        // start.
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("focusedRow"); // in the rebuilt list
        QTest::addColumn<QString>("focusedName");
        QTest::newRow("first") << 0 << 0 << QStringLiteral("entry at 10:00");
        // With the 10:00 entry gone, the time from 09:50 to 11:00 is free and gets a gap row at
        // index 1.
        QTest::newRow("middle, a gap in its place") << 1 << 1 << QStringLiteral("gap");
        // Rows 0 and 1 remain, so the focus moves up from index 2 to the 10:00 entry at index 1.
        QTest::newRow("last") << 2 << 1 << QStringLiteral("entry at 10:00");
    }

    void aRowDeletedByKeyboardLeavesTheFocusInItsPlace()
    {
        QFETCH(int, deleted);
        QFETCH(int, focusedRow);
        QFETCH(QString, focusedName);
        ListScene s;
        auto *before = new QLineEdit(&s.window);
        // 3000 seconds is 50 minutes, so ten minutes lie between neighbours. Such a short pause
        // gets no row of its own; the row numbers in the data depend on that.
        const QList<std::shared_ptr<StoredEntry>> entries{s.scene.entry(DayScene::at(9), 3000),
                                                          s.scene.entry(DayScene::at(10), 3000),
                                                          s.scene.entry(DayScene::at(11), 3000)};
        DayListView &list = s.show();
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        // Puts the focus on the window's first control beforehand, the place where it must not end
        // up after the deletion.
        before->setFocus();

        EntryRowView *row = list.entryRow(entries[deleted]->id());
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Delete);
        QMessageBox *box = openMessageBox();
        QVERIFY(box);
        auto *remove = box->findChild<QPushButton *>(QStringLiteral("entry.confirmDelete"));
        // The question has to be the active window before its button can take the keyboard focus.
        QTRY_COMPARE(QApplication::activeWindow(), box);
        remove->setFocus(Qt::TabFocusReason);
        // Space presses the focused button whether or not it is the dialog's default.
        QTest::keyClick(remove, Qt::Key_Space);
        QTRY_VERIFY(entries[deleted]->isDeleted());
        QTRY_VERIFY(!openMessageBox());
        // The window has the keyboard again, as a window manager gives it back.
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        QTRY_VERIFY(!list.entryRow(entries[deleted]->id()));
        // Checked before indexing, so a list that is too short fails the test instead of reading
        // past the end.
        QVERIFY(focusedRow < list.rows().size());
        QWidget *expected = list.rows()[focusedRow];
        QTRY_COMPARE(QApplication::focusWidget(), expected);
        const bool isGap = qobject_cast<GapRowView *>(expected) != nullptr;
        // Any row that is not a gap gets the 10:00 name here, so the name alone proves little; the
        // comparison below makes sure that it is that entry's row.
        QCOMPARE(isGap ? QStringLiteral("gap") : QStringLiteral("entry at 10:00"), focusedName);
        if (!isGap)
            QCOMPARE(expected, list.entryRow(entries[1]->id()));
    }

    // The question's Delete answered by a key typed twice fast: the second press is queued for the
    // question's window before the first one's answer has closed it. The entry is deleted once, with
    // no alert refusing a second deletion of what is gone.
    void aDeleteAnsweredByKeysTypedFastDeletesOnce_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Return") << Qt::Key_Return;
        QTest::newRow("Space") << Qt::Key_Space;
    }

    void aDeleteAnsweredByKeysTypedFastDeletesOnce()
    {
        QFETCH(Qt::Key, key);
        ListScene s;
        const auto entry = s.scene.entry(DayScene::at(9), 3600);
        DayListView &list = s.show();
        list.entryRow(entry->id())->confirmDelete();
        // The box may be deleted while the keys are handled, so it is held by a QPointer.
        QPointer<QMessageBox> box = openMessageBox();
        QVERIFY(box);
        QTRY_COMPARE(QApplication::activeWindow(), box.data());
        auto *remove = box->findChild<QPushButton *>(QStringLiteral("entry.confirmDelete"));
        QVERIFY(remove);
        remove->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), remove);
        // Counts the answers. The spy keeps what it recorded even after the box is destroyed.
        QSignalSpy answered(box.data(), &QDialog::finished);
        // Both presses reach the window in one batch from the window system: nothing runs between.
        QWindow *window = box->windowHandle();
        // Sends press, release, press, release to the window, not to the button, so the second
        // pair is still delivered there after the first has answered. sendEvent() does not return
        // to the event loop in between.
        for (int press = 0; press < 2; ++press) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, key, Qt::NoModifier,
                                key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"));
                QCoreApplication::sendEvent(window, &event);
            }
        }
        QTRY_VERIFY(!list.entryRow(entry->id()));
        // The checks below are about things that must not happen, so there is no condition to wait
        // for; the fixed pause gives a late second answer time to show up.
        QTest::qWait(100);
        QVERIFY2(!s.scene.f.model.pending().errorMessage,
                 qPrintable(s.scene.f.model.pending().errorMessage.value_or(QString())));
        QCOMPARE(answered.size(), 1);
        QVERIFY(entry->isDeleted());
    }

    void minuteTickRepaintsTheLiveDurationAndBuildsNoRow()
    {
        ListScene s;
        // Ends at 10:55, well before the running entry starts, so the list has finished rows that
        // a needless rebuild would count.
        s.fillDay(10);
        const auto running = s.scene.running(DayScene::at(13, 30));
        DayListView &list = s.show();
        auto *live = qobject_cast<LiveDurationText *>(list.entryRow(running->id())->durationText());
        QVERIFY(live);
        // Started at 13:30 and showing 0:30, so the scene's clock stands at 14:00; one minute
        // later the text must read 0:31.
        QCOMPARE(live->text(), QStringLiteral("0:30"));
        QTRY_VERIFY(live->paintCount() > 0);
        // Both counts are taken after the first paint, so the initial build and paint are not
        // mistaken for effects of the tick.
        const int built = list.rowsBuilt();
        const int paints = live->paintCount();

        s.scene.model().setNow(DayScene::at(14, 1));
        QCOMPARE(live->text(), QStringLiteral("0:31"));
        QTRY_VERIFY(live->paintCount() > paints);
        // Lets a rebuild queued by the tick run first; otherwise the count could be read too early
        // and look unchanged.
        QCoreApplication::processEvents();
        QCOMPARE(list.rowsBuilt(), built);
    }

    void mainWindowOpensAtTheBottomAndGoesThereWhenShown()
    {
        ListScene s;
        s.fillDay(20);
        DayListView &list = s.show();
        QScrollBar *bar = list.verticalScrollBar();
        // The day must overflow the 300 pixel window. With nothing to scroll, top and bottom would
        // both be 0 and the checks below would prove nothing.
        QVERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());

        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(bar->value(), 0);
        // Here the scroll is expected at once, unlike after the first show, where it may follow a
        // turn later.
        list.mainWindowDidShow();
        QCOMPARE(bar->value(), bar->maximum());
    }

    void dayPanelOpensAtTheTopAndStays()
    {
        ListScene s(DayListView::Presentation::dayPanel);
        s.fillDay(20);
        DayListView &list = s.show();
        QScrollBar *bar = list.verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Gives a queued scroll the chance to run before the position is read.
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 0);
        // The call that takes the main window's list to the bottom must leave the day panel where
        // it is.
        list.mainWindowDidShow();
        QCOMPARE(bar->value(), 0);
    }

    void restartedEntryIsScrolledIntoViewOnceThenCleared()
    {
        ListScene s(DayListView::Presentation::dayPanel);
        s.fillDay(20);
        DayListView &list = s.show();
        QSignalSpy changes(&list, &DayListView::restartedEntryIDChanged);
        // The new entry arrives with the same turn as the request, as after a restart.
        const auto restarted = s.scene.running(DayScene::at(13, 55));
        list.setRestartedEntryID(restarted->id());
        // Still set right after the call; it is cleared only in a later turn, once the scrolling
        // is done.
        QCOMPARE(list.restartedEntryID(), std::optional(restarted->id()));
        QTRY_VERIFY(!list.restartedEntryID());
        // One change for setting the id and one for clearing it.
        QCOMPARE(changes.size(), 2);
        const EntryRowView *row = list.entryRow(restarted->id());
        QVERIFY(row);
        QScrollBar *bar = list.verticalScrollBar();
        // The row's lower edge meets the viewport's lower edge. QRect::bottom() is the last pixel
        // inside, hence the + 1: a row at 900 that is 40 high has bottom 939, and a 300 pixel
        // viewport then scrolls to 640. The maximum caps the value.
        QCOMPARE(bar->value(), std::min(bar->maximum(), row->geometry().bottom() + 1 - list.viewport()->height()));

        // With the id cleared, a position chosen afterwards must hold and not be pulled back to
        // the row.
        bar->setValue(0);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 0);
    }

    void namesAndNotesArePlainText()
    {
        ListScene s;
        // The tags have to come back unchanged in the title and the accessible name; if they were
        // interpreted as markup or stripped, the comparisons would fail.
        s.scene.project->setName(QStringLiteral("<b>x</b>"));
        const auto entry = s.scene.entry(DayScene::at(9), 3600, QStringLiteral("<i>notes</i>"));
        DayListView &list = s.show();
        EntryRowView *row = list.entryRow(entry->id());
        QCOMPARE(row->values().title, QStringLiteral("<b>x</b>"));
        QVERIFY(row->accessibleName().contains(QStringLiteral("<b>x</b>")));
        QVERIFY(row->accessibleName().contains(QStringLiteral("<i>notes</i>")));
    }

    void gapButtonOpensTheBreakMenuAndTheCardShows()
    {
        ListScene s;
        s.scene.goal(40, 5);
        s.scene.entry(DayScene::at(9), 3600);
        s.scene.entry(DayScene::at(11), 3600);
        s.scene.model().setDayOff(DayScene::at(0), 14400);
        DayListView &list = s.show();
        QTRY_VERIFY(list.timeOffCard());
        auto *gap = qobject_cast<GapRowView *>(list.rows()[1]);
        QVERIFY(gap && gap->actionButton());
        QCOMPARE(gap->actionButton()->symbol(), QStringLiteral("ellipsis"));
        QTest::mouseClick(gap->actionButton(), Qt::LeftButton);
        QMenu *menu = openMenu();
        QVERIFY(menu);
        // The button's menu starts with the log action, while the menu key's menu on a gap row
        // starts with the gap section title, so the first item tells the two apart.
        QCOMPARE(menu->actions()[0]->text(), localizedText(QStringLiteral("gap.action.log")));
        closeMenus();

        rightClick(list.timeOffCard());
        menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions()[0]->text(), localizedText(QStringLiteral("menu.section.tracking")));
        // Closed before each further right click, because openMenu() would otherwise return the
        // previous menu and the next check would pass on it.
        closeMenus();
        rightClick(list.filler());
        QVERIFY(openMenu());
    }

    void relogOffKeepsTheGapColumnEmpty()
    {
        ListScene s;
        // Changed before show(), so the rows are built with the button already switched off.
        s.scene.prefs().setShowRelogButton(false);
        s.scene.entry(DayScene::at(9), 3600);
        s.scene.breakItem(DayScene::at(10, 30), DayScene::at(11));
        DayListView &list = s.show();
        // The entry ends at 10:00 and the break starts at 10:30, so the rows are entry, gap, break
        // at indexes 0, 1 and 2.
        auto *gap = qobject_cast<GapRowView *>(list.rows()[1]);
        auto *breakRow = qobject_cast<BreakRowView *>(list.rows()[2]);
        QVERIFY(gap && breakRow);
        QVERIFY(!gap->actionButton());
        QVERIFY(!breakRow->actionButton());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its generated .moc has to be included after the
// class; without it the meta-object code would be missing at link time.
TICKWELL_TEST(DayListViewTest)
#include "DayListViewTest.moc"
