#pragma once
// A small run-time type registry: class names, is-a, the serialisable flag, field descriptors
// and factories. Component classes are registered by the generated lookups; any other class
// gets an entry with its demangled name on first use.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/ecs/errors.h"

namespace qb::ecs {

/// Base of every component class: plain data with public fields.
class IComponent {
public:
    virtual ~IComponent() = default;
};

/// How generated code takes a value: scalars (arithmetic, enum, pointer) by value, others by const reference.
template <class T>
using In = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

class TypeInfo;
/// A type identifier: the registry entry of a class (stable for the process's life).
using Type = const TypeInfo*;

/// One public field of a registered class: name, C++ type text and typed access.
struct FieldInfo {
    std::string name;       ///< as declared ("springForce")
    std::string typeName;   ///< C++ text of the type ("float", "qb::PropertyID")
    std::type_index valueType = typeid(void);
    void* (*address)(IComponent& object) = nullptr;  ///< the field inside an instance of the class

    template <class T>
    bool Is() const { return valueType == typeid(T); }
    /// The field of `object` as T; EntitasException when T is not the field's type.
    template <class T>
    T& Ref(IComponent& object) const {
        Check(typeid(T));
        return *static_cast<T*>(address(object));
    }
    template <class T>
    const T& Get(const IComponent& object) const {
        Check(typeid(T));
        return *static_cast<const T*>(address(const_cast<IComponent&>(object)));
    }
    template <class T>
    void Set(IComponent& object, T value) const {
        Ref<T>(object) = std::move(value);
    }

private:
    void Check(const std::type_info& asked) const;
};

/// Builds a FieldInfo for member `M` of class `C` (used by generated code).
template <class C, auto M>
FieldInfo MakeField(std::string name, std::string typeName) {
    using V = std::remove_reference_t<decltype(std::declval<C&>().*M)>;
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = std::move(typeName);
    f.valueType = typeid(V);
    f.address = [](IComponent& o) -> void* { return &(static_cast<C&>(o).*M); };
    return f;
}

/// The registry entry of one class.
class TypeInfo {
public:
    explicit TypeInfo(std::type_index cppType, std::string name);

    /// Class name as the game knows it ("CameraComponent"); for unregistered classes the
    /// demangled C++ name without namespaces.
    const std::string& name() const { return name_; }
    /// Qualified name (namespace included) when registered with one, else name().
    const std::string& fullName() const { return fullName_.empty() ? name_ : fullName_; }
    std::type_index cppType() const { return cppType_; }
    /// Direct base class (nullptr when none registered).
    Type base() const { return base_; }
    /// Whether this is `other` or derives from it (through base() or declared interfaces).
    bool IsA(const TypeInfo& other) const;
    bool IsA(Type other) const { return other != nullptr && IsA(*other); }
    /// Whether instances may be written to a save file.
    bool serializable() const { return serializable_; }
    /// Public instance fields, inherited ones included, in declaration order.
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* FindField(std::string_view fieldName) const;
    /// A new default instance (only for component classes registered with a factory; else nullptr).
    std::unique_ptr<IComponent> Create() const { return factory_ ? factory_() : nullptr; }
    bool canCreate() const { return factory_ != nullptr; }

    // Registration (generated code and tests).
    TypeInfo& SetName(std::string name);
    TypeInfo& SetFullName(std::string fullName);
    TypeInfo& SetBase(Type base);
    TypeInfo& AddInterface(Type type);
    TypeInfo& SetSerializable(bool serializable);
    TypeInfo& SetFields(std::vector<FieldInfo> fields);
    TypeInfo& SetFactory(std::unique_ptr<IComponent> (*factory)());

private:
    std::type_index cppType_;
    std::string name_;
    std::string fullName_;
    Type base_ = nullptr;
    std::vector<Type> interfaces_;
    bool serializable_ = false;
    std::vector<FieldInfo> fields_;
    std::unique_ptr<IComponent> (*factory_)() = nullptr;
};

/// Process-wide registry. Entries are created on first use and never removed.
class TypeRegistry {
public:
    /// The entry of a C++ type (made with its demangled name when new).
    static TypeInfo& Of(const std::type_info& type);
    static TypeInfo& Of(std::type_index type);
    /// A registered class by name() or fullName(); nullptr when unknown.
    static Type Find(std::string_view name);
    /// Every entry, in the order made.
    static std::vector<Type> All();
};

/// Demangled C++ class name without namespaces ("FocusEventSystem").
std::string ShortTypeName(const std::type_info& type);

/// The type identifier of T.
template <class T>
Type TypeOf() {
    static Type type = &TypeRegistry::Of(typeid(T));
    return type;
}
/// The type identifier of an object's dynamic type.
template <class T>
Type TypeOf(const T& object) {
    return &TypeRegistry::Of(typeid(object));
}

/// Registers component class C under `name` with a default factory (used by generated lookups).
template <class C>
TypeInfo& RegisterComponent(std::string name) {
    TypeInfo& info = TypeRegistry::Of(typeid(C));
    info.SetName(std::move(name));
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
        info.SetFactory([]() -> std::unique_ptr<IComponent> { return std::make_unique<C>(); });
    }
    return info;
}

}  // namespace qb::ecs
