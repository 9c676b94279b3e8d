// Machine identification costs: parsing a real-sized SMBIOS table, reading the identity from it,
// loading the shipped profiles folder and resolving the machine against it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/identity.hpp"
#include "velarin/hal/resolution.hpp"

using namespace velarin::hal;

namespace {

Bytes sample_table() {
    std::ifstream in(VELARIN_TESTDATA "/machines/thinkpad-x260/sys/firmware/dmi/tables/DMI", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A table of the size real laptops report (3 to 6 KB): the sample machine's structures
// repeated before its end marker, so every structure is walked.
Bytes real_sized_table(std::size_t copies) {
    const Bytes one = sample_table();
    const Bytes body(one.begin(), one.end() - 6);  // without the type 127 structure
    Bytes out;
    for (std::size_t i = 0; i < copies; ++i) out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), one.end() - 6, one.end());
    return out;
}

void BM_ParseSmbios(benchmark::State& state) {
    const Bytes table = real_sized_table(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(parse_smbios(table));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * table.size()));
    state.counters["table_bytes"] = static_cast<double>(table.size());
}
BENCHMARK(BM_ParseSmbios)->Arg(1)->Arg(6);

void BM_MemoryModules(benchmark::State& state) {
    const Bytes table = real_sized_table(6);
    for (auto _ : state) benchmark::DoNotOptimize(smbios_structures(table, 17));
}
BENCHMARK(BM_MemoryModules);

void BM_BuildIdentity(benchmark::State& state) {
    const SmbiosStrings strings = *parse_smbios(sample_table());
    for (auto _ : state) benchmark::DoNotOptimize(build_identity(strings));
}
BENCHMARK(BM_BuildIdentity);

void BM_LoadAndResolveShippedProfiles(benchmark::State& state) {
    const MachineIdentity identity = build_identity(*parse_smbios(sample_table()));
    for (auto _ : state) {
        auto profiles = load_profiles(VELARIN_SOURCE_DIR "/profiles");
        if (!profiles) {
            state.SkipWithError(profiles.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(resolve_profile(identity, *profiles));
    }
}
BENCHMARK(BM_LoadAndResolveShippedProfiles)->Unit(benchmark::kMicrosecond);

void BM_LoadCatalogAndRateBios(benchmark::State& state) {
    for (auto _ : state) {
        auto catalog = load_catalog(bios_catalog_toml());
        const CatalogEntry* entry = find_catalog_entry(*catalog, std::string("20F6"), std::string("ThinkPad X260"));
        benchmark::DoNotOptimize(bios_status(*entry, "R02ET71W (1.44 )"));
    }
}
BENCHMARK(BM_LoadCatalogAndRateBios)->Unit(benchmark::kMicrosecond);

}  // namespace
