// Robot play on the live field: solver moves played one tap at a time at a fixed pace, the
// wait rules, skipped and out-of-sync moves, pausing, what stops it, and the hand-over to the bot.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "model/bot/ZRCRobotContext.h"
#include "model/bot/ZRCRobotEntity.h"
#include "model/root/Contexts.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

using FS = Field::FieldState;
using Move = ResultsComponent::Move;

int ActiveTiles(const Field& f) {
    int n = 0;
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.GetTile(i)->activeSelf()) ++n;
    return n;
}

bool Ended(FS s) { return s == FS::WaitForDropField || s == FS::WaitForComplete || s == FS::Complete || s == FS::Failed; }

/// A pick of a free coloured tile by the tray: `greedy` goes for the colour the tray holds most
/// of (then the one most often free), otherwise for the colour it holds least of.
int Pick(Field& f, bool greedy) {
    std::map<std::string, int> freeOf;
    for (int i = 0; i < f.TileCount(); ++i) {
        Tile* t = f.GetTile(i);
        if (t->activeSelf() && t->IsAvailable() && IsColored(*t)) ++freeOf[t->Color()];
    }
    int best = -1, bestKey = 0;
    for (int i = 0; i < f.TileCount(); ++i) {
        Tile* t = f.GetTile(i);
        if (!t->activeSelf() || !t->IsAvailable() || !IsColored(*t)) continue;
        const int inTray = f.Tray().CountTilesWithType(t->Color());
        const int key = greedy ? inTray * 100 + freeOf[t->Color()] : -inTray;
        if (best < 0 || key > bestKey) {
            best = i;
            bestKey = key;
        }
    }
    return best;
}

/// Plays the level by the pick, one tap whenever the tray is at rest, and records the taps.
std::vector<int> Script(const ILevelPacks& pack, int seed, bool greedy, FS& end) {
    PlayedField p(pack, 0, seed);
    std::vector<int> taps;
    for (int frame = 0; frame < 60 * 600 && !Ended(p.field->State()); ++frame) {
        if (p.field->IsActive() && p.field->Tray().IsStaticAll() && p.field->Tray().HasFreeSpace()) {
            const int i = Pick(*p.field, greedy);
            if (i >= 0) {
                p.field->Tap(TapMove::OnTile(i));
                taps.push_back(i);
            }
        }
        p.Step();
    }
    end = p.field->State();
    return taps;
}

/// The solver's hand-over order: the last move handed is played first.
std::vector<Move> AsRobotMoves(const std::vector<int>& taps) {
    std::vector<Move> moves;
    for (auto it = taps.rbegin(); it != taps.rend(); ++it) moves.push_back(Move{*it});
    return moves;
}

class RobotPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        pack.levels.push_back(GridLevel(4, 3, 2, 3));  // 12 below, 6 above: six triples
        p = std::make_unique<PlayedField>(pack, 0, 5);
        ASSERT_TRUE(p->StepUntilActive());
    }
    Field& f() { return *p->field; }
    /// Free coloured tiles in list order.
    std::vector<int> FreeTiles() {
        std::vector<int> out;
        for (int i = 0; i < f().TileCount(); ++i) {
            Tile* t = f().GetTile(i);
            if (t->activeSelf() && t->IsAvailable() && IsColored(*t)) out.push_back(i);
        }
        return out;
    }
    int CoveredTile() {
        for (int i = 0; i < f().TileCount(); ++i)
            if (f().GetTile(i)->activeSelf() && !f().GetTile(i)->IsAvailable()) return i;
        return -1;
    }
    /// Two free tiles of different colours.
    std::pair<int, int> TwoColours() {
        const std::vector<int> free = FreeTiles();
        for (int a : free)
            for (int b : free)
                if (f().GetTile(a)->Color() != f().GetTile(b)->Color()) return {a, b};
        return {-1, -1};
    }
    CodePack pack;
    std::unique_ptr<PlayedField> p;
};

