#pragma once
// Writes a value tree as one MS-NRBF message laid out as .NET's BinaryFormatter lays out the same
// object graph with its default settings: header (root id 1, header id -1, version 1.0), library
// records before their first use, full class records with member types and then ClassWithId for
// further objects of a class, ids handed out in the formatter's order, objects written breadth-first
// (object members become references to records written later), strings inline at first sight,
// null runs, message end.

#include <cstdint>
#include <vector>

#include "foundation/nrbf/value.h"

namespace qb::nrbf {

/// The message for `root` (a node of a graph). Throws WriteError for a tree that cannot be laid out
/// (a primitive slot without a primitive of its type, an array whose lengths do not match).
std::vector<std::uint8_t> write(const Value& root);

/// Appends the message to `out`; same rules as write().
void writeTo(const Value& root, std::vector<std::uint8_t>& out);

}  // namespace qb::nrbf
