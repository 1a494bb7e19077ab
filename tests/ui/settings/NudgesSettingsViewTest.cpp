/*
 * Checks a nudge settings view against real preferences and a fake permission source: which
 * sections show, and how edited times and days reach the stored schedule. Tests change a
 * preference or a control, then read the other side. Nudges must be switched on before the time
 * editors are used, because their sections are hidden while nudges are off.
 */
#include "EphemeralDefaults.h"
#include "RecordingSettingsServices.h"
#include "TestRegistry.h"
#include "ui/settings/NudgesSettingsView.h"
#include "ui/settings/ScheduleWindowEditor.h"
#include "ui/settings/SettingsSection.h"
#include "ui/settings/WeeklyScheduleEditor.h"
#include "ui/theme/ThemeRoot.h"

#include <QCheckBox>
#include <QTest>
#include <QTimeEdit>

namespace {

struct Scene {
    Scene()
    {
        view = std::make_unique<NudgesSettingsView>(prefs, &nudges);
        applyThemeRoot(view.get(), Theme::defaultTheme());
        view->resize(540, 680);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    bool shown(const QWidget *widget) const { return widget->isVisibleTo(view.get()); }

    // Declared ahead of the preferences, so it is in place while they are built and outlives them.
    // The view comes last because it refers to both the preferences and the fake.
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
    FakeNudgeAuthorization nudges;
    std::unique_ptr<NudgesSettingsView> view;
};

} // namespace

class NudgesSettingsViewTest : public QObject
{
    Q_OBJECT

private slots:
    void offShowsOnlyTheFirstSection()
    {
        Scene s;
        QCOMPARE(s.nudges.activations, 1);
        // A denied permission alone brings no warning while nudges are off. Switching them on
        // reveals it together with the timing and hours sections.
        s.nudges.set(NudgeAuthorizationStatus::denied);
        QVERIFY(!s.shown(s.view->timingSection()));
        QVERIFY(!s.shown(s.view->hoursSection()));
        QVERIFY(!s.shown(s.view->weeklySection()));
        QVERIFY(!s.shown(s.view->permissionWarning()));
        s.view->findChild<QCheckBox *>(QStringLiteral("pref.nudgesEnabled"))->click();
        QVERIFY(s.shown(s.view->permissionWarning()));
        QVERIFY(s.shown(s.view->timingSection()));
        QVERIFY(s.shown(s.view->hoursSection()));
    }

    void typedTimesKeepTheWindowInOrder()
    {
        Scene s;
        s.prefs.setNudgesEnabled(true);
        QTimeEdit *from = s.view->hoursEditor()->fromField();
        from->setTime(QTime(18, 30));
        // Times are minutes after midnight: 18:30 is 18 * 60 + 30 = 1110. The start has passed the
        // end, so the end is pushed to one minute later, 1111 or 18:31, and the window never
        // becomes empty or reversed.
        QCOMPARE(s.prefs.nudgeGlobalWindow(), (ScheduleWindow{1110, 1111}));
        QCOMPARE(s.view->hoursEditor()->toField()->time(), QTime(18, 31));
        from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(from, Qt::Key_Up);
        QVERIFY(s.prefs.nudgeGlobalWindow().startMinutes > 1110);
    }

    void aDaySwitchedOnGetsWorkingHours()
    {
        Scene s;
        s.prefs.setNudgesEnabled(true);
        s.prefs.setNudgeScheduleMode(NudgeScheduleMode::custom);
        QVERIFY(s.shown(s.view->weeklySection()));
        QVERIFY(!s.shown(s.view->hoursSection()));
        QCheckBox *sunday = s.view->weeklyEditor()->daySwitch(1);
        QCOMPARE(sunday->objectName(), QStringLiteral("nudges.weekday.1"));
        QVERIFY(!sunday->isChecked());
        QVERIFY(!s.shown(s.view->weeklyEditor()->dayEditor(1)));
        sunday->click();
        QVERIFY(s.shown(s.view->weeklyEditor()->dayEditor(1)));
        const WeeklySchedule schedule = s.prefs.nudgeCustomSchedule();
        // The new day gets 9:00 to 17:00 (540 to 1020). Sunday was added last but comes first, so
        // the list is kept in weekday order, and the size of 6 means five days were already on.
        QCOMPARE(schedule.days.first(), (ScheduledWeekday{1, {540, 1020}}));
        QCOMPARE(schedule.days.size(), 6);
    }
};

TICKWELL_TEST(NudgesSettingsViewTest)
#include "NudgesSettingsViewTest.moc"
