#pragma once
// Typed string identifiers: one value class per kind (PropertyID, OfferID, ...) so that names of
// different kinds cannot be mixed up. A value has three states, like a C# reference to an object
// with a possibly-null name:
//   - no identifier (null):              PropertyID() / PropertyID(nullptr)
//   - an identifier with an absent name: PropertyID(std::nullopt)
//   - an identifier with a name:         PropertyID("house")
// Equality follows the C# operators exactly, including their asymmetry:
//   a == b  : a null -> b is null; else b's name (absent when b is null) equals a's name.
//   a != b  : the names differ, a null identifier counting as an absent name.
// The save files hold an identifier as an object of its class with the one member "_name".
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace qb {

template <class Derived>
class TypedId {
public:
    /// The member name the save files use.
    static constexpr const char* kNameMember = "_name";

    /// No identifier (null).
    constexpr TypedId() = default;
    constexpr TypedId(std::nullptr_t) {}
    /// An identifier holding the name (std::nullopt: an identifier whose name is absent).
    explicit TypedId(std::optional<std::string> name) : present_(true), name_(std::move(name)) {}
    explicit TypedId(const std::string& name) : present_(true), name_(name) {}
    explicit TypedId(std::string_view name) : present_(true), name_(std::string(name)) {}
    /// A null pointer gives an identifier whose name is absent.
    explicit TypedId(const char* name) : present_(true), name_(name ? std::optional<std::string>(name) : std::nullopt) {}

    /// Whether this is an identifier at all (not null).
    bool HasValue() const { return present_; }
    bool IsNull() const { return !present_; }
    /// Whether the identifier has a name (false for null and for an absent name).
    bool HasName() const { return present_ && name_.has_value(); }
    /// The name; nullopt for null and for an absent name.
    const std::optional<std::string>& Name() const {
        static const std::optional<std::string> none;
        return present_ ? name_ : none;
    }
    /// The name, or "" when absent or null (the C# text of a null string in a message).
    std::string ToString() const { return HasName() ? *name_ : std::string(); }

    /// The name's hash; 0 for null and for an absent name.
    int GetHashCode() const {
        if (!HasName()) return 0;
        return static_cast<int>(std::hash<std::string>()(*name_));
    }

    /// Instance Equals with another identifier of the same class: the other's name (absent when
    /// the other is null) equals this name. On a null identifier it answers like the static form.
    bool Equals(const Derived& other) const { return Equals(Self(), other); }
    /// Equals with an object of any other class is false.
    template <class Other>
        requires(!std::is_same_v<std::remove_cvref_t<Other>, Derived>)
    bool Equals(const Other&) const {
        return false;
    }
    static bool Equals(const Derived& a, const Derived& b) {
        if (a.IsNull()) return b.IsNull();
        return b.Name() == a.name_;
    }
    friend bool operator==(const Derived& a, const Derived& b) { return Equals(a, b); }
    friend bool operator!=(const Derived& a, const Derived& b) { return a.Name() != b.Name(); }

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }

    bool present_ = false;
    std::optional<std::string> name_;
};

/// FromString for kinds whose absent name gives no identifier.
#define QB_TYPED_ID_FROM_STRING_NULL_ON_ABSENT(X)                                                  \
    static X FromString(const std::string& name) { return X(name); }                            \
    static X FromString(std::string_view name) { return X(name); }                              \
    static X FromString(const char* name) { return name ? X(name) : X(); }                      \
    static X FromString(const std::optional<std::string>& name) { return name ? X(*name) : X(); }

/// FromString for kinds whose absent name gives an identifier with an absent name.
#define QB_TYPED_ID_FROM_STRING_KEEP_ABSENT(X)                                \
    static X FromString(const std::string& name) { return X(name); }       \
    static X FromString(std::string_view name) { return X(name); }         \
    static X FromString(const char* name) { return X(name); }              \
    static X FromString(const std::optional<std::string>& name) { return X(name); }

#define QB_TYPED_ID_CLASS(X, FROM_STRING)   \
    class X : public TypedId<X> {           \
    public:                                 \
        using TypedId<X>::TypedId;          \
        using TypedId<X>::Equals;           \
        FROM_STRING(X)                      \
    };

#define QB_TYPED_ID_HASH(X)                                                                      \
    template <>                                                                                  \
    struct std::hash<qb::X> {                                                                    \
        std::size_t operator()(const qb::X& id) const noexcept {                                 \
            return id.HasName() ? std::hash<std::string>()(*id.Name()) : std::size_t{0};         \
        }                                                                                        \
    };

}  // namespace qb
