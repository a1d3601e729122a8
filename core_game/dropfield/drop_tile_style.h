#pragma once
// The look of a tray tile: its back plate and its picture. A field tile's merged style carries
// the same two fields, so the tray tile can take it as it stands.
#include <utility>
#include <vector>

#include "board/tile/tile_style.h"

namespace qb {

class DropTileStyle : public Style<DropTileStyle> {
public:
    static inline const ProtoField<SpritePtr> Back{"back_sprite"};
    static inline const ProtoField<SpritePtr> Picture{"picture_sprite"};
    static std::vector<ProtoFieldID> DeclaredFields() { return {Back, Picture}; }

    SpritePtr BackSprite() const { return Get(Back); }
    SpritePtr PictureSprite() const { return Get(Picture); }
    DropTileStyle& BackSprite(SpritePtr v) { return Put(Back, std::move(v)); }
    DropTileStyle& PictureSprite(SpritePtr v) { return Put(Picture, std::move(v)); }

    template <class F>
    bool IfBackSprite(F&& action) const { return IfSet(Back, std::forward<F>(action)); }
    template <class F>
    bool IfPictureSprite(F&& action) const { return IfSet(Picture, std::forward<F>(action)); }

private:
    DropTileStyle& Put(const ProtoField<SpritePtr>& id, SpritePtr value) {
        Set(id, std::move(value));
        return *this;
    }
};

}  // namespace qb
