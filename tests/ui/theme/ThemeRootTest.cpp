/*
 * Checks how a theme reaches widgets: applyThemeRoot puts palette, font and background on a root,
 * children inherit them, and themeOf finds the theme that applies to a widget. Most tests apply a
 * hand-built theme to a root and read the result from the root or a child. Others use a ThemeScene
 * to check the fallback outside any root and the live update of a bound window. One large
 * data-driven test measures the contrast of the selection colours for all combinations of native
 * flag, appearance and accent.
 */
#include "TestRegistry.h"
#include "ThemeScene.h"
#include "prefs/ThemeAccent.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "theme/TextSelectionColors.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Fields not named here, the accent among them, keep their default values, so a test that needs
// another accent sets it afterwards.
Theme themed(AppAppearance appearance, ThemeFont font, bool native = false)
{
    Theme theme = Theme::defaultTheme();
    theme.appearance = appearance;
    theme.fontChoice = font;
    theme.native = native;
    return theme;
}

} // namespace

class ThemeRootTest : public QObject
{
    Q_OBJECT

private slots:
    void appearances_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("darkText");
        QTest::addColumn<QString>("family");
        // Resolved through QFontInfo, as the label's font is in the test, so an alias for the
        // desktop font does not cause a false mismatch.
        const QString desktop = QFontInfo(QApplication::font()).family();
        QTest::newRow("themedDark, Recursive")
            << themed(AppAppearance::themedDark, ThemeFont::recursive) << Theme::themedDarkBackground() << false
            << QStringLiteral("Recursive Sans Linear Light");
        QTest::newRow("dark, rounded") << themed(AppAppearance::dark, ThemeFont::rounded)
                                       << SemanticColors::of(ColorScheme::dark).window << false << desktop;
        QTest::newRow("light, Atkinson") << themed(AppAppearance::light, ThemeFont::atkinson)
                                         << SemanticColors::of(ColorScheme::light).window << true
                                         << QStringLiteral("Atkinson Hyperlegible Next");
        QTest::newRow("native light") << themed(AppAppearance::light, ThemeFont::system, true)
                                      << SemanticColors::of(ColorScheme::light).window << true << desktop;
    }
    void appearances()
    {
        QFETCH(Theme, theme);
        QFETCH(QColor, window);
        QFETCH(bool, darkText);
        QFETCH(QString, family);
        QWidget root;
        auto *child = new QLabel(QStringLiteral("Text"), &root);
        applyThemeRoot(&root, theme);

        // The checks read from the label, which was never themed itself, so they also show that
        // the root's palette and font are inherited.
        QCOMPARE(themeOf(child), theme);
        QCOMPARE(child->palette().color(QPalette::Window), window);
        QCOMPARE(child->palette().color(QPalette::Highlight), TextSelectionColors::of(theme).fill);
        QCOMPARE(child->palette().color(QPalette::HighlightedText), TextSelectionColors::of(theme).text);
        // Lightness runs from 0 to 255, so below 128 counts as dark text.
        QCOMPARE(child->palette().color(QPalette::WindowText).lightness() < 128, darkText);
        QVERIFY(root.autoFillBackground());
        QCOMPARE(QFontInfo(child->font()).family(), family);
        // The body font is optional: a theme without one leaves the size open, and there is then
        // nothing to compare.
        if (const auto body = theme.bodyFont())
            QCOMPARE(child->font().pointSizeF(), ThemeFonts::toQFont(*body).pointSizeF());
    }

    void reducedFormPaintsNoBackground()
    {
        QWidget panel;
        const Theme theme = themed(AppAppearance::themedDark, ThemeFont::recursive);
        applyThemeRoot(&panel, theme, ThemeRootForm::reduced);
        // The reduced form still sets fonts and selection colours, but its window colour is fully
        // transparent and it fills nothing, so whatever lies behind the panel stays visible.
        QVERIFY(!panel.autoFillBackground());
        QCOMPARE(panel.palette().color(QPalette::Window).alpha(), 0);
        QCOMPARE(panel.palette().color(QPalette::Highlight), TextSelectionColors::of(theme).fill);
        QCOMPARE(QFontInfo(panel.font()).family(), QStringLiteral("Recursive Sans Linear Light"));
    }

    // Tab selects a field's text as it enters it: the selection is what shows the field has the
    // keyboard, so it stands out from every surface a field's text lies on, and what is selected
    // reads on it; an accent that stands out already is kept.
    void selectionStandsOutWhereFieldsLie_data()
    {
        QTest::addColumn<Theme>("theme");
        // Builds one row for each combination of native flag, appearance and accent, so new enum
        // cases listed in RawValues are tested without a change here.
        for (const bool native : {false, true}) {
            for (const auto &[appearance, appearanceName] : RawValues<AppAppearance>::cases) {
                for (const auto &[accent, accentName] : RawValues<ThemeAccent>::cases) {
                    Theme theme = themed(appearance, ThemeFont::system, native);
                    theme.accent = color(accent);
                    QTest::addRow("%s %s%s", appearanceName, accentName, native ? " native" : "") << theme;
                }
            }
        }
    }
    void selectionStandsOutWhereFieldsLie()
    {
        QFETCH(Theme, theme);
        QWidget root;
        applyThemeRoot(&root, theme);
        const QPalette palette = root.palette();
        const ColorScheme scheme = theme.scheme();
        const QColor window = palette.color(QPalette::Window);
        // Card and field colours may be translucent, so they are flattened onto what lies beneath
        // before contrast is measured. The order counts: the group goes on the window first, and
        // the field below goes on that result.
        const QColor group = composited(theme.cardBackground(scheme), window);
        const QList<QPair<const char *, QColor>> surfaces{
            {"window", window},
            {"field", palette.color(QPalette::Base)},
            {"group", group},
            {"field on a group", composited(theme.fieldBackground(scheme), group)}};
        // The contrast ratio of two colours, from 1 for equal colours to 21 for black on white.
        // The components are dereferenced unchecked, so both colours must be convertible to RGB.
        const auto contrast = [](const QColor &a, const QColor &b) {
            return contrastRatio(relativeLuminance(*colorRGBComponents(a)), relativeLuminance(*colorRGBComponents(b)));
        };
        // Clear of the least the selection is shaded to, and of rounding.
        constexpr double clearlyStandsOut = 3.2;
        // Stays true only if the accent passes for both colour groups and all the surfaces. Its
        // limits, 3.2 and 4.6, are stricter than the 3.0 and 4.5 asked of the selection. An accent
        // at 3.1 is thus in a band where the test accepts it either kept or shaded.
        bool accentStandsOut = true;
        for (const QPalette::ColorGroup colorGroup : {QPalette::Active, QPalette::Inactive}) {
            const QColor fill = palette.color(colorGroup, QPalette::Highlight);
            for (const auto &[name, surface] : surfaces) {
                // The inactive group is checked as well, so the selection must remain visible in a
                // window that is not in front.
                QVERIFY2(contrast(fill, surface) >= 3.0,
                         qPrintable(QStringLiteral("selection %1 on the %2 %3: %4")
                                        .arg(fill.name(), QLatin1String(name), surface.name())
                                        .arg(contrast(fill, surface))));
                accentStandsOut = accentStandsOut && contrast(theme.accent, surface) >= clearlyStandsOut;
            }
            const QColor text = palette.color(colorGroup, QPalette::HighlightedText);
            QVERIFY2(contrast(text, fill) >= 4.5,
                     qPrintable(
                         QStringLiteral("text %1 on %2: %3").arg(text.name(), fill.name()).arg(contrast(text, fill))));
            // Inside a glyph wider than the fill around it only the ink shows the selection.
            const QColor plainText = palette.color(colorGroup, QPalette::Text);
            QVERIFY2(contrast(text, plainText) >= 3.0,
                     qPrintable(QStringLiteral("selected text %1 from the text %2: %3")
                                    .arg(text.name(), plainText.name())
                                    .arg(contrast(text, plainText))));
            // Selected text must also differ from plain text, so the accent can stay only if the
            // colour that contrasts with the plain text is readable on it.
            accentStandsOut = accentStandsOut && contrast(contrastingTextColor(plainText), theme.accent) >= 4.6;
        }
        // Works in one direction only: an accent that clears all the limits must be used
        // unchanged, while for the others nothing is said about which fill replaces them.
        if (accentStandsOut)
            QCOMPARE(palette.color(QPalette::Highlight).rgba(), theme.accent.rgba());
    }

    void outsideEveryRootTheDefaultApplies()
    {
        QWidget loose;
        // No ThemeScene exists in this test. With one alive, as in the next test, a widget outside
        // a root gets the manager's theme.
        QCOMPARE(themeOf(&loose), Theme::defaultTheme());
        QCOMPARE(themeOf(nullptr), Theme::defaultTheme());
    }

    // A widget built before it is placed gets the running application's theme, not the default.
    void outsideEveryRootTheApplicationsThemeApplies()
    {
        ThemeScene scene;
        scene.prefs().setFontChoice(ThemeFont::atkinson);
        scene.prefs().setAppearance(AppAppearance::themedDark);
        QTRY_COMPARE(scene.manager.theme().fontChoice, ThemeFont::atkinson);
        QTRY_COMPARE(scene.manager.theme().appearance, AppAppearance::themedDark);
        QWidget loose;
        QCOMPARE(themeOf(&loose), scene.manager.theme());
        // Without this the test could also pass if the manager's theme happened to equal the
        // default.
        QVERIFY(themeOf(&loose) != Theme::defaultTheme());
    }

    void nearestRootWins()
    {
        QWidget window;
        applyThemeRoot(&window, themed(AppAppearance::light, ThemeFont::system));
        auto *dialog = new QDialog(&window);
        auto *label = new QLabel(dialog);
        const Theme dialogTheme = themed(AppAppearance::dark, ThemeFont::system);
        // The dialog is a window of its own but still a child of the outer window. The search from
        // the label meets the dialog first, so its dark theme must win over the light one further
        // up.
        applyThemeRoot(dialog, dialogTheme);
        QCOMPARE(themeOf(label), dialogTheme);
    }

    void preferenceChangeReachesAnOpenWindow()
    {
        ThemeScene scene;
        scene.prefs().setAppearance(AppAppearance::light);
        QTRY_COMPARE(scene.manager.theme().appearance, AppAppearance::light);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("Text"));
        layout->addWidget(label);
        // Binding keeps the window on the manager's current theme, where applyThemeRoot would set
        // one theme once. The light colour is already there when the window is exposed, and the
        // later change arrives with no further call on the window.
        bindThemeRoot(&window, scene.manager);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(label->palette().color(QPalette::Window), SemanticColors::of(ColorScheme::light).window);

        scene.prefs().setAppearance(AppAppearance::themedDark);

        QTRY_COMPARE(label->palette().color(QPalette::Window), Theme::themedDarkBackground());
        QCOMPARE(themeOf(label).appearance, AppAppearance::themedDark);
        // The palette alone does not prove that anything was painted, so the window is drawn into
        // an image. The pixel at (1, 1) lies in the layout's margin, outside the label, and shows
        // the window's own background.
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.pixelColor(1, 1).rgb(), Theme::themedDarkBackground().rgb());
    }
};

TICKWELL_TEST(ThemeRootTest)
#include "ThemeRootTest.moc"
