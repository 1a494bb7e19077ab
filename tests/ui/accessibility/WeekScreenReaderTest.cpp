#include "AccessibleEventRecorder.h"
#include "AccessibleTextsSnapshot.h"
#include "AccessibleTree.h"
#include "FakeAccessibilityBus.h"
#include "RecordingEntryEditorHost.h"
#include "TestRegistry.h"
#include "WeekScene.h"
#include "core/AppModel.h"
#include "day/MenuContentModel.h"
#include "model/StoredEntry.h"
#include "platform/LocalizedText.h"
#include "ui/day/MenuContentView.h"
#include "ui/month/MonthContentView.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/WeekViewHoursEditor.h"
#include "ui/week/WeekColumnResizeHandle.h"
#include "ui/week/WeekContentView.h"
#include "ui/week/WeekDayColumn.h"
#include "ui/week/WeekGridView.h"
#include "ui/week/WeekStripView.h"
#include "ui/week/WeekTimelineBlockView.h"
#include "ui/week/WeekTimelineResizeGrip.h"
#include "ui/week/WeekViewHoursButton.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <algorithm>

namespace {

// The week view shown over the scene (Monday 2 to Friday 6 March in columns 100 wide, the hours
// 08-18), an entry from 9 to 10 on Monday.
struct ShownWeek : WeekScene {
    RecordingEntryEditorHost host;
    std::shared_ptr<StoredEntry> monday = entry(local(2, 9), local(2, 10));
    std::unique_ptr<WeekContentView> view;

    ShownWeek()
    {
        save();
        view = std::make_unique<WeekContentView>(f.model, layout, host);
        view->resize(552, 702);
        view->show();
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(view.get()))
            qWarning("the week did not become active");
        view->model().rebuildNow();
        QApplication::processEvents();
    }
    WeekTimelineBlockView *block() const { return view->grid()->columns()[0]->blocks().value(0); }
    WeekTimelineResizeGrip *grip() const { return block() ? block()->grip() : nullptr; }
};

// The main window's content with its real week strip, week and month.
ContentViewServices mainWindowParts(MainWindowLayout &layout, EntryEditorHost &host)
{
    ContentViewServices services;
    services.environment.timings = ViewModeTimings::zero();
    services.editorHost = &host;
    services.mainWindowVisible = [] { return true; };
    services.weekStrip = [](MenuContentModel &content, QWidget *parent) {
        return new WeekStripView(content.app(), parent);
    };
    services.weekContent = [&layout, &host](MenuContentModel &content, QWidget *parent) {
        auto *week = new WeekContentView(content.app(), layout, host, parent);
        return ContentViewServices::WeekParts{week, new WeekViewHoursButton(week->model(), week)};
    };
    services.monthContent = [](MenuContentModel &content, QWidget *parent) {
        return new MonthContentView(content.app(), parent);
    };
    return services;
}

// The main window's content over a week scene, shown and active, through the given view modes in turn.
struct ShownContent {
    RecordingEntryEditorHost host;
    QWidget window;
    MenuContentView *content = nullptr;

    bool show(WeekScene &s, std::initializer_list<MainWindowViewMode> modes)
    {
        content =
            new MenuContentView(s.f.model, ContentPresentation::mainWindow, mainWindowParts(s.layout, host), &window);
        window.resize(900, 700);
        content->resize(window.size());
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        content->contentDidShow();
        for (const MainWindowViewMode mode : modes) {
            content->model().requestViewMode(mode);
            if (!QTest::qWaitFor(
                    [&] { return content->model().activeViewMode() == mode && !content->model().isTransitioning(); }))
                return false;
        }
        return true;
    }
};

// A step by key or by the adjustable's actions.
enum class Step { down, up, right, left, increase, decrease };

