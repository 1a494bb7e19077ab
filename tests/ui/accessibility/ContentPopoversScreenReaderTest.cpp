#include "AccessibleEventRecorder.h"
#include "DayScene.h"
#include "FakeAccessibilityBus.h"
#include "AccessibleTree.h"
#include "FakeSyncProvider.h"
#include "RecordingEntryEditorHost.h"
#include "TestRegistry.h"
#include "ui/day/ContentBottomBar.h"
#include "ui/day/ContentHeaderBar.h"
#include "ui/day/MenuContentView.h"
#include "ui/day/SyncStatusControl.h"
#include "ui/day/SyncStatusPopup.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedButton.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

enum class Popover { summary, sync };
enum class Opening { key, pressAction };
enum class Closing { escape, clickOutside };

// The main window's day content, shown and active, with Harvest connected so that its sync
// indicator shows.
struct ShownDay {
    DayScene day;
    RecordingEntryEditorHost host;
    QWidget window;
    MenuContentView *content = nullptr;

    bool show()
    {
        FakeSyncProvider &provider = day.f.provider();
        provider.kindValue = SyncProviderKind::harvest;
        provider.connected = true;
        provider.lastSyncedAtValue = DayScene::at(13, 59);
        ContentViewServices services;
        services.environment.timings = ViewModeTimings::zero();
        services.editorHost = &host;
        services.mainWindowVisible = [] { return true; };
        content = new MenuContentView(day.model(), ContentPresentation::mainWindow, std::move(services), &window);
        window.resize(760, 600);
        content->resize(window.size());
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        content->contentDidShow();
        return true;
    }

    QWidget *opener(Popover popover) const
    {
        return popover == Popover::summary ? static_cast<QWidget *>(content->findChild<ContentHeaderBar *>()->infoButton())
                                           : content->bottomBar()->syncStatus();
    }
    QWidget *popup(Popover popover) const
    {
        return popover == Popover::summary ? content->findChild<QWidget *>(QStringLiteral("summary.popover"))
                                           : content->bottomBar()->syncStatus()->popup();
    }
};

} // namespace

Q_DECLARE_METATYPE(Popover)
Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(Closing)

// What a screen reader meets around the day content's popovers.
class ContentPopoversScreenReaderTest : public QObject
{
    Q_OBJECT

    FakeAccessibilityBus m_bus;

private slots:
    void initTestCase() { QApplication::setStyle(new ThemeStyle); }

    // When the summary or the sync status popover closes, the keyboard goes back to the button
    // that opened it, and a screen reader hears that button as the last focus, not the control the
    // window had focused before nor the window. Opened by key or by the press action of a screen
    // reader or switch access, closed by Escape or by a click outside; twice in a row.
    void closingAPopoverGivesTheFocusBackToItsButton_data()
    {
        QTest::addColumn<Popover>("popover");
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<Closing>("closing");
        for (const auto &[popover, popoverName] : {std::pair{Popover::summary, "summary"}, {Popover::sync, "sync"}}) {
            for (const auto &[opening, openingName] :
                 {std::pair{Opening::key, "key"}, {Opening::pressAction, "press action"}}) {
                for (const auto &[closing, closingName] :
                     {std::pair{Closing::escape, "Escape"}, {Closing::clickOutside, "click outside"}})
                    QTest::addRow("%s, %s, %s", popoverName, openingName, closingName) << popover << opening
                                                                                        << closing;
            }
        }
    }
    void closingAPopoverGivesTheFocusBackToItsButton()
    {
        QFETCH(Popover, popover);
        QFETCH(Opening, opening);
        QFETCH(Closing, closing);
        ShownDay shown;
        QVERIFY(shown.show());
        QWidget *opener = shown.opener(popover);
        QVERIFY(opener && opener->isVisible());
        // The keyboard starts elsewhere in the window, as after a Tab through the toolbar.
        auto *elsewhere = shown.content->findChild<QWidget *>(QStringLiteral("toolbar.viewMode"));
        QVERIFY(elsewhere && elsewhere != opener);
        for (int round = 1; round <= 2; ++round) {
            elsewhere->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), elsewhere);
            AccessibleEventRecorder recorder;
            if (opening == Opening::pressAction) {
                QAccessible::queryAccessibleInterface(opener)->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
            } else {
                opener->setFocus(Qt::TabFocusReason);
                QTest::keyClick(opener, Qt::Key_Space);
            }
            QPointer<QWidget> popup = shown.popup(popover);
            QTRY_VERIFY(popup && popup->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(popup));
            if (closing == Closing::clickOutside)
                QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
            else
                QTest::keyClick(popup, Qt::Key_Escape);
            QTRY_VERIFY(!popup->isVisible());
            QTRY_VERIFY2(QApplication::focusWidget() == opener,
                         qPrintable(QStringLiteral("round %1: the focus on %2")
                                        .arg(round)
                                        .arg(QApplication::focusWidget()
                                                 ? QApplication::focusWidget()->objectName()
                                                 : QStringLiteral("nothing"))));
            QTRY_VERIFY2(!recorder.events(QAccessible::Focus).isEmpty()
                             && recorder.events(QAccessible::Focus).last().object == opener,
                         qPrintable(QStringLiteral("round %1").arg(round)));
        }
    }

    // While the summary or the sync status popover shows, a screen reader walking the window meets
    // it as a named dialog right after the button that opened it, and the button stays a button it
    // can press, before, while and after. Twice in a row.
    void aPopoverIsInTheTreeBesideItsButton_data()
    {
        QTest::addColumn<Popover>("popover");
        QTest::newRow("summary") << Popover::summary;
        QTest::newRow("sync") << Popover::sync;
    }
    void aPopoverIsInTheTreeBesideItsButton()
    {
        QFETCH(Popover, popover);
        ShownDay shown;
        QVERIFY(shown.show());
        QWidget *opener = shown.opener(popover);
        QVERIFY(opener && opener->isVisible());
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&shown.window);
        QVERIFY(isPressableButton(QAccessible::queryAccessibleInterface(opener)));
        for (int round = 1; round <= 2; ++round) {
            QAccessible::queryAccessibleInterface(opener)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            QPointer<QWidget> popup = shown.popup(popover);
            QTRY_VERIFY(popup && popup->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(popup));
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(popup);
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
            QTRY_VERIFY(!popup || !popup->isVisible());
            QVERIFY(isPressableButton(QAccessible::queryAccessibleInterface(opener)));
        }
    }
};

TICKWELL_TEST(ContentPopoversScreenReaderTest)
#include "ContentPopoversScreenReaderTest.moc"
