#pragma once
// Runtime-library values as .NET's BinaryFormatter (Mono's mscorlib) writes them: System.Version,
// enums, List`1, Dictionary`2 through its ISerializable form and HashSet`1 (System.Core in Mono).
// Built into a graph; one RuntimeTypes per graph shares what the runtime shares between instances
// (the default equality comparers and the empty item array of empty lists).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/nrbf/value.h"

namespace qb::nrbf {

/// Full name of the runtime library as it appears inside generic arguments.
inline constexpr std::string_view kMscorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
/// The library of HashSet`1 in Mono.
inline constexpr std::string_view kSystemCore = "System.Core, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

/// "Name, Library" of a declared type, as generic arguments spell it ("System.Int32, mscorlib, ...").
std::string qualifiedName(const TypeInfo& type);

/// Which default equality comparer a dictionary or hash set keeps.
enum class Comparer : std::uint8_t {
  Auto,     ///< GenericEqualityComparer for primitives and strings, ObjectEqualityComparer for classes
  Generic,  ///< GenericEqualityComparer`1 (types implementing IEquatable<T>)
  Enum,     ///< EnumEqualityComparer`1 (enum keys)
  Object,   ///< ObjectEqualityComparer`1
};

class RuntimeTypes {
 public:
  explicit RuntimeTypes(Graph& graph) : graph_(graph) {}

  /// System.Version; a part not given is -1.
  ObjectNode* Version(std::int32_t major, std::int32_t minor, std::int32_t build = -1, std::int32_t revision = -1);
  /// An enum value: a value-type object of the enum's class holding its underlying value as value__.
  ObjectNode* Enum(std::string className, std::string library, Primitive value);

  /// List`1 of the element type (as a member of that type is typed): _items of `capacity` slots
  /// (items, then `padding`, which defaults to null or the primitive zero), _size, _version.
  ObjectNode* List(const TypeInfo& elementType, std::vector<Value> items, std::int32_t capacity, std::int32_t version,
                   Value padding = {});
  /// Dictionary`2 through its serialised form: Version, Comparer, HashSize and, when not empty,
  /// KeyValuePairs (an array of KeyValuePair`2 in entry order).
  ObjectNode* Dictionary(const TypeInfo& keyType, const TypeInfo& valueType, std::vector<std::pair<Value, Value>> entries,
                         std::int32_t version, std::int32_t hashSize, Comparer comparer = Comparer::Auto);
  /// HashSet`1 through its serialised form: Version, Comparer, Capacity and, when not empty, Elements.
  ObjectNode* HashSet(const TypeInfo& elementType, std::vector<Value> elements, std::int32_t version,
                      std::int32_t capacity, Comparer comparer = Comparer::Auto);

  /// The capacity of a List`1 after `count` Add calls on an empty list.
  static std::int32_t listCapacity(std::size_t count);
  /// The bucket count (HashSize, Capacity) of a Dictionary`2 or HashSet`1 after `count` adds.
  static std::int32_t hashSize(std::size_t count);

 private:
  ObjectNode* comparer(const TypeInfo& keyType, Comparer kind);
  ArrayNode* emptyArray(const TypeInfo& elementType);

  Graph& graph_;
  std::map<std::string, ObjectNode*> comparers_;
  std::map<std::string, ArrayNode*> emptyArrays_;
};

}  // namespace qb::nrbf
