// Saved progress: the cost of one write (a committed WAL transaction) and one read on a file store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace {

// A store in a fresh temporary folder, removed with the guard.
class BenchStore {
public:
    // The process id in the folder name keeps two benchmark processes that run at once out of each
    // other's files.
    BenchStore()
        : m_Dir(std::filesystem::temp_directory_path() / ("contour-savebench-" + std::to_string(getpid()))) {
        // Clears whatever an earlier process with the same id left behind; a folder that isn't
        // there is no error.
        std::filesystem::remove_all(m_Dir);
        std::string error;
        auto opened = engine::PreferenceStore::Open(m_Dir / "progress.db", &error);
        if (opened) {
            m_Store.emplace(std::move(*opened));
        } else {
            // A failed open leaves m_Store empty, so store() returns null and the benchmarks skip
            // with this message.
            m_Error = error;
        }
    }
    ~BenchStore() {
        // The store is closed by hand because members are destroyed only after this body, when the
        // folder would already be gone.
        m_Store.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    engine::PreferenceStore* store() { return m_Store ? &*m_Store : nullptr; }
    const std::string& error() const { return m_Error; }

private:
    std::filesystem::path m_Dir;
    std::optional<engine::PreferenceStore> m_Store;
    std::string m_Error;
};

void BM_SaveWrite(benchmark::State& state) {
    BenchStore bench;
    engine::PreferenceStore* store = bench.store();
    if (store == nullptr) {
        state.SkipWithError(bench.error().c_str());
        return;
    }
    int money = 0;
    for (auto _ : state) {
        // The value grows each pass, so a write never repeats what is already stored.
        store->SetInt("Money", ++money);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveWrite);

void BM_SaveRead(benchmark::State& state) {
    BenchStore bench;
    engine::PreferenceStore* store = bench.store();
    if (store == nullptr) {
        state.SkipWithError(bench.error().c_str());
        return;
    }
    // Stored first, so the loop reads an existing key and not the default of 1.
    store->SetInt("Level", 12);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt("Level", 1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveRead);

}  // namespace
