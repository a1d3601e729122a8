/*
 * Composes .NET runtime objects out of graph nodes, naming each generic type from the text that
 * qualifiedName gives for its arguments. The nodes belong to the graph handed to the constructor,
 * and the pointers returned here do not own them. Comparers and empty arrays are cached under
 * their type text, so later calls with the same type get the same node. Capacities and hash sizes
 * are written as passed in; listCapacity and hashSize compute fitting numbers for the caller
 * beforehand.
 */
#include "foundation/nrbf/runtime_types.h"

#include <array>

namespace qb::nrbf {

namespace {

// Must stay in ascending order, because getPrime returns the first entry that is large enough.
constexpr std::array<std::int32_t, 72> kPrimes = {
    3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521, 631, 761, 919, 1103,
    1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143, 14591, 17519, 21023, 25229,
    30293, 36353, 43627, 52361, 62851, 75431, 90523, 108631, 130363, 156437, 187751, 225307, 270371, 324449,
    389357, 467237, 560689, 672827, 807403, 968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899,
    4166287, 4999559, 5999471, 7199369};

// Trial division by odd numbers up to the square root. The 64-bit divisor keeps d * d from
// overflowing for the 31-bit candidates getPrime passes.
bool isPrime(std::int64_t n) {
  if ((n & 1) == 0) return n == 2;
  for (std::int64_t d = 3; d * d <= n; d += 2)
    if (n % d == 0) return false;
  return true;
}

// The runtime's HashHelpers.GetPrime.
std::int64_t getPrime(std::int64_t min) {
  for (std::int32_t p : kPrimes)
    if (p >= min) return p;
  // Past the table only odd candidates are tried, and a prime that is one above a multiple of 101
  // is passed over.
  for (std::int64_t i = min | 1; i < 0x7FFFFFFF; i += 2)
    if (isPrime(i) && (i - 1) % 101 != 0) return i;
  return min;
}

}  // namespace

std::string qualifiedName(const TypeInfo& type) {
  std::string name = type.typeName();
  name.append(", ");
  // Only a Class carries its own library; primitives, strings, system classes and the built-in
  // array types all get the runtime library.
  if (type.binaryType == BinaryType::Class) name.append(type.library);
  else name.append(kMscorlib);
  return name;
}

ObjectNode* RuntimeTypes::Version(std::int32_t major, std::int32_t minor, std::int32_t build, std::int32_t revision) {
  ObjectNode* v = graph_.object("System.Version");
  v->add("_Major", Primitive::Int32(major))
      .add("_Minor", Primitive::Int32(minor))
      .add("_Build", Primitive::Int32(build))
      .add("_Revision", Primitive::Int32(revision));
  return v;
}

ObjectNode* RuntimeTypes::Enum(std::string className, std::string library, Primitive value) {
  ObjectNode* e = graph_.valueObject(std::move(className), std::move(library));
  // The member's declared type is taken from the primitive, so the value must already have the
  // enum's underlying type, such as Primitive::Byte for a byte enum.
  e->add("value__", value);
  return e;
}

ObjectNode* RuntimeTypes::List(const TypeInfo& elementType, std::vector<Value> items, std::int32_t capacity,
                               std::int32_t version, Value padding) {
  // Compared in 64 bits; a negative capacity is refused here too, since a size is at least 0.
  if (capacity < static_cast<std::int64_t>(items.size())) throw WriteError("nrbf: list capacity below its size");
  // Taken before the resize below: 3 items with capacity 4 give an array of 4 slots but a _size of
  // 3.
  const auto size = static_cast<std::int32_t>(items.size());
  ArrayNode* itemArray = nullptr;
  if (capacity == 0) {
    itemArray = emptyArray(elementType);
  } else {
    // Slots of a primitive array cannot be null, so a null padding becomes the zero of the element
    // type.
    if (padding.isNull() && elementType.binaryType == BinaryType::Primitive) padding = Primitive::Zero(elementType.primitiveType);
    items.resize(static_cast<std::size_t>(capacity), padding);
    itemArray = graph_.array(elementType, std::move(items));
  }
  ObjectNode* list = graph_.object("System.Collections.Generic.List`1[[" + qualifiedName(elementType) + "]]");
  list->add("_items", itemArray).add("_size", Primitive::Int32(size)).add("_version", Primitive::Int32(version));
  return list;
}

ObjectNode* RuntimeTypes::Dictionary(const TypeInfo& keyType, const TypeInfo& valueType,
                                     std::vector<std::pair<Value, Value>> entries, std::int32_t version,
                                     std::int32_t hashSize, Comparer comparerKind) {
  const std::string args = "[[" + qualifiedName(keyType) + "],[" + qualifiedName(valueType) + "]]";
  ObjectNode* d = graph_.object("System.Collections.Generic.Dictionary`2" + args);
  ObjectNode* c = comparer(keyType, comparerKind);
  d->add("Version", Primitive::Int32(version)).add("Comparer", c).add("HashSize", Primitive::Int32(hashSize));
  if (!entries.empty()) {
    const std::string pairName = "System.Collections.Generic.KeyValuePair`2" + args;
    std::vector<Value> pairs;
    pairs.reserve(entries.size());
    for (auto& [key, value] : entries) {
      ObjectNode* kv = graph_.valueObject(pairName);
      // The declared types are passed explicitly because add cannot derive one from a null value
      // and would throw.
      kv->add("key", key, keyType).add("value", value, valueType);
      pairs.emplace_back(kv);
    }
    d->add("KeyValuePairs", graph_.array(TypeInfo::cls(pairName), std::move(pairs)));
  }
  return d;
}

ObjectNode* RuntimeTypes::HashSet(const TypeInfo& elementType, std::vector<Value> elements, std::int32_t version,
                                  std::int32_t capacity, Comparer comparerKind) {
  ObjectNode* h =
      graph_.object("System.Collections.Generic.HashSet`1[[" + qualifiedName(elementType) + "]]", std::string(kSystemCore));
  h->add("Version", Primitive::Int32(version))
      .add("Comparer", comparer(elementType, comparerKind))
      .add("Capacity", Primitive::Int32(capacity));
  if (!elements.empty()) h->add("Elements", graph_.array(elementType, std::move(elements)));
  return h;
}

// Doubles from 4 until the count fits: 1 gives 4, 5 gives 8, 9 gives 16.
std::int32_t RuntimeTypes::listCapacity(std::size_t count) {
  if (count == 0) return 0;
  std::int64_t cap = 4;
  while (cap < static_cast<std::int64_t>(count)) cap *= 2;
  return static_cast<std::int32_t>(cap);
}

// Starts at the smallest table prime and grows to the first prime not below twice the size: 3
// elements give 3, 4 give 7 (from 6), 8 give 17 (from 14).
std::int32_t RuntimeTypes::hashSize(std::size_t count) {
  if (count == 0) return 0;
  std::int64_t size = getPrime(0);
  while (static_cast<std::int64_t>(count) > size) size = getPrime(2 * size);
  return static_cast<std::int32_t>(size);
}

// Auto never picks the Enum comparer: an enum key type is a class here and would get Object, so
// callers with enum keys must ask for Enum.
ObjectNode* RuntimeTypes::comparer(const TypeInfo& keyType, Comparer kind) {
  if (kind == Comparer::Auto) {
    const bool builtIn = keyType.binaryType == BinaryType::Primitive || keyType.binaryType == BinaryType::String;
    kind = builtIn ? Comparer::Generic : Comparer::Object;
  }
  const char* base = kind == Comparer::Enum     ? "System.Collections.Generic.EnumEqualityComparer`1"
                     : kind == Comparer::Object ? "System.Collections.Generic.ObjectEqualityComparer`1"
                                                : "System.Collections.Generic.GenericEqualityComparer`1";
  std::string name = std::string(base) + "[[" + qualifiedName(keyType) + "]]";
  auto it = comparers_.find(name);
  if (it != comparers_.end()) return it->second;
  ObjectNode* c = graph_.object(name);
  comparers_.emplace(std::move(name), c);
  return c;
}

// The node is shared by the empty lists of one element type, so adding elements to it would show
// up in all of them.
ArrayNode* RuntimeTypes::emptyArray(const TypeInfo& elementType) {
  const std::string key = qualifiedName(elementType);
  auto it = emptyArrays_.find(key);
  if (it != emptyArrays_.end()) return it->second;
  ArrayNode* a = graph_.array(elementType);
  emptyArrays_.emplace(key, a);
  return a;
}

}  // namespace qb::nrbf
