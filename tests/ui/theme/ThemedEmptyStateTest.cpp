/*
 * Checks which parts of an empty state are shown for a given content and how its two actions are
 * reached. A table of contents covers the visible parts without ever showing the widget, while a
 * second test shows it in a themed window and drives it by mouse, Tab and Space. Two small helpers
 * search the widget tree, and they also return hidden children, so visibility is checked
 * separately.
 */
#include "TestRegistry.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedEmptyState.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {

// Searches all levels below the widget and includes hidden buttons, so the length of this list is
// not the number the user sees.
QList<QAbstractButton *> buttons(const QWidget &widget)
{
    return widget.findChildren<QAbstractButton *>();
}

// Returns the first label whose text matches exactly, hidden or not, and null when there is none.
// Callers that dereference the result rely on the label existing.
QLabel *labelWithText(const QWidget &widget, const QString &text)
{
    for (QLabel *label : widget.findChildren<QLabel *>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

} // namespace

class ThemedEmptyStateTest : public QObject
{
    Q_OBJECT

private slots:
    void shownParts_data()
    {
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("primaryAction");
        QTest::addColumn<bool>("secondary");
        QTest::addColumn<int>("shownButtons");
        QTest::addColumn<bool>("shownOr");
        QTest::newRow("title only") << false << false << false << false << 0 << false;
        QTest::newRow("message") << true << false << false << false << 0 << false;
        QTest::newRow("one action") << true << true << true << false << 1 << false;
        QTest::newRow("two actions") << true << true << true << true << 2 << true;
        // A button needs both a title and an action, so the primary is left out here. The
        // secondary depends on the primary being shown, so it goes too although it is complete,
        // and the count is 0.
        QTest::newRow("primary title without action") << false << true << false << true << 0 << false;
        QTest::newRow("only the secondary") << false << false << false << true << 0 << false;
    }
    void shownParts()
    {
        QFETCH(bool, message);
        QFETCH(bool, primary);
        QFETCH(bool, primaryAction);
        QFETCH(bool, secondary);
        QFETCH(int, shownButtons);
        QFETCH(bool, shownOr);
        // Title and image come first, then message, primary title, primary action, secondary title
        // and secondary action, all empty. Each flag below fills in its own part.
        EmptyStateContent content{QStringLiteral("No projects yet"), QStringLiteral("folder"), {}, {}, {}, {}, {}};
        if (message)
            content.message = QStringLiteral("Add a project to start.");
        if (primary)
            content.actionTitle = QStringLiteral("Manage Projects");
        if (primaryAction)
            content.action = [] {};
        if (secondary) {
            content.secondaryActionTitle = QStringLiteral("Set Up Sync");
            content.secondaryAction = [] {};
        }
        ThemedEmptyState state(content);
        int shown = 0;
        for (QAbstractButton *button : buttons(state))
            shown += button->isVisibleTo(&state) ? 1 : 0;
        QCOMPARE(shown, shownButtons);
        QVERIFY(labelWithText(state, QStringLiteral("No projects yet"))->isVisibleTo(&state));
        QLabel *messageLabel = labelWithText(state, QStringLiteral("Add a project to start."));
        // Without a message the label may be missing or merely hidden; both count as not shown.
        QCOMPARE(messageLabel && messageLabel->isVisibleTo(&state), message);
        // The result is dereferenced unchecked, so the OR label has to exist in every row of the
        // table. It is hidden unless both buttons are shown.
        QCOMPARE(labelWithText(state, QStringLiteral("OR"))->isVisibleTo(&state), shownOr);
    }

    void actionsRunOnActivationInTabOrder()
    {
        int primaryRuns = 0;
        int secondaryRuns = 0;
        EmptyStateContent content{QStringLiteral("No entries"),
                                  QStringLiteral("tray"),
                                  std::nullopt,
                                  QStringLiteral("Add Entry"),
                                  [&primaryRuns] { ++primaryRuns; },
                                  QStringLiteral("Import"),
                                  [&secondaryRuns] { ++secondaryRuns; }};
        ThemedEmptyState state(content);
        applyThemeRoot(&state, Theme::defaultTheme());
        state.resize(400, 300);
        state.show();
        // Focus and Tab need a window on the screen, unlike the visibility checks above.
        QVERIFY(QTest::qWaitForWindowExposed(&state));
        // Building and showing the state must not run either action.
        QCOMPARE(primaryRuns + secondaryRuns, 0);

        QAbstractButton *primary = nullptr;
        QAbstractButton *secondary = nullptr;
        // The conditional picks which pointer to assign: the button titled Add Entry becomes
        // primary, and another one becomes secondary. This works because the content gives exactly
        // two buttons.
        for (QAbstractButton *button : buttons(state))
            (button->text() == QStringLiteral("Add Entry") ? primary : secondary) = button;
        QTest::mouseClick(primary, Qt::LeftButton);
        QCOMPARE(primaryRuns, 1);
        QCOMPARE(secondaryRuns, 0);
        primary->setFocus(Qt::TabFocusReason);
        // Tab has to go from the primary straight to the secondary. Space then runs the secondary
        // action once and leaves the primary's count at 1.
        QTest::keyClick(primary, Qt::Key_Tab);
        QVERIFY(secondary->hasFocus());
        QTest::keyClick(secondary, Qt::Key_Space);
        QCOMPARE(secondaryRuns, 1);
        QCOMPARE(primaryRuns, 1);
        // The accessible name is in lower case, so it differs from the capitals on the screen.
        QCOMPARE(labelWithText(state, QStringLiteral("OR"))->accessibleName(), QStringLiteral("or"));
    }
};

TICKWELL_TEST(ThemedEmptyStateTest)
#include "ThemedEmptyStateTest.moc"
