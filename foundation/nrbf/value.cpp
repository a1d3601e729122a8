/*
 * Implements the value tree behind a message: tagged primitives, declared member types, nodes and
 * the graph that owns them. A Primitive keeps its payload as raw bits beside a type tag, and the
 * typed accessors check that tag before they convert back. A Value is null, a primitive or a plain
 * pointer to a node, so it must not be used after its Graph is gone. Declared types flow upwards:
 * an array works out its own type from its shape and element type, and ObjectNode::add uses that
 * when the caller names none.
 */
#include "foundation/nrbf/value.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace qb::nrbf {

namespace {

// Short names for the message that expect throws; the question mark covers a number outside the
// enumeration.
const char* primitiveLabel(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  return "?";
}

// Divides the 96-bit magnitude by 10 in place and returns the remainder.
std::uint32_t divide10(std::uint32_t (&w)[3]) {
  // Long division from the highest word down. The remainder stays below 10, so each quotient fits
  // 32 bits. For {0, 1, 0}, which is 4294967296, the middle word leaves remainder 1, then the low
  // word becomes 429496729 and 6 is returned.
  std::uint64_t rem = 0;
  for (int i = 2; i >= 0; --i) {
    std::uint64_t cur = (rem << 32) | w[i];
    w[i] = static_cast<std::uint32_t>(cur / 10);
    rem = cur % 10;
  }
  return static_cast<std::uint32_t>(rem);
}

// w = w * 10 + digit; false on overflow of 96 bits.
bool multiplyAdd10(std::uint32_t (&w)[3], std::uint32_t digit) {
  // The words run from low to high and the carry never exceeds 9. {4294967295, 0, 0} with digit 5
  // becomes {4294967291, 9, 0}. On overflow w has already been changed, so the caller must drop
  // it.
  std::uint64_t carry = digit;
  for (auto& part : w) {
    std::uint64_t cur = static_cast<std::uint64_t>(part) * 10 + carry;
    part = static_cast<std::uint32_t>(cur);
    carry = cur >> 32;
  }
  return carry == 0;
}

}  // namespace

// Tells the types that have an inline value from Null and String, which are only tags;
// Primitive::Zero relies on this to refuse those two.
bool isValuePrimitive(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::Char:
    case PrimitiveType::Decimal: case PrimitiveType::Double: case PrimitiveType::Int16:
    case PrimitiveType::Int32: case PrimitiveType::Int64: case PrimitiveType::SByte:
    case PrimitiveType::Single: case PrimitiveType::TimeSpan: case PrimitiveType::DateTime:
    case PrimitiveType::UInt16: case PrimitiveType::UInt32: case PrimitiveType::UInt64:
      return true;
    case PrimitiveType::Null: case PrimitiveType::String:
      return false;
  }
  return false;
}

// The views point at string literals and stay valid for the whole run.
std::string_view systemName(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean: return "System.Boolean";
    case PrimitiveType::Byte: return "System.Byte";
    case PrimitiveType::Char: return "System.Char";
    case PrimitiveType::Decimal: return "System.Decimal";
    case PrimitiveType::Double: return "System.Double";
    case PrimitiveType::Int16: return "System.Int16";
    case PrimitiveType::Int32: return "System.Int32";
    case PrimitiveType::Int64: return "System.Int64";
    case PrimitiveType::SByte: return "System.SByte";
    case PrimitiveType::Single: return "System.Single";
    case PrimitiveType::TimeSpan: return "System.TimeSpan";
    case PrimitiveType::DateTime: return "System.DateTime";
    case PrimitiveType::UInt16: return "System.UInt16";
    case PrimitiveType::UInt32: return "System.UInt32";
    case PrimitiveType::UInt64: return "System.UInt64";
    case PrimitiveType::Null: return "System.DBNull";
    case PrimitiveType::String: return "System.String";
  }
  return "System.Object";
}

// ---- DecimalBits ----

