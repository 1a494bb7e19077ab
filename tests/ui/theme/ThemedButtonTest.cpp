/*
 * Drives ThemedButton with synthetic mouse, key and focus events and checks its answers: highlight
 * strength, focus ring, clicks, accessible name and size hint. Each case but the size one builds a
 * ThemeScene first and a ButtonWindow second, so that the window, destroyed in reverse order, goes
 * before the model and theme manager. Cases that compare highlight strengths straight after an
 * event turn on reduced motion beforehand; the easing case leaves it off.
 */
#include "TestRegistry.h"
#include "ThemeScene.h"
#include "theme/KeyboardFocusVisibility.h"
#include "ui/theme/FocusRing.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedButton.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

// Lets a style be a column value: addColumn and QFETCH in the size test need it known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(ThemedButtonStyle)

namespace {

// A shown window with a leading button and the button under test.
struct ButtonWindow {
    explicit ButtonWindow(const ThemedButtonStyle &style, const QString &text = QStringLiteral("Save"))
    {
        // Adding the buttons to this layout makes them children of the window, which then deletes
        // them; nothing else here does.
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(button);
        button->setText(text);
        button->setButtonStyle(style);
        applyThemeRoot(&window, Theme::defaultTheme());
        window.show();
        window.activateWindow();
        // A widget reports hasFocus() only in the active window, so the focus and key cases rely
        // on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    ThemedButton *first = new ThemedButton(QStringLiteral("First"), ThemedButtonStyle::bordered());
    ThemedButton *button = new ThemedButton(ThemedButtonStyle::bordered());
};

} // namespace

class ThemedButtonTest : public QObject
{
    Q_OBJECT

private slots:
    // With motion reduced, each strength can be compared right after its event. Hover gives 0.04,
    // press 0.08, and release falls back to 0.04 because the pointer is still inside.
    void feedback()
    {
        ThemeScene scene;
        scene.model().setSystemReducesMotion(true);
        ButtonWindow view(ThemedButtonStyle::prominent());
        ThemedButton &button = *view.button;

        QTest::mouseMove(&button, button.rect().center());
        QTRY_VERIFY(button.isHovering());
        QCOMPARE(button.highlightOpacity(), 0.04);
        QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
        QCOMPARE(button.highlightOpacity(), 0.08);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
        QCOMPARE(button.highlightOpacity(), 0.04);
        button.setEnabled(false);
        QCOMPARE(button.highlightOpacity(), 0.0);
        // The pointer has not moved since the release, so enabling must bring the hover highlight
        // back without a new enter event.
        button.setEnabled(true);
        QCOMPARE(button.highlightOpacity(), 0.04);
    }

    void hoverEasesInWithMotion()
    {
        ThemeScene scene;
        ButtonWindow view(ThemedButtonStyle::bordered());
        ThemedButton &button = *view.button;
        const QPointF centre = QRectF(button.rect()).center();
        // The enter event is sent directly, so no event loop runs before the checks below: the
        // target is already 0.04 while the shown strength still lags behind it.
        QEnterEvent enter(centre, centre, button.mapToGlobal(centre));
        QApplication::sendEvent(&button, &enter);
        QVERIFY(button.isHovering());
        QCOMPARE(button.targetHighlightOpacity(), 0.04);
        // No pass of the event loop yet: the highlight has only begun to ease in.
        QVERIFY(button.highlightOpacity() < 0.04);
        QTRY_COMPARE(button.highlightOpacity(), 0.04);
    }

    void hoverOffShowsOnlyPress()
    {
        ThemeScene scene;
        scene.model().setSystemReducesMotion(true);
        ButtonWindow view(ThemedButtonStyle::plain(6, false));
        ThemedButton &button = *view.button;
        QTest::mouseMove(&button, button.rect().center());
        // Gives a late enter event time to arrive; without the wait, the check for no hover could
        // pass before the move was delivered.
        QTest::qWait(10);
        QVERIFY(!button.isHovering());
        QCOMPARE(button.highlightOpacity(), 0.0);
        QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
        QCOMPARE(button.highlightOpacity(), 0.08);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    }

    // The click area is the 32-pixel square, not the 20-pixel surface drawn in it. Stretched to
    // 48, a centred square starts at (48 - 32) / 2 = 8, so a click at (2, 2) misses it and the
    // count stays at 1.
    void destructiveIconTakesClicksOnItsSquare()
    {
        ThemeScene scene;
        ButtonWindow view(ThemedButtonStyle::destructiveIcon(20), QString());
        ThemedButton &button = *view.button;
        button.setSymbol(QStringLiteral("trash"));
        QCOMPARE(button.sizeHint(), QSize(32, 32));
        button.resize(32, 32);
        QSignalSpy clicks(&button, &QAbstractButton::clicked);
        // A corner of the 32 square, outside the 20-pixel surface.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(clicks.size(), 1);
        button.resize(48, 48);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(clicks.size(), 1);
    }

