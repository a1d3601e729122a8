// The field model alone (no engine, no views): one frame of a 300-tile level in play, one tap
// to the tray and its parts. The whole game frame is in game_frame_bench.cpp.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "core_game/field/field.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"

namespace qb {
namespace {

class OnePack final : public ILevelsPack, public ILevelPacks {
public:
    std::shared_ptr<Level> level;
    std::string name() const override { return "Levels"; }
    int LastLevelIndex() const override { return 0; }
    bool Editor_Contain(const ILevel&) const override { return false; }
    ILevel* Editor_GetLevelByName(const std::string&) override { return nullptr; }
    std::unique_ptr<ILevelReference> GetLevelAtIndex(int, int& repetition) override {
        repetition = 0;
        struct Ref final : ILevelReference {
            std::shared_ptr<Level> l;
            Level* Load() override { return l.get(); }
            void Release() override {}
        };
        auto r = std::make_unique<Ref>();
        r->l = level;
        return r;
    }
    ILevelsPack* GetByName(const std::string&) const override { return const_cast<OnePack*>(this); }
};

// 300 tiles: 10 x 10 on three layers, each layer offset by half a tile.
std::shared_ptr<Level> BigLevel() {
    auto level = std::make_shared<Level>();
    level->tileTypesCount_ = 12;
    level->minTTypes_ = level->maxTTypes_ = 12;
    level->mixerVersion_ = ILevel::MixerVersion::v1;
    const float step = 2.44140625f * 0.5f;
    for (int l = 0; l < 3; ++l)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                level->AddTile({(x - 4.5f + 0.5f * l) * step, (y - 4.5f + 0.5f * l) * step, -0.1f * l}, {0.5f, 0.5f, 1.f},
                               {LevelFeature{"RegularFeature", ""}});
    return level;
}

// The spawner logs a check-sum line for every game made: the benchmark output stays readable.
struct QuietLog {
    QuietLog() { Log::SetQuiet(true); }
};
const QuietLog kQuiet;

struct Game {
    OnePack pack;
    DevoVarizSettingsSO settings;
    std::unique_ptr<Field> field;
    Game() {
        pack.level = BigLevel();
        field = std::make_unique<Field>(&pack, &settings);
        field->LevelSeed(17);
        field->Awake();
        field->Start(FieldPlacement{}, DropFieldCollector::Placement{});
        for (int i = 0; i < 600 && !(field->IsActive() && field->Tray().IsStaticAll()); ++i) field->Step(1.f / 60.f);
    }
    int FirstAvailable() const {
        for (int i = 0; i < field->TileCount(); ++i) {
            Tile* t = field->GetTile(i);
            if (t->activeSelf() && t->IsAvailable() && IsColored(*t)) return i;
        }
        return -1;
    }
};

void BM_FieldFrame300Tiles(benchmark::State& state) {
    Game g;
    // Some tiles in the tray and flying, as in play.
    for (int n = 0; n < 3; ++n) {
        g.field->Tap(TapMove::OnTile(g.FirstAvailable()));
        g.field->Step(1.f / 60.f);
    }
    for (auto _ : state) g.field->Step(1.f / 60.f);
    state.counters["tiles"] = g.field->TileCount();
}
BENCHMARK(BM_FieldFrame300Tiles)->Unit(benchmark::kMicrosecond);

// The frame that reads a tap: activation, collection into the tray, the structure update, the
// availability pass and the completed move. Each game takes six taps (the seventh would fill the
// tray), timed by hand so that making the games stays out of the figure.
void BM_TapToTray(benchmark::State& state) {
    auto g = std::make_unique<Game>();
    int taps = 0;
    for (auto _ : state) {
        if (taps >= 6) {
            state.PauseTiming();
            g = std::make_unique<Game>();
            taps = 0;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        g->field->Tap(TapMove::OnTile(g->FirstAvailable()));
        g->field->Update(1.f / 60.f);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ++taps;
    }
}
BENCHMARK(BM_TapToTray)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FieldUpdateOnlyNoTap(benchmark::State& state) {
    Game g;
    for (auto _ : state) g.field->Update(1.f / 60.f);
}
BENCHMARK(BM_FieldUpdateOnlyNoTap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb

namespace qb {
namespace {

// The parts of a tap, for finding where its time goes.
void BM_TapPartMadeOneMove(benchmark::State& state) {
    Game g;
    for (auto _ : state) g.field->MadeOneMove();
}
BENCHMARK(BM_TapPartMadeOneMove)->Unit(benchmark::kMicrosecond);

void BM_TapPartAvailabilityPass(benchmark::State& state) {
    Game g;
    for (auto _ : state) g.field->CheckTilesIntersectNow();
}
BENCHMARK(BM_TapPartAvailabilityPass)->Unit(benchmark::kMicrosecond);

// Removing a tile from the covering graph and adding it back, each timed on its own (the other
// half runs untimed to restore the structure).
template <bool TimeRemove>
void BM_TapPartStructure(benchmark::State& state) {
    Game g;
    auto* s = dynamic_cast<LevelStructureMutable*>(g.field->CurrentLevelStructure());
    const int tile = g.FirstAvailable();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        s->BeginUpdate(&g);
        s->RemoveFromGraph(tile);
        s->EndUpdate(&g);
        auto mid = std::chrono::steady_clock::now();
        s->BeginUpdate(&g);
        s->AddToGraph(tile);
        s->EndUpdate(&g);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(TimeRemove ? mid - start : end - mid).count());
    }
}
void BM_TapPartStructureRemove(benchmark::State& state) { BM_TapPartStructure<true>(state); }
void BM_TapPartStructureAdd(benchmark::State& state) { BM_TapPartStructure<false>(state); }
BENCHMARK(BM_TapPartStructureRemove)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapPartStructureAdd)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb
