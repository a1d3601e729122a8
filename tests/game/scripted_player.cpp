#include "tests/game/scripted_player.h"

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

int CoreFieldLevel() {
    Field* f = CoreField();
    return f ? f->LevelIndex() : -1;
}

bool CoreFieldWon() {
    Field* f = CoreField();
    return f && f->State() == Field::FieldState::Complete;
}

}  // namespace qb::testing
