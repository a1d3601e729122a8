// The whole game frame: the engine stepped headless with the core scene built (field, tile
// views, tray, HUD, mascot, tweens, routines), at 100, 300 and 900 tiles. Targets: a frame of
// a level in play at most 30 us at 300 tiles; the frame that reads a tap into the tray at most
// 30 us at 300 tiles and 100 us at 900.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QB_BENCH_CALLGRIND 1
#else
#define QB_BENCH_CALLGRIND 0
#endif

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

// Three layers of cols x rows, each offset by half a tile: 100 = 6 x 6 (less four), 300 = 10 x 10, 900 = 15 x 20.
std::shared_ptr<Level> LayeredLevel(int tiles) {
    const int layers = 3;
    const int perLayer = tiles / layers;
    int cols = 1;
    while (cols * cols < perLayer) ++cols;
    auto level = std::make_shared<Level>();
    level->tileTypesCount_ = 12;
    level->minTTypes_ = level->maxTTypes_ = 12;
    level->mixerVersion_ = ILevel::MixerVersion::v1;
    const float step = 2.44140625f * 0.5f;
    int made = 0;
    for (int l = 0; l < layers; ++l)
        for (int i = 0; i < perLayer && made < tiles; ++i, ++made) {
            const int x = i % cols, y = i / cols;
            level->AddTile({(float(x) - 0.5f * float(cols) + 0.5f * float(l)) * step,
                            (float(y) - 0.5f * float(cols) + 0.5f * float(l)) * step, -0.1f * float(l)},
                           {0.5f, 0.5f, 1.f}, {LevelFeature{"RegularFeature", ""}});
        }
    // A multiple of three: every colour can be matched.
    while (made % 3) {
        level->AddTile({0.f, 0.f, -0.4f}, {0.5f, 0.5f, 1.f}, {LevelFeature{"RegularFeature", ""}});
        ++made;
    }
    return level;
}

/// The core scene of an N-tile level in a headless engine, settled: the field has appeared,
/// the tray is at rest.
struct CoreGame {
    OnePack pack;
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
    DevoVarizBehaviour* scene = nullptr;

    explicit CoreGame(int tiles) {
        pack.level = LayeredLevel(tiles);
        DevoVarizSceneOptions o;
        o.packs = &pack;
        o.settings = &settings;
        o.levelIndex = 30;  // past the tutorials and the power-up introductions
        o.seed = 17;
        scene = BuildDevoVarizScene(o);
        Settle();
    }
    ~CoreGame() { tween::Tweens::KillAll(); }
    Field& field() { return *scene->field(); }
    void Settle() {
        for (int i = 0; i < 1200 && !(scene->field() && field().IsActive() && field().Tray().IsStaticAll()); ++i) fx.Step();
        fx.Step(90);  // the last shakes and fades
    }
    int FirstAvailable() {
        for (int i = 0; i < field().TileCount(); ++i) {
            Tile* t = field().GetTile(i);
            if (t->activeSelf() && t->IsAvailable() && IsColored(*t)) return i;
        }
        return -1;
    }
};

// The spawner logs a check-sum line for every game made: the benchmark output stays readable.
struct QuietLog {
    QuietLog() { Log::SetQuiet(true); }
};
const QuietLog kQuiet;

// The measured frame on its own, so a profiler can collect it alone
// (`valgrind --tool=callgrind --collect-atstart=no`: the frame switches collection on and off
// itself; a toggle on the function's name lost track of its exit and kept collecting).
[[gnu::noinline]] void MeasuredFrame(engine::HeadlessFixture& fx) {
#if QB_BENCH_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    fx.Step();
#if QB_BENCH_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    benchmark::ClobberMemory();
}

// A level in play, nothing touched this frame: three tiles in the tray, the board at rest,
// the mascot idling.
void BM_GameFrame(benchmark::State& state) {
    CoreGame g(static_cast<int>(state.range(0)));
    for (int n = 0; n < 3; ++n) {
        const engine::Vector2 at = g.scene->TileScreenPoint(g.FirstAvailable());
        g.fx.Click(at.x, at.y);
        g.fx.Step(3);
    }
    g.Settle();
    for (auto _ : state) MeasuredFrame(g.fx);
    state.counters["tiles"] = g.field().TileCount();
}
BENCHMARK(BM_GameFrame)->Arg(100)->Arg(300)->Arg(900)->Unit(benchmark::kMicrosecond);

// The frame that reads a click on a free tile: the field's tap, collection into the tray, the
// structure and availability updates, and the views that follow. Six taps a game (the seventh
// could fill the tray); making the games stays out of the figure.
void BM_GameTapFrame(benchmark::State& state) {
    const int tiles = static_cast<int>(state.range(0));
    auto g = std::make_unique<CoreGame>(tiles);
    int taps = 0;
    for (auto _ : state) {
        if (taps >= 6) {
            state.PauseTiming();
            g.reset();
            g = std::make_unique<CoreGame>(tiles);
            taps = 0;
            state.ResumeTiming();
        }
        const engine::Vector2 at = g->scene->TileScreenPoint(g->FirstAvailable());
        g->fx.Click(at.x, at.y);
        const auto start = std::chrono::steady_clock::now();
        MeasuredFrame(g->fx);  // the press: the tile leaves the board
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        g->fx.Step(40);  // the release and the flight, untimed
        ++taps;
    }
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_GameTapFrame)->Arg(100)->Arg(300)->Arg(900)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb
