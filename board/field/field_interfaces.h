#pragma once
// The field as special tiles and the solver bot see it.
#include <functional>
#include <string>
#include <vector>

#include "board/field/level_interfaces.h"
#include "board/field/level_runtime_balance.h"
#include "board/field/level_structure_view.h"
#include "board/locks/promise.h"
#include "board/shelf/tile_collector.h"
#include "board/tile/tile_interfaces.h"
#include "core/values/limits.h"

namespace qb {

class IFieldBase {
public:
    virtual ~IFieldBase() = default;
    virtual const std::vector<ITile*>& Tiles() const = 0;
    /// Adds one hold for the locker; always true.
    virtual bool AcquireStateLock(const void* locker) = 0;
    /// True when the locker's last hold was released.
    virtual bool ReleaseStateLock(const void* locker, bool fieldModified) = 0;
    virtual bool ReleaseStateLockOnCondition(const void* locker, std::function<bool()> condition) = 0;
    virtual int GetLayer(ITile* tile) = 0;
    virtual std::vector<ITile*> GetNeighbours(ITile* tile) = 0;
    virtual PromisePtr MoveTileInStructureFinalizer(ITile* tile) = 0;
    virtual ITileCollector* ShelfCollector() = 0;
    virtual std::vector<ITileCollector*> Collectors() = 0;
    virtual void ActivateTile(ITile* tile, const ActivateReason* reason) = 0;
    virtual bool CheckLevelComplete() = 0;
    virtual void SkipLevelFailed(const std::function<void()>& proc) = 0;
    virtual bool IsLevelRecovering() = 0;
    virtual void Collect(ITileModel* tile) = 0;
    virtual void DestroyTile(ITileModel* tile) = 0;
    virtual ITileCollector* GetCollectorTileIn(ITileModel* tile) = 0;
};

class IFieldView {
public:
    virtual ~IFieldView() = default;
    virtual bool IsReshuffleStatic() = 0;
    virtual Vec3 position() const = 0;
    virtual Vec3 scale() const = 0;
    virtual Limits xLimits() const = 0;
    virtual Limits yLimits() const = 0;
    /// The centre of the field in world units (where the shuffle flies to). By default the middle
    /// of the limits placed by position and scale.
    virtual Vec3 FieldCenter() const {
        const Vec3 p = position(), s = scale();
        return Vec3(p.X + xLimits().mid() * s.X, p.Y + yLimits().mid() * s.Y, p.Z);
    }
    virtual void BringTileToTop(ITile* tile) = 0;
    virtual void FieldReaction(const std::string& effectName, float power) = 0;
};

class IField : public IFieldBase, public IFieldView {
public:
    virtual bool IsRobotPlay() const = 0;
    virtual const ILevel* CurrentLevel() const = 0;
    virtual IReadOnlyLevelStructure* CurrentLevelStructure() = 0;
    /// The balance of the level in play; its seed is the level's generation seed. Null until a
    /// level is generated.
    virtual const LevelRuntimeBalance* CurrentBalance() const { return nullptr; }
};

/// Holds a field state lock for a scope and releases it however the scope ends, so an
/// exception cannot leave the field locked for good.
class ScopedStateLock {
public:
    ScopedStateLock(IFieldBase& field, const void* locker, bool fieldModified)
        : field_(&field), locker_(locker), fieldModified_(fieldModified) {
        held_ = field_->AcquireStateLock(locker_);
    }
    ~ScopedStateLock() {
        if (held_) field_->ReleaseStateLock(locker_, fieldModified_);
    }
    ScopedStateLock(const ScopedStateLock&) = delete;
    ScopedStateLock& operator=(const ScopedStateLock&) = delete;
    /// The field gave the lock.
    bool held() const { return held_; }

private:
    IFieldBase* field_;
    const void* locker_;
    bool fieldModified_;
    bool held_ = false;
};

}  // namespace qb
