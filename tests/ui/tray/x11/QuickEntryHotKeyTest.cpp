#include "../TrayTestScene.h"
#include "ForeignXWindow.h"
#include "RealInput.h"
#include "SteadyReading.h"
#include "TestRegistry.h"
#include "TrayIconWindow.h"
#include "WindowManagerProcess.h"
#include "XEmbedTrayProcess.h"
#include "XServerProbe.h"
#include "platform/X11HotKeyRegistrar.h"
#include "services/GlobalHotKey.h"
#include "ui/editor/IdleQuestionDialog.h"
#include "ui/quickentry/KeysTypedAhead.h"
#include "ui/quickentry/QuickEntryOverlay.h"
#include "ui/quickentry/QuickEntryPanel.h"
#include "ui/quickentry/QuickEntryTextField.h"
#include "ui/theme/ThemedButton.h"
#include "ui/tray/DayViewPanel.h"
#include "ui/tray/MenuBarController.h"
#include "ui/tray/SystemTrayHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

// Ctrl+Alt+T: "t" is keycode 28 in the virtual X server's keymap.
constexpr quint32 keyT = 28;

// The hot key with an xdotool key command: "key", "keydown" or "keyup".
bool xdotool(const char *command)
{
    return RealInput::xdotool({QString::fromLatin1(command), QStringLiteral("ctrl+alt+t")});
}

using RealInput::clickAt;

// The model with the recorded hot key grabbed on the X server, quick entry and the day panel it
// attaches to, as the application binds them; and a window of the application the user works in.
struct HotKeyScene : TrayTestScene {
    HotKeyScene()
    {
        QuickEntryPanel::Hooks hooks;
        hooks.attachTarget = [this]() -> QWidget * { return f.model.isDayViewPopoverVisible() ? &dayPanel : nullptr; };
        quickEntry = std::make_unique<QuickEntryPanel>(f.model, themes, windows, hooks);
        dayPanel.closeAttachedQuickEntry = [this] {
            if (isAttached())
                quickEntry->close(false);
        };
        dayPanel.attachedQuickEntryAwaitsFocus = [this] { return isAttached() && quickEntry->awaitsFocus(); };
        AppModelServices bound = f.model.services();
        bound.hotKey = &hotKey;
        bound.quickPanel = quickEntry.get();
        f.model.setServices(bound);
        f.prefs.setQuickEntryHotKey(HotKeyCombo{keyT, HotKeyCombo::controlModifier | HotKeyCombo::optionModifier,
                                                QStringLiteral("Ctrl+Alt+T")});
        f.model.registerQuickEntryHotKey();
        work.setWindowTitle(QStringLiteral("Work"));
        work.resize(300, 200);
    }
    ~HotKeyScene() { quickEntry->close(false); }

    bool isOpen() const { return quickEntry->isOpen(); }
    bool isAttached() const { return quickEntry->window() && quickEntry->window()->parentWidget() == &dayPanel; }
    QWindow *quickEntryWindow() const { return quickEntry->window() ? quickEntry->window()->windowHandle() : nullptr; }

    X11HotKeyRegistrar registrar;
    GlobalHotKey hotKey{registrar};
    DayViewPanel dayPanel{f.model, themes, [](AppModel &) { return new QWidget; }};
    std::unique_ptr<QuickEntryPanel> quickEntry;
    QWidget work;
};

} // namespace

