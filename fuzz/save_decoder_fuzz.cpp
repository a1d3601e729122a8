// Feeds arbitrary bytes to the save-file decoder, as a store read from disk: the class resolver,
// the record layout and every field codec. Every input must either decode or fail with a
// nrbf::ReadError or a qb::Exception; what decodes must encode again and decode back to as many records.

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/persistence/save_file.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "foundation/nrbf/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (qb::Log::SetQuiet(true), true);
  (void)quiet;
  qb::EntityRecords records;
  qb::DroppedItems dropped;
  try {
    records = qb::DeserializeEntityRecords(std::span(data, size), &dropped);
  } catch (const qb::nrbf::ReadError&) {
    return 0;
  } catch (const qb::Exception&) {
    return 0;
  }
  const std::vector<std::uint8_t> again = qb::SerializeEntityRecords(records);
  const qb::EntityRecords back = qb::DeserializeEntityRecords(again);  // our own output must always read
  if (back.size() != records.size()) __builtin_trap();
  return 0;
}
