#pragma once
// Styles: bags of named, typed fields for the look of views. A style class declares its own
// fields (its prototype); styles can be checked against a prototype, converted into another style
// class that needs a subset of the fields, and layered by a StyleResolver.
//
// A style class:
//   class TileStyle : public Style<TileStyle> {
//   public:
//       static inline const ProtoField<Sprite*> BackSprite{"back_sprite"};
//       static std::vector<ProtoFieldID> DeclaredFields() { return {BackSprite}; }
//   };
// A field may be unset, set to a value, or set to the empty value (which hides lower layers).
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "core/base/errors.h"
#include "core/collections/net_dictionary.h"
#include "core/collections/read_only_set.h"
#include "core/styles/proto_field_id.h"

namespace qb {

/// A stored field value: a value with its run-time type, or the empty value (type null).
struct StyleValue {
    std::any value;
    const StyleType* type = nullptr;
    bool empty() const { return type == nullptr; }
};

using StyleProps = NetDictionary<std::string, StyleValue>;

/// The fields a style class itself declares (not those of its bases).
class PrototypeInstance {
public:
    explicit PrototypeInstance(std::vector<ProtoFieldID> fields);

    /// The field set, read-only.
    const IReadOnlySet<ProtoFieldID>& Fields() const { return *fields_; }
    /// Whether the prototype holds the identifier.
    bool operator[](const ProtoFieldID& id) const { return fields_->Contains(id); }
    /// In declaration order.
    auto begin() const { return ordered_.begin(); }
    auto end() const { return ordered_.end(); }

    /// A test of one identifier against a table: a set field must conform; an unset one passes
    /// only when allMustBeSet is false.
    static std::function<bool(const ProtoFieldID&)> CreateConformingTest(const StyleProps& props, bool allMustBeSet);
    /// Every field passes CreateConformingTest(props, strict).
    bool Conforms(const StyleProps& props, bool strict) const;
    /// A value conforms to a field when its type is exactly the field's type, or it is the empty
    /// value and the field's type can hold it.
    static bool ValueConforms(const StyleValue& value, const StyleType& fieldType);

private:
    std::vector<ProtoFieldID> ordered_;
    std::shared_ptr<ReadOnlySet<ProtoFieldID>> fields_;
};

class StylePrototype {
public:
    /// The prototype of style class T (from T::DeclaredFields()), built on first use, kept forever.
    template <class T>
    static const PrototypeInstance& GetPrototype() {
        return Registry(std::type_index(typeid(T)), [] { return T::DeclaredFields(); });
    }

protected:
    StylePrototype() = default;
    ~StylePrototype() = default;

private:
    static const PrototypeInstance& Registry(std::type_index type, std::vector<ProtoFieldID> (*declared)());
};

class StyleInstance : public StylePrototype, public std::enable_shared_from_this<StyleInstance> {
public:
    virtual ~StyleInstance() = default;
    /// The prototype of this style's own class.
    virtual const PrototypeInstance& Prototype() const = 0;

    bool IsSet(const std::string& name) const { return _props.ContainsKey(name); }
    bool IsSet(const ProtoFieldID& id) const { return IsSet(id.name()); }
    /// The stored value; KeyNotFoundException when not set.
    const StyleValue& operator[](const std::string& name) const { return _props.at(name); }
    const StyleValue& operator[](const ProtoFieldID& id) const { return _props.at(id.name()); }
    /// The names of the set fields, in table order.
    std::vector<std::string> Names() const { return _props.Keys(); }
    const StyleProps& props() const { return _props; }

    /// The value when it is a T; T's default when unset or empty. ArrayTypeMismatchException when
    /// the field is not readable as T, InvalidCastException for a value of another type.
    template <class T>
    T Get(const ProtoFieldID& id) const {
        T out{};
        Read<T>(id, true, out);
        return out;
    }
    template <class T>
    T Get(const ProtoField<T>& id) const {
        return Get<T>(static_cast<const ProtoFieldID&>(id));
    }
    /// True with the value when set to a non-empty T; never throws.
    template <class T>
    bool TryGet(const ProtoFieldID& id, T& value) const {
        value = T{};
        return Read<T>(id, false, value) == ReadResult::Value;
    }
    /// Calls action with the value when set to a T, or to the empty value for a nullable T; never throws.
    template <class T, class F>
    bool IfSet(const ProtoFieldID& id, F&& action) const {
        T value{};
        ReadResult r = Read<T>(id, false, value);
        if (r == ReadResult::Value || (r == ReadResult::Empty && IsStyleNullable<T>::value)) {
            action(value);
            return true;
        }
        return false;
    }
    template <class T, class F>
    bool IfSet(const ProtoField<T>& id, F&& action) const {
        return IfSet<T>(static_cast<const ProtoFieldID&>(id), std::forward<F>(action));
    }

