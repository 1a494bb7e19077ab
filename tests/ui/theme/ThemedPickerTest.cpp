/*
 * Tests ThemedPicker with both of its controls, the themed face with its own menu and the
 * QComboBox of a native theme. PickerScene puts a picker with three sizes in an active window, and
 * the tests open it by mouse, key or accessibility action and follow a choice from the menu to the
 * selection, the label and the chosen signal. Choices made in the themed menu arrive through the
 * event loop, while opening and closing are visible at once. The accessible name, value and text
 * have to follow the same selection.
 */
#include "AccessibilityAudit.h"
#include "MenuTesting.h"
#include "TestRegistry.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/ThemedPickerFace.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace MenuTesting;

namespace {

// Each option pairs a stored value with the label shown for it. The tests count on the order: s is
// 0, m is 1, l is 2.
ThemedPickerOptions sizes()
{
    return ThemedPickerOptions({{QStringLiteral("s"), QStringLiteral("Small")},
                                {QStringLiteral("m"), QStringLiteral("Medium")},
                                {QStringLiteral("l"), QStringLiteral("Large")}});
}

// A shown window holding a button before the picker (for Tab) and the picker.
struct PickerScene {
    // The selection is not checked against the options, and tests pass a value such as xl to get a
    // picker with no matching choice. The window owns both widgets through its layout.
    explicit PickerScene(const QVariant &selection, const QString &title = QStringLiteral("Text size"),
                         bool native = false)
    {
        window.setGeometry(100, 100, 360, 120);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(picker);
        picker->setTitle(title);
        picker->setOptions(sizes());
        picker->setSelection(selection);
        Theme theme = Theme::defaultTheme();
        theme.native = native;
        applyThemeRoot(&window, theme);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Null when the native theme uses a combo box. A theme change can replace the control, so
    // tests ask again instead of keeping the pointer.
    ThemedPickerFace *face() const { return qobject_cast<ThemedPickerFace *>(picker->control()); }

    QWidget window;
    QWidget *before = new QWidget;
    ThemedPicker *picker = new ThemedPicker;
};

// Lists the labels in menu order, so a comparison with a one-element list also shows that no other
// row is checked.
QStringList checkedRows(const QMenu &menu)
{
    QStringList rows;
    for (QAction *action : menu.actions()) {
        if (action->isChecked())
            rows.append(action->text());
    }
    return rows;
}

} // namespace

class ThemedPickerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(new ThemeStyle); }
    void cleanup() { closeOpenMenus(); }

    void clickOpensTheThemedMenuOverTheFace()
    {
        PickerScene scene(QStringLiteral("m"));
        ThemedPickerFace *face = scene.face();
        QVERIFY(face);
        QCOMPARE(face->currentLabel(), QStringLiteral("Medium"));
        // The press alone opens the menu; no release is sent.
        QTest::mousePress(face, Qt::LeftButton, {}, face->rect().center());
        ThemedMenu *menu = openThemedMenu();
        QVERIFY(menu);
        QVERIFY(menu->reservesLeadingMark());
        QCOMPARE(checkedRows(*menu), QStringList{QStringLiteral("Medium")});
        QVERIFY(highlightedRows(*menu).isEmpty());
        // The checked row lies over the face, its title where the face's label starts.
        QAction *checked = menu->actions()[1];
        // actionGeometry() is relative to the menu, so the menu's position is added to compare it
        // with the face on the screen.
        const QRect row = menu->actionGeometry(checked).translated(menu->pos());
        const QPoint faceTop = face->mapToGlobal(QPoint(0, 0));
        // Compares the vertical centers. Halving whole pixel heights can round differently on the
        // two sides, hence the tolerance of 1 px.
        QVERIFY(qAbs(row.center().y() - (faceTop.y() + face->height() / 2)) <= 1);
        // Both offsets are cut to whole pixels before they are added, so the title and the label
        // have to start in the same column.
        QCOMPARE(row.x() + int(menu->titleOffset(checked)), faceTop.x() + int(face->labelStart()));
    }

    void selectionMatchingNoOptionShowsNone()
    {
        PickerScene scene(QStringLiteral("xl"));
        // An unknown value is kept as the selection but has no index and no label.
        QCOMPARE(scene.picker->selectedIndex(), -1);
        QCOMPARE(scene.picker->selectedLabel(), QString());
        QCOMPARE(scene.face()->currentLabel(), QString());
        scene.face()->openFromKeyboard();
        ThemedMenu *menu = openThemedMenu();
        QVERIFY(menu);
        QVERIFY(checkedRows(*menu).isEmpty());
        // Nothing to start on but the first row; the selection stays until the user chooses.
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("Small"));
        // Opening and cancelling must not replace the unknown value with the row the highlight
        // started on.
        QTest::keyClick(menu, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(scene.picker->selection(), QVariant(QStringLiteral("xl")));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(scene.face());
        QCOMPARE(face->text(QAccessible::Value), QString());
        // Never nameless: the title stands in for the missing choice.
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Text size"));
    }

    void nativeComboShowsNoneToo()
    {
        PickerScene scene(QStringLiteral("xl"), QStringLiteral("Text size"), true);
        auto *combo = qobject_cast<QComboBox *>(scene.picker->control());
        QVERIFY(combo);
        // QComboBox tends to select its first entry as it is filled, so the empty choice has to be
        // set on purpose. All three options are still there.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->count(), 3);
        scene.picker->setSelection(QStringLiteral("l"));
        // A later selection that does match reaches the existing combo box: l is the third option,
        // index 2.
        QCOMPARE(combo->currentIndex(), 2);
    }

    void choosingTheCurrentValueWritesItAgain()
    {
        PickerScene scene(QStringLiteral("m"));
        QSignalSpy chosen(scene.picker, &ThemedPicker::chosen);
        scene.face()->setFocus(Qt::TabFocusReason);
        // The keyboard opening starts on the checked row, so Return alone chooses the value that
        // is already selected.
        QTest::keyClick(scene.face(), Qt::Key_Space);
        ThemedMenu *menu = openThemedMenu();
        QVERIFY(menu);
        QCOMPARE(highlightedRows(*menu), QStringList{QStringLiteral("Medium")});
        QTest::keyClick(menu, Qt::Key_Return);
        // The menu has closed, but the signal waits for the event loop.
        QCOMPARE(chosen.size(), 0);
        QCoreApplication::processEvents();
        // Choosing the same value still emits, so a listener can store it again.
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0], QVariant(QStringLiteral("m")));

        // Another row: the selection follows.
        QTest::keyClick(scene.face(), Qt::Key_Return);
        // The menu opens on Medium, the current value, and one Down moves to Large.
        QTest::keyClick(openMenu(), Qt::Key_Down);
        QTest::keyClick(openMenu(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[1][0], QVariant(QStringLiteral("l")));
        QCOMPARE(scene.picker->selection(), QVariant(QStringLiteral("l")));
        QCOMPARE(scene.face()->currentLabel(), QStringLiteral("Large"));
    }

    void keyboardOpensEveryTime_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("alt+down") << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::newRow("f4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    }
    void keyboardOpensEveryTime()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        PickerScene scene(QStringLiteral("s"));
        QSignalSpy chosen(scene.picker, &ThemedPicker::chosen);
        scene.face()->setFocus(Qt::TabFocusReason);
        // The second round shows that closing the menu leaves the face ready to open again, with
        // the focus still in place.
        for (int opening = 0; opening < 2; ++opening) {
            QTest::keyClick(scene.face(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QVERIFY(openThemedMenu());
            QTest::keyClick(openMenu(), Qt::Key_Escape);
            QVERIFY(!openMenu());
        }
        // Lets a wrongly queued choice arrive before the signals are counted.
        QCoreApplication::processEvents();
        QCOMPARE(chosen.size(), 0);
    }

    void nativeThemeUsesAComboBox()
    {
        PickerScene scene(QStringLiteral("m"), QStringLiteral("Text size"), true);
        auto *combo = qobject_cast<QComboBox *>(scene.picker->control());
        QVERIFY(combo);
        // The control is a combo box, so the cast to a face gives null.
        QVERIFY(!scene.face());
        QCOMPARE(combo->currentText(), QStringLiteral("Medium"));
        QSignalSpy chosen(scene.picker, &ThemedPicker::chosen);
        // A user's choice of the current entry writes it again, like the themed face.
        emit combo->activated(1);
        // activated() stands for a user's choice, also of the entry that is already current. Index
        // 1 is m, and the signal arrives without processing events.
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0], QVariant(QStringLiteral("m")));

        // A new root theme swaps the control.
        applyThemeRoot(&scene.window, Theme::defaultTheme());
        // The control may be replaced a little later, so this retries and asks for the face each
        // time. The combo pointer from before the change is not used again.
        QTRY_VERIFY(scene.face());
        QCOMPARE(scene.face()->currentLabel(), QStringLiteral("Medium"));
    }

    void titleAndSpacing_data()
    {
        QTest::addColumn<bool>("fillsWidth");
        QTest::newRow("natural") << false;
        QTest::newRow("fills the width") << true;
    }
    void titleAndSpacing()
    {
        QFETCH(bool, fillsWidth);
        PickerScene scene(QStringLiteral("m"));
        scene.picker->setFillsWidth(fillsWidth);
        QWidget *control = scene.picker->control();
        // The title is the QLabel inside the picker. It is looked up once and checked again after
        // the title has been removed.
        auto *title = scene.picker->findChild<QLabel *>();
        // Forces the pending layout to run, so that the geometry read below belongs to the new
        // setting.
        scene.picker->layout()->activate();
        QCOMPARE(control->geometry().right(), scene.picker->rect().right());
        QCOMPARE(title->geometry().left(), 0);
        // right() is the title's last pixel, so the difference is one more than the gap. If the
        // minimum were 8, a title ending at 99 and a control at 108 differ by 9, which is a gap of
        // exactly 8 and passes.
        QVERIFY(control->geometry().left() - title->geometry().right() > ThemedPicker::minimumSpacing);
        if (fillsWidth) {
            // When filling, the control takes all the room up to the smallest gap. Otherwise it
            // keeps its preferred width and the spare room lies between the two.
            QCOMPARE(control->x() - (title->geometry().right() + 1), ThemedPicker::minimumSpacing);
            QVERIFY(control->width() > control->sizeHint().width());
        } else {
            QCOMPARE(control->width(), control->sizeHint().width());
        }
        // Filling the width must not stretch the height.
        QCOMPARE(control->height(), control->sizeHint().height());

        // Without a title, only the control.
        scene.picker->setTitle(QString());
        QVERIFY(title->isHidden());
    }

    void accessibleAsAComboBox()
    {
        PickerScene scene(QStringLiteral("m"));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(scene.face());
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::ComboBox);
        // Named by what it chooses, labelled by the title; the choice is its value and its text,
        // which the bridge passes on where it drops a worded value.
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Text size"));
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("Medium"));
        // The description stays empty, so the title is not read out twice.
        QCOMPARE(face->text(QAccessible::Description), QString());
        QAccessibleTextInterface *text = face->textInterface();
        QVERIFY(text);
        // The text interface has to cover the whole choice from position 0 to its character count.
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Medium"));
        // Each relation is a pair of an interface and its kind, so first is the title label
        // itself, which has to carry the title as its name.
        const auto labels = face->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].first->text(QAccessible::Name), QStringLiteral("Text size"));
        // Without a title, by the name its owner gave the picker.
        scene.picker->setTitle(QString());
        scene.picker->setAccessibleName(QStringLiteral("Client"));
        // The interface obtained before the change answers with the new name, so names are worked
        // out when asked for and not stored.
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Client"));
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("Medium"));
        // The hidden title must not stay behind as a label.
        QVERIFY(face->relations(QAccessible::Label).isEmpty());
        // Without either, by the choice: never nameless.
        scene.picker->setAccessibleName(QString());
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Medium"));

        QAccessibleActionInterface *actions = face->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        // Pressing through accessibility opens the menu as a key does, with the checked row
        // highlighted, because there is no pointer move to wait for.
        actions->doAction(QAccessibleActionInterface::pressAction());
        ThemedMenu *menu = openThemedMenu();
        QVERIFY(menu);
        QCOMPARE(highlightedRows(*menu), QStringList{QStringLiteral("Medium")});
    }

    // The choice reaches screen readers through the text, which the Linux bridge passes on (it
    // drops a worded value), also after a choice by keyboard.
    void theChoiceReachesScreenReaders()
    {
        PickerScene scene(QStringLiteral("s"));
        // The findings are joined into the failure message, one on each line, so a failed run
        // names the problems.
        QVERIFY2(AccessibilityAudit::findings(&scene.window).isEmpty(),
                 qPrintable(AccessibilityAudit::findings(&scene.window).join(QLatin1Char('\n'))));
        scene.face()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(scene.face(), Qt::Key_Space);
        // From Small, the current value, one Down leads to Medium.
        QTest::keyClick(openMenu(), Qt::Key_Down);
        QTest::keyClick(openMenu(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(scene.face())->textInterface();
        QVERIFY(text);
        // An end of -1 stands for the end of the text.
        QCOMPARE(text->text(0, -1), QStringLiteral("Medium"));
        QVERIFY(AccessibilityAudit::findings(&scene.window).isEmpty());
    }

    void ringOnlyAfterTab()
    {
        PickerScene scene(QStringLiteral("m"));
        // The visibility flag is shared by the whole process, so an earlier test that used the
        // keyboard could have left it on.
        KeyboardFocusVisibility::shared().setVisible(false);
        QTest::mouseClick(scene.face(), Qt::LeftButton);
        // The click opened the menu, which has to go before the face is examined on its own.
        closeOpenMenus();
        QVERIFY(!FocusRing::isShown(*scene.face()));
        // A plain QWidget takes no focus by default, so it needs a policy before Tab can start
        // from it.
        scene.before->setFocusPolicy(Qt::StrongFocus);
        scene.before->setFocus();
        QTest::keyClick(scene.before, Qt::Key_Tab);
        QVERIFY(scene.face()->hasFocus());
        // The same face had no ring after the mouse click, so the difference comes from how the
        // focus arrived.
        QVERIFY(FocusRing::isShown(*scene.face()));
        QCOMPARE(scene.face()->focusColor().resolve(Theme::defaultTheme(), ColorScheme::dark),
                 Theme::defaultTheme().readableAccent(ColorScheme::dark));
    }

    void noOptionsOpenNothing()
    {
        PickerScene scene(QStringLiteral("m"));
        // The selection m stays while its options go, which leaves the face with nothing to list.
        // Neither a key opening nor a press may show an empty menu.
        scene.picker->setOptions({});
        scene.face()->openFromKeyboard();
        QTest::mousePress(scene.face(), Qt::LeftButton, {}, scene.face()->rect().center());
        QVERIFY(!openMenu());
    }
};

TICKWELL_TEST(ThemedPickerTest)

#include "ThemedPickerTest.moc"
