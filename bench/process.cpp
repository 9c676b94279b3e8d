// One run of a child that does nothing (/bin/true), from a process whose heap holds 0 or 256 MiB
// of touched memory (the desktop program's resident memory is of the order of 100 MiB): what
// starting, waiting for and letting go of a child costs, which on Linux includes forking the
// run's keeper (its page tables are copied, and its pages shared until it ends).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "velarin/hal/process.hpp"

namespace {

void RunOfAChildThatDoesNothing(benchmark::State& state) {
    std::vector<char> heap(static_cast<std::size_t>(state.range(0)) << 20);
    std::memset(heap.data(), 1, heap.size());  // resident, as a program's own memory is
    const std::vector<std::string> none;
    for (auto _ : state) {
        auto run = velarin::hal::run_process("/bin/true", none);
        if (!run || run->exit_code != 0) state.SkipWithError("the child did not run");
        benchmark::DoNotOptimize(run);
    }
    benchmark::DoNotOptimize(heap.data());
}
BENCHMARK(RunOfAChildThatDoesNothing)->Arg(0)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