    /// Stores the value (an empty pointer or optional stores the empty value). With a plain
    /// ProtoFieldID the value type is given explicitly: Set<Sprite*>(id, sprite).
    /// ArrayTypeMismatchException when the field is not readable as T; InvalidCastException when
    /// the current value's type is neither T nor a base of T.
    template <class T>
    StyleInstance& Set(const ProtoFieldID& id, const std::type_identity_t<T>& value) {
        Store<T>(id, value, true);
        return *this;
    }
    template <class T>
    StyleInstance& Set(const ProtoField<T>& id, const std::type_identity_t<T>& value) {
        return Set<T>(static_cast<const ProtoFieldID&>(id), value);
    }
    /// Set without throwing; false (and the empty value stored) when it could not.
    template <class T>
    bool SetSafe(const ProtoFieldID& id, const std::type_identity_t<T>& value) {
        return Store<T>(id, value, false);
    }
    template <class T>
    bool SetSafe(const ProtoField<T>& id, const std::type_identity_t<T>& value) {
        return Store<T>(id, value, false);
    }
    /// Set only when the value is non-empty or allowNull is true.
    template <class T>
    StyleInstance& Set(const ProtoFieldID& id, const std::type_identity_t<T>& value, bool allowNull) {
        if (!IsStyleEmpty(value) || allowNull) Set<T>(id, value);
        return *this;
    }
    template <class T>
    StyleInstance& Set(const ProtoField<T>& id, const std::type_identity_t<T>& value, bool allowNull) {
        return Set<T>(static_cast<const ProtoFieldID&>(id), value, allowNull);
    }
    /// Sets the field to the empty value.
    StyleInstance& SetEmpty(const ProtoFieldID& id);
    StyleInstance& Unset(const ProtoFieldID& id) {
        _props.Remove(id.name());
        return *this;
    }
    /// Copies other's set, conforming fields of this class's prototype; empty values only with allowNull.
    void Override(const StyleInstance& other, bool allowNull);

    /// This style as a T: the very object when it is one, else a new T holding exactly T's fields
    /// when every one of them is set with a conforming value; false otherwise. Never throws.
    template <class T>
    bool ConformsPrototype(std::shared_ptr<T>& style) {
        if (auto* self = dynamic_cast<T*>(this)) {
            auto owner = weak_from_this().lock();
            style = owner ? std::shared_ptr<T>(owner, self) : std::shared_ptr<T>(std::shared_ptr<T>(), self);
            return true;
        }
        const PrototypeInstance& proto = GetPrototype<T>();
        if (!proto.Conforms(_props, true)) {
            style = nullptr;
            return false;
        }
        auto created = std::make_shared<T>();
        StyleInstance& target = *created;
        for (const auto& id : proto) target._props.Set(id.name(), _props.at(id.name()));
        style = std::move(created);
        return true;
    }

protected:
    StyleInstance() = default;
    StyleInstance(const StyleInstance&) = default;
    StyleInstance& operator=(const StyleInstance&) = default;

    StyleProps _props;

private:
    enum class ReadResult { Fail, Empty, Value };

    template <class T>
    ReadResult Read(const ProtoFieldID& id, bool raise, T& out) const {
        const StyleType& wanted = StyleType::Of<T>();
        if (!id.type().IsA(wanted)) {
            if (raise) throw ArrayTypeMismatchException();
            return ReadResult::Fail;
        }
        const StyleValue* v = _props.Find(id.name());
        if (!v) return ReadResult::Fail;
        if (v->empty()) return ReadResult::Empty;
        if (v->type->IsA(wanted)) {
            out = std::any_cast<T>(v->type->ConvertTo(v->value, wanted));
            return ReadResult::Value;
        }
        if (raise) throw InvalidCastException();
        return ReadResult::Fail;
    }

    template <class T>
    bool Store(const ProtoFieldID& id, const T& value, bool raise) {
        const StyleType& given = StyleType::Of<T>();
        if (!id.type().IsA(given)) {
            if (raise) throw ArrayTypeMismatchException();
            _props.Set(id.name(), StyleValue{});
            return false;
        }
        if (const StyleValue* current = _props.Find(id.name()); current && !current->empty() && !given.IsA(*current->type)) {
            if (raise) throw InvalidCastException();
            _props.Set(id.name(), StyleValue{});
            return false;
        }
        if (IsStyleEmpty(value)) _props.Set(id.name(), StyleValue{});
        else _props.Set(id.name(), StyleValue{std::any(value), &given});
        return true;
    }
};

/// The base of concrete style classes: supplies the prototype of Derived. Base is the style class
/// Derived extends (StyleInstance by default).
template <class Derived, class Base = StyleInstance>
class Style : public Base {
public:
    const PrototypeInstance& Prototype() const override { return StylePrototype::GetPrototype<Derived>(); }
};

struct AbstractStyle_Ext {
    /// Runs style->ConformsPrototype<T> and, when it succeeds, calls action with the T.
    template <class T, class F>
    static bool ConformsPrototype(StyleInstance& style, F&& action) {
        std::shared_ptr<T> typed;
        if (!style.ConformsPrototype(typed)) return false;
        action(typed);
        return true;
    }
};

}  // namespace qb
