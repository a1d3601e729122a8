// The frame syncs only the tile views whose tiles changed (resting tiles sleep in the field),
// a tray tile's view only when its tile moved or changed its face (the views of tray tiles that
// left are reused), and the buttons and stars bar when what they show changed: after random
// rounds of play by pointer the views must equal a sync of everything from scratch.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/powerups/power_ups_behaviour.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"

namespace qb::testing {
namespace {

/// What a field tile's view shows: shown, place, size, turn, shade, face and drawing order.
std::string ViewState(engine::Transform* board, int i) {
    engine::Transform* root = board->Find("Tile" + std::to_string(i));
    if (!root) return "missing";
    std::ostringstream out;
    out.precision(9);
    auto vec = [&](engine::Vector3 v) { out << v.x << ',' << v.y << ',' << v.z << ' '; };
    engine::GameObject* go = root->gameObject();
    out << (go->activeSelf() ? "shown " : "hidden ");
    vec(root->localPosition());
    vec(root->localScale());
    vec(root->localEulerAngles());
    if (auto* back = go->GetComponent<engine::SpriteRenderer>()) out << back->color().r << ' ';
    if (auto* group = go->GetComponent<engine::SortingGroup>()) out << "order " << group->sortingOrder() << ' ';
    if (engine::Transform* pic = root->Find("tilepic")) {
        vec(pic->localPosition());
        vec(pic->localScale());
        vec(pic->localEulerAngles());
        if (auto* sr = pic->gameObject()->GetComponent<engine::SpriteRenderer>()) {
            out << sr->color().r << ' ';
            out << static_cast<const void*>(sr->sprite().get());
        }
    }
    return out.str();
}

/// What the tray tiles' views show: place, size, turn and face. A turning tile's width is left
/// out: its turn steps after the views in the frame, so a sync now would see the next frame's.
std::vector<std::string> TrayViewStates(DevoVarizBehaviour& d) {
    std::vector<std::string> out;
    for (const auto& owned : d.field()->Tray().OwnedViews()) {
        DropTile* tile = owned.get();
        engine::GameObject* go = d.TrayTileView(tile);
        if (!go) {
            out.push_back("missing");
            continue;
        }
        bool turned = false;
        for (FlipperBehaviour* turn : FlipperBehaviour::Live()) turned = turned || turn->dropTile == tile;
        std::ostringstream s;
        s.precision(9);
        auto vec = [&](engine::Vector3 v) { s << v.x << ',' << v.y << ',' << v.z << ' '; };
        engine::Transform* root = go->transform();
        s << (go->activeInHierarchy() ? "shown " : "hidden ");
        vec(root->position());
        if (!turned) s << root->localScale().x << ' ';
        s << root->localScale().y << ' ';
        vec(root->localEulerAngles());
        if (auto* back = go->GetComponent<engine::SpriteRenderer>()) s << static_cast<const void*>(back->sprite().get()) << ' ';
        if (engine::Transform* pic = root->Find("tilepic")) {
            vec(pic->localPosition());
            vec(pic->localScale());
            if (auto* sr = pic->gameObject()->GetComponent<engine::SpriteRenderer>())
                s << static_cast<const void*>(sr->sprite().get());
        }
        out.push_back(s.str());
    }
    return out;
}

/// What the power-up buttons and the stars bar show.
std::string HudState() {
    std::ostringstream s;
    s.precision(9);
    auto vec = [&](engine::Vector3 v) { s << v.x << ',' << v.y << ',' << v.z << ' '; };
    auto draw = [&](engine::GameObject* go) {
        if (!go) {
            s << "- ";
            return;
        }
        engine::Transform* t = go->transform();
        s << (go->activeInHierarchy() ? "shown " : "hidden ");
        vec(t->localPosition());
        vec(t->localScale());
        vec(t->localEulerAngles());
        if (auto* sr = go->GetComponent<engine::SpriteRenderer>()) {
            const engine::Color c = sr->color();
            s << c.r << ',' << c.g << ',' << c.b << ',' << c.a << ' ' << static_cast<const void*>(sr->sprite().get()) << ' '
              << sr->size().x << ' ';
        }
    };
    for (int type = 0; type < 4; ++type) {
        engine::GameObject* button = engine::GameObject::Find("PowerUp" + std::to_string(type));
        draw(button);
        if (!button) continue;
        for (const char* part : {"Icon", "Counter", "Counter/Badge"}) {
            engine::Transform* t = button->transform()->Find(part);
            draw(t ? t->gameObject() : nullptr);
        }
    }
    for (engine::SpriteRenderer* sr : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>())
        if (sr->gameObject()->name() == "Flight") draw(sr->gameObject());
    engine::GameObject* bar = engine::GameObject::Find("StarsBarObject");
    draw(bar);
    if (bar)
        for (const char* part : {"Fill", "Star1", "Star2", "Star3"}) {
            engine::Transform* t = bar->transform()->Find(part);
            draw(t ? t->gameObject() : nullptr);
        }
    return s.str();
}

/// The tray tile views shown: one per tray tile, the views put away for reuse hidden.
int ShownTrayViews() {
    int n = 0;
    for (engine::SpriteRenderer* back : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>())
        if (back->gameObject()->name() == "DropTile" && !back->gameObject()->destroyPending()) ++n;
    return n;
}

class TileViewSyncTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { tween::Tweens::KillAll(); }
    std::unique_ptr<LevelPacksSO> packs = LevelPacksSO::LoadDefault();
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
};

TEST_P(TileViewSyncTest, ViewsEqualAFullSyncAfterRandomRoundsOfPlay) {
    ASSERT_NE(packs, nullptr);
    DevoVarizSceneOptions o;
    o.packs = packs.get();
    o.settings = &settings;
    o.levelIndex = GetParam();
    o.seed = 77;
    DevoVarizBehaviour* d = BuildDevoVarizScene(o);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 1200 && !(d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll()); ++i) fx.Step();
    ASSERT_TRUE(d->field() && d->field()->IsActive());
    Field& f = *d->field();
    engine::Transform* board = engine::GameObject::Find("Field")->transform();

