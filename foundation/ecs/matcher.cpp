/*
 * Builds the three index lists behind a matcher and answers whether an entity passes them. The
 * static factories start from an empty matcher, while the const builders copy the current one and
 * append to the copy. Both kinds end in Update, which puts the lists into one canonical form and
 * hashes them, so the same conditions given in another order or with repeats compare equal.
 * Matches and ToString only read that finished state.
 */
#include "foundation/ecs/matcher.h"

#include <algorithm>

#include "foundation/ecs/entity.h"

namespace qb::ecs {

namespace {

void Normalise(std::vector<int>& v) {
    // std::unique removes only adjacent repeats, so the sort has to come first.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Takes the union of each matcher's parts: AllOf({AnyOf({1, 2}), AllOf({4})}) yields 1, 2 and 4,
// all of them required, because the any-of meaning is not carried over.
std::vector<int> Merge(std::initializer_list<Matcher> matchers) {
    std::vector<int> all;
    for (const Matcher& m : matchers) all.insert(all.end(), m.indices().begin(), m.indices().end());
    return all;
}

// One names table serves the whole merged matcher, so matchers combined here should share the same
// index numbering.
const std::vector<std::string>* FirstNames(std::initializer_list<Matcher> matchers) {
    for (const Matcher& m : matchers) {
        if (m.componentNames() != nullptr) return m.componentNames();
    }
    return nullptr;
}

void Append(std::string& out, const char* label, const std::vector<int>& indices, const std::vector<std::string>* names) {
    if (!out.empty()) out += '.';
    out += label;
    out += '(';
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) out += ", ";
        const int index = indices[i];
        // An index outside the table falls back to its number: with two names A and B, indices 1
        // and 4 print as "B, 4".
        if (names != nullptr && index >= 0 && static_cast<std::size_t>(index) < names->size()) {
            out += (*names)[static_cast<std::size_t>(index)];
        } else {
            out += std::to_string(index);
        }
    }
    out += ')';
}

}  // namespace

// Converting to a vector selects the vector overload; passing the list on unchanged would call
// this function again.
Matcher Matcher::AllOf(std::initializer_list<int> indices) { return AllOf(std::vector<int>(indices)); }

Matcher Matcher::AllOf(const std::vector<int>& indices) {
    Matcher m;
    m.allOf_ = indices;
    m.Update();
    return m;
}

Matcher Matcher::AllOf(std::initializer_list<Matcher> matchers) {
    Matcher m = AllOf(Merge(matchers));
    // Names take no part in the hash or in equality, so setting them after Update is fine.
    m.componentNames_ = FirstNames(matchers);
    return m;
}

Matcher Matcher::AnyOf(std::initializer_list<int> indices) { return AnyOf(std::vector<int>(indices)); }

Matcher Matcher::AnyOf(const std::vector<int>& indices) {
    Matcher m;
    m.anyOf_ = indices;
    m.Update();
    return m;
}

Matcher Matcher::AnyOf(std::initializer_list<Matcher> matchers) {
    Matcher m = AnyOf(Merge(matchers));
    m.componentNames_ = FirstNames(matchers);
    return m;
}

Matcher Matcher::WithAnyOf(std::initializer_list<int> indices) const {
    Matcher m = *this;
    m.anyOf_.insert(m.anyOf_.end(), indices.begin(), indices.end());
    m.Update();
    return m;
}

Matcher Matcher::WithAnyOf(std::initializer_list<Matcher> matchers) const {
    Matcher m = *this;
    const auto more = Merge(matchers);
    m.anyOf_.insert(m.anyOf_.end(), more.begin(), more.end());
    // Names already set on this matcher win over those of the arguments.
    if (m.componentNames_ == nullptr) m.componentNames_ = FirstNames(matchers);
    m.Update();
    return m;
}

Matcher Matcher::NoneOf(std::initializer_list<int> indices) const { return NoneOf(std::vector<int>(indices)); }

Matcher Matcher::NoneOf(const std::vector<int>& indices) const {
    Matcher m = *this;
    m.noneOf_.insert(m.noneOf_.end(), indices.begin(), indices.end());
    m.Update();
    return m;
}

Matcher Matcher::NoneOf(std::initializer_list<Matcher> matchers) const {
    Matcher m = NoneOf(Merge(matchers));
    if (m.componentNames_ == nullptr) m.componentNames_ = FirstNames(matchers);
    return m;
}

Matcher Matcher::WithNames(const std::vector<std::string>* names) const {
    Matcher m = *this;
    m.componentNames_ = names;
    return m;
}

// Empty parts impose no condition, so a matcher with no indices at all accepts every entity.
bool Matcher::Matches(const Entity& entity) const {
    for (int i : allOf_) {
        if (!entity.HasComponent(i)) return false;
    }
    // Without this guard an empty any-of list would leave `any` false and reject every entity.
    if (!anyOf_.empty()) {
        bool any = false;
        for (int i : anyOf_) {
            if (entity.HasComponent(i)) {
                any = true;
                break;
            }
        }
        if (!any) return false;
    }
    for (int i : noneOf_) {
        if (entity.HasComponent(i)) return false;
    }
    return true;
}

std::string Matcher::ToString() const {
    std::string out;
    if (!allOf_.empty()) Append(out, "AllOf", allOf_, componentNames_);
    if (!anyOf_.empty()) Append(out, "AnyOf", anyOf_, componentNames_);
    if (!noneOf_.empty()) Append(out, "NoneOf", noneOf_, componentNames_);
    return out;
}

TriggerOnEvent Matcher::Added() const { return {*this, GroupEvent::Added}; }
TriggerOnEvent Matcher::Removed() const { return {*this, GroupEvent::Removed}; }
TriggerOnEvent Matcher::AddedOrRemoved() const { return {*this, GroupEvent::AddedOrRemoved}; }

// Must run after every change to the three lists, since indices_ and hash_ are derived from them.
// AllOf({5, 2, 5}).NoneOf({3}) ends with all-of 2, 5, none-of 3 and indices 2, 3, 5.
void Matcher::Update() {
    Normalise(allOf_);
    Normalise(anyOf_);
    Normalise(noneOf_);
    indices_ = allOf_;
    indices_.insert(indices_.end(), anyOf_.begin(), anyOf_.end());
    indices_.insert(indices_.end(), noneOf_.begin(), noneOf_.end());
    Normalise(indices_);
    std::size_t h = 0x9e3779b97f4a7c15ull;
    // Each step depends on the previous value of h, so the result varies with order; the lists
    // must already be sorted for equal matchers to hash alike.
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (int i : allOf_) mix(static_cast<std::size_t>(i) * 647);
    // Marks the end of a part, so that moving an index from one part to the next changes the
    // sequence being hashed.
    mix(1);
    for (int i : anyOf_) mix(static_cast<std::size_t>(i) * 397);
    mix(2);
    for (int i : noneOf_) mix(static_cast<std::size_t>(i) * 1229);
    hash_ = h;
}

}  // namespace qb::ecs
