#include <benchmark/benchmark.h>

#include "../tests/platform/TempPrefs.h"
#include "flow/DatabaseHelper.h"

namespace {

using skyvolley::DatabaseHelper;

// Read and parse the stored record, as the game does once per frame and per fired ball.
void BM_GetUserModel(benchmark::State& state) {
    test_support::TempPrefs prefs;
    DatabaseHelper::CheckFirstLogin();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DatabaseHelper::GetUserModel());
    }
}
BENCHMARK(BM_GetUserModel);

// Read, change and write back the record: one committed, synced write per call.
void BM_AddCoin(benchmark::State& state) {
    test_support::TempPrefs prefs;
    DatabaseHelper::CheckFirstLogin();
    for (auto _ : state) {
        DatabaseHelper::AddCoin(1);
    }
}
BENCHMARK(BM_AddCoin);

}  // namespace
