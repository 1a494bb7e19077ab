// A large Harvest account's projects open in one themed menu: building it (rows measured, actions
// made, nothing shown) must stay well under a frame budget. Budget: 1,000 rows with a 100-row
// submenu ≤ 25 ms once fonts are warm.

#include "theme/Theme.h"
#include "ui/theme/ThemeFonts.h"
#include "ui/theme/ThemedMenu.h"

#include <QApplication>
#include <QColor>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int rowCount = 1000;
constexpr int submenuRows = 100;
constexpr int rowsPerClient = 20;

// Clients as headers, their projects as rows with colour dots, one checked, and one submenu.
QList<ThemedMenuItem> projectMenu()
{
    QList<ThemedMenuItem> submenu;
    for (int row = 0; row < submenuRows; ++row)
        submenu.append(ThemedMenuItem::action(QStringLiteral("Task %1 of the retainer").arg(row), [] {}));
    QList<ThemedMenuItem> items;
    items.append(ThemedMenuItem::submenu(QStringLiteral("Recent tasks"), submenu).withImage(QStringLiteral("clock")));
    for (int row = 1; row < rowCount; ++row) {
        if (row % rowsPerClient == 1) {
            items.append(ThemedMenuItem::sectionHeader(QStringLiteral("Client %1").arg(row / rowsPerClient)));
            continue;
        }
        items.append(ThemedMenuItem::action(QStringLiteral("Project %1 – website and brand work").arg(row), [] {})
                         .withProjectColor(QColor::fromHsv(row * 37 % 360, 160, 220))
                         .checked(row == 42));
    }
    return items;
}

// Builds the menu at every iteration; with `layOut` QMenu also lays out every row through the
// style, as it does when the menu is about to show.
void buildMenus(benchmark::State &state, bool layOut)
{
    const QList<ThemedMenuItem> items = projectMenu();
    const Theme theme = Theme::defaultTheme();
    for (auto _ : state) {
        std::unique_ptr<ThemedMenu> menu(makeThemedMenu(items, theme, true, ThemedMenuPresentation::pointer));
        benchmark::DoNotOptimize(layOut ? menu->sizeHint().width() : menu->rowWidth());
        state.PauseTiming();
        menu.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(items.size() + submenuRows);
}

void BM_BuildThemedMenu(benchmark::State &state)
{
    buildMenus(state, false);
}
BENCHMARK(BM_BuildThemedMenu)->Unit(benchmark::kMillisecond);

void BM_BuildAndLayOutThemedMenu(benchmark::State &state)
{
    buildMenus(state, true);
}
BENCHMARK(BM_BuildAndLayOutThemedMenu)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Warm fonts: the family registered and its metrics cached, as after the first window.
    ThemeFonts::registerFamily(FontFamily::recursive);
    delete makeThemedMenu(projectMenu(), Theme::defaultTheme(), true, ThemedMenuPresentation::pointer);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
