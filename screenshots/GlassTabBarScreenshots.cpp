// The window tab bar with a selected tab, a tab focused by the keyboard, a long title and no selection.

#include "ScreenshotRegistry.h"
#include "platform/LocalizedText.h"
#include "ui/theme/GlassTabBar.h"

#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds the widget that every state here shoots: a GlassTabBar with five fixed tabs at the top of
// a bare window. The states differ in the selected id, the keyboard focus, the length of the third
// title and the glass switch, which goes into the scene's theme before any widget exists. Key
// presses are not sent while the window is being built; they are left in scene.interact for the
// caller to run.
std::unique_ptr<QWidget> tabBar(ScreenshotScene &scene, const QString &selection, bool focused, bool longTitle,
                                bool glass = true)
{
    scene.theme.glassEffectsEnabled = glass;
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new GlassTabBar;
    // Named as the settings window names its tab list.
    bar->setAccessibleName(localizedText(QStringLiteral("window.settings.title")));
    bar->setTabs({{QStringLiteral("general"), QStringLiteral("General"), QStringLiteral("gearshape")},
                  {QStringLiteral("goal"), QStringLiteral("Goal"), QStringLiteral("target")},
                  {QStringLiteral("appearance"),
                   longTitle ? QStringLiteral("Appearance and Fonts") : QStringLiteral("Appearance"),
                   QStringLiteral("paintpalette")},
                  {QStringLiteral("profiles"), QStringLiteral("Profiles"), QStringLiteral("person.2")},
                  {QStringLiteral("data"), QStringLiteral("Data"), QStringLiteral("externaldrive")}});
    bar->setSelection(selection);
    layout->addWidget(bar);
    // The stretch takes the height the bar does not need, so the bar stays at the top of the
    // window.
    layout->addStretch();
    window->resize(460, 90);
    if (focused) {
        // A plain pointer, because the unique_ptr is moved to the caller on return; the widget
        // keeps its address, so the lambda can still use it.
        QWidget *root = window.get();
        scene.interact = [root] {
            root->setFocus();
            QTest::keyClick(root, Qt::Key_Tab);
            QTest::keyClick(root, Qt::Key_Tab);
        };
    }
    return window;
}

} // namespace

// clang-format off
TICKWELL_SCREENSHOT(glass_tab_bar, selected) { return tabBar(scene, QStringLiteral("general"), false, false); }
TICKWELL_SCREENSHOT(glass_tab_bar, focused) { return tabBar(scene, QStringLiteral("general"), true, false); }
TICKWELL_SCREENSHOT(glass_tab_bar, glass_off) { return tabBar(scene, QStringLiteral("goal"), false, false, false); }
TICKWELL_SCREENSHOT(glass_tab_bar, long_title) { return tabBar(scene, QStringLiteral("appearance"), false, true); }
TICKWELL_SCREENSHOT(glass_tab_bar, no_selection) { return tabBar(scene, QString(), false, false); }
// clang-format on