void take(QWidget *control, Step step)
{
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(control)->actionInterface();
    switch (step) {
    case Step::down:
        return QTest::keyClick(control, Qt::Key_Down);
    case Step::up:
        return QTest::keyClick(control, Qt::Key_Up);
    case Step::right:
        return QTest::keyClick(control, Qt::Key_Right);
    case Step::left:
        return QTest::keyClick(control, Qt::Key_Left);
    case Step::increase:
        return actions->doAction(QAccessibleActionInterface::increaseAction());
    case Step::decrease:
        return actions->doAction(QAccessibleActionInterface::decreaseAction());
    }
}

QList<AccessibleEventRecorder::Event> eventsOf(const AccessibleEventRecorder &recorder, QAccessible::Event type,
                                               const QObject *object)
{
    QList<AccessibleEventRecorder::Event> matching;
    for (const auto &event : recorder.events(type)) {
        if (event.object == object)
            matching.append(event);
    }
    return matching;
}

// What a screen reader last took for the focus: a focus event, or a window's activation, after
// which it says the window; what went before it, for a failure to print.
struct LastFocus {
    QPointer<QObject> object;
    QString name;
    QStringList trail;
};

LastFocus lastFocus(const AccessibleEventRecorder &recorder)
{
    LastFocus last;
    for (const auto &event : recorder.events()) {
        const bool activated = event.type == QAccessible::StateChanged && event.changedStates.active;
        if (event.type != QAccessible::Focus && !activated)
            continue;
        last = {event.object, event.name, last.trail};
        last.trail << QStringLiteral("%1 %2 '%3'")
                          .arg(activated ? QStringLiteral("activated") : QStringLiteral("focus"),
                               event.object ? QString::fromLatin1(event.object->metaObject()->className())
                                            : QStringLiteral("(gone)"),
                               event.name);
    }
    return last;
}

} // namespace

