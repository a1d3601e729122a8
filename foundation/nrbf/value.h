#pragma once
// The value tree of one MS-NRBF message: strings, objects and arrays owned by a Graph, joined by
// Values (null, an inline primitive or a node). Nodes may be shared and may form cycles.
// The tree keeps everything the writer needs to lay the message out as .NET's BinaryFormatter does:
// member type information, array shapes and which objects are value types (written inline).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qb::nrbf {

/// Base of every error this library raises.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A message that cannot be read: truncated, malformed, over a limit or holding a refused class.
class ReadError : public Error {
 public:
  using Error::Error;
};

/// A value tree that cannot be written (a slot whose value does not fit its type, a bad array shape).
class WriteError : public Error {
 public:
  using Error::Error;
};

/// [MS-NRBF] PrimitiveTypeEnumeration.
enum class PrimitiveType : std::uint8_t {
  Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
  SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
  Null = 17, String = 18,
};

/// [MS-NRBF] BinaryTypeEnumeration: how a member or an array element is typed.
enum class BinaryType : std::uint8_t {
  Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5, StringArray = 6,
  PrimitiveArray = 7,
};

/// [MS-NRBF] BinaryArrayTypeEnumeration.
enum class ArrayShape : std::uint8_t {
  Single = 0, Jagged = 1, Rectangular = 2, SingleOffset = 3, JaggedOffset = 4, RectangularOffset = 5,
};

/// DateTime kind, as .NET keeps it in the top two bits of the 64-bit date data.
enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

/// The empty library name stands for the runtime library (mscorlib): its classes are system classes.
inline constexpr std::string_view kRuntimeLibrary{};

/// True for the primitive types the format can hold in a member or array (not Null, not String).
bool isValuePrimitive(PrimitiveType type);
/// .NET name of a primitive type ("System.Int32").
std::string_view systemName(PrimitiveType type);

/// .NET decimal as the runtime keeps it: a 96-bit magnitude, scale (bits 16..23 of flags) and sign
/// (bit 31 of flags). The format carries its text form; parse and format follow .NET (scale kept).
struct DecimalBits {
  std::uint32_t lo = 0, mid = 0, hi = 0, flags = 0;
  int scale() const { return static_cast<int>((flags >> 16) & 0xFF); }
  bool negative() const { return (flags & 0x80000000u) != 0; }
  /// Text as .NET's invariant ToString writes it ("1.10", "-0.0010", "0" for negative zero).
  std::string toString() const;
  /// Parses "[-+]digits[.digits]"; nullopt-like failure is reported by returning false.
  static bool parse(std::string_view text, DecimalBits& out);
  friend bool operator==(const DecimalBits&, const DecimalBits&) = default;
};

/// One primitive value with its format type. Accessors throw Error when asked for another type.
class Primitive {
 public:
  static Primitive Boolean(bool v);
  static Primitive Byte(std::uint8_t v);
  static Primitive SByte(std::int8_t v);
  static Primitive Char(char16_t v);
  static Primitive Int16(std::int16_t v);
  static Primitive UInt16(std::uint16_t v);
  static Primitive Int32(std::int32_t v);
  static Primitive UInt32(std::uint32_t v);
  static Primitive Int64(std::int64_t v);
  static Primitive UInt64(std::uint64_t v);
  static Primitive Single(float v);
  static Primitive Double(double v);
  static Primitive Decimal(DecimalBits v);
  /// Ticks of 100 ns.
  static Primitive TimeSpan(std::int64_t ticks);
  /// Ticks of 100 ns since 0001-01-01 (62 bits) and the kind.
  static Primitive DateTime(std::int64_t ticks, DateTimeKind kind);
  /// The raw 64-bit date data (kind in the top two bits).
  static Primitive DateTimeRaw(std::uint64_t data);
  /// The default value of a type (false, 0, 0.0, zero ticks).
  static Primitive Zero(PrimitiveType type);

  PrimitiveType type() const { return type_; }
  bool asBoolean() const;
  std::uint8_t asByte() const;
  std::int8_t asSByte() const;
  char16_t asChar() const;
  std::int16_t asInt16() const;
  std::uint16_t asUInt16() const;
  std::int32_t asInt32() const;
  std::uint32_t asUInt32() const;
  std::int64_t asInt64() const;
  std::uint64_t asUInt64() const;
  float asSingle() const;
  double asDouble() const;
  DecimalBits asDecimal() const;
  std::int64_t asTimeSpanTicks() const;
  std::int64_t dateTimeTicks() const;
  DateTimeKind dateTimeKind() const;
  std::uint64_t dateTimeRaw() const;
  /// The value's bits as stored (little-endian payload for fixed-size types).
  std::uint64_t bits() const { return bits_; }

  /// Same type and same bits (so NaN equals the same NaN).
  friend bool operator==(const Primitive& a, const Primitive& b) {
    return a.type_ == b.type_ && a.bits_ == b.bits_ && a.extra_ == b.extra_;
  }

