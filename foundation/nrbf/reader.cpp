/*
 * Decodes a binary message of object records into a Graph of string, class and array nodes,
 * passing class names through the caller's Binder. Reader::run checks the header and reads
 * top-level records until MessageEnd; readObject dispatches to readClass and readArray, whose
 * members and elements come from readSlot, which calls readObject again for nested records.
 * References are only noted while reading and are filled in at the end, when the ids are known.
 * Bounds, limits and duplicate ids are checked along the way, and a failure throws ReadError with
 * an offset.
 */
#include "foundation/nrbf/reader.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/nrbf/wire.h"

namespace qb::nrbf {

namespace {

using namespace wire;

// The layout of one class, shared by the objects that repeat it through ClassWithId. names[i] and
// types[i] describe the same member, and className and library are the names the binder returned,
// not those in the message.
struct ClassMeta {
  std::string className;
  std::string library;
  std::vector<std::string> names;
  std::vector<TypeInfo> types;
};

// Smallest number of bytes one raw value of the type takes.
std::size_t minRawSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Int16: case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32: case PrimitiveType::UInt32: case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64: case PrimitiveType::UInt64: case PrimitiveType::Double: case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    // Boolean, Byte and SByte take exactly one byte. Char and Decimal vary in length: a Char has
    // at least one byte, and a Decimal is text with at least its length byte.
    default: return 1;
  }
}

