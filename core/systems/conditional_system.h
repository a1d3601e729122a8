#pragma once
// A gate around another system: its execute step runs only while a condition holds.
#include <functional>
#include <memory>
#include <string>

#include "foundation/ecs/systems.h"
#include "foundation/ecs/types.h"

namespace qb {

/// Takes part only in execute (not initialise, cleanup or tear-down); passes activate,
/// deactivate and clear to the wrapped system when it is reactive.
class ConditionalSystem : public qb::ecs::IReactiveSystem {
public:
    explicit ConditionalSystem(std::unique_ptr<qb::ecs::ISystem> system)
        : _system(std::move(system)),
          _executeSystem(dynamic_cast<qb::ecs::IExecuteSystem*>(_system.get())),
          _reactiveSystem(dynamic_cast<qb::ecs::IReactiveSystem*>(_system.get())) {}

    void Activate() override {
        if (_reactiveSystem != nullptr) _reactiveSystem->Activate();
    }
    void Deactivate() override {
        if (_reactiveSystem != nullptr) _reactiveSystem->Deactivate();
    }
    void Clear() override {
        if (_reactiveSystem != nullptr) _reactiveSystem->Clear();
    }
    void Execute() override {
        if (AllowExecute() && _executeSystem != nullptr) _executeSystem->Execute();
    }

    /// False at creation.
    virtual bool AllowExecute() const { return _allowExecute; }
    virtual void AllowExecute(bool value) { _allowExecute = value; }

    qb::ecs::ISystem* system() const { return _system.get(); }

    /// "IReactiveSystem(<class name>)", made once.
    const std::string& ToString() const {
        if (_toStringCache.empty()) _toStringCache = "IReactiveSystem(" + qb::ecs::ShortTypeName(typeid(*this)) + ")";
        return _toStringCache;
    }

private:
    std::unique_ptr<qb::ecs::ISystem> _system;
    qb::ecs::IExecuteSystem* _executeSystem;
    qb::ecs::IReactiveSystem* _reactiveSystem;
    bool _allowExecute = false;
    mutable std::string _toStringCache;
};

/// A gate whose condition is a predicate, asked anew at every read of AllowExecute.
class ConditionCheckSystem : public ConditionalSystem {
public:
    ConditionCheckSystem(std::unique_ptr<qb::ecs::ISystem> system, std::function<bool()> canExecute)
        : ConditionalSystem(std::move(system)), _canExecute(std::move(canExecute)) {}

    using ConditionalSystem::AllowExecute;
    bool AllowExecute() const override { return _canExecute && _canExecute(); }

private:
    std::function<bool()> _canExecute;
};

}  // namespace qb
