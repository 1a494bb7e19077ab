/*
 * Checks the text color of ThemedLabel at each level, enabled and disabled, under a dark theme.
 * The data rows take the expected enabled colors from the palette and the semantic colors, and the
 * test compares them with the label's own palette.
 */
#include "TestRegistry.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemedLabel.h"

#include <QTest>

class ThemedLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void levels_data()
    {
        QTest::addColumn<TextLevel>("level");
        QTest::addColumn<QColor>("enabled");
        // Has to be the same scheme that darkTheme() selects, or the expected colors would belong
        // to another appearance.
        const SemanticColors &colors = SemanticColors::of(ColorScheme::dark);
        QTest::newRow("primary") << TextLevel::primary << QColor(themePalette(darkTheme()).color(QPalette::WindowText));
        QTest::newRow("secondary") << TextLevel::secondary << colors.secondaryLabel;
        QTest::newRow("tertiary") << TextLevel::tertiary << colors.tertiaryLabel;
    }

    // A disabled label reads as disabled whatever its level; a secondary one stayed brighter than the
    // disabled text around it.
    void levels()
    {
        QFETCH(TextLevel, level);
        QFETCH(QColor, enabled);
        QWidget root;
        applyThemeRoot(&root, darkTheme());
        // The root owns the label and deletes it when the test returns.
        auto *label = new ThemedLabel(QStringLiteral("Text"), TextStyle::caption, level, &root);
        QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), enabled);
        // Disabling the root disables the label with it.
        root.setEnabled(false);
        QCOMPARE(label->palette().color(QPalette::Disabled, QPalette::WindowText),
                 root.palette().color(QPalette::Disabled, QPalette::WindowText));
        // Also rules out a theme whose disabled and enabled colors match, where the check above
        // would show nothing.
        QVERIFY(label->palette().color(QPalette::Disabled, QPalette::WindowText) != enabled);
    }

private:
    static Theme darkTheme()
    {
        Theme theme = Theme::defaultTheme();
        theme.appearance = AppAppearance::themedDark;
        return theme;
    }
};

TICKWELL_TEST(ThemedLabelTest)
#include "ThemedLabelTest.moc"
