/*
 * Plays the core scene's field for tests in two ways: some functions queue a tap or power-up on
 * the field themselves, others return a tile index or a screen point for the test to press. The
 * movers and pickers share one scheme: check that the field takes a move, count the tray's
 * colours, then choose among the tappable tiles by index order or by score. They act at most once
 * per call, so a test keeps calling while the field steps. The field is looked up afresh on each
 * call; what lasts between calls is PlayCarefulMove's power-up count.
 */
#include "tests/game/scripted_player.h"

#include <map>
#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"

namespace qb::testing {
namespace {

// Null when the scene has no driver or the driver has no field yet. No pointer is kept between
// calls, so a scene change cannot leave a stale field behind.
Field* CoreField() {
    auto* driver = engine::GameObject::FindObjectOfType<DevoVarizBehaviour>();
    return driver ? driver->field() : nullptr;
}

// A free coloured tile that takes a tap: ice, a closed blind or a box would refuse it.
bool Tappable(Tile& t) {
    return t.activeSelf() && t.IsAvailable() && IsColored(t) && !t.Tags().Has(FeatureTag::IsLocked) &&
           !t.Tags().Has(FeatureTag("IBoxFeature"));
}

}  // namespace

bool TapFirstAvailable() {
    Field* f = CoreField();
    if (!f || !f->IsActive() || !f->Tray().IsUndoStatic() || !f->Tray().HasFreeSpace()) return false;
    for (int i = 0; i < f->TileCount(); ++i) {
        Tile* t = f->GetTile(i);
        if (Tappable(*t)) {
            f->Tap(TapMove::OnTile(i));
            return true;
        }
    }
    return false;
}

bool TapFirstAvailableMatchingTray() {
    Field* f = CoreField();
    if (!f || !f->IsActive() || !f->Tray().IsUndoStatic() || !f->Tray().HasFreeSpace()) return false;
    std::map<std::string, int> inTray;
    for (ITileModel* m : f->Tray().Tiles())
        if (m) ++inTray[SafeGetColor(*m)];
    // Two passes are needed: a colour's open count is complete only after the whole field has been
    // scanned, so the tiles are gathered here and scored afterwards.
    std::vector<int> available;
    std::map<std::string, int> onField;
    for (int i = 0; i < f->TileCount(); ++i) {
        Tile* t = f->GetTile(i);
        if (!Tappable(*t)) continue;
        available.push_back(i);
        ++onField[SafeGetColor(*t)];
    }
    int chosen = -1;
    int best = 0;
    for (int i : available) {
        const std::string color = SafeGetColor(*f->GetTile(i));
        auto it = inTray.find(color);
        // The tray's colours first; among the rest, colours with a triple open on the field.
        const int open = onField[color];
        // Example: a colour held twice with one open tile scores 201, while one not held with four
        // open scores 14. The strict comparison below keeps the lowest index on a tie.
        const int score = (it == inTray.end() ? 0 : it->second) * 100 + (open >= 3 ? 10 : 0) + open;
        if (chosen < 0 || score > best) {
            chosen = i;
            best = score;
        }
    }
    if (chosen < 0) return false;
    f->Tap(TapMove::OnTile(chosen));
    return true;
}

bool PlayCarefulMove() {
    Field* f = CoreField();
    if (!f || !f->IsActive() || !f->Tray().IsUndoStatic()) return false;
    DropFieldCollector& tray = f->Tray();
    // Triples still on the shelf are about to leave: wait for them before counting the room.
    if (!tray.IsStaticAll() || tray.HasMatches()) return false;
    // Slots minus tiles lying in them. The ranks below compare this with the taps a triple still
    // needs.
    const int free = tray.NumActiveTiles() - tray.DropTilesCount();
    std::map<std::string, int> inTray;
    for (ITileModel* m : tray.Tiles())
        if (m) ++inTray[SafeGetColor(*m)];
    std::map<std::string, int> open;
    std::vector<int> available;
    for (int i = 0; i < f->TileCount(); ++i) {
        Tile* t = f->GetTile(i);
        if (!Tappable(*t)) continue;
        available.push_back(i);
        ++open[SafeGetColor(*t)];
    }
    // Higher is better; 0: not safe with the room left.
    auto rank = [&](const std::string& color) {
        // Example with two free slots: one red held and two red open ranks 402, as both taps fit
        // and complete the triple. One blue held and one open ranks 0, since the pair would leave
        // a single slot.
        const int held = inTray.count(color) ? inTray[color] : 0;
        const int here = open[color];
        if (held >= 2) return 500 + here;
        if (held == 1 && here >= 2 && free >= 2) return 400 + here;
        if (held == 0 && here >= 3 && free >= 3) return 300 + here;
        if (held == 1 && free >= 3) return 200 + here;
        if (held == 0 && free >= 4) return 100 + here;
        return 0;
    };
    int chosen = -1;
    int best = 0;
    for (int i : available) {
        const int r = rank(SafeGetColor(*f->GetTile(i)));
        // Best starts at 0 and the comparison is strict, so a tile ranked 0 is not chosen and the
        // power-ups below get their turn.
        if (r > best) {
            chosen = i;
            best = r;
        }
    }
    if (chosen >= 0 && tray.HasFreeSpace()) {
        f->Tap(TapMove::OnTile(chosen));
        return true;
    }
    // No safe tile: the field's power-ups make room (a few per level, taken in turn so one that
    // does not help cannot loop), else the least bad tile.
    static const Field* usedOn = nullptr;
    // The count outlives the call, so the limit of 12 holds over a whole level. It starts again
    // when the field object or its level index differs; the old pointer is compared, not followed.
    static int usedLevel = -1;
    static int uses = 0;
    if (usedOn != f || usedLevel != f->LevelIndex()) {
        usedOn = f;
        usedLevel = f->LevelIndex();
        uses = 0;
    }
    constexpr int kTypes[] = {2, 0, 1};  // hint, undo, shuffle
    for (int k = 0; k < 3 && uses < 12; ++k) {
        // The turn moves on with each success: at uses 0 the order is 2, 0, 1, and at uses 1 it is
        // 0, 1, 2. A refused type costs nothing, and the next one is tried in the same call.
        const int type = kTypes[(uses + k) % 3];
        if (f->IsPowerUpPossible(type) != Field::kNotPossible && f->PowerUpGo(type)) {
            ++uses;
            return true;
        }
    }
    // Reached when no power-up went through: without a free slot or a tappable tile there is no
    // move left to make.
    if (!tray.HasFreeSpace() || available.empty()) return false;
    return TapFirstAvailableMatchingTray();
}

int CarefulTile() {
    Field* f = CoreField();
    if (!f || !f->IsActive() || !f->Tray().IsUndoStatic()) return -1;
    DropFieldCollector& tray = f->Tray();
    if (!tray.IsStaticAll() || tray.HasMatches() || !tray.HasFreeSpace()) return -1;
    const int free = tray.NumActiveTiles() - tray.DropTilesCount();
    std::map<std::string, int> inTray;
    for (ITileModel* m : tray.Tiles())
        if (m) ++inTray[SafeGetColor(*m)];
    std::map<std::string, int> open;
    std::vector<int> available;
    for (int i = 0; i < f->TileCount(); ++i) {
        Tile* t = f->GetTile(i);
        if (!Tappable(*t)) continue;
        available.push_back(i);
        ++open[SafeGetColor(*t)];
    }
    int chosen = -1;
    // Starts below 0, unlike in PlayCarefulMove. A tile counts itself among the open ones, so each
    // rank is at least 1 and some index comes back whenever a tile is tappable. With two free
    // slots, one held and one open gives 11; with four free it gives 111.
    int best = -1;
    for (int i : available) {
        const std::string color = SafeGetColor(*f->GetTile(i));
        const int held = inTray.count(color) ? inTray[color] : 0;
        const int here = open[color];
        // A triple first, then a pair with its third in sight, then a colour open three times.
        const int rank = held >= 2 ? 500 : held == 1 && here >= 2 && free >= 2 ? 400 : held == 0 && here >= 3 && free >= 3 ? 300
                         : free >= 4 ? 100 + held * 10 + here : held * 10 + here;
        if (rank > best) {
            chosen = i;
            best = rank;
        }
    }
    return chosen;
}

int TileMakingNoTriple() {
    Field* f = CoreField();
    if (!f || !f->IsActive() || !f->Tray().IsUndoStatic() || !f->Tray().IsStaticAll() || !f->Tray().HasFreeSpace()) return -1;
    std::map<std::string, int> inTray;
    for (ITileModel* m : f->Tray().Tiles())
        if (m) ++inTray[SafeGetColor(*m)];
    // The first pass takes colours missing from the tray, the second those held once. A colour
    // held twice matches neither pass, as one more tile would complete its triple.
    for (int held = 0; held < 2; ++held)
        for (int i = 0; i < f->TileCount(); ++i) {
            Tile* t = f->GetTile(i);
            if (!Tappable(*t)) continue;
            auto it = inTray.find(SafeGetColor(*t));
            if ((it == inTray.end() ? 0 : it->second) == held) return i;
        }
    return -1;
}

namespace {

DevoVarizBehaviour* Driver() { return engine::GameObject::FindObjectOfType<DevoVarizBehaviour>(); }

bool WorldPoint(const char* name, float& x, float& y) {
    engine::GameObject* o = engine::GameObject::Find(name);
    engine::Camera* camera = engine::Camera::main();
    if (!o || !camera) return false;
    // The camera turns the world position into pixels; the depth is dropped. On the failure path
    // above, x and y stay untouched.
    const engine::Vector3 p = camera->WorldToScreenPoint(o->transform()->position());
    x = p.x;
    y = p.y;
    return true;
}

}  // namespace

bool TilePoint(int index, float& x, float& y) {
    DevoVarizBehaviour* d = Driver();
    // The range check also turns away the -1 that CarefulTile and TileMakingNoTriple return for no
    // tile, so their result can be passed straight in.
    if (!d || !d->field() || index < 0 || index >= d->field()->TileCount()) return false;
    const engine::Vector2 p = d->TileScreenPoint(index);
    x = p.x;
    y = p.y;
    return true;
}

bool SettingsButtonPoint(float& x, float& y) { return WorldPoint("SettingsButton", x, y); }

bool PowerUpButtonPoint(int type, float& x, float& y) {
    const std::string name = "PowerUp" + std::to_string(type);
    return WorldPoint(name.c_str(), x, y);
}

int CoreFieldLevel() {
    Field* f = CoreField();
    return f ? f->LevelIndex() : -1;
}

int CoreFieldState() {
    Field* f = CoreField();
    return f ? static_cast<int>(f->State()) : -1;
}

bool CoreFieldWon() {
    Field* f = CoreField();
    return f && f->State() == Field::FieldState::Complete;
}

}  // namespace qb::testing
