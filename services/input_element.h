#pragma once
// One queued gesture event of the game's input.
#include "model/types/enums.h"

namespace qb {

class GameEntity;

/// One queued gesture event: a world point or a world-space movement, and the building touched.
struct InputElement {
    int playerId = 0;
    float cursorX = 0.f, cursorY = 0.f;
    float cursorDX = 0.f, cursorDY = 0.f;
    GameEntity* entity = nullptr;
    TypeTouch type = TypeTouch::Delete;

    InputElement() = default;
    InputElement(int player, TypeTouch t) : playerId(player), type(t) {}
    InputElement(int player, float dx, TypeTouch t) : playerId(player), cursorDX(dx), type(t) {}
    InputElement(int player, float x, float y, TypeTouch t, GameEntity* e)
        : playerId(player), cursorX(x), cursorY(y), entity(e), type(t) {}
    InputElement(int player, float x, float y, float dx, float dy, TypeTouch t)
        : playerId(player), cursorX(x), cursorY(y), cursorDX(dx), cursorDY(dy), type(t) {}
};

}  // namespace qb
