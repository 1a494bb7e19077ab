// The built `tickwell` launched as users start it: on an X server (Xvfb) with a session bus of its
// own on which a StatusNotifierItem watcher runs, so the tray icon registers, and temporary XDG
// folders whose active profile is the 100,000-entry benchmark store. The benchmark re-runs itself
// under `xvfb-run` and `dbus-run-session`.
//
// Budgets:
// - first paint of the main window ≤ 150 ms after launch (median of 10 warm launches) and ≤ 1.5×
//   the same measure of a bare Qt window (bare_window) in the same run;
// - reported, no budget: when the window has settled (its main thread idle for 300 ms after the
//   first paint) and how much main-thread time it took between the first paint and then;
// - resident memory 2 s after start ≤ 40 MB with the tray icon registered;
// - idle, no timer running: ≤ 10 voluntary context switches over 3 minutes, summed over threads;
// - a timer running, the dot pulsing: 60 s cost ≤ 2 % of one core.
// The menu-bar-only start (no window) reports the time until the icon reaches the watcher.
//
// TICKWELL_BENCH_LAUNCHER names a command every launch goes through, a profiler for example
// (scripts/update-launch-order); the figures are then that command's.
#include "BenchProfile.h"
#include "FakeStatusNotifierWatcher.h"
#include "model/StoreRegistry.h"
#include "platform/SettingsFileDefaults.h"
#include "prefs/AppDefaults.h"
#include "prefs/Log.h"
#include "prefs/Preferences.h"
#include "text/UuidText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

using namespace bench;

constexpr int launches = 10;
constexpr int waitMs = 10000;
constexpr auto desktopMarker = "TICKWELL_BENCH_DESKTOP";

FakeStatusNotifierWatcher *watcher = nullptr;

// A session's runtime folder lives in memory (/run/user/<uid>): on disk, the instance lock's sync
// would count against every launch.
QString runtimeFolderTemplate()
{
    const QString memory = QStringLiteral("/dev/shm");
    const QString base = QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
    return base + QStringLiteral("/bench_AppLaunchBench-XXXXXX");
}

// The application's folders for one kind of start: settings (onboarded, no release notes, the
// window or not, the day's automatic backup made or due) and a copy of the benchmark profile, its
// running entry replaced by one started at `runningSince` or removed.
class LaunchHome
{
public:
    explicit LaunchHome(bool menuBarOnly, std::optional<QDateTime> runningSince = {}, bool backupDue = false)
    {
        for (const QString &folder : {data(), config(), runtime()})
            QDir().mkpath(folder);
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString app = data() + QStringLiteral("/com.marovane.tick-well");
        QDir().mkpath(app + QStringLiteral("/Stores"));
        const QUuid id = QUuid::createUuid();
        const QString store = app + QStringLiteral("/Stores/") + uuidUpper(id) + QStringLiteral(".store");
        QFile::copy(profile().path, store);
        setRunning(store, runningSince);

        SettingsFileDefaults settings(config() + QStringLiteral("/com.marovane.tick-well/settings.json"), Log::io());
        setDefaultsOverride(&settings, &settings);
        Preferences prefs{LaunchEnvironment{}};
        prefs.setHasOnboarded(true);
        prefs.setShowReleaseNotesAfterUpdates(false);
        prefs.setMenuBarOnly(menuBarOnly);
        if (!backupDue)
            prefs.setLastAutomaticBackupAt(QDateTime::currentDateTimeUtc());
        StoreRegistry{{{id, QStringLiteral("Benchmark"), SyncProviderKind::local,
                        QDateTime(firstDay, QTime(8, 0), Qt::UTC), std::nullopt}},
                      id}
            .write();
        setDefaultsOverride(nullptr, nullptr);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TICKWELL_TEST_RUNNER"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.marovane.tick-well.startup.debug=true"));
        return env;
    }

