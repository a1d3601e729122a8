/*
 * Checks that a Systems list forwards each phase in insertion order and reaches into lists nested
 * in it. The spies append tags to one log vector per test, so comparing it with an expected list
 * covers both who was called and when. Adding a reactive spy already writes an activate entry, so
 * the log is cleared before the calls being measured.
 */
#include "foundation/ecs/systems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qb::ecs {
namespace {

/// Takes part in every phase and in the reactive calls; writes "<name>.<phase>" to a shared log.
class PhaseSpy : public IInitializeSystem, public IReactiveSystem, public ICleanupSystem, public ITearDownSystem {
public:
    PhaseSpy(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Initialize() override { log_.push_back(name_ + ".init"); }
    void Execute() override { log_.push_back(name_ + ".exec"); }
    void Cleanup() override { log_.push_back(name_ + ".cleanup"); }
    void TearDown() override { log_.push_back(name_ + ".teardown"); }
    void Activate() override { log_.push_back(name_ + ".activate"); }
    void Deactivate() override { log_.push_back(name_ + ".deactivate"); }
    void Clear() override { log_.push_back(name_ + ".clear"); }

private:
    // Held by reference, so the log must outlive the spy; the tests declare it before the root
    // list for that reason.
    std::vector<std::string>& log_;
    std::string name_;
};

// Has the execute phase alone, so the expected logs show that the other phases and the reactive
// calls pass it by.
class ExecuteOnly : public IExecuteSystem {
public:
    explicit ExecuteOnly(std::vector<std::string>& log) : log_(log) {}
    void Execute() override { log_.push_back("x.exec"); }

private:
    std::vector<std::string>& log_;
};

TEST(SystemsTest, RunsEachPhaseInInsertionOrderThroughNestedLists) {
    std::vector<std::string> log;
    Systems root;
    root.Emplace<PhaseSpy>(log, "a");
    auto nested = std::make_unique<Systems>();
    nested->Emplace<PhaseSpy>(log, "b");
    nested->Emplace<ExecuteOnly>(log);
    // The move leaves nested null, so its systems have to be added beforehand.
    root.Add(std::move(nested));
    root.Emplace<PhaseSpy>(log, "c");
    // b appears once, although it is added to nested and nested is then added to root.
    EXPECT_EQ(log, (std::vector<std::string>{"a.activate", "b.activate", "c.activate"}));  // Add activates
    log.clear();
    root.Initialize();
    root.Execute();
    root.Cleanup();
    root.TearDown();
    EXPECT_EQ(log, (std::vector<std::string>{"a.init", "b.init", "c.init", "a.exec", "b.exec", "x.exec", "c.exec",
                                             "a.cleanup", "b.cleanup", "c.cleanup", "a.teardown", "b.teardown",
                                             "c.teardown"}));
}

TEST(SystemsTest, ReactiveCallsReachNestedReactiveSystems) {
    std::vector<std::string> log;
    Systems root;
    auto nested = std::make_unique<Systems>();
    nested->Emplace<PhaseSpy>(log, "b");
    root.Add(std::move(nested));
    root.Emplace<ExecuteOnly>(log);
    log.clear();
    root.DeactivateReactiveSystems();
    root.ClearReactiveSystems();
    root.ActivateReactiveSystems();
    // ExecuteOnly is in the list too but leaves no entry, as it is not reactive.
    EXPECT_EQ(log, (std::vector<std::string>{"b.deactivate", "b.clear", "b.activate"}));
}

}  // namespace
}  // namespace qb::ecs