TEST_F(RobotPlayTest, TheRobotPlaysAGreedyScriptToAWinInTheHandedOrder) {
    FS scriptEnd{};
    const std::vector<int> taps = Script(pack, 5, true, scriptEnd);
    ASSERT_EQ(scriptEnd, FS::WaitForDropField) << "the greedy script must win this level";
    ASSERT_EQ(taps.size(), 18u);

    LogCapture log;
    f().SetRobotPlay(AsRobotMoves(taps));
    EXPECT_TRUE(f().IsRobotPlay());
    EXPECT_TRUE(f().HasRobotMoves());
    std::vector<int> played;
    for (int frame = 0; frame < 60 * 60 && f().State() != FS::Complete; ++frame) {
        std::vector<bool> before;
        for (int i = 0; i < f().TileCount(); ++i) before.push_back(f().GetTile(i)->activeSelf());
        p->Step();
        for (int i = 0; i < f().TileCount(); ++i)
            if (before[i] && !f().GetTile(i)->activeSelf()) played.push_back(i);
        if (frame == 0) {
            // The first tap is due at once.
            ASSERT_EQ(played.size(), 1u);
        }
    }
    EXPECT_EQ(f().State(), FS::Complete);
    EXPECT_EQ(played, taps);
    EXPECT_EQ(f().MovesMade(), 18);
    EXPECT_TRUE(f().Tray().Tiles().empty());
    EXPECT_TRUE(log.Contains("RobotMove: #" + std::to_string(taps[0]) + " Tile" + std::to_string(taps[0])));
    EXPECT_EQ(f().RobotMovesLeft(), 0);
}

TEST_F(RobotPlayTest, RobotTapsAreNeverCloserThanTheAutomoveSpeed) {
    FS scriptEnd{};
    const std::vector<int> taps = Script(pack, 5, true, scriptEnd);
    ASSERT_GE(taps.size(), 8u);
    const std::vector<int> first(taps.begin(), taps.begin() + 8);
    struct Case {
        float frame;
        float speed;
    };
    for (const Case c : {Case{1.f / 60.f, 0.27f}, Case{1.f / 30.f, 0.27f}, Case{0.1f, 0.27f}, Case{1.f / 60.f, 0.5f},
                         Case{0.05f, 0.f}}) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + " speed " + std::to_string(c.speed));
        PlayedField run(pack, 0, 5);
        ASSERT_TRUE(run.StepUntilActive());
        run.field->_automoveSpeed = c.speed;
        run.field->SetRobotPlay(AsRobotMoves(first));
        std::vector<float> tapTimes;
        float time = 0.f;
        for (int frame = 0; frame < 2000 && run.field->HasRobotMoves(); ++frame) {
            const int before = ActiveTiles(*run.field);
            run.field->Step(c.frame);
            time += c.frame;
            if (ActiveTiles(*run.field) < before) tapTimes.push_back(time);
        }
        ASSERT_EQ(tapTimes.size(), first.size());
        for (std::size_t i = 1; i < tapTimes.size(); ++i) {
            // The tap frame itself does not count: the timer runs from the frame after it.
            EXPECT_GT(tapTimes[i] - tapTimes[i - 1] - c.frame, c.speed - 1e-4f);
        }
    }
}

