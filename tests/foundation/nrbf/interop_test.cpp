// Interop with Mono's BinaryFormatter: a C# program, compiled here with mcs, writes the save-shaped
// sample and reads what we write. Skipped when mcs or mono is missing.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/nrbf/reader.h"
#include "foundation/nrbf/runtime_types.h"
#include "foundation/nrbf/writer.h"
#include "tests/foundation/nrbf/save_sample.h"

namespace qb::nrbf {
namespace {

namespace fs = std::filesystem;
using testing::buildSaveSample;
using testing::kGameLibrary;

// A file that cannot be opened gives an empty vector, not an error, so callers have to check the
// size where that matters.
std::vector<std::uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is closed on return, so a process started afterwards sees the whole file.
void writeFile(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command; returns its exit status and fills `output` with its standard output.
int run(const std::string& command, std::string* output = nullptr) {
  // Error output is merged into the same pipe, so compiler messages end up in the text as well.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 4096> buf{};
  std::string out;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  // This is a wait status, not the bare exit code: on Linux an exit code of 1 arrives as 256.
  // Callers should only compare it with 0.
  const int status = pclose(pipe);
  // Replaces earlier text, so a string reused over several commands holds the output of the last
  // one run.
  if (output != nullptr) *output = out;
  return status;
}

// The save store's kind of binder: only the libraries it knows, runtime classes by namespace.
Binder saveBinder() {
  return [](const TypeName& n) -> std::optional<TypeName> {
    static const std::set<std::string> own = {kGameLibrary, testing::kEntitasLibrary, testing::kUtilsLibrary};
    if (own.count(n.library) != 0) return n;
    // Both rfind calls test for a prefix. The comma ends the library's simple name, so any version
    // of System.Core passes but a longer name does not. A class with no library named "Game.X"
    // fails the second test and gets no type.
    if ((n.library.empty() || n.library.rfind("System.Core,", 0) == 0) && n.className.rfind("System.", 0) == 0) return n;
    return std::nullopt;
  };
}

// Compiles the C# program once and shares the directory between the tests. A null dir_ means they
// are skipped, a set compileLog_ means each one fails with the compiler's text, and otherwise they
// run.
class MonoInterop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::string(QB_MCS).empty() || std::string(QB_MONO).empty()) return;
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char tmpl[] = "/tmp/qb-nrbf-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return;
    dir_ = new fs::path(tmpl);
    const std::string src = QB_NRBF_INTEROP_DIR;
    const std::string mcs = std::string(QB_MCS) + " -nologo ";
    const fs::path& d = *dir_;
    std::string log;
    // The two libraries come first because the program refers to both. The chain stops at the
    // first failure, which leaves that command's output in log.
    if (run(mcs + "-target:library -out:" + (d / "Entitas.dll").string() + " " + src + "/Entitas.cs", &log) != 0 ||
        run(mcs + "-target:library -out:" + (d / "Vellmark.Utils.dll").string() + " " + src + "/VellmarkUtils.cs", &log) != 0 ||
        run(mcs + "-r:" + (d / "Entitas.dll").string() + " -r:" + (d / "Vellmark.Utils.dll").string() +
                " -out:" + (d / "ZRLib.exe").string() + " " + src + "/SaveGraph.cs", &log) != 0) {
      compileLog_ = new std::string(log);
    }
  }
  static void TearDownTestSuite() {
    // Setup may have returned before making a directory, so there may be nothing to remove.
    if (dir_ != nullptr) fs::remove_all(*dir_);
    delete dir_;
    delete compileLog_;
    dir_ = nullptr;
    compileLog_ = nullptr;
  }
  void SetUp() override {
    if (dir_ == nullptr) GTEST_SKIP() << "mcs or mono not found";
    // The message is evaluated only when the assertion fails, so the null pointer of a good build
    // is not dereferenced.
    ASSERT_EQ(compileLog_, nullptr) << *compileLog_;
  }

