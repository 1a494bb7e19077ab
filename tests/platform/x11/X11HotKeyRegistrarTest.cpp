#include "TestRegistry.h"
#include "X11Client.h"
#include "XServerProbe.h"
#include "platform/X11HotKeyRegistrar.h"
#include "prefs/HotKeyCombo.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <qguiapplication_platform.h>

namespace {

constexpr quint32 super = HotKeyCombo::commandModifier;
constexpr quint32 shift = HotKeyCombo::shiftModifier;
constexpr quint32 alt = HotKeyCombo::optionModifier;
constexpr quint32 control = HotKeyCombo::controlModifier;
constexpr xcb_keysym_t symbolT = 0x74;
constexpr xcb_keysym_t symbolY = 0x79;
constexpr xcb_keysym_t symbolF5 = 0xffc2;

using Result = HotKeyRegistrar::Result;

// Presses reach the application through the event loop; a press that should not come gets this long.
void settle()
{
    QTest::qWait(300);
}

bool type(const char *keys)
{
    return X11Client::xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
}

bool keyDown(const char *keys)
{
    return X11Client::xdotool({QStringLiteral("keydown"), QString::fromLatin1(keys)});
}

bool keyUp(const char *keys)
{
    return X11Client::xdotool({QStringLiteral("keyup"), QString::fromLatin1(keys)});
}

xcb_connection_t *applicationConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// An X11 key event as the server sends it for a grab on the root window.
xcb_key_press_event_t keyEvent(bool press, xcb_window_t root, quint32 keyCode, quint16 state, quint32 time)
{
    xcb_key_press_event_t event{};
    event.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    event.detail = xcb_keycode_t(keyCode);
    event.root = root;
    event.event = root;
    event.state = state;
    event.time = time;
    return event;
}

// A window that records the keys it is given.
class KeyCatcher final : public QWindow
{
public:
    QList<int> pressedKeys;

protected:
    void keyPressEvent(QKeyEvent *event) override { pressedKeys << event->key(); }
};

// Counts the presses of one key the server sends the application, repeats included; installed
// after the registrar, it sees them first.
class RawPresses final : public QAbstractNativeEventFilter
{
public:
    explicit RawPresses(quint32 keyCode) : m_keyCode(keyCode) { qGuiApp->installNativeEventFilter(this); }
    ~RawPresses() override { qGuiApp->removeNativeEventFilter(this); }
    int count = 0;

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_key_press_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS && event->detail == m_keyCode)
            ++count;
        return false;
    }

private:
    quint32 m_keyCode;
};

} // namespace

