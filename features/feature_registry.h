#pragma once
// Makes the special tiles' algorithms findable by their registry names (level assets store them
// by name), and their settings assets readable from the tiles definition. Idempotent.
namespace qb {
void RegisterSpecialTileAlgorithms();
}  // namespace qb
