#pragma once
// Runs a cleanup policy over every entity flagged CleanupPolicy, each time the flag is added somewhere.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "foundation/ecs/contexts.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

template <class T>
class ICleanupPolicy {
public:
    virtual ~ICleanupPolicy() = default;
    virtual void Execute(T* entity) = 0;
    virtual bool FilterSelector(T* entity) = 0;
};

template <class T>
class CleanupPolicySystem : public qb::ecs::ReactiveSystem<T> {
public:
    /// The context is the one of `contexts` whose entities are T (InvalidOperationException when
    /// none or several); MissingMemberException when it has no CleanupPolicy component;
    /// ArgumentNullException for a missing policy.
    CleanupPolicySystem(qb::ecs::IContexts& contexts, std::shared_ptr<ICleanupPolicy<T>> policy)
        : CleanupPolicySystem(FindContext(contexts)) {
        if (!policy) throw ArgumentNullException("Value cannot be null.\nParameter name: policy");
        _policy = std::move(policy);
        _filterSelector = [p = _policy.get()](T* e) { return p->FilterSelector(e); };
        _executeAction = [p = _policy.get()](T* e) { p->Execute(e); };
    }
    CleanupPolicySystem(qb::ecs::IContexts& contexts, std::function<bool(T*)> filterSelector,
                        std::function<void(T*)> executeAction)
        : CleanupPolicySystem(FindContext(contexts)) {
        if (!filterSelector) throw ArgumentNullException("Value cannot be null.\nParameter name: filterSelector");
        if (!executeAction) throw ArgumentNullException("Value cannot be null.\nParameter name: executeAction");
        _filterSelector = std::move(filterSelector);
        _executeAction = std::move(executeAction);
    }

    using qb::ecs::ReactiveSystem<T>::Execute;
    int componentIndex() const { return _componentIndex; }

protected:
    std::unique_ptr<qb::ecs::Collector<T>> GetTrigger(qb::ecs::Context<T>& context) override {
        return context.CreateCollector({_matcher.Added()});
    }
    bool Filter(T* entity) override { return entity->HasComponent(_componentIndex); }
    /// Sweeps every entity flagged now, collected or not.
    void Execute(std::vector<T*>&) override {
        auto flagged = _context->GetGroup(_matcher).GetEntities();
        for (T* e : flagged) {
            if (_filterSelector(e)) _executeAction(e);
        }
    }

private:
    explicit CleanupPolicySystem(qb::ecs::Context<T>& context) : qb::ecs::ReactiveSystem<T>(context), _context(&context) {
        const auto& names = context.contextInfo().componentNames;
        auto it = std::find(names.begin(), names.end(), "CleanupPolicy");
        if (it == names.end()) {
            throw MissingMemberException("Context " + context.name() + " doesn't contain CleanupPolicy");
        }
        _componentIndex = static_cast<int>(it - names.begin());
        _matcher = qb::ecs::Matcher::AllOf({_componentIndex}).WithNames(&names);
    }

    static qb::ecs::Context<T>& FindContext(qb::ecs::IContexts& contexts) {
        qb::ecs::Context<T>* found = nullptr;
        for (qb::ecs::IContext* c : contexts.allContexts()) {
            if (auto* typed = dynamic_cast<qb::ecs::Context<T>*>(c)) {
                if (found != nullptr) throw InvalidOperationException("Sequence contains more than one matching element");
                found = typed;
            }
        }
        if (found == nullptr) throw InvalidOperationException("Sequence contains no matching element");
        return *found;
    }

    qb::ecs::Context<T>* _context;
    int _componentIndex = -1;
    qb::ecs::Matcher _matcher;
    std::shared_ptr<ICleanupPolicy<T>> _policy;
    std::function<bool(T*)> _filterSelector;
    std::function<void(T*)> _executeAction;
};

}  // namespace qb
