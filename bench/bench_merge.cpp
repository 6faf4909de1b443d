// The dictionary merge of an online update: 100 000 downloaded lines into a
// dictionary of 100 000, half of them already there (some in another letter
// case). "bench_merge --merge DICTIONARY DOWNLOADED" merges two files once,
// for timing against other tools (bench/merge_vs_awk.sh).
#include "online_update/UpdateSteps.h"
#include "online_update/autotests/MergeBySearch.h"
#include "ticker/DictionaryFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string entry(int i, bool upper)
{
    // Windows-1250: "słowo" / "SŁOWO".
    const std::string polishWord = upper ? "S\xA3OWO" : "s\xB3owo";
    const std::string englishWord = upper ? "WORD" : "word";
    return "\"" + englishWord + std::to_string(i) + "\";\"" + polishWord + std::to_string(i) + "\";\"kategoria" +
           std::to_string(i % 40) + "\"";
}

// A dictionary of n lines and a download of n lines whose first half is
// already in the dictionary, every fourth of those in upper case.
std::pair<Lines, Lines> dictionaries(int n)
{
    Lines slownik, pobrane;
    slownik.reserve(n);
    pobrane.reserve(n);
    for (int i = 0; i < n; ++i)
        slownik.push_back(entry(i, false));
    for (int i = n / 2; i < n + n / 2; ++i)
        pobrane.push_back(entry(i, i < n && i % 4 == 0));
    return {slownik, pobrane};
}

void BM_mergeLines(benchmark::State& state)
{
    const auto [slownik, pobrane] = dictionaries(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Lines wynik = mergeLines(slownik, pobrane);
        benchmark::DoNotOptimize(wynik.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_mergeLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LinearSearchMerge(benchmark::State& state)
{
    const auto [slownik, pobrane] = dictionaries(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Lines wynik = mergeBySearch(slownik, pobrane);
        benchmark::DoNotOptimize(wynik.data());
    }
}
BENCHMARK(BM_LinearSearchMerge)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// The whole step as the update runs it: read both files, merge, write, delete.
void BM_ScalSlowniki(benchmark::State& state)
{
    const auto [slownik, pobrane] = dictionaries(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const std::string plik = dir.path().toStdString() + "/slownik.txt";
    const std::string nowy = dir.path().toStdString() + "/slownik_nowy.txt";
    for (auto _ : state) {
        state.PauseTiming();
        ZapiszLinie(plik, slownik);
        ZapiszLinie(nowy, pobrane);
        state.ResumeTiming();
        ScalSlowniki(plik, nowy);
    }
}
BENCHMARK(BM_ScalSlowniki)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--merge") == 0) {
        // The longest stretch without a call for window events, as the update dialog would see it.
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        Clock::duration longest{};
        auto events = [&] {
            const auto now = Clock::now();
            longest = std::max(longest, now - last);
            last = now;
        };
        try {
            ScalSlowniki(argv[2], argv[3], events);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
        events();
        std::printf("longest_ms_without_events=%.1f\n", std::chrono::duration<double, std::milli>(longest).count());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
