/*
 * Checks the theming tab against the preferences behind it, in both directions: controls write
 * what the user picks, and changes made elsewhere appear in the controls. A ThemingScene hosts one
 * tab in the settings window and finds its controls by object name. The custom accent takes up
 * much of the tests, because the text field, the swatch grid and the colour dialog share one
 * stored colour and must neither overwrite half-typed text nor write a refill back.
 */
#include "SettingsScene.h"
#include "TestRegistry.h"
#include "settings/ThemingSettingsModel.h"
#include "text/ColorHelpers.h"
#include "ui/settings/AccentSwatchGrid.h"
#include "ui/settings/ColorWell.h"
#include "ui/settings/CustomAccentPicker.h"
#include "ui/settings/ThemingSettings.h"
#include "ui/theme/ThemedPicker.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

// Builds on SettingsScene, whose members are complete before this constructor body runs, so the
// model and the window are ready when the tab is made and hosted.
struct ThemingScene : SettingsScene {
    explicit ThemingScene(bool available = true, QStringList arguments = {}) : SettingsScene(std::move(arguments))
    {
        tab = host(new ThemingSettings(model(), available));
    }

    template <typename Control = QWidget>
    Control *control(const QString &name) const
    {
        return tab->findChild<Control *>(name);
    }
    QLineEdit *hex() const { return control<QLineEdit>(QStringLiteral("pref.customAccentHex")); }
    // Asks for visibility relative to the tab, so the state of the window does not matter. A
    // control that does not exist counts as not shown.
    bool shown(const QString &name) const
    {
        const QWidget *found = control(name);
        return found && found->isVisibleTo(tab);
    }

    // Belongs to the scene's window after host has added it to the layout, so it is not deleted
    // here.
    ThemingSettings *tab = nullptr;
};

} // namespace

class ThemingSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void availabilityAndTheSwitchDecideTheControls_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("available, on") << true << true;
        QTest::newRow("available, off") << true << false;
        // The preference is on in this row, so it shows that missing availability wins over a
        // stored yes.
        QTest::newRow("unavailable") << false << true;
    }
    void availabilityAndTheSwitchDecideTheControls()
    {
        QFETCH(bool, available);
        QFETCH(bool, enabled);
        // The argument brings up the profile scope notes even though the scene adds no second
        // profile.
        ThemingScene scene(available, {QStringLiteral("--force-profile-scope")});
        // Changed after the tab was built, so the controls have to follow a live change and not
        // just read the value at the start.
        scene.prefs().setEnableCustomThemes(enabled);
        const bool custom = available && enabled;
        auto *enable = scene.control<QCheckBox>(QStringLiteral("pref.enableCustomThemes"));
        QCOMPARE(enable->isEnabled(), available);
        // When unavailable, the box is unchecked even though the stored preference is on.
        QCOMPARE(enable->isChecked(), custom);
        for (const QString &name : {QStringLiteral("theming.preset.vantle"), QStringLiteral("pref.appearance"),
                                    QStringLiteral("pref.fontChoice"), QStringLiteral("pref.textScale")})
            QVERIFY2(scene.shown(name) == custom, qPrintable(name));
        // Accent and glass are always there; the scope note of the custom part goes with it.
        QVERIFY(scene.shown(QStringLiteral("pref.customAccentHex")));
        QVERIFY(scene.shown(QStringLiteral("settings.theming.swatches")));
        QVERIFY(scene.shown(QStringLiteral("pref.enableGlassEffects")));
        const auto notes = scene.tab->findChildren<QWidget *>(QStringLiteral("settings.profileScopeNote"));
        QCOMPARE(notes.size(), 2);
        // Both notes exist in either state, so the test counts the visible ones: two with the
        // custom part, and one, for the accent and glass part, without it.
        QCOMPARE(std::count_if(notes.begin(), notes.end(), [&](QWidget *note) { return note->isVisibleTo(scene.tab); }),
                 custom ? 2 : 1);

        if (!available) {
            // click() on a disabled button does nothing. The stored preference therefore stays on,
            // although the box displays it as off.
            enable->click();
            QVERIFY(!enable->isChecked());
            QVERIFY(scene.prefs().enableCustomThemes());
        }
    }

    void sliderEndsAndLabel()
    {
        ThemingScene scene;
        auto *slider = scene.control<QSlider>(QStringLiteral("pref.textScale"));
        auto *value = scene.control<QLabel>(QStringLiteral("settings.theming.textSizeValue"));
        // The slider's number is the label's: screen readers read it.
        QCOMPARE(slider->minimum(), 85);
        QCOMPARE(slider->maximum(), 135);
        QCOMPARE(slider->value(), 100);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        // One key press moves by 5, from 100 to 105, and the preference holds that number divided
        // by 100.
        QCOMPARE(scene.prefs().textScale(), 1.05);
        QCOMPARE(slider->value(), 105);
        QCOMPARE(value->text(), QStringLiteral("105%"));
        QTest::keyClick(slider, Qt::Key_Home);
        QCOMPARE(scene.prefs().textScale(), 0.85);
        QCOMPARE(value->text(), QStringLiteral("85%"));
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(scene.prefs().textScale(), 1.35);
        QCOMPARE(value->text(), QStringLiteral("135%"));
        // A value between the slider's steps: 1.125 is 112.5 percent, which the label rounds up to
        // 113.
        scene.prefs().setTextScale(1.125);
        QCOMPARE(value->text(), QStringLiteral("113%"));
    }

    void swatchGridIsOneTabStopChosenByKeys()
    {
        ThemingScene scene;
        scene.prefs().setAccentChoice(ThemeAccent::red);
        AccentSwatchGrid *grid = scene.tab->swatches();
        grid->setFocus(Qt::TabFocusReason);
        // Movement starts at the chosen swatch, red. Right and Down carry the focus to mint while
        // the stored accent stays red, until Space confirms it.
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->focusedAccent(), ThemeAccent::mint);
        QCOMPARE(scene.prefs().accentChoice(), ThemeAccent::red);
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(scene.prefs().accentChoice(), ThemeAccent::mint);
        QCOMPARE(grid->accessibleDescription(), ThemingSettingsModel::swatchName(ThemeAccent::mint));
        // One Tab stop: Tab leaves the grid.
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(!grid->hasFocus());
        // A click on a swatch chooses it and clears a custom colour.
        scene.prefs().setCustomAccentHex(QStringLiteral("#123456"));
        // The rectangle is in the grid's own coordinates, which is what mouseClick expects for its
        // position.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->swatchRect(ThemeAccent::graphite).center());
        QCOMPARE(scene.prefs().accentChoice(), ThemeAccent::graphite);
        QCOMPARE(scene.prefs().customAccentHex(), std::nullopt);
    }

    void typingStoresAtTheSixthDigit()
    {
        ThemingScene scene;
        QLineEdit *hex = scene.hex();
        hex->setFocus();
        // The field is filled with the current colour, so it is selected first and the typing
        // replaces it.
        hex->selectAll();
        QTest::keyClicks(hex, QStringLiteral("1a2b3"));
        // Five digits are not yet a colour, so nothing is stored. The sixth, typed next, completes
        // 1a2b3c.
        QCOMPARE(scene.prefs().customAccentHex(), std::nullopt);
        QTest::keyClick(hex, Qt::Key_C);
        QCOMPARE(scene.prefs().customAccentHex(), QStringLiteral("#1A2B3C"));
        // The store gets the upper-case form with a hash at once, but the field keeps the user's
        // text until Return, so the cursor does not jump during typing.
        QCOMPARE(hex->text(), QStringLiteral("1a2b3c"));
        QTest::keyClick(hex, Qt::Key_Return);
        QCOMPARE(hex->text(), QStringLiteral("#1A2B3C"));
    }

    void spacesAroundAreIgnored()
    {
        ThemingScene scene;
        QLineEdit *hex = scene.hex();
        hex->setFocus();
        hex->selectAll();
        QTest::keyClicks(hex, QStringLiteral(" #abcdef "));
        // The colour is complete at the f, and the space typed after it must not undo what was
        // stored.
        QCOMPARE(scene.prefs().customAccentHex(), QStringLiteral("#ABCDEF"));
    }

    void shortFormStoresNothingAndRefills()
    {
        ThemingScene scene;
        scene.prefs().setAccentChoice(ThemeAccent::teal);
        QLineEdit *hex = scene.hex();
        const QString before = hex->text();
        QVERIFY(!before.isEmpty());
        // Created after the accent is set, so it counts just the writes caused by typing.
        QSignalSpy written(&scene.prefs(), &Preferences::customAccentHexChanged);
        hex->setFocus();
        hex->selectAll();
        QTest::keyClicks(hex, QStringLiteral("#abc"));
        QTest::keyClick(hex, Qt::Key_Return);
        // Three digits are not expanded to six. Return drops them and puts back the colour that
        // was in the field before.
        QCOMPARE(written.count(), 0);
        QCOMPARE(hex->text(), before);
    }

    void outsideChangeKeepsWhatIsTyped()
    {
        ThemingScene scene;
        QLineEdit *hex = scene.hex();
        hex->setFocus();
        hex->selectAll();
        QTest::keyClicks(hex, QStringLiteral("#12"));
        scene.prefs().setAccentChoice(ThemeAccent::plum);
        scene.prefs().setCustomAccentHex(QStringLiteral("#654321"));
        // Two changes arrive while the field has the focus, and neither may replace the unfinished
        // text.
        QCOMPARE(hex->text(), QStringLiteral("#12"));
        // Leaving the field shows the stored colour.
        scene.tab->swatches()->setFocus();
        QCOMPARE(hex->text(), QStringLiteral("#654321"));
        // Unfocused, it follows at once, and a refill writes nothing.
        QSignalSpy written(&scene.prefs(), &Preferences::customAccentHexChanged);
        scene.prefs().setAccentChoice(ThemeAccent::rose);
        // The single signal comes from the new accent clearing #654321. A field that wrote its
        // refilled text back would raise the count to 2 and turn the accent into a custom colour.
        QCOMPARE(written.count(), 1);
        QCOMPARE(hex->text(), hexString(color(ThemeAccent::rose)).value());
        QCOMPARE(scene.prefs().customAccentHex(), std::nullopt);
        QCOMPARE(written.count(), 1);
    }

    void colourDialogWritesAtOnceAndCancelRestores()
    {
        ThemingScene scene;
        scene.prefs().setCustomAccentHex(QStringLiteral("#111111"));
        auto *well = scene.control<ColorWell>(QStringLiteral("pref.customAccentPicker"));
        QCOMPARE(well->color(), QColor(0x11, 0x11, 0x11));
        well->click();
        QColorDialog *dialog = well->dialog();
        QVERIFY(dialog);
        // Qt's own dialog is used instead of the platform's. Alpha is left out, since the stored
        // form has six digits and no room for it.
        QVERIFY(dialog->testOption(QColorDialog::DontUseNativeDialog));
        QVERIFY(!dialog->testOption(QColorDialog::ShowAlphaChannel));
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
        // No button is pressed, so the preference and the text field must follow the dialog while
        // it is still open.
        dialog->setCurrentColor(QColor(0x20, 0x40, 0x60));
        QCOMPARE(scene.prefs().customAccentHex(), QStringLiteral("#204060"));
        QCOMPARE(scene.hex()->text(), QStringLiteral("#204060"));
        QCOMPARE(scene.prefs().accentChoice(), ThemeAccent::navy);
        dialog->reject();
        // Cancel brings back the colour from before the dialog opened, #111111, and does not
        // merely clear the custom colour.
        QCOMPARE(scene.prefs().customAccentHex(), QStringLiteral("#111111"));
        QCOMPARE(scene.hex()->text(), QStringLiteral("#111111"));
    }
};

TICKWELL_TEST(ThemingSettingsTest)
#include "ThemingSettingsTest.moc"
