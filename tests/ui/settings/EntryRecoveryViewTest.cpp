/*
 * Tests the window that lists archived entries and restores them: loading, selection by key and
 * mouse, paging, focus order, failure and accessibility. Scene fills the store with a chosen
 * number of archives, saves, and shows the view, which loads them on showing. Tests act on the
 * list widget or the buttons and compare it with the list model behind it, since the two must
 * agree on the selected row. Later changes in the store reach the view through the app model's
 * data version.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "TestRegistry.h"
#include "model/StoredHarvestRecordLink.h"
#include "model/StoredRecoverableEntry.h"
#include "ui/settings/EntryRecoveryView.h"
#include "ui/settings/RecoveryDetailView.h"
#include "ui/settings/RecoveryListView.h"
#include "ui/theme/ThemedButton.h"
#include "ui/theme/ThemedEmptyState.h"
#include "ui/theme/ThemedPicker.h"

#include <QAccessible>
#include <QLabel>
#include <QSplitter>
#include <QTest>

namespace {

const QDateTime now(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

struct Scene {
    // Each archive is one minute older than the one before, so row i of a list sorted newest first
    // is archive i. For i = 2 the entry runs from 09:58 to 10:28 and was archived at 11:58.
    explicit Scene(int archives)
    {
        for (int i = 0; i < archives; ++i) {
            const QDateTime start = now.addSecs(-7200 - qint64(i) * 60);
            const auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(1800));
            // Only the archive goes into the store, not the entry it was made from. A StoredEntry
            // found later must therefore come from a restore.
            app.context().insert(StoredRecoverableEntry::init(
                *entry, app.model.activeProfileID(), SyncProviderKind::harvest, QString::number(i),
                EntryRecoveryReason::remoteDeletion, now.addSecs(-qint64(i) * 60)));
        }
        // The view member already exists when this body runs, but it loads on being shown, so
        // everything has to be saved before that.
        app.context().save();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    // An empty string stands for no selection, so it can be compared directly with a row's ID.
    QString selection() { return view.list().selection().value_or(QString()); }

    // The clock precedes the model so that both start at the fixed time, and the view is last so
    // that it is destroyed before the model it refers to.
    FixedClock clock{now};
    AppModelFixture app;
    EntryRecoveryView view{app.model};
};

} // namespace

class EntryRecoveryViewTest : public QObject
{
    Q_OBJECT

private slots:
    void showingLoadsAndSelectsTheNewest()
    {
        Scene s(3);
        QCOMPARE(s.view.listView()->rows().size(), 3);
        QCOMPARE(s.view.listView()->selectedIndex(), 0);
        QVERIFY(s.view.detail()->isVisible());
        QVERIFY(!s.view.moreButton()->isVisible());
        QVERIFY(!s.view.errorFooter()->isVisible());
        QVERIFY(s.view.minimumSize().width() >= EntryRecoveryView::minimumWidth);
        // The first pane of the splitter is the list; its width has to stay within the view's own
        // limits.
        QVERIFY(s.view.splitter()->widget(0)->width() >= EntryRecoveryView::listMinimumWidth);
        QVERIFY(s.view.splitter()->widget(0)->width() <= EntryRecoveryView::listMaximumWidth);
    }

    void anEmptyStoreShowsTheEmptyState()
    {
        Scene s(0);
        QVERIFY(s.view.emptyState()->isVisible());
        QVERIFY(!s.view.detail()->isVisible());
    }

    void keysMoveTheSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("down") << int(Qt::Key_Down) << 3;
        QTest::newRow("up") << int(Qt::Key_Up) << 1;
        QTest::newRow("home") << int(Qt::Key_Home) << 0;
        QTest::newRow("end") << int(Qt::Key_End) << 9;
        // How far a page reaches depends on the height of the list, so -1 means that no exact row
        // is expected, just one further down.
        QTest::newRow("page down ends at the last") << int(Qt::Key_PageDown) << -1;
    }
    void keysMoveTheSelection()
    {
        QFETCH(int, key);
        QFETCH(int, expected);
        Scene s(10);
        RecoveryListView *list = s.view.listView();
        list->setFocus();
        // Starts from row 2 of 10, so each key has room to move in its direction: down gives 3, up
        // 1, home 0 and end 9.
        s.view.list().select(s.view.list().rows().at(2).id());
        QTest::keyClick(list, Qt::Key(key));
        if (expected >= 0)
            QCOMPARE(list->selectedIndex(), expected);
        else
            QVERIFY(list->selectedIndex() > 2);
        // The key went to the widget. The model's selection must have followed, or the detail pane
        // would show another entry than the one marked.
        QCOMPARE(s.selection(), s.view.list().rows().at(list->selectedIndex()).id());
    }

    void aClickSelectsARow()
    {
        Scene s(3);
        RecoveryListView *list = s.view.listView();
        // Sent to the viewport and not the list, because the viewport receives the mouse events in
        // a scroll area and rowRect is used here as a place within it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(2).center());
        QCOMPARE(s.view.list().selectedIndex(), 2);
    }

    void tabGoesFilterListMoreRestore()
    {
        // Enough archives for more than the first page, so the button for more is visible and
        // takes its place in the focus chain.
        Scene s(100);
        QVERIFY(s.view.moreButton()->isVisible());
        s.view.filter()->control()->setFocus();
        QVERIFY(s.view.filter()->control()->hasFocus());
        // Each key goes to whichever widget has the focus, so the test walks the real chain: one
        // wrong step makes the following checks fail too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.view.listView());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.view.moreButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.view.detail()->restoreButton());
    }

    void moreAndRestoreRunThroughTheButtons()
    {
        Scene s(101);
        // One press has to load all the rest, 101 rows in total, after which the button has
        // nothing left to offer and hides.
        QTest::keyClick(s.view.moreButton(), Qt::Key_Space);
        QCOMPARE(s.view.listView()->rows().size(), 101);
        QVERIFY(!s.view.moreButton()->isVisible());
        s.view.detail()->restoreButton()->click();
        // The restored archive leaves the list, 101 to 100, and exactly one real entry appears in
        // the store, which held none before.
        QCOMPARE(s.view.listView()->rows().size(), 100);
        QCOMPARE(s.app.context().fetchCount<StoredEntry>(FetchDescriptor()), 1);
    }

    void aFailedRestoreShowsTheFooter()
    {
        Scene s(1);
        // The row was loaded in June; the clock now says 15 August, and the restore of an archive
        // that old fails. The list is brought up to date as well, which is why the empty state
        // shows beside the error.
        s.clock.set(now.addMonths(2));
        s.view.detail()->restoreButton()->click();
        QVERIFY(s.view.errorFooter()->isVisible());
        QVERIFY(!s.view.errorText()->text().isEmpty());
        // Lets the user mark and copy the message.
        QVERIFY(s.view.errorText()->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(s.view.emptyState()->isVisible());
    }

    void theModelsDataChangeReloads()
    {
        Scene s(1);
        const QDateTime start = now.addSecs(-600);
        const auto entry = StoredEntry::init(QUuid::createUuid(), dayKey(start), start, start.addSecs(60));
        s.app.context().insert(StoredRecoverableEntry::init(*entry, s.app.model.activeProfileID(),
                                                            SyncProviderKind::harvest, QStringLiteral("x"),
                                                            EntryRecoveryReason::duplicateRepair, now));
        s.app.context().save();
        // Saving alone does not reach the view; it still shows one row until the data version goes
        // up.
        QCOMPARE(s.view.listView()->rows().size(), 1);
        s.app.model.setDataVersion(s.app.model.dataVersion() + 1);
        // The reload may follow the version change with a delay, so the test waits for the second
        // row.
        QTRY_COMPARE(s.view.listView()->rows().size(), 2);
    }

    // Two kept edits of one entry differ only in their notes: their rows, painted and spoken, say so.
    void keptEditsOfOneEntryShowWhatDiffers()
    {
        Scene s(1);
        // Taken while no two rows need telling apart, as the measure for the taller rows below.
        const int plainHeight = s.view.listView()->rowHeight();
        const QDateTime start = now.addSecs(-600);
        const auto link = StoredHarvestRecordLink::init(s.app.model.activeProfileID(), HarvestRecordKind::entry,
                                                        QUuid::createUuid(), 7, std::nullopt, false, true);
        for (const QString &notes : {QStringLiteral("Standup"), QStringLiteral("Review")}) {
            // Both edits share the link's local ID, the start and the length, which leaves the
            // notes as the one difference between them.
            const auto entry = StoredEntry::init(link->localID(), dayKey(start), start, start.addSecs(60), notes);
            StoredRecoverableEntry::archiveLockedEdit(*entry, *link, s.app.context(), now);
        }
        s.app.context().save();
        s.app.model.setDataVersion(s.app.model.dataVersion() + 1);
        QTRY_COMPARE(s.view.listView()->rows().size(), 3);
        RecoveryListView *list = s.view.listView();
        // The rows grow to make room for the extra line.
        QVERIFY(list->rowHeight() > plainHeight);
        QStringList spoken;
        for (qsizetype i = 0; i < list->rows().size(); ++i)
            spoken << list->spokenRow(i);
        // Each note must be spoken in exactly one row: none would leave the rows alike, two would
        // mean that they share a text.
        QCOMPARE(spoken.filter(QStringLiteral("Standup")).size(), 1);
        QCOMPARE(spoken.filter(QStringLiteral("Review")).size(), 1);
        // Clicking the last row after the height has changed checks that painting and hit testing
        // use the same new row height.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(2).center());
        QCOMPARE(s.view.list().selectedIndex(), 2);
    }

    void rowsAreAccessibleListItems()
    {
        Scene s(2);
        // Asks for the interface as a screen reader would. It is null if no accessible object is
        // registered for the list.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(s.view.listView());
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 2);
        QAccessibleInterface *row = list->child(0);
        QCOMPARE(row->role(), QAccessible::ListItem);
        // The first row is selected by loading, so the spoken state has to match the selection
        // shown.
        QVERIFY(row->state().selected);
        QVERIFY(!list->child(1)->state().selected);
        QCOMPARE(row->text(QAccessible::Description), QStringLiteral("recovery.row"));
        QVERIFY(row->text(QAccessible::Name).contains(s.view.list().rows().first().durationText()));
    }
};

TICKWELL_TEST(EntryRecoveryViewTest)
#include "EntryRecoveryViewTest.moc"
