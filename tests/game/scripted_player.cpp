#include "tests/game/scripted_player.h"

#include <map>
#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/game_object.h"

namespace qb::testing {
namespace {

Field* CoreField() {
    auto* driver = engine::GameObject::FindObjectOfType<DevoVarizBehaviour>();
    return driver ? driver->field() : nullptr;
}

}  // namespace

bool TapFirstAvailable() {
    Field* f = CoreField();
    if (!f || !f->IsActive() || !f->Tray().IsUndoStatic() || !f->Tray().HasFreeSpace()) return false;
    for (int i = 0; i < f->TileCount(); ++i) {
        Tile* t = f->GetTile(i);
        if (t->activeSelf() && t->IsAvailable() && IsColored(*t)) {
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
    std::vector<int> available;
    std::map<std::string, int> onField;
    for (int i = 0; i < f->TileCount(); ++i) {
        Tile* t = f->GetTile(i);
        if (!t->activeSelf() || !t->IsAvailable() || !IsColored(*t)) continue;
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
