/*
 * Shows the statistics window on a StatsScene and checks what accessibility clients get of it:
 * update events while a timer runs, reading and Tab order, the splitter handle and the sidebar
 * rows. Each test builds its own scene and then a StatsWindow on it, which opens the window
 * through a WindowManager. Tests of events create a recorder just before the action they examine,
 * or clear it there, so that events from opening the window don't count.
 */
#include "../../stats/StatsScene.h"
#include "AccessibleEventRecorder.h"
#include "AccessibleTextsSnapshot.h"
#include "FakeAccessibilityBus.h"
#include "TestRegistry.h"
#include "platform/LocalizedText.h"
#include "ui/shell/HostedWindow.h"
#include "ui/shell/WindowManager.h"
#include "ui/stats/StatsSidebarList.h"
#include "ui/stats/StatsSidebarRow.h"
#include "ui/stats/StatsWindowView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QTest>

namespace {

// Qt caches one interface per object and owns it, so callers never delete the result and may
// compare two results by pointer.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The statistics window of `scene`, shown through the window manager.
struct StatsWindow {
    // Keeps using the scene's preferences and model through its managers, so the scene has to be
    // declared first and outlive it.
    explicit StatsWindow(StatsScene &scene) : themes(scene.f.prefs, scene.f.model), windows(scene.f.model, themes)
    {
        // The factory is registered before open(), so that it is there when the window's content
        // is needed.
        windows.setContentFactory(AppWindow::stats,
                                  [](AppModel &model, QWidget *host) { return new StatsWindowView(model, host); });
        windows.open(AppWindow::stats);
        window = windows.existingWindow(AppWindow::stats);
    }

    // Declared before `windows`, because members are initialized in this order and the window
    // manager takes the theme manager.
    ThemeManager themes;
    WindowManager windows;
    HostedWindow *window = nullptr;
};

} // namespace

