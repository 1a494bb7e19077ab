#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <random>

// A seeded model test: steps drawn from a seed, run against the system, shrunk when they fail.
//
//     const auto range = SeededModelRun::seedRange(1, 40);
//     for (quint64 seed = range.start; seed < range.start + range.count; ++seed) {
//         const QList<Step> steps = generate(seed);
//         if (const auto failure = SeededModelRun::check<Step>(steps, run, describe))
//             QFAIL(qPrintable(QStringLiteral("seed %1\n").arg(seed) + *failure));
//     }
//
// `run(steps)` gives the failure text, none when the steps hold. Steps should pick what they act on
// when they run (an index into what exists then), so any subset of them still runs.
namespace SeededModelRun {

struct SeedRange {
    quint64 start = 0;
    quint64 count = 0;
};

// TICKWELL_MODEL_SEEDS (how many) and TICKWELL_MODEL_SEED_START (the first) override the defaults
// CI runs with.
inline SeedRange seedRange(quint64 defaultStart, quint64 defaultCount)
{
    SeedRange range{defaultStart, defaultCount};
    bool ok = false;
    if (const quint64 count = qEnvironmentVariable("TICKWELL_MODEL_SEEDS").toULongLong(&ok); ok)
        range.count = count;
    if (const quint64 start = qEnvironmentVariable("TICKWELL_MODEL_SEED_START").toULongLong(&ok); ok)
        range.start = start;
    return range;
}

// A generator per seed, the same sequence on every machine.
inline std::mt19937_64 generatorFor(quint64 seed)
{
    return std::mt19937_64(seed * 0x9E3779B97F4A7C15ULL + 1);
}

// A uniform pick in [0, bound).
inline int below(std::mt19937_64 &random, int bound)
{
    return bound <= 0 ? 0 : int(random() % quint64(bound));
}

// The fewest steps found that still fail: chunks, then single steps, are left out while the
// failure stays. `fails` runs a candidate; at most `maximumRuns` candidates are tried.
template <typename Step>
QList<Step> shrink(QList<Step> steps, const std::function<bool(const QList<Step> &)> &fails, int maximumRuns = 400)
{
    int runs = 0;
    for (qsizetype chunk = std::max<qsizetype>(1, steps.size() / 2); chunk >= 1 && runs < maximumRuns;) {
        bool removed = false;
        for (qsizetype start = 0; start < steps.size() && runs < maximumRuns;) {
            QList<Step> candidate = steps;
            candidate.remove(start, std::min(chunk, steps.size() - start));
            ++runs;
            if (!candidate.isEmpty() && fails(candidate)) {
                steps = candidate;
                removed = true;
            } else {
                start += chunk;
            }
        }
        if (!removed)
            chunk /= 2;
    }
    return steps;
}

// Runs the steps; on a failure, shrinks them and returns the shrunk steps (one line each, from
// `describe`) with the failure they show. None when the steps hold.
template <typename Step>
std::optional<QString> check(const QList<Step> &steps,
                             const std::function<std::optional<QString>(const QList<Step> &)> &run,
                             const std::function<QString(const Step &)> &describe)
{
    const auto failure = run(steps);
    if (!failure)
        return std::nullopt;
    const QList<Step> shrunk =
        shrink<Step>(steps, [&run](const QList<Step> &candidate) { return run(candidate).has_value(); });
    QStringList lines;
    for (const Step &step : shrunk)
        lines << QStringLiteral("  ") + describe(step);
    const QString shown = run(shrunk).value_or(*failure);
    return QStringLiteral("%1 steps, shrunk to %2:\n%3\nfails with:\n%4")
        .arg(steps.size())
        .arg(shrunk.size())
        .arg(lines.join(QLatin1Char('\n')), shown);
}

} // namespace SeededModelRun
