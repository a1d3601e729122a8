/*
 * Empties the holder, then fills it with an active copy of one template, picked by chance or by
 * level number.
 */
#include "core_game/scene/select_back.h"

#include <cstdlib>

#include "core/base/log.h"
#include "core/random/rand.h"
#include "platform/engine/game_object.h"

namespace qb {

// With 3 backdrops level 7 gives 1, and so does -7; -1 means there are none.
int SelectBack::LevelIndexOf(int permLevel) const {
    const int count = static_cast<int>(_backs.size());
    return count > 0 ? std::abs(permLevel) % count : -1;
}

void SelectBack::Init(int permLevel, Rand& rnd) {
    if (_backs.empty()) {
        Log::Error("SelectBack", "no backdrops to choose from");
        return;
    }
    engine::Transform* holder = gameObject()->transform();
    // Runs from the last child down, since each immediate destroy shortens the list.
    for (int i = holder->childCount() - 1; i >= 0; --i) engine::Object::DestroyImmediate(holder->GetChild(i)->gameObject());
    const int count = static_cast<int>(_backs.size());
    // The Level kind draws nothing from `rnd`, leaving its sequence untouched.
    const int index = _selectType == SelectType::Random ? rnd.Int(0, count) : LevelIndexOf(permLevel);
    engine::GameObject* chosen = _backs[static_cast<std::size_t>(index)].get();
    if (!chosen) {
        Log::Error("SelectBack", "backdrop " + std::to_string(index) + " is gone");
        return;
    }
    engine::GameObject* copy = engine::GameObject::Instantiate(chosen, holder);
    // The templates are inactive, and so is a fresh copy.
    copy->SetActive(true);
}

}  // namespace qb
