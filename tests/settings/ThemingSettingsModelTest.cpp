/*
 * Tests the theming page's model and the custom accent colour field, both of which read and write
 * one Preferences object backed by throwaway defaults. The tests change values through the model,
 * the field or the preferences themselves and then read them back on the other side, so neither
 * class may rely on a stale copy. A custom colour takes precedence over the chosen accent: while
 * one is set no swatch is marked, and clearing it brings the accent's mark back.
 */
#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "prefs/Preferences.h"
#include "settings/CustomAccentField.h"
#include "settings/ThemingSettingsModel.h"
#include "text/ColorHelpers.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The temporary defaults come first, so they are in place when Preferences is constructed and
// outlast it.
struct Prefs {
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};
};

// Collects all marked swatches instead of the first, so the tests notice two marked at once as
// well as none.
QList<ThemeAccent> selectedSwatches(const ThemingSettingsModel &model)
{
    QList<ThemeAccent> selected;
    for (ThemeAccent accent : allCases<ThemeAccent>()) {
        if (model.isSwatchSelected(accent))
            selected << accent;
    }
    return selected;
}

} // namespace

class ThemingSettingsModelTest : public QObject
{
    Q_OBJECT

private slots:
    void customControlsNeedAvailabilityAndTheSwitch_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("shown");
        QTest::newRow("available, on") << true << true << true;
        QTest::newRow("available, off") << true << false << false;
        QTest::newRow("unavailable, on") << false << true << false;
        QTest::newRow("unavailable, off") << false << false << false;
    }
    void customControlsNeedAvailabilityAndTheSwitch()
    {
        QFETCH(bool, available);
        QFETCH(bool, enabled);
        QFETCH(bool, shown);
        // The preference is written before the model is built and stays stored even when custom
        // themes are unavailable. With a stored true and no availability, the switch reads false,
        // and set(false) leaves the true in place.
        Prefs p;
        p.prefs.setEnableCustomThemes(enabled);
        ThemingSettingsModel model(p.prefs, available);
        QCOMPARE(model.showsCustomControls(), shown);
        const SettingRow enable = model.enableRow();
        // Unavailable: the switch reads off and writing it changes nothing.
        QCOMPARE(enable.get().toBool(), available && enabled);
        enable.set(!enabled);
        QCOMPARE(p.prefs.enableCustomThemes(), available ? !enabled : enabled);
        QCOMPARE(model.enableCaption().isEmpty(), false);
        // The caption depends on availability, so a second model on the same preferences with the
        // opposite value must give another text.
        QVERIFY(model.enableCaption() != ThemingSettingsModel(p.prefs, !available).enableCaption());
    }

    void presetsWriteTheirValues()
    {
        Prefs p;
        ThemingSettingsModel model(p.prefs, true);
        // Text size and glass effects are not part of a preset. Both are set beforehand to show
        // that applying one leaves them alone.
        p.prefs.setTextScale(1.2);
        p.prefs.setEnableGlassEffects(false);

        model.applyPreset(ThemePreset::tarnel);
        QCOMPARE(p.prefs.appearance(), AppAppearance::themedDark);
        QCOMPARE(p.prefs.accentChoice(), ThemeAccent::forest);
        // A preset without a custom colour clears any stored one. Otherwise an old colour would go
        // on hiding the preset's accent.
        QCOMPARE(p.prefs.customAccentHex(), std::nullopt);
        QCOMPARE(p.prefs.fontChoice(), ThemeFont::recursive);
        QCOMPARE(p.prefs.accentHeader(), false);
        QCOMPARE(p.prefs.textScale(), 1.2);
        QCOMPARE(p.prefs.enableGlassEffects(), false);
        QCOMPARE(selectedSwatches(model), QList<ThemeAccent>{ThemeAccent::forest});

        // This preset sets an accent and a custom colour together. The navy choice is stored, but
        // its swatch stays unmarked because the custom colour wins.
        model.applyPreset(ThemePreset::vantle);
        QCOMPARE(p.prefs.accentChoice(), ThemeAccent::navy);
        QCOMPARE(p.prefs.customAccentHex(), QStringLiteral("#197593"));
        QVERIFY(selectedSwatches(model).isEmpty());

        // Goes from a preset with a custom colour to one without, so the colour has to be removed
        // for the blue swatch to be marked.
        model.applyPreset(ThemePreset::system);
        QCOMPARE(p.prefs.customAccentHex(), std::nullopt);
        QCOMPARE(selectedSwatches(model), QList<ThemeAccent>{ThemeAccent::blue});
        QCOMPARE(p.prefs.appearance(), AppAppearance::light);
        QCOMPARE(p.prefs.fontChoice(), ThemeFont::system);
        QCOMPARE(p.prefs.accentHeader(), true);

        // Twice: the same values, nothing marks it.
        model.applyPreset(ThemePreset::ostrin);
        // Takes the five values a preset writes as one tuple, so the second application can be
        // compared in a single step.
        const auto once = std::tuple(p.prefs.appearance(), p.prefs.accentChoice(), p.prefs.customAccentHex(),
                                     p.prefs.fontChoice(), p.prefs.accentHeader());
        model.applyPreset(ThemePreset::ostrin);
        QCOMPARE(std::tuple(p.prefs.appearance(), p.prefs.accentChoice(), p.prefs.customAccentHex(),
                            p.prefs.fontChoice(), p.prefs.accentHeader()),
                 once);
    }

    void customColourDeselectsEverySwatch()
    {
        Prefs p;
        ThemingSettingsModel model(p.prefs, true);
        model.chooseSwatch(ThemeAccent::teal);
        QCOMPARE(selectedSwatches(model), QList<ThemeAccent>{ThemeAccent::teal});
        // Written to the preferences directly, past the model, whose swatch state has to follow.
        // The accent choice stays stored underneath.
        p.prefs.setCustomAccentHex(QStringLiteral("#123456"));
        QVERIFY(selectedSwatches(model).isEmpty());
        // Choosing the accent already chosen clears the custom colour.
        model.chooseSwatch(ThemeAccent::teal);
        QCOMPARE(p.prefs.customAccentHex(), std::nullopt);
        QCOMPARE(selectedSwatches(model), QList<ThemeAccent>{ThemeAccent::teal});
    }

    // The slider's value is the number its label reads; a value set on it goes to the nearest step.
    void textSizeLabelAndSteps_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("set");
        QTest::addColumn<double>("stored");
        // Each row sets a starting scale, checks its label and percentage, then writes another
        // percentage and checks the stored scale.
        QTest::newRow("smallest") << 0.85 << QStringLiteral("85%") << 85 << 90 << 0.9;
        QTest::newRow("unscaled") << 1.0 << QStringLiteral("100%") << 100 << 105 << 1.05;
        // A scale of 1.125 is 112.5 percent and reads 113. Stored values sit on steps of five
        // points, so writing 118 goes to 120, which is 2 away, and not to 115, which is 3 away.
        QTest::newRow("half a percent rounds up") << 1.125 << QStringLiteral("113%") << 113 << 118 << 1.2;
        QTest::newRow("largest") << 1.35 << QStringLiteral("135%") << 135 << 130 << 1.3;
        // 102 is nearer to 100 than to 105, so the scale stays at 1.0.
        QTest::newRow("between steps") << 1.0 << QStringLiteral("100%") << 100 << 102 << 1.0;
    }
    void textSizeLabelAndSteps()
    {
        QFETCH(double, scale);
        QFETCH(QString, label);
        QFETCH(int, percent);
        QFETCH(int, set);
        QFETCH(double, stored);
        Prefs p;
        p.prefs.setTextScale(scale);
        ThemingSettingsModel model(p.prefs, true);
        QCOMPARE(model.textSizeLabel(), label);
        QCOMPARE(model.textSizeRow().get().toInt(), percent);
        model.textSizeRow().set(set);
        // QCOMPARE allows a small relative difference between doubles, so dividing a percentage by
        // 100 need not give the exact literal.
        QCOMPARE(p.prefs.textScale(), stored);
    }

    void accentFieldRefillsAndWrites()
    {
        Prefs p;
        CustomAccentField field(p.prefs);
        // Changed after the field was built. With no custom colour set, the field's text and its
        // colour well show the chosen accent.
        p.prefs.setAccentChoice(ThemeAccent::navy);
        QCOMPARE(field.refillText(), hexString(color(ThemeAccent::navy)).value());
        QCOMPARE(field.wellColor(), color(ThemeAccent::navy));

        QSignalSpy written(&p.prefs, &Preferences::customAccentHexChanged);
        // Three digits, a doubled #, eight digits and a colour name are among the inputs that miss
        // the form of one # and six hex digits. None of them reaches the preferences, so
        // half-typed text does not disturb the current colour.
        for (const QString &invalid : {QStringLiteral("#abc"), QStringLiteral(""), QStringLiteral("##abcdef"),
                                       QStringLiteral("#abcdef00"), QStringLiteral("red")})
            field.userEdited(invalid);
        QCOMPARE(written.count(), 0);
        // Surrounding whitespace is trimmed and the digits are stored in upper case, which is also
        // how the field shows them.
        field.userEdited(QStringLiteral(" #abcdef \n"));
        QCOMPARE(p.prefs.customAccentHex(), QStringLiteral("#ABCDEF"));
        QCOMPARE(field.refillText(), QStringLiteral("#ABCDEF"));

        // A picked colour is stored and its text returned: the components 1a, 2b and 3c give
        // "#1A2B3C". The accent choice is left as it was.
        QCOMPARE(field.colorPicked(QColor(0x1a, 0x2b, 0x3c)), QStringLiteral("#1A2B3C"));
        QCOMPARE(p.prefs.customAccentHex(), QStringLiteral("#1A2B3C"));
        QCOMPARE(p.prefs.accentChoice(), ThemeAccent::navy);
        // A default-constructed QColor is invalid. It returns no text, and the stored colour
        // stays.
        QCOMPARE(field.colorPicked(QColor()), std::nullopt);
        QCOMPARE(p.prefs.customAccentHex(), QStringLiteral("#1A2B3C"));
        // Restoring an empty optional removes the custom colour, so a state without one can be put
        // back too.
        field.restore(std::nullopt);
        QCOMPARE(p.prefs.customAccentHex(), std::nullopt);
    }
};

TICKWELL_TEST(ThemingSettingsModelTest)
#include "ThemingSettingsModelTest.moc"
