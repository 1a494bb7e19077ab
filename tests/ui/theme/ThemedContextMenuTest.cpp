/*
 * Exercises the themed context menu and the menu button through real Qt events. Each test builds a
 * ContextScene, a shown and active window whose area and nested button get their rows from the
 * same builder, then opens a menu by mouse or key and inspects it through the MenuTesting helpers.
 * The scene records how often rows were built and which handlers ran, so a test can tell opening
 * from choosing. Handlers run from the event loop, so a test has to process events after a choice
 * before it reads what ran.
 */
#include "MenuTesting.h"
#include "TestRegistry.h"
#include "theme/ThemedMenuHighlightState.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedContextMenu.h"
#include "ui/theme/ThemedMenuButton.h"

#include <QContextMenuEvent>
#include <QTest>
#include <QVBoxLayout>

using namespace MenuTesting;

namespace {

// A shown window with an area that has a context menu and, inside it, a menu button.
struct ContextScene {
    // The area and button are created without a parent, and the layouts hand them to the window,
    // which deletes them. The lambdas capture this, so the scene has to stay at its address for as
    // long as a menu can call back.
    explicit ContextScene(const Theme &theme = Theme::defaultTheme(), Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        window.setLayoutDirection(direction);
        window.setGeometry(100, 100, 320, 200);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(area);
        auto *areaLayout = new QVBoxLayout(area);
        areaLayout->addStretch();
        areaLayout->addWidget(button, 0, Qt::AlignCenter);
        area->setFocusPolicy(Qt::StrongFocus);
        // Gives a row builder instead of finished rows, so the rows are made when a menu opens and
        // builds can count it. No current-item callback is passed here, which is why a keyboard
        // opening falls back to the area's corner.
        attachThemedContextMenu(area, [this] { return rows(QStringLiteral("Area")); });
        button->setItems([this] { return rows(QStringLiteral("Button")); });
        applyThemeRoot(&window, theme);
        window.show();
        window.activateWindow();
        // Focus and key handling depend on an active window, so the scene waits for activation
        // before it gives the area the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        area->setFocus();
    }

    // A header the keyboard skips, then two rows naming the menu they belong to.
    QList<ThemedMenuItem> rows(const QString &owner)
    {
        // Counts calls, not rows. The area, the button and widgets added by a test all share this
        // counter.
        ++builds;
        return {
            ThemedMenuItem::sectionHeader(owner),
            ThemedMenuItem::action(owner + QStringLiteral(" first"), [this, owner] { ran.append(owner + " first"); }),
            ThemedMenuItem::action(owner + QStringLiteral(" second"),
                                   [this, owner] { ran.append(owner + " second"); })};
    }

    void rightClick(QWidget *target, const QPoint &position)
    {
        // The event carries the same point in local and in global coordinates. sendEvent delivers
        // it before returning, so the caller can look for the menu straight away.
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, target->mapToGlobal(position));
        QApplication::sendEvent(target, &event);
    }

    QWidget window;
    QWidget *area = new QWidget;
    ThemedMenuButton *button = new ThemedMenuButton(QStringLiteral("More"), ThemedButtonStyle::bordered());
    QStringList ran;
    int builds = 0;
};

} // namespace

class ThemedContextMenuTest : public QObject
{
    Q_OBJECT

private slots:
    // Installed before any test makes a widget. QApplication takes ownership of the style.
    void initTestCase() { QApplication::setStyle(new ThemeStyle); }
    // Runs after each test and each data row, also when a check failed, because many tests end
    // with their menu still open.
    void cleanup() { closeOpenMenus(); }

    // Row 0 is the section header, so actions()[1] is the first row that can be chosen. A pointer
    // opening leaves the highlight waiting: no row is highlighted and there is no active action,
    // although the pointer sits at the menu's corner.
    void rightClickOpensAtThePointerWaiting()
    {
        ContextScene scene;
        const QPoint position(12, 15);
        scene.rightClick(scene.area, position);
        ThemedMenu *menu = openThemedMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Area first"));
        QCOMPARE(menu->pos(), scene.area->mapToGlobal(position));
        QCOMPARE(menu->highlightState().mode(), ThemedMenuHighlightState::Mode::waiting);
        QVERIFY(highlightedRows(*menu).isEmpty());
        QVERIFY(!menu->activeAction());
    }