// The recorded hot key on a desktop with a window manager, pressed with real key events: the first
// press opens quick entry with the focus in it, the second closes it and gives the focus back to
// where it was.
class QuickEntryHotKeyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_windowManager = std::make_unique<WindowManagerProcess>();
        QVERIFY(m_windowManager->isFraming());
    }
    void cleanup() { xdotool("keyup"); }

    void secondPressGivesTheFocusBack()
    {
        HotKeyScene scene;
        XServerProbe server;
        QCOMPARE(scene.f.model.hotKeyRegistration(), std::optional(HotKeyRegistration::registered));
        scene.work.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.work));
        scene.work.activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), scene.work.windowHandle());

        for (int round = 0; round < 2; ++round) {
            // Quick entry opens and takes the focus while the keys are still down.
            QVERIFY(xdotool("keydown"));
            QTRY_VERIFY(scene.isOpen());
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.quickEntryWindow());
            QVERIFY(xdotool("keyup"));
            // It stays once what could end it has arrived: the release, the window manager's focus
            // change and the end of the grab.
            QTRY_VERIFY(!server.isKeyDown(keyT));
            QVERIFY(server.waitForFocus(quint32(scene.quickEntry->window()->winId())));
            QVERIFY(server.catchUp());
            QTest::qWait(300);
            QVERIFY(scene.isOpen());
            QCOMPARE(QGuiApplication::focusWindow(), scene.quickEntryWindow());

            QVERIFY(xdotool("key"));
            QTRY_VERIFY(!scene.isOpen());
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.work.windowHandle());
        }
    }

    // Over the day panel, opened from the tray icon, quick entry is the panel's; closed by the hot
    // key it gives the focus back to the panel, which stays, while another of the application's
    // windows the user worked in is open behind.
    void secondPressOverTheDayPanelGivesItTheFocusBack()
    {
        const XEmbedTrayProcess tray(QStringLiteral("top"), QStringLiteral("right"));
        QVERIFY(tray.isRunning());
        HotKeyScene scene;
        XServerProbe server;
        scene.f.prefs.setMenuBarClickAction(MenuBarClickAction::dayViewPopover);
        SystemTrayHost host;
        MenuBarController::DayPanel hooks;
        hooks.show = [&scene](std::optional<QRect> itemRect) { scene.dayPanel.showFor(itemRect); };
        hooks.hide = [&scene] { scene.dayPanel.hidePanel(); };
        hooks.justHidForFocusLoss = [&scene] { return scene.dayPanel.justHidForFocusLoss(); };
        MenuBarController controller(scene.f.model, scene.themes, scene.windows, host, StatusMenuActions{}, hooks);
        // Where the tray rests once it has laid itself out with the icon.
        const auto icon = waitForSteady([&] { return host.iconGeometry(); });
        QVERIFY(icon);
        scene.work.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.work));

        for (int round = 0; round < 2; ++round) {
            QVERIFY(clickAt(scene.work.mapToGlobal(scene.work.rect().center())));
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.work.windowHandle());
            QVERIFY(waitForTrayIconUnder(server, icon->center()));
            QVERIFY(clickAt(icon->center()));
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.dayPanel.windowHandle());

            QVERIFY(xdotool("key"));
            QTRY_VERIFY(scene.isOpen());
            QCOMPARE(scene.quickEntry->window()->parentWidget(), &scene.dayPanel);
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.quickEntryWindow());

            // Held as a person holds it: quick entry goes while the keys are down.
            QVERIFY(xdotool("keydown"));
            QTRY_VERIFY(!scene.isOpen());
            QVERIFY(xdotool("keyup"));
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.dayPanel.windowHandle());
            QTRY_VERIFY(!server.isKeyDown(keyT));
            QVERIFY(server.waitForFocus(quint32(scene.dayPanel.winId())));
            QVERIFY(server.catchUp());
            QTest::qWait(300);
            QVERIFY(scene.f.model.isDayViewPopoverVisible());
            QCOMPARE(QGuiApplication::focusWindow(), scene.dayPanel.windowHandle());
            scene.dayPanel.hidePanel();
        }
    }

    // Over the focused day panel, a press the window manager answers late (a busy machine): held
    // until the grab has made the application look inactive, quick entry opens over the panel and
    // takes the focus once the window manager answers, and both stay. A second press gives the
    // focus back to the panel.
    void pressOverTheDayPanelWhileTheWindowManagerIsLate()
    {
        HotKeyScene scene;
        XServerProbe server;
        scene.dayPanel.showFor(std::nullopt);
        QVERIFY(server.waitForFocus(quint32(scene.dayPanel.winId())));
        QTRY_COMPARE(QGuiApplication::focusWindow(), scene.dayPanel.windowHandle());

        for (int round = 0; round < 2; ++round) {
            {
                const WindowManagerProcess::Pause late(*m_windowManager);
                QVERIFY(late.isPaused());
                QVERIFY(xdotool("keydown"));
                QTRY_VERIFY(scene.isOpen());
                QVERIFY(scene.isAttached());
                QTRY_VERIFY(QGuiApplication::applicationState() != Qt::ApplicationActive);
                QVERIFY(server.catchUp());
                QVERIFY(xdotool("keyup"));
            }
            QVERIFY(scene.isOpen());
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.quickEntryWindow());
            QTRY_VERIFY(!server.isKeyDown(keyT));
            QVERIFY(server.waitForFocus(quint32(scene.quickEntry->window()->winId())));
            QVERIFY(server.catchUp());
            QTest::qWait(300);
            QVERIFY(scene.isOpen());
            QVERIFY(scene.f.model.isDayViewPopoverVisible());
            QCOMPARE(QGuiApplication::focusWindow(), scene.quickEntryWindow());

            QVERIFY(xdotool("key"));
            QTRY_VERIFY(!scene.isOpen());
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.dayPanel.windowHandle());
            QVERIFY(server.waitForFocus(quint32(scene.dayPanel.winId())));
            QVERIFY(scene.f.model.isDayViewPopoverVisible());
        }
    }

    // A popup of the window the user works in (the Summary, a menu) holds the keyboard while it is
    // open: the hot key's quick entry takes it, so the line typed goes into quick entry, and the
    // popup goes.
    void quickEntryTakesTheKeysFromAnOpenPopup()
    {
        HotKeyScene scene;
        XServerProbe server;
        scene.work.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.work));
        scene.work.activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), scene.work.windowHandle());

        for (int round = 0; round < 2; ++round) {
            QWidget popup(&scene.work, Qt::Popup);
            auto *field = new QLineEdit(&popup);
            popup.resize(220, 60);
            popup.move(scene.work.mapToGlobal(QPoint(0, 0)));
            popup.show();
            field->setFocus();
            QTRY_COMPARE(QApplication::activePopupWidget(), &popup);
            QTRY_COMPARE(QGuiApplication::focusWindow(), popup.windowHandle());

            QVERIFY(xdotool("key"));
            QTRY_VERIFY(scene.isOpen());
            QTRY_VERIFY(!server.isKeyDown(keyT));
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.quickEntryWindow());
            QVERIFY(server.waitForFocus(quint32(scene.quickEntry->window()->winId())));
            QVERIFY(RealInput::xdotool({QStringLiteral("type"), QStringLiteral("docs")}));
            QTRY_COMPARE(scene.quickEntry->overlay()->field().toPlainText(), QStringLiteral("docs"));
            QCOMPARE(field->text(), QString());
            QVERIFY(!popup.isVisible());
            QVERIFY(!QApplication::activePopupWidget());
            scene.quickEntry->close(false);
            QTRY_VERIFY(!scene.isOpen());
            // The next popup opens over the window the user works in once it has the keyboard again:
            // the window manager's hand-over, late on a busy machine, would otherwise take it from the
            // popup just opened.
            QVERIFY(server.waitForFocus(quint32(scene.work.winId())));
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.work.windowHandle());
        }
    }

    // "Timer Kept Running" is up over the window the user works in, but the user goes straight to
    // quick entry: a Return too many after the line it saved, landing on the question as quick
    // entry closes, answers nothing (it would answer the time away unseen). Once the user has had
    // the question on screen with the focus, Return answers it.
    void aKeyTypedForQuickEntryAnswersNoQuestion_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("a range saved") << QStringLiteral("acme 9-10");
        QTest::newRow("a length saved") << QStringLiteral("acme 45m");
    }

    void aKeyTypedForQuickEntryAnswersNoQuestion()
    {
        QFETCH(QString, line);
        HotKeyScene scene;
        XServerProbe server;
        scene.work.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.work));
        scene.f.project(QStringLiteral("Acme"));
        scene.f.commit();

        std::shared_ptr<StoredEntry> entry;
        for (int round = 0; round < 2; ++round) {
            // A timer of its own each round: the answer of the round before may have stopped it.
            if (entry && entry->isRunning())
                entry->stop(TrayTestScene::local(9, 30));
            entry = scene.f.running(TrayTestScene::local(10));
            scene.f.commit();
            scene.f.model.reloadFromStore();
            scene.f.model.presentIdleEvent(TrayTestScene::local(12), TrayTestScene::local(13),
                                           IdleEvent::Reason::idle);
            QVERIFY(scene.f.model.pending().idle);
            QPointer<IdleQuestionDialog> question =
                new IdleQuestionDialog(scene.f.model, *scene.f.model.pending().idle, &scene.work);
            question->setAttribute(Qt::WA_DeleteOnClose);
            question->show();
            QVERIFY(server.waitForFocus(quint32(question->winId())));

            QVERIFY(xdotool("key"));
            QTRY_VERIFY(scene.isOpen());
            QTRY_VERIFY(!server.isKeyDown(keyT));
            QVERIFY(server.waitForFocus(quint32(scene.quickEntry->window()->winId())));
            QVERIFY(RealInput::xdotool({QStringLiteral("type"), line}));
            // Return saves; one too many follows as a fast typist gives it, 0.15 s later.
            QVERIFY(RealInput::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
                                        QStringLiteral("Return"), QStringLiteral("Return")}));
            QTRY_VERIFY(!scene.isOpen());
            const auto settled = waitForSteady([&] { return std::optional(server.inputFocus()); });
            QVERIFY(settled);
            QVERIFY(server.catchUp());
            QVERIFY2(question && question->isVisible(), "a key typed for quick entry answered the question");
            QVERIFY(scene.f.model.pending().idle);
            QVERIFY2(entry->isRunning(), qPrintable(QStringLiteral("round %1").arg(round + 1)));

            // Seen with the focus, the question takes Return.
            question->activateWindow();
            QVERIFY(server.waitForFocus(quint32(question->winId())));
            QVERIFY(waitForSteady([&] { return std::optional(server.inputFocus()); }));
            QVERIFY(RealInput::press("Return"));
            QTRY_VERIFY(!question);
            QVERIFY(!scene.f.model.pending().idle);
        }
    }

    // The user goes to quick entry from a window whose button holds the focus (the main window's
    // Summary): a key too many after the saved line, landing in that window as quick entry closes,
    // presses nothing there. Once the user has the window in front of them again, it presses the
    // button.
    void aKeyTypedForQuickEntryPressesNothingInTheWindowBehind_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Return") << QStringLiteral("Return");
        QTest::newRow("keypad Enter") << QStringLiteral("KP_Enter");
        QTest::newRow("Space") << QStringLiteral("space");
    }

    void aKeyTypedForQuickEntryPressesNothingInTheWindowBehind()
    {
        QFETCH(QString, key);
        HotKeyScene scene;
        XServerProbe server;
        scene.f.project(QStringLiteral("Acme"));
        scene.f.commit();
        scene.f.model.reloadFromStore();
        auto *summary = new ThemedButton(QStringLiteral("Summary"), ThemedButtonStyle::plain(7), &scene.work);
        int presses = 0;
        connect(summary, &QAbstractButton::clicked, this, [&presses] { ++presses; });
        scene.work.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.work));
        scene.work.activateWindow();
        summary->setFocus();
        QVERIFY(server.waitForFocus(quint32(scene.work.winId())));

        for (int round = 0; round < 2; ++round) {
            QVERIFY(xdotool("key"));
            QTRY_VERIFY(scene.isOpen());
            QTRY_VERIFY(!server.isKeyDown(keyT));
            QVERIFY(server.waitForFocus(quint32(scene.quickEntry->window()->winId())));
            QVERIFY(RealInput::xdotool({QStringLiteral("type"), QStringLiteral("acme 45m")}));
            // Return takes the project, the next saves; the key too many follows as a fast typist
            // gives it, as the window behind takes the focus back.
            QVERIFY(RealInput::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
                                        QStringLiteral("Return"), QStringLiteral("Return")}));
            QTRY_VERIFY(!scene.isOpen());
            QVERIFY(server.waitForFocus(quint32(scene.work.winId())));
            QVERIFY(RealInput::press(qPrintable(key)));
            QVERIFY(waitForSteady([&] { return std::optional(server.inputFocus()); }));
            QVERIFY(server.catchUp());
            QCOMPARE(QApplication::focusWidget(), summary);
            QVERIFY2(presses == 0, qPrintable(QStringLiteral("round %1: a key typed for quick entry pressed the "
                                                             "button behind it")
                                                  .arg(round + 1)));

            QVERIFY(RealInput::press(qPrintable(key)));
            QTRY_COMPARE(presses, 1);
            presses = 0;
        }
    }

    // A user (or a tool) typing at machine speed, keys 1 ms apart: the line saved, the hot key and
    // the next line in one go, from a window whose button holds the focus (the main window's
    // Summary). The keys after the hot key reach that window before the new panel exists, and
    // until the window manager has given it the focus: they are all the new panel's, none is lost
    // and none presses the button.
    void aLineTypedStraightAfterASaveKeepsItsFirstLetters()
    {
        HotKeyScene scene;
        XServerProbe server;
        scene.f.project(QStringLiteral("Acme"));
        scene.f.commit();
        scene.f.model.reloadFromStore();
        auto *summary = new ThemedButton(QStringLiteral("Summary"), ThemedButtonStyle::plain(7), &scene.work);
        int presses = 0;
        connect(summary, &QAbstractButton::clicked, this, [&presses] { ++presses; });
        scene.work.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.work));
        scene.work.activateWindow();
        summary->setFocus();
        QVERIFY(server.waitForFocus(quint32(scene.work.winId())));
        const auto entries = [&scene] {
            return scene.f.context().fetch<StoredEntry>(FetchDescriptor()).size();
        };

        QVERIFY(xdotool("key"));
        QTRY_VERIFY(scene.isOpen());
        QTRY_VERIFY(!server.isKeyDown(keyT));
        QVERIFY(server.waitForFocus(quint32(scene.quickEntry->window()->winId())));
        QVERIFY(RealInput::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"),
                                    QStringLiteral("acme 45m")}));
        for (int round = 0; round < 2; ++round) {
            const QString line = round == 0 ? QStringLiteral("acme 30m // typed on") : QStringLiteral("acme 15m");
            const QPointer<QWidget> saving = scene.quickEntry->window();
            // Return takes the project, the next saves, the hot key opens quick entry again.
            QVERIFY(RealInput::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("1"),
                                        QStringLiteral("Return"), QStringLiteral("Return"),
                                        QStringLiteral("ctrl+alt+t"), QStringLiteral("type"),
                                        QStringLiteral("--delay"), QStringLiteral("1"), line}));
            QTRY_VERIFY(!saving);
            QTRY_COMPARE(entries(), size_t(round + 1));
            QTRY_VERIFY(scene.isOpen());
            QVERIFY(server.waitForFocus(quint32(scene.quickEntry->window()->winId())));
            QVERIFY(server.catchUp());
            QCOMPARE(scene.quickEntry->overlay()->field().toPlainText(), line);
            QVERIFY2(presses == 0, qPrintable(QStringLiteral("round %1: a key typed for quick entry pressed the "
                                                             "button behind it")
                                                  .arg(round + 1)));
            QVERIFY(!QApplication::activePopupWidget());
        }
    }

    // A panel the window manager is slow to focus (a busy machine) holds the keys typed after the
    // press only for a moment: keys typed once that has run out go to the window the user typed
    // them in. Once the panel has the focus, what is typed is its.
    void keysTypedLongAfterThePressGoWhereTheyWereTyped()
    {
        HotKeyScene scene;
        XServerProbe server;
        auto *field = new QLineEdit(&scene.work);
        scene.work.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.work));
        scene.work.activateWindow();
        field->setFocus();
        QVERIFY(server.waitForFocus(quint32(scene.work.winId())));
        QTRY_COMPARE(QGuiApplication::focusWindow(), scene.work.windowHandle());

        {
            const WindowManagerProcess::Pause late(*m_windowManager);
            QVERIFY(late.isPaused());
            QVERIFY(xdotool("key"));
            QTRY_VERIFY(scene.isOpen());
            QTRY_VERIFY(!server.isKeyDown(keyT));
            // The hold runs out while the panel has not had the focus.
            QTRY_VERIFY_WITH_TIMEOUT(!scene.quickEntry->findChild<KeysTypedAhead *>(), 10000);
            QVERIFY(server.catchUp());
            QTRY_COMPARE(QGuiApplication::focusWindow(), scene.work.windowHandle());
            QVERIFY(RealInput::xdotool({QStringLiteral("type"), QStringLiteral("late")}));
            QTRY_COMPARE(field->text(), QStringLiteral("late"));
            QVERIFY(scene.isOpen());
            QCOMPARE(scene.quickEntry->overlay()->field().toPlainText(), QString());
        }
        QTRY_COMPARE(QGuiApplication::focusWindow(), scene.quickEntryWindow());
        QVERIFY(server.waitForFocus(quint32(scene.quickEntry->window()->winId())));
        QVERIFY(RealInput::xdotool({QStringLiteral("type"), QStringLiteral("docs")}));
        QTRY_COMPARE(scene.quickEntry->overlay()->field().toPlainText(), QStringLiteral("docs"));
        QCOMPARE(field->text(), QStringLiteral("late"));
    }

    // The user switching to another application closes quick entry and the day panel, once the
    // application has really lost the focus.
    void anotherApplicationTakingTheFocusClosesThem_data()
    {
        QTest::addColumn<bool>("quickEntry");
        QTest::newRow("quick entry") << true;
        QTest::newRow("day panel") << false;
    }

    void anotherApplicationTakingTheFocusClosesThem()
    {
        QFETCH(bool, quickEntry);
        HotKeyScene scene;
        XServerProbe server;
        ForeignXWindow other;
        const auto isShown = [&] { return quickEntry ? scene.isOpen() : scene.f.model.isDayViewPopoverVisible(); };

        for (int round = 0; round < 2; ++round) {
            QPointer<QWidget> panel = &scene.dayPanel;
            if (quickEntry) {
                QVERIFY(xdotool("key"));
                QTRY_VERIFY(scene.isOpen());
                QTRY_VERIFY(!server.isKeyDown(keyT));
                panel = scene.quickEntry->window();
            } else {
                scene.dayPanel.showFor(std::nullopt);
            }
            QTRY_COMPARE(QGuiApplication::focusWindow(), panel->windowHandle());
            QVERIFY(server.waitForFocus(quint32(panel->winId())));

            QVERIFY(QTest::qWaitFor(
                [&] {
                    other.activate();
                    return server.inputFocus() == other.id();
                },
                10000));
            QTRY_VERIFY(!isShown());
            QTRY_VERIFY(!panel || !panel->isVisible());
        }
    }

private:
    std::unique_ptr<WindowManagerProcess> m_windowManager;
};

TICKWELL_TEST(QuickEntryHotKeyTest)
#include "QuickEntryHotKeyTest.moc"
