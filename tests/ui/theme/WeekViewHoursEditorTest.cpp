/*
 * Checks that the two pickers of an hours editor show the stored start and end, limit each other's
 * choices and write both hours back to the preferences together. A test builds an EditorScene from
 * a stored pair, then picks a row through the opened menu or sets the preferences directly, and
 * compares labels, selections and the stored pair.
 */
#include "EphemeralDefaults.h"
#include "MenuTesting.h"
#include "TestRegistry.h"
#include "prefs/Preferences.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"
#include "ui/theme/ThemedPicker.h"
#include "ui/theme/ThemedPickerFace.h"
#include "ui/theme/WeekViewHoursEditor.h"

#include <QSignalSpy>
#include <QTest>

using namespace MenuTesting;

namespace {

struct EditorScene {
    explicit EditorScene(WeekViewHours stored)
    {
        // Stored before the editor is built, so the editor meets this pair at construction and not
        // as a later change.
        prefs.setWeekViewHours(stored);
        editor = new WeekViewHoursEditor(prefs, &window);
        applyThemeRoot(&window, Theme::defaultTheme());
        window.resize(320, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Opens the picker's menu and chooses the row with the label.
    void choose(ThemedPicker *picker, const QString &label)
    {
        picker->openFromKeyboard();
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QAction *row = actionTitled(*menu, label);
        QVERIFY(row);
        row->trigger();
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the window takes its child editor down while the
    // preferences that editor refers to still exist.
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
    QWidget window;
    WeekViewHoursEditor *editor = nullptr;
};

// Both ends are included and hours are padded to two digits: hourLabels(7, 24) gives 18 labels,
// from 07:00 to 24:00.
QStringList hourLabels(int first, int last)
{
    QStringList labels;
    for (int hour = first; hour <= last; ++hour)
        labels.append(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
    return labels;
}

} // namespace

class WeekViewHoursEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(new ThemeStyle); }
    // Runs after a failed test too, so a menu left open can't be taken for the next test's menu.
    void cleanup() { closeOpenMenus(); }

    void showsTheStoredHours()
    {
        EditorScene scene({8, 18});
        ThemedPicker *start = scene.editor->findChild<ThemedPicker *>(QStringLiteral("pref.weekViewStartHour"));
        ThemedPicker *end = scene.editor->findChild<ThemedPicker *>(QStringLiteral("pref.weekViewEndHour"));
        QCOMPARE(start, scene.editor->startPicker());
        QCOMPARE(end, scene.editor->endPicker());
        QCOMPARE(start->title(), QStringLiteral("Timeline starts at"));
        QCOMPARE(end->title(), QStringLiteral("Timeline ends at"));
        // The lists keep the pair at least one hour apart: an end of 18 makes 17 the last start,
        // and a start of 8 makes 9 the first end.
        QCOMPARE(start->options().labels(), hourLabels(0, 17));
        QCOMPARE(end->options().labels(), hourLabels(9, 24));
        QCOMPARE(start->selectedLabel(), QStringLiteral("08:00"));
        QCOMPARE(end->selectedLabel(), QStringLiteral("18:00"));
        // Start above end.
        QVERIFY(start->y() < end->y());
    }

    void choosingStoresBothAtOnce()
    {
        EditorScene scene({8, 18});
        QSignalSpy stored(&scene.prefs, &Preferences::weekViewHoursChanged);
        scene.choose(scene.editor->startPicker(), QStringLiteral("12:00"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(scene.prefs.weekViewHours(), (WeekViewHours{12, 18}));
        // Each list follows the other picker.
        QCOMPARE(scene.editor->endPicker()->options().labels(), hourLabels(13, 24));

        scene.choose(scene.editor->endPicker(), QStringLiteral("24:00"));
        QCOMPARE(scene.prefs.weekViewHours(), (WeekViewHours{12, 24}));
        QCOMPARE(scene.editor->startPicker()->options().labels(), hourLabels(0, 23));
        QCOMPARE(static_cast<ThemedPickerFace *>(scene.editor->endPicker()->control())->currentLabel(),
                 QStringLiteral("24:00"));
    }

    void storedPairOutOfRangeIsShownClamped()
    {
        EditorScene scene({30, -2});
        // 30 comes down to 23, the latest start, which leaves 24:00 as the one possible end in
        // place of -2.
        QCOMPARE(scene.editor->startPicker()->selectedLabel(), QStringLiteral("23:00"));
        QCOMPARE(scene.editor->endPicker()->options().labels(), QStringList{QStringLiteral("24:00")});
        QCOMPARE(scene.editor->endPicker()->selectedLabel(), QStringLiteral("24:00"));
        // Nothing is written until the user chooses.
        QCOMPARE(scene.prefs.weekViewHours(), (WeekViewHours{30, -2}));
        // Choosing the row already selected still writes, and what it stores is the pair as shown.
        scene.choose(scene.editor->endPicker(), QStringLiteral("24:00"));
        QCOMPARE(scene.prefs.weekViewHours(), (WeekViewHours{23, 24}));
    }

    void followsHoursChangedElsewhere()
    {
        EditorScene scene({8, 18});
        scene.prefs.setWeekViewHours({6, 20});
        // No events are processed after the setter, so the editor has to update before the setter
        // returns.
        QCOMPARE(scene.editor->startPicker()->selectedLabel(), QStringLiteral("06:00"));
        QCOMPARE(scene.editor->startPicker()->options().labels(), hourLabels(0, 19));
        QCOMPARE(scene.editor->endPicker()->options().labels(), hourLabels(7, 24));
    }
};

TICKWELL_TEST(WeekViewHoursEditorTest)

#include "WeekViewHoursEditorTest.moc"