 private:
  Primitive(PrimitiveType t, std::uint64_t bits, std::uint64_t extra = 0) : type_(t), bits_(bits), extra_(extra) {}
  void expect(PrimitiveType t) const;
  PrimitiveType type_;
  std::uint64_t bits_;
  std::uint64_t extra_;  // decimal: hi | flags << 32
};

/// Type information of a member or of an array's elements ([MS-NRBF] MemberTypeInfo entry).
struct TypeInfo {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitiveType = PrimitiveType::Null;  ///< Primitive and PrimitiveArray
  std::string className;                              ///< SystemClass and Class
  std::string library;                                ///< Class only: the library's full name

  static TypeInfo primitive(PrimitiveType p);
  static TypeInfo string();
  static TypeInfo object();
  /// A class: a system class when the library is the runtime library (empty), else a library class.
  static TypeInfo cls(std::string className, std::string library = {});
  static TypeInfo objectArray();
  static TypeInfo stringArray();
  static TypeInfo primitiveArray(PrimitiveType p);

  /// .NET name of the type ("System.Int32", "Game.OfferID", "System.String[]").
  std::string typeName() const;
  /// The library that names this type: the class's library, else the runtime library.
  std::string_view libraryName() const;
  friend bool operator==(const TypeInfo&, const TypeInfo&) = default;
};

enum class NodeKind : std::uint8_t { String, Object, Array };

class Node;
class StringNode;
class ObjectNode;
class ArrayNode;

/// One slot of the tree: null, an inline primitive or a node owned by a Graph.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(Primitive p) : v_(p) {}
  Value(Node* n);

  bool isNull() const { return v_.index() == 0; }
  bool isPrimitive() const { return v_.index() == 1; }
  bool isNode() const { return v_.index() == 2; }
  /// Throws Error when the value is not a primitive.
  const Primitive& primitive() const;
  Node* node() const { return isNode() ? std::get<2>(v_) : nullptr; }
  /// The node as a string, object or array; nullptr when it is something else.
  StringNode* asString() const;
  ObjectNode* asObject() const;
  ArrayNode* asArray() const;
  /// The text of a string node; throws Error when the value is not a string.
  const std::string& string() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::monostate, Primitive, Node*> v_;
};

class Node {
 public:
  virtual ~Node() = default;
  NodeKind kind() const { return kind_; }

 protected:
  explicit Node(NodeKind k) : kind_(k) {}

 private:
  NodeKind kind_;
};

class StringNode final : public Node {
 public:
  explicit StringNode(std::string v) : Node(NodeKind::String), value(std::move(v)) {}
  std::string value;  ///< UTF-8
};

struct Member {
  std::string name;
  TypeInfo type;
  Value value;
};

class ObjectNode final : public Node {
 public:
  ObjectNode(std::string cls, std::string lib) : Node(NodeKind::Object), className(std::move(cls)), library(std::move(lib)) {}

  std::string className;  ///< full name, namespace included ("Game.OfferID")
  std::string library;    ///< library full name; empty for the runtime library
  /// A value type (struct, enum): written inline, without an id of its own, wherever its slot
  /// is typed with a class; in an Object slot it is boxed and written as a referenced record.
  bool valueType = false;
  std::vector<Member> members;

  /// Appends a member typed after its value (the value's own class for objects); a null needs a type.
  ObjectNode& add(std::string name, Value value);
  ObjectNode& add(std::string name, Value value, TypeInfo type);
  const Member* find(std::string_view name) const;
  Member* find(std::string_view name);
  /// The member's value; throws Error when there is no such member.
  const Value& get(std::string_view name) const;
};

class ArrayNode final : public Node {
 public:
  ArrayNode() : Node(NodeKind::Array) {}

  ArrayShape shape = ArrayShape::Single;
  std::vector<std::int32_t> lengths;      ///< one per rank
  std::vector<std::int32_t> lowerBounds;  ///< offset shapes only
  TypeInfo elementType;
  std::vector<Value> elements;  ///< row-major

  /// .NET name of the array type ("Entitas.IComponent[][]", "System.Int32[,]").
  std::string typeName() const;
  /// The type information a member holding this array gets ("Game.Color[]" as a class, int[] as a primitive array).
  TypeInfo memberType() const;
};

/// Owns the nodes of one message. Move-only; nodes stay where they are for the graph's life.
class Graph {
 public:
  Graph() = default;
  Graph(Graph&&) noexcept = default;
  Graph& operator=(Graph&&) noexcept = default;
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  StringNode* string(std::string value);
  ObjectNode* object(std::string className, std::string library = {});
  /// A value-type object (struct or enum), written inline.
  ObjectNode* valueObject(std::string className, std::string library = {});
  /// A single-dimension array of the element type; jagged when the elements are arrays themselves.
  ArrayNode* array(TypeInfo elementType, std::vector<Value> elements = {});
  /// A rectangular array (row-major elements).
  ArrayNode* rectangularArray(TypeInfo elementType, std::vector<std::int32_t> lengths, std::vector<Value> elements);

  /// The root object of the message.
  Value root;
  std::size_t nodeCount() const { return nodes_.size(); }

 private:
  std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace qb::nrbf
