#pragma once
// The maps an analytics report carries: keys in insertion order, a repeated key replacing its
// value in place.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qb {

/// None, a boolean, a whole number, a floating-point number or a text.
using AnalyticsValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;

/// The value's text form: "True"/"False", decimal digits, the shortest round-trip number, the text;
/// none gives the empty text.
std::string AnalyticsText(const AnalyticsValue& value);

template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;
    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) Set(e.first, e.second);
    }
    /// Adds the key at the end, or replaces the value where the key stands.
    void Set(const std::string& key, V value) {
        for (auto& e : _entries)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        _entries.emplace_back(key, std::move(value));
    }
    const V* Find(const std::string& key) const {
        for (const auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Has(const std::string& key) const { return Find(key) != nullptr; }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<Entry> _entries;
};

using AnalyticsTextMap = OrderedMap<std::string>;
using AnalyticsValueMap = OrderedMap<AnalyticsValue>;

}  // namespace qb
