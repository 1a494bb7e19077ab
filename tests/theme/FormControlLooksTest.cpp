/*
 * Pins down the colours that form controls derive from a theme, and which typed text the add row
 * accepts. Themes are built by one helper that varies only appearance and the native flag, then
 * passed to the resolve functions with a colour scheme. The results are compared with fixed
 * colours or with the theme's own accent and label colours.
 */
#include "TestRegistry.h"
#include "theme/AddFieldRowLook.h"
#include "theme/SemanticColors.h"
#include "theme/TextFieldWell.h"

#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(AppAppearance)

namespace {

// Starts from the default theme and sets both fields outright, so the tests don't depend on the
// default appearance or native flag.
Theme themeWith(AppAppearance appearance, bool native = false)
{
    Theme theme = Theme::defaultTheme();
    theme.appearance = appearance;
    theme.native = native;
    return theme;
}

} // namespace

// The colours of the text-field well and the add row, which forms everywhere share.
class FormControlLooksTest : public QObject
{
    Q_OBJECT

private slots:
    void textFieldWell_data()
    {
        QTest::addColumn<AppAppearance>("appearance");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        // Both dark looks lay translucent white over the background, themedDark more faintly at
        // 8.5% against 11%, with the same 16% border. Light uses opaque white with a 14% black
        // border.
        QTest::newRow("themedDark") << AppAppearance::themedDark << QColor::fromRgbF(1, 1, 1, 0.085f)
                                    << QColor::fromRgbF(1, 1, 1, 0.16f);
        QTest::newRow("dark") << AppAppearance::dark << QColor::fromRgbF(1, 1, 1, 0.11f)
                              << QColor::fromRgbF(1, 1, 1, 0.16f);
        QTest::newRow("light") << AppAppearance::light << QColor(Qt::white) << QColor::fromRgbF(0, 0, 0, 0.14f);
    }
    void textFieldWell()
    {
        QFETCH(AppAppearance, appearance);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        const Theme theme = themeWith(appearance);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. A nullopt result fails the comparison too.
        QCOMPARE(TextFieldWell::resolve(theme, theme.scheme()), (TextFieldWell{fill, border}));
    }

    void nativeThemeKeepsTheDesktopsField()
    {
        // The same light appearance gives a white well in the table above; the native flag alone
        // turns the result into nullopt.
        const Theme theme = themeWith(AppAppearance::light, true);
        QCOMPARE(TextFieldWell::resolve(theme, theme.scheme()), std::nullopt);
    }

    // Text counts as addable once it holds something other than whitespace, including Unicode
    // spaces such as U+00A0 and U+3000. Spaces around a word don't block it.
    void addable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("addable");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces and tabs") << " \t  " << false;
        QTest::newRow("a lone line break") << "\n" << false;
        QTest::newRow("line breaks and spaces") << " \r\n \n" << false;
        QTest::newRow("no-break space") << QStringLiteral("\u00A0") << false;
        QTest::newRow("ideographic space") << QStringLiteral("\u3000") << false;
        QTest::newRow("a word in spaces") << " word " << true;
        QTest::newRow("a dot") << "." << true;
    }
    void addable()
    {
        QFETCH(QString, text);
        QFETCH(bool, addable);
        QCOMPARE(AddFieldRowLook::canAdd(text), addable);
    }

    void addRowFollowsSchemeAndAddability()
    {
        const Theme dark = themeWith(AppAppearance::themedDark);
        const Theme light = themeWith(AppAppearance::light);
        const AddFieldRowLook onDark = AddFieldRowLook::resolve(dark, ColorScheme::dark, true);
        const AddFieldRowLook onLight = AddFieldRowLook::resolve(light, ColorScheme::light, false);
        // QColor keeps 16 bits an alpha.
        auto near = [](float actual, double expected) { return std::abs(actual - expected) < 0.001; };
        // Storing an alpha in 16 bits shifts it by less than 0.00002, so the 0.001 tolerance
        // absorbs that and still tells 0.08 from 0.05.
        QVERIFY(near(onDark.fill.alphaF(), 0.08));
        QVERIFY(near(onLight.fill.alphaF(), 0.05));
        QVERIFY(near(onDark.border.alphaF(), 0.45));
        QVERIFY(near(onLight.border.alphaF(), 0.45));
        // The addable row takes the theme's readable accent for its symbol, the other one the
        // muted secondary label colour.
        QCOMPARE(onDark.symbol, dark.readableAccent(ColorScheme::dark));
        QCOMPARE(onLight.symbol, SemanticColors::of(ColorScheme::light).secondaryLabel);
    }
};

TICKWELL_TEST(FormControlLooksTest)
#include "FormControlLooksTest.moc"
