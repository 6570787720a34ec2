// How fast the SQLite preference store takes writes (each one committed to the file) and answers
// reads (from its cache).
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.hpp"
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// A store in a folder of its own, removed when the benchmark ends.
class BenchStore {
public:
    BenchStore() {
        // The process id keeps concurrent runs apart, and the counter keeps apart the stores of
        // one run: the first gets a name ending in -0, the next -1, even when the library calls a
        // benchmark function several times.
        folder_ = fs::temp_directory_path() /
                  ("sandsweep-prefs-bench-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
        // Clears what an earlier process with the same id may have left, so the store starts
        // without old settings.
        fs::remove_all(folder_);
        store_ = engine::SqlitePrefStore::Open((folder_ / "save.sqlite").string());
    }
    ~BenchStore() {
        // Members are destroyed only after this body, so without the reset the folder would be
        // deleted while the store still had its file open.
        store_.reset();
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from a destructor.
        fs::remove_all(folder_, ec);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    engine::SqlitePrefStore* operator->() const { return store_.get(); }
    // Test this before using ->, which hands back a null pointer when Open failed.
    explicit operator bool() const { return store_ != nullptr; }

private:
    static inline int counter_ = 0;
    fs::path folder_;
    std::unique_ptr<engine::SqlitePrefStore> store_;
};

// About as many settings as a game keeps, all rewritten in turn.
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) keys.push_back("settings.entry." + std::to_string(i));
    return keys;
}

void BM_SqliteSetInt(benchmark::State& state) {
    BenchStore store;
    if (!store) {
        state.SkipWithError("could not open the store");
        return;
    }
    const std::vector<std::string> keys = Keys();
    int i = 0;
    bench::StartCountingAllocations();
    for (auto _ : state) {
        // With 64 keys, the first is given 0, then 64, then 128, so no write repeats the value its
        // key already holds.
        store->SetInt(keys[static_cast<std::size_t>(i) % keys.size()], i);
        ++i;
    }
    state.counters["allocs_per_write"] =
        static_cast<double>(bench::StopCountingAllocations()) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteSetInt);

void BM_SqliteGetInt(benchmark::State& state) {
    BenchStore store;
    if (!store) {
        state.SkipWithError("could not open the store");
        return;
    }
    const std::vector<std::string> keys = Keys();
    // Every key is given a value before counting starts, so the timed reads look up settings that
    // exist and these writes stay out of the figures.
    for (std::size_t k = 0; k < keys.size(); ++k) store->SetInt(keys[k], static_cast<int>(k));
    std::size_t i = 0;
    bench::StartCountingAllocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(keys[i % keys.size()]));
        ++i;
    }
    state.counters["allocs_per_read"] =
        static_cast<double>(bench::StopCountingAllocations()) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteGetInt);

}  // namespace

// Opening a save of N settings: the full integrity check, the load and the set-up, closed again.
void BM_SqliteOpen(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("sandsweep-prefs-open-" + std::to_string(getpid()));
    fs::remove_all(folder);
    const std::string path = (folder / "save.sqlite").string();
    {
        // This block's end closes the filled store, so the size below and the timed opens see a
        // file no other store holds open.
        auto store = engine::SqlitePrefStore::Open(path);
        if (!store) {
            state.SkipWithError("could not open the store");
            return;
        }
        for (int i = 0; i < state.range(0); ++i) store->SetInt("settings.entry." + std::to_string(i), i);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    for (auto _ : state) {
        auto store = engine::SqlitePrefStore::Open(path);
        // The store is destroyed at the end of each pass, so its closing is timed with the
        // opening.
        benchmark::DoNotOptimize(store.get());
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_SqliteOpen)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);