    void ringOnlyForKeyboardUsers()
    {
        ThemeScene scene;
        ButtonWindow view(ThemedButtonStyle::bordered());
        QTest::mouseClick(view.first, Qt::LeftButton);
        // Focus is set explicitly, so the check does not depend on whether a click on the button
        // moves the focus.
        view.first->setFocus(Qt::MouseFocusReason);
        QVERIFY(view.first->hasFocus());
        QVERIFY(!FocusRing::isShown(*view.first));

        QTest::keyClick(view.first, Qt::Key_Tab);

        QVERIFY(view.button->hasFocus());
        QVERIFY(FocusRing::isShown(*view.button));
        QVERIFY(!FocusRing::isShown(*view.first));
        // The button already has the focus from Tab; the click must hide its ring all the same.
        QTest::mouseClick(view.button, Qt::LeftButton);
        QVERIFY(!FocusRing::isShown(*view.button));
    }

    void keysActivate_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
    }
    void keysActivate()
    {
        QFETCH(int, key);
        ThemeScene scene;
        ButtonWindow view(ThemedButtonStyle::prominent());
        view.button->setFocus(Qt::TabFocusReason);
        QSignalSpy clicks(view.button, &QAbstractButton::clicked);
        QTest::keyClick(view.button, Qt::Key(key));
        QCOMPARE(clicks.size(), 1);
        // Escape must not activate, so the count stays at the one click from the key under test.
        QTest::keyClick(view.button, Qt::Key_Escape);
        QCOMPARE(clicks.size(), 1);
    }

    // The name is the accessible name if one was set, else the tooltip for an icon without text,
    // and the button's text for one that has it. The same interface is asked after each change, so
    // the name has to be worked out anew rather than kept.
    void accessibleNames()
    {
        ThemeScene scene;
        ButtonWindow view(ThemedButtonStyle::plain(6), QString());
        view.button->setSymbol(QStringLiteral("trash"));
        view.button->setToolTip(QStringLiteral("Delete entry"));
        QAccessibleInterface *icon = QAccessible::queryAccessibleInterface(view.button);
        QCOMPARE(icon->role(), QAccessible::Button);
        QCOMPARE(icon->text(QAccessible::Name), QStringLiteral("Delete entry"));
        view.button->setToolTip(QStringLiteral("Remove"));
        QCOMPARE(icon->text(QAccessible::Name), QStringLiteral("Remove"));
        // A name of its own stays, whatever the tooltip says later, as a card refreshed with the same
        // values says nothing new.
        view.button->setAccessibleName(QStringLiteral("Total this week"));
        for (const QString &tip : {QStringLiteral("5:50 of 40:00"), QStringLiteral("6:05 of 40:00")}) {
            view.button->setToolTip(tip);
            QCOMPARE(icon->text(QAccessible::Name), QStringLiteral("Total this week"));
        }
        QAccessibleInterface *text = QAccessible::queryAccessibleInterface(view.first);
        QCOMPARE(text->text(QAccessible::Name), QStringLiteral("First"));
        QVERIFY(view.button->focusPolicy() & Qt::TabFocus);
    }

    // The padding is all the width beyond the text, not the space on one side.
    void sizeFollowsStyle_data()
    {
        QTest::addColumn<ThemedButtonStyle>("style");
        QTest::addColumn<int>("padding");
        QTest::newRow("prominent") << ThemedButtonStyle::prominent() << 28;
        QTest::newRow("compact") << ThemedButtonStyle::prominent(true) << 22;
        QTest::newRow("bordered") << ThemedButtonStyle::bordered() << 24;
    }
    void sizeFollowsStyle()
    {
        QFETCH(ThemedButtonStyle, style);
        QFETCH(int, padding);
        ThemedButton button(QStringLiteral("Save"), style);
        const ThemedButtonLook look = button.look();
        // The cast drops the fraction, hence the tolerance of one pixel: a text 31.6 wide counts
        // as 31, and with a padding of 28 a hint from 58 to 60 passes.
        const int textWidth =
            int(QFontMetricsF(ThemeFonts::toQFont(*look.font)).horizontalAdvance(QStringLiteral("Save")));
        QVERIFY(qAbs(button.sizeHint().width() - (textWidth + padding)) <= 1);
    }
};

// The moc include below holds the meta-object code of the Q_OBJECT class above, so it has to
// follow the class definition.
TICKWELL_TEST(ThemedButtonTest)
#include "ThemedButtonTest.moc"
