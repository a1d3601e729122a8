/*
 * Turns lists of entity records into the bytes of a save and back through an nrbf object graph,
 * with one object per component and one member per field. Writing looks up each field's codec in
 * SaveCodecs and serializes the finished graph. Reading passes class names through
 * MigrateSerializationBinder, which rewrites old names and accepts those on its lists, then
 * creates each component by class name and fills its fields by member name. A broken structure
 * throws, while a field that cannot be read keeps its created value and adds a note. The class
 * lookups are function-local statics, built on first use.
 */
#include "app/persistence/save_file.h"

#include <algorithm>
#include <regex>
#include <set>
#include <unordered_map>

#include "app/persistence/save_codecs.h"
#include "app/persistence/save_names.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "model/liveops/LiveopsComponentsLookup.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "foundation/nrbf/writer.h"

namespace qb {

namespace {

constexpr std::string_view kTag = "Save";

const std::string kGameLib{save_names::kGameLibrary};
const std::string kComponentLib{save_names::kComponentLibrary};

// Registers the placeholder once, on the first call, and marks it non-serializable, so the
// surrogate selector makes the reader skip its members.
ecs::Type PlaceholderType() {
    static ecs::Type type = [] {
        ecs::TypeInfo& info = ecs::RegisterComponent<NonSerializableComponent>(std::string(save_names::kNonSerializableComponent));
        info.SetSerializable(false);
        return &info;
    }();
    return type;
}

/// Component classes of the saved contexts by class name.
const std::unordered_map<std::string, ecs::Type>& SavedComponentClasses() {
    // The key is the class name alone; if two contexts list the same name, emplace keeps the first
    // one.
    static const std::unordered_map<std::string, ecs::Type> classes = [] {
        std::unordered_map<std::string, ecs::Type> map;
        for (const auto* types : {&ProfileComponentsLookup::componentTypes(), &LiveopsComponentsLookup::componentTypes()})
            for (ecs::Type type : *types) map.emplace(type->name(), type);
        map.emplace(PlaceholderType()->name(), PlaceholderType());
        return map;
    }();
    return classes;
}

// --- Class names ---------------------------------------------------------------------------------

/// Splits "Class, Library" at the first comma outside brackets.
std::pair<std::string, std::string> SplitQualified(const std::string& text) {
    // Bracket depth keeps the commas of generic arguments from splitting the name. "List`1[[A,
    // LibA]], LibB, Version=1" gives the class "List`1[[A, LibA]]" and the library "LibB,
    // Version=1", because later commas stay with the library.
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[') ++depth;
        else if (c == ']') --depth;
        else if (c == ',' && depth == 0) {
            std::size_t start = i + 1;
            while (start < text.size() && text[start] == ' ') ++start;
            return {text.substr(0, i), text.substr(start)};
        }
    }
    // Without a top-level comma the library is empty, which IsRuntimeLibrary treats as a runtime
    // library.
    return {text, std::string()};
}

/// "Name`2[[A, LibA],[B, LibB]][]" -> base "Name`2", arguments {"A, LibA", "B, LibB"}; false when malformed.
bool SplitGeneric(std::string className, std::string& base, std::vector<std::string>& arguments) {
    while (className.size() >= 2 && className.compare(className.size() - 2, 2, "[]") == 0) className.resize(className.size() - 2);
    // Trailing "[]" pairs are already gone, so an array is judged by its element class: "A[][]"
    // becomes "A" with no arguments.
    const std::size_t open = className.find('[');
    if (open == std::string::npos) {
        base = className;
        return true;
    }
    base = className.substr(0, open);
    // From here on the text must end with the bracket that closes the argument list; "A[" and
    // "A[[B, LibB]]x" are refused.
    if (className.back() != ']' || className.size() < open + 2) return false;
    const std::string inner = className.substr(open + 1, className.size() - open - 2);
    int depth = 0;
    std::size_t start = std::string::npos;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (c == '[') {
            // Only the outermost bracket starts an argument, so nested generics stay whole inside
            // it. For "[A, LibA],[B, LibB]" start is 1 and the closing bracket is at 8, which
            // yields the seven characters "A, LibA".
            if (depth++ == 0) start = i + 1;
        } else if (c == ']') {
            if (--depth == 0) arguments.push_back(inner.substr(start, i - start));
            // A closing bracket without an opening one takes the depth below zero.
            if (depth < 0) return false;
        } else if (depth == 0 && c != ',') {
            // Nothing but commas may stand between arguments; even a space there makes the name
            // malformed.
            return false;
        }
    }
    // Refuses unclosed brackets and lists without an argument, such as the "[,]" of a
    // multidimensional array.
    return depth == 0 && !arguments.empty();
}

bool IsRuntimeLibrary(std::string_view simple) { return simple.empty() || simple == "mscorlib" || simple == "System.Core"; }

// Runtime classes a save may name, as bare generic names; IsKnownClass checks their arguments
// separately.
const std::set<std::string, std::less<>>& RuntimeClasses() {
    static const std::set<std::string, std::less<>> classes = {
        "System.Boolean", "System.Byte", "System.SByte", "System.Char", "System.Int16", "System.UInt16",
        "System.Int32", "System.UInt32", "System.Int64", "System.UInt64", "System.Single", "System.Double",
        "System.Decimal", "System.DateTime", "System.TimeSpan", "System.String", "System.Object", "System.Version",
        "System.Collections.Generic.List`1", "System.Collections.Generic.Dictionary`2",
        "System.Collections.Generic.KeyValuePair`2", "System.Collections.Generic.HashSet`1",
        "System.Collections.Generic.GenericEqualityComparer`1", "System.Collections.Generic.EnumEqualityComparer`1",
        "System.Collections.Generic.ObjectEqualityComparer`1",
    };
    return classes;
}

// Accepts a class only if its generic arguments, at every level, are accepted too, so a listed
// container cannot bring in an unlisted element class. The outer name is at depth 0 and nesting
// beyond depth 8 is refused, which bounds the recursion on names taken from the file.
bool IsKnownClass(const std::string& library, const std::string& className, int depth = 0) {
    if (depth > 8) return false;
    std::string base;
    std::vector<std::string> arguments;
    if (!SplitGeneric(className, base, arguments)) return false;
    for (const std::string& argument : arguments) {
        auto [argClass, argLibrary] = SplitQualified(argument);
        if (!IsKnownClass(argLibrary, argClass, depth + 1)) return false;
    }
    const std::string_view simple = LibrarySimpleName(library);
    if (IsRuntimeLibrary(simple)) return RuntimeClasses().count(base) != 0;
    if (simple == LibrarySimpleName(save_names::kComponentLibrary)) return base == save_names::kComponentInterface;
    // Component classes match only without generic arguments; other names fall through to the
    // classes that codecs registered with AllowClass.
    if (simple == save_names::kGameLibraryName && arguments.empty() && SavedComponentClasses().count(base) != 0) return true;
    return SaveCodecs::IsAllowedClass(simple, base);
}

}  // namespace

