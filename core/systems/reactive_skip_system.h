#pragma once
// A reactive system that an entity can tell to pass over it: the entity's SkipSystem component
// lists the concrete system classes that must skip it.
#include <typeindex>
#include <typeinfo>

#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/types.h"

namespace qb {

namespace detail {
/// The skip-set entry for a system class: a qb::ecs::Type or a std::type_index, whichever the set holds.
template <class Kind>
Kind SystemKind(const std::type_info& type) {
    if constexpr (std::is_same_v<Kind, qb::ecs::Type>) {
        return &qb::ecs::TypeRegistry::Of(type);
    } else {
        return Kind(std::type_index(type));
    }
}
}  // namespace detail

/// TSkipSystemComponent has one field `value`, a set of system kinds (insert, count, copy).
template <class TEntity, class TSkipSystemComponent>
class ReactiveSkipSystem : public qb::ecs::ReactiveSystem<TEntity> {
public:
    using Kinds = decltype(TSkipSystemComponent::value);
    using Kind = typename Kinds::value_type;

    explicit ReactiveSkipSystem(qb::ecs::Context<TEntity>& context) : qb::ecs::ReactiveSystem<TEntity>(context) {
        const auto& types = context.contextInfo().componentTypes;
        const qb::ecs::Type skip = qb::ecs::TypeOf<TSkipSystemComponent>();
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (types[i] == skip) {
                _index = static_cast<int>(i);
                break;
            }
        }
    }

    /// Position of the SkipSystem component in the context; -1 when it has none.
    int skipIndex() const { return _index; }

    /// The entity's skip set (its own, not a copy), or nullptr.
    Kinds* GetSkipSystems(TEntity* entity) const {
        if (_index < 0 || entity == nullptr) return nullptr;
        auto* c = static_cast<TSkipSystemComponent*>(entity->FindComponent(_index));
        return c != nullptr ? &c->value : nullptr;
    }

    /// Records this system (and `systems`, when given) in the entity's skip set, then replaces the
    /// component so groups and collectors see the change. Ignores an absent or destroyed entity.
    void SkipSystem(TEntity* entity, const Kinds* systems = nullptr) {
        if (entity == nullptr || !entity->isEnabled() || _index < 0) return;
        const Kind self = detail::SystemKind<Kind>(typeid(*this));
        auto* c = static_cast<TSkipSystemComponent*>(entity->FindComponent(_index));
        if (c != nullptr) {
            c->value.insert(self);
        } else {
            c = entity->template CreateComponent<TSkipSystemComponent>(_index);
            c->value = Kinds{};
            c->value.insert(self);
        }
        if (systems != nullptr) {
            for (const Kind& k : *systems) c->value.insert(k);
        }
        entity->ReplaceComponent(_index, c);
    }

protected:
    bool Filter(TEntity* entity) final {
        if (Kinds* skip = GetSkipSystems(entity)) {
            if (skip->count(detail::SystemKind<Kind>(typeid(*this))) != 0) return false;
        }
        return FilterUnskipped(entity);
    }
    virtual bool FilterUnskipped(TEntity* entity) = 0;

private:
    int _index = -1;
};

}  // namespace qb
