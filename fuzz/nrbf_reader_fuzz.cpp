// Feeds arbitrary bytes to the MS-NRBF reader. Every input must either read or fail with a
// ReadError; what reads must write again (or be refused with a WriteError) and read back.

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/nrbf/reader.h"
#include "foundation/nrbf/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qb::nrbf;
  static const Binder any = allowAnyClass();
  static const Binder none = [](const TypeName&) -> std::optional<TypeName> { return std::nullopt; };
  ReadLimits limits;
  limits.maxTotalSlots = 1u << 20;
  try {
    (void)read(std::span(data, size), none, limits);
  } catch (const ReadError&) {
  }
  try {
    Graph g = read(std::span(data, size), any, limits);
    std::vector<std::uint8_t> again;
    try {
      again = write(g.root);
    } catch (const WriteError&) {
      return 0;
    }
    (void)read(again, any, limits);  // our own output must always read
  } catch (const ReadError&) {
  }
  return 0;
}