// --- Surrogates ----------------------------------------------------------------------------------

NullSurrogate& NullSurrogate::Instance() {
    static NullSurrogate surrogate;
    return surrogate;
}

NullSurrogate* NonSerializableSurrogateSelector::GetSurrogate(ecs::Type type) const {
    // A null result means the fields are read normally. A null type gets the surrogate, just like
    // a non-serializable one.
    return type != nullptr && type->serializable() ? nullptr : &NullSurrogate::Instance();
}

void NonSerializableSurrogateSelector::ChainSelector(NonSerializableSurrogateSelector*) {
    throw NotImplementedException("The method or operation is not implemented.");
}

NonSerializableSurrogateSelector* NonSerializableSurrogateSelector::GetNextSelector() const {
    throw NotImplementedException("The method or operation is not implemented.");
}

// --- Binder --------------------------------------------------------------------------------------

std::string MigrateSerializationBinder::Rewrite(std::string text) {
    // The order matters: the three patterns look for the former library name and send certain
    // classes to other libraries, so they must run before the last loop, which moves every
    // remaining mention to the game library. For example, "Vec2, " followed by the former name
    // must get the utilities library first.
    static const std::string former{save_names::kFormerMainLibraryName};
    static const std::regex dictionary("([\\w.+`]*SerializableDictionary`\\d+\\[\\[.*\\]\\]), " + former + "\\b");
    static const std::regex observedList("([\\w.+`]*ObservedList`\\d+\\[\\[.*\\]\\]), " + former + "\\b");
    static const std::regex utilities("\\b(Limits|Vec.), " + former + "\\b");
    if (text.find(former) != std::string::npos) {
        text = std::regex_replace(text, dictionary, "$1, " + std::string(save_names::kDictionaryLibraryName));
        text = std::regex_replace(text, observedList, "$1, " + std::string(save_names::kUtilsLibraryName));
        text = std::regex_replace(text, utilities, "$1, " + std::string(save_names::kUtilsLibraryName));
    }
    const std::string nested{save_names::kOldLevelBalanceClass};
    for (std::size_t at = text.find(nested); at != std::string::npos; at = text.find(nested, at))
        text.replace(at, nested.size(), save_names::kLevelInfoClass);
    for (std::size_t at = text.find(former); at != std::string::npos; at = text.find(former, at)) {
        text.replace(at, former.size(), save_names::kGameLibraryName);
        // Continues after the inserted name, so the replacement itself is never searched again.
        at += save_names::kGameLibraryName.size();
    }
    return text;
}

