// One run of a child that does nothing (/bin/true), from a process whose heap holds 0, 64 or 256
// MiB of touched memory (the desktop program's resident memory is of the order of 100 MiB): what
// starting, waiting for and letting go of a child costs. The goal: the cost does not depend on what
// the caller holds, a run from 256 MiB within 1.5 times a run from a small process (on Linux the
// run's keeper is forked from the program's own keeper, never from the caller).
//
// RunCostHolding256MiBOverSmall measures both in the same rounds, alternately, so that a change in
// the machine's load falls on both: its `ratio` counter is the goal's figure (the median of the
// rounds' ratios).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "velarin/hal/process.hpp"

namespace {

bool run_once() {
    static const std::vector<std::string> none;
    const auto run = velarin::hal::run_process("/bin/true", none);
    return run && run->exit_code == 0;
}

// Touched, so that it is resident, as a program's own memory is.
std::unique_ptr<char[]> held_memory(std::size_t mebibytes) {
    auto memory = std::make_unique_for_overwrite<char[]>(mebibytes << 20);
    std::memset(memory.get(), 1, mebibytes << 20);
    benchmark::DoNotOptimize(memory.get());
    return memory;
}

void RunOfAChildThatDoesNothing(benchmark::State& state) {
    const auto heap = held_memory(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        if (!run_once()) state.SkipWithError("the child did not run");
    }
}
BENCHMARK(RunOfAChildThatDoesNothing)->Arg(0)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each round: 20 runs from a small process, then 20 holding 256 MiB (given back after them).
void RunCostHolding256MiBOverSmall(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kRuns = 20;
    const auto time_runs = [&] {
        const auto start = Clock::now();
        for (int i = 0; i < kRuns; ++i) {
            if (!run_once()) state.SkipWithError("the child did not run");
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRuns;
    };
    std::vector<double> ratios;
    double small_total = 0, holding_total = 0;
    for (auto _ : state) {
        const double small = time_runs();
        state.PauseTiming();
        auto heap = held_memory(256);
        state.ResumeTiming();
        const double holding = time_runs();
        state.PauseTiming();
        heap.reset();
        state.ResumeTiming();
        ratios.push_back(holding / small);
        small_total += small;
        holding_total += holding;
    }
    std::sort(ratios.begin(), ratios.end());
    const auto rounds = static_cast<double>(ratios.size());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["small_ms"] = rounds > 0 ? small_total / rounds : 0;
    state.counters["holding_256MiB_ms"] = rounds > 0 ? holding_total / rounds : 0;
}
BENCHMARK(RunCostHolding256MiBOverSmall)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
