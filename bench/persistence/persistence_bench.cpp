// Save and load of a realistic profile store: about 300 entities with every saved component kind.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "app/persistence/engine_io_service.h"
#include "app/persistence/save_file.h"
#include "app/persistence/save_systems.h"
#include "core/base/log.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "tests/app/persistence/sample_profile.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

constexpr int kExtraEntities = 270;  // plus the sample's fixed ones: about 300

struct Bench {
    Bench() {
        Log::SetQuiet(true);
        std::string pattern = (fs::temp_directory_path() / "qb-persist-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        contexts = std::make_unique<Contexts>();
        io = std::make_unique<EngineIOService>(*contexts, folder);
        contexts->manage().SetIOService(io.get());
        testing::FillSampleProfile(*contexts, kExtraEntities);
        save = std::make_unique<SaveSystem<ProfileEntity>>(*contexts, "profile", ProfileComponentsLookup::componentTypes());
    }
    ~Bench() {
        save.reset();
        contexts.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string folder;
    std::unique_ptr<Contexts> contexts;
    std::unique_ptr<EngineIOService> io;
    std::unique_ptr<SaveSystem<ProfileEntity>> save;
};

/// What a profile save holds the main thread for: collect, serialise, hand to the writer thread
/// (the file steps run beside it; a snapshot not yet started is replaced). Target: <= 1 ms.
void BM_SaveProfileMainThread(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) bench.save->Save();
    bench.io->Flush();
    state.counters["entities"] = bench.contexts->profile().count();
    state.SetLabel("main thread held per save; target <= 1 ms");
}
BENCHMARK(BM_SaveProfileMainThread)->Unit(benchmark::kMillisecond);

/// The whole save until it is on disk, as the pause and the quit wait for it: the above, then
/// the writer's temporary file, fsync, rename and folder fsync.
void BM_SaveProfileToDisk(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) bench.save->Save(true);
    state.counters["entities"] = bench.contexts->profile().count();
    state.counters["bytes"] = static_cast<double>(fs::file_size(bench.io->PathOf("profile")));
}
BENCHMARK(BM_SaveProfileToDisk)->Unit(benchmark::kMillisecond);

/// Collect and serialise only (no file).
void BM_SerializeProfile(benchmark::State& state) {
    Bench bench;
    SaveSystemCore core(*bench.contexts, "profile", ProfileComponentsLookup::componentTypes());
    std::vector<ecs::Entity*> entities;
    for (ProfileEntity* e : bench.contexts->profile().GetEntities()) entities.push_back(e);
    for (auto _ : state) benchmark::DoNotOptimize(SerializeEntityRecords(core.Collect(entities)));
}
BENCHMARK(BM_SerializeProfile)->Unit(benchmark::kMillisecond);

/// The whole load as the load system does it: read the file, resolve, deserialise, merge into an
/// empty profile context.
void BM_LoadProfile(benchmark::State& state) {
    Bench bench;
    bench.save->Save(true);
    Contexts target;
    target.manage().SetIOService(bench.io.get());
    LoadSystem<ProfileEntity> load(target, "profile");
    for (auto _ : state) {
        state.PauseTiming();
        target.profile().DestroyAllEntities();
        state.ResumeTiming();
        load.Initialize();
    }
    state.counters["entities"] = target.profile().count();
}
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qb