// Global key grabs on a virtual X server, pressed with xdotool.
class X11HotKeyRegistrarTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_client.isConnected()); }
    // A test that failed while holding keys down leaves none to the next.
    void cleanup() { keyUp("ctrl+alt+t"); }

    void pressRunsOnce_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<quint32>("symbol");
        QTest::addColumn<quint32>("modifiers");
        QTest::newRow("Ctrl+Alt+T") << QByteArray("ctrl+alt+t") << quint32(symbolT) << (control | alt);
        QTest::newRow("Super+Y") << QByteArray("super+y") << quint32(symbolY) << super;
        QTest::newRow("Ctrl+Shift+F5") << QByteArray("ctrl+shift+F5") << quint32(symbolF5) << (control | shift);
    }

    void pressRunsOnce()
    {
        QFETCH(QByteArray, keys);
        QFETCH(quint32, symbol);
        QFETCH(quint32, modifiers);
        X11HotKeyRegistrar registrar;
        QSignalSpy presses(&registrar, &HotKeyRegistrar::pressed);
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbol), modifiers), Result::registered);

        QVERIFY(type(keys.constData()));
        QTRY_COMPARE(presses.count(), 1);
        settle();
        QCOMPARE(presses.count(), 1);
        QCOMPARE(presses.first().first().toUInt(), 1u);
        // Other modifiers are another combination.
        QVERIFY(type("ctrl+t"));
        settle();
        QCOMPARE(presses.count(), 1);
    }

    void locksDoNotGetInTheWay_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::newRow("NumLock") << QByteArray("Num_Lock");
        QTest::newRow("CapsLock") << QByteArray("Caps_Lock");
    }

    void locksDoNotGetInTheWay()
    {
        QFETCH(QByteArray, lock);
        X11HotKeyRegistrar registrar;
        QSignalSpy presses(&registrar, &HotKeyRegistrar::pressed);
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbolT), control | alt), Result::registered);
        QVERIFY(type(lock.constData()));
        QVERIFY(type("ctrl+alt+t"));
        QVERIFY(type(lock.constData()));
        QTRY_COMPARE(presses.count(), 1);
        settle();
        QCOMPARE(presses.count(), 1);
    }

    void combinationHeldElsewhereIsRefusedWholly()
    {
        const quint32 keyT = m_client.keyCode(symbolT);
        // Another application holds Ctrl+Alt+T (plain only).
        QVERIFY(m_client.grab(keyT, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        X11HotKeyRegistrar registrar;
        QSignalSpy presses(&registrar, &HotKeyRegistrar::pressed);
        QCOMPARE(registrar.registerKey(1, keyT, control | alt), Result::inUse);
        m_client.ungrab(keyT, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);

        // None of the lock variants stayed grabbed: with CapsLock on, the press reaches nobody.
        QVERIFY(type("Caps_Lock"));
        QVERIFY(type("ctrl+alt+t"));
        QVERIFY(type("Caps_Lock"));
        QVERIFY(type("ctrl+alt+t"));
        settle();
        QCOMPARE(presses.count(), 0);
        // And another application can take any of them now.
        QVERIFY(m_client.grab(keyT, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));
        m_client.ungrab(keyT, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK);
    }

    void reRegisteringReplacesAndIdsStayApart()
    {
        X11HotKeyRegistrar registrar;
        QSignalSpy presses(&registrar, &HotKeyRegistrar::pressed);
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbolT), control | alt), Result::registered);
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbolY), control | alt), Result::registered);
        QCOMPARE(registrar.registerKey(2, m_client.keyCode(symbolT), super), Result::registered);

        QVERIFY(type("ctrl+alt+t"));
        settle();
        QCOMPARE(presses.count(), 0);
        QVERIFY(type("ctrl+alt+y"));
        QTRY_COMPARE(presses.count(), 1);
        QVERIFY(type("super+t"));
        QTRY_COMPARE(presses.count(), 2);
        QCOMPARE(presses.at(0).first().toUInt(), 1u);
        QCOMPARE(presses.at(1).first().toUInt(), 2u);

        registrar.unregisterKey(1);
        QVERIFY(type("ctrl+alt+y"));
        settle();
        QCOMPARE(presses.count(), 2);
    }

    void pausedGrabLetsTheKeysThrough()
    {
        const quint32 keyT = m_client.keyCode(symbolT);
        X11HotKeyRegistrar registrar;
        QSignalSpy presses(&registrar, &HotKeyRegistrar::pressed);
        QCOMPARE(registrar.registerKey(1, keyT, control | alt), Result::registered);
        registrar.setPaused(true);
        // Released: another client can grab the combination meanwhile.
        QVERIFY(m_client.grab(keyT, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        m_client.ungrab(keyT, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        QVERIFY(type("ctrl+alt+t"));
        settle();
        QCOMPARE(presses.count(), 0);
        registrar.setPaused(false);
        QVERIFY(type("ctrl+alt+t"));
        QTRY_COMPARE(presses.count(), 1);
    }

    void heldKeyPressesOnce()
    {
        X11HotKeyRegistrar registrar;
        QSignalSpy presses(&registrar, &HotKeyRegistrar::pressed);
        const quint32 keyT = m_client.keyCode(symbolT);
        QCOMPARE(registrar.registerKey(1, keyT, control | alt), Result::registered);
        const quint16 state = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        auto feed = [&](bool press, quint32 time) {
            auto event = keyEvent(press, m_client.root(), keyT, state, time);
            QVERIFY(registrar.nativeEventFilter("xcb_generic_event_t", &event, nullptr));
            // A press is reported on the next turn of the loop.
            QCoreApplication::sendPostedEvents(&registrar);
        };
        feed(true, 1000);
        // Auto-repeat, detectable (presses only) and classic (a release and a press at one time).
        feed(true, 1030);
        feed(true, 1060);
        feed(false, 1090);
        feed(true, 1090);
        QCOMPARE(presses.count(), 1);
        feed(false, 1200);
        feed(true, 1500);
        QCOMPARE(presses.count(), 2);
    }

    // The handler maps and focuses a window of the application between the press and the release,
    // as quick entry does: the release goes there, and the next press comes while that window has
    // the focus. Every press still reaches the handler.
    void pressesReachTheHandlerWhileOwnWindowHasFocus()
    {
        X11HotKeyRegistrar registrar;
        QWindow panel;
        panel.resize(200, 80);
        int presses = 0;
        connect(&registrar, &HotKeyRegistrar::pressed, &panel, [&] {
            ++presses;
            if (panel.isVisible()) {
                panel.hide();
                return;
            }
            panel.show();
            panel.requestActivate();
        });
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbolT), control | alt), Result::registered);

        for (int round = 0; round < 2; ++round) {
            QVERIFY(keyDown("ctrl+alt+t"));
            QTRY_COMPARE(presses, 2 * round + 1);
            QTRY_COMPARE(QGuiApplication::focusWindow(), &panel);
            QVERIFY(keyUp("ctrl+alt+t"));
            settle();
            QCOMPARE(presses, 2 * round + 1);
            QCOMPARE(QGuiApplication::focusWindow(), &panel);

            QVERIFY(type("ctrl+alt+t"));
            QTRY_COMPARE(presses, 2 * round + 2);
            QTRY_VERIFY(!panel.isVisible());
        }
    }

    // While the application holds the keyboard itself (an open menu) the press reaches its window;
    // it is the hot key all the same, and the window does not see it as a key.
    void pressDuringTheApplicationsOwnKeyboardGrab()
    {
        X11HotKeyRegistrar registrar;
        QSignalSpy presses(&registrar, &HotKeyRegistrar::pressed);
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbolT), control | alt), Result::registered);
        KeyCatcher menu;
        menu.resize(120, 120);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        for (int round = 1; round <= 2; ++round) {
            QVERIFY(menu.setKeyboardGrabEnabled(true));
            QVERIFY(type("ctrl+alt+t"));
            QTRY_COMPARE(presses.count(), round);
            QVERIFY(menu.setKeyboardGrabEnabled(false));
            // A key that is no combination still reaches the window.
            QVERIFY(menu.setKeyboardGrabEnabled(true));
            QVERIFY(type("x"));
            QTRY_COMPARE(menu.pressedKeys.count(Qt::Key_X), round);
            QVERIFY(menu.setKeyboardGrabEnabled(false));
        }
        QVERIFY(!menu.pressedKeys.contains(Qt::Key_T));
    }

    // The application lets go of the keyboard while the key is down (a menu closes under it): the
    // release goes to another client. The key is not taken for held, so the next press counts.
    void releaseThatNeverArrivesDoesNotSwallowTheNextPress()
    {
        X11HotKeyRegistrar registrar;
        int presses = 0;
        connect(&registrar, &HotKeyRegistrar::pressed, &registrar, [&] {
            ++presses;
            xcb_ungrab_keyboard(applicationConnection(), XCB_CURRENT_TIME);
            xcb_flush(applicationConnection());
        });
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbolT), control | alt), Result::registered);
        for (int round = 1; round <= 2; ++round) {
            QVERIFY(keyDown("ctrl+alt+t"));
            QTRY_COMPARE(presses, round);
            QVERIFY(keyUp("ctrl+alt+t"));
            settle();
        }
        QCOMPARE(presses, 2);
    }

    // A key held down past the keyboard's repeat delay presses once, also while its state is read
    // from the server.
    void keyHeldDownPressesOnce()
    {
        X11HotKeyRegistrar registrar;
        QSignalSpy presses(&registrar, &HotKeyRegistrar::pressed);
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbolT), control | alt), Result::registered);
        RawPresses sent(m_client.keyCode(symbolT));
        for (int round = 1; round <= 2; ++round) {
            const int sentBefore = sent.count;
            QVERIFY(keyDown("ctrl+alt+t"));
            QTRY_COMPARE(presses.count(), round);
            // Past the server's repeat delay (660 ms unless set otherwise) the presses repeat.
            QTRY_VERIFY_WITH_TIMEOUT(sent.count - sentBefore > 3, 5000);
            QVERIFY(keyUp("ctrl+alt+t"));
            settle();
            QCOMPARE(presses.count(), round);
        }
    }

    // The application is busy while a held key repeats and is let go: the repeats and the release
    // wait in its queue while the server already shows the key up. They are repeats all the same.
    void keyLetGoWhileTheApplicationIsBusyPressesOnce()
    {
        X11HotKeyRegistrar registrar;
        QSignalSpy presses(&registrar, &HotKeyRegistrar::pressed);
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbolT), control | alt), Result::registered);
        RawPresses sent(m_client.keyCode(symbolT));
        XServerProbe server;
        for (int round = 1; round <= 2; ++round) {
            const int sentBefore = sent.count;
            QVERIFY(keyDown("ctrl+alt+t"));
            QTRY_COMPARE(presses.count(), round);
            QTRY_VERIFY_WITH_TIMEOUT(sent.count - sentBefore > 3, 5000);
            QVERIFY(QProcess::startDetached(QStringLiteral("xdotool"),
                                            {QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("keyup"),
                                             QStringLiteral("ctrl+alt+t")}));
            // Busy past the release: the server's state is ahead of the events still queued.
            QThread::msleep(800);
            QTRY_VERIFY(!server.isKeyDown(m_client.keyCode(symbolT)));
            QVERIFY(server.catchUp());
            QCOMPARE(presses.count(), round);
        }
    }

    // The focus moves to another of the application's windows and the combination is pressed
    // while the application is busy: both wait in its queue. The handler runs once the focus news
    // that came before the press has been taken in, so it sees the window the user pressed it in
    // (quick entry, opened over a question that just took the focus, would otherwise take that
    // news for the user leaving it).
    void aPressComesAfterTheFocusNewsBeforeIt()
    {
        X11HotKeyRegistrar registrar;
        QWindow first;
        QWindow second;
        for (QWindow *window : {&first, &second}) {
            window->resize(160, 80);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        QList<QWindow *> focusedAtPress;
        connect(&registrar, &HotKeyRegistrar::pressed, this, [&] { focusedAtPress << QGuiApplication::focusWindow(); });
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbolT), control | alt), Result::registered);
        XServerProbe server;

        for (int round = 1; round <= 2; ++round) {
            QWindow *from = round == 1 ? &first : &second;
            QWindow *to = round == 1 ? &second : &first;
            from->requestActivate();
            QTRY_COMPARE(QGuiApplication::focusWindow(), from);
            QVERIFY(server.waitForFocus(quint32(from->winId())));
            QVERIFY(QProcess::startDetached(QStringLiteral("xdotool"),
                                            {QStringLiteral("sleep"), QStringLiteral("0.2"),
                                             QStringLiteral("windowfocus"), QString::number(to->winId()),
                                             QStringLiteral("key"), QStringLiteral("ctrl+alt+t")}));
            // Busy past both: the focus change and the press are read together.
            QThread::msleep(800);
            QTRY_COMPARE(focusedAtPress.size(), round);
            QVERIFY2(focusedAtPress.last() == to, qPrintable(QStringLiteral("round %1").arg(round)));
        }
    }

    void waylandSessionIsUnsupported()
    {
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        X11HotKeyRegistrar registrar;
        qunsetenv("WAYLAND_DISPLAY");
        QCOMPARE(registrar.registerKey(1, m_client.keyCode(symbolT), control | alt), Result::unsupported);
    }

private:
    X11Client m_client;
};

TICKWELL_TEST(X11HotKeyRegistrarTest)
#include "X11HotKeyRegistrarTest.moc"
