/*
 * Implements two tag sets: a fixed list in which a repeated tag counts each time, and a live map
 * from tag to the set of owners holding it. In the live set the single-tag Ref and Deref do the
 * work and report only a change between absent and present; the list forms call them tag by tag
 * and add up those changes. An owner must release with the same pointer it used to hold, since
 * owners are told apart by address alone.
 */
#include "board/framework/feature_tags.h"

#include <algorithm>

#include "core/base/errors.h"

namespace qb {

// Tags compare by text, so a FeatureTag("locked") built anywhere equals IsLocked; a text changed
// here stops matching tags spelled out elsewhere.
const FeatureTag FeatureTag::HasBasis("foundation");
const FeatureTag FeatureTag::HasBonus("bonus");
const FeatureTag FeatureTag::HasLocker("locker");
const FeatureTag FeatureTag::HasObstacle("obstacle");
const FeatureTag FeatureTag::NeedBasis("need_basis");
const FeatureTag FeatureTag::IsLocked("locked");
const FeatureTag FeatureTag::IsGroupable("is_groupable");
const FeatureTag FeatureTag::IsMatchable("is_matchable");
const FeatureTag FeatureTag::IsShelfable("is_shelfable");
const FeatureTag FeatureTag::IsDestroying("is_destroying");

bool IFeatureTags::Any(const std::vector<FeatureTag>& tags) const {
    return std::any_of(tags.begin(), tags.end(), [&](const FeatureTag& t) { return Has(t); });
}

bool IFeatureTags::All(const std::vector<FeatureTag>& tags) const {
    return std::all_of(tags.begin(), tags.end(), [&](const FeatureTag& t) { return Has(t); });
}

int FeatureTags::CountOf(const FeatureTag& tag) const {
    return static_cast<int>(std::count(tags_.begin(), tags_.end(), tag));
}

bool FeatureTags::Has(const FeatureTag& tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

int FeatureTags::Ref(const void*, const FeatureTag&, std::initializer_list<FeatureTag>) {
    throw NotImplementedException("The method or operation is not implemented.");
}
int FeatureTags::Deref(const void*, const FeatureTag&, std::initializer_list<FeatureTag>) {
    throw NotImplementedException("The method or operation is not implemented.");
}
int FeatureTags::Ref(const void*, const IFeatureTags&) {
    throw NotImplementedException("The method or operation is not implemented.");
}
int FeatureTags::Deref(const void*, const IFeatureTags&) {
    throw NotImplementedException("The method or operation is not implemented.");
}

// The tags {a, b, a} give "a:2, b:1".
std::string FeatureTags::ToString() const {
    std::vector<FeatureTag> distinct;
    for (const auto& t : tags_)
        if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) distinct.push_back(t);
    std::string text;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        if (i) text += ", ";
        text += distinct[i].Name() + ":" + std::to_string(CountOf(distinct[i]));
    }
    return text;
}

int FeatureTagsMutable::CountOf(const FeatureTag& tag) const {
    const auto* owners = dict_.find(tag);
    return owners ? static_cast<int>(owners->size()) : 0;
}

bool FeatureTagsMutable::Has(const FeatureTag& tag) const {
    const auto* owners = dict_.find(tag);
    return owners && !owners->empty();
}

bool FeatureTagsMutable::Ref(const void* owner, const FeatureTag& tag) {
    auto [owners, added] = dict_.try_emplace(tag);
    // Read before the insert, which makes the set non-empty. Owners form a set, so a second Ref by
    // the same owner adds nothing and one Deref undoes both.
    const bool appeared = owners->empty();
    owners->insert(owner);
    (void)added;
    return appeared;
}

bool FeatureTagsMutable::Deref(const void* owner, const FeatureTag& tag) {
    auto* owners = dict_.find(tag);
    // Releasing a tag the owner does not hold changes nothing and must not be reported as a
    // disappearance.
    if (!owners || owners->erase(owner) == 0) return false;
    if (!owners->empty()) return false;
    // Without this the emptied entry would still be listed by AsEnumerable and ToString, as in
    // "locked:0"; erasing it also frees its slot for the next new tag.
    dict_.erase(tag);
    return true;
}

// If another owner already holds a and nobody holds b, Ref(owner, a, {b}) returns 1.
int FeatureTagsMutable::Ref(const void* owner, const FeatureTag& tag, std::initializer_list<FeatureTag> more) {
    int n = Ref(owner, tag) ? 1 : 0;
    for (const auto& t : more) n += Ref(owner, t) ? 1 : 0;
    return n;
}

int FeatureTagsMutable::Deref(const void* owner, const FeatureTag& tag, std::initializer_list<FeatureTag> more) {
    int n = Deref(owner, tag) ? 1 : 0;
    for (const auto& t : more) n += Deref(owner, t) ? 1 : 0;
    return n;
}

// AsEnumerable returns a copy, so a set may be passed to its own Ref or Deref without the loop
// walking a changing map.
int FeatureTagsMutable::Ref(const void* owner, const IFeatureTags& tags) { return Ref(owner, tags.AsEnumerable()); }
int FeatureTagsMutable::Deref(const void* owner, const IFeatureTags& tags) {
    return Deref(owner, tags.AsEnumerable());
}

int FeatureTagsMutable::Ref(const void* owner, const std::vector<FeatureTag>& tags) {
    int n = 0;
    for (const auto& t : tags) n += Ref(owner, t) ? 1 : 0;
    return n;
}

int FeatureTagsMutable::Deref(const void* owner, const std::vector<FeatureTag>& tags) {
    int n = 0;
    for (const auto& t : tags) n += Deref(owner, t) ? 1 : 0;
    return n;
}

std::string FeatureTagsMutable::ToString() const {
    std::string text;
    bool first = true;
    dict_.ForEach([&](const FeatureTag& tag, const std::unordered_set<const void*>& owners) {
        if (!first) text += ", ";
        first = false;
        text += tag.Name() + ":" + std::to_string(owners.size());
    });
    return text;
}

}  // namespace qb
