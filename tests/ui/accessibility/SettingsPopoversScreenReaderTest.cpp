/*
 * Opens the Add popover of a WorkFromHomeRowsView and checks what the accessibility interfaces
 * report of it. The view is built on preferences, a service and a binder that are set up first,
 * then shown and activated. Each round presses the button through its accessible action, checks
 * the popover's role, name and place in the window's tree, and closes it with Escape, so the
 * second round starts from a closed popover again.
 */
#include "AccessibleTree.h"
#include "EphemeralDefaults.h"
#include "FakeAccessibilityBus.h"
#include "RecordingSettingsServices.h"
#include "TestRegistry.h"
#include "ui/settings/AddNetworkPopup.h"
#include "ui/settings/SettingsBinder.h"
#include "ui/settings/WorkFromHomeRowsView.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedButton.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPointer>
#include <QTest>

// What a screen reader meets around the settings' popovers.
class SettingsPopoversScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase() { QApplication::setStyle(new ThemeStyle); }

    // While the office network's Add popover shows, a screen reader walking the window meets it as
    // a named dialog right after the button that opened it, and the button stays a button it can
    // press. Twice in a row.
    void theAddNetworkPopoverIsInTheTreeBesideItsButton()
    {
        // Locals are destroyed in reverse order, so the view goes before the binder, service and
        // preferences it was given.
        EphemeralDefaults defaults;
        Preferences prefs{LaunchEnvironment{}};
        // Both settings are in place before the view is constructed from them.
        prefs.setWfhAutoDetect(true);
        prefs.setOfficeSSIDs({QStringLiteral("HQ")});
        FakeWorkFromHome service{prefs};
        SettingsBinder binder;
        WorkFromHomeRowsView view(prefs, service, binder);
        applyThemeRoot(&view, Theme::defaultTheme());
        view.resize(480, 200);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QWidget *opener = view.addButton();
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(isPressableButton(QAccessible::queryAccessibleInterface(opener)));
        for (int round = 1; round <= 2; ++round) {
            // The press goes through the accessible action interface, as a screen reader's would,
            // not through a mouse or key event.
            QAccessible::queryAccessibleInterface(opener)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            // Read once, straight after the press: the popup has to exist by now, and only its
            // becoming visible is waited for. The QPointer turns null if the popup is deleted.
            QPointer<QWidget> popup = view.addPopup();
            QTRY_VERIFY(popup && popup->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(popup));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(popup);
            // Built before the checks so that a failure shows the role, as its enum number, and
            // the name that were really found.
            const QString step = QStringLiteral("round %1: the popover reads as role %2 named \"%3\"")
                                     .arg(round)
                                     .arg(int(face->role()))
                                     .arg(face->text(QAccessible::Name));
            QVERIFY2(face->role() == QAccessible::Dialog, qPrintable(step));
            QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(step));
            QVERIFY2(reachesInTheTree(window, face), qPrintable(step + QStringLiteral(", not in the window's tree")));
            QVERIFY2(listedRightAfter(face, QAccessible::queryAccessibleInterface(opener)),
                     qPrintable(step + QStringLiteral(", not beside its button")));
            QVERIFY(isPressableButton(QAccessible::queryAccessibleInterface(opener)));
            QTest::keyClick(popup, Qt::Key_Escape);
            // Closing may either delete the popup or just hide it; both count as gone.
            QTRY_VERIFY(!popup || !popup->isVisible());
            QVERIFY(isPressableButton(QAccessible::queryAccessibleInterface(opener)));
        }
    }
};

TICKWELL_TEST(SettingsPopoversScreenReaderTest)
#include "SettingsPopoversScreenReaderTest.moc"
