#pragma once
// The boundary around each member of the app's system groups: a member that throws in a frame
// (execute, cleanup) or at tear-down is logged by its name and phase, and the rest of the phase
// (the later systems, the cleanup, the saves) still runs. Initialisation is not guarded: a
// failed start stops the run where the root controller catches it.
//
// A member is not switched off when it throws (a spend or save system left out would do more
// harm than one that fails now and then), so a fault that repeats every frame would flood the
// log: the first failure is logged in full, the same failure again only when its count reaches
// 2, 4, 8, 16 ... (about twenty lines over hours of frames), a different message at once, and
// the first clean run after failures once, with the count.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/systems/feature.h"

namespace qb {

class SystemBoundary {
public:
    enum class Phase { Execute, Cleanup, TearDown };

    /// Runs one phase of a member; true when it ran through.
    template <class Fn>
    bool Run(const ecs::ISystem* member, Phase phase, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            Failed(member, phase, e.what());
            return false;
        } catch (...) {
            Failed(member, phase, "unknown exception");
            return false;
        }
        if (!failing_.empty()) Succeeded(member, phase);
        return true;
    }

    /// How often the member has failed in a row in that phase (0: its last run went through).
    std::int64_t FailuresInARow(const ecs::ISystem* member, Phase phase) const;
    /// Forgets a member that leaves its group.
    void Forget(const ecs::ISystem* member);

    /// The member's class name ("qb::SpendSystem").
    static std::string NameOf(const ecs::ISystem* member);
    static const char* ToString(Phase phase);

private:
    struct Key {
        const ecs::ISystem* member;
        Phase phase;
        bool operator==(const Key& other) const { return member == other.member && phase == other.phase; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.member) ^ (static_cast<std::size_t>(k.phase) << 1);
        }
    };
    struct Failure {
        std::string message;
        std::int64_t count = 0;
    };
    void Failed(const ecs::ISystem* member, Phase phase, const std::string& message);
    void Succeeded(const ecs::ISystem* member, Phase phase);

    std::unordered_map<Key, Failure, KeyHash> failing_;
};

/// A system list whose members each run inside the boundary.
class SystemGroup : public Feature {
public:
    SystemGroup() = default;
    explicit SystemGroup(std::string_view name) : Feature(name) {}

    ecs::Systems& Add(std::unique_ptr<ecs::ISystem> system) override;

    // Initialize is the list's own: a start that fails stops the run where the root controller
    // catches it (running half initialised, a profile not loaded and then saved over, is worse).
    void Execute() override;
    void Cleanup() override;
    void TearDown() override;

    const SystemBoundary& boundary() const { return boundary_; }

private:
    std::vector<ecs::IExecuteSystem*> execute_;
    std::vector<ecs::ICleanupSystem*> cleanup_;
    std::vector<ecs::ITearDownSystem*> tearDown_;
    SystemBoundary boundary_;
};

}  // namespace qb
