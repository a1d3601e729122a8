/*
 * Turns a value tree into bytes by a breadth-first walk: a queue holds the objects and arrays that
 * have an id but no record yet. Writing a record's slots appends references and queues nodes seen
 * for the first time, while strings and value types in class-typed slots go straight into the
 * stream. One counter numbers nodes, inline value types and libraries, so the order in which ids
 * are requested shapes the output and must be kept. A library lookup can append a record of its
 * own, so libraries are registered before the record that names them begins.
 */
#include "foundation/nrbf/writer.h"

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "foundation/nrbf/wire.h"

namespace qb::nrbf {

namespace {

using namespace wire;

// Serves a single message: the counter, the ids and the known class records are not reset, so each
// message needs a new instance.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  void run(const Value& root) {
    const Node* rootNode = root.node();
    // A null or primitive root is refused here, before any byte is appended.
    if (rootNode == nullptr) throw WriteError("nrbf: the root must be a string, an object or an array");
    bool isNew = false;
    const std::int32_t rootId = idFor(rootNode, isNew);
    u8(SerializedStreamHeader);
    i32(rootId);
    i32(-1);
    i32(1);
    i32(0);
    queue_.push_back(rootNode);
    while (!queue_.empty()) {
      // Writing a node may push more nodes, so this one is popped first. The at() lookup succeeds
      // because a node gets its id before it is queued.
      const Node* n = queue_.front();
      queue_.pop_front();
      writeTopLevel(*n, ids_.at(n));
    }
    u8(MessageEnd);
  }

 private:
  // ---- ids, as the formatter hands them out ----
  // One counter serves objects, nested value types and libraries. Asking for the id of any object
  // other than the one asked for last advances it, even when that object already has an id.
  std::int32_t idFor(const Node* n, bool& isNew) {
    if (n == previous_) {
      isNew = false;
      return previousId_;
    }
    // The counter moves even if the node is known, which leaves gaps. Asking for A, B, A, C gives
    // 1, 2, 1, 4: the second request for A uses up 3. Asking for A twice in a row uses up nothing.
    ++counter_;
    auto [it, inserted] = ids_.try_emplace(n, counter_);
    isNew = inserted;
    previous_ = n;
    previousId_ = it->second;
    return it->second;
  }

  // Inline value types get negative ids from the shared counter and are not entered in ids_.
  // Pointing previous_ at token_, which no node address equals, makes the next idFor advance the
  // counter even for the node asked for just before.
  std::int32_t nextValueTypeId() {
    ++counter_;
    previous_ = &token_;
    previousId_ = -counter_;
    return -counter_;
  }

  // Messages name a handful of libraries: a short list beats hashing a long name per member.
  std::int32_t libraryId(std::string_view library) {
    for (const auto& [name, id] : libraries_)
      if (name == library) return id;
    // First use of a name: the id is taken and the library record goes out at once, so this must
    // not happen halfway through another record. A known name returns above and leaves the counter
    // and previous_ alone.
    ++counter_;
    previous_ = &token_;
    previousId_ = counter_;
    libraries_.emplace_back(std::string(library), counter_);
    u8(BinaryLibrary);
    i32(counter_);
    lps(library);
    return counter_;
  }

  void ensureLibrary(std::string_view library) {
    if (!library.empty()) libraryId(library);
  }

  // The library a member's value brings along: the formatter registers it before the record.
  static std::string_view libraryOfValue(const Value& v) {
    if (const ObjectNode* o = v.asObject()) return o->library;
    if (const ArrayNode* a = v.asArray()) return a->elementType.libraryName();
    return kRuntimeLibrary;
  }

  // ---- records ----
  void writeTopLevel(const Node& n, std::int32_t id) {
    // The string case serves only a string root, since writeSlot writes strings in place and never
    // queues them.
    switch (n.kind()) {
      case NodeKind::String:
        u8(BinaryObjectString);
        i32(id);
        lps(static_cast<const StringNode&>(n).value);
        return;
      case NodeKind::Object: writeClass(static_cast<const ObjectNode&>(n), id); return;
      case NodeKind::Array: writeArray(static_cast<const ArrayNode&>(n), id); return;
    }
  }

