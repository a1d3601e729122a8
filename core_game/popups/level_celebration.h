#pragma once
// The factory of the level-win celebration ("LevelCelebrationPopup", core_popups.h).
namespace qb::engine {
class Transform;
}

namespace qb {

class IUIScreenController;
struct ScreenSpec;

IUIScreenController* BuildLevelCelebrationPopup(const ScreenSpec& spec, engine::Transform* parent);

}  // namespace qb
