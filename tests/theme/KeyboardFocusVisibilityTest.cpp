/*
 * Sends single input events to a plain receiver and checks how they move the shared
 * KeyboardFocusVisibility between shown and hidden. A table row supplies an event factory with the
 * state before and after; the test sets the first state, sends the event, then compares the new
 * state, the number of change signals and what the receiver saw. A second test drives the same
 * object through the application's state signal instead of an event. Both work on one shared
 * instance, so a test has to set its starting state before it looks at anything.
 */
#include "TestRegistry.h"
#include "theme/KeyboardFocusVisibility.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

using EventMaker = std::function<std::unique_ptr<QEvent>()>;
// Columns hold a factory rather than an event because row data must be copyable, which a
// std::unique_ptr is not. The event itself is built inside the test.
Q_DECLARE_METATYPE(EventMaker)

namespace {

// The lambda captures by value, since it runs long after this call's parameters are gone.
EventMaker key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [=] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, code, modifiers); };
}

// The button is passed twice: once as the one that caused the event and once as the set of buttons
// held down.
EventMaker press(Qt::MouseButton button)
{
    return [=] {
        return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), button, button,
                                             Qt::NoModifier);
    };
}

// Only KeyRelease becomes a key event here, a release of Tab. Any other type is built as a mouse
// event, so pass mouse types only.
EventMaker ofType(QEvent::Type type)
{
    return [=] {
        // Both branches name std::unique_ptr<QEvent> explicitly because a lambda with a deduced
        // return type needs the same type from each return.
        if (type == QEvent::KeyRelease)
            return std::unique_ptr<QEvent>(std::make_unique<QKeyEvent>(type, Qt::Key_Tab, Qt::NoModifier));
        return std::unique_ptr<QEvent>(std::make_unique<QMouseEvent>(type, QPointF(1, 1), QPointF(1, 1), Qt::NoButton,
                                                                     Qt::NoButton, Qt::NoModifier));
    };
}

// Records what reaches it: the watcher must let every event through.
class Recorder : public QObject
{
public:
    // sendEvent() gets here after the application-wide event filters have passed the event on, so
    // an entry in the list proves that none of them consumed it.
    bool event(QEvent *event) override
    {
        seen.append(event->type());
        return QObject::event(event);
    }
    QList<QEvent::Type> seen;
};

} // namespace

class KeyboardFocusVisibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void events_data()
    {
        QTest::addColumn<EventMaker>("event");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("Tab shows") << key(Qt::Key_Tab) << false << true;
        // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with a modifier, so it has to be
        // recognised as a key of its own.
        QTest::newRow("Shift+Tab shows") << key(Qt::Key_Backtab, Qt::ShiftModifier) << false << true;
        QTest::newRow("Ctrl+Tab leaves hidden") << key(Qt::Key_Tab, Qt::ControlModifier) << false << false;
        QTest::newRow("Alt+Tab leaves hidden") << key(Qt::Key_Tab, Qt::AltModifier) << false << false;
        QTest::newRow("Super+Tab leaves hidden") << key(Qt::Key_Tab, Qt::MetaModifier) << false << false;
        // Starting shown tells "ignored" apart from "hides": the hidden rows above would also pass
        // if Ctrl+Tab switched the state off.
        QTest::newRow("Ctrl+Tab leaves shown") << key(Qt::Key_Tab, Qt::ControlModifier) << true << true;
        QTest::newRow("arrow leaves hidden") << key(Qt::Key_Down) << false << false;
        QTest::newRow("arrow leaves shown") << key(Qt::Key_Right) << true << true;
        QTest::newRow("Space leaves hidden") << key(Qt::Key_Space) << false << false;
        QTest::newRow("left press hides") << press(Qt::LeftButton) << true << false;
        QTest::newRow("right press hides") << press(Qt::RightButton) << true << false;
        QTest::newRow("middle press hides") << press(Qt::MiddleButton) << true << false;
        // These two rows start in the state that the matching press would change: a button press
        // would hide, a Tab press would show.
        QTest::newRow("moving changes nothing") << ofType(QEvent::MouseMove) << true << true;
        QTest::newRow("key release changes nothing") << ofType(QEvent::KeyRelease) << false << false;
    }
    void events()
    {
        QFETCH(EventMaker, event);
        QFETCH(bool, before);
        QFETCH(bool, after);
        KeyboardFocusVisibility &visibility = KeyboardFocusVisibility::shared();
        // Set before the spy exists, so a signal from this preparation is not counted.
        visibility.setVisible(before);
        QSignalSpy changes(&visibility, &KeyboardFocusVisibility::visibleChanged);
        Recorder target;

        // sendEvent() does not take ownership. The event stays alive here because its type is read
        // again in the last comparison.
        const auto made = event();
        QCoreApplication::sendEvent(&target, made.get());

        QCOMPARE(visibility.isVisible(), after);
        // A real change signals exactly once, and a row such as true to true expects no signal at
        // all.
        QCOMPARE(changes.size(), before == after ? 0 : 1);
        QCOMPARE(target.seen, QList<QEvent::Type>{made->type()});
    }

    // Emits the application's own signal by hand, so no window has to lose focus. Becoming active
    // again must not bring the state back, and the total of one signal shows that the second
    // emission changed nothing.
    void deactivationHides()
    {
        KeyboardFocusVisibility &visibility = KeyboardFocusVisibility::shared();
        visibility.setVisible(true);
        QSignalSpy changes(&visibility, &KeyboardFocusVisibility::visibleChanged);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(!visibility.isVisible());
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(!visibility.isVisible());
        QCOMPARE(changes.size(), 1);
    }
};

TICKWELL_TEST(KeyboardFocusVisibilityTest)
#include "KeyboardFocusVisibilityTest.moc"