  void writeClass(const ObjectNode& o, std::int32_t id) {
    // Registers the libraries of the class, of its direct values and of its member types up front,
    // in that order. The lookups for those names further down then only return ids and append
    // nothing inside the class record.
    ensureLibrary(o.library);
    for (const Member& m : o.members) {
      ensureLibrary(libraryOfValue(m.value));
      ensureLibrary(m.type.libraryName());
    }
    std::string key = metadataKey(o);
    auto it = metadata_.find(key);
    if (it != metadata_.end()) {
      u8(ClassWithId);
      i32(id);
      i32(it->second);
    } else {
      // Registered before the members are written, so a value type of the same class nested inside
      // this object can already refer to this record. The stored id is negative if the first
      // object of the class was an inline value type.
      metadata_.emplace(std::move(key), id);
      const bool system = o.library.empty();
      u8(system ? SystemClassWithMembersAndTypes : ClassWithMembersAndTypes);
      i32(id);
      lps(o.className);
      i32(static_cast<std::int32_t>(o.members.size()));
      for (const Member& m : o.members) lps(m.name);
      // The type bytes of all members come first and their extra information follows as a second
      // block, so these loops cannot be merged.
      for (const Member& m : o.members) u8(static_cast<std::uint8_t>(m.type.binaryType));
      for (const Member& m : o.members) typeExtra(m.type);
      if (!system) i32(libraryId(o.library));
    }
    for (const Member& m : o.members) {
      try {
        writeSlot(m.type, m.value);
      } catch (const WriteError& e) {
        // Each enclosing inline value type adds its own suffix, so the message names the path from
        // the innermost member outwards. Queued objects start a new path.
        throw WriteError(std::string(e.what()) + " (member " + m.name + " of " + o.className + ")");
      }
    }
  }

  // Objects of one class share a class record as the formatter does; the key holds what decides
  // how the values are encoded, so an object whose class-typed member holds another class than the
  // first one's still reuses the record.
  static std::string metadataKey(const ObjectNode& o) {
    std::string key;
    key.reserve(o.className.size() + o.library.size() + o.members.size() * 16);
    key.append(o.library).push_back('\x01');
    key.append(o.className).push_back('\x01');
    for (const Member& m : o.members) {
      key.append(m.name).push_back('\x02');
      // An Int32 member "x" adds "x", the separator, then "0I": '0' + 0 for Primitive and 'A' + 8
      // for Int32.
      key.push_back(static_cast<char>('0' + static_cast<int>(m.type.binaryType)));
      key.push_back(static_cast<char>('A' + static_cast<int>(m.type.primitiveType)));
    }
    return key;
  }

  // String, Object, ObjectArray and StringArray are fully described by their type byte and add
  // nothing here.
  void typeExtra(const TypeInfo& t) {
    switch (t.binaryType) {
      case BinaryType::Primitive: case BinaryType::PrimitiveArray:
        if (!isValuePrimitive(t.primitiveType)) throw WriteError("nrbf: primitive type information without a primitive type");
        u8(static_cast<std::uint8_t>(t.primitiveType));
        return;
      case BinaryType::SystemClass: lps(t.className); return;
      case BinaryType::Class:
        lps(t.className);
        i32(libraryId(t.library));
        return;
      default: return;
    }
  }

