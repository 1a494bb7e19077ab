/*
 * Checks that the appearance tab keeps its controls in step with preferences and model state that
 * change behind its back. Each test builds its own AppearanceScene, which hosts a fresh tab on the
 * scene's model, then finds controls by object name. A test changes a preference or a model flag
 * and reads the effect from the widgets, with no event loop turn in between, so the tab has to
 * react within the setter call.
 */
#include "SettingsScene.h"
#include "TestRegistry.h"
#include "ui/settings/AppearanceSettings.h"
#include "ui/theme/SettingToggle.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

// Adds the tab under test to the shared settings scene. The tab is built in the constructor body
// because it needs model(), which the base class must have set up first.
struct AppearanceScene : SettingsScene {
    AppearanceScene() { tab = host(new AppearanceSettings(model(), nullptr)); }

    // Gives null when no child has that name and type. Tests use this to tell a control that was
    // not built from one that is merely hidden.
    template <typename Control = QWidget>
    Control *control(const QString &name) const
    {
        return tab->findChild<Control *>(name);
    }

    AppearanceSettings *tab = nullptr;
};

} // namespace

class AppearanceSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void headerToggleFollowsAProfileSwitch()
    {
        AppearanceScene scene;
        auto *header = scene.control<QCheckBox>(QStringLiteral("pref.accentHeader"));
        auto *weekStrip = scene.control<QCheckBox>(QStringLiteral("pref.accentWeekStrip"));
        QVERIFY(header->isChecked());
        QVERIFY(weekStrip->isEnabled());
        {
            // What applying another profile's settings does.
            Preferences::ApplyingProfileGuard applying(scene.prefs());
            // The preference changes while the guard is alive, and the checks come after its block
            // has ended. The header toggle must follow the change although nobody clicked it.
            scene.prefs().setAccentHeader(false);
        }
        QVERIFY(!header->isChecked());
        QVERIFY(!weekStrip->isEnabled());
        // The week strip toggle is greyed out but still shows its own stored value; turning the
        // header off must not overwrite it.
        QCOMPARE(weekStrip->isChecked(), scene.prefs().accentWeekStrip());
    }

    // Reduced motion overrides what the toggle shows, not what is stored, so the user's choice
    // comes back when the system setting is lifted.
    void reducedMotionHoldsThePulseOff()
    {
        AppearanceScene scene;
        scene.prefs().setPulseWhenRunning(true);
        auto *pulse = scene.control<QCheckBox>(QStringLiteral("pref.pulseWhenRunning"));
        auto *note = scene.control<QLabel>(QStringLiteral("pref.pulseWhenRunning.note"));
        QVERIFY(pulse->isChecked());
        // isVisibleTo asks whether the note would show if the tab did, so the answer does not
        // depend on the tab being on screen.
        QVERIFY(!note->isVisibleTo(scene.tab));

        scene.model().setSystemReducesMotion(true);
        QVERIFY(!pulse->isChecked());
        QVERIFY(!pulse->isEnabled());
        QVERIFY(note->isVisibleTo(scene.tab));
        // The stored preference is still true while the toggle shows off. The checks after the
        // next change depend on this.
        QVERIFY(scene.prefs().pulseWhenRunning());

        scene.model().setSystemReducesMotion(false);
        QVERIFY(pulse->isChecked());
        QVERIFY(pulse->isEnabled());
        QVERIFY(!note->isVisibleTo(scene.tab));
    }

    // The note under the pulse toggle lines up with the descriptions of the switches above it.
    void pulseNoteStartsUnderTheToggleLabel()
    {
        AppearanceScene scene;
        scene.model().setSystemReducesMotion(true);
        auto *note = scene.control<QLabel>(QStringLiteral("pref.pulseWhenRunning.note"));
        const QList<SettingToggle *> switches = scene.tab->findChildren<SettingToggle *>();
        QVERIFY(!switches.isEmpty());
        auto *description = switches.first()->findChild<QLabel *>();
        QVERIFY(description);
        // Maps to the tab's coordinates because the labels sit in different parents, where their
        // own x values could not be compared. contentsRect leaves out the margins, so the left
        // edges of the content areas are compared, not those of the widgets.
        auto textLeft = [&scene](const QLabel *label) {
            return label->mapTo(scene.tab, label->contentsRect().topLeft()).x();
        };
        QCOMPARE(textLeft(note), textLeft(description));
    }

    void withoutAQuotesFile()
    {
        AppearanceScene scene;
        QVERIFY(!scene.control<QAbstractButton>(QStringLiteral("pref.quotes.open"))->isEnabled());
        QVERIFY(!scene.control(QStringLiteral("pref.quotes.location"))->isVisibleTo(scene.tab));
        QVERIFY(!scene.control(QStringLiteral("pref.quotes.error"))->isVisibleTo(scene.tab));
    }

    // The tray draws no text on Linux: no text size, no bold; every control has a name.
    void trayOffersWhatLinuxShows()
    {
        AppearanceScene scene;
        // These two are looked up for absence: the pointer itself must be null, so a control that
        // was built but hidden would fail.
        QVERIFY(!scene.control(QStringLiteral("pref.menuBarBold")));
        QVERIFY(!scene.control(QStringLiteral("pref.menuBarTextSize")));
        QVERIFY(scene.control(QStringLiteral("pref.menuBarTimeDisplay")));
        for (QWidget *widget : scene.tab->findChildren<QWidget *>()) {
            // Widgets that Tab cannot reach or that are hidden are skipped. A button needs an
            // accessible name or a text of its own; other kinds of widget pass. The static_cast is
            // reached only after the qobject_cast has shown the widget to be a button.
            if (widget->focusPolicy() & Qt::TabFocus && widget->isVisibleTo(scene.tab))
                QVERIFY2(!widget->accessibleName().isEmpty() || !qobject_cast<QAbstractButton *>(widget)
                             || !static_cast<QAbstractButton *>(widget)->text().isEmpty(),
                         qPrintable(widget->objectName()));
        }
    }
};

TICKWELL_TEST(AppearanceSettingsTest)
#include "AppearanceSettingsTest.moc"
