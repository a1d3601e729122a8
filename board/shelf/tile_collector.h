#pragma once
// The tray as the field and the special tiles see it.
#include <functional>
#include <vector>

#include "board/tile/tile_interfaces.h"
#include "core/base/event.h"

namespace qb {

class ITileCollector {
public:
    virtual ~ITileCollector() = default;
    virtual int Count() const = 0;
    virtual int Free() const = 0;
    /// The tiles held, in tray order (index 0 leftmost); live.
    virtual const std::vector<ITileModel*>& Tiles() const = 0;
    /// Subscribers are called in subscription order; a listener equal by (object, method)
    /// unsubscribes the one it equals.
    virtual Event<ITileModel*>& OnCollected() = 0;
    virtual Event<ITileModel*>& OnDropped() = 0;
    virtual Event<const std::vector<ITileModel*>&>& OnTilesMatched() = 0;
    virtual void DestroyTile(ITileModel* tile) = 0;
    virtual bool DropTile(ITileModel* tile) = 0;
    virtual int GetIndex(ITileModel* tile) const = 0;
    virtual bool HasTile(ITileModel* tile) const = 0;
    virtual void DoWithIncreasedLimit(int extraLimit, const std::function<void()>& proc) = 0;
};

}  // namespace qb
