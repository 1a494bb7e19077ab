/*
 * Checks how a Theme is resolved from preferences and which colours and fonts it then hands out.
 * The first tests go through Theme::initFromPreferences with the permission, the user's switch and
 * the desktop's darkness varied. The later ones skip preferences: the helpers custom() and
 * native() copy the default theme and change a few fields, so colour and font rules can be tested
 * on their own. Because of that, the values pinned in defaultTheme() are also the ground the other
 * expectations stand on.
 */
#include "EphemeralDefaults.h"
#include "TestRegistry.h"
#include "prefs/Preferences.h"
#include "text/ColorHelpers.h"
#include "theme/SemanticColors.h"
#include "theme/Theme.h"

#include <QTest>

// These types are used as test columns, which QTest stores through the metatype system. A
// declaration has to come before the first use of its type.
Q_DECLARE_METATYPE(AppAppearance)
Q_DECLARE_METATYPE(ThemeFont)
Q_DECLARE_METATYPE(ThemeAccent)
Q_DECLARE_METATYPE(ColorScheme)
Q_DECLARE_METATYPE(TextStyle)
Q_DECLARE_METATYPE(FontFamily)

namespace {

// Preferences of a custom theme that differs from the native one in every field.
struct ThemePrefs {
    // Members are built in order of declaration and destroyed in reverse, so defaults exists
    // before prefs and outlives it. Swapping the two lines would turn that round.
    EphemeralDefaults defaults;
    Preferences prefs{LaunchEnvironment{}};

    // Leaves the custom theme switch and the custom accent hex alone; the tests that depend on
    // them set them afterwards.
    ThemePrefs()
    {
        prefs.setAppearance(AppAppearance::themedDark);
        prefs.setFontChoice(ThemeFont::atkinson);
        prefs.setTextScale(1.2);
        prefs.setAccentChoice(ThemeAccent::green);
        prefs.setAccentHeader(false);
        prefs.setEnableGlassEffects(false);
    }
};

// Works on a copy of the default theme. Whatever is not a parameter stays as it is there,
// including the green accent and the enabled glass effects.
Theme custom(AppAppearance appearance, ThemeFont font, double scale = 1.0, bool accentHeader = false)
{
    Theme theme = Theme::defaultTheme();
    theme.appearance = appearance;
    theme.fontChoice = font;
    theme.fontScale = scale;
    theme.accentHeader = accentHeader;
    return theme;
}

// Sets the fields that resolution() expects of a native theme: the flag, a plain light or dark
// appearance and the system font. The themed dark appearance is not on offer here.
Theme native(bool dark, bool accentHeader = false)
{
    Theme theme = Theme::defaultTheme();
    theme.native = true;
    theme.appearance = dark ? AppAppearance::dark : AppAppearance::light;
    theme.fontChoice = ThemeFont::system;
    theme.accentHeader = accentHeader;
    return theme;
}

// Level runs from 0 for black to 1 for white, so grey(0.94) has 0.94 in all three channels.
QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

} // namespace

