#include "TestRegistry.h"
#include "ThemeScene.h"
#include "theme/AccentInk.h"
#include "theme/SemanticColors.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemeRoot.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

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

        QCOMPARE(themeOf(child), theme);
        QCOMPARE(child->palette().color(QPalette::Window), window);
        QCOMPARE(child->palette().color(QPalette::Highlight), theme.accent);
        QCOMPARE(child->palette().color(QPalette::HighlightedText), inkOnAccent(theme));
        QCOMPARE(child->palette().color(QPalette::WindowText).lightness() < 128, darkText);
        QVERIFY(root.autoFillBackground());
        QCOMPARE(QFontInfo(child->font()).family(), family);
        if (const auto body = theme.bodyFont())
            QCOMPARE(child->font().pointSizeF(), ThemeFonts::toQFont(*body).pointSizeF());
    }

    void reducedFormPaintsNoBackground()
    {
        QWidget panel;
        const Theme theme = themed(AppAppearance::themedDark, ThemeFont::recursive);
        applyThemeRoot(&panel, theme, ThemeRootForm::reduced);
        QVERIFY(!panel.autoFillBackground());
        QCOMPARE(panel.palette().color(QPalette::Window).alpha(), 0);
        QCOMPARE(panel.palette().color(QPalette::Highlight), theme.accent);
        QCOMPARE(QFontInfo(panel.font()).family(), QStringLiteral("Recursive Sans Linear Light"));
    }

    void outsideEveryRootTheDefaultApplies()
    {
        QWidget loose;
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
        QVERIFY(themeOf(&loose) != Theme::defaultTheme());
    }

    void nearestRootWins()
    {
        QWidget window;
        applyThemeRoot(&window, themed(AppAppearance::light, ThemeFont::system));
        auto *dialog = new QDialog(&window);
        auto *label = new QLabel(dialog);
        const Theme dialogTheme = themed(AppAppearance::dark, ThemeFont::system);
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
        bindThemeRoot(&window, scene.manager);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(label->palette().color(QPalette::Window), SemanticColors::of(ColorScheme::light).window);

        scene.prefs().setAppearance(AppAppearance::themedDark);

        QTRY_COMPARE(label->palette().color(QPalette::Window), Theme::themedDarkBackground());
        QCOMPARE(themeOf(label).appearance, AppAppearance::themedDark);
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.pixelColor(1, 1).rgb(), Theme::themedDarkBackground().rgb());
    }
};

TICKWELL_TEST(ThemeRootTest)
#include "ThemeRootTest.moc"
