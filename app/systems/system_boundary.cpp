/*
 * Records what happens when a system's phase is run under guard, and gives SystemGroup its guarded
 * loops. The Run template calls Failed when a member throws, and Succeeded when it returns while
 * some failure is still on record. Both work on failing_, which has an entry just for a member and
 * phase whose last run threw. SystemGroup sorts its members into phase lists as they are added and
 * passes them through Run in that order.
 */
#include "app/systems/system_boundary.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "core/base/log.h"

namespace qb {
namespace {

constexpr const char* kTag = "Systems";

// n & (n - 1) clears the lowest set bit, so 8 & 7 is 0 while 6 & 5 is 4. Zero would pass that test
// too, hence n > 0.
bool IsPowerOfTwo(std::int64_t n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

std::string SystemBoundary::NameOf(const ecs::ISystem* member) {
    if (!member) return "(none)";
    // Dereferencing gives the dynamic type rather than ISystem; on a null pointer typeid would
    // throw, so null is answered first.
    const char* raw = typeid(*member).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : raw;
    // The demangler allocates its result with malloc. The text is already copied into name, and
    // freeing null after a failed demangling does nothing.
    std::free(readable);
    return name;
}

const char* SystemBoundary::ToString(Phase phase) {
    switch (phase) {
        case Phase::Execute: return "Execute";
        case Phase::Cleanup: return "Cleanup";
        case Phase::TearDown: return "TearDown";
    }
    return "?";
}

void SystemBoundary::Failed(const ecs::ISystem* member, Phase phase, const std::string& message) {
    // Indexing creates a missing entry with count 0, which marks the first failure below.
    Failure& f = failing_[Key{member, phase}];
    const std::string where = NameOf(member) + "." + ToString(phase);
    if (f.count == 0 || f.message != message) {
        f.message = message;
        f.count = 1;
        Log::Error(kTag, where + " failed: " + message);
        return;
    }
    ++f.count;
    // With one unchanged message, failure 3 is counted silently and failure 4 is logged.
    if (IsPowerOfTwo(f.count)) Log::Error(kTag, where + " failed again (" + std::to_string(f.count) + " times in a row): " + message);
}

void SystemBoundary::Succeeded(const ecs::ISystem* member, Phase phase) {
    auto it = failing_.find(Key{member, phase});
    if (it == failing_.end()) return;
    // Logged before the erase, because the count is read from the entry.
    Log::Info(kTag, NameOf(member) + "." + ToString(phase) + " runs again after " + std::to_string(it->second.count) +
                        " failures");
    failing_.erase(it);
}

std::int64_t SystemBoundary::FailuresInARow(const ecs::ISystem* member, Phase phase) const {
    auto it = failing_.find(Key{member, phase});
    return it == failing_.end() ? 0 : it->second.count;
}

void SystemBoundary::Forget(const ecs::ISystem* member) {
    for (auto it = failing_.begin(); it != failing_.end();) {
        if (it->first.member == member) it = failing_.erase(it);
        else ++it;
    }
}

ecs::Systems& SystemGroup::Add(std::unique_ptr<ecs::ISystem> system) {
    if (!system) return *this;
    // Taken before the move, since the phase lists hold plain pointers while ownership goes to
    // Feature::Add. A null system, such as an empty slot yields, has already been skipped.
    ecs::ISystem* s = system.get();
    if (auto* x = dynamic_cast<ecs::IExecuteSystem*>(s)) execute_.push_back(x);
    if (auto* x = dynamic_cast<ecs::ICleanupSystem*>(s)) cleanup_.push_back(x);
    if (auto* x = dynamic_cast<ecs::ITearDownSystem*>(s)) tearDown_.push_back(x);
    return Feature::Add(std::move(system));
}

void SystemGroup::Execute() {
    for (auto* s : execute_) boundary_.Run(s, SystemBoundary::Phase::Execute, [s] { s->Execute(); });
}

void SystemGroup::Cleanup() {
    for (auto* s : cleanup_) boundary_.Run(s, SystemBoundary::Phase::Cleanup, [s] { s->Cleanup(); });
}

void SystemGroup::TearDown() {
    for (auto* s : tearDown_) boundary_.Run(s, SystemBoundary::Phase::TearDown, [s] { s->TearDown(); });
}

}  // namespace qb