std::string DecimalBits::toString() const {
  // Works on a copy, since divide10 consumes the number while it yields digits from the lowest up.
  std::uint32_t w[3] = {lo, mid, hi};
  std::string digits;
  while (w[0] != 0 || w[1] != 0 || w[2] != 0) digits.push_back(static_cast<char>('0' + divide10(w)));
  // Zeros are added at the high end until one digit stands before the point: magnitude 5 with
  // scale 2 becomes 0.05, and a zero with scale 2 becomes 0.00.
  const int sc = scale();
  while (static_cast<int>(digits.size()) <= sc) digits.push_back('0');
  std::string out;
  const bool zero = (lo | mid | hi) == 0;
  // A zero prints without its sign even when the sign flag is set.
  if (negative() && !zero) out.push_back('-');
  for (int i = static_cast<int>(digits.size()) - 1; i >= 0; --i) {
    out.push_back(digits[static_cast<std::size_t>(i)]);
    // The scale is printed in full, so 150 with scale 2 gives 1.50 and keeps its trailing zero.
    if (i == sc && sc > 0) out.push_back('.');
  }
  return out;
}

// Accepts an optional sign and digits with at most one point, so ".5" and "5." pass, while spaces,
// exponents and group separators fail. The result is written only on success; after a false return
// `out` is unchanged.
bool DecimalBits::parse(std::string_view text, DecimalBits& out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  std::uint32_t w[3] = {0, 0, 0};
  int scale = 0;
  bool point = false, anyDigit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // A second point does not match here and fails the digit test below.
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    anyDigit = true;
    if (!multiplyAdd10(w, static_cast<std::uint32_t>(c - '0'))) return false;
    // Counts the digits after the point. More than 28 are refused rather than rounded, even if
    // they are zeros.
    if (point && ++scale > 28) return false;
  }
  // Catches an empty text, a lone sign and a lone point.
  if (!anyDigit) return false;
  out.lo = w[0];
  out.mid = w[1];
  out.hi = w[2];
  // The scale sits from bit 16 up and the sign in bit 31: "-1.50" gives lo 150 and flags
  // 0x80020000.
  out.flags = (static_cast<std::uint32_t>(scale) << 16) | (neg ? 0x80000000u : 0u);
  return true;
}

// ---- Primitive ----

Primitive Primitive::Boolean(bool v) { return {PrimitiveType::Boolean, v ? 1u : 0u}; }
Primitive Primitive::Byte(std::uint8_t v) { return {PrimitiveType::Byte, v}; }
// Signed values pass through the unsigned type of the same width, so the upper bits stay zero: -1
// is stored as 0xFF, not as 64 set bits. Int16 and Int32 do the same.
Primitive Primitive::SByte(std::int8_t v) { return {PrimitiveType::SByte, static_cast<std::uint8_t>(v)}; }
Primitive Primitive::Char(char16_t v) { return {PrimitiveType::Char, v}; }
Primitive Primitive::Int16(std::int16_t v) { return {PrimitiveType::Int16, static_cast<std::uint16_t>(v)}; }
Primitive Primitive::UInt16(std::uint16_t v) { return {PrimitiveType::UInt16, v}; }
Primitive Primitive::Int32(std::int32_t v) { return {PrimitiveType::Int32, static_cast<std::uint32_t>(v)}; }
Primitive Primitive::UInt32(std::uint32_t v) { return {PrimitiveType::UInt32, v}; }
Primitive Primitive::Int64(std::int64_t v) { return {PrimitiveType::Int64, static_cast<std::uint64_t>(v)}; }
Primitive Primitive::UInt64(std::uint64_t v) { return {PrimitiveType::UInt64, v}; }
Primitive Primitive::Single(float v) { return {PrimitiveType::Single, std::bit_cast<std::uint32_t>(v)}; }
Primitive Primitive::Double(double v) { return {PrimitiveType::Double, std::bit_cast<std::uint64_t>(v)}; }
Primitive Primitive::Decimal(DecimalBits v) {
  // The first word holds lo and mid, the second hi and flags; asDecimal must unpack them in the
  // same layout.
  return {PrimitiveType::Decimal, v.lo | (static_cast<std::uint64_t>(v.mid) << 32),
          v.hi | (static_cast<std::uint64_t>(v.flags) << 32)};
}
Primitive Primitive::TimeSpan(std::int64_t ticks) { return {PrimitiveType::TimeSpan, static_cast<std::uint64_t>(ticks)}; }
Primitive Primitive::DateTime(std::int64_t ticks, DateTimeKind kind) {
  // Ticks take the low 62 bits and the kind the top two. The mask keeps the sign bits of negative
  // ticks from spilling into the kind.
  return {PrimitiveType::DateTime, (static_cast<std::uint64_t>(ticks) & 0x3FFFFFFFFFFFFFFFull) |
                                       (static_cast<std::uint64_t>(kind) << 62)};
}
// Keeps the word untouched, including a top-bit value of 3, which DateTime could not rebuild from
// the ticks and kind that the accessors report.
Primitive Primitive::DateTimeRaw(std::uint64_t data) { return {PrimitiveType::DateTime, data}; }
Primitive Primitive::Zero(PrimitiveType type) {
  if (!isValuePrimitive(type)) throw Error("nrbf: no default value for a non-value primitive type");
  return {type, 0};
}

