// Loading a profile set of 10,000 profiles, from a file and from a text. Goal: well under
// a second per load.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "profiles/SWFProfile.h"
#include "profiles/XMLProfileList.h"

namespace {

// Size of the generated set; both benchmarks report how many profiles the list holds after loading
// it as the profiles counter.
constexpr int kProfiles = 10000;

// One profile of the engine's FLV catalogue, written kProfiles times under different names.
std::string MakeSet()
{
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    for (int i = 0; i < kProfiles; ++i) {
        // The cast treats each entry Add returns as an SWFProfile, the type of the object handed
        // to the list's constructor.
        auto* profile = static_cast<ZQ3::SWFProfile*>(list.Add());
        profile->SetFileType(ZQ3::SWFProfile::kFLV);
        profile->SetName("Profile " + std::to_string(i));
        profile->SetDescription("A profile of the benchmark set");
        // Widths cycle through 100 values in steps of 2: profile 0 is 320 wide, profile 99 is 518,
        // and profile 100 is 320 again.
        profile->SetWidth(320 + 2 * (i % 100));
        profile->SetHeight(240);
    }
    std::string xml;
    // A false result only prints a note; the text is still returned and both benchmarks load it as
    // it is.
    if (!list.SaveToXML(xml))
        std::fprintf(stderr, "the engine gave no formats: the set is empty\n");
    return xml;
}

const std::string& SetText()
{
    // Built once, on the first call, and then shared by both benchmarks.
    static const std::string text = MakeSet();
    return text;
}

void BM_LoadFromXML(benchmark::State& state)
{
    // Builds the set before timing starts, so the loop measures loading alone.
    SetText();
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    for (auto _ : state) {
        if (!list.LoadFromXML(SetText()))
            state.SkipWithError("the set did not load");
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["profiles"] = list.GetCount();
}
BENCHMARK(BM_LoadFromXML)->Unit(benchmark::kMillisecond);

void BM_LoadFromFile(benchmark::State& state)
{
    const std::string path =
        std::filesystem::temp_directory_path() / ("reelform_profile_set_bench_" + std::to_string(::getpid()) + ".xml");
    std::ofstream(path, std::ios::binary) << SetText();
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    for (auto _ : state) {
        if (!list.LoadFromFile(path))
            state.SkipWithError("the set did not load");
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["profiles"] = list.GetCount();
    state.counters["bytes"] = static_cast<double>(SetText().size());
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
