#pragma once

#include "prefs/ThemeAccent.h"
#include "theme/Theme.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class AppModel;
class Preferences;

// What a screenshot state gets: the application model with the demo data at the fixed clock,
// and the theme its root will wear. A state may replace the theme (the native look), set
// `interact`, which runs once the root is shown (hover, press, Tab by QTest events), and ask for
// the window as first shown (`shootAsFirstShown`).
struct ScreenshotScene {
    enum class Variant { light, dark };

    AppModel &model;
    Preferences &prefs;
    Variant variant;
    Theme theme;
    std::function<void()> interact;
    // Shot from the screen once the window has opened, not painted afresh.
    bool asFirstShown = false;
};

// Called before the state builds its window: the window is made and opens with motion as usual,
// and the shot is what the screen shows once its opening has settled, the paints it received since
// it was shown, so a part painted stale (or never repainted) shows as the user sees it.
void shootAsFirstShown(ScreenshotScene &scene);

// The accent in both variants, the dark one on the desktop's own dark colours rather than the themed
// dark: there the window and everything on it are lightest, where an accent reads least.
void useAccentOnSystemDark(ScreenshotScene &scene, ThemeAccent accent);

// States register themselves from their own files, so a new view adds a file and edits no list.
namespace ScreenshotRegistry {

struct State {
    QString view;
    QString state;
    std::function<std::unique_ptr<QWidget>(ScreenshotScene &)> build;

    // "<view>-<state>"
    QString name() const { return view + QLatin1Char('-') + state; }
};

std::vector<State> &states();
bool add(const char *view, const char *state, std::function<std::unique_ptr<QWidget>(ScreenshotScene &)> build);

} // namespace ScreenshotRegistry

// Registers and defines a state; its PNGs are "<view>-<state>-<light|dark>.png" with each "_"
// of the two names written as "-". The body builds the widget to shoot from `scene`:
//   TICKWELL_SCREENSHOT(buttons, prominent_hover) { ... return widget; }
#define TICKWELL_SCREENSHOT(View, State) \
    static std::unique_ptr<QWidget> tickwellScreenshot_##View##_##State(ScreenshotScene &scene); \
    static const bool tickwellScreenshotRegistered_##View##_##State = \
        ScreenshotRegistry::add(#View, #State, &tickwellScreenshot_##View##_##State); \
    static std::unique_ptr<QWidget> tickwellScreenshot_##View##_##State([[maybe_unused]] ScreenshotScene &scene)
