#pragma once
// The identifier of one style field: a name and the type of its values.
#include <functional>
#include <string>

#include "core/styles/style_type.h"

namespace qb {

class ProtoFieldID {
public:
    template <class T>
    static ProtoFieldID From(std::string name) {
        return ProtoFieldID(std::move(name), StyleType::Of<T>());
    }
    static ProtoFieldID From(std::string name, const StyleType& type) { return ProtoFieldID(std::move(name), type); }

    const std::string& name() const { return name_; }
    const StyleType& type() const { return *type_; }
    /// Equal when name (ordinal) and type are equal.
    friend bool operator==(const ProtoFieldID& a, const ProtoFieldID& b) { return a.name_ == b.name_ && a.type_ == b.type_; }
    std::size_t GetHashCode() const { return std::hash<std::string>()(name_) * 31 + std::hash<const void*>()(type_); }
    /// "ProtoFieldID-" + name + ":" + the type's short name.
    std::string ToString() const { return "ProtoFieldID-" + name_ + ":" + type_->Name(); }

protected:
    ProtoFieldID(std::string name, const StyleType& type) : name_(std::move(name)), type_(&type) {}

private:
    std::string name_;
    const StyleType* type_;
};

/// A field identifier that carries its value type, so Get/Set deduce it.
template <class T>
class ProtoField : public ProtoFieldID {
public:
    using ValueType = T;
    explicit ProtoField(std::string name) : ProtoFieldID(std::move(name), StyleType::Of<T>()) {}
};

}  // namespace qb

template <>
struct std::hash<qb::ProtoFieldID> {
    std::size_t operator()(const qb::ProtoFieldID& id) const noexcept { return id.GetHashCode(); }
};
