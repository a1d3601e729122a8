#pragma once
// Profile start-up (first start, defaults, settings), the profile and liveops features and the
// manage feature of the resident group. Systems of other libraries stand in their slots.
#include "app/systems/system_boundary.h"
#include "core/systems/feature.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
struct Services;

/// Settles `NotAFirstStart` from the "not-first-start" flag entity.
class FirstStartSystem : public ecs::IInitializeSystem {
public:
    explicit FirstStartSystem(Contexts& contexts) : _contexts(&contexts) {}
    void Initialize() override;

private:
    Contexts* _contexts;
};

/// The current entity with its starting goods, play time and map scene.
class ProfileInitSystem : public ecs::IInitializeSystem {
public:
    static constexpr const char* kDefaultMetaScene = "Builder-Map_05";
    explicit ProfileInitSystem(Contexts& contexts) : _contexts(&contexts) {}
    void Initialize() override;

private:
    Contexts* _contexts;
};

/// Audio, vibration and language settings, in this order.
class SettingsFeature : public Feature {
public:
    explicit SettingsFeature(Contexts& contexts);
};

class ProfileSystemsInit : public Feature {
public:
    explicit ProfileSystemsInit(Contexts& contexts);
};

/// Announces the profile as ready: a fresh entity flagged `ProfileReady`.
class ProfileInitFinishSystem : public ecs::IInitializeSystem {
public:
    explicit ProfileInitFinishSystem(Contexts& contexts) : _contexts(&contexts) {}
    void Initialize() override;

private:
    Contexts* _contexts;
};

/// The 29 profile systems in their order.
class ProfileSystems : public SystemGroup {
public:
    ProfileSystems(Contexts& contexts, const Services& services);
};

class LiveopsFeatureInit : public Feature {};

/// Sets the liveops `Analytics` flag, then initialises play time and the purchase metrics.
class LiveopsFeature : public SystemGroup {
public:
    LiveopsFeature(Contexts& contexts, const Services& services);
    void Initialize() override;

private:
    Contexts* _contexts;
};

class ManageFeature : public SystemGroup {
public:
    ManageFeature(Contexts& contexts, const Services& services);
};

}  // namespace qb
