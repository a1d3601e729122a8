// The writer against messages Mono's BinaryFormatter wrote for the same graphs (the mono_* seed
// files, made by interop/SaveGraph.cs "cases"): the bytes must be the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "foundation/nrbf/reader.h"
#include "foundation/nrbf/runtime_types.h"
#include "foundation/nrbf/writer.h"
#include "tests/foundation/nrbf/save_sample.h"

namespace qb::nrbf {
namespace {

using testing::kEntitasLibrary;
using testing::kGameLibrary;

// Returns the file's bytes, or an empty vector when it can't be opened, so callers must treat
// empty as a failure. Binary mode keeps line ends untouched, and the stream buffer iterators don't
// skip whitespace bytes.
std::vector<std::uint8_t> corpusFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(QB_NRBF_CORPUS_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const TypeInfo kInt = TypeInfo::primitive(PrimitiveType::Int32);
const TypeInfo kPowerup = TypeInfo::cls("Game.PowerupComponentTypes", kGameLibrary);

struct Case {
  const char* file;
  // Must set the graph's root, since that is what the test writes.
  std::function<void(Graph&)> build;
};

const Case kCases[] = {
    {"mono_string.bin", [](Graph& g) { g.root = g.string("hello"); }},
    {"mono_flag.bin",
     [](Graph& g) {
       // Two separate objects of one class, not one shared object: the second can take its member
       // list from the first, but it still needs a record of its own.
       ArrayNode* row = g.array(TypeInfo::cls("Entitas.IComponent", kEntitasLibrary),
                                {g.object("AnalyticsComponent", kGameLibrary), g.object("AnalyticsComponent", kGameLibrary)});
       g.root = g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitasLibrary), {row});
     }},
    {"mono_nulls.bin",
     [](Graph& g) {
       DecimalBits d;
       DecimalBits::parse("2.5", d);
       // The runs of nulls are 1, 2 and 300 long. They call for the three null records of the
       // format: a single null, a run with a one-byte count and a run with a 32-bit count, as 300
       // doesn't fit in a byte.
       g.root = g.array(TypeInfo::object(), {nullptr, Primitive::Int32(1), nullptr, nullptr, g.string("x"),
                                             g.array(TypeInfo::string(), std::vector<Value>(300)), Primitive::Decimal(d)});
     }},
    {"mono_list.bin",
     [](Graph& g) {
       RuntimeTypes rt(g);
       g.root = rt.List(TypeInfo::string(), {g.string("a"), g.string("b")}, 4, 2);
     }},
    {"mono_dictionary.bin",
     [](Graph& g) {
       RuntimeTypes rt(g);
       g.root = rt.Dictionary(kPowerup, kInt,
                              {{rt.Enum(kPowerup.className, kGameLibrary, Primitive::Int32(1)), Primitive::Int32(5)}}, 1,
                              RuntimeTypes::hashSize(1), Comparer::Enum);
     }},
    {"mono_version.bin",
     [](Graph& g) {
       RuntimeTypes rt(g);
       ObjectNode* c = g.object("ProfileVersionComponent", kGameLibrary);
       // Two parts here, while the save sample uses a version of three.
       c->add("value", rt.Version(1, 2));
       g.root = c;
     }},
    {"mono_rectangular.bin",
     [](Graph& g) {
       std::vector<Value> cells;
       for (int i = 1; i <= 6; ++i) cells.emplace_back(Primitive::Int32(i));
       // The cells are listed row by row: 1, 2, 3 form the first row and 4, 5, 6 the second. Their
       // number must equal the product of the lengths, 2 * 3.
       g.root = g.rectangularArray(kInt, {2, 3}, cells);
     }},
    {"mono_misc.bin",
     [](Graph& g) {
       RuntimeTypes rt(g);
       ObjectNode* position = g.valueObject("Vellmark.Vec2", testing::kUtilsLibrary);
       position->add("x", Primitive::Single(0)).add("y", Primitive::Single(0));
       ObjectNode* m = g.object("MiscComponent", kGameLibrary);
       // The same members in the same order as the sample's MiscComponent, mostly at zero.
       // "scores" is an empty array rather than a null, so it still gets a record.
       m->add("big", Primitive::Int64(0))
           .add("ratio", Primitive::Double(0))
           .add("small", Primitive::Byte(0))
           .add("letter", Primitive::Char(0))
           .add("shortValue", Primitive::Int16(0))
           // A boxed DateTime in an object field: the formatter types the member with its class.
           .add("boxed", Primitive::DateTime(5, DateTimeKind::Utc), TypeInfo::cls("System.DateTime"))
           .add("unspecified", Primitive::DateTime(0, DateTimeKind::Unspecified))
           .add("position", position)
           .add("selected", rt.Enum(kPowerup.className, kGameLibrary, Primitive::Int32(0)))
           .add("scores", g.array(kInt));
       g.root = m;
     }},
};

TEST(NrbfWriter, LaysOutGraphsAsMonosFormatterDoes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> expected = corpusFile(c.file);
    // Stops on a missing file, which would otherwise look like a difference in layout.
    ASSERT_FALSE(expected.empty());
    Graph g;
    c.build(g);
    const std::vector<std::uint8_t> actual = write(g.root);
    // Compares whole vectors; the record listings are built only on a failure and show where the
    // two messages part.
    EXPECT_TRUE(actual == expected) << "mono:\n" << describeRecords(expected) << "ours:\n" << describeRecords(actual);
  }
}

