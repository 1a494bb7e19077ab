#include "RecordingEntryEditorHost.h"
#include "TestRegistry.h"
#include "WeekScene.h"
#include "editor/EntryEditorModel.h"
#include "model/StoredEntry.h"
#include "platform/Defaults.h"
#include "platform/store/StoreContext.h"
#include "prefs/AppDefaults.h"
#include "ui/editor/EntryEditorWindow.h"
#include "ui/week/WeekColumnResizeHandle.h"
#include "ui/week/WeekContentView.h"
#include "ui/week/WeekDayColumn.h"
#include "ui/week/WeekGridView.h"
#include "ui/week/WeekTimelineBlockView.h"
#include "ui/week/WeekTimelineResizeGrip.h"
#include "ui/week/WeekViewHoursButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

namespace {

// Monday 2 to Friday 6 March in columns 100 wide, the hours 08-18 at 1 point per minute.
struct ViewScene : WeekScene {
    RecordingEntryEditorHost host;
    std::unique_ptr<WeekContentView> view;

    void show()
    {
        view = std::make_unique<WeekContentView>(f.model, layout, host);
        view->resize(552, 702);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->model().rebuildNow();
        QApplication::processEvents();
    }
    WeekDayColumn *column(int index) const { return view->grid()->columns()[index]; }
    WeekTimelineBlockView *block(int index) const
    {
        const auto blocks = column(index)->blocks();
        return blocks.isEmpty() ? nullptr : blocks.first();
    }
};

// Left button held, as a real drag sends it.
void send(QWidget *widget, QEvent::Type type, const QPointF &local)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void drag(QWidget *widget, const QPointF &from, const QPointF &by)
{
    send(widget, QEvent::MouseButtonPress, from);
    send(widget, QEvent::MouseMove, from + by / 2);
    send(widget, QEvent::MouseMove, from + by);
    send(widget, QEvent::MouseButtonRelease, from + by);
}

} // namespace

// The week view's widgets driven with the pointer and keys, over the real logic.
class WeekContentViewTest : public QObject
{
    Q_OBJECT

private slots:
    void dragOnAFreeDayReservesTheRange()
    {
        ViewScene s;
        s.show();
        QCOMPARE(s.view->grid()->scale().ppm(), 1.0);
        QCOMPARE(s.column(1)->objectName(), QStringLiteral("week.timeline.blank.2026-03-03"));
        drag(s.column(1), {50, 67}, {0, 50});
        const auto &placeholders = s.view->model().state().placeholders();
        QCOMPARE(placeholders.size(), qsizetype(1));
        QCOMPARE(placeholders[0].selection, (WeekTimelineSelection{540, 600}));
        QCOMPARE(s.model().selectedDate(), WeekScene::day(3));
        QApplication::processEvents();
        QVERIFY(s.view->grid()->findChild<QWidget *>(placeholders[0].popoverID()));
    }

    void pressOnAnEntryOrReadOnlyReservesNothing()
    {
        ViewScene s;
        s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.save();
        s.show();
        WeekTimelineBlockView *block = s.block(0);
        QVERIFY(block);
        drag(block, {20, 20}, {0, 3});
        QVERIFY(s.view->model().state().placeholders().isEmpty());
        s.setTimeEntries(FeatureAccess::readOnly);
        drag(s.column(2), {50, 67}, {0, 50});
        QVERIFY(s.view->model().state().placeholders().isEmpty());
    }

    void escapeDuringADragWritesNothing()
    {
        ViewScene s;
        s.show();
        send(s.column(0), QEvent::MouseButtonPress, {50, 67});
        send(s.column(0), QEvent::MouseMove, {50, 117});
        QVERIFY(s.view->model().state().draft());
        QTest::keyClick(QWidget::keyboardGrabber(), Qt::Key_Escape);
        QVERIFY(!s.view->model().state().draft());
        send(s.column(0), QEvent::MouseButtonRelease, {50, 117});
        QVERIFY(s.view->model().state().placeholders().isEmpty());
        QVERIFY(!QWidget::keyboardGrabber());
    }

    void draggingABlockIntoTheNextColumnWritesTheDayOnce()
    {
        ViewScene s;
        const auto entry = s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.save();
        s.show();
        const int before = s.writes;
        WeekTimelineBlockView *block = s.block(0);
        QVERIFY(block->isMovable() && block->grip());
        drag(block, {20, 20}, {100, 0});
        QCOMPARE(s.writes - before, 1);
        QCOMPARE(entry->spentDate(), QStringLiteral("2026-03-03"));
        QCOMPARE(entry->startedAt(), WeekScene::local(3, 9));
        QTRY_VERIFY(s.block(1));
        QVERIFY(!s.block(0));
    }

