// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The part of every benchmark's main that follows its application object (text and pictures need
// one; the benchmarks choose the offscreen platform, which needs no display).
#include <benchmark/benchmark.h>

#include <cstdlib>

inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