  // Uses EXPECT because ASSERT cannot return from a function with a result. After a failed run the
  // test goes on with whatever was printed.
  std::string mono(const std::string& args) {
    std::string out;
    const int status = run(std::string(QB_MONO) + " " + (*dir_ / "ZRLib.exe").string() + " " + args, &out);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  // Leaves mono.bin in the shared directory, where later steps can open it by name.
  std::vector<std::uint8_t> monoSample() {
    mono("write " + (*dir_ / "mono.bin").string());
    return readFile(*dir_ / "mono.bin");
  }
  static std::vector<std::uint8_t> ourSample() {
    Graph g;
    buildSaveSample(g);
    return write(g.root);
  }

  static fs::path* dir_;
  static std::string* compileLog_;
};

fs::path* MonoInterop::dir_ = nullptr;
std::string* MonoInterop::compileLog_ = nullptr;

TEST_F(MonoInterop, OurSampleMatchesMonoByteForByte) {
  const std::vector<std::uint8_t> expected = monoSample();
  // Catches a missing or cut-off file before the comparison, as readFile would return it without
  // complaint.
  ASSERT_GT(expected.size(), 1000u);
  const std::vector<std::uint8_t> actual = ourSample();
  // Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure message and shows the
  // record listings instead.
  EXPECT_TRUE(actual == expected) << "mono:\n" << describeRecords(expected) << "\nours:\n" << describeRecords(actual);
}

TEST_F(MonoInterop, RewritingWhatWeReadKeepsMonosBytes) {
  mono("cases " + dir_->string());
  // Only the path is listed here; the file itself is written by monoSample on the next line. The
  // loop skips that name so it is not checked twice.
  std::vector<fs::path> files = {*dir_ / "mono.bin"};
  monoSample();
  // The directory is shared, so if tests run in another order this may also pick up ours.bin.
  for (const auto& e : fs::directory_iterator(*dir_))
    if (e.path().extension() == ".bin" && e.path().filename() != "mono.bin") files.push_back(e.path());
  ASSERT_GT(files.size(), 5u);
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    const std::vector<std::uint8_t> bytes = readFile(f);
    Graph g = read(bytes, allowAnyClass());
    EXPECT_TRUE(write(g.root) == bytes) << describeRecords(bytes) << "\nrewritten:\n" << describeRecords(write(g.root));
  }
}

TEST_F(MonoInterop, MonoReadsWhatWeWrite) {
  writeFile(*dir_ / "ours.bin", ourSample());
  // Both texts come from the same C# program, one printed from our file and one from its dump
  // command, so equal text means it read back the values it expects.
  EXPECT_EQ(mono("read " + (*dir_ / "ours.bin").string()), mono("dump"));
}