// The tag must match exactly, as nothing is widened or converted: asInt32 on an Int16 value
// throws.
void Primitive::expect(PrimitiveType t) const {
  if (type_ != t) throw Error(std::string("nrbf: ") + primitiveLabel(t) + " asked of a " + primitiveLabel(type_) + " value");
}

bool Primitive::asBoolean() const { expect(PrimitiveType::Boolean); return bits_ != 0; }
std::uint8_t Primitive::asByte() const { expect(PrimitiveType::Byte); return static_cast<std::uint8_t>(bits_); }
// Narrowing to the signed type brings the sign back, so a stored 0xFF reads as -1.
std::int8_t Primitive::asSByte() const { expect(PrimitiveType::SByte); return static_cast<std::int8_t>(bits_); }
char16_t Primitive::asChar() const { expect(PrimitiveType::Char); return static_cast<char16_t>(bits_); }
std::int16_t Primitive::asInt16() const { expect(PrimitiveType::Int16); return static_cast<std::int16_t>(bits_); }
std::uint16_t Primitive::asUInt16() const { expect(PrimitiveType::UInt16); return static_cast<std::uint16_t>(bits_); }
std::int32_t Primitive::asInt32() const { expect(PrimitiveType::Int32); return static_cast<std::int32_t>(bits_); }
std::uint32_t Primitive::asUInt32() const { expect(PrimitiveType::UInt32); return static_cast<std::uint32_t>(bits_); }
std::int64_t Primitive::asInt64() const { expect(PrimitiveType::Int64); return static_cast<std::int64_t>(bits_); }
std::uint64_t Primitive::asUInt64() const { expect(PrimitiveType::UInt64); return bits_; }
float Primitive::asSingle() const { expect(PrimitiveType::Single); return std::bit_cast<float>(static_cast<std::uint32_t>(bits_)); }
double Primitive::asDouble() const { expect(PrimitiveType::Double); return std::bit_cast<double>(bits_); }
DecimalBits Primitive::asDecimal() const {
  expect(PrimitiveType::Decimal);
  return {static_cast<std::uint32_t>(bits_), static_cast<std::uint32_t>(bits_ >> 32),
          static_cast<std::uint32_t>(extra_), static_cast<std::uint32_t>(extra_ >> 32)};
}
std::int64_t Primitive::asTimeSpanTicks() const { expect(PrimitiveType::TimeSpan); return static_cast<std::int64_t>(bits_); }
std::int64_t Primitive::dateTimeTicks() const {
  expect(PrimitiveType::DateTime);
  return static_cast<std::int64_t>(bits_ & 0x3FFFFFFFFFFFFFFFull);
}
DateTimeKind Primitive::dateTimeKind() const {
  expect(PrimitiveType::DateTime);
  // .NET marks local times that fall in a DST overlap with 3; they are still local.
  return (bits_ >> 62) == 1 ? DateTimeKind::Utc : (bits_ >> 62) == 0 ? DateTimeKind::Unspecified : DateTimeKind::Local;
}
// The full word with both kind bits, for writing the value back exactly as it was.
std::uint64_t Primitive::dateTimeRaw() const { expect(PrimitiveType::DateTime); return bits_; }

// ---- TypeInfo ----

TypeInfo TypeInfo::primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
// Where no primitive type applies, PrimitiveType::Null fills the field.
TypeInfo TypeInfo::string() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
TypeInfo TypeInfo::object() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
// The library decides the kind: without one the class counts as a runtime class, so leaving it out
// for a class of another library would type the member wrongly.
TypeInfo TypeInfo::cls(std::string className, std::string library) {
  if (library.empty()) return {BinaryType::SystemClass, PrimitiveType::Null, std::move(className), {}};
  return {BinaryType::Class, PrimitiveType::Null, std::move(className), std::move(library)};
}
TypeInfo TypeInfo::objectArray() { return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}}; }
TypeInfo TypeInfo::stringArray() { return {BinaryType::StringArray, PrimitiveType::Null, {}, {}}; }
TypeInfo TypeInfo::primitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }

