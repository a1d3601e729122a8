#include "core_game/powerups/power_ups_behaviour.h"

#include "core_game/flow/level_flow_systems.h"
#include "model/root/Contexts.h"

namespace qb {

int PowerUpsBehaviour::GetNumber(int type) const {
    const auto& types = PowerupGoods::Types();
    if (type < 0 || type >= static_cast<int>(types.size())) return 0;
    ProfileEntity* current = _contexts.profile().currentEntity();
    return current ? PowerupGoods::AmountOf(*current, types[static_cast<std::size_t>(type)]) : 0;
}

bool PowerUpsBehaviour::AttemptUse(int type) {
    const auto& types = PowerupGoods::Types();
    if (type < 0 || type >= 4) return false;
    return AttemptUsePowerUp(_contexts, types[static_cast<std::size_t>(type)], true);
}

bool PowerUpsBehaviour::ExtraSlotAtStart() {
    const auto& types = PowerupGoods::Types();
    return types.size() > 4 && AttemptUsePowerUp(_contexts, types[4], false);
}

}  // namespace qb
