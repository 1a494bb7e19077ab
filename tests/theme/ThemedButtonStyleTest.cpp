/*
 * Checks how buttons are drawn, from the small rules up to the finished look. Feedback opacities,
 * glass surfaces and focus colours are tested apart first; the looks test then takes whole
 * ThemedButtonStyle values and compares the padding, font, surface and focus colour they produce
 * for a theme and scheme. Expected colours come mostly from the dark scheme, so the helper red()
 * and the resolving calls have to agree on it.
 */
#include "TestRegistry.h"
#include "prefs/ThemeAccent.h"
#include "theme/ButtonFeedback.h"
#include "theme/ButtonFocusColor.h"
#include "theme/GlassSurface.h"
#include "theme/SemanticColors.h"
#include "theme/ThemedButtonStyle.h"

#include <QTest>

Q_DECLARE_METATYPE(ThemedButtonStyle)
Q_DECLARE_METATYPE(ButtonFocusColor)
Q_DECLARE_METATYPE(ColorScheme)

namespace {

// Inside a test that fetches a column called theme, the local variable hides this function. The
// glass test is one, so it can use the helper in its data function only.
Theme theme(bool glass, bool native = false)
{
    Theme theme = Theme::defaultTheme();
    theme.glassEffectsEnabled = glass;
    theme.native = native;
    return theme;
}

// Based on the red of the dark scheme, so it suits expectations resolved for dark. The opacity
// replaces whatever alpha that colour had.
QColor red(double opacity)
{
    QColor color = SemanticColors::of(ColorScheme::dark).red;
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

class ThemedButtonStyleTest : public QObject
{
    Q_OBJECT

private slots:
    // The states do not add up: pressed with hover is 0.08, not 0.12. Disabled beats both, with no
    // highlight and the content at half opacity.
    void feedback_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<double>("highlight");
        QTest::addColumn<double>("content");
        QTest::newRow("resting") << true << false << false << 0.0 << 1.0;
        QTest::newRow("hover") << true << false << true << 0.04 << 1.0;
        QTest::newRow("pressed") << true << true << false << 0.08 << 1.0;
        QTest::newRow("pressed wins over hover") << true << true << true << 0.08 << 1.0;
        QTest::newRow("disabled shows no highlight") << false << true << true << 0.0 << 0.5;
    }
    void feedback()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(bool, hovering);
        QFETCH(double, highlight);
        QFETCH(double, content);
        QCOMPARE(ButtonFeedback::highlightOpacity(enabled, pressed, hovering), highlight);
        QCOMPARE(ButtonFeedback::contentOpacity(enabled), content);
    }

