#pragma once
// What the skin panel asks of the object whose skins it shows: a map building, or a developer's
// test object.
#include <string>
#include <vector>

#include "core/ids/ids.h"

namespace qb {

struct PriceForSkin;

class ISkinableObject {
public:
    virtual ~ISkinableObject() = default;
    /// The skins, in data order.
    virtual std::vector<SkinID> getSkinIds() = 0;
    /// The skin's option; null when the object has no such skin.
    virtual const PriceForSkin* getSkinOption(const SkinID& skin) = 0;
    /// The skin on show; none when nothing is.
    virtual SkinID getCurrentSkin() = 0;
    /// Shows the skin at once, without animation: a preview.
    virtual void setSkin(const SkinID& skin) = 0;
    /// Keeps the skin: a free switch when it is owned, a purchase when not.
    virtual void SaveSkin(const SkinID& skin) = 0;
    virtual void Highlight(bool on) = 0;
    /// The key of the object's name in the "map" string table (the panel's title); empty: none.
    virtual std::string titleKey() { return {}; }
    /// The player owns the skin.
    virtual bool owns(const SkinID&) { return false; }
};

}  // namespace qb