std::string TypeInfo::typeName() const {
  switch (binaryType) {
    case BinaryType::Primitive: return std::string(systemName(primitiveType));
    case BinaryType::String: return "System.String";
    case BinaryType::Object: return "System.Object";
    // An array of classes is also described by a class name, which then already contains its
    // brackets.
    case BinaryType::SystemClass: case BinaryType::Class: return className;
    case BinaryType::ObjectArray: return "System.Object[]";
    case BinaryType::StringArray: return "System.String[]";
    case BinaryType::PrimitiveArray: return std::string(systemName(primitiveType)) + "[]";
  }
  return {};
}

std::string_view TypeInfo::libraryName() const {
  // For a Class the view points into this object's own string and must not outlive it.
  return binaryType == BinaryType::Class ? std::string_view(library) : kRuntimeLibrary;
}

// ---- Value ----

Value::Value(Node* n) {
  // A null pointer leaves the default null state, so a Value never holds a null node pointer.
  if (n != nullptr) v_ = n;
}

// Throws for null as well as for a node, so test isPrimitive first where either may occur.
const Primitive& Value::primitive() const {
  if (!isPrimitive()) throw Error("nrbf: a primitive was expected");
  return std::get<1>(v_);
}

// The kind is checked before the cast. Another kind of node gives nullptr, which lets callers
// probe one type after the other; string() is the variant that throws.
StringNode* Value::asString() const {
  Node* n = node();
  return n != nullptr && n->kind() == NodeKind::String ? static_cast<StringNode*>(n) : nullptr;
}
ObjectNode* Value::asObject() const {
  Node* n = node();
  return n != nullptr && n->kind() == NodeKind::Object ? static_cast<ObjectNode*>(n) : nullptr;
}
ArrayNode* Value::asArray() const {
  Node* n = node();
  return n != nullptr && n->kind() == NodeKind::Array ? static_cast<ArrayNode*>(n) : nullptr;
}
const std::string& Value::string() const {
  const StringNode* s = asString();
  if (s == nullptr) throw Error("nrbf: a string was expected");
  return s->value;
}

// ---- ObjectNode ----

namespace {

// Derives a member's type from its value. Null carries no type, so it ends in an error and needs
// the overload of add that takes one.
TypeInfo typeOfValue(const Value& v) {
  if (v.isPrimitive()) return TypeInfo::primitive(v.primitive().type());
  if (v.asString() != nullptr) return TypeInfo::string();
  if (const ObjectNode* o = v.asObject()) return TypeInfo::cls(o->className, o->library);
  if (const ArrayNode* a = v.asArray()) return a->memberType();
  throw WriteError("nrbf: a null member needs its declared type");
}

}  // namespace

ObjectNode& ObjectNode::add(std::string name, Value value) {
  // Runs before the member is stored, so a failure leaves the object as it was.
  TypeInfo type = typeOfValue(value);
  members.push_back({std::move(name), std::move(type), value});
  return *this;
}

// Stores the declared type without comparing it with the value. Use it for nulls and for members
// declared more broadly than their content, such as an object member holding an Int32.
ObjectNode& ObjectNode::add(std::string name, Value value, TypeInfo type) {
  members.push_back({std::move(name), std::move(type), value});
  return *this;
}

// Linear search by exact name. Since add accepts repeated names, the first of several wins.
const Member* ObjectNode::find(std::string_view name) const {
  for (const Member& m : members)
    if (m.name == name) return &m;
  return nullptr;
}

Member* ObjectNode::find(std::string_view name) {
  for (Member& m : members)
    if (m.name == name) return &m;
  return nullptr;
}

const Value& ObjectNode::get(std::string_view name) const {
  const Member* m = find(name);
  // Only a missing member is an error; one that is present but null comes back as a null Value.
  if (m == nullptr) throw Error("nrbf: " + className + " has no member " + std::string(name));
  return m->value;
}

// ---- ArrayNode ----

std::string ArrayNode::typeName() const {
  std::string name = elementType.typeName();
  switch (shape) {
    // The element name of a jagged array already ends in brackets: "System.Int32[]" becomes
    // "System.Int32[][]".
    case ArrayShape::Single: case ArrayShape::Jagged: return name + "[]";
    case ArrayShape::SingleOffset: case ArrayShape::JaggedOffset: return name + "[*]";
    case ArrayShape::Rectangular: case ArrayShape::RectangularOffset:
      name.push_back('[');
      // One comma fewer than there are dimensions, so three lengths give "[,,]".
      for (std::size_t i = 1; i < lengths.size(); ++i) name.push_back(',');
      name.push_back(']');
      return name;
  }
  return name;
}