// What the statistics window tells screen readers while a timer runs.
class StatsScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase()
    {
        QVERIFY(m_bus.switchesTheBridgeOn());
        QApplication::setStyle(new ThemeStyle);
    }

    // Each minute of a running timer tells only of texts it changed on what shows: nothing at all
    // once the window has been closed.
    void aMinuteTellsOnlyOfChangedTextsThatShow_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("open") << false;
        QTest::newRow("closed") << true;
    }
    void aMinuteTellsOnlyOfChangedTextsThatShow()
    {
        QFETCH(bool, closed);
        StatsScene s;
        // The running entry is added and saved before the window opens, so the window starts with
        // a timer already going.
        s.f.running(StatsScene::march(12, 9));
        s.save();
        StatsWindow shown(s);
        HostedWindow *window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The window object is still needed after closing: the snapshots below are taken of it in
        // both rows.
        if (closed) {
            window->close();
            QTRY_VERIFY(!window->isVisible());
        }
        for (int minute = 1; minute <= 2; ++minute) {
            // The snapshot holds the texts as they were before the minute passes, and the new
            // recorder hears this minute alone. Taken after the clock moved, the snapshot could
            // not tell changed texts from unchanged ones.
            const AccessibleTextsSnapshot earlier({window});
            AccessibleEventRecorder recorder;
            s.clock.advance(60);
            // The model is handed the new time explicitly; the events it queues are then processed
            // before the recorder is read.
            s.f.model.setNow(AppClock::now());
            QApplication::processEvents();
            const QStringList needless = earlier.needlessChanges(recorder);
            QVERIFY2(needless.isEmpty(), qPrintable(needless.join(QLatin1Char('\n'))));
            // Stricter than the check above: a closed window must cause no event, not even for a
            // text that did change.
            if (closed)
                QVERIFY(recorder.events().isEmpty());
        }
    }

    // A screen reader reads the week header (Previous Week, the week, Jump to Today, Next Week)
    // before the sidebar and the detail, as they show; Tab goes the same way round. Twice in a row.
    void theWeekButtonsComeBeforeTheContent()
    {
        StatsScene s;
        StatsWindow shown(s);
        QVERIFY(QTest::qWaitForWindowActive(shown.window));
        const auto named = [&shown](const char *name) { return shown.window->findChild<QWidget *>(name); };
        QWidget *previous = named("stats.previousWeek");
        QWidget *jump = named("stats.jumpToToday");
        QWidget *next = named("stats.nextWeek");
        QWidget *sidebar = named("stats.sidebar");
        QWidget *detail = named("stats.detailScroll");
        QVERIFY(previous && jump && next && sidebar && detail);
        // The week label is found by its text, among the labels under the Previous Week button's
        // parent, so this relies on the English wording.
        QWidget *week = nullptr;
        for (auto *label : previous->parentWidget()->findChildren<QLabel *>()) {
            if (label->text().startsWith(QStringLiteral("Week of")))
                week = label;
        }
        QVERIFY(week);

        // Collects the tree depth first, each node before its children, which is the order a
        // screen reader reads in. The lambda is a std::function because it calls itself; null
        // children are skipped.
        QList<QObject *> read;
        std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
            read << node->object();
            for (int i = 0; i < node->childCount(); ++i) {
                if (QAccessibleInterface *child = node->child(i))
                    walk(child);
            }
        };
        walk(accessible(shown.window));
        const QList<QWidget *> shownOrder{previous, week, jump, next, sidebar, detail};
        const auto names = [](const QList<QObject *> &objects) {
            QStringList texts;
            for (QObject *object : objects)
                texts << accessible(object)->text(QAccessible::Name);
            return texts;
        };
        // Keeps just the six widgets of interest, in the order the walk met them. A widget absent
        // from the tree leaves the list short, so the comparison fails.
        QList<QObject *> readOrder;
        for (QObject *object : read) {
            if (shownOrder.contains(object))
                readOrder << object;
        }
        QCOMPARE(names(readOrder), names({shownOrder.begin(), shownOrder.end()}));

        previous->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(previous->hasFocus());
        for (int round = 0; round < 2; ++round) {
            // The label takes no part in the Tab order. Five presses lead from Previous Week back
            // to it, so the second round starts where the first did.
            for (QWidget *widget : {jump, next, sidebar, detail, previous}) {
                // The key goes to whichever widget has the focus now, so each move is awaited
                // before the next press.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTRY_COMPARE(QApplication::focusWidget(), widget);
            }
        }
    }

    // The handle between the sidebar and the detail is a separator named by what it sets, where
    // screen readers said nothing of what it is.
    void theDividerIsANamedSeparator()
    {
        StatsScene s;
        StatsWindow shown(s);
        QVERIFY(QTest::qWaitForWindowExposed(shown.window));
        auto *splitter = shown.window->findChild<QSplitter *>();
        // QSplitter's handle 0 is always hidden; handle 1 lies between the first and the second
        // widget, hence the check for two.
        QVERIFY(splitter && splitter->count() == 2);
        QAccessibleInterface *handle = accessible(splitter->handle(1));
        QVERIFY(handle);
        QCOMPARE(handle->role(), QAccessible::Separator);
        QCOMPARE(handle->text(QAccessible::Name), localizedText(QStringLiteral("stats.divider")));
    }

    // The sidebar is a list of its rows. Arrowing through it moves the selected state and says the
    // new row as the focus, the list's current item and its selection; coming back to the list
    // says its current row after the list.
    void arrowingThroughTheSidebarSaysEachRow()
    {
        StatsScene s;
        StatsWindow shown(s);
        QVERIFY(QTest::qWaitForWindowActive(shown.window));
        auto *sidebar = shown.window->findChild<StatsSidebarList *>(QStringLiteral("stats.sidebar"));
        QVERIFY(sidebar);
        // The test sets no focus here: the sidebar is expected to have it once the window is
        // active.
        QTRY_VERIFY(sidebar->hasFocus());
        const QList<StatsSidebarRow *> &rows = sidebar->rowWidgets();
        QAccessibleInterface *list = accessible(sidebar);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), rows.size());
        // Child and index have to agree both ways: child(2) is row 2, and row 2 reports index 2.
        for (qsizetype index = 0; index < rows.size(); ++index) {
            QCOMPARE(list->child(int(index)), accessible(rows[index]));
            QCOMPARE(list->indexOfChild(accessible(rows[index])), int(index));
            QCOMPARE(accessible(rows[index])->role(), QAccessible::ListItem);
            QVERIFY(accessible(rows[index])->state().selectable);
        }
        AccessibleEventRecorder recorder;
        auto *next = shown.window->findChild<QWidget *>(QStringLiteral("stats.nextWeek"));
        // Moves the focus off the list and back, without arrowing, so row 0 is still current and
        // must be the last focus event. The emptiness check guards last() while waiting.
        next->setFocus(Qt::BacktabFocusReason);
        sidebar->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!recorder.events(QAccessible::Focus).isEmpty()
                    && recorder.events(QAccessible::Focus).last().object == rows[0]);

        // Down from the week overview to Monday, on to Tuesday, and Up back to Monday.
        qsizetype was = 0;
        // `was` and `now` run 0 to 1, 1 to 2, then 2 to 1.
        for (const auto &[key, now] : {std::pair{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}}) {
            recorder.clear();
            QTest::keyClick(sidebar, key);
            QTRY_VERIFY(rows[now]->row().selected);
            const QString name = accessible(rows[now])->text(QAccessible::Name);
            QVERIFY(!name.isEmpty());
            // Checks the other rows too, so that the row just left has lost both states.
            for (qsizetype index = 0; index < rows.size(); ++index) {
                const QAccessible::State state = accessible(rows[index])->state();
                QCOMPARE(state.selected, index == now);
                QCOMPARE(state.focused, index == now);
            }
            QCOMPARE(list->focusChild(), accessible(rows[now]));
            const auto said = [&recorder](QAccessible::Event type, const QObject *source) {
                const auto events = recorder.events(type);
                return std::any_of(events.begin(), events.end(),
                                   [source](const auto &event) { return event.object == source; });
            };
            QVERIFY(said(QAccessible::Focus, rows[now]));
            QVERIFY(said(QAccessible::Selection, rows[now]));
            QCOMPARE(recorder.events(QAccessible::Focus).last().name, name);
            const auto descendant = recorder.events(QAccessible::ActiveDescendantChanged);
            // Exactly one such event per key press, sent by the list itself but carrying the new
            // row's name.
            QCOMPARE(descendant.size(), 1);
            QCOMPARE(descendant[0].object, sidebar);
            QCOMPARE(descendant[0].name, name);
            QStringList changed;
            for (const auto &event : recorder.events(QAccessible::StateChanged)) {
                // changedStates marks which states changed, not their new values, so both the
                // deselected and the selected row count. The old row comes first: on the last step
                // that is row 2, then row 1.
                if (event.changedStates.selected)
                    changed << event.name;
            }
            QCOMPARE(changed, QStringList({accessible(rows[was])->text(QAccessible::Name), name}));
            was = now;
        }
    }
};

TICKWELL_TEST(StatsScreenReaderTest)
#include "StatsScreenReaderTest.moc"
