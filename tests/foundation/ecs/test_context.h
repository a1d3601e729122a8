/*
 * Gives tests typed helpers that obtain a component by index, fill it and pass it to the entity's
 * add or replace call, and a context set up with matching names and types.
 */
#pragma once
// A small hand-built context for the framework tests: four components, plain framework calls.
#include <string>
#include <vector>

#include "foundation/ecs/ecs.h"

namespace qb::ecs::test {

struct ValueComponent : IComponent {
    int value = 0;
};
struct OtherComponent : IComponent {
    int value = 0;
};
struct FlagComponent : IComponent {};
struct NameComponent : IComponent {
    std::string name;
};

// These numbers are positions in both lists of TestInfo, so a new component needs the same place
// in all three, with Total kept last as the count.
enum Index { Value = 0, Other = 1, Flag = 2, Name = 3, Total = 4 };

class TestEntity : public Entity {
public:
    // Replaces the component instead of writing to the current one, so the change passes through
    // the framework and collectors can notice it.
    void SetValue(int v) {
        auto* c = CreateComponent<ValueComponent>(Value);
        c->value = v;
        ReplaceComponent(Value, c);
    }
    void AddValue(int v) {
        auto* c = CreateComponent<ValueComponent>(Value);
        c->value = v;
        AddComponent(Value, c);
    }
    // The entity must already have Value, since the component is dereferenced directly.
    int value() const { return static_cast<ValueComponent*>(GetComponent(Value))->value; }
    void AddOther(int v) {
        auto* c = CreateComponent<OtherComponent>(Other);
        c->value = v;
        AddComponent(Other, c);
    }
    void SetName(const std::string& n) {
        auto* c = CreateComponent<NameComponent>(Name);
        c->name = n;
        ReplaceComponent(Name, c);
    }
    void SetFlag(bool on) {
        // Setting the state it already has does nothing, so a flag is never added twice or removed
        // when absent.
        if (on == HasComponent(Flag)) return;
        if (on) {
            AddComponent(Flag, CreateComponent<FlagComponent>(Flag));
        } else {
            RemoveComponent(Flag);
        }
    }
};

inline ContextInfo TestInfo() {
    return ContextInfo{"Test",
                       {"Value", "Other", "Flag", "Name"},
                       {TypeOf<ValueComponent>(), TypeOf<OtherComponent>(), TypeOf<FlagComponent>(), TypeOf<NameComponent>()}};
}

class TestContext : public Context<TestEntity> {
public:
    TestContext() : Context<TestEntity>(Total, 0, TestInfo()) {}
};

inline Matcher M(int index) { return Matcher::AllOf({index}); }

}  // namespace qb::ecs::test