TypeInfo ArrayNode::memberType() const {
  // Only plain one-dimensional arrays can have one of the compact array types; other shapes are
  // always described as classes.
  if (shape == ArrayShape::Single) {
    switch (elementType.binaryType) {
      case BinaryType::Primitive:
        // Decimal, DateTime and TimeSpan are no primitives of the runtime: their arrays are classes.
        if (elementType.primitiveType != PrimitiveType::Decimal && elementType.primitiveType != PrimitiveType::DateTime &&
            elementType.primitiveType != PrimitiveType::TimeSpan)
          return TypeInfo::primitiveArray(elementType.primitiveType);
        break;
      case BinaryType::String: return TypeInfo::stringArray();
      case BinaryType::Object: return TypeInfo::objectArray();
      default: break;
    }
  }
  // Named after the array but placed in the element's library: an array of Game.Flag becomes class
  // "Game.Flag[]" in the library of Game.Flag.
  return TypeInfo::cls(typeName(), std::string(elementType.libraryName()));
}

// ---- Graph ----

StringNode* Graph::string(std::string value) {
  auto node = std::make_unique<StringNode>(std::move(value));
  // Taken before the move, which empties `node`. Nodes are allocated singly, so the pointer stays
  // good as the graph grows.
  StringNode* raw = node.get();
  nodes_.push_back(std::move(node));
  return raw;
}

ObjectNode* Graph::object(std::string className, std::string library) {
  auto node = std::make_unique<ObjectNode>(std::move(className), std::move(library));
  ObjectNode* raw = node.get();
  nodes_.push_back(std::move(node));
  return raw;
}

ObjectNode* Graph::valueObject(std::string className, std::string library) {
  ObjectNode* o = object(std::move(className), std::move(library));
  // The flag is the only difference from object(); it marks structs and enums, such as the
  // key/value pairs of a dictionary.
  o->valueType = true;
  return o;
}

namespace {

// "X[]", "X[,]" and "X[*]" name arrays; "Pair`2[[A],[B]]" ends in brackets too but is generic.
bool isArrayTypeName(std::string_view name) {
  if (name.empty() || name.back() != ']') return false;
  // Looking at the last bracket pair is enough: in "Pair`2[[A],[B]]" it encloses B, so the name is
  // no array, while "Pair`2[[A],[B]][]" ends in an empty pair and is one.
  const std::size_t open = name.rfind('[');
  for (std::size_t i = open + 1; i + 1 < name.size(); ++i)
    if (name[i] != ',' && name[i] != '*') return false;
  return true;
}

}  // namespace

ArrayNode* Graph::array(TypeInfo elementType, std::vector<Value> elements) {
  auto node = std::make_unique<ArrayNode>();
  ArrayNode* a = node.get();
  // Must be worked out before elementType is moved away below. Array elements show either as a
  // built-in array type or as a class whose name ends in array brackets.
  const bool elementIsArray =
      elementType.binaryType == BinaryType::ObjectArray || elementType.binaryType == BinaryType::StringArray ||
      elementType.binaryType == BinaryType::PrimitiveArray ||
      ((elementType.binaryType == BinaryType::Class || elementType.binaryType == BinaryType::SystemClass) &&
       isArrayTypeName(elementType.className));
  a->shape = elementIsArray ? ArrayShape::Jagged : ArrayShape::Single;
  // Reads the size while `elements` is still filled; after the move below it could no longer be
  // relied on.
  a->lengths = {static_cast<std::int32_t>(elements.size())};
  a->elementType = std::move(elementType);
  a->elements = std::move(elements);
  nodes_.push_back(std::move(node));
  return a;
}

// Takes lengths and elements as given. The caller supplies one element per cell, so lengths {2, 3}
// go with six elements in a single flat vector.
ArrayNode* Graph::rectangularArray(TypeInfo elementType, std::vector<std::int32_t> lengths, std::vector<Value> elements) {
  auto node = std::make_unique<ArrayNode>();
  ArrayNode* a = node.get();
  a->shape = ArrayShape::Rectangular;
  a->lengths = std::move(lengths);
  a->elementType = std::move(elementType);
  a->elements = std::move(elements);
  nodes_.push_back(std::move(node));
  return a;
}

}  // namespace qb::nrbf
