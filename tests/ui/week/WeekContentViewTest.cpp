#include "MenuTesting.h"
#include "PaintedTexts.h"
#include "RecordingEntryEditorHost.h"
#include "TestRegistry.h"
#include "WeekScene.h"
#include "editor/EntryEditorModel.h"
#include "model/StoredEntry.h"
#include "platform/Defaults.h"
#include "platform/LocalizedText.h"
#include "platform/store/StoreContext.h"
#include "prefs/AppDefaults.h"
#include "ui/day/TimeOffSummaryRow.h"
#include "ui/editor/EntryEditorWindow.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/week/WeekColumnResizeHandle.h"
#include "ui/week/WeekContentView.h"
#include "ui/week/WeekDayColumn.h"
#include "ui/week/WeekDayHeaderButton.h"
#include "ui/week/WeekDayTotalCell.h"
#include "ui/week/WeekGridView.h"
#include "ui/week/WeekTimelineBlockView.h"
#include "ui/week/WeekTimelineResizeGrip.h"
#include "ui/week/WeekViewHoursButton.h"
#include "week/TimelineSlotSnapping.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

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
    void cleanup() { MenuTesting::closeOpenMenus(); }

    // Along the header Tab goes by place, day after day: the title, its +, the divider after it;
    // Shift+Tab comes back the same way. Twice in a row.
    void tabCrossesTheHeaderByPlace()
    {
        ViewScene s;
        s.show();
        s.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.view.get()));
        WeekGridView *grid = s.view->grid();
        QList<QWidget *> expected;
        for (int day = 0; day < 5; ++day) {
            expected << grid->findChild<QWidget *>(QStringLiteral("week.column.2026-03-0%1").arg(day + 2))
                     << grid->findChild<QWidget *>(QStringLiteral("week.add.2026-03-0%1").arg(day + 2));
            if (day < 4)
                expected << grid->handles()[day];
        }
        QVERIFY(!expected.contains(nullptr));
        for (int round = 0; round < 2; ++round) {
            expected.first()->setFocus(Qt::TabFocusReason);
            QList<QWidget *> reached{QApplication::focusWidget()};
            for (qsizetype step = 1; step < expected.size(); ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                reached << QApplication::focusWidget();
            }
            QCOMPARE(reached, expected);
            for (qsizetype step = expected.size() - 2; step >= 0; --step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                QCOMPARE(QApplication::focusWidget(), expected[step]);
            }
        }
    }

    void aDayOffShowsItsCardUnderItsColumnWithTheDayMenu()
    {
        ViewScene s;
        s.model().setDayOff(WeekScene::day(3), 4 * 3600);
        s.show();
        const QList<TimeOffSummaryRow *> cards = s.view->grid()->timeOffCards();
        QCOMPARE(cards.size(), qsizetype(5));
        QVERIFY(!cards[0] && !cards[2]);
        TimeOffSummaryRow *card = cards[1];
        QVERIFY(card && card->isVisible());
        QVERIFY(card->accessibleName().contains(QStringLiteral("4:00")));
        QVERIFY(card->accessibleName().contains(
            localizedText(QStringLiteral("day_off.remaining_goal"), {QStringLiteral("3:36")})));
        // Tuesday's column, between the hours and the totals, at its own height.
        const QRect hours = s.column(1)->geometry();
        const auto *total = s.view->grid()->findChild<WeekDayTotalCell *>(QStringLiteral("week.total.2026-03-03"));
        QVERIFY(total);
        QCOMPARE(card->x(), hours.x());
        QCOMPARE(card->width(), hours.width());
        QCOMPARE(card->height(), card->heightForWidth(card->width()));
        QVERIFY(card->geometry().top() > hours.bottom());
        QVERIFY(card->geometry().bottom() < total->geometry().top());

        // The minute's rebuild keeps the card, and with it a menu open on it.
        s.model().setNow(WeekScene::local(4, 14, 1));
        s.view->model().rebuildNow();
        QCOMPARE(s.view->grid()->timeOffCards()[1], card);

        MenuTesting::contextClick(*card);
        QMenu *menu = MenuTesting::openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().first()->text(), localizedText(QStringLiteral("menu.section.tracking")));
        QCOMPARE(menu->actions().last()->text(), localizedText(QStringLiteral("day_off.action.change")));
        MenuTesting::closeOpenMenus();

        // Removing the day off takes the card and its row away; the hours take the room back.
        s.model().removeDayOff(WeekScene::day(3));
        s.view->model().rebuildNow();
        QApplication::processEvents();
        QVERIFY(!s.view->grid()->timeOffCards()[1]);
        QCOMPARE(s.view->grid()->dayOffRowHeight(), 0.0);
        QVERIFY(s.column(1)->height() > hours.height());
    }

    // Each day column's description gives the step it reserves in as the grid is laid out, with a
    // day off's card under the columns taking its height; after an edit too.
    void everyColumnDescribesTheStepItReservesIn()
    {
        ViewScene s;
        s.model().setDayOff(WeekScene::day(3), 4 * 3600);
        s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.save();
        s.show();
        s.view->resize(552, 620);
        QApplication::processEvents();
        const double step = timelineGridStep(s.view->grid()->scale().ppm());
        QCOMPARE(step, 30.0);
        const QString help = localizedText(QStringLiteral("week.timeline.create_help"), {QStringLiteral("30")});
        for (int edit = 0; edit < 2; ++edit) {
            for (WeekDayColumn *column : s.view->grid()->columns())
                QCOMPARE(column->accessibleDescription(), help);
            s.view->model().adjustEntryEnd(s.block(0)->item().row.storedEntry()->id(), WeekScene::day(2), 15);
            s.view->model().rebuildNow();
            QApplication::processEvents();
        }
    }

    // Columns 300 wide: 52 + 5 × 300 points of grid in a viewport 552 wide.
    // A column too narrow for its header keeps the texts' start and ends them in "…"; a wide one
    // shows them whole, centred.
    void headerTextsFitTheirColumn_data()
    {
        QTest::addColumn<QString>("room");
        QTest::newRow("wide") << "wide";
        QTest::newRow("short of the date") << "date";
        QTest::newRow("no room for the date") << "no date";
        QTest::newRow("short of the relative day") << "relative";
    }
    void headerTextsFitTheirColumn()
    {
        QFETCH(QString, room);
        QWidget window;
        applyThemeRoot(&window, Theme::defaultTheme());
        auto *header = new WeekDayHeaderButton(&window);
        WeekDay day;
        day.dayKey = QStringLiteral("2026-12-15");
        day.weekdayTitle = QStringLiteral("TUESDAY");
        day.relativeTitle = QStringLiteral("TOMORROW");
        day.dateTitle = QStringLiteral("15 Dec");
        header->setDay(day);
        header->resize(400, 54);
        const QList<PaintedText> whole = paintedTexts(*header);
        QCOMPARE(whole.size(), qsizetype(3));
        const double relativeWidth = whole[1].right - whole[1].left;
        const double lineWidth = whole[2].right - whole[1].left;
        const int width = room == QLatin1String("wide")      ? int(lineWidth) + 40
                          : room == QLatin1String("date")    ? int(lineWidth) - 10
                          : room == QLatin1String("no date") ? int(relativeWidth) + 2
                                                             : int(relativeWidth) - 10;
        header->resize(width, 54);
        const QList<PaintedText> texts = paintedTexts(*header);
        QVERIFY(texts.size() >= 2);
        for (const PaintedText &text : texts)
            QVERIFY2(text.left >= -0.5 && text.right <= width + 0.5,
                     qPrintable(
                         QStringLiteral("%1 at %2–%3 of %4").arg(text.text).arg(text.left).arg(text.right).arg(width)));
        if (room == QLatin1String("wide")) {
            QCOMPARE(texts.size(), qsizetype(3));
            QCOMPARE(texts[1].text, day.relativeTitle);
            QCOMPARE(texts[2].text, day.dateTitle);
            // Centred: as much room on either side.
            QVERIFY(std::abs(texts[1].left - (width - texts[2].right)) <= 1);
        } else {
            QVERIFY2(texts.last().text.endsWith(QChar(0x2026)), qPrintable(texts.last().text));
            QVERIFY(texts[1].text.startsWith(day.relativeTitle.left(2)));
        }
    }

    // The creation help waits for the pointer to rest over empty time; a menu opened meanwhile, also
    // one the screen's edge moved away from the pointer, ends the wait, so the help never covers it.
    void theCreationHelpStaysOffAnOpenMenu()
    {
        ViewScene s;
        s.show();
        WeekDayColumn *column = s.column(2);
        // Through the window system, so the column sees the pointer enter and move.
        const auto hover = [&s, column](int y) {
            const QPoint at(column->width() / 2, y);
            QTest::mouseMove(s.view->windowHandle(), column->mapTo(s.view.get(), at));
            return at;
        };
        hover(40);
        QTRY_VERIFY(column->underMouse());
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        QCOMPARE(QToolTip::text(), column->creationHelp());
        for (int opening = 0; opening < 2; ++opening) {
            const QPoint at = hover(60 + 20 * opening);
            QContextMenuEvent request(QContextMenuEvent::Mouse, at, column->mapToGlobal(QPoint(0, 400)));
            QApplication::sendEvent(column, &request);
            QVERIFY(MenuTesting::openMenu());
            QTRY_VERIFY(!QToolTip::isVisible());
            // Well past the one-second rest, the menu is still the only thing there.
            QVERIFY(!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2500));
            QVERIFY(MenuTesting::openMenu());
            MenuTesting::closeOpenMenus();
        }
    }

    void theSelectedDayScrollsIntoViewAlsoInAnotherWeek()
    {
        ViewScene s;
        s.layout.setRequestedWeekColumnWidth(300);
        s.model().selectDay(WeekScene::day(6));
        s.show();
        QScrollBar *bar = s.view->scrollArea()->horizontalScrollBar();
        QCOMPARE(bar->maximum(), 1000);
        // The first showing: the leading edge, whatever day is selected.
        QTRY_COMPARE(bar->value(), 0);

        const QList<std::pair<int, int>> selections{{4, 400}, {2, 0}, {6, 1000}, {10, 100}, {13, 1000}, {3, 100}};
        for (const auto &[day, value] : selections) {
            s.model().selectDay(WeekScene::day(day));
            QTRY_COMPARE(bar->value(), value);
        }
    }

    void showingTheViewAgainStartsAfresh()
    {
        ViewScene s;
        s.layout.setRequestedWeekColumnWidth(300);
        s.show();
        drag(s.column(0), {50, 67}, {0, 50});
        QCOMPARE(s.view->model().state().placeholders().size(), qsizetype(1));
        QScrollBar *bar = s.view->scrollArea()->horizontalScrollBar();
        s.model().selectDay(WeekScene::day(6));
        QTRY_COMPARE(bar->value(), 1000);

        // Another view mode, then the week again.
        s.view->hide();
        s.view->show();
        QTRY_COMPARE(bar->value(), 0);
        QVERIFY(s.view->model().state().placeholders().isEmpty());
        QVERIFY(!s.view->popover());
        s.model().selectDay(WeekScene::day(5));
        QTRY_COMPARE(bar->value(), 700);
    }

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
