#pragma once
// The reactive system base: execute over the entities a collector gathered since the last run.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ecs/collector.h"
#include "foundation/ecs/context.h"
#include "foundation/ecs/systems.h"

namespace qb::ecs {

/// Each Execute(): the collected entities that pass Filter are retained and listed, the
/// collector is cleared, Execute(list) runs when the list is not empty, and the entities are
/// released and the list emptied afterwards, also when Execute(list) throws.
///
/// The trigger is asked for (GetTrigger) when the system is added to a Systems list or first
/// activated, executed or cleared, whichever comes first; a C++ base cannot call the subclass
/// from its constructor. A final class may call Activate() at the end of its constructor to
/// start collecting at once.
template <class TEntity>
class ReactiveSystem : public IReactiveSystem {
public:
    explicit ReactiveSystem(Context<TEntity>& context) : context_(&context) {}
    explicit ReactiveSystem(std::unique_ptr<Collector<TEntity>> collector) : collector_(std::move(collector)) {}

    void Activate() override { collector().Activate(); }
    void Deactivate() override { collector().Deactivate(); }
    void Clear() override { collector().ClearCollectedEntities(); }

    void Execute() override {
        Collector<TEntity>& c = collector();
        if (c.empty()) return;
        c.ForEach([this](TEntity* e) {
            if (Filter(e)) {
                e->Retain(this);
                buffer_.push_back(e);
            }
        });
        c.ClearCollectedEntities();
        if (buffer_.empty()) return;
        struct ReleaseAll {
            ReactiveSystem* self;
            ~ReleaseAll() {
                for (TEntity* e : self->buffer_) e->Release(self);
                self->buffer_.clear();
            }
        } release{this};
        Execute(buffer_);
    }

    /// "ReactiveSystem(<class name>)".
    virtual std::string ToString() const;

protected:
    virtual std::unique_ptr<Collector<TEntity>> GetTrigger(Context<TEntity>& context) = 0;
    virtual bool Filter(TEntity* entity) = 0;
    virtual void Execute(std::vector<TEntity*>& entities) = 0;

    /// The collector (made through GetTrigger on first use).
    Collector<TEntity>& collector() {
        if (!collector_) collector_ = GetTrigger(*context_);
        return *collector_;
    }

private:
    Context<TEntity>* context_ = nullptr;
    std::unique_ptr<Collector<TEntity>> collector_;
    std::vector<TEntity*> buffer_;
};

template <class TEntity>
std::string ReactiveSystem<TEntity>::ToString() const {
    return "ReactiveSystem(" + ShortTypeName(typeid(*this)) + ")";
}

}  // namespace qb::ecs
