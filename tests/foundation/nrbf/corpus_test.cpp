// The fuzzer's seed corpus as ordinary tests: every file reads or fails with a ReadError, and the
// files Mono wrote (mono_*.bin) read and write back to the same bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/nrbf/reader.h"
#include "foundation/nrbf/writer.h"

namespace qb::nrbf {
namespace {

namespace fs = std::filesystem;

TEST(NrbfCorpus, EveryFileReadsOrFailsCleanly) {
  std::size_t files = 0, monoFiles = 0;
  for (const auto& entry : fs::directory_iterator(QB_NRBF_CORPUS_DIR)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const bool fromMono = entry.path().filename().string().rfind("mono_", 0) == 0;
    try {
      Graph g = read(bytes, allowAnyClass());
      if (fromMono) {
        ++monoFiles;
        EXPECT_TRUE(write(g.root) == bytes) << describeRecords(bytes);
      } else {
        (void)write(g.root);
      }
    } catch (const ReadError& e) {
      EXPECT_FALSE(fromMono) << e.what();
    } catch (const WriteError& e) {
      EXPECT_FALSE(fromMono) << e.what();
    }
  }
  EXPECT_GE(files, 5u);
  EXPECT_GE(monoFiles, 5u);
}

}  // namespace
}  // namespace qb::nrbf