TEST(NrbfWriter, TheSaveSampleMatchesMonosFile) {
  Graph g;
  testing::buildSaveSample(g);
  // An unreadable file gives an empty vector and fails the comparison below. A change to
  // buildSaveSample needs a matching change to this file.
  const std::vector<std::uint8_t> expected = corpusFile("mono_save.bin");
  EXPECT_TRUE(write(g.root) == expected) << describeRecords(write(g.root));
}

TEST(NrbfWriter, SharedObjectsAreWrittenOnceAndCyclesEnd) {
  Graph g;
  ObjectNode* a = g.object("Game.Node", kGameLibrary);
  ObjectNode* b = g.object("Game.Node", kGameLibrary);
  a->add("next", b);
  b->add("next", a);  // a cycle
  // Element 2 repeats a, so a is reached from the array twice and from b once. The result must
  // still hold three nodes: the array, a and b.
  g.root = g.array(TypeInfo::object(), {a, b, a});
  Graph back = read(write(g.root), allowAnyClass());
  const ArrayNode* root = back.root.asArray();
  // An ASSERT, because the lines below index up to element 2.
  ASSERT_EQ(root->elements.size(), 3u);
  EXPECT_EQ(root->elements[0].node(), root->elements[2].node());
  EXPECT_EQ(root->elements[0].asObject()->get("next").node(), root->elements[1].node());
  EXPECT_EQ(root->elements[1].asObject()->get("next").node(), root->elements[0].node());
  EXPECT_EQ(back.nodeCount(), 3u);
}

TEST(NrbfWriter, RunsOfNullsReadBackWithTheirLengthAroundTheRecordLimits) {
  // Runs switch record kinds at 2 and at 256; a count off by one shifts what follows.
  for (const std::size_t run : {1u, 2u, 255u, 256u, 257u}) {
    SCOPED_TRACE(run);
    Graph g;
    // Default values are nulls, so the run fills the front of the array and "after" lands at index
    // run. If the count were read wrongly, the string would sit elsewhere or the size would
    // differ.
    std::vector<Value> elements(run);
    elements.push_back(g.string("after"));
    g.root = g.array(TypeInfo::object(), elements);
    Graph back = read(write(g.root), allowAnyClass());
    const ArrayNode* root = back.root.asArray();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->elements.size(), run + 1);
    for (std::size_t i = 0; i < run; ++i) ASSERT_TRUE(root->elements[i].isNull()) << i;
    EXPECT_EQ(root->elements[run].string(), "after");
  }
}