TEST_F(MonoInterop, ReadsTheValuesMonoWrote) {
  // Uses the narrow binder, so the sample also has to get by with the names that binder accepts.
  Graph g = read(monoSample(), saveBinder());
  const ArrayNode* root = g.root.asArray();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->typeName(), "Entitas.IComponent[][]");
  ASSERT_EQ(root->elements.size(), 4u);
  const ArrayNode* player = root->elements[0].asArray();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->elements.size(), 5u);
  EXPECT_EQ(player->elementType, TypeInfo::cls("Entitas.IComponent", testing::kEntitasLibrary));

  const ObjectNode* coins = player->elements[0].asObject();
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->className, "CoinsComponent");
  EXPECT_EQ(coins->library, kGameLibrary);
  ASSERT_EQ(coins->members.size(), 2u);
  EXPECT_EQ(coins->members[0].name, "bonus");  // own fields before the base class's
  EXPECT_EQ(coins->get("amount").primitive().asInt32(), 120);
  EXPECT_EQ(coins->get("bonus").primitive().asSingle(), 1.5f);

  const ObjectNode* playTime = player->elements[1].asObject();
  const Primitive measured = playTime->get("measuredAt").primitive();
  EXPECT_EQ(measured.dateTimeTicks(), testing::ticksOf(2024, 3, 9, 18, 30, 5));
  EXPECT_EQ(measured.dateTimeKind(), DateTimeKind::Utc);
  // A tick is 100 ns, so this is 5,730 seconds, or 1 h 35 min 30 s.
  EXPECT_EQ(playTime->get("timeSpan").primitive().asTimeSpanTicks(), 57'300'000'000);

  const ObjectNode* levelInfo = player->elements[2].asObject();
  const ObjectNode* balance = levelInfo->get("levelBalance").asObject();
  ASSERT_NE(balance, nullptr);
  EXPECT_EQ(balance->className, "Game.LevelRuntimeBalance");
  // A .NET enum keeps its number in a field called value__, so it arrives as a value-type object
  // with one byte inside, not as a primitive.
  const ObjectNode* flags = balance->get("mutateFlags").asObject();
  ASSERT_NE(flags, nullptr);
  EXPECT_TRUE(flags->valueType);
  EXPECT_EQ(flags->get("value__").primitive().asByte(), 5);
  const ArrayNode* tiles = balance->get("tileTypes").asArray();
  ASSERT_EQ(tiles->elements.size(), 4u);
  EXPECT_EQ(tiles->elements[1].string(), "pear");
  // A null string keeps its slot, which is why four elements are counted above.
  EXPECT_TRUE(tiles->elements[2].isNull());

  const ObjectNode* collections = player->elements[3].asObject();
  const ObjectNode* ints = collections->get("ints").asObject();
  EXPECT_EQ(ints->get("_size").primitive().asInt32(), 5);
  // A List is stored with its whole backing array: 5 slots are in use and the other 3 are spare
  // capacity, so readers must stop at _size.
  EXPECT_EQ(ints->get("_items").asArray()->elements.size(), 8u);
  const ObjectNode* names = collections->get("names").asObject();
  const ArrayNode* nameItems = names->get("_items").asArray();
  EXPECT_EQ(nameItems->elements[0].node(), nameItems->elements[2].node());  // one "anna" instance
  // The same node is reached from two different objects, so references must resolve across the
  // whole graph and not just within one array.
  EXPECT_EQ(nameItems->elements[1].node(), levelInfo->get("levelPack").node());
  EXPECT_TRUE(collections->get("missing").isNull());
  // get gives the value, while find gives the member with its declared type, which is known even
  // though the value is null.
  EXPECT_EQ(collections->find("missing")->type, TypeInfo::cls("Game.OfferID", kGameLibrary));
  const ObjectNode* counters = collections->get("counters").asObject();
  const ArrayNode* pairs = counters->get("KeyValuePairs").asArray();
  ASSERT_EQ(pairs->elements.size(), 2u);
  EXPECT_EQ(pairs->elements[1].asObject()->get("key").string(), "losses");
  EXPECT_EQ(pairs->elements[1].asObject()->get("value").primitive().asInt32(), 2);
  const ObjectNode* tags = collections->get("tags").asObject();
  // Having passed saveBinder with this library, the class must have a name starting with
  // "System.".
  EXPECT_EQ(tags->library, std::string(kSystemCore));

  const ObjectNode* misc = player->elements[4].asObject();
  EXPECT_EQ(misc->get("letter").primitive().asChar(), u'\u00e9');
  EXPECT_EQ(misc->get("boxed").primitive().asInt32(), 31);
  // The member is declared as a plain object, so its type says Object while the value itself is
  // still an Int32.
  EXPECT_EQ(misc->find("boxed")->type.binaryType, BinaryType::Object);
  EXPECT_EQ(misc->get("position").asObject()->get("x").primitive().asSingle(), -1.25f);
  EXPECT_EQ(misc->get("unspecified").primitive().dateTimeKind(), DateTimeKind::Unspecified);

  const ObjectNode* purchase = root->elements[1].asArray()->elements[0].asObject();
  EXPECT_EQ(purchase->get("price").primitive().asDecimal().toString(), "4.99");
  EXPECT_EQ(purchase->get("timestamp").primitive().dateTimeKind(), DateTimeKind::Local);
  const ArrayNode* offers = collections->get("offers").asObject()->get("_items").asArray();
  EXPECT_EQ(purchase->get("offerId").node(), offers->elements[0].node());  // shared, not copied

  const ObjectNode* version = root->elements[3].asArray()->elements[0].asObject()->get("value").asObject();
  EXPECT_EQ(version->className, "System.Version");
  EXPECT_EQ(version->get("_Build").primitive().asInt32(), 50);
  // System.Version uses -1 for a part that was not given, so this is not a misread number.
  EXPECT_EQ(version->get("_Revision").primitive().asInt32(), -1);
}

}  // namespace
}  // namespace qb::nrbf