// Good for a single run: the graph is moved out at the end, and the position, id maps and slot
// count are not reset.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, const Binder& binder, const ReadLimits& limits, std::string* trace)
      : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()), binder_(binder), limits_(limits),
        trace_(trace) {}

  Graph run() {
    if (u8() != SerializedStreamHeader) fail("the message does not start with a header record");
    // The root id is only kept here, because the record it names comes later; it is looked up
    // after the references are filled in.
    const std::int32_t rootId = i32();
    const std::int32_t headerId = i32();
    const std::int32_t major = i32();
    const std::int32_t minor = i32();
    if (major != 1 || minor != 0) fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    if (trace_ != nullptr) note("Header root=" + std::to_string(rootId) + " header=" + std::to_string(headerId));
    for (;;) {
      // Taken before the type byte is read, so that traces and errors point at the start of the
      // record.
      const std::size_t at = offset();
      const std::uint8_t rt = u8();
      if (rt == MessageEnd) {
        if (trace_ != nullptr) note("MessageEnd", at);
        break;
      }
      if (rt == BinaryLibrary) {
        readLibrary(at);
        continue;
      }
      if (!isObjectRecord(rt)) refuseRecord(rt, "an object record", at);
      // The returned node can be ignored, as registerNode has put it in objects_, where the
      // references and the root find it. A top-level record starts at depth 0 and is not inlined.
      readObject(rt, at, 0, false);
    }
    // A reference may come before the record it names, so this waits until the whole message has
    // been read.
    for (const Pending& p : pending_) {
      auto it = objects_.find(p.id);
      if (it == objects_.end()) fail("reference to id " + std::to_string(p.id) + " that no record defines");
      // A string slot can only be checked now, since the kind of the target was unknown when the
      // reference was read.
      if (p.wantsString && it->second->kind() != NodeKind::String)
        fail("a string member refers to id " + std::to_string(p.id) + ", which is no string");
      *p.slot = Value(it->second);
    }
    auto root = objects_.find(rootId);
    if (root == objects_.end()) fail("the root id " + std::to_string(rootId) + " names no record");
    graph_.root = Value(root->second);
    // The move is spelled out because graph_ is a member, which a plain return would copy rather
    // than move.
    return std::move(graph_);
  }

 private:
  // A slot to fill once the ids are known. The slot pointer stays valid because readClass and
  // readArray size their vectors before reading into them and do not resize them afterwards.
  struct Pending {
    Value* slot;
    std::int32_t id;
    bool wantsString;
  };

  // The largest size_t serves as "no offset given" and means the current position. Callers pass
  // `at` to blame the start of a record or field instead of the place where reading stopped.
  [[noreturn]] void fail(const std::string& what, std::size_t at = static_cast<std::size_t>(-1)) const {
    const std::size_t where = at == static_cast<std::size_t>(-1) ? offset() : at;
    throw ReadError("nrbf: " + what + " (offset " + std::to_string(where) + ")");
  }

  // Callers that build a line test trace_ first to spare the string work in a normal read; the
  // test here covers those that pass a plain literal.
  void note(const std::string& line, std::size_t at = static_cast<std::size_t>(-1)) {
    if (trace_ == nullptr) return;
    trace_->append(depthIndent_, ' ');
    if (at != static_cast<std::size_t>(-1)) trace_->append("@").append(std::to_string(at)).append(" ");
    trace_->append(line);
    trace_->push_back('\n');
  }

  // Record types of the format this reader does not take: classes without member types (their
  // values cannot be read without knowing the types) and remoting calls.
  static bool isUnsupportedRecord(std::uint8_t rt) {
    return rt == SystemClassWithMembers || rt == ClassWithMembers || rt == MethodCall || rt == MethodReturn;
  }

  // Tells a record type the reader knows but does not take from one that is merely in the wrong
  // place.
  [[noreturn]] void refuseRecord(std::uint8_t rt, const char* where, std::size_t at) const {
    if (isUnsupportedRecord(rt)) fail("record type " + std::to_string(rt) + " not supported", at);
    fail("record type " + std::to_string(rt) + " where " + where + " was expected", at);
  }

  static bool isObjectRecord(std::uint8_t rt) {
    switch (rt) {
      case ClassWithId: case SystemClassWithMembersAndTypes: case ClassWithMembersAndTypes: case BinaryObjectString:
      case BinaryArray: case ArraySinglePrimitive: case ArraySingleObject: case ArraySingleString:
        return true;
      default:
        return false;
    }
  }

  // ---- bytes ----
  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
  // Has to come before p_ is read or advanced. It compares against the bytes left instead of
  // forming p_ + n, which could go past the end of the buffer.
  void need(std::size_t n) {
    if (remaining() < n) fail("truncated message");
  }
  std::uint8_t u8() {
    need(1);
    return *p_++;
  }
  // Puts the bytes together lowest first, whatever the byte order of the machine: 01 02 00 00
  // gives 1 + 2 * 256 = 513. n may be at most 8, the width of the result.
  std::uint64_t le(int n) {
    need(static_cast<std::size_t>(n));
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
    p_ += n;
    return v;
  }
  // Narrowing to 32 unsigned bits first keeps the sign: FF FF FF FF becomes -1, not 4294967295.
  std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(le(4))); }

  // The length comes before the text in groups of seven bits, lowest group first, and a set high
  // bit means another byte follows. AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
  std::string lps() {
    std::uint32_t len = 0;
    for (int i = 0;; ++i) {
      const std::uint8_t b = u8();
      // The fifth byte can add only three bits, which keeps the length within 31 bits. The test
      // also refuses a continuation bit there, so the loop ends after at most five bytes.
      if (i == 4 && b > 0x07) fail("string length out of range");
      len |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    // Both checks come before the string is made, so a huge length costs no memory.
    if (len > limits_.maxStringLength) fail("string longer than the limit");
    need(len);
    std::string s(reinterpret_cast<const char*>(p_), len);
    p_ += len;
    return s;
  }

  // Only types that raw can read as a value get through; others are refused at the offset of their
  // type byte.
  PrimitiveType primitiveType() {
    const std::size_t at = offset();
    const auto t = static_cast<PrimitiveType>(u8());
    if (!isValuePrimitive(t)) fail("primitive type " + std::to_string(static_cast<int>(t)) + " not allowed here", at);
    return t;
  }

  Primitive raw(PrimitiveType t) {
    switch (t) {
      case PrimitiveType::Boolean: return Primitive::Boolean(u8() != 0);
      case PrimitiveType::Byte: return Primitive::Byte(u8());
      case PrimitiveType::SByte: return Primitive::SByte(static_cast<std::int8_t>(u8()));
      case PrimitiveType::Int16: return Primitive::Int16(static_cast<std::int16_t>(le(2)));
      case PrimitiveType::UInt16: return Primitive::UInt16(static_cast<std::uint16_t>(le(2)));
      case PrimitiveType::Int32: return Primitive::Int32(static_cast<std::int32_t>(le(4)));
      case PrimitiveType::UInt32: return Primitive::UInt32(static_cast<std::uint32_t>(le(4)));
      case PrimitiveType::Single: return Primitive::Single(std::bit_cast<float>(static_cast<std::uint32_t>(le(4))));
      case PrimitiveType::Int64: return Primitive::Int64(static_cast<std::int64_t>(le(8)));
      case PrimitiveType::UInt64: return Primitive::UInt64(le(8));
      case PrimitiveType::Double: return Primitive::Double(std::bit_cast<double>(le(8)));
      case PrimitiveType::TimeSpan: return Primitive::TimeSpan(static_cast<std::int64_t>(le(8)));
      case PrimitiveType::DateTime: return Primitive::DateTimeRaw(le(8));
      // A decimal travels as text, so it is subject to the string limit and can fail in parsing as
      // well as by truncation.
      case PrimitiveType::Decimal: {
        const std::string text = lps();
        DecimalBits d;
        if (!DecimalBits::parse(text, d)) fail("bad decimal text");
        return Primitive::Decimal(d);
      }
      case PrimitiveType::Char: return Primitive::Char(utf8Char());
      case PrimitiveType::Null: case PrimitiveType::String: break;
    }
    // Reached for Null and String, which have no raw form.
    fail("not a primitive value type");
  }

  // Reads one UTF-8 sequence that must fit a single UTF-16 unit, so four-byte sequences are
  // refused. E2 82 AC gives 2, then 0x82, then 0x20AC.
  char16_t utf8Char() {
    const std::uint8_t b0 = u8();
    if (b0 < 0x80) return b0;
    int extra = 0;
    std::uint32_t c = 0;
    // Starting at C2 leaves out C0 and C1, which could only begin overlong forms of one-byte
    // characters.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1;
      c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      extra = 2;
      c = b0 & 0x0F;
    } else {
      fail("bad UTF-8 in a char");
    }
    for (int i = 0; i < extra; ++i) {
      const std::uint8_t b = u8();
      if ((b & 0xC0) != 0x80) fail("bad UTF-8 in a char");
      c = (c << 6) | (b & 0x3F);
    }
    // Refuses three-byte forms of values that fit in two bytes, and lone surrogates, which UTF-8
    // may not encode.
    if ((extra == 2 && c < 0x800) || (c >= 0xD800 && c <= 0xDFFF)) fail("bad UTF-8 in a char");
    return static_cast<char16_t>(c);
  }

  // ---- names and types ----
  TypeName bind(std::string library, std::string className) {
    std::string key;
    key.reserve(library.size() + className.size() + 1);
    key.append(library).push_back('\0');
    key.append(className);
    auto it = bound_.find(key);
    if (it == bound_.end()) {
      std::optional<TypeName> r = binder_ ? binder_(TypeName{library, className}) : std::nullopt;
      it = bound_.emplace(std::move(key), std::move(r)).first;
    }
    if (!it->second)
      fail("class " + className + (library.empty() ? std::string(" of the runtime library") : " of " + library) + " refused");
    return *it->second;
  }

  // A library must be defined before the first record that uses its id, because this lookup is not
  // postponed as object references are.
  const std::string& libraryName(std::int32_t id) {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) fail("library id " + std::to_string(id) + " not defined");
    return it->second;
  }

  void readLibrary(std::size_t at) {
    const std::int32_t id = i32();
    std::string name = lps();
    if (trace_ != nullptr) note("BinaryLibrary id=" + std::to_string(id) + " " + name, at);
    // emplace keeps the first entry when the id is taken, so a second definition is detected here
    // and cannot replace a name already used.
    if (!libraries_.emplace(id, std::move(name)).second) fail("library id " + std::to_string(id) + " defined twice", at);
  }

  BinaryType binaryType() {
    const std::size_t at = offset();
    const std::uint8_t b = u8();
    // The byte is checked before the cast, so the rest of the reader sees only known binary types.
    if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) fail("binary type " + std::to_string(b) + " out of range", at);
    return static_cast<BinaryType>(b);
  }

  // Reads the extra information of a type, filling `t` (whose binary type is set).
  void typeExtra(TypeInfo& t) {
    switch (t.binaryType) {
      case BinaryType::Primitive: case BinaryType::PrimitiveArray: t.primitiveType = primitiveType(); return;
      case BinaryType::SystemClass: {
        TypeName n = bind({}, lps());
        // Rebuilt from the bound name, which may differ from the one in the message.
        t = TypeInfo::cls(std::move(n.className), std::move(n.library));
        return;
      }
      case BinaryType::Class: {
        // Name and library id are read in separate statements because the order in which call
        // arguments are evaluated is not fixed, and the bytes must be taken in this order.
        std::string name = lps();
        std::string library = libraryName(i32());
        TypeName n = bind(std::move(library), std::move(name));
        t = TypeInfo::cls(std::move(n.className), std::move(n.library));
        return;
      }
      default: return;
    }
  }

  // Counts members and elements over the whole message, so many small objects meet the same limit
  // as one large one. slots_ never exceeds the limit, so the subtraction cannot wrap. With a limit
  // of 100 and 90 used, 10 more pass and 11 fail.
  void chargeSlots(std::size_t n) {
    if (n > limits_.maxTotalSlots - slots_) fail("more members and elements than the limit");
    slots_ += n;
  }

  // Strings, objects and arrays share one id space. Zero is refused, and an id can be defined only
  // once, so a reference has one possible target.
  void registerNode(std::int32_t id, Node* n, std::size_t at) {
    if (id == 0) fail("object id 0", at);
    if (!objects_.emplace(id, n).second) fail("object id " + std::to_string(id) + " defined twice", at);
  }

  // ---- records ----
  Node* readObject(std::uint8_t rt, std::size_t at, std::size_t depth, bool inlined) {
    // Bounds the recursion through readSlot, and with it the call stack. With maxDepth 2, a
    // top-level record (0), its child (1) and grandchild (2) are read, and the next level fails.
    if (depth > limits_.maxDepth) fail("records nested deeper than the limit", at);
    switch (rt) {
      case BinaryObjectString: {
        const std::int32_t id = i32();
        StringNode* s = graph_.string(lps());
        if (trace_ != nullptr) note("BinaryObjectString id=" + std::to_string(id), at);
        registerNode(id, s, at);
        return s;
      }
      case ClassWithId: case SystemClassWithMembersAndTypes: case ClassWithMembersAndTypes:
        return readClass(rt, at, depth, inlined);
      case ArraySinglePrimitive: case ArraySingleObject: case ArraySingleString: case BinaryArray:
        return readArray(rt, at, depth);
      default:
        fail("record type " + std::to_string(rt) + " not supported", at);
    }
  }

  // Either looks up a known layout or reads a new one, then creates the object and fills its
  // members in layout order.
  ObjectNode* readClass(std::uint8_t rt, std::size_t at, std::size_t depth, bool inlined) {
    std::shared_ptr<const ClassMeta> meta;
    std::int32_t id = 0;
    if (rt == ClassWithId) {
      id = i32();
      const std::int32_t metaId = i32();
      auto it = metadata_.find(metaId);
      if (it == metadata_.end()) fail("class metadata id " + std::to_string(metaId) + " not defined", at);
      // Sharing the layout avoids reading the names and types again. It must have been stored by
      // an earlier record, as metadata ids are not resolved later.
      meta = it->second;
      if (trace_ != nullptr) note("ClassWithId id=" + std::to_string(id) + " meta=" + std::to_string(metaId) + " " + meta->className, at);
    } else {
      id = i32();
      std::string name = lps();
      const std::int32_t count = i32();
      // Each member name takes at least its length byte, so a count above the bytes left cannot be
      // genuine. This stops it before anything is reserved.
      if (count < 0 || static_cast<std::size_t>(count) > remaining()) fail("member count out of range", at);
      chargeSlots(static_cast<std::size_t>(count));
      auto m = std::make_shared<ClassMeta>();
      m->names.reserve(static_cast<std::size_t>(count));
      for (std::int32_t i = 0; i < count; ++i) m->names.push_back(lps());
      need(static_cast<std::size_t>(count));
      m->types.resize(static_cast<std::size_t>(count));
      // The type bytes of all members come first, then the extra information of all members, so
      // the two loops cannot be merged.
      for (TypeInfo& t : m->types) t.binaryType = binaryType();
      for (TypeInfo& t : m->types) typeExtra(t);
      std::string library;
      if (rt == ClassWithMembersAndTypes) library = libraryName(i32());
      TypeName bound = bind(std::move(library), std::move(name));
      m->className = std::move(bound.className);
      m->library = std::move(bound.library);
      if (trace_ != nullptr) note(std::string(rt == ClassWithMembersAndTypes ? "ClassWithMembersAndTypes" : "SystemClassWithMembersAndTypes") +
               " id=" + std::to_string(id) + " " + m->className + " members=" + std::to_string(count),
           at);
      // Stored before the members are read, so that a member can hold an object of this same
      // class, as in a linked list whose later nodes use ClassWithId.
      if (!metadata_.emplace(id, m).second) fail("class metadata id " + std::to_string(id) + " defined twice", at);
      meta = std::move(m);
    }
    ObjectNode* o = graph_.object(meta->className, meta->library);
    // True for an object written in place inside a slot, false for a top-level record.
    o->valueType = inlined;
    registerNode(id, o, at);
    // A full class record was charged when its count was read; a ClassWithId learns its size only
    // from the layout.
    if (rt == ClassWithId) chargeSlots(meta->names.size());
    // Sized once, before any member is read, because pending references keep pointers to these
    // values.
    o->members.resize(meta->names.size());
    ++depthIndent_;
    for (std::size_t i = 0; i < meta->names.size(); ++i) {
      Member& m = o->members[i];
      m.name = meta->names[i];
      m.type = meta->types[i];
      readSlot(m.type, m.value, depth, false);
    }
    --depthIndent_;
    return o;
  }

  // Reads the value of one member or element. Returns how many slots it fills: more than one for
  // a null run, which only arrays may hold.
  std::size_t readSlot(const TypeInfo& type, Value& slot, std::size_t depth, bool inArray) {
    // A primitive slot has no record type byte: its value follows directly, so reading one here
    // would consume part of the value.
    if (type.binaryType == BinaryType::Primitive) {
      slot = Value(raw(type.primitiveType));
      return 1;
    }
    for (;;) {
      const std::size_t at = offset();
      const std::uint8_t rt = u8();
      switch (rt) {
        // A library record may stand in front of the value that needs it. It fills no slot, so the
        // loop goes on to the next record.
        case BinaryLibrary: readLibrary(at); continue;
        case ObjectNull: note("ObjectNull", at); slot = Value(); return 1;
        case ObjectNullMultiple256: case ObjectNullMultiple: {
          if (!inArray) fail("a null run outside an array", at);
          const std::int64_t n = rt == ObjectNullMultiple256 ? u8() : i32();
          // Zero is refused because the array loop would not advance on it; the four-byte form can
          // also be negative.
          if (n < 1) fail("empty null run", at);
          if (trace_ != nullptr) note("ObjectNullMultiple " + std::to_string(n), at);
          // Only the first slot of the run is written. The others keep the empty Value they got
          // when the array was sized, and the caller skips them by the returned count.
          slot = Value();
          return static_cast<std::size_t>(n);
        }
        case MemberReference: {
          const std::int32_t id = i32();
          if (trace_ != nullptr) note("MemberReference " + std::to_string(id), at);
          // The slot stays empty until run fills it in. Whether a string is required is noted
          // here, since the slot's type is not available later.
          pending_.push_back({&slot, id, type.binaryType == BinaryType::String});
          return 1;
        }
        case MemberPrimitiveTyped: {
          if (type.binaryType == BinaryType::String) fail("a primitive in a string slot", at);
          // This record carries its own type byte, as a slot of a general type does not say which
          // primitive it holds.
          const PrimitiveType t = primitiveType();
          slot = Value(raw(t));
          if (trace_ != nullptr) note("MemberPrimitiveTyped", at);
          return 1;
        }
        default:
          if (!isObjectRecord(rt)) refuseRecord(rt, "a value", at);
          // A string slot takes a string record, a null or a reference; references are checked in
          // run.
          if (type.binaryType == BinaryType::String && rt != BinaryObjectString) fail("an object in a string slot", at);
          ++depthIndent_;
          slot = Value(readObject(rt, at, depth + 1, true));
          --depthIndent_;
          return 1;
      }
    }
  }

  // Works out the shape, element type and element count first, then checks the count, and only
  // then creates the elements.
  ArrayNode* readArray(std::uint8_t rt, std::size_t at, std::size_t depth) {
    const std::int32_t id = i32();
    ArrayNode* arr = graph_.array(TypeInfo::object());
    std::size_t count = 0;
    if (rt == BinaryArray) {
      const std::uint8_t shape = u8();
      if (shape > static_cast<std::uint8_t>(ArrayShape::RectangularOffset)) fail("array shape out of range", at);
      arr->shape = static_cast<ArrayShape>(shape);
      const std::int32_t rank = i32();
      const bool multi = arr->shape == ArrayShape::Rectangular || arr->shape == ArrayShape::RectangularOffset;
      // Only the rectangular shapes may have more than one dimension; the others must have rank 1.
      if (rank < 1 || rank > 32 || (!multi && rank != 1)) fail("array rank out of range", at);
      arr->lengths.clear();
      std::uint64_t total = 1;
      for (std::int32_t i = 0; i < rank; ++i) {
        const std::int32_t len = i32();
        if (len < 0) fail("negative array length", at);
        // Tested after every factor, so a product too large is refused at the dimension that
        // causes it. Lengths 3 and 4 give 12 elements in one flat list, and a zero length makes
        // the total zero.
        total *= static_cast<std::uint64_t>(len);
        if (total > limits_.maxArrayLength) fail("array longer than the limit", at);
        arr->lengths.push_back(len);
      }
      // Lower bounds follow only for the offset shapes, one per dimension, after all the lengths.
      // Reading them for other shapes would take bytes that belong to the element type.
      if (arr->shape == ArrayShape::SingleOffset || arr->shape == ArrayShape::JaggedOffset ||
          arr->shape == ArrayShape::RectangularOffset)
        for (std::int32_t i = 0; i < rank; ++i) arr->lowerBounds.push_back(i32());
      arr->elementType.binaryType = binaryType();
      typeExtra(arr->elementType);
      count = static_cast<std::size_t>(total);
    } else {
      const std::int32_t len = i32();
      if (len < 0) fail("negative array length", at);
      if (static_cast<std::size_t>(len) > limits_.maxArrayLength) fail("array longer than the limit", at);
      count = static_cast<std::size_t>(len);
      arr->lengths = {len};
      if (rt == ArraySinglePrimitive) arr->elementType = TypeInfo::primitive(primitiveType());
      else if (rt == ArraySingleString) arr->elementType = TypeInfo::string();
      else arr->elementType = TypeInfo::object();
    }
    if (trace_ != nullptr) note(std::string(rt == BinaryArray ? "BinaryArray" : rt == ArraySinglePrimitive ? "ArraySinglePrimitive"
                                                     : rt == ArraySingleString    ? "ArraySingleString"
                                                                                  : "ArraySingleObject") +
             " id=" + std::to_string(id) + " " + arr->typeName() + " n=" + std::to_string(count),
         at);
    if (arr->elementType.binaryType == BinaryType::Primitive) {
      // Raw values: the bytes they need must be there before the elements are made.
      if (count > remaining() / minRawSize(arr->elementType.primitiveType)) fail("array longer than the message", at);
    }
    registerNode(id, arr, at);
    // Charged before the resize, so the limit is met before the memory is taken.
    chargeSlots(count);
    arr->elements.resize(count);
    ++depthIndent_;
    for (std::size_t i = 0; i < count;) {
      const std::size_t filled = readSlot(arr->elementType, arr->elements[i], depth, true);
      // i is below count here, so the subtraction cannot wrap. With 5 elements and i = 2, a run of
      // 3 ends the array exactly and a run of 4 fails.
      if (filled > count - i) fail("null run past the end of the array");
      i += filled;
    }
    --depthIndent_;
    return arr;
  }

  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
  // The binder and limits are held by reference and must outlive the Reader.
  const Binder& binder_;
  const ReadLimits& limits_;
  std::string* trace_;
  int depthIndent_ = 0;
  std::size_t slots_ = 0;
  Graph graph_;
  // The nodes come from graph_; these are plain pointers for looking them up by id.
  std::unordered_map<std::int32_t, Node*> objects_;
  std::unordered_map<std::int32_t, std::shared_ptr<const ClassMeta>> metadata_;
  std::unordered_map<std::int32_t, std::string> libraries_;
  std::unordered_map<std::string, std::optional<TypeName>> bound_;
  std::vector<Pending> pending_;
};

}  // namespace

// Returns each name unchanged, so no class is refused.
Binder allowAnyClass() {
  return [](const TypeName& n) -> std::optional<TypeName> { return n; };
}

Graph read(std::span<const std::uint8_t> bytes, const Binder& binder, const ReadLimits& limits) {
  Reader r(bytes, binder, limits, nullptr);
  return r.run();
}

std::string describeRecords(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Named locals rather than temporaries, because the Reader keeps references to them while it
  // runs.
  const Binder any = allowAnyClass();
  const ReadLimits limits;
  try {
    Reader r(bytes, any, limits, &out);
    r.run();
  } catch (const ReadError& e) {
    // The records traced before the failure stay in the text, and the error becomes its last line,
    // so a damaged message can still be described up to that point.
    out.append(e.what()).push_back('\n');
  }
  return out;
}

}  // namespace qb::nrbf
