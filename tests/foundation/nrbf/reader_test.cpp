// The reader on untrusted input: faults become ReadErrors with a message, limits hold, the binder
// decides every class, trailing bytes are ignored.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/nrbf/reader.h"
#include "foundation/nrbf/writer.h"
#include "tests/foundation/nrbf/save_sample.h"

namespace qb::nrbf {
namespace {

using testing::kGameLibrary;

// Hand-made messages, record by record.
struct Bytes {
  std::vector<std::uint8_t> b;
  Bytes& u8(std::uint8_t v) { b.push_back(v); return *this; }
  Bytes& i32(std::int32_t v) {
    // Low byte first: 1000 (0x3E8) becomes E8 03 00 00. The cast to unsigned comes before the
    // shift, so -1 turns into four FF bytes whatever the rules for shifting negative numbers.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& str(const std::string& s) {
    // The format's length prefix carries 7 bits per byte and keeps the top bit for "more follows",
    // so one byte is a whole prefix for up to 127 bytes of text. A longer string would garble the
    // records after it.
    u8(static_cast<std::uint8_t>(s.size()));  // short strings only
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // Record 0 with the root id, header id -1 and format version 1.0. It takes 17 bytes: one for the
  // record type and four for each of the four numbers.
  Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
  Bytes& library(std::int32_t id, const std::string& name) { return u8(12).i32(id).str(name); }
  // ClassWithMembersAndTypes with one Int32 member "v".
  Bytes& intClass(std::int32_t id, const std::string& name, std::int32_t lib, std::int32_t v) {
    // After the member name come binary type 0 (primitive) and primitive type 8 (Int32). The value
    // follows the library id as four bare bytes with no record type before it, because the member
    // list has already typed it.
    return u8(5).i32(id).str(name).i32(1).str("v").u8(0).u8(8).i32(lib).i32(v);
  }
  // ClassWithMembersAndTypes with one Object member "o" (its value follows).
  Bytes& objectClass(std::int32_t id, const std::string& name, std::int32_t lib) {
    return u8(5).i32(id).str(name).i32(1).str("o").u8(2).i32(lib);
  }
  Bytes& end() { return u8(11); }
};

// Returns the message of the ReadError, or an empty string when the read succeeds. Other exception
// types pass through and fail the calling test.
std::string readError(const std::vector<std::uint8_t>& bytes, const Binder& binder = allowAnyClass(),
                      const ReadLimits& limits = {}) {
  try {
    (void)read(bytes, binder, limits);
  } catch (const ReadError& e) {
    return e.what();
  }
  return {};
}

TEST(NrbfReader, RefusesMalformedMessages) {
  struct Row {
    const char* what;
    Bytes bytes;
    // A fragment that the message must contain. It must not be empty, since an empty fragment is
    // found even in the empty string of a read that succeeded.
    const char* error;
  };
  // Some numbers behind the rows: the long primitive array claims 1000 Int32s, 4000 bytes, and
  // brings four bytes; the null run covers 3 slots of an array of 2; the string length sets 4 * 7
  // + 7 = 35 bits. Where a string slot refers to a class, the reference to id 3 comes before
  // record 3, so the mismatch can't be known until that record is read.
  const Row rows[] = {
      {"no header", Bytes().u8(11), "does not start with a header"},
      {"version 2.0", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end(), "version"},
      {"unknown record type", Bytes().header().u8(0x30).end(), "record type 48"},
      {"a class without member types", Bytes().header().library(2, "L").u8(3).i32(1).str("C").i32(0).i32(2).end(),
       "not supported"},
      {"a method call", Bytes().header().u8(21).end(), "record type 21"},
      {"no message end", Bytes().header().library(2, "L").intClass(1, "C", 2, 7), "truncated"},
      {"an undefined library", Bytes().header().intClass(1, "C", 9, 7).end(), "library id 9"},
      {"a library defined twice", Bytes().header().library(2, "L").library(2, "M").end(), "defined twice"},
      {"a dangling reference", Bytes().header().library(2, "L").objectClass(1, "C", 2).u8(9).i32(5).end(),
       "reference to id 5"},
      {"a duplicate id", Bytes().header().library(2, "L").intClass(1, "C", 2, 7).intClass(1, "D", 2, 8).end(),
       "defined twice"},
      {"object id 0", Bytes().header(0).u8(6).i32(0).str("x").end(), "object id 0"},
      {"a root that names nothing", Bytes().header(4).u8(6).i32(1).str("x").end(), "root id 4"},
      {"unknown class metadata", Bytes().header().u8(1).i32(1).i32(3).end(), "metadata id 3"},
      {"a primitive array longer than the message", Bytes().header().u8(15).i32(1).i32(1000).u8(8).i32(1).end(),
       "longer than the message"},
      {"a negative array length", Bytes().header().u8(16).i32(1).i32(-1).end(), "negative array length"},
      {"a null run past the array's end", Bytes().header().u8(16).i32(1).i32(2).u8(13).u8(3).end(), "past the end"},
      {"a null run in a member", Bytes().header().library(2, "L").objectClass(1, "C", 2).u8(13).u8(2).end(),
       "outside an array"},
      {"a string slot holding a class", Bytes().header().library(2, "L").u8(5).i32(1).str("C").i32(1).str("s").u8(1).i32(2)
                                           .intClass(2, "D", 2, 1).end(), "string slot"},
      {"a string slot referring to a class",
       Bytes().header().library(2, "L").u8(5).i32(1).str("C").i32(2).str("s").str("o").u8(1).u8(2).i32(2)
           .u8(9).i32(3).intClass(3, "D", 2, 1).end(), "no string"},
      {"a bad primitive type", Bytes().header().u8(8).end(), "record type 8"},
      {"primitive type 4", Bytes().header().u8(15).i32(1).i32(1).u8(4).u8(0).end(), "primitive type 4"},
      {"a bad binary type", Bytes().header().u8(5).i32(1).str("C").i32(1).str("v").u8(9).end(), "binary type 9"},
      {"a bad decimal", Bytes().header().u8(16).i32(1).i32(1).u8(8).u8(5).str("1x").end(), "bad decimal"},
      {"bad UTF-8 in a char", Bytes().header().u8(16).i32(1).i32(1).u8(8).u8(3).u8(0xFF).end(), "UTF-8"},
      {"a string length over 32 bits", Bytes().header().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x7F).end(),
       "length out of range"},
      {"an array rank of 0", Bytes().header().u8(7).i32(1).u8(2).i32(0).end(), "rank"},
      {"a jagged array of rank 2", Bytes().header().u8(7).i32(1).u8(1).i32(2).i32(1).i32(1).end(), "rank"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string error = readError(r.bytes.b);
    EXPECT_NE(error.find(r.error), std::string::npos) << "error: " << error;
  }
}

TEST(NrbfReader, EveryTruncationOfASaveIsAReadError) {
  Graph g;
  testing::buildSaveSample(g);
  const std::vector<std::uint8_t> bytes = write(g.root);
  // Every cut in the first kilobyte (header, libraries, the first records), then every 11th byte.
  for (std::size_t n = 0; n < bytes.size(); n += n < 1024 ? 1 : 11) {
    const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_THROW((void)read(prefix, allowAnyClass()), ReadError) << "prefix of " << n << " bytes";
  }
}

TEST(NrbfReader, LimitsHold) {
  // 2^30 nulls fit in a few bytes: the array limit must stop them before any allocation.
  const Bytes nulls = Bytes().header().u8(16).i32(1).i32(1 << 30).u8(14).i32(1 << 30).end();
  EXPECT_NE(readError(nulls.b).find("longer than the limit"), std::string::npos);

  ReadLimits small;
  small.maxTotalSlots = 100;
  // Each array of 60 stays under the limit of 100, but together they need 120 slots, so the count
  // has to run across the whole message. The second array counts although the root doesn't lead to
  // it.
  const Bytes many = Bytes().header().u8(16).i32(1).i32(60).u8(13).u8(60).u8(16).i32(2).i32(60).u8(13).u8(60).end();
  EXPECT_NE(readError(many.b, allowAnyClass(), small).find("more members and elements"), std::string::npos);

  // Value types nested 100 deep (a struct holding a struct ...).
  Graph g;
  ObjectNode* outer = g.valueObject("S", kGameLibrary);
  ObjectNode* cur = outer;
  for (int i = 0; i < 100; ++i) {
    // The names S0 to S99 differ per level: the innermost struct has a member "v" and the others
    // "s", so one shared name would stand for two different member lists.
    ObjectNode* inner = g.valueObject(std::string("S").append(std::to_string(i)), kGameLibrary);
    cur->add("s", inner);
    cur = inner;
  }
  cur->add("v", Primitive::Int32(1));
  g.root = g.array(TypeInfo::cls("S", kGameLibrary), {outer});
  const std::vector<std::uint8_t> deep = write(g.root);
  EXPECT_NE(readError(deep).find("nested deeper"), std::string::npos);
  ReadLimits roomy;
  // The chain is outer plus 100 inner structs, 101 in all, inside an array. 200 leaves room for
  // that, which shows that depth alone made the first read fail.
  roomy.maxDepth = 200;
  EXPECT_NO_THROW((void)read(deep, allowAnyClass(), roomy));
}

TEST(NrbfReader, TheBinderDecidesEveryClass) {
  Graph g;
  testing::buildSaveSample(g);
  const std::vector<std::uint8_t> bytes = write(g.root);

  std::vector<TypeName> asked;
  const Binder refuseMisc = [&](const TypeName& n) -> std::optional<TypeName> {
    asked.push_back(n);
    if (n.className == "MiscComponent") return std::nullopt;
    return n;
  };
  const std::string error = readError(bytes, refuseMisc);
  EXPECT_NE(error.find("class MiscComponent of ZRLib"), std::string::npos) << error;
  // Array element types and member types are asked too, each pair once.
  asked.clear();
  const Binder allow = [&](const TypeName& n) -> std::optional<TypeName> {
    asked.push_back(n);
    return n;
  };
  (void)read(bytes, allow);
  // TypeName takes the library first and the class second; System.Version goes with an empty
  // library. A count of 1 rules out both a type that was not asked about and one asked twice.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), TypeName{testing::kEntitasLibrary, "Entitas.IComponent[]"}), 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), TypeName{"", "System.Version"}), 1);

  // A binder may move a class to another name; the tree carries the new name everywhere.
  const Binder rename = [](const TypeName& n) -> std::optional<TypeName> {
    if (n.className == "Game.OfferID") return TypeName{kGameLibrary, "Game.OfferId2"};
    return n;
  };
  Graph renamed = read(bytes, rename);
  // Row 1 of the sample starts with the purchase record, so moving rows in buildSaveSample breaks
  // this path.
  const ObjectNode* purchase = renamed.root.asArray()->elements[1].asArray()->elements[0].asObject();
  EXPECT_EQ(purchase->get("offerId").asObject()->className, "Game.OfferId2");
  EXPECT_EQ(purchase->find("offerId")->type.className, "Game.OfferId2");
}

TEST(NrbfReader, IgnoresBytesAfterTheMessageEnd) {
  Graph g;
  testing::buildSaveSample(g);
  std::vector<std::uint8_t> bytes = write(g.root);
  const std::size_t size = bytes.size();
  // What a shorter save over a longer file leaves: old bytes after the end record.
  bytes.insert(bytes.end(), bytes.begin() + 17, bytes.begin() + 400);
  Graph back = read(bytes, allowAnyClass());
  std::vector<std::uint8_t> again = write(back.root);
  EXPECT_EQ(again.size(), size);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin()));
}

TEST(NrbfReader, ResolvesForwardReferences) {
  // The root refers to record 3, which comes after it; record 3 refers back to the root.
  const Bytes b = Bytes().header().library(2, "L").objectClass(1, "C", 2).u8(9).i32(3).u8(1).i32(3).i32(1).u8(9).i32(1).end();
  // Record 3 has type 1: it gives its own id, 3, and then id 1, whose member list it reuses, so
  // its single value is the member "o".
  Graph g = read(b.b, allowAnyClass());
  const ObjectNode* root = g.root.asObject();
  ASSERT_NE(root, nullptr);
  const ObjectNode* other = root->get("o").asObject();
  ASSERT_NE(other, nullptr);
  // Compares node addresses: the back reference must lead to the root itself, not to an equal
  // copy.
  EXPECT_EQ(other->get("o").node(), root);
}

}  // namespace
}  // namespace qb::nrbf