  void writeSlot(const TypeInfo& type, const Value& v) {
    // A primitive slot holds bare bytes without a record type, so a reader relies on the declared
    // type alone. A null or a primitive of another type must therefore be refused.
    if (type.binaryType == BinaryType::Primitive) {
      if (!v.isPrimitive() || v.primitive().type() != type.primitiveType)
        throw WriteError("nrbf: a primitive slot of another value");
      raw(v.primitive());
      return;
    }
    if (v.isNull()) {
      u8(ObjectNull);
      return;
    }
    // A primitive in a slot of another type is boxed, so it carries its own type byte.
    if (v.isPrimitive()) {
      u8(MemberPrimitiveTyped);
      u8(static_cast<std::uint8_t>(v.primitive().type()));
      raw(v.primitive());
      return;
    }
    const Node* n = v.node();
    bool isNew = false;
    if (n->kind() == NodeKind::String) {
      const std::int32_t id = idFor(n, isNew);
      if (isNew) {
        u8(BinaryObjectString);
        i32(id);
        lps(static_cast<const StringNode*>(n)->value);
      } else {
        u8(MemberReference);
        i32(id);
      }
      return;
    }
    if (n->kind() == NodeKind::Object && static_cast<const ObjectNode*>(n)->valueType &&
        (type.binaryType == BinaryType::Class || type.binaryType == BinaryType::SystemClass)) {
      // Value types recurse instead of being queued, so one that contains itself would never end.
      // 256 nested levels pass and the next one throws.
      if (++depth_ > kMaxDepth) throw WriteError("nrbf: value types nested too deep");
      // The id is taken before writeClass registers libraries. With the counter at 4 the value
      // gets -5 and a library first named by it gets 6. A value type reached through several
      // class-typed slots is written out in full each time.
      writeClass(*static_cast<const ObjectNode*>(n), nextValueTypeId());
      --depth_;
      return;
    }
    const std::int32_t id = idFor(n, isNew);
    // Queueing only on first sight gives each node one record and lets cycles end.
    if (isNew) queue_.push_back(n);
    u8(MemberReference);
    i32(id);
  }

  void writeArray(const ArrayNode& a, std::int32_t id) {
    std::int64_t count = 1;
    for (std::int32_t len : a.lengths) {
      if (len < 0) throw WriteError("nrbf: negative array length");
      // Both factors are at most 0x7FFFFFFF here, so the 64-bit product cannot overflow before the
      // check. Lengths 2 and 3 require 6 elements; a zero length requires none.
      count *= len;
      if (count > 0x7FFFFFFF) throw WriteError("nrbf: array too large");
    }
    if (a.lengths.empty() || count != static_cast<std::int64_t>(a.elements.size()))
      throw WriteError("nrbf: array lengths do not match its elements");
    const bool offset = a.shape == ArrayShape::SingleOffset || a.shape == ArrayShape::JaggedOffset ||
                        a.shape == ArrayShape::RectangularOffset;
    if (offset && a.lowerBounds.size() != a.lengths.size()) throw WriteError("nrbf: array lower bounds do not match its rank");
    const auto n = static_cast<std::int32_t>(a.elements.size());
    // One-dimensional arrays of primitives, strings or objects have compact records. Other element
    // types leave the switch and take the general record below.
    if (a.shape == ArrayShape::Single && a.lengths.size() == 1) {
      switch (a.elementType.binaryType) {
        case BinaryType::Primitive:
          u8(ArraySinglePrimitive);
          i32(id);
          i32(n);
          u8(static_cast<std::uint8_t>(a.elementType.primitiveType));
          writeElements(a);
          return;
        case BinaryType::String:
          u8(ArraySingleString);
          i32(id);
          i32(n);
          writeElements(a);
          return;
        case BinaryType::Object:
          u8(ArraySingleObject);
          i32(id);
          i32(n);
          writeElements(a);
          return;
        default: break;
      }
    }
    ensureLibrary(a.elementType.libraryName());
    u8(BinaryArray);
    i32(id);
    u8(static_cast<std::uint8_t>(a.shape));
    i32(static_cast<std::int32_t>(a.lengths.size()));
    for (std::int32_t len : a.lengths) i32(len);
    if (offset)
      for (std::int32_t lb : a.lowerBounds) i32(lb);
    u8(static_cast<std::uint8_t>(a.elementType.binaryType));
    typeExtra(a.elementType);
    writeElements(a);
  }

