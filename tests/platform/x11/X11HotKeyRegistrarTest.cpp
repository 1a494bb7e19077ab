#include "TestRegistry.h"
#include "X11Client.h"
#include "platform/X11HotKeyRegistrar.h"
#include "prefs/HotKeyCombo.h"

#include <QSignalSpy>
#include <QTest>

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

} // namespace

// Global key grabs on a virtual X server, pressed with xdotool.
class X11HotKeyRegistrarTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_client.isConnected()); }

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
