// The entry-recovery window on a copy of the 100,000-entry profile that also holds 5,000 archived
// entries, 1,000 of them expired: opening it (purging the expired, fetching the first 100, decoding
// them and painting the first frame), and each "Show More" up to 500 rows.
#include "BenchProfile.h"
#include "EphemeralDefaults.h"
#include "FixedClock.h"
#include "core/AppModel.h"
#include "model/StoreCoordinator.h"
#include "model/StoredRecoverableEntry.h"
#include "platform/store/StoreContainer.h"
#include "prefs/Preferences.h"
#include "ui/settings/EntryRecoveryView.h"
#include "ui/theme/ThemeRoot.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace bench;

constexpr int archiveCount = 5000;
// Part of the 5,000, which leaves 4,000 archives that are still kept.
constexpr int expiredCount = 1000;

// Noon on the day after the last finished entry, three hours after the profile's running entry
// started.
const QDateTime benchNow(firstDay.addDays(dayCount), QTime(12, 0), Qt::UTC);

// The model is a pointer because its store can only be opened once the constructor has copied the
// file to `path`.
struct RecoveryScene {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("profile.store"));
    EphemeralDefaults defaults;
    FixedClock clock{benchNow};
    Preferences prefs{LaunchEnvironment{}};
    std::unique_ptr<AppModel> model;

    RecoveryScene()
    {
        // Works on a copy, so archives and purges never reach the shared profile.
        QFile::copy(profile().path, path);
        model = std::make_unique<AppModel>(
            std::make_unique<StoreCoordinator>(std::make_unique<StoreContainer>(tevraSchemaV3(), path)), prefs,
            AppModel::Options{LaunchEnvironment{}});
        // Archives lie five minutes apart going back from `benchNow`; the oldest is 3,999 × 300 s,
        // just under 14 days, before it.
        for (int i = 0; i < archiveCount - expiredCount; ++i)
            archive(i, benchNow.addSecs(-qint64(i) * 300));
        // Its save also stores the 4,000 archives inserted above, since archive() does not save.
        addExpired();
    }

    // The entry is only the source for the archived record and is not inserted itself. The number
    // `i` supplies the note, the remote ID and a reason cycling through 0, 1 and 2.
    void archive(int i, const QDateTime &archivedAt)
    {
        const auto entry = makeEntry(i, nullptr, nullptr);
        entry->setNotes(QStringLiteral("Archived entry %1").arg(i));
        model->store().context().insert(StoredRecoverableEntry::init(*entry, model->activeProfileID(),
                                                                     SyncProviderKind::harvest, QString::number(i),
                                                                     EntryRecoveryReason(i % 3), archivedAt));
    }
    // Archives that expired two months ago, which the next opening purges.
    void addExpired()
    {
        // Numbers run from 5000 to 5999, clear of the kept archives' 0 to 3999. Every call uses
        // the same range again.
        for (int i = 0; i < expiredCount; ++i)
            archive(archiveCount + i, benchNow.addMonths(-3).addSecs(i));
        model->store().context().save();
    }
};

QImage paint(QWidget &view)
{
    // A new QImage holds uninitialised pixels, hence the fill before rendering.
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

void openWindow(benchmark::State &state)
{
    RecoveryScene scene;
    for (auto _ : state) {
        EntryRecoveryView view(*scene.model);
        applyThemeRoot(&view, Theme::defaultTheme());
        view.resize(800, 620);
        view.list().reload();
        benchmark::DoNotOptimize(paint(view));
        state.PauseTiming();
        if (view.list().rows().size() != EntryRecoveryList::pageSize)
            state.SkipWithError("the first page is not full");
        // The opening just timed has purged the expired archives, so a new batch goes in with the
        // clock stopped; otherwise later iterations would have nothing to purge.
        scene.addExpired();
        state.ResumeTiming();
    }
}
BENCHMARK(openWindow)->Unit(benchmark::kMillisecond);

void showMoreUpTo500(benchmark::State &state)
{
    RecoveryScene scene;
    EntryRecoveryView view(*scene.model);
    applyThemeRoot(&view, Theme::defaultTheme());
    view.resize(800, 620);
    for (auto _ : state) {
        state.PauseTiming();
        // Has to bring the list back below 500 rows, or the loop below would end at once and time
        // nothing.
        view.list().setReason(std::nullopt);
        state.ResumeTiming();
        while (view.list().rows().size() < 500) {
            view.list().loadMore();
            benchmark::DoNotOptimize(paint(view));
        }
    }
    // A constant, not a measurement: going from 100 to 500 rows in steps of 100 takes four loads.
    state.counters["pages"] = 4;
}
BENCHMARK(showMoreUpTo500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the 100,000 entries now, so the first scene only has to copy the file.
    profile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
