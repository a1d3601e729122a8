#pragma once
// Tile tags: a multiset of names, each held by one or more owners. A tag is present while any
// owner holds it. Features give their tile their declared tags and their interface name.
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/framework/slot_order.h"

namespace qb {

class FeatureTag {
public:
    FeatureTag() = default;
    FeatureTag(std::string name) : name_(std::move(name)), hash_(std::hash<std::string>()(name_)) {}  // NOLINT: converts like the original
    FeatureTag(const char* name) : name_(name), hash_(std::hash<std::string>()(name_)) {}              // NOLINT
    static FeatureTag FromString(std::string name) { return FeatureTag(std::move(name)); }
    FeatureTag(const FeatureTag&) = default;
    FeatureTag& operator=(const FeatureTag&) = default;
    // A moved-from tag is the empty tag, its hash with it.
    FeatureTag(FeatureTag&& other) noexcept : name_(std::move(other.name_)), hash_(other.hash_) { other.Reset(); }
    FeatureTag& operator=(FeatureTag&& other) noexcept {
        if (this != &other) {
            name_ = std::move(other.name_);
            hash_ = other.hash_;
            other.Reset();
        }
        return *this;
    }

    const std::string& Name() const { return name_; }
    std::string ToString() const { return name_; }
    /// The name's std::hash, worked out once: tag sets are asked many times a move with the
    /// same few tags.
    std::size_t Hash() const { return hash_; }
    bool operator==(const FeatureTag& other) const { return hash_ == other.hash_ && name_ == other.name_; }
    bool operator!=(const FeatureTag& other) const { return !(*this == other); }

    static const FeatureTag HasBasis;      // "foundation"
    static const FeatureTag HasBonus;      // "bonus"
    static const FeatureTag HasLocker;     // "locker" (reserved)
    static const FeatureTag HasObstacle;   // "obstacle"
    static const FeatureTag NeedBasis;     // "need_basis"
    static const FeatureTag IsLocked;      // "locked"
    static const FeatureTag IsGroupable;   // "is_groupable"
    static const FeatureTag IsMatchable;   // "is_matchable"
    static const FeatureTag IsShelfable;   // "is_shelfable"
    static const FeatureTag IsDestroying;  // "is_destroying"

private:
    static std::size_t EmptyHash() {
        static const std::size_t empty = std::hash<std::string>()(std::string());
        return empty;
    }
    void Reset() {
        name_.clear();
        hash_ = EmptyHash();
    }
    std::string name_;
    std::size_t hash_ = EmptyHash();
};

struct FeatureTagHash {
    std::size_t operator()(const FeatureTag& t) const { return t.Hash(); }
};

/// Read-only or owner-counting tag set.
class IFeatureTags {
public:
    virtual ~IFeatureTags() = default;
    virtual bool IsReadOnly() const = 0;
    /// How many times the tag is held.
    virtual int CountOf(const FeatureTag& tag) const = 0;
    virtual bool Has(const FeatureTag& tag) const = 0;
    /// At least one given tag is present (false for an empty list).
    bool Any(const std::vector<FeatureTag>& tags) const;
    /// Every given tag is present (true for an empty list).
    bool All(const std::vector<FeatureTag>& tags) const;
    /// Holds tag, then each further tag, for owner; returns how many tags appeared.
    virtual int Ref(const void* owner, const FeatureTag& tag, std::initializer_list<FeatureTag> more) = 0;
    /// Releases tag, then each further tag; returns how many disappeared.
    virtual int Deref(const void* owner, const FeatureTag& tag, std::initializer_list<FeatureTag> more) = 0;
    virtual int Ref(const void* owner, const IFeatureTags& tags) = 0;
    virtual int Deref(const void* owner, const IFeatureTags& tags) = 0;
    /// The tags as enumerated (a read-only set keeps duplicates).
    virtual std::vector<FeatureTag> AsEnumerable() const = 0;
    virtual std::string ToString() const = 0;
};

/// A read-only wrapper over a sequence of tags; Ref and Deref throw NotImplementedException.
class FeatureTags final : public IFeatureTags {
public:
    FeatureTags() = default;
    explicit FeatureTags(std::vector<FeatureTag> tags) : tags_(std::move(tags)) {}
    FeatureTags(std::initializer_list<FeatureTag> tags) : tags_(tags) {}

    bool IsReadOnly() const override { return true; }
    int CountOf(const FeatureTag& tag) const override;
    bool Has(const FeatureTag& tag) const override;
    int Ref(const void*, const FeatureTag&, std::initializer_list<FeatureTag>) override;
    int Deref(const void*, const FeatureTag&, std::initializer_list<FeatureTag>) override;
    int Ref(const void*, const IFeatureTags&) override;
    int Deref(const void*, const IFeatureTags&) override;
    std::vector<FeatureTag> AsEnumerable() const override { return tags_; }
    /// Distinct tags in order of first appearance, "name:count" joined by ", ".
    std::string ToString() const override;

private:
    std::vector<FeatureTag> tags_;
};

/// The tag set of a live tile: tag -> set of owners (compared by identity).
class FeatureTagsMutable final : public IFeatureTags {
public:
    bool IsReadOnly() const override { return false; }
    int CountOf(const FeatureTag& tag) const override;
    bool Has(const FeatureTag& tag) const override;

    /// Adds owner to the tag's owners; true when the tag has just appeared.
    bool Ref(const void* owner, const FeatureTag& tag);
    /// Removes owner from the tag's owners; true when that was its last owner.
    bool Deref(const void* owner, const FeatureTag& tag);
    int Ref(const void* owner, const FeatureTag& tag, std::initializer_list<FeatureTag> more) override;
    int Deref(const void* owner, const FeatureTag& tag, std::initializer_list<FeatureTag> more) override;
    int Ref(const void* owner, const IFeatureTags& tags) override;
    int Deref(const void* owner, const IFeatureTags& tags) override;
    int Ref(const void* owner, const std::vector<FeatureTag>& tags);
    int Deref(const void* owner, const std::vector<FeatureTag>& tags);

    std::vector<FeatureTag> AsEnumerable() const override { return dict_.Keys(); }
    /// Each present tag as "name:owners" joined by ", ".
    std::string ToString() const override;

private:
    SlotOrderedMap<FeatureTag, std::unordered_set<const void*>, FeatureTagHash> dict_{false};
};

}  // namespace qb
