#pragma once
// Reads one MS-NRBF message from untrusted bytes into a value tree. Every length is checked against
// the bytes left before anything is allocated, array sizes, element counts and nesting depth are
// capped, record types outside the format (and those this reader does not take) are refused,
// references must resolve (forward references are fine), and every class name in the stream passes
// through the binder, which allows it (possibly under another name) or refuses it. Nothing here
// builds a type from a name. Bytes after the message end are ignored.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/nrbf/value.h"

namespace qb::nrbf {

/// A class as the stream names it, or as a binder maps it.
struct TypeName {
  std::string library;    ///< library full name; empty for the runtime library (system classes)
  std::string className;  ///< full class name
  friend bool operator==(const TypeName&, const TypeName&) = default;
};

/// Resolves a class named in the stream: the name to use in the tree, or nullopt to refuse it
/// (the read then fails). Called once per distinct (library, class) pair.
using Binder = std::function<std::optional<TypeName>(const TypeName& fromStream)>;

/// A binder that allows every class under its own name (tools and tests; never for saves).
Binder allowAnyClass();

struct ReadLimits {
  std::size_t maxArrayLength = 1u << 20;     ///< elements of one array
  std::size_t maxTotalSlots = 1u << 22;      ///< members and array elements of the whole message
  std::size_t maxDepth = 64;                 ///< records nested inside records
  std::size_t maxStringLength = 1u << 24;    ///< bytes of one string
};

/// Reads the message at the start of `bytes`. Throws ReadError with a message on any fault.
Graph read(std::span<const std::uint8_t> bytes, const Binder& binder, const ReadLimits& limits = {});

/// Lines naming each record read, for diagnostics ("@17 ClassWithMembersAndTypes id=1 Game.Flag").
/// Reads like read() with every class allowed; a fault ends the listing with its message.
std::string describeRecords(std::span<const std::uint8_t> bytes);

}  // namespace qb::nrbf