    void clickOpensTheEditorPopoverBesideTheBlock()
    {
        ViewScene s;
        s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.save();
        s.show();
        QTest::mouseClick(s.block(0), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(s.view->popover());
        QCOMPARE(s.view->model().state().popoverID(), std::optional(s.block(0)->item().id()));
        s.view->popover()->reject();
        QTRY_VERIFY(!s.view->model().state().popoverID());
    }

    void tooltipsShowNamesAndNotesAsPlainText()
    {
        ViewScene s;
        const auto entry = s.f.entry(WeekScene::local(2, 9), 3600, s.f.project(QStringLiteral("<b>R&D</b>")));
        entry->setNotes(QStringLiteral("<img src=x>"));
        s.save();
        s.show();
        const QString tooltip = s.block(0)->toolTip();
        QVERIFY(tooltip.contains(QStringLiteral("&lt;b&gt;R&amp;D&lt;/b&gt;")));
        QVERIFY(tooltip.contains(QStringLiteral("&lt;img")));
        QVERIFY(!tooltip.contains(QStringLiteral("<img")));
        QVERIFY(s.block(0)->accessibleName().startsWith(QStringLiteral("<b>R&D</b>\n")));
    }

    void aPlaceholderGoesOnlyOnceItsEntryIsSaved()
    {
        ViewScene s;
        s.show();
        drag(s.column(0), {50, 67}, {0, 50});
        const TimelinePlaceholder placeholder = s.view->model().state().placeholders()[0];
        s.view->model().openPlaceholder(placeholder.id);
        QVERIFY(s.view->popover());
        EntryEditorModel &editor = s.view->popover()->view().model();
        editor.setProjectId(s.project->id());
        editor.setTaskId(s.task->id());
        s.setTimeEntries(FeatureAccess::readOnly);
        QVERIFY(!editor.commit());
        QCOMPARE(s.view->model().state().placeholders().size(), qsizetype(1));
        s.setTimeEntries(FeatureAccess::readWrite);
        QVERIFY(editor.commit());
        QVERIFY(s.view->model().state().placeholders().isEmpty());
        const auto entries = s.f.context().fetch<StoredEntry>();
        QCOMPARE(entries.size(), std::size_t(1));
        QCOMPARE(entries[0]->startedAt(), WeekScene::local(2, 9));
        QCOMPARE(entries[0]->endedAt(), WeekScene::local(2, 10));
    }

    void gripAdjustsTheEndForAssistiveTechnologies()
    {
        ViewScene s;
        const auto entry = s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.save();
        s.show();
        WeekTimelineResizeGrip *grip = s.block(0)->grip();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(grip);
        QCOMPARE(accessible->role(), QAccessible::Slider);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(entry->endedAt(), WeekScene::local(2, 10, 15));
        grip->setFocus();
        QTest::keyClick(grip, Qt::Key_Up);
        QCOMPARE(entry->endedAt(), WeekScene::local(2, 10));
    }

    void doubleClickOnAHandleRemovesTheStoredWidth()
    {
        ViewScene s;
        s.layout.setRequestedWeekColumnWidth(200);
        s.show();
        WeekColumnResizeHandle *handle = s.view->grid()->handles()[0];
        QCOMPARE(handle->objectName(), QStringLiteral("week.resize.1"));
        QTest::mouseDClick(handle, Qt::LeftButton, {}, QPoint(5, 100));
        QCOMPARE(s.layout.requestedWeekColumnWidth(), std::nullopt);
        QVERIFY(!appDefaults().contains(MainWindowLayout::weekColumnWidthKey));
    }

    void hidingTheViewMidResizeKeepsTheWidth()
    {
        ViewScene s;
        s.show();
        WeekColumnResizeHandle *handle = s.view->grid()->handles()[1];
        send(handle, QEvent::MouseButtonPress, {5, 100});
        send(handle, QEvent::MouseMove, {45, 100});
        QCOMPARE(s.layout.requestedWeekColumnWidth(), std::nullopt);
        s.view->hide();
        QCOMPARE(s.layout.requestedWeekColumnWidth(), std::optional(120.0));
    }

    void hoursButtonBadgeFollowsTheWeek()
    {
        ViewScene s;
        s.show();
        WeekViewHoursButton button(s.view->model());
        QCOMPARE(button.accessibleDescription(), QString());
        s.entry(WeekScene::local(3, 18, 30), WeekScene::local(3, 19));
        s.save();
        s.view->model().rebuildNow();
        QCOMPARE(button.accessibleDescription(), WeekContentModel::outsideHoursText(1));
        button.togglePopover();
        QVERIFY(button.popover());
        s.f.prefs.setWeekViewHours({8, 20});
        s.view->model().rebuildNow();
        QCOMPARE(button.accessibleDescription(), QString());
    }

    void hoursPopoverStaysOnTheScreen_data()
    {
        QTest::addColumn<Qt::Corner>("corner");
        // The header of a maximised window: the button at the right edge.
        QTest::newRow("top right") << Qt::TopRightCorner;
        QTest::newRow("bottom right") << Qt::BottomRightCorner;
        QTest::newRow("bottom left") << Qt::BottomLeftCorner;
    }

    void hoursPopoverStaysOnTheScreen()
    {
        QFETCH(Qt::Corner, corner);
        ViewScene s;
        s.show();
        QWidget header(nullptr, Qt::FramelessWindowHint);
        auto *button = new WeekViewHoursButton(s.view->model(), &header);
        button->setGeometry(0, 0, 28, 28);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect bar(0, 0, 28, 28);
        bar.moveTopLeft(screen.topLeft());
        if (corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner)
            bar.moveRight(screen.right());
        if (corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner)
            bar.moveBottom(screen.bottom());
        header.setGeometry(bar);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QTRY_COMPARE(button->mapToGlobal(QPoint(0, 0)), bar.topLeft());

        button->togglePopover();
        QFrame *popover = button->popover();
        QVERIFY(popover);
        const auto staysBesideTheButton = [&] {
            const QRect placed = popover->frameGeometry();
            QCOMPARE(screen.intersected(placed), placed);
            QVERIFY(!placed.intersects(bar));
        };
        staysBesideTheButton();
        // The warning line appears while it is open: taller, and still on the screen.
        const int height = popover->height();
        s.entry(WeekScene::local(3, 18, 30), WeekScene::local(3, 19));
        s.save();
        s.view->model().rebuildNow();
        QCOMPARE(button->accessibleDescription(), WeekContentModel::outsideHoursText(1));
        QVERIFY(popover->height() > height);
        staysBesideTheButton();
        popover->close();
    }
};

TICKWELL_TEST(WeekContentViewTest)
#include "WeekContentViewTest.moc"
