#pragma once
// "Null reference" tests for the collections that mirror C# ones: pointers and smart pointers can
// be null, values cannot.
#include <memory>
#include <type_traits>

namespace qb {

template <class T>
struct IsNullable : std::is_pointer<T> {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsNullable<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
bool IsNullRef(const T& v) {
    if constexpr (IsNullable<T>::value) return v == nullptr;
    else return false;
}

}  // namespace qb