std::optional<nrbf::TypeName> MigrateSerializationBinder::BindToType(const std::string& assemblyName,
                                                                     const std::string& typeName) const {
    // Retired components are matched by their exact name before any rewriting and become the
    // placeholder, so their objects can still be created while their data is ignored.
    const std::string_view simple = LibrarySimpleName(assemblyName);
    if (simple == save_names::kGameLibraryName || simple == save_names::kFormerMainLibraryName) {
        const auto& retired = save_names::kRetiredComponents;
        if (std::find(retired.begin(), retired.end(), typeName) != retired.end())
            return nrbf::TypeName{kGameLib, std::string(save_names::kNonSerializableComponent)};
    }
    // Class and library are joined first so that Rewrite sees the library next to the class in the
    // form its patterns expect, for the outer class as well as for its arguments.
    const std::string original = typeName + ", " + assemblyName;
    auto [className, library] = SplitQualified(Rewrite(original));
    if (IsKnownClass(library, className)) return nrbf::TypeName{library, className};
    // Falls back to the name as it was saved when the rewritten one is not known.
    if (IsKnownClass(assemblyName, typeName)) return nrbf::TypeName{assemblyName, typeName};
    return std::nullopt;
}

nrbf::Binder MigrateSerializationBinder::AsBinder() const {
    // The lambda holds a copy of the binder, so the returned function may outlive this object.
    return [binder = *this](const nrbf::TypeName& name) { return binder.BindToType(name.library, name.className); };
}

ecs::Type FindSavedComponentClass(const std::string& className) {
    const auto& classes = SavedComponentClasses();
    auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second;
}

// --- Writing -------------------------------------------------------------------------------------

std::vector<std::uint8_t> SerializeEntityRecords(const EntityRecords& records) {
    // The graph is local and the nodes are made through it, so the bytes must be produced before
    // this function returns.
    nrbf::Graph graph;
    SaveWriter writer(graph);
    const nrbf::TypeInfo componentType = nrbf::TypeInfo::cls(std::string(save_names::kComponentInterface), kComponentLib);
    const nrbf::TypeInfo recordType = nrbf::TypeInfo::cls(std::string(save_names::kComponentRecord), kComponentLib);
    std::vector<nrbf::Value> rows;
    rows.reserve(records.size());
    for (const EntityRecord& record : records) {
        std::vector<nrbf::Value> components;
        components.reserve(record.size());
        for (const auto& component : record) {
            // Null components are left out, but the record still gets its row, even an empty one.
            if (!component) continue;
            const ecs::TypeInfo& type = *ecs::TypeOf(*component);
            nrbf::ObjectNode* node = graph.object(type.name(), kGameLib);
            for (const ecs::FieldInfo& field : type.fields()) {
                // A field without a codec does not stop the save; its member is simply absent, and
                // a later read reports it as missing.
                if (SaveCodecs::Find(field.valueType) == nullptr) {
                    Log::Error(kTag, "No save codec for " + type.name() + "." + field.name + " (" + field.typeName + "); left out");
                    continue;
                }
                // The codec casts this address to the type behind valueType, so the two must
                // describe the same field.
                writer.AddMember(*node, field.name, field.valueType, field.address(*component));
            }
            components.emplace_back(node);
        }
        rows.emplace_back(graph.array(componentType, std::move(components)));
    }
    graph.root = graph.array(recordType, std::move(rows));
    return nrbf::write(graph.root);
}