class ThemeTest : public QObject
{
    Q_OBJECT

private slots:
    // A custom theme needs both allowed and enabled; if either is false the result is native. The
    // desktop's darkness counts only then: with true, true, true the appearance stays themedDark,
    // with true, false, true it becomes dark.
    void resolution_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("systemIsDark");
        QTest::addColumn<bool>("native");
        QTest::addColumn<AppAppearance>("appearance");
        QTest::newRow("custom") << true << true << false << false << AppAppearance::themedDark;
        QTest::newRow("custom ignores the desktop") << true << true << true << false << AppAppearance::themedDark;
        QTest::newRow("switched off, light desktop") << true << false << false << true << AppAppearance::light;
        QTest::newRow("switched off, dark desktop") << true << false << true << true << AppAppearance::dark;
        QTest::newRow("newer system, light desktop") << false << true << false << true << AppAppearance::light;
        QTest::newRow("newer system, dark desktop") << false << true << true << true << AppAppearance::dark;
        QTest::newRow("newer system, switched off") << false << false << true << true << AppAppearance::dark;
    }
    void resolution()
    {
        QFETCH(bool, allowed);
        QFETCH(bool, enabled);
        QFETCH(bool, systemIsDark);
        QFETCH(bool, native);
        QFETCH(AppAppearance, appearance);
        ThemePrefs scene;
        // Set after construction, since ThemePrefs does not choose a value for this switch.
        scene.prefs.setEnableCustomThemes(enabled);

        const Theme theme = Theme::initFromPreferences(scene.prefs, allowed, systemIsDark);

        QCOMPARE(theme.native, native);
        QCOMPARE(theme.appearance, appearance);
        // The preferences ask for atkinson at 1.2 in all rows. A native theme must drop both,
        // giving the system font at 1.0.
        QCOMPARE(theme.fontChoice, native ? ThemeFont::system : ThemeFont::atkinson);
        QCOMPARE(theme.fontScale, native ? 1.0 : 1.2);
        // These follow the preferences either way.
        QCOMPARE(theme.accent, color(ThemeAccent::green));
        QCOMPARE(theme.onAccent, QColor(Qt::white));
        QCOMPARE(theme.accentHeader, false);
        QCOMPARE(theme.glassEffectsEnabled, false);
    }

    // A valid custom hex wins over the chosen accent, and the colour drawn on top of it follows
    // the one that won: white as the accent needs black on it, #102030 needs white.
    void accentFollowsPreferences_data()
    {
        QTest::addColumn<ThemeAccent>("choice");
        QTest::addColumn<std::optional<QString>>("hex");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<QColor>("onAccent");
        QTest::newRow("predefined") << ThemeAccent::coral << std::optional<QString>() << color(ThemeAccent::coral)
                                    << QColor(Qt::white);
        QTest::newRow("white custom") << ThemeAccent::navy << std::optional<QString>(QStringLiteral("#FFFFFF"))
                                      << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("dark custom") << ThemeAccent::navy << std::optional<QString>(QStringLiteral("#102030"))
                                     << QColor(0x10, 0x20, 0x30) << QColor(Qt::white);
        // Right length and right prefix, but G is not a hex digit, so a check of the length alone
        // would let it through.
        QTest::newRow("bad hex falls back to the choice")
            << ThemeAccent::teal << std::optional<QString>(QStringLiteral("#12345G")) << color(ThemeAccent::teal)
            << QColor(Qt::white);
    }
    void accentFollowsPreferences()
    {
        QFETCH(ThemeAccent, choice);
        QFETCH(std::optional<QString>, hex);
        QFETCH(QColor, accent);
        QFETCH(QColor, onAccent);
        ThemePrefs scene;
        scene.prefs.setAccentChoice(choice);
        scene.prefs.setCustomAccentHex(hex);
        // The accent must come out the same for custom and native themes, so both are resolved
        // from the same preferences.
        for (const bool allowed : {true, false}) {
            const Theme theme = Theme::initFromPreferences(scene.prefs, allowed, false);
            // rgb() reduces both colours to 8 bits a channel. QColor's own comparison is stricter,
            // as it also looks at the colour's internal form and finer channel values.
            QCOMPARE(theme.accent.rgb(), accent.rgb());
            QCOMPARE(theme.onAccent, onAccent);
        }
    }

    // custom() and native() start from these values, so a changed default can also break tests
    // further down.
    void defaultTheme()
    {
        const Theme &theme = Theme::defaultTheme();
        QCOMPARE(theme.accent, color(ThemeAccent::green));
        QCOMPARE(theme.appearance, AppAppearance::themedDark);
        QCOMPARE(theme.fontChoice, ThemeFont::recursive);
        QVERIFY(theme.glassEffectsEnabled && !theme.native && !theme.accentHeader);
        QCOMPARE(theme.windowBackground(), QColor::fromRgbF(0.035f, 0.035f, 0.043f));
    }

    // The scheme is passed apart from the theme's appearance, and rows combine the two on purpose
    // to show which one decides. Translucent white is used on dark and translucent black for the
    // border on light.
    void derivedColors_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QColor>("header");
        QTest::addColumn<QColor>("field");
        QTest::addColumn<QColor>("border");
        const SemanticColors &light = SemanticColors::of(ColorScheme::light);
        const SemanticColors &dark = SemanticColors::of(ColorScheme::dark);
        const QColor accent = Theme::defaultTheme().accent;
        // themedDark has its own header and a fainter field than plain dark, 0.085 against 0.11.
        // The border is 0.16 white for both.
        QTest::newRow("themedDark on dark") << custom(AppAppearance::themedDark, ThemeFont::system) << ColorScheme::dark
                                            << QColor::fromRgbF(0.09f, 0.095f, 0.105f)
                                            << QColor::fromRgbF(1, 1, 1, 0.085f) << QColor::fromRgbF(1, 1, 1, 0.16f);
        QTest::newRow("dark on dark") << custom(AppAppearance::dark, ThemeFont::system) << ColorScheme::dark
                                      << grey(0.17) << QColor::fromRgbF(1, 1, 1, 0.11f)
                                      << QColor::fromRgbF(1, 1, 1, 0.16f);
        // The same expectations as light on light: once the scheme is light, the themed dark
        // appearance has no effect on these three colours.
        QTest::newRow("themedDark on light")
            << custom(AppAppearance::themedDark, ThemeFont::system) << ColorScheme::light << grey(0.94)
            << QColor(Qt::white) << QColor::fromRgbF(0, 0, 0, 0.14f);
        QTest::newRow("light on light") << custom(AppAppearance::light, ThemeFont::system) << ColorScheme::light
                                        << grey(0.94) << QColor(Qt::white) << QColor::fromRgbF(0, 0, 0, 0.14f);
        // The flag replaces the header alone. Field and border are those of dark on dark although
        // the appearance is light, which again shows the scheme deciding.
        QTest::newRow("accent header") << custom(AppAppearance::light, ThemeFont::system, 1.0, true)
                                       << ColorScheme::dark << accent << QColor::fromRgbF(1, 1, 1, 0.11f)
                                       << QColor::fromRgbF(1, 1, 1, 0.16f);
        // Native themes take their colours from SemanticColors instead of the fixed values above.
        QTest::newRow("native light") << native(false) << ColorScheme::light << light.window << light.textBackground
                                      << light.separator;
        QTest::newRow("native dark") << native(true) << ColorScheme::dark << dark.window << dark.textBackground
                                     << dark.separator;
        // The accent header works for native themes as well, while field and border stay semantic.
        QTest::newRow("native accent header")
            << native(true, true) << ColorScheme::dark << accent << dark.textBackground << dark.separator;
    }
    void derivedColors()
    {
        QFETCH(Theme, theme);
        QFETCH(ColorScheme, scheme);
        QFETCH(QColor, header);
        QFETCH(QColor, field);
        QFETCH(QColor, border);
        QCOMPARE(theme.headerBackground(scheme), header);
        QCOMPARE(theme.fieldBackground(scheme), field);
        QCOMPARE(theme.fieldBorder(scheme), border);
    }

    // This one takes no scheme and goes by the theme's own appearance. themedDark has a colour of
    // its own; dark, light and native dark share the semantic window colours.
    void windowBackground()
    {
        QCOMPARE(custom(AppAppearance::themedDark, ThemeFont::system).windowBackground(),
                 Theme::themedDarkBackground());
        QCOMPARE(custom(AppAppearance::dark, ThemeFont::system).windowBackground(),
                 SemanticColors::of(ColorScheme::dark).window);
        QCOMPARE(custom(AppAppearance::light, ThemeFont::system).windowBackground(),
                 SemanticColors::of(ColorScheme::light).window);
        QCOMPARE(native(true).windowBackground(), SemanticColors::of(ColorScheme::dark).window);
    }

    // The accent stays only where it reads on every surface it is drawn on, not just the window:
    // the glass, fields and the accent-tinted running row are lighter than the dark window and the
    // tinted row darker than the light one.
    void readableAccent_data()
    {
        // kept is true where the accent survives, and false where the primary colour of the scheme
        // takes its place.
        QTest::addColumn<ThemeAccent>("accent");
        QTest::addColumn<AppAppearance>("appearance");
        QTest::addColumn<bool>("kept");
        QTest::newRow("green, dark") << ThemeAccent::green << AppAppearance::dark << true;
        QTest::newRow("green, light") << ThemeAccent::green << AppAppearance::light << false;
        QTest::newRow("navy, dark") << ThemeAccent::navy << AppAppearance::dark << false;
        QTest::newRow("navy, light") << ThemeAccent::navy << AppAppearance::light << true;
        // Above 3 on the dark window, below on its glass and fields.
        QTest::newRow("magenta, dark") << ThemeAccent::magenta << AppAppearance::dark << false;
        QTest::newRow("olive, dark") << ThemeAccent::olive << AppAppearance::dark << false;
        // The themed dark window and all on it are darker: the same accents read there.
        QTest::newRow("magenta, themed dark") << ThemeAccent::magenta << AppAppearance::themedDark << true;
        QTest::newRow("olive, themed dark") << ThemeAccent::olive << AppAppearance::themedDark << true;
        // Above 3 on the light window, below on the running row its own tint darkens.
        QTest::newRow("cyan, light") << ThemeAccent::cyan << AppAppearance::light << false;
        QTest::newRow("rust, light") << ThemeAccent::rust << AppAppearance::light << true;
    }
    void readableAccent()
    {
        QFETCH(ThemeAccent, accent);
        QFETCH(AppAppearance, appearance);
        QFETCH(bool, kept);
        Theme theme = Theme::defaultTheme();
        theme.accent = color(accent);
        theme.appearance = appearance;
        // scheme() is derived from the appearance, so the appearance has to be assigned before
        // this line.
        const QColor expected = kept ? theme.accent : SemanticColors::of(theme.scheme()).primary;
        QCOMPARE(theme.readableAccent(theme.scheme()), expected);
    }

    // A size is the style's base size times a factor of the font family times the theme's scale.
    // Recursive has the factor 0.92: body is 13 × 0.92 = 11.96 and title 22 × 0.92 = 20.24. The
    // system font has none, so caption at 1.1 is 11 × 1.1 = 12.1.
    void fonts_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<TextStyle>("style");
        QTest::addColumn<FontFamily>("family");
        QTest::addColumn<double>("size");
        QTest::newRow("recursive body") << custom(AppAppearance::light, ThemeFont::recursive) << TextStyle::body
                                        << FontFamily::recursive << 11.96;
        QTest::newRow("recursive title") << custom(AppAppearance::light, ThemeFont::recursive) << TextStyle::title
                                         << FontFamily::recursive << 20.24;
        // The scale comes on top of the family's own factor: 14.04 × 1.2 = 16.848.
        QTest::newRow("atkinson headline at 1.2") << custom(AppAppearance::light, ThemeFont::atkinson, 1.2)
                                                  << TextStyle::headline << FontFamily::atkinson << 16.848;
        // A scale this close to 1 counts as 1. Otherwise the size would be 13.0065, which the
        // comparison in fonts() is fine enough to reject.
        QTest::newRow("system at 1.0005 is unscaled")
            << custom(AppAppearance::light, ThemeFont::system, 1.0005) << TextStyle::body << FontFamily::system << 13.0;
        QTest::newRow("system caption at 1.1")
            << custom(AppAppearance::light, ThemeFont::system, 1.1) << TextStyle::caption << FontFamily::system << 12.1;
        // Monospaced and rounded bring no factor of their own, so callout stays at 12 and
        // subheadline at 11.
        QTest::newRow("monospaced is the fixed font") << custom(AppAppearance::light, ThemeFont::monospaced)
                                                      << TextStyle::callout << FontFamily::systemFixed << 12.0;
        QTest::newRow("rounded is the system font")
            << custom(AppAppearance::light, ThemeFont::rounded) << TextStyle::subheadline << FontFamily::system << 11.0;
        QTest::newRow("native caption2") << native(false) << TextStyle::caption2 << FontFamily::system << 10.0;
    }
    void fonts()
    {
        QFETCH(Theme, theme);
        QFETCH(TextStyle, style);
        QFETCH(FontFamily, family);
        QFETCH(double, size);
        const FontSpec spec = theme.font(style);
        QCOMPARE(spec.family, family);
        // Compares with a tiny relative tolerance, because a product such as 13 × 0.92 need not
        // match the literal 11.96 to the last bit.
        QVERIFY2(qFuzzyCompare(spec.pixelSize, size), qPrintable(QString::number(spec.pixelSize)));
        QCOMPARE(spec.weight, styleWeight(style));
        // Without a weight argument the style decides; an explicit weight overrides it.
        QCOMPARE(theme.font(style, FontWeight::bold).weight, FontWeight::bold);
    }

    // The family factor still applies, 12 × 0.92 = 11.04, but the result is the same at all three
    // scales. A native theme returns the requested 12 unchanged.
    void fontOfSizeIgnoresScale()
    {
        for (const double scale : {0.85, 1.0, 1.35}) {
            const FontSpec spec =
                custom(AppAppearance::light, ThemeFont::recursive, scale).fontOfSize(12, FontWeight::bold);
            QCOMPARE(spec.family, FontFamily::recursive);
            QVERIFY(qFuzzyCompare(spec.pixelSize, 11.04));
            QCOMPARE(spec.weight, FontWeight::bold);
        }
        QCOMPARE(native(true).fontOfSize(12, FontWeight::medium).pixelSize, 12.0);
    }

    // No value means that nothing departs from the system font at its normal size. Rounded at
    // 1.0005 falls under this too, since it is drawn with the system font and its scale counts as
    // 1.
    void bodyFont()
    {
        QCOMPARE(native(false).bodyFont(), std::nullopt);
        QCOMPARE(custom(AppAppearance::light, ThemeFont::system).bodyFont(), std::nullopt);
        QCOMPARE(custom(AppAppearance::light, ThemeFont::rounded, 1.0005).bodyFont(), std::nullopt);
        const auto recursive = custom(AppAppearance::themedDark, ThemeFont::recursive).bodyFont();
        // The check for a value comes first in the && chain, so the members are not read from an
        // empty result.
        QVERIFY(recursive && recursive->family == FontFamily::recursive && qFuzzyCompare(recursive->pixelSize, 11.96));
        // Either reason is enough for a font: here the fixed family and the scale both apply, and
        // 13 × 1.2 = 15.6.
        const auto scaled = custom(AppAppearance::light, ThemeFont::monospaced, 1.2).bodyFont();
        QVERIFY(scaled && scaled->family == FontFamily::systemFixed && qFuzzyCompare(scaled->pixelSize, 15.6));
    }

    // The two flags switch the theme's scale and the family factor separately, from a base size of
    // 13. With recursive at 1.2, both give 13 × 1.2 × 0.92 = 14.352, the scale alone gives 15.6,
    // and neither leaves 13.
    void controlFont_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<bool>("applyScale");
        QTest::addColumn<bool>("applyFactor");
        QTest::addColumn<FontWeight>("weight");
        QTest::addColumn<double>("size");
        QTest::addColumn<FontWeight>("drawnWeight");
        const Theme recursive = custom(AppAppearance::light, ThemeFont::recursive, 1.2);
        // In these rows recursive is drawn either regular or bold: semibold goes up to bold,
        // medium goes down to regular.
        QTest::newRow("tray time: neither")
            << recursive << false << false << FontWeight::semibold << 13.0 << FontWeight::bold;
        QTest::newRow("time field: both")
            << recursive << true << true << FontWeight::regular << 13 * 1.2 * 0.92 << FontWeight::regular;
        QTest::newRow("medium stays regular")
            << recursive << true << false << FontWeight::medium << 13 * 1.2 << FontWeight::regular;
        // The factor is requested here too but changes nothing, as 15.6 is just 13 × 1.2. The
        // weight also passes through unrounded.
        QTest::newRow("system keeps its weight") << custom(AppAppearance::light, ThemeFont::system, 1.2) << true << true
                                                 << FontWeight::medium << 15.6 << FontWeight::medium;
        QTest::newRow("native is never scaled")
            << native(true) << true << true << FontWeight::semibold << 13.0 << FontWeight::semibold;
    }
    void controlFont()
    {
        QFETCH(Theme, theme);
        QFETCH(bool, applyScale);
        QFETCH(bool, applyFactor);
        QFETCH(FontWeight, weight);
        QFETCH(double, size);
        QFETCH(FontWeight, drawnWeight);
        // The leading true is the same for all rows, and they all expect tabularDigits in return.
        // The base size 13 is the one the expected sizes are worked out from.
        const FontSpec spec = theme.controlFont(true, applyScale, applyFactor, 13, weight);
        QVERIFY2(qFuzzyCompare(spec.pixelSize, size), qPrintable(QString::number(spec.pixelSize)));
        QCOMPARE(spec.weight, drawnWeight);
        QVERIFY(spec.tabularDigits);
    }
};

TICKWELL_TEST(ThemeTest)
#include "ThemeTest.moc"
