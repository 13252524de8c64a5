// Resident memory over a long run of bot games in one process, the way a game left playing by
// itself for an evening runs. Not part of ./check (benchmarks are run by hand):
//   build/release/bench/benchmarks --benchmark_filter=LongPlayMemory
// It reports the resident size after the warm-up games and after the last one, and the growth
// per game in between; flat memory shows as a growth near zero.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "HeadlessSession.h"

namespace {

constexpr int kWarmUpGames = 100;
constexpr int kGames = 1000;
constexpr int kGamesPerCommand = 50;

// The resident set size in bytes, from the second field of /proc/self/statm (pages).
double ResidentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0.0;
    }
    long size = 0;
    long resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE))
                     : 0.0;
}

void PlayGames(bench_support::HeadlessSession& session, int games) {
    for (int played = 0; played < games; played += kGamesPerCommand) {
        session.Expect("bot " + std::to_string(kGamesPerCommand));
    }
}

void BM_LongPlayMemory(benchmark::State& state) {
    for (auto _ : state) {
        bench_support::HeadlessSession session(7);
        PlayGames(session, kWarmUpGames);
        const double afterWarmUp = ResidentBytes();
        PlayGames(session, kGames - kWarmUpGames);
        const double atEnd = ResidentBytes();
        state.counters["rss_after_warmup_MB"] = afterWarmUp / 1e6;
        state.counters["rss_at_end_MB"] = atEnd / 1e6;
        state.counters["growth_per_game_KB"] =
            (atEnd - afterWarmUp) / 1e3 / (kGames - kWarmUpGames);
    }
}
BENCHMARK(BM_LongPlayMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