TEST(NrbfWriter, RefusesTreesItCannotLayOut) {
  struct Bad {
    const char* what;
    // Returns the root as a value; its nodes belong to the graph, which has to outlive the write.
    std::function<Value(Graph&)> build;
  };
  const Bad bad[] = {
      {"a null root", [](Graph&) { return Value(); }},
      {"a string in a primitive slot",
       [](Graph& g) {
         ObjectNode* o = g.object("C", kGameLibrary);
         // The third argument sets the declared type, here Int32, over the string's own. add
         // accepts the mismatch, and write is what refuses it.
         o->add("i", g.string("x"), kInt);
         return Value(o);
       }},
      {"a primitive of another type",
       [](Graph& g) {
         ObjectNode* o = g.object("C", kGameLibrary);
         o->add("i", Primitive::Int64(1), kInt);
         return Value(o);
       }},
      {"lengths that do not match the elements",
       [](Graph& g) { return Value(g.rectangularArray(kInt, {2, 2}, {Primitive::Int32(1)})); }},
      {"a value type that holds itself",
       [](Graph& g) {
         // A value type is laid out inside its holder, so one that contains itself has no finite
         // layout. A cycle of ordinary objects ends in a reference instead.
         ObjectNode* s = g.valueObject("S", kGameLibrary);
         s->add("self", s);
         return Value(s);
       }},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    Graph g;
    // The tree is built outside EXPECT_THROW, so an error raised while building fails the test:
    // these faults must come to light in write.
    const Value root = b.build(g);
    EXPECT_THROW((void)write(root), WriteError);
  }
  Graph g;
  ObjectNode* o = g.object("C", kGameLibrary);
  // Unlike the rows above, add itself throws, before there is a tree to write.
  EXPECT_THROW(o->add("missing", nullptr), WriteError);  // a null needs its declared type
}

TEST(NrbfValues, DecimalTextFollowsDotNet) {
  struct Row {
    const char* in;
    const char* out;
  };
  // Trailing zeros survive, since a decimal stores its number of places: "1.10" stays "1.10".
  // Negative zero loses its sign but keeps its two places, and a leading plus is dropped. The long
  // number is 2^96 - 1, the largest a decimal holds, and the small one uses the full 28 places.
  const Row rows[] = {{"1", "1"}, {"-0.0010", "-0.0010"}, {"1.10", "1.10"}, {"-0.00", "0.00"}, {"+7", "7"},
                      {"79228162514264337593543950335", "79228162514264337593543950335"},
                      {"0.0000000000000000000000000001", "0.0000000000000000000000000001"}};
  for (const Row& r : rows) {
    DecimalBits d;
    ASSERT_TRUE(DecimalBits::parse(r.in, d)) << r.in;
    EXPECT_EQ(d.toString(), r.out);
  }
  // Two of these lie one step past the limits above: 2^96, and a fraction with 29 places.
  // Exponents and leading spaces are refused as well.
  for (const char* badText : {"", "-", "1.2.3", "1e5", " 1", "79228162514264337593543950336", "0.00000000000000000000000000001", "abc"}) {
    DecimalBits d;
    EXPECT_FALSE(DecimalBits::parse(badText, d)) << badText;
  }
}

TEST(NrbfValues, ArrayTypeNamesAndMemberTypes) {
  Graph g;
  EXPECT_EQ(g.array(kInt)->memberType(), TypeInfo::primitiveArray(PrimitiveType::Int32));
  // Decimal is a primitive type, yet its array is named as a class, unlike the Int32 array above.
  EXPECT_EQ(g.array(TypeInfo::primitive(PrimitiveType::Decimal))->memberType(), TypeInfo::cls("System.Decimal[]"));
  EXPECT_EQ(g.array(TypeInfo::string())->memberType(), TypeInfo::stringArray());
  EXPECT_EQ(g.array(kPowerup)->memberType(), TypeInfo::cls("Game.PowerupComponentTypes[]", kGameLibrary));
  // Rank 3 gives two commas, one fewer than the number of dimensions.
  EXPECT_EQ(g.rectangularArray(kInt, {1, 1, 1}, {Primitive::Int32(0)})->typeName(), "System.Int32[,,]");
  EXPECT_EQ(g.array(TypeInfo::cls("Entitas.IComponent[]", kEntitasLibrary))->shape, ArrayShape::Jagged);
  // This name ends in "]]" from its generic arguments and has no "[]" suffix, so a closing bracket
  // alone must not make the array jagged.
  EXPECT_EQ(g.array(TypeInfo::cls("System.Collections.Generic.KeyValuePair`2[[A, x],[B, y]]"))->shape, ArrayShape::Single);
}

}  // namespace
}  // namespace qb::nrbf