TEST_F(RobotPlayTest, AMoveOnARemovedTileIsSkippedWithoutATapAndTheNextFollowsAtOnce) {
    const auto [a, b] = TwoColours();
    ASSERT_GE(a, 0);
    f().Tap(TapMove::OnTile(a));
    ASSERT_TRUE(p->StepUntilReady());
    p->Step(60);
    ASSERT_TRUE(f().CurrentLevelStructure()->removed()[a]);
    const int moves = f().MovesMade();

    LogCapture log;
    f().SetRobotPlay({Move{b}, Move{a}});  // a first: already in the tray
    p->Step();
    EXPECT_EQ(f().RobotMovesLeft(), 1);
    EXPECT_EQ(f().Tray().DropTilesCount(), 1);
    EXPECT_EQ(f().MovesMade(), moves);
    EXPECT_TRUE(log.Contains("RobotMove: #" + std::to_string(a) + " Tile" + std::to_string(a)));
    // A skip is no tap: the next move does not wait for the pace.
    p->Step();
    EXPECT_FALSE(f().GetTile(b)->activeSelf());
    EXPECT_EQ(f().Tray().DropTilesCount(), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(RobotPlayTest, AMoveTheFieldCannotPlayEndsRobotPlayWithAnError) {
    const int covered = CoveredTile();
    ASSERT_GE(covered, 0);
    const int free = FreeTiles().front();
    struct Case {
        int index;
        const char* error;
    };
    for (const Case c : {Case{covered, "out of sync"}, Case{-1, "is not a tile"}, Case{f().TileCount(), "is not a tile"}}) {
        SCOPED_TRACE("tile " + std::to_string(c.index));
        LogCapture log;
        f().SetRobotPlay({Move{free}, Move{c.index}});
        p->Step();
        EXPECT_FALSE(f().HasRobotMoves());
        EXPECT_FALSE(f().IsRobotPlay());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(c.error));
        // Nothing was tapped: no shake on the covered tile, the free tile stays.
        EXPECT_EQ(f().Tray().DropTilesCount(), 0);
        EXPECT_FALSE(f().GetTile(covered)->IsWrongTapRunning());
        p->Step(30);
        EXPECT_TRUE(f().GetTile(free)->activeSelf());
    }
}

TEST_F(RobotPlayTest, APauseHoldsTheTapsAndAResumePlaysAtOnce) {
    const auto [a, b] = TwoColours();
    ASSERT_GE(a, 0);
    f().SetRobotPlay({Move{b}, Move{a}});
    EXPECT_FALSE(f().RobotPauseToggle());
    EXPECT_FALSE(f().IsRobotPlay());
    EXPECT_TRUE(f().HasRobotMoves());
    p->Step(120);
    EXPECT_EQ(f().Tray().DropTilesCount(), 0);
    EXPECT_EQ(f().RobotMovesLeft(), 2);
    // Player touches stay unread while paused moves are queued.
    f().Tap(TapMove::OnTile(b));
    p->Step();
    EXPECT_TRUE(f().GetTile(b)->activeSelf());

    EXPECT_TRUE(f().RobotPauseToggle());
    EXPECT_TRUE(f().IsRobotPlay());
    p->Step();
    EXPECT_FALSE(f().GetTile(a)->activeSelf());
    EXPECT_EQ(f().RobotMovesLeft(), 1);

    f().ResetRobotPlay();
    EXPECT_FALSE(f().HasRobotMoves());
    EXPECT_FALSE(f().IsRobotPlay());
    p->Step(60);
    EXPECT_TRUE(f().GetTile(b)->activeSelf());
    // Without robot moves the player's touches are read again.
    ASSERT_TRUE(p->StepUntilReady());
    f().Tap(TapMove::OnTile(b));
    p->Step();
    EXPECT_FALSE(f().GetTile(b)->activeSelf());
}

TEST_F(RobotPlayTest, ATileTheTrayTurnsDownIsTriedAgainNotLost) {
    const auto [a, b] = TwoColours();
    ASSERT_GE(a, 0);
    f().Tap(TapMove::OnTile(a));
    ASSERT_TRUE(p->StepUntilReady());
    p->Step(60);
    ASSERT_TRUE(f().Tray().UndoDropTile());
    ASSERT_FALSE(f().Tray().IsUndoStatic());
    f().SetRobotPlay({Move{b}});
    p->Step();
    // The undo is on its way: the take is refused and the move stays queued.
    EXPECT_TRUE(f().GetTile(b)->activeSelf());
    EXPECT_EQ(f().RobotMovesLeft(), 1);
    for (int frame = 0; frame < 240 && f().GetTile(b)->activeSelf(); ++frame) p->Step();
    EXPECT_FALSE(f().GetTile(b)->activeSelf());
    EXPECT_TRUE(f().GetTile(a)->activeSelf());  // the undone tile is back on the field
    EXPECT_EQ(f().RobotMovesLeft(), 0);
}

TEST_F(RobotPlayTest, UsingAPowerUpStopsRobotPlayAndAnUnknownOneDoesNot) {
    const int free = FreeTiles().front();
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE("power-up " + std::to_string(type));
        f().SetRobotPlay({Move{free}});
        f().RobotPauseToggle();  // keep the move unplayed while looking
        const bool applied = f().PowerUpGo(type);
        EXPECT_EQ(applied, type <= 3);
        EXPECT_EQ(f().HasRobotMoves(), !applied);
        EXPECT_FALSE(f().IsRobotPlay());
        f().ResetRobotPlay();
        p->Step(90);
        ASSERT_TRUE(p->StepUntilActive());
    }
}

