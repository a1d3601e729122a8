#pragma once
// Makes the special tiles' algorithms findable by their registry names (level assets store them
// by name). Idempotent.
namespace qb {
void RegisterSpecialTileAlgorithms();
}  // namespace qb
