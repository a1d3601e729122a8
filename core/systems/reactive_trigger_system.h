#pragma once
// A reactive system that collects all the time but executes only while it is triggered.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ecs/reactive_system.h"

namespace qb {

template <class TEntity>
class ReactiveTriggerSystem : public qb::ecs::IReactiveSystem {
public:
    /// The collector comes from GetTrigger on first use (adding to a Systems list activates it).
    explicit ReactiveTriggerSystem(qb::ecs::Context<TEntity>& context) : _context(&context) {}
    explicit ReactiveTriggerSystem(std::unique_ptr<qb::ecs::Collector<TEntity>> collector)
        : _collector(std::move(collector)) {}

    void Activate() override { collector().Activate(); }
    void Deactivate() override { collector().Deactivate(); }
    void Clear() override { collector().ClearCollectedEntities(); }

    /// Nothing while untriggered or empty (the collected entities wait); otherwise the reactive
    /// cycle: filter and retain, clear the collector, execute, release (also after an error).
    void Execute() override {
        qb::ecs::Collector<TEntity>& c = collector();
        if (c.empty() || !IsTriggered()) return;
        c.ForEach([this](TEntity* e) {
            if (Filter(e)) {
                e->Retain(this);
                _buffer.push_back(e);
            }
        });
        c.ClearCollectedEntities();
        if (_buffer.empty()) return;
        struct ReleaseAll {
            ReactiveTriggerSystem* self;
            ~ReleaseAll() {
                for (TEntity* e : self->_buffer) e->Release(self);
                self->_buffer.clear();
            }
        } release{this};
        Execute(_buffer);
    }

    /// False at creation; never reset by the base.
    virtual bool IsTriggered() const { return _isTriggered; }
    virtual void IsTriggered(bool value) { _isTriggered = value; }

    /// "IReactiveSystem(<class name>)", made once.
    const std::string& ToString() const {
        if (_toStringCache.empty()) _toStringCache = "IReactiveSystem(" + qb::ecs::ShortTypeName(typeid(*this)) + ")";
        return _toStringCache;
    }

protected:
    virtual std::unique_ptr<qb::ecs::Collector<TEntity>> GetTrigger(qb::ecs::Context<TEntity>& context) = 0;
    virtual bool Filter(TEntity* entity) = 0;
    virtual void Execute(std::vector<TEntity*>& entities) = 0;

    qb::ecs::Collector<TEntity>& collector() {
        if (!_collector) _collector = GetTrigger(*_context);
        return *_collector;
    }
    /// Lets go of the collector (releasing what it holds); the next use makes a new one through
    /// GetTrigger (systems made on a context only). For a system that outlives the groups it
    /// collected from.
    void DropCollector() { _collector.reset(); }

private:
    qb::ecs::Context<TEntity>* _context = nullptr;
    std::unique_ptr<qb::ecs::Collector<TEntity>> _collector;
    std::vector<TEntity*> _buffer;
    bool _isTriggered = false;
    mutable std::string _toStringCache;
};

}  // namespace qb