private:
    static void setRunning(const QString &path, std::optional<QDateTime> since)
    {
        StoreContainer container(tevraSchemaV3(), path);
        StoreContext &context = container.mainContext();
        for (const auto &entry : context.fetch<StoredEntry>(FetchDescriptor(StoredEntry::runningPredicate())))
            context.deleteRecord(entry);
        if (since)
            context.insert(StoredEntry::initRunning(QUuid::createUuid(), dayKey(since->toLocalTime().date()), *since));
        context.save();
    }

    QString data() const { return m_folder.filePath(QStringLiteral("data")); }
    QString config() const { return m_folder.filePath(QStringLiteral("config")); }
    QString runtime() const { return m_runtime.path(); }

    QTemporaryDir m_folder;
    QTemporaryDir m_runtime{runtimeFolderTemplate()};
};

// A launched program, stopped as the desktop stops it when it goes.
class Launched
{
public:
    Launched(const QString &program, const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setReadChannel(QProcess::StandardError);
        QStringList launcher =
            qEnvironmentVariable("TICKWELL_BENCH_LAUNCHER").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        m_clock.start();
        if (launcher.isEmpty())
            m_process.start(program, {});
        else
            m_process.start(launcher.takeFirst(), launcher << program);
        m_process.waitForStarted();
    }
    ~Launched()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Milliseconds from launch until the program reports its first paint; none when it never does.
    std::optional<double> firstPaintMs()
    {
        while (m_clock.elapsed() < waitMs) {
            if (m_process.canReadLine() || m_process.waitForReadyRead(int(waitMs - m_clock.elapsed()))) {
                while (m_process.canReadLine()) {
                    const QByteArray line = m_process.readLine();
                    if (line.contains("first paint"))
                        return double(m_clock.nsecsElapsed()) / 1e6;
                }
            }
            if (m_process.state() != QProcess::Running)
                return std::nullopt;
        }
        return std::nullopt;
    }

    struct Settled {
        double atMs;   // since launch, when the main thread last ran before going idle
        double workMs; // main-thread time between the first paint and then
    };
    // Once the first paint was reported: waits until the main thread has not run for `quietMs`.
    std::optional<Settled> settledAfterPaint(qint64 quietMs = 300)
    {
        const qint64 atPaint = mainThreadNanoseconds();
        qint64 last = atPaint;
        double lastRunMs = double(m_clock.nsecsElapsed()) / 1e6;
        while (m_clock.elapsed() < waitMs && isRunning()) {
            QThread::usleep(2000);
            const qint64 now = mainThreadNanoseconds();
            const double elapsedMs = double(m_clock.nsecsElapsed()) / 1e6;
            if (now != last) {
                last = now;
                lastRunMs = elapsedMs;
            } else if (elapsedMs - lastRunMs >= double(quietMs)) {
                return Settled{lastRunMs, double(last - atPaint) / 1e6};
            }
        }
        return std::nullopt;
    }

    // Milliseconds from launch until the watcher holds more items than `before`; none on time-out.
    std::optional<double> trayRegisteredMs(qsizetype before) const
    {
        while (m_clock.elapsed() < waitMs) {
            if (watcher->items().size() > before)
                return double(m_clock.nsecsElapsed()) / 1e6;
            QThread::usleep(200);
        }
        return std::nullopt;
    }

    void waitUntil(qint64 msSinceLaunch)
    {
        while (m_clock.elapsed() < msSinceLaunch) {
            const int remaining = int(msSinceLaunch - m_clock.elapsed());
            if (!m_process.waitForFinished(remaining) && m_process.state() == QProcess::NotRunning)
                QThread::msleep(ulong(remaining));
        }
    }

