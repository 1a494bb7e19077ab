#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

// Runs the registered benchmarks inside a Qt application (the store and model need one);
// `prepare` builds shared data before anything is timed, `finish` releases what needs the
// application (threads, store connections) before it goes.
inline int runBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {},
                         const std::function<void()> &finish = {})
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    return 0;
}

} // namespace bench
