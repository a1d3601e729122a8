/*
 * Translates C++ values to and from the nrbf object graph of a save, through a table of codecs
 * keyed by C++ type, and keeps the list of class names that loading may accept. The table fills
 * itself with the built-in codecs at first use; other layers then add to it or replace entries.
 * SaveWriter and SaveReader find the codec for a type and pass themselves to it, so nested values
 * go back through the same table. Writing a type without a codec throws, while reading reports
 * failure by returning false and keeping the first reason. Codecs for containers depend on those
 * of their elements, so registration order matters.
 */
#include "app/persistence/save_codecs.h"

#include <map>
#include <set>
#include <unordered_map>

#include "app/persistence/save_names.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/ids/ids.h"
#include "core/values/date_time.h"
#include "core/values/decimal.h"
#include "core/values/limits.h"
#include "core/values/time_span.h"
#include "core/values/vec.h"
#include "model/profile/profile_components.h"
#include "model/types/enums.h"
#include "model/types/profile_competition_type.h"
#include "model/types/profile_foreign_records.h"
#include "model/types/profile_skin_set.h"
#include "model/types/profile_version.h"

namespace qb {

namespace {

using nrbf::ObjectNode;
using nrbf::Primitive;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using nrbf::Value;

// These library strings are written into the graph; entries of the allow list use the separate
// simple-name constants instead.
const std::string kGameLib{save_names::kGameLibrary};
const std::string kUtilsLib{save_names::kUtilsLibrary};

// Plain concatenation: a separator between namespace and class has to be part of kGameNamespace.
std::string GameClass(std::string_view name) { return std::string(save_names::kGameNamespace) + std::string(name); }

// The codecs are found by C++ type, the allowed classes by the pair of library simple name and
// class name.
struct Table {
    std::unordered_map<std::type_index, ValueCodec> codecs;
    std::set<std::pair<std::string, std::string>, std::less<>> allowed;
};

// Hands out the table without starting registration. The built-in helpers write through it, while
// outside calls go through TheTable.
Table& RawTable() {
    static Table table;
    return table;
}

void RegisterBuiltins();

// Main thread only. While the built-ins are registered, lookups see the table being filled.
Table& TheTable() {
    // RegisterBuiltins comes back here through SaveCodecs::Find, for instance from
    // DictionaryCodec. Without this flag that call would start the registration again and recurse
    // without end.
    static bool building = false;
    static bool built = false;
    if (!built && !building) {
        building = true;
        RegisterBuiltins();
        building = false;
        built = true;
    }
    return RawTable();
}

// The pairs are kept in a set, so allowing the same class twice has no further effect.
void AllowBuiltin(std::string_view library, std::string_view cls) {
    RawTable().allowed.emplace(std::string(library), std::string(cls));
}

template <class T>
void SetBuiltin(ValueCodec codec) {
    // The table holds untyped pointers, so the copy is made here, where T is still known; the
    // codec functions above leave that field to this helper.
    codec.copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
    RawTable().codecs[typeid(T)] = std::move(codec);
}

std::string PrimitiveName(PrimitiveType type) { return std::string(nrbf::systemName(type)); }

// The stored type has to match exactly, with no widening: an Int32 is refused where an Int64 is
// expected. Refuse returns false, so its result can be returned directly.
bool ExpectPrimitive(SaveReader& r, const Value& value, PrimitiveType type) {
    if (value.isPrimitive() && value.primitive().type() == type) return true;
    return r.Refuse("expected " + PrimitiveName(type));
}

template <class T>
void PrimitiveCodec(PrimitiveType type, Primitive (*make)(T), T (*get)(const Primitive&)) {
    // The lambdas capture the two function pointers and the type by value, because the codec
    // outlives this call.
    ValueCodec c;
    c.declared = TypeInfo::primitive(type);
    c.write = [make](SaveWriter&, const void* o) -> Value { return make(*static_cast<const T*>(o)); };
    c.read = [type, get](SaveReader& r, const Value& v, void* o) {
        // The target is assigned after the check, so a refused value leaves it unchanged.
        if (!ExpectPrimitive(r, v, type)) return false;
        *static_cast<T*>(o) = get(v.primitive());
        return true;
    };
    SetBuiltin<T>(std::move(c));
}

// Wants exactly this class name. A null value is refused as well, so codecs that accept null, such
// as TypedIdCodec, test for it before calling; EnumCodec does not and therefore refuses null.
const ObjectNode* ExpectObject(SaveReader& r, const Value& value, std::string_view className) {
    const ObjectNode* node = value.asObject();
    if (node == nullptr) {
        r.Refuse("expected an object of " + std::string(className));
        return nullptr;
    }
    if (node->className != className) {
        r.Refuse("expected " + std::string(className) + ", found " + node->className);
        return nullptr;
    }
    return node;
}

// An id has three states that have to survive a round trip: a null id is stored as null, an id
// without a name as an object whose name member is null, and a named id as an object with a
// string.
template <class Id>
void TypedIdCodec(std::string_view shortName) {
    const std::string cls = GameClass(shortName);
    AllowBuiltin(save_names::kGameLibraryName, cls);
    ValueCodec c;
    c.declared = TypeInfo::cls(cls, kGameLib);
    c.write = [cls](SaveWriter& w, const void* o) -> Value {
        const Id& id = *static_cast<const Id*>(o);
        if (id.IsNull()) return nullptr;
        ObjectNode* node = w.graph().object(cls, kGameLib);
        // A null member value carries no type of its own, so the string type is given along with
        // it.
        if (id.HasName())
            node->add(Id::kNameMember, w.graph().string(*id.Name()));
        else
            node->add(Id::kNameMember, nullptr, TypeInfo::string());
        return node;
    };
    c.read = [cls](SaveReader& r, const Value& v, void* o) {
        Id& id = *static_cast<Id*>(o);
        if (v.isNull()) {
            id = Id();
            return true;
        }
        const ObjectNode* node = ExpectObject(r, v, cls);
        if (node == nullptr) return false;
        const nrbf::Member* name = node->find(Id::kNameMember);
        // A missing name member is noted but does not fail the load; it is then handled like a
        // null name.
        if (name == nullptr) r.NoteMissing(cls + "." + std::string(Id::kNameMember));
        if (name == nullptr || name->value.isNull()) {
            // Built from an empty optional, not with Id(), to keep an object without a name apart
            // from a null id.
            id = Id(std::optional<std::string>());
            return true;
        }
        if (name->value.asString() == nullptr) return r.Refuse(cls + "._name is not a string");
        id = Id(name->value.string());
        return true;
    };
    SetBuiltin<Id>(std::move(c));
}

// Stores the enumerator's number, not its name, so renumbering an enumerator changes what existing
// saves mean. The number sits in the member "value__", the name .NET gives the underlying field of
// an enum.
template <class E>
void EnumCodec(std::string cls) {
    AllowBuiltin(save_names::kGameLibraryName, cls);
    ValueCodec c;
    c.declared = TypeInfo::cls(cls, kGameLib);
    c.write = [cls](SaveWriter& w, const void* o) -> Value {
        return w.runtime().Enum(cls, kGameLib, Primitive::Int32(static_cast<std::int32_t>(*static_cast<const E*>(o))));
    };
    c.read = [cls](SaveReader& r, const Value& v, void* o) {
        const ObjectNode* node = ExpectObject(r, v, cls);
        if (node == nullptr) return false;
        const nrbf::Member* raw = node->find("value__");
        // Refuse keeps the first reason: a member of the wrong type is reported by
        // ExpectPrimitive, and "has no value" shows up when the member is missing.
        if (raw == nullptr || !ExpectPrimitive(r, raw->value, PrimitiveType::Int32)) return r.Refuse(cls + " has no value");
        *static_cast<E*>(o) = static_cast<E>(raw->value.primitive().asInt32());
        return true;
    };
    SetBuiltin<E>(std::move(c));
}

/// A value-type object of float members (Vec2, Vec3, Limits).
template <class T, std::size_t N>
void FloatStructCodec(std::string cls, std::array<const char*, N> names, std::array<float, N> (*get)(const T&),
                      T (*make)(const std::array<float, N>&)) {
    // Position ties the three arguments together: names[i], the i-th float from get and the i-th
    // float given to make have to mean the same member.
    AllowBuiltin(save_names::kUtilsLibraryName, cls);
    ValueCodec c;
    c.declared = TypeInfo::cls(cls, kUtilsLib);
    c.write = [cls, names, get](SaveWriter& w, const void* o) -> Value {
        ObjectNode* node = w.graph().valueObject(cls, kUtilsLib);
        const auto values = get(*static_cast<const T*>(o));
        for (std::size_t i = 0; i < N; ++i) node->add(names[i], Primitive::Single(values[i]));
        return node;
    };
    c.read = [cls, names, make](SaveReader& r, const Value& v, void* o) {
        const ObjectNode* node = ExpectObject(r, v, cls);
        if (node == nullptr) return false;
        // Starts at zero, so a member absent from the file reads as 0 and is not noted as missing.
        // A member that is present with another type refuses the whole value.
        std::array<float, N> values{};
        for (std::size_t i = 0; i < N; ++i) {
            const nrbf::Member* m = node->find(names[i]);
            if (m == nullptr) continue;
            if (!ExpectPrimitive(r, m->value, PrimitiveType::Single)) return false;
            values[i] = m->value.primitive().asSingle();
        }
        *static_cast<T*>(o) = make(values);
        return true;
    };
    SetBuiltin<T>(std::move(c));
}

/// Members of a system class object; nullptr (refused) when it is something else.
const ObjectNode* ExpectSystemObject(SaveReader& r, const Value& v, std::string_view classPrefix) {
    const ObjectNode* node = v.asObject();
    // rfind with position 0 tests for a prefix. Names of generic classes go on with their type
    // arguments, as in "List`1[[...]]", and those are not compared.
    if (node == nullptr || node->className.rfind(classPrefix, 0) != 0) {
        r.Refuse("expected " + std::string(classPrefix));
        return nullptr;
    }
    return node;
}

// A null return has two meanings that ok tells apart: true for a member that is absent or null,
// which callers treat as empty, and false for one that is something other than an array.
const nrbf::ArrayNode* OptionalArrayMember(SaveReader& r, const ObjectNode& node, std::string_view name, bool& ok) {
    ok = true;
    const nrbf::Member* m = node.find(name);
    if (m == nullptr || m->value.isNull()) return nullptr;
    const nrbf::ArrayNode* array = m->value.asArray();
    if (array == nullptr) ok = r.Refuse(node.className + "." + std::string(name) + " is not an array");
    return array;
}

void SkinSetCodec() {
    ValueCodec c;
    const TypeInfo element = TypeInfo::cls(GameClass("SkinID"), kGameLib);
    // A generic class name carries the qualified name of its element type in double brackets, one
    // pair for the argument list and one for the argument.
    c.declared = TypeInfo::cls("System.Collections.Generic.HashSet`1[[" + nrbf::qualifiedName(element) + "]]",
                               std::string(nrbf::kSystemCore));
    c.write = [element](SaveWriter& w, const void* o) -> Value {
        const auto& set = *static_cast<const std::optional<SkinSet>*>(o);
        // No set and an empty set are different values: the first is stored as null, the second as
        // an object with zero elements.
        if (!set) return nullptr;
        std::vector<Value> items;
        for (const SkinID& skin : *set) items.push_back(w.Write(skin));
        // Taken before the call, since items is moved from in the same argument list that needs
        // its size.
        const auto n = items.size();
        return w.runtime().HashSet(element, std::move(items), static_cast<std::int32_t>(n), nrbf::RuntimeTypes::hashSize(n));
    };
    c.read = [](SaveReader& r, const Value& v, void* o) {
        auto& set = *static_cast<std::optional<SkinSet>*>(o);
        if (v.isNull()) {
            set.reset();
            return true;
        }
        const ObjectNode* node = ExpectSystemObject(r, v, "System.Collections.Generic.HashSet`1");
        if (node == nullptr) return false;
        bool ok = true;
        const nrbf::ArrayNode* elements = OptionalArrayMember(r, *node, "Elements", ok);
        if (!ok) return false;
        // Filled on the side and moved into the target at the end, so a refused element leaves the
        // old set in place. An object without an "Elements" array gives an empty set.
        SkinSet read;
        if (elements != nullptr)
            for (const Value& e : elements->elements) {
                SkinID skin;
                if (!r.Read(e, skin)) return false;
                read.Add(skin);
            }
        set = std::move(read);
        return true;
    };
    SetBuiltin<std::optional<SkinSet>>(std::move(c));
}

template <class K, class V>
void DictionaryCodec(nrbf::Comparer comparer) {
    ValueCodec c;
    // Find returns null for an unregistered type and the result is used directly, so the codecs of
    // K and V have to be registered before this one.
    const TypeInfo keyType = SaveCodecs::Find(typeid(K))->declared;
    const TypeInfo valueType = SaveCodecs::Find(typeid(V))->declared;
    c.declared = TypeInfo::cls("System.Collections.Generic.Dictionary`2[[" + nrbf::qualifiedName(keyType) + "],[" +
                               nrbf::qualifiedName(valueType) + "]]");
    c.write = [keyType, valueType, comparer](SaveWriter& w, const void* o) -> Value {
        const auto& map = *static_cast<const std::map<K, V>*>(o);
        std::vector<std::pair<Value, Value>> entries;
        // std::map iterates in key order, so equal maps give their entries in the same order.
        for (const auto& [key, value] : map) entries.emplace_back(w.Write(key), w.Write(value));
        // The count is needed after entries has been moved from.
        const auto n = entries.size();
        return w.runtime().Dictionary(keyType, valueType, std::move(entries), static_cast<std::int32_t>(n),
                                      nrbf::RuntimeTypes::hashSize(n), comparer);
    };
    c.read = [](SaveReader& r, const Value& v, void* o) {
        auto& map = *static_cast<std::map<K, V>*>(o);
        // Null clears the map. The difference from an empty dictionary is not kept: an empty map
        // is written as an object with no entries.
        if (v.isNull()) {
            map.clear();
            return true;
        }
        const ObjectNode* node = ExpectSystemObject(r, v, "System.Collections.Generic.Dictionary`2");
        if (node == nullptr) return false;
        bool ok = true;
        const nrbf::ArrayNode* pairs = OptionalArrayMember(r, *node, "KeyValuePairs", ok);
        if (!ok) return false;
        std::map<K, V> read;
        if (pairs != nullptr)
            for (const Value& e : pairs->elements) {
                const ObjectNode* pair = e.asObject();
                if (pair == nullptr) return r.Refuse("a dictionary entry is not a pair");
                // Value-initialised because ReadMember accepts a missing member and leaves the
                // target alone; such a key or value then reads as zero or its type's default.
                K key{};
                V value{};
                if (!r.ReadMember(*pair, "key", key) || !r.ReadMember(*pair, "value", value)) return false;
                // When a key occurs twice, the later entry wins.
                read[key] = value;
            }
        map = std::move(read);
        return true;
    };
    SetBuiltin<std::map<K, V>>(std::move(c));
}

/// A record of another layer before that layer registered its codec: written as null (with an
/// error, once), read as null.
template <class Ptr>
void PendingRecordCodec(std::string cls) {
    AllowBuiltin(save_names::kGameLibraryName, cls);  // named as the element type of empty lists
    ValueCodec c;
    c.declared = TypeInfo::cls(cls, kGameLib);
    c.write = [cls](SaveWriter&, const void* o) -> Value {
        if (*static_cast<const Ptr*>(o)) {
            // One flag for each record type, because the lambda belongs to the template instance;
            // records of a second type still get their own message.
            static bool logged = false;
            if (!logged) Log::Error("Save", "No save codec for records of " + cls + "; written as null");
            logged = true;
        }
        return nullptr;
    };
    // The pointer is reset before the value is looked at, so it is null after a refusal too. A
    // record that is present in the file makes this codec refuse it.
    c.read = [cls](SaveReader& r, const Value& v, void* o) {
        *static_cast<Ptr*>(o) = nullptr;
        if (v.isNull()) return true;
        return r.Refuse("no save codec for records of " + cls);
    };
    // The entry is keyed by the pointer type, so a later SaveCodecs::Set for the same type takes
    // its place.
    SetBuiltin<Ptr>(std::move(c));
}

// Scalars, ids and enums come before the containers at the end, because DictionaryCodec looks up
// its key and value codecs while it is being registered. Keep new element types above the
// containers that hold them.
void RegisterBuiltins() {
    PrimitiveCodec<bool>(PrimitiveType::Boolean, &Primitive::Boolean, [](const Primitive& p) { return p.asBoolean(); });
    PrimitiveCodec<int>(PrimitiveType::Int32, &Primitive::Int32, [](const Primitive& p) { return static_cast<int>(p.asInt32()); });
    PrimitiveCodec<std::int64_t>(PrimitiveType::Int64, &Primitive::Int64, [](const Primitive& p) { return p.asInt64(); });
    PrimitiveCodec<float>(PrimitiveType::Single, &Primitive::Single, [](const Primitive& p) { return p.asSingle(); });
    PrimitiveCodec<double>(PrimitiveType::Double, &Primitive::Double, [](const Primitive& p) { return p.asDouble(); });

    {
        ValueCodec c;
        c.declared = TypeInfo::string();
        c.write = [](SaveWriter& w, const void* o) -> Value { return w.graph().string(*static_cast<const std::string*>(o)); };
        c.read = [](SaveReader& r, const Value& v, void* o) {
            auto& s = *static_cast<std::string*>(o);
            // A null string is read as an empty one, since std::string has no null state.
            if (v.isNull()) {
                s.clear();
                return true;
            }
            if (v.asString() == nullptr) return r.Refuse("expected a string");
            s = v.string();
            return true;
        };
        SetBuiltin<std::string>(std::move(c));
    }
    {
        ValueCodec c;
        c.declared = TypeInfo::primitive(PrimitiveType::DateTime);
        c.write = [](SaveWriter&, const void* o) -> Value {
            return Primitive::DateTimeRaw(static_cast<const DateTime*>(o)->ToBinaryRaw());
        };
        c.read = [](SaveReader& r, const Value& v, void* o) {
            if (!ExpectPrimitive(r, v, PrimitiveType::DateTime)) return false;
            // A raw value that DateTime rejects by throwing becomes a refusal, so the caller gets
            // a reason like for other bad input.
            try {
                *static_cast<DateTime*>(o) = DateTime::FromBinaryRaw(v.primitive().dateTimeRaw());
            } catch (const Exception& e) {
                return r.Refuse(e.what());
            }
            return true;
        };
        SetBuiltin<DateTime>(std::move(c));
    }
    PrimitiveCodec<TimeSpan>(PrimitiveType::TimeSpan, [](TimeSpan t) { return Primitive::TimeSpan(t.Ticks()); },
                             [](const Primitive& p) { return TimeSpan(p.asTimeSpanTicks()); });
    {
        ValueCodec c;
        c.declared = TypeInfo::primitive(PrimitiveType::Decimal);
        c.write = [](SaveWriter&, const void* o) -> Value {
            // Four 32-bit words: the low, middle and high parts of the number, then a word with
            // sign and scale. They are cast between signed and unsigned without changing the bits.
            const auto bits = static_cast<const Decimal*>(o)->GetBits();
            return Primitive::Decimal(nrbf::DecimalBits{static_cast<std::uint32_t>(bits[0]), static_cast<std::uint32_t>(bits[1]),
                                                        static_cast<std::uint32_t>(bits[2]), static_cast<std::uint32_t>(bits[3])});
        };
        c.read = [](SaveReader& r, const Value& v, void* o) {
            if (!ExpectPrimitive(r, v, PrimitiveType::Decimal)) return false;
            const nrbf::DecimalBits b = v.primitive().asDecimal();
            // As with DateTime, an exception from the constructor is turned into a refusal.
            try {
                *static_cast<Decimal*>(o) = Decimal(static_cast<std::int32_t>(b.lo), static_cast<std::int32_t>(b.mid),
                                                    static_cast<std::int32_t>(b.hi), b.negative(),
                                                    static_cast<std::uint8_t>(b.scale()));
            } catch (const Exception& e) {
                return r.Refuse(e.what());
            }
            return true;
        };
        SetBuiltin<Decimal>(std::move(c));
    }
    {
        AllowBuiltin("", "System.Version");
        ValueCodec c;
        c.declared = TypeInfo::cls("System.Version");
        c.write = [](SaveWriter& w, const void* o) -> Value {
            const auto& v = *static_cast<const Version*>(o);
            return w.runtime().Version(v._Major, v._Minor, v._Build, v._Revision);
        };
        c.read = [](SaveReader& r, const Value& v, void* o) {
            auto& version = *static_cast<Version*>(o);
            if (v.isNull()) {
                version = Version();
                return true;
            }
            const ObjectNode* node = ExpectObject(r, v, "System.Version");
            if (node == nullptr) return false;
            // In .NET, -1 marks a build or revision that was not given. A member missing from the
            // file keeps these defaults.
            Version read(0, 0, -1, -1);
            // The chain stops at the first member that is refused; the comma expression at its end
            // assigns the target once the four reads have succeeded, so a failure leaves the old
            // version in place.
            return r.ReadMember(*node, "_Major", read._Major) && r.ReadMember(*node, "_Minor", read._Minor) &&
                   r.ReadMember(*node, "_Build", read._Build) && r.ReadMember(*node, "_Revision", read._Revision) &&
                   ((version = read), true);
        };
        SetBuiltin<Version>(std::move(c));
    }

    TypedIdCodec<FlagID>("FlagID");
    TypedIdCodec<OfferID>("OfferID");
    TypedIdCodec<ProductID>("ProductID");
    TypedIdCodec<PropertyID>("PropertyID");
    TypedIdCodec<SkinID>("SkinID");
    TypedIdCodec<TaskID>("TaskID");
    TypedIdCodec<DialogueID>("DialogueID");
    TypedIdCodec<MinigameID>("MinigameID");

    EnumCodec<eCompetitionType>(GameClass("eCompetitionType"));
    // Passed without GameClass, so no namespace is put in front. The plus sign is how .NET writes
    // the name of a nested type.
    EnumCodec<CompetitionStateComponent::eState>("CompetitionStateComponent+eState");
    EnumCodec<NotificationChannel>(GameClass("NotificationChannel"));
    EnumCodec<PowerupComponentTypes>(GameClass("PowerupComponentTypes"));

    FloatStructCodec<Vec2, 2>(std::string(save_names::kVec2Class), {"X", "Y"},
                              [](const Vec2& v) { return std::array<float, 2>{v.X, v.Y}; },
                              [](const std::array<float, 2>& a) { return Vec2(a[0], a[1]); });
    FloatStructCodec<Vec3, 3>(std::string(save_names::kVec3Class), {"X", "Y", "Z"},
                              [](const Vec3& v) { return std::array<float, 3>{v.X, v.Y, v.Z}; },
                              [](const std::array<float, 3>& a) { return Vec3(a[0], a[1], a[2]); });
    // The names are those in the stored object, underscores included; a changed name would make
    // the bounds of existing saves read as 0.
    FloatStructCodec<Limits, 2>(std::string(save_names::kLimitsClass), {"_min", "_max"},
                                [](const Limits& l) { return std::array<float, 2>{l.min(), l.max()}; },
                                [](const std::array<float, 2>& a) { return Limits(a[0], a[1]); });

    SkinSetCodec();

    // Records of other layers; the classes older files hold are let through so that such a file
    // still loads (the record itself arrives empty until its layer registers a codec).
    PendingRecordCodec<std::shared_ptr<const ICompetitionSettings>>(GameClass("ICompetitionSettings"));
    PendingRecordCodec<std::shared_ptr<const IBattlePassSettings>>(GameClass("IBattlePassSettings"));
    PendingRecordCodec<std::shared_ptr<const IOfferChainSlot>>(GameClass("IOfferChainSlot"));
    PendingRecordCodec<std::shared_ptr<LevelRuntimeBalance>>(GameClass("LevelRuntimeBalance"));
    AllowBuiltin(save_names::kGameLibraryName, GameClass("LevelRuntimeBalance"));
    AllowBuiltin(save_names::kGameLibraryName, GameClass("LevelMutateFlags"));
    // Utility collections older builds stored; no component of this build holds one, so they
    // only need to pass the binder (their members are ignored with the field they stood in).
    AllowBuiltin(save_names::kDictionaryLibraryName, save_names::kSerializableDictionaryClass);
    AllowBuiltin(save_names::kUtilsLibraryName, save_names::kObservedListClass);

    // Registered after the codecs of their element types, which reading and writing a list look up
    // by type.
    SaveCodecs::RegisterList<bool>();
    SaveCodecs::RegisterList<int>();
    SaveCodecs::RegisterList<std::string>();
    SaveCodecs::RegisterList<DateTime>();
    SaveCodecs::RegisterList<std::shared_ptr<const IOfferChainSlot>>();
    DictionaryCodec<PowerupComponentTypes, int>(nrbf::Comparer::Enum);
}

}  // namespace

// Going through TheTable puts the built-ins in place first, so a codec set here replaces a
// built-in one and is not overwritten by it later.
void SaveCodecs::Set(std::type_index type, ValueCodec codec) { TheTable().codecs[type] = std::move(codec); }

// Null when the type has no codec. The pointer stays valid while other types are added, because
// std::unordered_map does not move its elements; a later Set for the same type changes the codec
// behind it.
const ValueCodec* SaveCodecs::Find(std::type_index type) {
    Table& table = TheTable();
    auto it = table.codecs.find(type);
    return it == table.codecs.end() ? nullptr : &it->second;
}

void SaveCodecs::AllowClass(std::string_view librarySimpleName, std::string_view className) {
    TheTable().allowed.emplace(std::string(librarySimpleName), std::string(className));
}

// Library and class have to match as a pair: a class allowed under one library is not thereby
// allowed under another.
bool SaveCodecs::IsAllowedClass(std::string_view librarySimpleName, std::string_view className) {
    const auto& allowed = TheTable().allowed;
    return allowed.find(std::make_pair(std::string(librarySimpleName), std::string(className))) != allowed.end();
}

std::string_view LibrarySimpleName(std::string_view library) {
    const auto comma = library.find(',');
    std::string_view name = comma == std::string_view::npos ? library : library.substr(0, comma);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    return name;
}

// --- Writer and reader ---------------------------------------------------------------------------

nrbf::Value SaveWriter::Write(std::type_index type, const void* object) {
    // A missing codec throws here, whereas SaveReader::Read refuses: on writing the type comes
    // from the program, not from a file.
    const ValueCodec* codec = SaveCodecs::Find(type);
    if (codec == nullptr) throw ArgumentException(std::string("No save codec for ") + type.name());
    return codec->write(*this, object);
}

void SaveWriter::AddMember(nrbf::ObjectNode& node, const std::string& name, std::type_index type, const void* object) {
    const ValueCodec* codec = SaveCodecs::Find(type);
    if (codec == nullptr) throw ArgumentException(std::string("No save codec for ") + type.name());
    Value value = codec->write(*this, object);
    // A null value says nothing about its type, so the codec's declared type is stored with the
    // member.
    if (value.isNull())
        node.add(name, nullptr, codec->declared);
    else
        node.add(name, value);
}

bool SaveReader::Read(std::type_index type, const nrbf::Value& value, void* object) {
    const ValueCodec* codec = SaveCodecs::Find(type);
    if (codec == nullptr) return Refuse(std::string("no save codec for ") + type.name());
    return codec->read(*this, value, object);
}

bool SaveReader::ReadMember(const nrbf::ObjectNode& node, std::string_view name, std::type_index type, void* object) {
    const nrbf::Member* member = node.find(name);
    // A missing member is noted and counts as success, and the target keeps what it held. Callers
    // therefore set their defaults before the call.
    if (member == nullptr) {
        NoteMissing(node.className + "." + std::string(name));
        return true;
    }
    if (!Read(type, member->value, object)) {
        // The innermost member adds its place, and the outer ones find " (in " already there and
        // leave the text alone. For example, "expected a string" becomes "expected a string (in
        // Pair.key)" for the member key of a class Pair.
        if (reason_.find(" (in ") == std::string::npos) reason_ += " (in " + node.className + "." + std::string(name) + ")";
        return false;
    }
    return true;
}

// The first reason is kept because it comes from closest to the bad value; callers further out may
// refuse again in more general words. Returning false lets a codec write "return r.Refuse(...)".
bool SaveReader::Refuse(std::string reason) {
    if (reason_.empty()) reason_ = std::move(reason);
    return false;
}

// Knows the elements just by type and index: element(i) gives the address of the i-th value. The
// codec is looked up once, so even an empty list throws when its element type has none.
nrbf::Value WriteList(SaveWriter& writer, std::type_index elementType, std::size_t count,
                      const std::function<const void*(std::size_t)>& element) {
    const ValueCodec* codec = SaveCodecs::Find(elementType);
    if (codec == nullptr) throw ArgumentException(std::string("No save codec for ") + elementType.name());
    std::vector<Value> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) items.push_back(codec->write(writer, element(i)));
    // Capacity and count are passed separately, as a stored list may have more slots than
    // elements; ReadList goes by the count.
    return writer.runtime().List(codec->declared, std::move(items), nrbf::RuntimeTypes::listCapacity(count),
                                 static_cast<std::int32_t>(count));
}

