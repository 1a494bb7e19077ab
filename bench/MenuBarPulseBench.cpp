// One step of the tray dot's pulse while a timer runs: the model's dot size, the ring from the
// image cache and the comparison with the icon shown. Budget: ≤ 50 µs per step once the first
// cycle has filled the cache (a step every 100 ms, so the pulse costs well under 1 % of a core).

#include "AppModelFixture.h"
#include "FixedClock.h"
#include "services/MenuBarPulse.h"
#include "shell/ShellWindowing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/tray/MenuBarController.h"
#include "ui/tray/TrayHost.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

class CountingTrayHost final : public TrayHost
{
public:
    int icons = 0;

    void setIcon(const QImage &) override { ++icons; }
    void setToolTip(const QString &) override {}
    void setContextMenu(QMenu *) override {}
    std::optional<QRect> iconGeometry() const override { return std::nullopt; }
};

class NoWindows final : public ShellWindowing
{
public:
    void open(AppWindow) override {}
    void close(AppWindow) override {}
    bool isVisible(AppWindow) const override { return false; }
    void toggle(AppWindow) override {}
    void openWhatsNew(const std::optional<QString> &) override {}
};

void pulseStep(benchmark::State &state)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(13, 0), Qt::UTC);
    FixedClock clock{now};
    AppModelFixture f;
    MenuBarPulse pulse;
    AppModelServices bound = f.model.services();
    bound.pulse = &pulse;
    f.model.setServices(bound);
    f.entry(now.addSecs(-4 * 3600), 3 * 3600, f.project(QStringLiteral("Client work")));
    f.running(now.addSecs(-600));
    f.commit();
    f.model.reloadCaches();
    ThemeManager themes{f.prefs, f.model};
    CountingTrayHost host;
    NoWindows windows;
    MenuBarController controller(f.model, themes, windows, host, StatusMenuActions{}, MenuBarController::DayPanel{});
    controller.followPulse(&pulse);
    QCoreApplication::processEvents();
    // The first cycle renders; every later one is served from the cache.
    for (int step = 0; step < MenuBarPulse::stepsPerCycle; ++step)
        pulse.advance();
    const int iconsAfterWarmUp = host.icons;
    for (auto _ : state)
        pulse.advance();
    state.counters["cachedImages"] = double(controller.ringCache().count());
    state.counters["iconsPerStep"] = double(host.icons - iconsAfterWarmUp) / double(state.iterations());
    state.counters["renders"] = double(controller.ringCache().renderCount());
}
BENCHMARK(pulseStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
