// The first-run wizard, offscreen: building it and painting its first page (bound 30 ms), a page
// switch with its paint (bound 16 ms), and one tick of the tray mock's pulse with the mock's repaint
// (bound 1 ms).
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingSession.h"
#include "platform/SettableColorSchemeSource.h"
#include "prefs/Preferences.h"
#include "sync/SyncModel.h"
#include "ui/onboarding/MenuBarStepView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/TrayMock.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

struct WizardScene {
    EphemeralDefaults defaults;
    FixedClock clock{QDateTime(QDate(2026, 3, 12), QTime(9, 0), Qt::UTC)};
    Preferences prefs{LaunchEnvironment{}};
    AppModel model{std::make_unique<StoreCoordinator>(StoreCoordinator::Options{true, std::nullopt, 0}), prefs,
                   AppModel::Options{LaunchEnvironment{{QStringLiteral("tickwell"), QStringLiteral("--force-onboarding")}, {}}}};
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    ThemeManager themes{prefs, model, true};
    SyncModel sync{model, {}, nullptr};
    OnboardingSession session{model, sync};

    WizardScene()
    {
        model.setColorSchemeSource(&desktop);
        model.copyRegistry();
        // Measured without the cross-fade, which only draws a picture taken before the switch.
        model.setSystemReducesMotion(true);
    }

    std::unique_ptr<OnboardingView> open()
    {
        auto view = std::make_unique<OnboardingView>(session, OnboardingViewServices{});
        bindThemeRoot(view.get(), themes);
        view->show();
        paint(*view);
        return view;
    }

    static void paint(QWidget &widget)
    {
        QApplication::processEvents();
        static QImage image;
        if (image.size() != widget.size())
            image = QImage(widget.size(), QImage::Format_ARGB32_Premultiplied);
        widget.render(&image);
    }
};

void buildAndPaintTheFirstPage(benchmark::State &state)
{
    WizardScene scene;
    for (auto _ : state) {
        auto view = scene.open();
        state.PauseTiming();
        view.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(buildAndPaintTheFirstPage)->Unit(benchmark::kMillisecond);

void switchPage(benchmark::State &state)
{
    WizardScene scene;
    OnboardingModel &run = *scene.session.model();
    run.chooseSource(OnboardingSource::local);
    auto view = scene.open();
    // Every page built once; then back and forth between the goal and appearance pages.
    while (run.step() != OnboardingStep::done)
        run.goForward();
    while (run.step() != OnboardingStep::goal)
        run.goBack();
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            run.goForward();
        else
            run.goBack();
        forward = !forward;
        WizardScene::paint(*view);
    }
}
BENCHMARK(switchPage)->Unit(benchmark::kMillisecond);

void mockTick(benchmark::State &state)
{
    WizardScene scene;
    scene.model.setSystemReducesMotion(false);
    OnboardingModel &run = *scene.session.model();
    run.chooseSource(OnboardingSource::local);
    while (run.step() != OnboardingStep::menuBar)
        run.goForward();
    auto view = scene.open();
    auto *mock = view->findChild<TrayMock *>();
    double diameter = 4.3;
    for (auto _ : state) {
        diameter = diameter > 6.6 ? 4.3 : diameter + 0.1;
        // What a tick costs: the new diameter and the mock's own repaint, at once rather than queued.
        mock->setDotDiameter(diameter);
        mock->repaint();
    }
}
BENCHMARK(mockTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new ThemeStyle);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
