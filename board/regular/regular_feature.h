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
};

}  // namespace qb