// What the week view's adjustable controls and blocks tell screen readers.
class WeekScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // Each day title is a button a screen reader can press, selected only while its day is the
    // selected one, never a check box; pressing one moves the selection, and both titles tell it.
    void dayTitlesAreButtonsSelectedWithTheirDay()
    {
        ShownWeek s;
        const auto title = [&s](int dayOfMonth) {
            return s.view->findChild<QWidget *>(QStringLiteral("week.column.2026-03-0%1").arg(dayOfMonth));
        };
        const auto checkTitles = [&](int selectedDay) {
            for (int dayOfMonth = 2; dayOfMonth <= 6; ++dayOfMonth) {
                QWidget *widget = title(dayOfMonth);
                QVERIFY(widget);
                QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
                QVERIFY2(isPressableButton(node), qPrintable(QString::number(node->role(), 16)));
                QVERIFY(!node->state().checkable);
                QVERIFY(!node->state().checked);
                QCOMPARE(bool(node->state().selected), dayOfMonth == selectedDay);
            }
        };
        s.model().selectDay(WeekScene::day(3));
        s.view->model().rebuildNow();
        checkTitles(3);
        if (QTest::currentTestFailed())
            return;

        AccessibleEventRecorder recorder;
        QAccessible::queryAccessibleInterface(title(5))->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(s.model().selectedDate().date(), WeekScene::day(5).date());
        s.view->model().rebuildNow();
        checkTitles(5);
        for (const int dayOfMonth : {3, 5}) {
            QVERIFY2(!eventsOf(recorder, QAccessible::StateChanged, title(dayOfMonth)).isEmpty(),
                     qPrintable(QStringLiteral("no state change on the title of %1 March").arg(dayOfMonth)));
        }
    }

    // The grip's value is the entry's end as a number read like the clock (10.15 for 10:15, where a
    // reader says "ten point one five"), and worded as its clock time; each step, by key or action,
    // tells it on the focused grip. Up makes it earlier, as the grip moves up the timeline.
    void aGripStepSaysTheNewEnd()
    {
        ShownWeek s;
        QPointer<WeekTimelineResizeGrip> grip = s.grip();
        QVERIFY(grip);
        grip->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(grip->hasFocus());
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(grip);
        QVERIFY(node->valueInterface());
        QCOMPARE(node->valueInterface()->currentValue().toString(), QStringLiteral("10"));
        QCOMPARE(node->valueInterface()->minimumValue().toString(), QStringLiteral("9.15"));
        QCOMPARE(node->valueInterface()->maximumValue().toString(), QStringLiteral("18"));
        QCOMPARE(node->valueInterface()->minimumStepSize().toString(), QStringLiteral("0.01"));
        QCOMPARE(node->text(QAccessible::Value), QStringLiteral("10:00"));
        QCOMPARE(node->text(QAccessible::Description), QStringLiteral("10:00"));

        AccessibleEventRecorder recorder;
        const QList<std::tuple<Step, int, QString, QString>> steps{
            {Step::down, 615, QStringLiteral("10.15"), QStringLiteral("10:15")},
            {Step::down, 630, QStringLiteral("10.3"), QStringLiteral("10:30")},
            {Step::up, 615, QStringLiteral("10.15"), QStringLiteral("10:15")},
            {Step::increase, 630, QStringLiteral("10.3"), QStringLiteral("10:30")},
            {Step::decrease, 615, QStringLiteral("10.15"), QStringLiteral("10:15")}};
        for (const auto &[step, minute, number, time] : steps) {
            recorder.clear();
            take(grip, step);
            QTRY_VERIFY(!eventsOf(recorder, QAccessible::ValueChanged, grip).isEmpty());
            QCOMPARE(s.monday->endedAt(), WeekScene::local(2, minute / 60, minute % 60));
            // The same grip, still the focus, says it once.
            QCOMPARE(s.grip(), grip.data());
            QVERIFY(grip->hasFocus());
            const auto values = eventsOf(recorder, QAccessible::ValueChanged, grip);
            QCOMPARE(values.size(), 1);
            QCOMPARE(values[0].text, number);
            QCOMPARE(values[0].name, localizedText(QStringLiteral("week.timeline.resize")));
            QCOMPARE(values[0].description, time);
            QCOMPARE(node->valueInterface()->currentValue().toString(), number);
            QCOMPARE(node->text(QAccessible::Value), time);
            const auto descriptions = eventsOf(recorder, QAccessible::DescriptionChanged, grip);
            QCOMPARE(descriptions.size(), 1);
            QCOMPARE(descriptions[0].description, time);
        }
    }

    // A handle reads the column width as a whole percentage of the width at which every day fits
    // the window (never pixels, never 122.55...), from 100 up to the widest column; a percentage
    // an assistive technology sets is that share of the fitting width, kept within the range.
    void aColumnHandleReadsAPercentOfTheFittingWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("fitting");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("set");
        QTest::newRow("fitted") << 200.4 << 200.4 << "100"
                                << "240" << 150.0 << 300.6;
        QTest::newRow("wider, a fraction") << 245.60000000000002 << 200.4 << "123"
                                           << "240" << 100.0 << 200.4;
        QTest::newRow("widest") << 480.0 << 160.0 << "300"
                                << "300" << 400.0 << 480.0;
        QTest::newRow("narrow window") << 96.0 << 80.0 << "120"
                                       << "600" << 50.0 << 80.0;
    }
    void aColumnHandleReadsAPercentOfTheFittingWidth()
    {
        QFETCH(double, width);
        QFETCH(double, fitting);
        QFETCH(QString, current);
        QFETCH(QString, maximum);
        QFETCH(double, asked);
        QFETCH(double, set);
        QWidget parent;
        std::optional<double> resized;
        WeekColumnResizeHandle handle(1, {[&resized](double w) { resized = w; }, [] {}, [] {}}, &parent);
        handle.setWidths(width, fitting);
        QAccessibleValueInterface *value = QAccessible::queryAccessibleInterface(&handle)->valueInterface();
        QCOMPARE(value->currentValue().toString(), current);
        QCOMPARE(value->minimumValue().toString(), QStringLiteral("100"));
        QCOMPARE(value->maximumValue().toString(), maximum);
        value->setCurrentValue(asked);
        QVERIFY(resized);
        QVERIFY2(qAbs(*resized - set) < 1e-9, qPrintable(QString::number(*resized)));
    }

    // The handle's value is the column width within the range a handle may set (here, with columns
    // that fit at 100 points, its percentage reads as the points); each step tells the new width on
    // the focused handle, and a value set by an assistive technology is kept.
    void aColumnHandleStepSaysTheNewWidth()
    {
        ShownWeek s;
        QPointer<WeekColumnResizeHandle> handle = s.view->grid()->handles()[1];
        handle->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(handle->hasFocus());
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(handle);
        QCOMPARE(node->role(), QAccessible::Slider);
        QVERIFY(node->valueInterface());
        QCOMPARE(node->valueInterface()->currentValue().toDouble(), 100.0);
        QCOMPARE(node->valueInterface()->minimumValue().toDouble(), 100.0);
        QCOMPARE(node->valueInterface()->maximumValue().toDouble(), 480.0);

        AccessibleEventRecorder recorder;
        const QList<std::pair<Step, int>> steps{
            {Step::right, 116}, {Step::right, 132}, {Step::left, 116}, {Step::increase, 132}, {Step::decrease, 116}};
        for (const auto &[step, width] : steps) {
            recorder.clear();
            take(handle, step);
            QTRY_VERIFY(!eventsOf(recorder, QAccessible::ValueChanged, handle).isEmpty());
            const auto values = eventsOf(recorder, QAccessible::ValueChanged, handle);
            QCOMPARE(values.size(), 1);
            QCOMPARE(values[0].text, QString::number(width));
            QCOMPARE(values[0].name, localizedText(QStringLiteral("week.resize_columns")));
            QCOMPARE(node->valueInterface()->currentValue().toDouble(), double(width));
            QCOMPARE(s.layout.requestedWeekColumnWidth(), std::optional(double(width)));
            // The other handles, which take the same width, say nothing.
            for (WeekColumnResizeHandle *other : s.view->grid()->handles()) {
                if (other != handle)
                    QVERIFY(eventsOf(recorder, QAccessible::ValueChanged, other).isEmpty());
            }
        }

        recorder.clear();
        node->valueInterface()->setCurrentValue(600);
        QTRY_COMPARE(s.layout.requestedWeekColumnWidth(), std::optional(480.0));
        QTRY_COMPARE(eventsOf(recorder, QAccessible::ValueChanged, handle).size(), 1);
        QCOMPARE(eventsOf(recorder, QAccessible::ValueChanged, handle)[0].text, QStringLiteral("480"));
    }

    // After a step the block's name and description both give its new summary, as plain text, in
    // every event that tells of them.
    void aBlockSaysItsNewSummaryAsPlainText()
    {
        ShownWeek s;
        s.project->setName(QStringLiteral("<b>R&D</b>"));
        s.save();
        QApplication::processEvents();
        QPointer<WeekTimelineBlockView> block = s.block();
        block->grip()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(block->grip()->hasFocus());

        AccessibleEventRecorder recorder;
        for (const QString &range : {QStringLiteral("09:00 \u2013 10:15"), QStringLiteral("09:00 \u2013 10:30")}) {
            recorder.clear();
            QTest::keyClick(block->grip(), Qt::Key_Down);
            QTRY_VERIFY(block->accessibleName().contains(range));
            QCOMPARE(s.block(), block.data());
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(block);
            QCOMPARE(node->text(QAccessible::Name), block->block().summaryText);
            QCOMPARE(node->text(QAccessible::Description), block->block().summaryText);
            QVERIFY(node->text(QAccessible::Name).startsWith(QStringLiteral("<b>R&D</b>\n")));
            auto told = eventsOf(recorder, QAccessible::NameChanged, block);
            told += eventsOf(recorder, QAccessible::DescriptionChanged, block);
            QVERIFY(!told.isEmpty());
            for (const auto &event : std::as_const(told)) {
                QCOMPARE(event.name, block->block().summaryText);
                QCOMPARE(event.description, block->block().summaryText);
            }
        }
    }

    // One data edit in the week tells screen readers of the names and descriptions it changed on
    // what shows in the main window, nothing else: not of texts set again unchanged, not of the day
    // list and the month that showed before and are hidden now.
    void anEditTellsOnlyOfChangedTextsThatShow()
    {
        WeekScene s;
        s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.entry(WeekScene::local(2, 11), WeekScene::local(2, 12));
        s.save();
        s.model().selectDay(WeekScene::day(2));
        ShownContent shown;
        QVERIFY(shown.show(s, {MainWindowViewMode::day, MainWindowViewMode::month, MainWindowViewMode::week}));
        QWidget &window = shown.window;
        auto *week = shown.content->findChild<WeekContentView *>();
        QVERIFY(week && week->isVisible());
        const auto grip = [week] { return week->grid()->columns()[0]->blocks().value(0)->grip(); };
        grip()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(grip()->hasFocus());

        for (int round = 0; round < 2; ++round) {
            const AccessibleTextsSnapshot earlier({&window});
            const QString range = week->grid()->columns()[0]->blocks().value(0)->block().summaryText;
            AccessibleEventRecorder recorder;
            QTest::keyClick(grip(), Qt::Key_Down);
            QTRY_VERIFY(week->grid()->columns()[0]->blocks().value(0)->block().summaryText != range);
            QApplication::processEvents();
            const QStringList needless = earlier.needlessChanges(recorder);
            QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
            // The edit changed what shows: the block's summary and the day's totals among it.
            QVERIFY(!recorder.events(QAccessible::NameChanged).isEmpty());
        }
    }

    // The user on the empty day starts its first timer (from the day's menu, say): the day's list
    // takes the empty day's place and the keyboard, and a screen reader hears of the list, never
    // of the empty day going away. Twice in a row.
    void theFirstTimerOfAnEmptyDayMovesTheFocusToTheList()
    {
        WeekScene s;
        s.model().selectDay(WeekScene::day(4));
        ShownContent shown;
        QVERIFY(shown.show(s, {MainWindowViewMode::day}));
        auto *empty = shown.content->findChild<QWidget *>(QStringLiteral("emptyDay"));
        QVERIFY(empty);
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY(empty->isVisible());
            empty->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(empty->hasFocus());
            AccessibleEventRecorder recorder;
            QVERIFY(s.model().startTimer(s.project, s.task, std::nullopt).succeeded());
            QTRY_VERIFY(!empty->isVisible());
            QApplication::processEvents();
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused && focused->isVisible() && shown.content->isAncestorOf(focused));
            QStringList heard;
            for (const auto &event : recorder.events(QAccessible::Focus))
                heard << event.name;
            QVERIFY2(!recorder.events(QAccessible::Focus).isEmpty()
                         && recorder.events(QAccessible::Focus).last().object == focused,
                     qPrintable(heard.join(u'|')));
            for (const auto &event : recorder.events(QAccessible::Focus))
                QVERIFY2(event.object != empty, qPrintable(heard.join(u'|')));

            // The day empty again for the next round.
            const auto running = s.model().caches().runningEntry();
            QVERIFY(running);
            QVERIFY(s.model().deleteEntry(running).succeeded());
        }
    }

    void aSavedEditTellsNothingOfHiddenNodes_data()
    {
        QTest::addColumn<MainWindowViewMode>("mode");
        QTest::newRow("day") << MainWindowViewMode::day;
        QTest::newRow("month") << MainWindowViewMode::month;
    }

    // In the day and the month, a saved edit tells screen readers only of texts that changed on
    // what shows: never of the week behind them (its column grips among it), nor of a text set again.
    void aSavedEditTellsNothingOfHiddenNodes()
    {
        QFETCH(MainWindowViewMode, mode);
        WeekScene s;
        auto entry = s.entry(WeekScene::local(2, 9), WeekScene::local(2, 10));
        s.save();
        s.model().selectDay(WeekScene::day(2));
        ShownContent shown;
        QVERIFY(shown.show(s, {MainWindowViewMode::week, MainWindowViewMode::month, mode}));
        QWidget &window = shown.window;

        for (int round = 0; round < 3; ++round) {
            const AccessibleTextsSnapshot earlier({&window});
            AccessibleEventRecorder recorder;
            const QString notes = QStringLiteral("Round %1").arg(round);
            // The first edit works on Saturday, so the week grows a column (and a grip) behind the view.
            if (round == 0)
                QVERIFY(s.model()
                            .addEntry(s.project, s.task, notes, WeekScene::day(7), WeekScene::local(7, 9),
                                      WeekScene::local(7, 10), false)
                            .succeeded());
            else
                QVERIFY(s.model().updateEntryDetails(entry, s.project, s.task, notes, false).succeeded());
            for (int pass = 0; pass < 3; ++pass)
                QApplication::processEvents();
            const QStringList needless = earlier.needlessChanges(recorder);
            QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
        }
    }

    // The Visible hours popover is in the tree while it shows, named by its title, beside the
    // button that opened it, with the keyboard on its first choice; Escape closes it and the window
    // forgets it. The button stays a button that can be pressed throughout. Twice in a row.
    void theHoursPopoverIsInTheTreeWithTheKeyboard()
    {
        WeekScene s;
        ShownContent shown;
        QVERIFY(shown.show(s, {MainWindowViewMode::week}));
        auto *button = shown.content->findChild<WeekViewHoursButton *>();
        QVERIFY(button && button->isVisible());
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&shown.window);
        QVERIFY(isPressableButton(QAccessible::queryAccessibleInterface(button)));
        for (int round = 1; round <= 2; ++round) {
            button->click();
            QWidget *popover = nullptr;
            QTRY_VERIFY((popover = button->findChild<QWidget *>(QStringLiteral("week.hoursPopover")))
                        && popover->isVisible());
            QCOMPARE(popover->objectName(), QStringLiteral("week.hoursPopover"));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(popover);
            QCOMPARE(face->role(), QAccessible::Dialog);
            QCOMPARE(face->text(QAccessible::Name), button->accessibleName());
            QVERIFY(isPressableButton(QAccessible::queryAccessibleInterface(button)));
            QVERIFY(listedRightAfter(face, QAccessible::queryAccessibleInterface(button)));
            QVERIFY(reachesInTheTree(window, face));
            QVERIFY(reachesDialogNamed(window, button->accessibleName()));
            QWidget *focused = QApplication::focusWidget();
            QVERIFY2(focused && focused->window() == popover,
                     focused ? focused->metaObject()->className() : "no focus");
            QTest::keyClick(focused, Qt::Key_Escape);
            QTRY_VERIFY(!button->findChild<QWidget *>(QStringLiteral("week.hoursPopover")));
            QVERIFY(!reachesDialogNamed(window, button->accessibleName()));
            QVERIFY(isPressableButton(QAccessible::queryAccessibleInterface(button)));
        }
    }

    // Each Visible hours choice is named by what it sets and labelled by its title, with its hour
    // as value and as read-only text, which a screen reader reads of a combo box without a list of
    // choices; a new hour chosen by keyboard is said, and the choice comes back with it.
    void theHoursChoicesSayWhatTheySetAndTheHour_data()
    {
        QTest::addColumn<bool>("end");
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("nextHour");
        QTest::newRow("start") << false << localizedText(QStringLiteral("week.timeline.start_hour")) << "08:00"
                               << "09:00";
        QTest::newRow("end") << true << localizedText(QStringLiteral("week.timeline.end_hour")) << "18:00"
                             << "19:00";
    }
    void theHoursChoicesSayWhatTheySetAndTheHour()
    {
        QFETCH(bool, end);
        QFETCH(QString, purpose);
        QFETCH(QString, hour);
        QFETCH(QString, nextHour);
        WeekScene s;
        ShownContent shown;
        QVERIFY(shown.show(s, {MainWindowViewMode::week}));
        auto *button = shown.content->findChild<WeekViewHoursButton *>();
        QVERIFY(button && button->isVisible());
        button->click();
        QTRY_VERIFY(button->popover() && button->popover()->isVisible());
        auto *editor = button->popover()->findChild<WeekViewHoursEditor *>();
        QVERIFY(editor);
        QWidget *choice = (end ? editor->endPicker() : editor->startPicker())->control();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(choice);
        QCOMPARE(face->role(), QAccessible::ComboBox);
        QCOMPARE(face->text(QAccessible::Name), purpose);
        QCOMPARE(face->text(QAccessible::Value), hour);
        QAccessibleTextInterface *text = face->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), hour);
        const auto labels = face->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].first->text(QAccessible::Name), purpose);

        AccessibleEventRecorder recorder;
        choice->setFocus(Qt::TabFocusReason);
        QTest::keyClick(choice, Qt::Key_Space);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), choice);
        QTRY_COMPARE(text->text(0, -1), nextHour);
        const auto changes = eventsOf(recorder, QAccessible::ValueChanged, choice);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0].text, nextHour);
        const auto focus = eventsOf(recorder, QAccessible::Focus, choice);
        QVERIFY(!focus.isEmpty());
        QCOMPARE(focus.last().name, purpose);
        QCOMPARE(focus.last().value, nextHour);
    }

    // When the Visible hours popover closes, the keyboard goes back to the button that opened it,
    // and a screen reader hears that as the last focus, after any activation of the window: it
    // says the button, not the window. Opened by key and by the press action of a screen reader
    // or switch access, closed by Escape or by a click outside; twice in a row.
    void closingTheHoursPopoverGivesTheFocusBackToItsButton_data()
    {
        QTest::addColumn<bool>("pressAction");
        QTest::addColumn<bool>("clickOutside");
        QTest::newRow("key, Escape") << false << false;
        QTest::newRow("press action, Escape") << true << false;
        QTest::newRow("key, click outside") << false << true;
    }
    void closingTheHoursPopoverGivesTheFocusBackToItsButton()
    {
        QFETCH(bool, pressAction);
        QFETCH(bool, clickOutside);
        WeekScene s;
        ShownContent shown;
        QVERIFY(shown.show(s, {MainWindowViewMode::week}));
        // The switch to the week hands the keyboard to its mode control once it has turned.
        QTRY_VERIFY(QApplication::focusWidget()
                    && QApplication::focusWidget()->objectName() == QLatin1String("toolbar.viewMode.week"));
        auto *button = shown.content->findChild<WeekViewHoursButton *>();
        QVERIFY(button && button->isVisible());
        for (int round = 1; round <= 2; ++round) {
            AccessibleEventRecorder recorder;
            if (pressAction) {
                QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
            } else {
                button->setFocus(Qt::TabFocusReason);
                QTest::keyClick(button, Qt::Key_Space);
            }
            QTRY_VERIFY(button->popover() && button->popover()->isVisible());
            QPointer<QFrame> popover = button->popover();
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == popover);
            const qsizetype beforeClosing = recorder.events().size();
            if (clickOutside)
                QTest::mouseClick(popover, Qt::LeftButton, {}, QPoint(-20, -20));
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!popover);
            // The window gets the keyboard back from the popover on the X server's word, later; not
            // every platform says so, and the checks below are what must hold either way.
            (void)QTest::qWaitFor([&] {
                const auto events = recorder.events();
                return std::any_of(events.begin() + beforeClosing, events.end(), [&](const auto &event) {
                    return event.object == &shown.window && event.type == QAccessible::StateChanged
                           && event.changedStates.active;
                });
            });
            QTRY_VERIFY2(QApplication::focusWidget() == button,
                         qPrintable(QStringLiteral("round %1: %2")
                                        .arg(round)
                                        .arg(lastFocus(recorder).trail.join(QStringLiteral(", ")))));
            QTRY_VERIFY2(lastFocus(recorder).object == button,
                         qPrintable(QStringLiteral("round %1: %2")
                                        .arg(round)
                                        .arg(lastFocus(recorder).trail.join(QStringLiteral(", ")))));
            QCOMPARE(lastFocus(recorder).name, button->accessibleName());
        }
    }
};

TICKWELL_TEST(WeekScreenReaderTest)
#include "WeekScreenReaderTest.moc"
