#include "core/styles/style.h"

#include <map>

namespace qb {

PrototypeInstance::PrototypeInstance(std::vector<ProtoFieldID> fields) : ordered_(std::move(fields)) {
    std::unordered_set<ProtoFieldID> set(ordered_.begin(), ordered_.end());
    fields_ = AsReadOnly(std::move(set));
}

bool PrototypeInstance::ValueConforms(const StyleValue& value, const StyleType& fieldType) {
    if (value.empty()) return fieldType.CanHoldEmpty();
    return value.type == &fieldType;
}

std::function<bool(const ProtoFieldID&)> PrototypeInstance::CreateConformingTest(const StyleProps& props, bool allMustBeSet) {
    return [&props, allMustBeSet](const ProtoFieldID& id) {
        const StyleValue* v = props.Find(id.name());
        if (v) return ValueConforms(*v, id.type());
        return !allMustBeSet;
    };
}

bool PrototypeInstance::Conforms(const StyleProps& props, bool strict) const {
    auto test = CreateConformingTest(props, strict);
    for (const auto& id : ordered_)
        if (!test(id)) return false;
    return true;
}

const PrototypeInstance& StylePrototype::Registry(std::type_index type, std::vector<ProtoFieldID> (*declared)()) {
    static std::map<std::type_index, std::unique_ptr<PrototypeInstance>> registry;
    auto it = registry.find(type);
    if (it == registry.end()) it = registry.emplace(type, std::make_unique<PrototypeInstance>(declared())).first;
    return *it->second;
}

StyleInstance& StyleInstance::SetEmpty(const ProtoFieldID& id) {
    _props.Set(id.name(), StyleValue{});
    return *this;
}

void StyleInstance::Override(const StyleInstance& other, bool allowNull) {
    const PrototypeInstance& proto = Prototype();
    auto test = PrototypeInstance::CreateConformingTest(other._props, false);
    for (const auto& id : proto) {
        const StyleValue* v = other._props.Find(id.name());
        if (!v || !test(id)) continue;
        if (!allowNull && v->empty()) continue;
        _props.Set(id.name(), *v);
    }
}

}  // namespace qb