    void itemsAreBuiltAtEveryOpening()
    {
        ContextScene scene;
        scene.rightClick(scene.area, QPoint(5, 5));
        QVERIFY(openMenu());
        // A second request while the menu is open builds nothing.
        scene.rightClick(scene.area, QPoint(6, 6));
        // Still 1 after two requests. Only after the close below does a further request call the
        // builder again and bring it to 2.
        QCOMPARE(scene.builds, 1);
        openMenu()->close();
        scene.rightClick(scene.area, QPoint(5, 5));
        QCOMPARE(scene.builds, 2);
    }

    void keyboardOpensOnTheFirstEnabledRow_data()
    {
        // Keys and modifiers travel as plain ints, and the test casts them back to the Qt enums.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("shift+f10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }
    void keyboardOpensOnTheFirstEnabledRow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ContextScene scene;
        QTest::keyClick(scene.area, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        ThemedMenu *menu = openThemedMenu();
        QVERIFY(menu);
        // Unlike a right click, a key opening starts in keyboard mode with a row highlighted. The
        // header at index 0 is passed over, so the highlight lands on the row at index 1.
        QCOMPARE(menu->highlightState().mode(), ThemedMenuHighlightState::Mode::keyboard);
        QCOMPARE(highlightedRows(*menu), QStringList{QStringLiteral("Area first")});
        // No current item: at the area's top left corner.
        QCOMPARE(menu->pos(), scene.area->mapToGlobal(QPoint(0, 0)));

        QTest::keyClick(menu, Qt::Key_Return);
        // Return hides the menu at once, but the handler is only queued. That is why ran is still
        // empty here and filled after processEvents.
        QVERIFY(!openMenu());
        QVERIFY(scene.ran.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(scene.ran, QStringList{QStringLiteral("Area first")});
    }

    void keyboardOpensBelowTheCurrentItem()
    {
        ContextScene scene;
        // A second widget with its own menu, lying inside the area, which already has one. The
        // rows are titled List, so the text check shows which of the two menus opened.
        auto *list = new QWidget(scene.area);
        list->setGeometry(0, 0, 200, 100);
        list->setFocusPolicy(Qt::StrongFocus);
        list->show();
        attachThemedContextMenu(
            list, [&scene] { return scene.rows(QStringLiteral("List")); },
            [] { return std::optional<QRect>(QRect(10, 40, 150, 20)); });
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("List first"));
        // The menu starts at the current item's left edge and just below it. The callback returns
        // x 10, y 40 and height 20, so the expected point is (10, 40 + 20) = (10, 60) in the
        // list's coordinates.
        QCOMPARE(menu->pos(), list->mapToGlobal(QPoint(10, 60)));
    }

    // The area has a menu too, so it must look at which widget holds the focus before it opens its
    // own. The key is sent to the area on purpose, to imitate an event the child passed up.
    void focusedChildWithItsOwnMenuWins()
    {
        ContextScene scene;
        auto *child = new QWidget(scene.area);
        child->setFocusPolicy(Qt::StrongFocus);
        child->show();
        attachThemedContextMenu(child, [&scene] { return scene.rows(QStringLiteral("Child")); });
        child->setFocus();
        // The key reaches the area first when the child does not take it.
        QTest::keyClick(scene.area, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(openMenu());
        QCOMPARE(openMenu()->actions()[1]->text(), QStringLiteral("Child first"));
    }

    void escapeChoosesNothing()
    {
        ContextScene scene;
        QTest::keyClick(scene.area, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!openMenu());
        // Choices are delivered through the event loop, so without this step the check below would
        // pass even if Escape had queued a handler.
        QCoreApplication::processEvents();
        QVERIFY(scene.ran.isEmpty());
    }

    void plainLeftClickOpensNothing()
    {
        ContextScene scene;
        QTest::mouseClick(scene.area, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!openMenu());
        // Zero builds shows that the builder was not even asked, which is stronger than no menu
        // being visible.
        QCOMPARE(scene.builds, 0);
    }

    void menuButtonOpensBelowItself_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left click") << int(Qt::LeftButton);
        QTest::newRow("right click") << int(Qt::RightButton);
    }
    void menuButtonOpensBelowItself()
    {
        QFETCH(int, button);
        ContextScene scene;
        // A press without a release is enough to open the menu, with the right button as well as
        // the left.
        QTest::mousePress(scene.button, Qt::MouseButton(button), {}, scene.button->rect().center());
        ThemedMenu *menu = openThemedMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Button first"));
        // The menu lines up with the button's left edge and leaves 2 px below it. For a button 30
        // px high, that is y 32 in the button's coordinates.
        QCOMPARE(menu->pos(), scene.button->mapToGlobal(QPoint(0, scene.button->height() + 2)));
        QCOMPARE(menu->highlightState().mode(), ThemedMenuHighlightState::Mode::waiting);
        // The button stays pressed in for as long as its menu is open and comes up again when the
        // menu closes.
        QVERIFY(scene.button->isDown());
        menu->close();
        QVERIFY(!scene.button->isDown());
    }

    // The button lies inside the area, so a context menu request on it could reach either menu.
    // The button's own menu has to open, and below the button rather than at the pointer as in the
    // area.
    void nestedMenuButtonKeepsItsMenu()
    {
        ContextScene scene;
        scene.rightClick(scene.button, scene.button->rect().center());
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Button first"));
        QCOMPARE(menu->pos(), scene.button->mapToGlobal(QPoint(0, scene.button->height() + 2)));
    }

    void menuButtonFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("alt+down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    }
    void menuButtonFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ContextScene scene;
        // Moves the focus away from the area, which the scene focused last, so the keys act on the
        // button in its normal state.
        scene.button->setFocus();
        QTest::keyClick(scene.button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        ThemedMenu *menu = openThemedMenu();
        QVERIFY(menu);
        QCOMPARE(highlightedRows(*menu), QStringList{QStringLiteral("Button first")});
        // The opening highlights the first row, so one Down moves to the second and Space chooses
        // it. The handler's record confirms that the highlight and the chosen row agree.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Space);
        QCoreApplication::processEvents();
        QCOMPARE(scene.ran, QStringList{QStringLiteral("Button second")});
    }

    // In a mirrored layout the menu's right edge lines up with the button's right edge, while the
    // 2 px gap below stays the same.
    void menuButtonRightToLeft()
    {
        ContextScene scene(Theme::defaultTheme(), Qt::RightToLeft);
        scene.button->openFromKeyboard();
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QVERIFY(menu->isRightToLeft());
        const QPoint buttonBottomRight = scene.button->mapToGlobal(QPoint(scene.button->width(), 0));
        // QRect::right() is the last pixel inside the rectangle, whereas the mapped point lies one
        // past the button's last pixel. With a button ending at x 280, the menu's right() is 279,
        // so 1 is added.
        QCOMPARE(menu->geometry().right() + 1, buttonBottomRight.x());
        QCOMPARE(menu->y(), scene.button->mapToGlobal(QPoint(0, scene.button->height() + 2)).y());
    }

    void nativeThemeGivesAPlainMenu()
    {
        Theme native = Theme::defaultTheme();
        native.native = true;
        ContextScene scene(native);
        scene.rightClick(scene.area, QPoint(5, 5));
        QMenu *menu = openMenu();
        QVERIFY(menu);
        // A failed cast shows that this is an ordinary QMenu. It still has to open at the pointer
        // and, from the keyboard, start on the first enabled row.
        QVERIFY(!qobject_cast<ThemedMenu *>(menu));
        QCOMPARE(menu->pos(), scene.area->mapToGlobal(QPoint(5, 5)));
        menu->close();
        QTest::keyClick(scene.area, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(openMenu()->activeAction()->text(), QStringLiteral("Area first"));
    }
};

TICKWELL_TEST(ThemedContextMenuTest)

#include "ThemedContextMenuTest.moc"