    int checks = 0, slept = 0;
    auto check = [&](const std::string& after) {
        // A sleeping tile shows its rest pose: its place, its size and its shade's target.
        for (int i = 0; i < f.TileCount(); ++i) {
            const Tile& t = *f.GetTile(i);
            if (!f.IsTileAsleep(i) || !t.activeSelf()) continue;
            ++slept;
            ASSERT_TRUE(t.pose().position == t.fieldPosition() && t.pose().scale == t.fieldScale() &&
                        t.pose().grey == t.darkColorTo() && t.pose().visible == !t.viewHidden() && !t.IsMoving())
                << "tile " << i << " sleeps away from its rest pose after " << after;
        }
        std::vector<std::string> synced;
        for (int i = 0; i < f.TileCount(); ++i) synced.push_back(ViewState(board, i));
        // The tray shows one view per tray tile; views of tiles that left are put away hidden.
        ASSERT_EQ(ShownTrayViews(), static_cast<int>(f.Tray().OwnedViews().size())) << "tray views after " << after;
        const std::vector<std::string> tray = TrayViewStates(*d);
        d->ResyncAllTiles();
        for (int i = 0; i < f.TileCount(); ++i) ASSERT_EQ(synced[i], ViewState(board, i)) << "tile " << i << " after " << after;
        ASSERT_EQ(tray, TrayViewStates(*d)) << "the tray's views after " << after;
        const std::string hud = HudState();
        d->ResyncHud();
        ASSERT_EQ(hud, HudState()) << "the buttons and the stars bar after " << after;
        ++checks;
    };
    check("the appearance");

