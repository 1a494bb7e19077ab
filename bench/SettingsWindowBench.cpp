// The settings window on the 100,000-entry profile, offscreen: opening it on the appearance tab from
// the request to the first paint (bound 50 ms), switching to another tab and painting it (bound
// 20 ms), and a custom accent change with its profile save, the new theme and the window's repaint
// (bound 16 ms, so dragging in the colour dialog keeps up). Later settings tabs join the tab switch.
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "platform/SettableColorSchemeSource.h"
#include "prefs/Preferences.h"
#include "ui/settings/AppearanceSettings.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/ThemingSettings.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

struct SettingsScene {
    EphemeralDefaults defaults;
    FixedClock clock{QDateTime(firstDay.addDays(dayCount - 1), QTime(17, 0), Qt::UTC)};
    Preferences prefs{LaunchEnvironment{}};
    AppModel model{
        std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), profile().path)), prefs,
        AppModel::Options{LaunchEnvironment{}}};
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    ThemeManager themes{prefs, model, true};

    SettingsScene()
    {
        model.setColorSchemeSource(&desktop);
        model.copyRegistry();
        model.installPreferenceCallbacks();
        model.applyActiveProfileSettings();
    }

    SettingsTabFactories factories()
    {
        SettingsTabFactories made;
        made.set(SettingsTab::appearance, [](AppModel &shown) { return new AppearanceSettings(shown, nullptr); });
        made.set(SettingsTab::theming, [](AppModel &shown) { return new ThemingSettings(shown, true); });
        return made;
    }

    // A window as the window manager makes it, shown and painted once.
    std::unique_ptr<QWidget> openWindow()
    {
        auto window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SettingsView(model, factories(), nullptr));
        bindThemeRoot(window.get(), themes);
        window->resize(SettingsView::fixedWidth, 680);
        window->show();
        paint(*window);
        return window;
    }

    static void paint(QWidget &window)
    {
        QApplication::processEvents();
        static QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.size() != window.size())
            image = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&image);
    }
};

void openOnTheAppearanceTab(benchmark::State &state)
{
    SettingsScene scene;
    scene.model.openSettings(SettingsTab::appearance);
    for (auto _ : state) {
        auto window = scene.openWindow();
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(openOnTheAppearanceTab)->Unit(benchmark::kMillisecond);

void switchTab(benchmark::State &state)
{
    SettingsScene scene;
    scene.model.openSettings(SettingsTab::appearance);
    auto window = scene.openWindow();
    const QList<SettingsTab> tabs{SettingsTab::theming, SettingsTab::appearance, SettingsTab::general,
                                  SettingsTab::goal,    SettingsTab::profiles,   SettingsTab::data};
    qsizetype next = 0;
    for (auto _ : state) {
        scene.model.openSettings(tabs.at(next));
        next = (next + 1) % tabs.size();
        SettingsScene::paint(*window);
    }
}
BENCHMARK(switchTab)->Unit(benchmark::kMillisecond);

void customAccentChange(benchmark::State &state)
{
    SettingsScene scene;
    scene.model.openSettings(SettingsTab::theming);
    auto window = scene.openWindow();
    int step = 0;
    for (auto _ : state) {
        step = (step + 37) % 256;
        // Written and saved into the profile at once; the theme follows on the next turn of the loop.
        scene.prefs.setCustomAccentHex(QString::asprintf("#%02X%02XA0", step, 255 - step));
        SettingsScene::paint(*window);
    }
}
BENCHMARK(customAccentChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new ThemeStyle);
    benchmark::Initialize(&argc, argv);
    profile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