    // With glass off, the fallback tint is taken first, then the tint, then the plain control
    // background. The outline belongs to that last, untinted case; a tinted surface has none.
    void glass_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<std::optional<QColor>>("tint");
        QTest::addColumn<std::optional<QColor>>("fallbackTint");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("outlined");
        const SemanticColors &dark = SemanticColors::of(ColorScheme::dark);
        const QColor accent = Theme::defaultTheme().accent;
        QTest::newRow("off, tinted") << theme(false) << std::optional(accent) << std::optional<QColor>() << accent
                                     << false;
        QTest::newRow("off, plain") << theme(false) << std::optional<QColor>() << std::optional<QColor>()
                                    << dark.controlBackground << true;
        QTest::newRow("off, fallback wins")
            << theme(false) << std::optional(accent) << std::optional(red(1)) << red(1) << false;
        QTest::newRow("on, tinted") << theme(true) << std::optional(accent) << std::optional<QColor>() << accent
                                    << false;
        // White at 0.1 lets the window show through, and this surface gets no outline.
        QTest::newRow("on, plain custom is a translucent veil")
            << theme(true) << std::optional<QColor>() << std::optional<QColor>() << QColor::fromRgbF(1, 1, 1, 0.1f)
            << false;
        // A native theme without a tint looks the same with glass on as a custom one does with
        // glass off.
        QTest::newRow("on, plain native") << theme(true, true) << std::optional<QColor>() << std::optional<QColor>()
                                          << dark.controlBackground << true;
    }
    void glass()
    {
        QFETCH(Theme, theme);
        QFETCH(std::optional<QColor>, tint);
        QFETCH(std::optional<QColor>, fallbackTint);
        QFETCH(QColor, fill);
        QFETCH(bool, outlined);
        const GlassSurface surface = GlassSurface::resolve(theme, ColorScheme::dark, tint, fallbackTint);
        QCOMPARE(surface.fill, fill);
        // "No outline" has to be a fully transparent colour. A default-constructed QColor is
        // invalid but reports an alpha of 255, so it would count as an outline here.
        QCOMPARE(surface.outline.alpha() > 0, outlined);
        if (outlined)
            QCOMPARE(surface.outline, SemanticColors::of(ColorScheme::dark).separator);
    }

    // Navy reads on light but not on dark, so one accent covers both outcomes. On dark the ring
    // falls back to the scheme's primary colour, and destructive follows the same rule.
    void focusColor_data()
    {
        QTest::addColumn<ButtonFocusColor>("focus");
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QColor>("ring");
        Theme navy = Theme::defaultTheme();
        navy.accent = color(ThemeAccent::navy);
        const QColor white = SemanticColors::of(ColorScheme::dark).primary;
        QTest::newRow("accent on light") << ButtonFocusColor::accent() << ColorScheme::light << navy.accent;
        QTest::newRow("accent unreadable on dark") << ButtonFocusColor::accent() << ColorScheme::dark << white;
        QTest::newRow("destructive rings like accent") << ButtonFocusColor::destructive() << ColorScheme::dark << white;
        QTest::newRow("on accent") << ButtonFocusColor::onAccent() << ColorScheme::light << navy.onAccent;
        // A fixed colour comes back unchanged, without regard to the theme's accent.
        QTest::newRow("fixed") << ButtonFocusColor::fixed(Qt::magenta) << ColorScheme::dark << QColor(Qt::magenta);
    }
    void focusColor()
    {
        QFETCH(ButtonFocusColor, focus);
        QFETCH(ColorScheme, scheme);
        QFETCH(QColor, ring);
        // Must match the theme built in focusColor_data(), which worked out the expected rings
        // from its own copy.
        Theme navy = Theme::defaultTheme();
        navy.accent = color(ThemeAccent::navy);
        QCOMPARE(focus.resolve(navy, scheme), ring);
    }

    // A fontSize of 0 stands for a look without a font, and an empty surfaceFill for one without a
    // surface.
    void looks_data()
    {
        QTest::addColumn<ThemedButtonStyle>("style");
        QTest::addColumn<double>("horizontal");
        QTest::addColumn<double>("vertical");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<std::optional<QColor>>("surfaceFill");
        QTest::addColumn<ButtonFocusColor>("focus");
        const Theme glassOff = theme(false);
        // The default theme uses the recursive font, hence the factor 0.92: 13 × 0.92 = 11.96. The
        // compact variant starts from 12, giving 11.04, and has less padding but the same radius.
        QTest::newRow("prominent") << ThemedButtonStyle::prominent() << 14.0 << 7.0 << 8.0 << 13 * 0.92
                                   << std::optional(glassOff.accent) << ButtonFocusColor::onAccent();
        QTest::newRow("prominent compact") << ThemedButtonStyle::prominent(true) << 11.0 << 5.0 << 8.0 << 12 * 0.92
                                           << std::optional(glassOff.accent) << ButtonFocusColor::onAccent();
        QTest::newRow("bordered") << ThemedButtonStyle::bordered() << 12.0 << 6.0 << 8.0 << 13 * 0.92
                                  << std::optional(SemanticColors::of(ColorScheme::dark).controlBackground)
                                  << ButtonFocusColor::accent();
        QTest::newRow("destructive") << ThemedButtonStyle::destructive() << 12.0 << 6.0 << 8.0 << 13 * 0.92
                                     << std::optional(red(0.12)) << ButtonFocusColor::destructive();
        // The icon button carries no text, so it has no padding and no font. Its tint is slightly
        // weaker than that of the text button, 0.1 against 0.12.
        QTest::newRow("destructive icon") << ThemedButtonStyle::destructiveIcon(20) << 0.0 << 0.0 << 7.0 << 0.0
                                          << std::optional(red(0.1)) << ButtonFocusColor::destructive();
        // The argument of plain() is the corner radius, while the 20 given to destructiveIcon()
        // above does not show up in its radius of 7.
        QTest::newRow("plain") << ThemedButtonStyle::plain(6) << 0.0 << 0.0 << 6.0 << 0.0 << std::optional<QColor>()
                               << ButtonFocusColor::accent();
    }
    void looks()
    {
        QFETCH(ThemedButtonStyle, style);
        QFETCH(double, horizontal);
        QFETCH(double, vertical);
        QFETCH(double, radius);
        QFETCH(double, fontSize);
        QFETCH(std::optional<QColor>, surfaceFill);
        QFETCH(ButtonFocusColor, focus);
        // Resolved with glass off and the dark scheme, as the expected fills assume. Another theme
        // or scheme here would need new values in the table.
        const ThemedButtonLook look = style.look(theme(false), ColorScheme::dark);
        QCOMPARE(look.horizontalPadding, horizontal);
        QCOMPARE(look.verticalPadding, vertical);
        QCOMPARE(look.cornerRadius, radius);
        QCOMPARE(look.font.has_value(), fontSize > 0);
        if (look.font)
            QVERIFY(qFuzzyCompare(look.font->pixelSize, fontSize));
        // If only one side has a surface, the test ends here, so the dereference of look.surface
        // below has a value behind it.
        QCOMPARE(look.surface.has_value(), surfaceFill.has_value());
        if (surfaceFill)
            QCOMPARE(look.surface->fill, *surfaceFill);
        QCOMPARE(look.focusColor, focus);
    }

    // The clickable square has a lower limit of 32: a size of 20 is raised to 32, while 40 is
    // kept. The last check covers the second argument of plain(), which turns the hover highlight
    // off.
    void iconHitSquare()
    {
        QCOMPARE(ThemedButtonStyle::destructiveIcon(20).look(theme(true), ColorScheme::light).hitSide, 32.0);
        QCOMPARE(ThemedButtonStyle::destructiveIcon(40).look(theme(true), ColorScheme::light).hitSide, 40.0);
        QCOMPARE(ThemedButtonStyle::plain(4, false).look(theme(true), ColorScheme::light).showsHover, false);
    }
};

TICKWELL_TEST(ThemedButtonStyleTest)
#include "ThemedButtonStyleTest.moc"