// --- Reading -------------------------------------------------------------------------------------

EntityRecords DeserializeEntityRecords(std::span<const std::uint8_t> bytes, DroppedItems* dropped) {
    const MigrateSerializationBinder binder;
    const nrbf::Graph graph = nrbf::read(bytes, binder.AsBinder());
    const nrbf::ArrayNode* root = graph.root.asArray();
    if (root == nullptr) throw nrbf::ReadError("the root is not an array of entity records");
    const NonSerializableSurrogateSelector selector;
    // Collected locally and handed over at the end, so a ReadError leaves the caller's list
    // unchanged.
    DroppedItems notes;
    EntityRecords records;
    records.reserve(root->elements.size());
    for (const nrbf::Value& row : root->elements) {
        // Null rows are skipped, so the result can hold fewer records than the root array, and
        // indexes may shift.
        if (row.isNull()) continue;
        const nrbf::ArrayNode* components = row.asArray();
        if (components == nullptr) throw nrbf::ReadError("an entity record is not an array of components");
        EntityRecord record;
        record.reserve(components->elements.size());
        for (const nrbf::Value& element : components->elements) {
            if (element.isNull()) continue;
            const nrbf::ObjectNode* node = element.asObject();
            // Anything that is not an object of a known, creatable component class fails the whole
            // load rather than just this element.
            ecs::Type type = node == nullptr ? nullptr : FindSavedComponentClass(node->className);
            if (type == nullptr || !type->canCreate())
                throw nrbf::ReadError("an entity record holds something other than a component" +
                                      (node == nullptr ? std::string() : ": " + node->className));
            std::shared_ptr<ecs::IComponent> component(type->Create());
            // A non-serializable component stays as Create made it and is still added to the
            // record; its members are neither read nor noted.
            if (selector.GetSurrogate(type) == nullptr) {
                SaveReader reader;
                for (const ecs::FieldInfo& field : type->fields()) {
                    // Refuse keeps the first reason, so without this a field would be reported
                    // with the reason of an earlier one.
                    reader.ClearReason();
                    const nrbf::Member* member = node->find(field.name);
                    if (member == nullptr) {
                        notes.push_back(type->name() + "." + field.name + ": missing");
                        continue;
                    }
                    if (!reader.Read(field.valueType, member->value, field.address(*component))) {
                        Log::Warning(kTag, type->name() + "." + field.name + " not read: " + reader.reason());
                        notes.push_back(type->name() + "." + field.name + ": " + reader.reason());
                    }
                }
                // These are gaps inside nested values, noted by codecs during Read; the
                // component's own missing members were noted in the loop above.
                for (std::string& missing : reader.TakeMissing()) notes.push_back(std::move(missing) + ": missing");
                // The reverse check: saved members that no field claims, for instance after a
                // field was renamed, are noted because their data is lost.
                for (const nrbf::Member& member : node->members) {
                    const auto& fields = type->fields();
                    if (std::none_of(fields.begin(), fields.end(), [&](const ecs::FieldInfo& f) { return f.name == member.name; }))
                        notes.push_back(type->name() + "." + member.name + ": no such field");
                }
            }
            record.push_back(std::move(component));
        }
        records.push_back(std::move(record));
    }
    // Appends to what the caller already has in the list; a null pointer means the notes are not
    // wanted.
    if (dropped != nullptr) dropped->insert(dropped->end(), notes.begin(), notes.end());
    return records;
}

}  // namespace qb
