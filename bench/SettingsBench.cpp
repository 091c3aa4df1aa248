/*
 * Times single reads and writes of a setting against a real SQLite file in the temporary
 * directory. Each benchmark opens its suite in an inner block, runs its loop there, and removes
 * the file only after the block has destroyed the suite. Reads are timed both on the SQLite suite
 * directly and through the retrying one around it.
 */
#include "platform/settings/RetryingSettingsSuite.h"
#include "platform/settings/SqliteSettingsSuite.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// The process id keeps concurrent runs apart; benchmarks within one process share the path, so
// each removes the file before the next opens it.
std::string benchSuitePath()
{
    return (std::filesystem::temp_directory_path() / ("vesk-bench-" + std::to_string(getpid()) + ".sqlite3")).string();
}

void readOneSetting(benchmark::State& state)
{
    const std::string path = benchSuitePath();
    {
        auto suite = vesk::SqliteSettingsSuite::open(path);
        bool stored = static_cast<bool>(suite->setBool("burnInDrift", true));
        // Leaves 31 settings to look up among. The write stands before `&& stored`, so an earlier
        // failure doesn't skip it and stays recorded.
        for (int i = 0; i < 30; ++i)
            stored = suite->setDouble("other" + std::to_string(i), i) && stored;
        if (!stored)
            state.SkipWithError("the settings were not stored");
        for (auto _ : state)
            benchmark::DoNotOptimize(suite->boolForKey("burnInDrift"));
    }
    std::filesystem::remove(path);
}
BENCHMARK(readOneSetting);

// The saver reads through the suite that keeps its unstored writes.
void readOneSettingAsTheSaverDoes(benchmark::State& state)
{
    const std::string path = benchSuitePath();
    {
        vesk::RetryingSettingsSuite suite(vesk::SqliteSettingsSuite::open(path, vesk::saverBusyTimeout));
        if (!suite.setBool("burnInDrift", true))
            state.SkipWithError("the setting was not stored");
        for (auto _ : state)
            benchmark::DoNotOptimize(suite.boolForKey("burnInDrift"));
    }
    std::filesystem::remove(path);
}
BENCHMARK(readOneSettingAsTheSaverDoes);

void writeOneSetting(benchmark::State& state)
{
    const std::string path = benchSuitePath();
    {
        auto suite = vesk::SqliteSettingsSuite::open(path);
        double value = 0;
        for (auto _ : state) {
            // Adding 0.5 first makes each write differ from the one before: 0.5, 1.0, 1.5.
            if (!suite->setDouble("cachedTempRaw", value += 0.5)) {
                state.SkipWithError("the setting was not stored");
                break;
            }
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(writeOneSetting);

}  // namespace
