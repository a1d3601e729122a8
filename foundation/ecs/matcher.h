#pragma once
// Matchers: which entities a group holds, by all-of, any-of and none-of component indices.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace qb::ecs {

class Entity;
class Matcher;

/// What a collector reacts to on a group.
enum class GroupEvent { Added, Removed, AddedOrRemoved };

/// A matcher with the group event a collector listens for.
struct TriggerOnEvent;

/// An immutable set of conditions on component indices. Equal matchers (same three index sets)
/// share one group in a context. Builders return new matchers; the caches of the generated
/// `<C>Matcher` classes keep the single-component ones.
class Matcher {
public:
    Matcher() = default;

    static Matcher AllOf(std::initializer_list<int> indices);
    static Matcher AllOf(const std::vector<int>& indices);
    static Matcher AllOf(std::initializer_list<Matcher> matchers);
    static Matcher AnyOf(std::initializer_list<int> indices);
    static Matcher AnyOf(const std::vector<int>& indices);
    static Matcher AnyOf(std::initializer_list<Matcher> matchers);

    /// This matcher with an any-of part added (for an all-of matcher).
    Matcher WithAnyOf(std::initializer_list<int> indices) const;
    Matcher WithAnyOf(std::initializer_list<Matcher> matchers) const;
    /// This matcher with a none-of part added.
    Matcher NoneOf(std::initializer_list<int> indices) const;
    Matcher NoneOf(const std::vector<int>& indices) const;
    Matcher NoneOf(std::initializer_list<Matcher> matchers) const;

    /// Whether the entity has every all-of component, at least one any-of component (when
    /// there are any) and none of the none-of components.
    bool Matches(const Entity& entity) const;

    /// Sorted, distinct indices of each part.
    const std::vector<int>& allOfIndices() const { return allOf_; }
    const std::vector<int>& anyOfIndices() const { return anyOf_; }
    const std::vector<int>& noneOfIndices() const { return noneOf_; }
    /// Every index the matcher looks at, sorted and distinct.
    const std::vector<int>& indices() const { return indices_; }

    /// Component names used by ToString (not owned; must outlive the matcher). Not part of equality.
    const std::vector<std::string>* componentNames() const { return componentNames_; }
    void componentNames(const std::vector<std::string>* names) { componentNames_ = names; }
    Matcher WithNames(const std::vector<std::string>* names) const;

    /// "AllOf(Focus, View).NoneOf(Animated)" (indices when no names are set).
    std::string ToString() const;

    std::size_t hash() const { return hash_; }
    bool operator==(const Matcher& other) const {
        return hash_ == other.hash_ && allOf_ == other.allOf_ && anyOf_ == other.anyOf_ &&
               noneOf_ == other.noneOf_;
    }

    TriggerOnEvent Added() const;
    TriggerOnEvent Removed() const;
    TriggerOnEvent AddedOrRemoved() const;

private:
    void Update();
    std::vector<int> allOf_;
    std::vector<int> anyOf_;
    std::vector<int> noneOf_;
    std::vector<int> indices_;
    const std::vector<std::string>* componentNames_ = nullptr;
    std::size_t hash_ = 0;
};

struct TriggerOnEvent {
    Matcher matcher;
    GroupEvent groupEvent;
};

struct MatcherHash {
    std::size_t operator()(const Matcher& m) const { return m.hash(); }
};

}  // namespace qb::ecs

template <>
struct std::hash<qb::ecs::Matcher> {
    std::size_t operator()(const qb::ecs::Matcher& m) const { return m.hash(); }
};