    std::mt19937 rnd(static_cast<unsigned>(GetParam()) * 7919u + 1u);
    // A free tile of a colour the tray holds most of (the play goes on to matches), or a covered
    // one (a wrong tap).
    auto pick = [&](bool available) {
        std::map<std::string, int> inTray;
        for (const auto& d : f.Tray().OwnedViews()) ++inTray[d->Color()];
        std::vector<int> found;
        int best = -1;
        for (int i = 0; i < f.TileCount(); ++i) {
            Tile& t = *f.GetTile(i);
            if (!t.activeSelf() || !t.pose().visible || t.IsAvailable() != available) continue;
            const int score = available && IsColored(t) ? inTray[t.Color()] : 0;
            if (score > best) found.clear(), best = score;
            if (score == best) found.push_back(i);
        }
        return found.empty() ? -1 : found[rnd() % found.size()];
    };
    // "bought" stands for power-ups bought elsewhere (a shop): only a button's count changes.
    const char* kActions[] = {"tap", "tap", "tap", "covered tap", "undo", "shuffle", "hint", "drop 3", "bought", "rest"};
    constexpr int kRounds = 40;
    int rounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Between moves the field may be locked for a while (some locks outlast five seconds);
        // a won or lost level ends the play.
        for (int i = 0; i < 60 * 60 && !f.IsActive() && f.State() < Field::FieldState::WaitForDropField; ++i) fx.Step();
        if (!f.IsActive()) break;
        ++rounds;
        // A nearly full tray takes an undo, so the level stays in play.
        std::string action = f.Tray().DropTilesCount() >= 5 ? "undo" : kActions[rnd() % std::size(kActions)];
        engine::Vector2 at{-1.f, -1.f};
        if (action == "tap" || action == "covered tap") {
            const int tile = pick(action == "tap");
            if (tile >= 0) at = d->TileScreenPoint(tile);
        } else if (action == "bought") {
            auto* counts = dynamic_cast<LocalPowerUps*>(d->powerUpsSource());
            ASSERT_NE(counts, nullptr);
            counts->Set(static_cast<int>(rnd() % 4), static_cast<int>(rnd() % 12));
        } else if (action != "rest") {
            const int button = action == "undo" ? 0 : action == "shuffle" ? 1 : action == "hint" ? 2 : 3;
            at = d->ButtonScreenPoint(button);
        }
        if (at.x >= 0.f) fx.Click(at.x, at.y);
        // Checked mid-way too: while the tile flies, turns or shakes.
        fx.Step(1 + static_cast<int>(rnd() % 12));
        check(action + " (round " + std::to_string(round) + ")");
        fx.Step(1 + static_cast<int>(rnd() % 50));
        check(action + " at rest (round " + std::to_string(round) + ")");
    }
    // The play stops short of its rounds only when the level is over; a field left locked or
    // waiting is no end, and the checks would then have covered only the first moves.
    if (rounds < kRounds) {
        using FS = Field::FieldState;
        const FS s = f.State();
        EXPECT_TRUE(s == FS::WaitForDropField || s == FS::WaitForComplete || s == FS::Complete || s == FS::WaitForFail ||
                    s == FS::Failed || s == FS::Closed)
            << "the play stopped after " << rounds << " rounds with the field in state " << static_cast<int>(s);
    }
    EXPECT_GT(checks, 10);
    EXPECT_GT(slept, 0) << "no tile ever slept: the check compared only full steps";
}

// A play session's log shows each tile the tray takes and how many it then holds.
TEST(TrayViewLogTest, EachTileTheTrayTakesIsLoggedWithHowManyItHolds) {
    tween::Tweens::KillAll();
    std::unique_ptr<LevelPacksSO> packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
    DevoVarizSceneOptions o;
    o.packs = packs.get();
    o.settings = &settings;
    o.levelIndex = 30;
    o.seed = 77;
    DevoVarizBehaviour* d = BuildDevoVarizScene(o);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 1200 && !(d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll()); ++i) fx.Step();
    Field& f = *d->field();
    LogCapture log;
    for (int tap = 0; tap < 2; ++tap) {
        int tile = -1;
        for (int i = 0; i < f.TileCount() && tile < 0; ++i)
            if (f.GetTile(i)->activeSelf() && f.GetTile(i)->IsAvailable() && IsColored(*f.GetTile(i))) tile = i;
        ASSERT_GE(tile, 0);
        const engine::Vector2 at = d->TileScreenPoint(tile);
        fx.Click(at.x, at.y);
        fx.Step(60);
    }
    std::vector<std::string> lines;
    for (const LogCapture::Line& l : log.lines())
        if (l.message.starts_with("tray takes")) lines.push_back(l.message);
    EXPECT_EQ(lines, (std::vector<std::string>{"tray takes a tile (1 held)", "tray takes a tile (2 held)"}));
    tween::Tweens::KillAll();
}

// Levels from the first with power-ups to later ones with special tiles.
INSTANTIATE_TEST_SUITE_P(Levels, TileViewSyncTest, ::testing::Values(8, 12, 30, 47, 90));

}  // namespace
}  // namespace qb::testing
