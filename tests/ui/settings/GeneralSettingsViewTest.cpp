/*
 * Tests the general settings page against fakes for work from home, the login item and the global
 * shortcut. Scene builds the page on a fixture model, gives it the fakes through SettingsServices,
 * and makes its window active so that keys and focus work. Tests then click or press keys and read
 * three things: the controls, the preferences and what the fakes recorded. Rows that depend on
 * others are checked by whether they would be visible within the page, so their place in the
 * scrolling form does not matter.
 */
#include "AppModelFixture.h"
#include "FixedClock.h"
#include "RecordingSettingsServices.h"
#include "TestRegistry.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/WorkFromHomeRowsView.h"
#include "ui/theme/HotKeyRecorder.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"
#include "ui/theme/ThemedPicker.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QTest>

namespace {

struct Scene {
    // The defaults are those of an ordinary build; a test passes its own values to offer other
    // sync providers or to leave out the update check.
    explicit Scene(QMap<SyncProviderKind, bool> availability = syncProviderAvailability(), bool checksForUpdates = true)
    {
        SettingsServices services;
        services.workFromHome = &workFromHome;
        services.loginItem = &loginItem;
        services.hotKeyGrab = &grab;
        services.checksForUpdates = checksForUpdates;
        view = std::make_unique<GeneralSettingsView>(fixture.model, services, availability);
        applyThemeRoot(view.get(), Theme::defaultTheme());
        view->resize(540, 680);
        view->show();
        // Keyboard focus is given only within an active window, so the focus and Tab tests need
        // more than a window that is merely shown.
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
    }

    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return view->findChild<T *>(name);
    }
    // Uses the found control without a check, so the name must belong to a control that was built.
    // The same holds for shown.
    bool checked(const char *name) const { return find<QAbstractButton>(QLatin1String(name))->isChecked(); }
    bool shown(const char *name) const { return find(QLatin1String(name))->isVisibleTo(view.get()); }

    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
    AppModelFixture fixture;
    // A short name for the fixture's preferences, so it has to come after the fixture. The fakes
    // and the view below depend on it in turn, and the view is destroyed before all of them.
    Preferences &prefs = fixture.prefs;
    FakeWorkFromHome workFromHome{fixture.prefs};
    FakeLoginItem loginItem;
    RecordingHotKeyGrab grab;
    std::unique_ptr<GeneralSettingsView> view;
};

} // namespace

class GeneralSettingsViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Pins the state of a page with nothing stored. A changed default shows up here first.
    void aFirstRunShowsTheDefaults()
    {
        Scene s;
        QVERIFY(!s.view->hotKeyRecorder()->combo());
        QVERIFY(s.checked("pref.showQuickEntryHint"));
        QVERIFY(s.checked("pref.alwaysPreferQuickEntry"));
        QVERIFY(!s.checked("pref.quickEntrySeparateTaskStep"));
        QCOMPARE(s.find<ThemedPicker>("pref.taskRestartBehavior")->selection(),
                 QVariant::fromValue(TaskRestartBehavior::immediately));
        QVERIFY(s.checked("pref.copyNoteOnTaskRestart"));
        QVERIFY(s.checked("pref.wfhTrackingEnabled"));
        QVERIFY(s.view->workFromHomeRows()->isVisibleTo(s.view.get()));
        QVERIFY(!s.shown("settings.general.trackWfhOff"));
        QVERIFY(!s.checked("pref.startAtLogin"));
        QVERIFY(!s.shown("settings.general.loginError"));
        QVERIFY(!s.checked("pref.menuBarOnly"));
        QCOMPARE(s.find<ThemedPicker>("pref.menuBarClickAction")->selection(),
                 QVariant::fromValue(MenuBarClickAction::statusMenu));
        QVERIFY(s.checked("pref.idleDetectionEnabled"));
        QCOMPARE(s.find<ThemedPicker>("pref.idleThreshold")->selection(),
                 QVariant::fromValue(IdleThreshold::fifteenMinutes));
        QVERIFY(s.checked("pref.automaticUpdateChecks"));
        QVERIFY(s.checked("pref.showReleaseNotesAfterUpdates"));
        QVERIFY(!s.checked("pref.debugModeEnabled"));
        // Hidden because debug mode is off on a first run.
        QVERIFY(!s.shown("pref.syncEnabled"));
        QVERIFY(!s.shown("settings.general.global_shortcut.unsupported"));
        // The page asks the login item for its real state once when it opens, instead of relying
        // on a remembered value.
        QCOMPARE(s.loginItem.refreshes, 1);
    }

    // A build without an update check (no website, or the check left out) promises no daily check;
    // the release notes still show after a new version, however it came.
    void theAutomaticCheckIsOfferedOnlyWhereUpdatesAreChecked_data()
    {
        QTest::addColumn<bool>("checksForUpdates");
        QTest::newRow("checks") << true;
        QTest::newRow("no update check") << false;
    }
    void theAutomaticCheckIsOfferedOnlyWhereUpdatesAreChecked()
    {
        QFETCH(bool, checksForUpdates);
        Scene s(syncProviderAvailability(), checksForUpdates);
        auto *automatic = s.find(QStringLiteral("pref.automaticUpdateChecks"));
        // Such a build may hide the switch or not create it at all; both count as not offered, so
        // null is allowed here.
        QCOMPARE(automatic && automatic->isVisibleTo(s.view.get()), checksForUpdates);
        QVERIFY(s.shown("pref.showReleaseNotesAfterUpdates"));
    }

    void choosingTwoHoursStoresMinutes()
    {
        Scene s;
        // Sends the picker's signal directly, as if the choice had been made, without opening its
        // popup.
        emit s.find<ThemedPicker>("pref.idleThreshold")->chosen(QVariant::fromValue(IdleThreshold::twoHours));
        // Read from the raw defaults, so this pins the key and the unit: two hours are stored as
        // 120 minutes.
        QCOMPARE(s.fixture.defaults.app.value(QStringLiteral("idleThresholdMinutes")).toInt(), 120);
        s.find<QCheckBox>("pref.idleDetectionEnabled")->click();
        QVERIFY(!s.shown("pref.idleThreshold"));
        s.find<QCheckBox>("pref.idleDetectionEnabled")->click();
        QVERIFY(s.shown("pref.idleThreshold"));
        // Switching detection off and on again hides the threshold for a while but must not reset
        // it.
        QCOMPARE(s.find<ThemedPicker>("pref.idleThreshold")->selection(), QVariant::fromValue(IdleThreshold::twoHours));
    }

    void aFailedLoginChangeSpringsBackInRed()
    {
        Scene s;
        // Makes the fake refuse the next change with this text, which the page must show as it is.
        s.loginItem.failure = QStringLiteral("Cannot write ~/.config/autostart/tickwell.desktop");
        auto *startAtLogin = s.find<QCheckBox>("pref.startAtLogin");
        startAtLogin->click();
        // The click has ticked the box already; since the change failed, the page has to set it
        // back to the real state.
        QVERIFY(!startAtLogin->isChecked());
        QVERIFY(s.shown("settings.general.loginError"));
        QCOMPARE(s.find<ThemedLabel>("settings.general.loginError")->text(), *s.loginItem.failure);

        // With the failure gone the same click succeeds, and the old message must disappear with
        // it.
        s.loginItem.failure.reset();
        startAtLogin->click();
        QVERIFY(startAtLogin->isChecked());
        QVERIFY(!s.shown("settings.general.loginError"));
    }

    void theSyncSwitchNeedsDebugAndTheOwnServer()
    {
        // Being available is not enough for the switch to show; debug mode has to be on as well.
        Scene s({{SyncProviderKind::tevraServer, true}});
        QVERIFY(!s.shown("pref.syncEnabled"));
        s.find<QCheckBox>("pref.debugModeEnabled")->click();
        QVERIFY(s.shown("pref.syncEnabled"));
    }

    void trackingOffShowsItsDescription()
    {
        Scene s;
        // Turned on first, so that the last check can tell whether switching tracking off has
        // cleared it.
        s.prefs.setWfhAutoDetect(true);
        s.find<QCheckBox>("pref.wfhTrackingEnabled")->click();
        QVERIFY(s.shown("settings.general.trackWfhOff"));
        QVERIFY(!s.view->workFromHomeRows()->isVisibleTo(s.view.get()));
        s.find<QCheckBox>("pref.wfhTrackingEnabled")->click();
        // Switching tracking back on brings the rows back but not automatic detection, which the
        // user has to choose again.
        QVERIFY(!s.view->workFromHomeRows()->autoDetectSwitch()->isChecked());
    }

    void spaceRecordsAndTheGrabPausesMeanwhile()
    {
        Scene s;
        auto *field = s.view->hotKeyRecorder()->findChild<QAbstractButton *>(QStringLiteral("hotKeyRecorder.field"));
        // Space reaches the field only while it has the focus, so that comes first.
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Space);
        QVERIFY(s.view->hotKeyRecorder()->isRecording());
        // The shortcut is released while recording; otherwise pressing the current combination
        // would set it off instead of being recorded.
        QCOMPARE(s.grab.log, QStringList{"pause"});
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!s.view->hotKeyRecorder()->isRecording());
        // Leaving with Escape must also take the shortcut back, exactly once, or it would stay
        // dead afterwards.
        QCOMPARE(s.grab.log, (QStringList{"pause", "resume"}));
    }

    void withoutAGrabTheCaptionShows()
    {
        Scene s;
        s.grab.supported = false;
        // The scene's own view was built while the grab was still supported, so a second one is
        // built after the change, on the same fakes.
        const SettingsServices services{&s.workFromHome, &s.loginItem, &s.grab, nullptr, nullptr};
        GeneralSettingsView view(s.fixture.model, services);
        // This view is never shown, so isVisible would be false in any case. isHidden tells
        // whether the caption itself was hidden.
        QVERIFY(!view.findChild<QWidget *>(QStringLiteral("settings.general.global_shortcut.unsupported"))->isHidden());
    }

    void tabFollowsTheVisualOrder()
    {
        Scene s;
        s.view->hotKeyRecorder()
            ->findChild<QAbstractButton *>(QStringLiteral("hotKeyRecorder.field"))
            ->setFocus(Qt::TabFocusReason);
        QWidget *first = QApplication::focusWidget();
        QVERIFY(first);
        QList<QWidget *> visited{first};
        // The limit ends the loop even if the focus never comes back to the first widget.
        for (int step = 0; step < 60; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            // Round again, or on to the scrolling form itself.
            if (focused == first || qobject_cast<QAbstractScrollArea *>(focused))
                break;
            visited << focused;
        }
        // A chain that broke off early would pass the order check with hardly any pairs to
        // compare, so a minimum length is required.
        QVERIFY(visited.size() > 12);
        // Top to bottom, and left to right within a row.
        for (qsizetype i = 1; i < visited.size(); ++i) {
            // Both widgets are mapped to the view, since their positions within different parents
            // could not be compared.
            const QRect previous(visited.at(i - 1)->mapTo(s.view.get(), QPoint(0, 0)), visited.at(i - 1)->size());
            const QRect current(visited.at(i)->mapTo(s.view.get(), QPoint(0, 0)), visited.at(i)->size());
            // A widget of height 20 at top 10 has its bottom at 29, so the next one may start at
            // 29 or lower. If it starts higher, the two share a row, and it has to begin at or
            // beyond the right edge of the previous one.
            const bool below = current.top() >= previous.bottom();
            const bool rightOf = current.left() >= previous.right() && current.top() < previous.bottom();
            QVERIFY2(below || rightOf,
                     qPrintable(visited.at(i - 1)->objectName() + " then " + visited.at(i)->objectName()));
        }
    }
};

TICKWELL_TEST(GeneralSettingsViewTest)
#include "GeneralSettingsViewTest.moc"
