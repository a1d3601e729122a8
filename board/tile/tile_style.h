#pragma once
// The look of a tile as a style: back plate, editor picture, face picture, face animation and
// sorting order. Feature views stack these on the tile; the tile shows the merged result.
#include <memory>
#include <string>
#include <vector>

#include "core/styles/style.h"

namespace qb {

/// A picture by name. The board only hands these around and compares them; the view turns the
/// picture text (an emoji, or the name of a drawn plate) into something to draw.
struct SpriteAsset {
    std::string name;
    std::string picture;
};
using SpritePtr = std::shared_ptr<const SpriteAsset>;

/// How a tile's face picture moves.
enum class PicAnim : int { Disabled = 0, Random = 1, False = 2, True = 3, Special = 4 };

class TileStyle : public Style<TileStyle> {
public:
    static inline const ProtoField<SpritePtr> EditorSpriteField{"editor_sprite"};
    static inline const ProtoField<SpritePtr> BackSpriteField{"back_sprite"};
    static inline const ProtoField<SpritePtr> PictureSpriteField{"picture_sprite"};
    static inline const ProtoField<PicAnim> PicAnimTypeField{"picAnimType"};
    static inline const ProtoField<int> SortingLayerOrderField{"sorting_layer"};
    static std::vector<ProtoFieldID> DeclaredFields() {
        return {EditorSpriteField, BackSpriteField, PictureSpriteField, PicAnimTypeField, SortingLayerOrderField};
    }

    // Reading an unset property gives the style default (no sprite, Disabled, 0).
    SpritePtr EditorSprite() const { return Get(EditorSpriteField); }
    SpritePtr BackSprite() const { return Get(BackSpriteField); }
    SpritePtr PictureSprite() const { return Get(PictureSpriteField); }
    PicAnim PicAnimType() const { return Get(PicAnimTypeField); }
    int SortingLayerOrder() const { return Get(SortingLayerOrderField); }

    TileStyle& EditorSprite(SpritePtr v) { return Put(EditorSpriteField, std::move(v)); }
    TileStyle& BackSprite(SpritePtr v) { return Put(BackSpriteField, std::move(v)); }
    TileStyle& PictureSprite(SpritePtr v) { return Put(PictureSpriteField, std::move(v)); }
    TileStyle& PicAnimType(PicAnim v) { return Put(PicAnimTypeField, v); }
    TileStyle& SortingLayerOrder(int v) { return Put(SortingLayerOrderField, v); }

    /// Calls the action with the value when the style sets the property; returns whether it did.
    template <class F>
    bool IfEditorSprite(F&& action) const { return IfSet(EditorSpriteField, std::forward<F>(action)); }
    template <class F>
    bool IfBackSprite(F&& action) const { return IfSet(BackSpriteField, std::forward<F>(action)); }
    template <class F>
    bool IfPictureSprite(F&& action) const { return IfSet(PictureSpriteField, std::forward<F>(action)); }
    template <class F>
    bool IfPicAnimType(F&& action) const { return IfSet(PicAnimTypeField, std::forward<F>(action)); }
    template <class F>
    bool IfSortingLayerOrder(F&& action) const { return IfSet(SortingLayerOrderField, std::forward<F>(action)); }

private:
    template <class T>
    TileStyle& Put(const ProtoField<T>& id, const T& value) {
        Set(id, value);
        return *this;
    }
};

}  // namespace qb