// Accepts null, a bare array or a List object. append is asked for a slot right before each
// element is read, so a refusal midway leaves the slots handed out so far, including that of the
// refused element.
bool ReadList(SaveReader& reader, const nrbf::Value& value, std::type_index elementType,
              const std::function<void*()>& append) {
    // Null succeeds without a call to append, so the target stays as the caller prepared it.
    if (value.isNull()) return true;
    const nrbf::ArrayNode* items = value.asArray();
    std::size_t size = 0;
    if (items != nullptr) {
        size = items->elements.size();
    } else {
        const ObjectNode* node = ExpectSystemObject(reader, value, "System.Collections.Generic.List`1");
        if (node == nullptr) return false;
        bool ok = true;
        items = OptionalArrayMember(reader, *node, "_items", ok);
        if (!ok) return false;
        // Stays 0 when the file has no "_size", which reads as an empty list.
        std::int32_t declaredSize = 0;
        if (!reader.ReadMember(*node, "_size", declaredSize)) return false;
        const std::size_t capacity = items == nullptr ? 0 : items->elements.size();
        // The item array may be longer than the list: size 3 with 4 slots reads three elements and
        // ignores the last slot, size 5 with 4 slots is refused. The sign is tested first because
        // a negative number would turn into a huge one in the cast.
        if (declaredSize < 0 || static_cast<std::size_t>(declaredSize) > capacity)
            return reader.Refuse("list size " + std::to_string(declaredSize) + " outside its items");
        size = static_cast<std::size_t>(declaredSize);
    }
    // items can be null here, but then the capacity was 0 and the check above let through no size
    // but 0, so the loop body does not run.
    for (std::size_t i = 0; i < size; ++i)
        if (!reader.Read(elementType, items->elements[i], append())) return false;
    return true;
}


}  // namespace qb
