#pragma once
// The regular colour feature's interface: what makes a tile an ordinary coloured tile.
#include <string>

#include "board/framework/tile_feature_listener.h"

namespace qb {

class IRegularFeature : public ITileFeature {
public:
    /// The colour's name (the picture's name in the palette).
    virtual std::string Color() = 0;
    virtual void Color(const std::string& color) = 0;
    /// The colour's name where the feature keeps it (null when it can only give a copy): views
    /// compare it every frame without copying.
    virtual const std::string* ColorName() const { return nullptr; }
};

}  // namespace qb
