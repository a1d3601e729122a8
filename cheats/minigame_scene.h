#pragma once
// "Match3-Mini", the scene the mini-game test window shows: a camera on a root object over a
// four-by-four board of coloured cells on the mini game's layer, where each swipe the window
// queues for player 1 swaps the cell under its start with the neighbour it points to.
#include <array>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/render/color.h"

namespace qb {

namespace engine {
class SceneManager;
class SpriteRenderer;
}  // namespace engine

class MiniGameBoard : public engine::Behaviour {
public:
    static constexpr int kSize = 4;
    /// The colour index of the cell at column x, row y (0 at the bottom left).
    int CellAt(int x, int y) const { return cells_[static_cast<std::size_t>(y * kSize + x)]; }
    int swaps() const { return swaps_; }
    void Build();
    /// Takes the queued swipes of player 1.
    void Update() override;
    std::string TypeName() const override { return "MiniGameBoard"; }

private:
    void Paint(int x, int y);
    std::array<int, kSize * kSize> cells_{};
    std::array<engine::Handle<engine::SpriteRenderer>, kSize * kSize> views_{};
    int swaps_ = 0;
};

/// Registers the scene under the name the cheat panel opens.
void RegisterMiniGameScene(engine::SceneManager& scenes);

}  // namespace qb
