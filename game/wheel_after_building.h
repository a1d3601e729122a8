#pragma once
// The wheel of fortune after each building the player builds on the map: it opens once the
// building's animation is over, and when it goes the trigger queue runs what follows a building
// (the interstitial, the move to the next map scene).
#include "core/base/event.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/systems.h"

namespace qb {

class WheelAfterBuiltSystem final : public ecs::IInitializeSystem, public ecs::IExecuteSystem, public ecs::ITearDownSystem {
public:
    explicit WheelAfterBuiltSystem(Contexts& contexts) : _contexts(contexts) {}
    void Initialize() override;
    /// Watches the wheel it opened; once it has gone the queue hears of it.
    void Execute() override;
    void TearDown() override;

private:
    Contexts& _contexts;
    Event<const PropertyID&>::Token _token = 0;
    bool _subscribed = false;
    bool _wheelOpen = false;
};

}  // namespace qb
