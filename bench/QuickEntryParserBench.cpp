// Parsing realistic quick-entry lines, as the overlay does on every keystroke.
#include "TimeZoneGuard.h"
#include "quickentry/QuickEntryParser.h"

#include <QDateTime>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// 1,000 lines built from the forms people type: project and task words, ranges, durations,
// single times, notes, accents and lines still being typed.
QStringList realisticLines()
{
    const QStringList words{"acme",    "design review", "Globex support", "apollo 13",   "Café Übersee",
                            "standup", "Initech TPS",   "client call",    "q3 planning", "ops"};
    const QStringList times{"9-10",          "9:30+45", "now+2h",  "9am to 5pm", "14:30", "10-now", "now-", "",
                            "call 555-1234", "9 p.m.",  "8.15-12", "1300",       "9-99",  "9to5",   ""};
    const QStringList notes{"", "// standup notes", "// ticket #4521, follow up", "", "//"};
    QStringList lines;
    lines.reserve(1000);
    for (int i = 0; lines.size() < 1000; ++i) {
        QString line = words.at(i % words.size());
        const QString time = times.at((i / 3) % times.size());
        if (!time.isEmpty())
            line += u' ' + time;
        const QString note = notes.at((i / 7) % notes.size());
        if (!note.isEmpty())
            line += u' ' + note;
        // Some lines are still being typed: cut them short.
        if (i % 5 == 4)
            line.truncate(line.size() * 2 / 3);
        lines.append(line);
    }
    return lines;
}

void parseThousandLines(benchmark::State &state, const char *zone)
{
    // With TZ unset, glibc checks /etc/localtime on every local-time conversion, which costs far
    // more than the parsing itself.
    const TimeZoneGuard zoneSetting{QByteArray(zone)};
    const QStringList lines = realisticLines();
    const QDateTime now(QDate(2024, 3, 4), QTime(9, 17, 42), Qt::UTC);
    for (auto _ : state) {
        for (const QString &line : lines)
            benchmark::DoNotOptimize(QuickEntryParser::parse(line, now, QString()));
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
    // Rate inverted: CPU seconds per million lines, which is microseconds per line.
    state.counters["us_per_line"] = benchmark::Counter(double(state.iterations()) * double(lines.size()) / 1e6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(parseThousandLines, Europe_Berlin, "Europe/Berlin")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parseThousandLines, TZ_unset, nullptr)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
