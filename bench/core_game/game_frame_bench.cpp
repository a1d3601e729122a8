// The whole game frame: the engine stepped headless with the core scene built (field, tile
// views, tray, HUD, mascot, tweens, routines), at 100, 300 and 900 tiles. Targets: a frame of
// a level in play at most 30 us at 300 tiles; the frame that reads a tap into the tray at most
// 30 us at 300 tiles and 100 us at 900.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/tap_code.h"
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

long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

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

// Picks taps as a player clearing the board would: finish the colour already in the tray,
// else start one with at least three free tiles, so the tray never fills.
struct TriplePicker {
    std::map<std::string, int> inTray;  // tapped this game, mod 3
    int Next(CoreGame& g) {
        std::map<std::string, std::vector<int>> free;
        for (int i = 0; i < g.field().TileCount(); ++i) {
            Tile* t = g.field().GetTile(i);
            if (t->activeSelf() && t->IsAvailable() && IsColored(*t)) free[SafeGetColor(*t)].push_back(i);
        }
        for (const auto& [colour, n] : inTray)
            if (n > 0 && free.count(colour)) return Take(colour, free[colour].front());
        const std::string* best = nullptr;
        for (const auto& [colour, tiles] : free)
            if (tiles.size() >= 3 && (!best || tiles.size() > free[*best].size())) best = &colour;
        return best ? Take(*best, free[*best].front()) : -1;
    }
    int Take(const std::string& colour, int tile) {
        inTray[colour] = (inTray[colour] + 1) % 3;
        return tile;
    }
};

// The frame that reads a click on a free tile: the field's tap, collection into the tray, the
// structure and availability updates, and the views that follow. Each game is played for a
// tenth of its tiles in triples, as a player would; the first tap after the level is laid
// out runs with cold caches and is also shown on its own (first_tap_us). Making the games
// stays out of the figure.
void BM_GameTapFrame(benchmark::State& state) {
    const int tiles = static_cast<int>(state.range(0));
    const int tapsPerGame = tiles / 10;
    auto g = std::make_unique<CoreGame>(tiles);
    TriplePicker pick;
    int taps = 0;
    double first = 0, later = 0;
    int firsts = 0, laters = 0;
    double allocs[2] = {0, 0}, faults[2] = {0, 0};
    for (auto _ : state) {
        int tile = taps < tapsPerGame ? pick.Next(*g) : -1;
        if (tile < 0) {
            state.PauseTiming();
            g.reset();
            g = std::make_unique<CoreGame>(tiles);
            pick = {};
            taps = 0;
            tile = pick.Next(*g);
            state.ResumeTiming();
        }
        const engine::Vector2 at = g->scene->TileScreenPoint(tile);
        g->fx.Click(at.x, at.y);
        const std::uint64_t allocsBefore = bench::Allocations();
        const long faultsBefore = MinorFaults();
        const auto start = std::chrono::steady_clock::now();
        MeasuredFrame(g->fx);  // the press: the tile leaves the board
        const auto end = std::chrono::steady_clock::now();
        allocs[taps == 0 ? 0 : 1] += double(bench::Allocations() - allocsBefore);
        faults[taps == 0 ? 0 : 1] += double(MinorFaults() - faultsBefore);
        const double took = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(took);
        (taps == 0 ? first : later) += took;
        ++(taps == 0 ? firsts : laters);
        g->fx.Step(40);  // the release and the flight, untimed
        if (g->field().GetTile(tile)->IsAvailable()) {
            state.SkipWithError("a tap did not take its tile");
            break;
        }
        ++taps;
    }
    state.counters["tiles"] = tiles;
    state.counters["first_tap_us"] = firsts ? first / firsts * 1e6 : 0;
    state.counters["later_taps_us"] = laters ? later / laters * 1e6 : 0;
    // What the taps allocate and the pages they touch for the first time, first and later.
    state.counters["first_tap_allocs"] = firsts ? allocs[0] / firsts : 0;
    state.counters["later_tap_allocs"] = laters ? allocs[1] / laters : 0;
    state.counters["first_tap_faults"] = firsts ? faults[0] / firsts : 0;
    state.counters["later_tap_faults"] = laters ? faults[1] / laters : 0;
}
BENCHMARK(BM_GameTapFrame)->Arg(100)->Arg(300)->Arg(900)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The first tap of a level alone, a new game laid out before each (untimed): the cost a
// player meets once a level. With QB_BENCH_EVICT=N set, the second tap instead, after a pass
// over N MiB (64 pushes everything out of the caches; 0 leaves them warm), to tell cold caches
// from first-use work.
void BM_GameFirstTapFrame(benchmark::State& state) {
    const int tiles = static_cast<int>(state.range(0));
    const char* evictMiB = std::getenv("QB_BENCH_EVICT");
    const bool evict = evictMiB != nullptr;
    std::vector<char> junk(evict ? std::size_t(std::atoi(evictMiB)) << 20 : 0);
    std::unique_ptr<CoreGame> g;
    double allocs = 0;
    int n = 0;
    std::vector<double> times;
    for (auto _ : state) {
        g.reset();
        g = std::make_unique<CoreGame>(tiles);
        TriplePicker pick;
        if (evict) {
            const int t0 = pick.Next(*g);
            const engine::Vector2 p0 = g->scene->TileScreenPoint(t0);
            g->fx.Click(p0.x, p0.y);
            g->fx.Step(41);
            for (std::size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<char>(junk[i] + 1);
            benchmark::DoNotOptimize(junk.data());
        }
        const int tile = pick.Next(*g);
        const engine::Vector2 at = g->scene->TileScreenPoint(tile);
        g->fx.Click(at.x, at.y);
        const std::uint64_t allocsBefore = bench::Allocations();
        const auto start = std::chrono::steady_clock::now();
        MeasuredFrame(g->fx);
        const auto end = std::chrono::steady_clock::now();
        allocs += double(bench::Allocations() - allocsBefore);
        ++n;
        times.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(times.back());
        if (g->field().GetTile(tile)->IsAvailable()) {
            state.SkipWithError("a tap did not take its tile");
            break;
        }
    }
    state.counters["tiles"] = tiles;
    state.counters["allocs"] = n ? allocs / n : 0;
    // The mean is the figure; the middle and the slowest tenth tell a slow machine from a few
    // taps that another process interrupted.
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        state.counters["median_us"] = times[times.size() / 2] * 1e6;
        state.counters["p90_us"] = times[times.size() * 9 / 10] * 1e6;
    }
    // The tap's code laid out side by side by the link: a few bytes when it was not (a stale
    // cmake/tap_code_order.txt shows here as a shrunken figure).
    state.counters["tap_code_kib"] = double(TapCodeBytes()) / 1024.0;
}
BENCHMARK(BM_GameFirstTapFrame)->Arg(300)->Arg(900)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qb
