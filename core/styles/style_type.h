#pragma once
// Run-time identity of style field value types: exact-type tests, an is-a test along declared
// bases, and whether the type can hold the empty value (pointers, shared pointers, optionals).
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace qb {

/// Declares that values of T are also readable as Base (for example `Sprite*` as `Object*`):
/// specialise with `using Base = ...;`.
template <class T>
struct StyleTypeTraits {
    using Base = void;
};

template <class T>
struct IsStyleNullable : std::bool_constant<std::is_pointer_v<T>> {};
template <class T>
struct IsStyleNullable<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsStyleNullable<std::optional<T>> : std::true_type {};
template <class T>
struct IsStyleNullable<std::function<T>> : std::true_type {};

/// Whether v is the empty value of its type.
template <class T>
bool IsStyleEmpty(const T& v) {
    if constexpr (std::is_pointer_v<T>) return v == nullptr;
    else if constexpr (IsStyleNullable<T>::value) return !static_cast<bool>(v);
    else return false;
}

class StyleType {
public:
    template <class T>
    static const StyleType& Of();

    const std::type_info& info() const { return *info_; }
    /// The class name without namespaces or template arguments' namespaces ("Sprite*", "int").
    const std::string& Name() const { return name_; }
    bool CanHoldEmpty() const { return nullable_; }
    const StyleType* base() const { return base_; }
    /// This type or one of its declared bases is other.
    bool IsA(const StyleType& other) const {
        for (const StyleType* t = this; t; t = t->base_)
            if (t == &other) return true;
        return false;
    }
    /// A value of this type seen as the target (this or a declared base); empty when it is not one.
    std::any ConvertTo(const std::any& value, const StyleType& target) const {
        std::any v = value;
        for (const StyleType* t = this; t; t = t->base_) {
            if (t == &target) return v;
            if (!t->toBase_) break;
            v = t->toBase_(v);
        }
        return {};
    }

private:
    StyleType() = default;
    static std::string ShortName(const std::type_info& info);

    const std::type_info* info_ = nullptr;
    std::string name_;
    bool nullable_ = false;
    const StyleType* base_ = nullptr;
    std::any (*toBase_)(const std::any&) = nullptr;
};

template <class T>
const StyleType& StyleType::Of() {
    static const StyleType type = [] {
        StyleType t;
        t.info_ = &typeid(T);
        t.name_ = ShortName(typeid(T));
        t.nullable_ = IsStyleNullable<T>::value;
        using Base = typename StyleTypeTraits<T>::Base;
        if constexpr (!std::is_void_v<Base>) {
            t.base_ = &StyleType::Of<Base>();
            t.toBase_ = [](const std::any& a) { return std::any(static_cast<Base>(std::any_cast<T>(a))); };
        }
        return t;
    }();
    return type;
}

}  // namespace qb
