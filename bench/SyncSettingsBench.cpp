// The sync tab on the 100,000-entry profile with every record linked to Harvest and the profile
// connected, offscreen: a refresh of the connected Harvest screen when the provider reports a change
// (bound 5 ms), the same after a data change, which reads the duration entries again, the window's
// repaint beside them for scale, and opening the settings window on the sync tab to its first paint
// (bound 50 ms).
#include "AwaitTask.h"
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FakeKeychain.h"
#include "FixedClock.h"
#include "HarvestLinks.h"
#include "HarvestProviderOwner.h"
#include "core/AppModel.h"
#include "model/HarvestConfig.h"
#include "model/StoreCoordinator.h"
#include "model/StoredHarvestSyncState.h"
#include "platform/SettableColorSchemeSource.h"
#include "prefs/Preferences.h"
#include "sync/SyncModel.h"
#include "sync/SyncProvider.h"
#include "sync/harvest/HarvestSyncProvider.h"
#include "ui/settings/HarvestSyncSettingsView.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SyncSettingsView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/ThemeRoot.h"
#include "ui/theme/ThemeStyle.h"

#include <QApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

// The model on the linked profile, connected to Harvest; passes never start.
struct SyncScene {
    EphemeralDefaults defaults;
    FixedClock clock{QDateTime(firstDay.addDays(dayCount - 1), QTime(17, 0), Qt::UTC)};
    FakeKeychain keychain;
    QNetworkAccessManager session;
    Preferences prefs{LaunchEnvironment{}};
    AppModel model{
        std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), profile().path)), prefs,
        AppModel::Options{launchWithoutPasses()}};
    SettableColorSchemeSource desktop{ColorSchemeSource::Scheme::light};
    ThemeManager themes{prefs, model, true};
    // The API holds a pointer to the session, and the provider factory is made from the API. Keep
    // the order session, api, sync: destruction runs backwards, so each goes before what it relies
    // on.
    HarvestAPI api{&session};
    std::unique_ptr<SyncModel> sync;

    SyncScene()
    {
        model.setColorSchemeSource(&desktop);
        model.copyRegistry();
        model.reloadCaches();
        StoreContext &context = model.store().context();
        const QUuid id = model.activeProfileID();
        // Every scene opens the same profile file, so only the first one links the records; later
        // ones find the state row and skip this. The row is inserted after the linking, so its
        // presence tells that the linking was done.
        if (context.fetchCount<StoredHarvestSyncState>(FetchDescriptor()) == 0) {
            linkEveryRecord(context, id);
            context.insert(StoredHarvestSyncState::init(id, 4242, QStringLiteral("Marovane Studio"), 7001,
                                                        QStringLiteral("Ada Lovelace")));
            context.save();
        }
        // Runs for every scene, outside the check above: the defaults and the keychain belong to
        // the scene, while the linked rows stay in the file. The ids and names repeat those of the
        // state row, so change both together.
        HarvestConfig{id}.save(4242, QStringLiteral("Marovane Studio"), 7001, QStringLiteral("Ada Lovelace"));
        awaitTask(HarvestConfig{id}.setToken(QStringLiteral("token")));
        // The profile's kind is set before the sync model is built, as Harvest is the only
        // provider given a factory below.
        model.updateActiveProfile(SyncProviderKind::harvest);
        sync = std::make_unique<SyncModel>(
            model, SyncProviderFactories{{SyncProviderKind::harvest, HarvestSyncProvider::factory(api)}}, nullptr);
        model.setSync(sync.get());
    }
    // The model outlives `sync`, which is declared later and so destroyed earlier. Clearing the
    // pointer here, before any member goes, keeps the model from holding a dangling one.
    ~SyncScene() { model.setSync(nullptr); }

    // The layout makes `content` a child of the new window, so the returned pointer owns both. The
    // theme and the size are set before show(), so the first paint already has them. The window
    // uses the scene's themes and must be destroyed before the scene.
    std::unique_ptr<QWidget> window(QWidget *content)
    {
        auto shown = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(shown.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        bindThemeRoot(shown.get(), themes);
        shown->resize(SettingsView::fixedWidth, 680);
        shown->show();
        paint(*shown);
        return shown;
    }

    // Pending events run first, so layout and updates they trigger are in the picture. The image
    // is kept between calls and allocated again only when a window of another size comes, which
    // keeps allocation out of most rounds.
    static void paint(QWidget &window)
    {
        QApplication::processEvents();
        static QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.size() != window.size())
            image = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&image);
    }
};

std::unique_ptr<QWidget> harvestScreen(SyncScene &shown)
{
    // Ends the whole run, since a screen without a connection would give figures for something
    // else.
    if (!shown.sync->provider().isConnected())
        qFatal("the benchmark's Harvest profile is not connected");
    return shown.window(new HarvestSyncSettingsView(shown.model, *shown.sync, {[] { return QString(); }, {}}));
}

void refreshTheConnectedHarvestScreen(benchmark::State &state)
{
    SyncScene shown;
    // Not used in the loop, but it keeps the screen alive to react to the signal. Declared after
    // the scene, it is destroyed before it.
    auto window = harvestScreen(shown);
    for (auto _ : state) {
        // Only the signal is sent; the provider's state stays as it is. The time covers the slots
        // called directly and the work they leave to the event loop.
        emit shown.sync->provider().stateChanged();
        QApplication::processEvents();
    }
}
BENCHMARK(refreshTheConnectedHarvestScreen)->Unit(benchmark::kMillisecond);

// The repaint alone, for scale.
void repaintTheConnectedHarvestScreen(benchmark::State &state)
{
    SyncScene shown;
    auto window = harvestScreen(shown);
    for (auto _ : state)
        SyncScene::paint(*window);
}
BENCHMARK(repaintTheConnectedHarvestScreen)->Unit(benchmark::kMillisecond);

void refreshAfterADataChange(benchmark::State &state)
{
    SyncScene shown;
    auto window = harvestScreen(shown);
    for (auto _ : state) {
        // Counting up gives a new version each round, so no round sets the value the model already
        // has.
        shown.model.setDataVersion(shown.model.dataVersion() + 1);
        QApplication::processEvents();
    }
}
BENCHMARK(refreshAfterADataChange)->Unit(benchmark::kMillisecond);

void openOnTheSyncTab(benchmark::State &state)
{
    SyncScene shown;
    // The tab is chosen on the model before any window is built, so each new window opens on it.
    shown.model.openSettings(SettingsTab::sync);
    SyncModel *sync = shown.sync.get();
    SettingsTabFactories factories;
    factories.set(SettingsTab::sync, [sync](AppModel &model) { return new SyncSettingsView(model, *sync); });
    for (auto _ : state) {
        // Times building the view, showing the window and painting it once; window() does the last
        // two.
        auto window = shown.window(new SettingsView(shown.model, factories, sync));
        state.PauseTiming();
        // Tearing the window down and handling the events this leaves are paused, so they do not
        // count towards the next opening.
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(openOnTheSyncTab)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before any widget exists; the application takes ownership of the style.
    QApplication::setStyle(new ThemeStyle);
    benchmark::Initialize(&argc, argv);
    profile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
