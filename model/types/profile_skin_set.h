#pragma once
// The skins bought for one building: a set kept in the order the skins were bought.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "core/ids/ids.h"

namespace qb {

class SkinSet {
public:
    SkinSet() = default;
    SkinSet(std::initializer_list<SkinID> skins) {
        for (const auto& skin : skins) Add(skin);
    }

    bool Contains(const SkinID& skin) const { return std::find(skins_.begin(), skins_.end(), skin) != skins_.end(); }
    /// Adds the skin; false when it was there already.
    bool Add(const SkinID& skin) {
        if (Contains(skin)) return false;
        skins_.push_back(skin);
        return true;
    }
    int Count() const { return static_cast<int>(skins_.size()); }
    bool empty() const { return skins_.empty(); }
    auto begin() const { return skins_.begin(); }
    auto end() const { return skins_.end(); }

    /// Same skins, in any order.
    friend bool operator==(const SkinSet& a, const SkinSet& b) {
        if (a.skins_.size() != b.skins_.size()) return false;
        return std::all_of(a.skins_.begin(), a.skins_.end(), [&](const SkinID& s) { return b.Contains(s); });
    }

private:
    std::vector<SkinID> skins_;
};

}  // namespace qb
