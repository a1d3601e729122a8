/*
 * Sorts each added system into a list per phase and runs a phase by walking its list in insertion
 * order. all_ owns the systems; the phase lists hold plain pointers into it. Nested lists take
 * part in phases like any other system, but the reactive calls have to descend into them
 * explicitly.
 */
#include "foundation/ecs/systems.h"

namespace qb::ecs {

Systems::~Systems() = default;

Systems& Systems::Add(std::unique_ptr<ISystem> system) {
    if (!system) return *this;
    ISystem* s = system.get();
    // The interfaces inherit ISystem virtually, so only dynamic_cast can get from it to them. One
    // system may land in several lists.
    if (auto* x = dynamic_cast<IInitializeSystem*>(s)) initialize_.push_back(x);
    if (auto* x = dynamic_cast<IExecuteSystem*>(s)) execute_.push_back(x);
    if (auto* x = dynamic_cast<ICleanupSystem*>(s)) cleanup_.push_back(x);
    if (auto* x = dynamic_cast<ITearDownSystem*>(s)) tearDown_.push_back(x);
    all_.push_back(std::move(system));
    if (auto* r = dynamic_cast<IReactiveSystem*>(s)) r->Activate();
    return *this;
}

void Systems::Initialize() {
    for (auto* s : initialize_) s->Initialize();
}

void Systems::Execute() {
    for (auto* s : execute_) s->Execute();
}

void Systems::Cleanup() {
    for (auto* s : cleanup_) s->Cleanup();
}

void Systems::TearDown() {
    for (auto* s : tearDown_) s->TearDown();
}

void Systems::ActivateReactiveSystems() {
    // Scanning execute_ is enough, as reactive systems and nested lists are both execute systems.
    for (auto* s : execute_) {
        if (auto* r = dynamic_cast<IReactiveSystem*>(s)) r->Activate();
        if (auto* nested = dynamic_cast<Systems*>(s)) nested->ActivateReactiveSystems();
    }
}

void Systems::DeactivateReactiveSystems() {
    for (auto* s : execute_) {
        if (auto* r = dynamic_cast<IReactiveSystem*>(s)) r->Deactivate();
        if (auto* nested = dynamic_cast<Systems*>(s)) nested->DeactivateReactiveSystems();
    }
}

void Systems::ClearReactiveSystems() {
    for (auto* s : execute_) {
        if (auto* r = dynamic_cast<IReactiveSystem*>(s)) r->Clear();
        if (auto* nested = dynamic_cast<Systems*>(s)) nested->ClearReactiveSystems();
    }
}

}  // namespace qb::ecs