TEST(RobotPlayLossTest, ALossStopsRobotPlayAndLateMovesNeitherRepeatNorBlockIt) {
    CodePack pack;
    pack.levels.push_back(GridLevel(6, 6, 3, 12));
    FS scriptEnd{};
    std::vector<int> taps = Script(pack, 7, false, scriptEnd);
    ASSERT_EQ(scriptEnd, FS::Failed) << "the tray-spreading script must lose this level";
    // Moves past the loss must be dropped with it.
    std::vector<Move> moves = AsRobotMoves(taps);
    moves.insert(moves.begin(), Move{taps.front()});

    PlayedField p(pack, 0, 7);
    // The scene makes room after a loss through the hint power-up.
    struct RoomHooks final : RecordingHooks {
        Field* field = nullptr;
        void HintPowerup(const std::string& colour) override { field->HintPowerup(colour); }
    } hooks;
    p.field = std::make_unique<Field>(&pack, &p.settings, &hooks);
    hooks.field = p.field.get();
    p.field->LevelSeed(7);
    p.field->Awake();
    p.field->Start(FieldPlacement{}, DropFieldCollector::Placement{});
    ASSERT_TRUE(p.StepUntilActive());
    p.field->SetRobotPlay(moves);
    for (int frame = 0; frame < 60 * 120 && !p.field->IsFailed(); ++frame) p.Step();
    ASSERT_TRUE(p.field->IsFailed());
    EXPECT_FALSE(p.field->HasRobotMoves());
    EXPECT_EQ(p.field->Tray().DropTilesCount(), 7);
    EXPECT_EQ(hooks.commands, std::vector<std::string>{"LevelFailedMenu"});

    // Moves handed after the loss (a late answer of the bot) do not declare it again...
    const int free = p.FirstAvailable();
    ASSERT_GE(free, 0);
    p.field->SetRobotPlay({Move{free}});
    p.Step(60);
    EXPECT_EQ(hooks.commands, std::vector<std::string>{"LevelFailedMenu"});
    EXPECT_EQ(p.field->State(), FS::Failed);
    // ...nor keep the field from recovering, after which they play.
    p.field->ContinueGameAfterFailed();
    for (int frame = 0; frame < 600 && p.field->GetTile(free)->activeSelf(); ++frame) p.Step();
    EXPECT_EQ(p.field->State(), FS::Active);
    EXPECT_FALSE(p.field->GetTile(free)->activeSelf());
}

TEST_F(RobotPlayTest, TheLevelIsHandedToTheBotWithItsStructureBalanceAndTray) {
    const auto [a, b] = TwoColours();
    ASSERT_GE(a, 0);
    for (int tile : {a, b}) {
        ASSERT_TRUE(p->StepUntilReady());
        f().Tap(TapMove::OnTile(tile));
        p->Step();
    }
    p->Step(60);
    ASSERT_EQ(f().Tray().DropTilesCount(), 2);

    Contexts contexts;
    ZRCRobotEntity* e = contexts.zRCRobot().CreateEntity();
    f().AddLevelInfo(*e);
    ASSERT_TRUE(e->hasStateData());
    ASSERT_TRUE(e->hasCollectorState());
    const auto& structure = e->stateData().value;
    ASSERT_NE(structure, nullptr);
    EXPECT_NE(structure.get(), f().CurrentLevelStructure());
    // The tiles in the tray are out of the handed structure, as they are out of the field's.
    ASSERT_EQ(static_cast<int>(structure->removed().size()), f().TileCount());
    for (int i = 0; i < f().TileCount(); ++i) EXPECT_EQ(structure->removed()[i], !f().GetTile(i)->activeSelf()) << i;
    EXPECT_TRUE(structure->removed()[a]);
    EXPECT_TRUE(structure->removed()[b]);
    ASSERT_NE(structure->features(), nullptr);
    EXPECT_EQ(static_cast<int>(structure->features()->size()), f().TileCount());
    EXPECT_FALSE((*structure->features())[a].empty());
    ASSERT_NE(e->stateData().info, nullptr);
    EXPECT_EQ(e->stateData().info->seed, f().CurrentBalance()->seed);
    EXPECT_EQ(e->stateData().info->tileTypes, f().CurrentBalance()->tileTypes);
    ASSERT_NE(e->collectorState().value, nullptr);
    EXPECT_EQ(e->collectorState().value->TilesIndexes(), (std::vector<int>{a, b}));
}

}  // namespace
}  // namespace qb::testing
