/*
 * Keeps one entry per C++ type in a process-wide registry, created the first time Of is asked for
 * that type. A new entry is named from the demangled type name, and the chained setters then
 * refine it. Because there is a single entry per type, a class can be identified by the address of
 * its entry.
 */
#include "foundation/ecs/types.h"

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <unordered_map>

namespace qb::ecs {

namespace {

std::string Demangle(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The text is copied before the buffer is freed; if demangling fails, the mangled name is
    // returned and free accepts the null pointer.
    std::string result = status == 0 && text != nullptr ? text : mangled;
    std::free(text);
    return result;
}

// Drops namespaces but keeps template arguments whole: "qb::Foo<qb::Bar>" -> "Foo<qb::Bar>".
std::string Unqualified(const std::string& name) {
    int depth = 0;
    std::size_t start = 0;
    // Writing the bound as i + 1 keeps name[i + 1] in range and avoids underflow on an empty name.
    // For "a::b::C" start moves to 3, then 6, leaving "C".
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

struct Registry {
    std::deque<TypeInfo> entries;  // stable addresses
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

// Built on the first call, so it is ready even when another file registers types during static
// initialisation.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

std::string ShortTypeName(const std::type_info& type) { return Unqualified(Demangle(type.name())); }

void FieldInfo::Check(const std::type_info& asked) const {
    // The match is exact, with no conversions: asking for an int from a float field throws.
    if (asked != valueType) {
        throw EntitasException("Field '" + name + "' is of type " + typeName + ", not " + Demangle(asked.name()) + "!",
                               "Ask for the field with its declared type.");
    }
}

TypeInfo::TypeInfo(std::type_index cppType, std::string name) : cppType_(cppType), name_(std::move(name)) {}

// Searches depth first through the base and then the interfaces, so registrations must not form a
// cycle.
bool TypeInfo::IsA(const TypeInfo& other) const {
    if (this == &other) return true;
    if (base_ != nullptr && base_->IsA(other)) return true;
    for (Type i : interfaces_) {
        if (i->IsA(other)) return true;
    }
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields_) {
        // Points into fields_, so a later SetFields invalidates the result.
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

TypeInfo& TypeInfo::SetName(std::string name) {
    name_ = std::move(name);
    return *this;
}
TypeInfo& TypeInfo::SetFullName(std::string fullName) {
    fullName_ = std::move(fullName);
    return *this;
}
TypeInfo& TypeInfo::SetBase(Type base) {
    base_ = base;
    return *this;
}
TypeInfo& TypeInfo::AddInterface(Type type) {
    for (Type i : interfaces_) {
        if (i == type) return *this;
    }
    interfaces_.push_back(type);
    return *this;
}
TypeInfo& TypeInfo::SetSerializable(bool serializable) {
    serializable_ = serializable;
    return *this;
}
TypeInfo& TypeInfo::SetFields(std::vector<FieldInfo> fields) {
    fields_ = std::move(fields);
    return *this;
}
TypeInfo& TypeInfo::SetFactory(std::unique_ptr<IComponent> (*factory)()) {
    factory_ = factory;
    return *this;
}

TypeInfo& TypeRegistry::Of(const std::type_info& type) { return Of(std::type_index(type)); }

TypeInfo& TypeRegistry::Of(std::type_index type) {
    Registry& r = registry();
    auto it = r.byType.find(type);
    if (it != r.byType.end()) return *it->second;
    // Growing a deque at the end never moves its elements, so pointers handed out earlier stay
    // valid.
    TypeInfo& info = r.entries.emplace_back(type, Unqualified(Demangle(type.name())));
    r.byType.emplace(type, &info);
    return info;
}

Type TypeRegistry::Find(std::string_view name) {
    // Scans the entries instead of keeping an index by name, so names changed through the setters
    // are seen at once. If two entries share a name, the one made first wins.
    for (const TypeInfo& info : registry().entries) {
        if (info.name() == name || info.fullName() == name) return &info;
    }
    return nullptr;
}

std::vector<Type> TypeRegistry::All() {
    std::vector<Type> all;
    for (const TypeInfo& info : registry().entries) all.push_back(&info);
    return all;
}

}  // namespace qb::ecs
