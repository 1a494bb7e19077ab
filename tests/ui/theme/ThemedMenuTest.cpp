/*
 * Tests the themed menu itself, from the items it is filled with to the actions, sizes, row looks
 * and handlers that result. MenuScene holds one item of each kind and builds a menu from them, and
 * most tests address its rows by their fixed index. Tests that need no window inspect the menu
 * unshown, while the others pop it up and send keys or pointer moves. Choosing a row queues its
 * handler, so the record in the scene changes only after events are processed.
 */
#include "MenuTesting.h"
#include "TestRegistry.h"
#include "theme/ThemedMenuHighlightState.h"
#include "theme/ThemedMenuMetrics.h"
#include "ui/theme/NativeMenu.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedContextMenu.h"
#include "ui/theme/ThemedMenu.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace MenuTesting;

namespace {

// A menu of every kind, counting the handlers that ran.
struct MenuScene {
    // The order is part of the contract with the tests: 0 header, 1 Edit, 2 Duplicate (disabled),
    // 3 Billable (checked), 4 separator, 5 Move to with its submenu, 6 Delete. A row added in the
    // middle shifts these numbers. The handlers capture this, so the scene must outlive the menus
    // built from it.
    MenuScene()
    {
        items = {
            ThemedMenuItem::sectionHeader(QStringLiteral("Entry")),
            ThemedMenuItem::action(QStringLiteral("Edit"), [this] { ran.append(QStringLiteral("Edit")); })
                .withImage(QStringLiteral("pencil")),
            ThemedMenuItem::action(QStringLiteral("Duplicate"), [this] { ran.append(QStringLiteral("Duplicate")); })
                .enabled(false),
            ThemedMenuItem::action(QStringLiteral("Billable"), [this] { ran.append(QStringLiteral("Billable")); })
                .checked(),
            ThemedMenuItem::separator(),
            ThemedMenuItem::submenu(
                QStringLiteral("Move to"),
                {ThemedMenuItem::action(QStringLiteral("Design"), [this] { ran.append(QStringLiteral("Design")); })
                     .withProjectColor(Qt::blue)
                     .checked(),
                 ThemedMenuItem::action(QStringLiteral("Research"), [this] { ran.append(QStringLiteral("Research")); })
                     .withProjectColor(Qt::red)}),
            ThemedMenuItem::action(QStringLiteral("Delete"), [this] { ran.append(QStringLiteral("Delete")); })
                .withImage(QStringLiteral("trash"))
                .destructive(),
        };
    }

    // The caller owns the menu. Tests declare it after the scene, so it is destroyed first, while
    // the handlers' target still exists.
    std::unique_ptr<ThemedMenu> build(ThemedMenuPresentation presentation = ThemedMenuPresentation::pointer)
    {
        return std::unique_ptr<ThemedMenu>(makeThemedMenu(items, Theme::defaultTheme(), false, presentation));
    }

    QList<ThemedMenuItem> items;
    QStringList ran;
};

} // namespace

class ThemedMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(new ThemeStyle); }
    void cleanup() { closeOpenMenus(); }

    void kindsBecomeActions()
    {
        MenuScene scene;
        const auto menu = scene.build();
        QVERIFY(!menu->isVisible());
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 7);
        QAction *header = actions[0];
        QCOMPARE(header->text(), QStringLiteral("Entry"));
        QVERIFY(!header->isEnabled());
        // The header is a disabled action that carries text, not a QMenu section, which Qt would
        // treat as a separator.
        QVERIFY(!header->isSeparator());
        QVERIFY(actions[1]->isEnabled());
        QVERIFY(!actions[1]->isChecked());
        QVERIFY(!actions[2]->isEnabled());
        QVERIFY(actions[3]->isCheckable());
        QVERIFY(actions[3]->isChecked());
        QVERIFY(actions[4]->isSeparator());
        // The cast also confirms that nested items become a ThemedMenu and not a plain QMenu.
        auto *submenu = qobject_cast<ThemedMenu *>(QMenu::menuInAction(actions[5]));
        QVERIFY(submenu);
        QCOMPARE(actions[5]->text(), QStringLiteral("Move to"));
        QCOMPARE(submenu->actions().size(), 2);
        QVERIFY(submenu->actions()[0]->isChecked());
        // The submenu shares the tree's highlight and keeps a mark column for its checked row.
        QCOMPARE(&submenu->highlightState(), &menu->highlightState());
        QVERIFY(submenu->reservesLeadingMark());
        // Billable is checked in this menu as well, yet no mark column is reserved. A checked row
        // in the top menu is thus not enough to turn it on, unlike in the submenu.
        QVERIFY(!menu->reservesLeadingMark());
        QCOMPARE(menu->itemOf(actions[6])->isDestructive, true);
        QVERIFY(!actions[6]->icon().isNull());
    }

    void titlesStayLiteral()
    {
        const std::unique_ptr<ThemedMenu> menu(makeThemedMenu({ThemedMenuItem::action(QStringLiteral("R&D"), [] {})},
                                                              Theme::defaultTheme(), false,
                                                              ThemedMenuPresentation::pointer));
        QAction *row = menu->actions().value(0);
        // "&D" is no mnemonic: the row reads "R&D" and Alt+D or D chooses nothing.
        QCOMPARE(menu->itemOf(row)->title, QStringLiteral("R&D"));
        // QMenu reads a single & in an action's text as the mark of a shortcut key. The action's
        // text is therefore checked apart from the item's title, which keeps the ampersand as
        // written.
        QCOMPARE(QKeySequence::mnemonic(row->text()), QKeySequence());
    }

    void rowsAddedByOtherMeansKeepTheStandardLook()
    {
        MenuScene scene;
        const auto menu = scene.build();
        QAction *added = menu->addAction(QStringLiteral("Added by hand"));
        // Only rows made from items have an item. For this action itemOf() gives null, as it does
        // for separators, so code that reads it has to tell the two apart.
        QVERIFY(!menu->itemOf(added));
        // Measured and drawn by the standard style, never squeezed into a separator.
        const QRect geometry = menu->actionGeometry(added);
        QVERIFY2(geometry.height() > ThemedMenuMetrics::separatorHeight,
                 qPrintable(QString::number(geometry.height())));
        // Grabbing renders the whole menu, which takes the drawing code through a row without an
        // item.
        QVERIFY(!menu->grab().isNull());
    }

    void refillingReplacesEveryRow()
    {
        MenuScene scene;
        const auto menu = scene.build();
        // A QPointer turns null when its object is destroyed. The check after setItems() runs
        // without processing events, so the old submenu has to be deleted at once and not later.
        QPointer<QMenu> oldSubmenu = QMenu::menuInAction(menu->actions()[5]);
        menu->setItems({}, false);
        QVERIFY(menu->actions().isEmpty());
        QVERIFY(!oldSubmenu);
        // A menu without rows keeps a width of 61 instead of shrinking to nothing.
        QCOMPARE(menu->rowWidth(), 61);

        // With no other rows around them, both separators remain as actions but take up no space.
        menu->setItems({ThemedMenuItem::separator(), ThemedMenuItem::separator()}, false);
        QCOMPARE(menu->actions().size(), 2);
        for (QAction *action : menu->actions()) {
            QVERIFY(action->isSeparator());
            QVERIFY(!menu->itemOf(action));
            // Collapsed: nothing to draw.
            QVERIFY(menu->actionGeometry(action).isEmpty());
        }
    }

    void rowsShareTheMenusWidth()
    {
        MenuScene scene;
        const auto menu = scene.build();
        const QFontMetricsF rowMetrics(menu->rowFont());
        const QFontMetricsF headerMetrics(menu->headerFont());
        // The expected width comes from the same metrics functions the menu is meant to use, fed
        // with the menu's own fonts, so the test holds for any font on the machine.
        QCOMPARE(menu->rowWidth(), ThemedMenuMetrics::menuWidth(scene.items, rowMetrics, headerMetrics, false));
        for (QAction *action : menu->actions()) {
            const QRect geometry = menu->actionGeometry(action);
            QCOMPARE(geometry.width(), menu->rowWidth());
            const auto *item = menu->itemOf(action);
            // A missing item means a separator here, since this menu has no rows added by hand.
            // The one at index 4 lies between other rows and keeps its full height.
            const int height = !item ? ThemedMenuMetrics::separatorHeight
                               : item->kind == ThemedMenuItem::Kind::sectionHeader
                                   ? ThemedMenuMetrics::headerHeight(headerMetrics)
                                   : ThemedMenuMetrics::rowHeight(rowMetrics);
            QCOMPARE(geometry.height(), height);
        }
        // The last argument is true for the submenu because its checked row reserves the mark
        // column, which adds to the width. The top menu was measured with false.
        auto *submenu = qobject_cast<ThemedMenu *>(QMenu::menuInAction(menu->actions()[5]));
        QCOMPARE(submenu->rowWidth(),
                 ThemedMenuMetrics::menuWidth(scene.items[5].children, rowMetrics, headerMetrics, true));
    }

    void handlerRunsAfterTheMenuClosed()
    {
        MenuScene scene;
        const auto menu = scene.build();
        menu->actions()[1]->trigger();
        // Triggering only queues the handler, so it can run after the menu has closed.
        QVERIFY(scene.ran.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(scene.ran, QStringList{QStringLiteral("Edit")});
        // A second round of events catches a handler that was queued twice.
        QCoreApplication::processEvents();
        QCOMPARE(scene.ran.size(), 1);

        // A disabled row and a submenu row never run anything.
        menu->actions()[2]->trigger();
        menu->actions()[5]->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(scene.ran.size(), 1);
    }

    void keyboardOpeningStartsOnTheFirstEnabledRow()
    {
        MenuScene scene;
        // Ownership moves from the unique_ptr to the menu, which deletes itself on close. Keeping
        // both would delete it twice.
        ThemedMenu *menu = scene.build(ThemedMenuPresentation::keyboard).release();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Tells whether the menu still exists without touching it after it is deleted.
        QPointer<ThemedMenu> alive(menu);
        popUpMenu(*menu, QPoint(100, 100), ThemedMenuPresentation::keyboard);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The checked row wins over the first enabled one.
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("Billable"));
        QCOMPARE(highlightedRows(*menu), QStringList{QStringLiteral("Billable")});
        // Row 2, Duplicate, is disabled, so Up goes from row 3 past it to row 1.
        QTest::keyClick(menu, Qt::Key_Up);
        QCOMPARE(highlightedRows(*menu), QStringList{QStringLiteral("Edit")});
        QTest::keyClick(menu, Qt::Key_Return);
        // Closing schedules the deletion for later, so the pointer can still be used here.
        QVERIFY(!menu->isVisible());
        QVERIFY(scene.ran.isEmpty());
        // The handler has to run even though the menu is on its way out.
        QCoreApplication::processEvents();
        QCOMPARE(scene.ran, QStringList{QStringLiteral("Edit")});
        // The deletion happens in the event loop, so this keeps processing events until the
        // pointer is null.
        QTRY_VERIFY(!alive);
    }

    void spaceChoosesAndEscapeDoesNot_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("ran");
        // The menu opens on its checked row, so Space and Enter choose Billable without any arrow
        // key. Escape closes the menu too, but leaves the record empty.
        QTest::newRow("space") << int(Qt::Key_Space) << QStringList{QStringLiteral("Billable")};
        QTest::newRow("enter") << int(Qt::Key_Enter) << QStringList{QStringLiteral("Billable")};
        QTest::newRow("escape") << int(Qt::Key_Escape) << QStringList{};
    }
    void spaceChoosesAndEscapeDoesNot()
    {
        QFETCH(int, key);
        QFETCH(QStringList, ran);
        MenuScene scene;
        const auto menu = scene.build(ThemedMenuPresentation::keyboard);
        popUpMenu(*menu, QPoint(100, 100), ThemedMenuPresentation::keyboard);
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        QTest::keyClick(menu.get(), Qt::Key(key));
        QVERIFY(!menu->isVisible());
        // Run for Escape as well, so a handler queued by mistake would show up in the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(scene.ran, ran);
    }

    void pointerHighlightWaitsForAMove()
    {
        MenuScene scene;
        const auto menu = scene.build(ThemedMenuPresentation::pointer);
        popUpMenu(*menu, QPoint(100, 100), ThemedMenuPresentation::pointer);
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        // The global point remembered at opening. Moves are measured from it, so the test reads it
        // back instead of assuming where the pointer is.
        const QPointF opening = menu->highlightState().openingPointerLocation();
        QVERIFY(highlightedRows(*menu).isEmpty());

        // Resting within 1 px of the opening point over a row highlights nothing.
        QAction *edit = menu->actions()[1];
        const QPoint onEdit = menu->actionGeometry(edit).center();
        // The local position is the middle of Edit, while the global one is just 1 px from the
        // opening point. The two disagree on purpose: the event is over a row, yet the pointer has
        // hardly moved.
        QMouseEvent still(QEvent::MouseMove, QPointF(onEdit), opening + QPointF(1, 0), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(menu.get(), &still);
        QCOMPARE(menu->highlightState().mode(), ThemedMenuHighlightState::Mode::waiting);
        QVERIFY(highlightedRows(*menu).isEmpty());

        // A real move ends the waiting, and the same spot on Edit now highlights the row.
        movePointer(*menu, onEdit);
        QCOMPARE(highlightedRows(*menu), QStringList{QStringLiteral("Edit")});
        // A disabled row never takes the hover; the pointer on it clears it.
        movePointer(*menu, menu->actionGeometry(menu->actions()[2]).center());
        QCOMPARE(menu->highlightState().hoveredRow(), nullptr);
        QVERIFY(highlightedRows(*menu).isEmpty());
        // Nor does a header.
        movePointer(*menu, menu->actionGeometry(menu->actions()[0]).center());
        QVERIFY(highlightedRows(*menu).isEmpty());
    }

    void destructiveRowLooks()
    {
        MenuScene scene;
        const auto menu = scene.build(ThemedMenuPresentation::keyboard);
        popUpMenu(*menu, QPoint(100, 100), ThemedMenuPresentation::keyboard);
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        QAction *remove = menu->actions()[6];
        // While it is not highlighted, the row's text has the destructive color and sets it apart
        // from the others.
        QCOMPARE(menu->rowLook(remove).text, ThemedMenuRowLook::Text::destructive);
        menu->setActiveAction(remove);
        // Once highlighted, the accent background takes over and the text changes to the color
        // meant for it, so the destructive color is gone.
        QCOMPARE(menu->rowLook(remove),
                 (ThemedMenuRowLook{ThemedMenuRowLook::Background::accent, ThemedMenuRowLook::Text::onAccent}));
        QCOMPARE(menu->rowLook(menu->actions()[2]).text, ThemedMenuRowLook::Text::disabled);
    }

    void openSubmenuShowsOnItsRow()
    {
        MenuScene scene;
        const auto menu = scene.build(ThemedMenuPresentation::keyboard);
        popUpMenu(*menu, QPoint(100, 100), ThemedMenuPresentation::keyboard);
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        QAction *move = menu->actions()[5];
        // The menu starts on row 3. Down passes the separator at row 4 and reaches Move to at row
        // 5.
        QTest::keyClick(menu.get(), Qt::Key_Down);
        QCOMPARE(menu->activeAction(), move);
        QCOMPARE(menu->rowLook(move).background, ThemedMenuRowLook::Background::accent);
        QTest::keyClick(menu.get(), Qt::Key_Right);
        auto *submenu = qobject_cast<ThemedMenu *>(QMenu::menuInAction(move));
        // Waits for the submenu, since it need not be visible as soon as the key is handled.
        QTRY_VERIFY(submenu->isVisible());
        // With the keyboard in the submenu, its row shows it is open there.
        QCOMPARE(menu->rowLook(move).background, ThemedMenuRowLook::Background::unemphasized);
        // Design is both the first and the checked row, so either starting rule leads here.
        QCOMPARE(highlightedRows(*submenu), QStringList{QStringLiteral("Design")});
        // Left closes only the submenu. Its row in the parent gets the accent back because the
        // keyboard has returned there.
        QTest::keyClick(submenu, Qt::Key_Left);
        QTRY_VERIFY(!submenu->isVisible());
        QCOMPARE(menu->rowLook(move).background, ThemedMenuRowLook::Background::accent);
    }

    void nativeMenuIsPlain()
    {
        MenuScene scene;
        Theme native = Theme::defaultTheme();
        native.native = true;
        // Built from the same items, so the row numbers still hold, but with plain QMenu and
        // QAction features only.
        const std::unique_ptr<QMenu> menu(makeNativeMenu(scene.items, native));
        QVERIFY(!qobject_cast<ThemedMenu *>(menu.get()));
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 7);
        QVERIFY(!actions[0]->isEnabled());
        // A plain menu has no header row of its own, so the header becomes a disabled action in
        // bold.
        QVERIFY(actions[0]->font().bold());
        QVERIFY(actions[3]->isChecked());
        QVERIFY(!actions[1]->icon().isNull());
        QVERIFY(actions[4]->isSeparator());
        QMenu *submenu = QMenu::menuInAction(actions[5]);
        QVERIFY(submenu && !qobject_cast<ThemedMenu *>(submenu));
        QCOMPARE(submenu->actions().size(), 2);
        // The native menu queues its handlers too, so callers can rely on the same timing with
        // either kind of menu.
        actions[6]->trigger();
        QVERIFY(scene.ran.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(scene.ran, QStringList{QStringLiteral("Delete")});
    }
};

TICKWELL_TEST(ThemedMenuTest)

#include "ThemedMenuTest.moc"