  void writeElements(const ArrayNode& a) {
    if (a.elementType.binaryType == BinaryType::Primitive) {
      for (const Value& v : a.elements) writeSlot(a.elementType, v);
      return;
    }
    // Consecutive nulls are counted and written as one record before the next value or at the end:
    // null, null, null, x, null becomes a run of 3, x and a single null. Null members of a class
    // are not merged this way.
    std::int32_t nulls = 0;
    for (const Value& v : a.elements) {
      if (v.isNull()) {
        ++nulls;
        continue;
      }
      flushNulls(nulls);
      writeSlot(a.elementType, v);
    }
    flushNulls(nulls);
  }

  // Picks the shortest form: 255 nulls still fit the one-byte count, 256 need the four-byte one.
  // Zero writes nothing, and the count is reset for the caller.
  void flushNulls(std::int32_t& nulls) {
    if (nulls == 1) {
      u8(ObjectNull);
    } else if (nulls > 1 && nulls < 256) {
      u8(ObjectNullMultiple256);
      u8(static_cast<std::uint8_t>(nulls));
    } else if (nulls >= 256) {
      u8(ObjectNullMultiple);
      i32(nulls);
    }
    nulls = 0;
  }

  // ---- bytes ----
  void u8(std::uint8_t b) { out_.push_back(b); }
  void le(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void i32(std::int32_t v) { le(static_cast<std::uint32_t>(v), 4); }
  // The prefix counts bytes, not characters, in groups of 7 bits, lowest first, with the top bit
  // set while more follow: 300 becomes AC 02. An empty string is a single 0 byte.
  void lps(std::string_view s) {
    if (s.size() > 0x7FFFFFFF) throw WriteError("nrbf: string too long");
    auto len = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t b = len & 0x7F;
      len >>= 7;
      if (len != 0) b |= 0x80;
      out_.push_back(b);
    } while (len != 0);
    out_.insert(out_.end(), s.begin(), s.end());
  }

  void raw(const Primitive& p) {
    switch (p.type()) {
      case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::SByte: le(p.bits(), 1); return;
      case PrimitiveType::Int16: case PrimitiveType::UInt16: le(p.bits(), 2); return;
      case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Single: le(p.bits(), 4); return;
      case PrimitiveType::Int64: case PrimitiveType::UInt64: case PrimitiveType::Double: case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime: le(p.bits(), 8); return;
      case PrimitiveType::Decimal: lps(p.asDecimal().toString()); return;
      case PrimitiveType::Char: {
        // UTF-8 of one UTF-16 unit; a lone surrogate becomes U+FFFD as .NET's encoder makes it.
        std::uint32_t c = p.asChar();
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        // One UTF-16 unit needs at most three bytes, so there is no four-byte branch. U+20AC
        // becomes E2 82 AC.
        if (c < 0x80) {
          u8(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
          u8(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
          u8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        } else {
          u8(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
          u8(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
          u8(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        }
        return;
      }
      case PrimitiveType::Null: case PrimitiveType::String: break;
    }
    throw WriteError("nrbf: not a primitive the format can hold");
  }

  static constexpr int kMaxDepth = 256;

  std::vector<std::uint8_t>& out_;
  std::int32_t counter_ = 0;
  const void* previous_ = nullptr;
  std::int32_t previousId_ = 0;
  char token_ = 0;  // stands for the formatter's last id request that was no node of ours
  int depth_ = 0;
  std::unordered_map<const Node*, std::int32_t> ids_;
  // Nodes that have an id but whose record is still to be written.
  std::deque<const Node*> queue_;
  std::vector<std::pair<std::string, std::int32_t>> libraries_;
  // Metadata key to the id of the first object written with it, which ClassWithId records refer
  // to.
  std::unordered_map<std::string, std::int32_t> metadata_;
};

}  // namespace

// Bytes go straight into out, so when a WriteError is thrown midway those already appended stay
// there.
void writeTo(const Value& root, std::vector<std::uint8_t>& out) {
  Writer w(out);
  w.run(root);
}

std::vector<std::uint8_t> write(const Value& root) {
  std::vector<std::uint8_t> out;
  writeTo(root, out);
  return out;
}

}  // namespace qb::nrbf