    // A number from /proc/<pid>/status of the process (`task` empty) or one of its threads.
    qint64 statusValue(const char *name, const QString &task = {}) const
    {
        const QString base = QStringLiteral("/proc/%1").arg(m_process.processId());
        QFile file(task.isEmpty() ? base + QStringLiteral("/status")
                                  : base + QStringLiteral("/task/") + task + QStringLiteral("/status"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray prefix = QByteArray(name) + ':';
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
        return 0;
    }

    double residentMB(const char *kind = "VmRSS") const { return double(statusValue(kind)) / 1024.0; }

    // Voluntary context switches per thread id.
    QHash<QString, qint64> voluntaryContextSwitches() const
    {
        QHash<QString, qint64> switches;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_process.processId()));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            switches.insert(task, statusValue("voluntary_ctxt_switches", task));
        return switches;
    }

    // Time the main thread has spent on a CPU so far, in nanoseconds (the scheduler's own count).
    qint64 mainThreadNanoseconds() const
    {
        const qint64 pid = m_process.processId();
        QFile file(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return file.readAll().split(' ').value(0).toLongLong();
    }

    // User and system CPU time of the process so far, in seconds.
    double cpuSeconds() const
    {
        QFile file(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray stat = file.readAll();
        // The fields after the command's closing parenthesis start with the state (field 3).
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
        return ticks / double(sysconf(_SC_CLK_TCK));
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    QElapsedTimer m_clock;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString tickwell()
{
    return QStringLiteral(TICKWELL_EXECUTABLE);
}
QString bareWindow()
{
    return QStringLiteral(BARE_WINDOW_EXECUTABLE);
}

// Ten warm launches of the application with its main window and of the bare window, alternating.
// The day's automatic backup is made (the usual launch) or, with `backupDue`, still to make.
void firstPaint(benchmark::State &state)
{
    LaunchHome home(false, std::nullopt, state.range(0) != 0);
    const auto env = home.environment();
    // Warm: the binaries, fonts and the store in the page cache.
    Launched(tickwell(), env).firstPaintMs();
    Launched(bareWindow(), env).firstPaintMs();
    std::vector<double> app;
    std::vector<double> bare;
    for (auto _ : state) {
        const auto appMs = Launched(tickwell(), env).firstPaintMs();
        const auto bareMs = Launched(bareWindow(), env).firstPaintMs();
        if (!appMs || !bareMs) {
            state.SkipWithError("no first paint reported");
            return;
        }
        app.push_back(*appMs);
        bare.push_back(*bareMs);
        state.SetIterationTime(*appMs / 1000.0);
    }
    state.counters["medianMs"] = median(app);
    state.counters["bareMedianMs"] = median(bare);
    state.counters["ratio"] = median(app) / median(bare);
}
BENCHMARK(firstPaint)
    ->ArgName("backupDue")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(launches)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Ten warm launches with the main window, each followed until the window has settled: when that
// was, and the main thread's work between the first paint and then.
void firstPaintToSettled(benchmark::State &state)
{
    LaunchHome home(false);
    const auto env = home.environment();
    {
        Launched warm(tickwell(), env);
        warm.firstPaintMs();
        warm.settledAfterPaint();
    }
    std::vector<double> paint;
    std::vector<double> settled;
    std::vector<double> work;
    for (auto _ : state) {
        Launched launched(tickwell(), env);
        const auto paintMs = launched.firstPaintMs();
        const auto after = paintMs ? launched.settledAfterPaint() : std::nullopt;
        if (!after) {
            state.SkipWithError("the window never settled");
            return;
        }
        paint.push_back(*paintMs);
        settled.push_back(after->atMs);
        work.push_back(after->workMs);
        state.SetIterationTime(after->atMs / 1000.0);
    }
    state.counters["paintMedianMs"] = median(paint);
    state.counters["settledMedianMs"] = median(settled);
    state.counters["workAfterPaintMedianMs"] = median(work);
}
BENCHMARK(firstPaintToSettled)->Iterations(launches)->UseManualTime()->Unit(benchmark::kMillisecond);

// Launches with the tray only, until the icon reaches the watcher.
void menuBarOnlyStart(benchmark::State &state)
{
    LaunchHome home(true);
    const auto env = home.environment();
    {
        Launched warm(tickwell(), env);
        warm.trayRegisteredMs(watcher->items().size());
    }
    std::vector<double> times;
    for (auto _ : state) {
        Launched launched(tickwell(), env);
        const auto ms = launched.trayRegisteredMs(watcher->items().size());
        if (!ms) {
            state.SkipWithError("the tray icon never registered");
            return;
        }
        times.push_back(*ms);
        state.SetIterationTime(*ms / 1000.0);
    }
    state.counters["medianMs"] = median(times);
}
BENCHMARK(menuBarOnlyStart)->Iterations(launches)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident memory 2 s after start, with the main window and with the tray only.
void residentMemory(benchmark::State &state)
{
    const bool menuBarOnly = state.range(0) != 0;
    LaunchHome home(menuBarOnly);
    for (auto _ : state) {
        const qsizetype before = watcher->items().size();
        Launched launched(tickwell(), home.environment());
        const bool registered = launched.trayRegisteredMs(before).has_value();
        launched.waitUntil(2000);
        state.counters["rssMB"] = launched.residentMB();
        // Most of the resident set is pages of shared libraries; this is the process's own memory.
        state.counters["anonymousMB"] = launched.residentMB("RssAnon");
        state.counters["trayRegistered"] = registered ? 1 : 0;
    }
}
BENCHMARK(residentMemory)->ArgName("menuBarOnly")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Voluntary context switches over 3 minutes with no timer running, the main window open, once the
// start-up's deferred checks (update and backup, 15 s after launching) are done.
void idleWakeUps(benchmark::State &state)
{
    constexpr qint64 settledMs = 20'000;
    LaunchHome home(false);
    for (auto _ : state) {
        Launched launched(tickwell(), home.environment());
        launched.firstPaintMs();
        launched.waitUntil(settledMs);
        const auto before = launched.voluntaryContextSwitches();
        launched.waitUntil(settledMs + 180 * 1000);
        // Threads that ended meanwhile are not counted; threads that started count in full.
        qint64 switches = 0;
        const auto after = launched.voluntaryContextSwitches();
        for (auto thread = after.begin(); thread != after.end(); ++thread)
            switches += thread.value() - before.value(thread.key(), 0);
        state.counters["contextSwitches"] = double(switches);
        state.counters["threads"] = double(after.size());
        state.counters["running"] = launched.isRunning() ? 1 : 0;
    }
}
BENCHMARK(idleWakeUps)->Iterations(1)->Unit(benchmark::kSecond);

// CPU time over 60 s of pulsing: a timer started 10 minutes ago, the tray only, after 5 s to settle.
void pulsingCost(benchmark::State &state)
{
    LaunchHome home(true, QDateTime::currentDateTimeUtc().addSecs(-600));
    for (auto _ : state) {
        Launched launched(tickwell(), home.environment());
        launched.waitUntil(5000);
        const double before = launched.cpuSeconds();
        launched.waitUntil(5000 + 60 * 1000);
        state.counters["corePercent"] = (launched.cpuSeconds() - before) / 60.0 * 100.0;
        state.counters["running"] = launched.isRunning() ? 1 : 0;
    }
}
BENCHMARK(pulsingCost)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // On an X server and a session bus of its own, also for the programs it launches.
    if (!qEnvironmentVariableIsSet(desktopMarker)) {
        qputenv(desktopMarker, "1");
        std::vector<char *> args{const_cast<char *>("xvfb-run"),
                                 const_cast<char *>("-a"),
                                 const_cast<char *>("-s"),
                                 // A desktop's X server runs on between clients: no reset, no
                                 // keymap compiled again for each launch.
                                 const_cast<char *>("-screen 0 1920x1080x24 -noreset"),
                                 const_cast<char *>("dbus-run-session"),
                                 const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp(args[0], args.data());
        perror("xvfb-run");
        return 1;
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    profile();
    FakeStatusNotifierWatcher tray;
    if (!tray.registerOnBus()) {
        fprintf(stderr, "No StatusNotifierItem watcher on the session bus\n");
        return 1;
    }
    watcher = &tray;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
