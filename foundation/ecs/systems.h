#pragma once
// System roles and system lists.
#include <memory>
#include <string>
#include <vector>

namespace qb::ecs {

/// Any system. A system takes part in a phase by implementing that phase's interface.
class ISystem {
public:
    virtual ~ISystem() = default;
};

class IInitializeSystem : public virtual ISystem {
public:
    virtual void Initialize() = 0;
};

class IExecuteSystem : public virtual ISystem {
public:
    virtual void Execute() = 0;
};

class ICleanupSystem : public virtual ISystem {
public:
    virtual void Cleanup() = 0;
};

class ITearDownSystem : public virtual ISystem {
public:
    virtual void TearDown() = 0;
};

/// A system that executes over what its collector gathered.
class IReactiveSystem : public virtual IExecuteSystem {
public:
    /// Starts collecting.
    virtual void Activate() = 0;
    /// Stops collecting and drops what was collected.
    virtual void Deactivate() = 0;
    /// Drops what was collected.
    virtual void Clear() = 0;
};

/// An ordered list of systems that runs each phase over its members in insertion order.
/// Owns its systems. Lists nest: a Systems is itself a system of every phase.
class Systems : public IInitializeSystem, public IExecuteSystem, public ICleanupSystem, public ITearDownSystem {
public:
    Systems() = default;
    ~Systems() override;
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

    /// Adds a system (nullptr is ignored). A reactive system is activated, which makes its
    /// collector if it has none yet.
    virtual Systems& Add(std::unique_ptr<ISystem> system);
    /// Makes a T and adds it; returns the new system.
    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        Add(std::move(system));
        return ref;
    }

    void Initialize() override;
    void Execute() override;
    void Cleanup() override;
    void TearDown() override;

    /// Activates every reactive system, nested lists included.
    void ActivateReactiveSystems();
    /// Deactivates every reactive system, nested lists included (their collectors are emptied).
    void DeactivateReactiveSystems();
    /// Clears the collectors of every reactive system, nested lists included.
    void ClearReactiveSystems();

    int count() const { return static_cast<int>(all_.size()); }
    const std::vector<std::unique_ptr<ISystem>>& systems() const { return all_; }

private:
    std::vector<std::unique_ptr<ISystem>> all_;
    std::vector<IInitializeSystem*> initialize_;
    std::vector<IExecuteSystem*> execute_;
    std::vector<ICleanupSystem*> cleanup_;
    std::vector<ITearDownSystem*> tearDown_;
};

}  // namespace qb::ecs
