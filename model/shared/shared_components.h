#pragma once
// Components that belong to several contexts. Each is one struct, declared with the same
// fields in every context file that lists it; the generated I<X>Entity interfaces let code
// handle it on an entity of any of those contexts.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "model/types/model_types.h"
#include "model/types/profile_goods_item.h"
#include "foundation/ecs/types.h"

namespace qb {

/// Action to run when the request or notice that carries it is done (manage, profile).
/// Whoever consumes the entity runs it; an absent component means nothing to run.
struct CallbackComponent : ecs::IComponent {
    std::function<void()> callback;
};

/// Hands the entity to its context's clean-up policy (liveops, profile). A flag.
struct CleanupPolicyComponent : ecs::IComponent {};

/// Hash code of the widget that will play a fly effect (manage, profile).
struct FxGoodsItemOwnerComponent : ecs::IComponent {
    int hashCode = 0;
};

/// Screen point a fly effect starts from (manage, profile).
struct FxOriginComponent : ecs::IComponent {
    std::shared_ptr<IUIFollower> value;
};

/// The level a record is about (liveops statistics, bot runs).
struct LevelInfoComponent : ecs::IComponent {
    std::string levelPack;
    int levelIndex = 0;
    std::string levelName;
    std::shared_ptr<LevelRuntimeBalance> levelBalance;
};

/// Measured play time (liveops statistics, profile). Time measured in an earlier run of the
/// application stops counting: the running part counts only while timeCounterHash is this
/// run's CounterHash().
struct PlayTimeComponent : ecs::IComponent {
    TimeSpan timeSpan;
    /// Universal time of the last fold or restamp.
    DateTime measuredAt;
    int timeCounterHash = 0;

    /// A random value drawn once per run, on first use; never stored.
    static int CounterHash();

    /// Play time up to `moment` (universal time): timeSpan plus the time since measuredAt when
    /// the component was stamped in this run, else timeSpan alone.
    TimeSpan PlayTimeAt(DateTime moment) const;
};

/// A rewarded-ad placement name (manage, profile).
struct RewardedAdComponent : ecs::IComponent {
    std::string name;
};

/// System kinds (concrete system classes) that must pass over the entity (game, manage).
struct SkipSystemComponent : ecs::IComponent {
    std::unordered_set<ecs::Type> value;
};

/// Stars: won in a level (manage) or owned (profile). A goods item like the other counts, so
/// the reward and spend rules pay and charge stars too.
struct StarsComponent : ecs::IComponent, GoodsItemBase<StarsComponent> {
    int amount = 0;
};

/// An engine transform (manage, profile).
struct TransformComponent : ecs::IComponent {
    SceneObjectRef value;
};

/// A position: x, y and zoom of the map camera (game), a world point (manage, profile).
struct TranslationComponent : ecs::IComponent {
    Vec3 value;
};

/// Base of the ad counter components (manage); also listed, without accessors, in the game
/// context. Code that resets an ad placement treats every component deriving from it alike.
struct AdSettingsWithCounter : ecs::IComponent {
    int counter = 0;
};

}  // namespace qb
