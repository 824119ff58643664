// Times frameToText on frames of common sizes filled with noise.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include "textframe/frame_to_text.h"

namespace {

void frameToTextAt(benchmark::State& state)
{
    cv::Mat frame(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)), CV_8UC3);
    cv::theRNG().state = 20261215;
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
    for (auto _ : state)
        benchmark::DoNotOptimize(frameToText(frame));
}

// The last two are far taller than wide: only their top rows are made.
BENCHMARK(frameToTextAt)
    ->Args({1920, 1080})
    ->Args({1280, 720})
    ->Args({2, 4096})
    ->Args({1, 200000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
