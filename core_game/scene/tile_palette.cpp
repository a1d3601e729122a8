/*
 * Maps a colour name to a fixed emoji without keeping any state, so the same name gives the same
 * face in every run.
 */
#include "core_game/scene/tile_palette.h"

#include <array>
#include <cstdint>

namespace qb {
namespace {

// Distinct silhouettes and colours first, so small levels never mix look-alikes.
const std::array<std::string, TilePalette::kSize> kEmoji = {
    "🍎", "🍋", "🍇", "🥝", "🍊", "🫐", "🍓", "🥥", "🍌", "🍒", "🥕", "🌽", "🍄", "🌵", "🌻", "🍀", "🐟", "🐸",
    "🐝", "🦋", "🐞", "🐢", "🦊", "🐼", "🐧", "🦉", "🐙", "🦀", "🐳", "🦄", "⭐", "🌙", "☀️", "❄️", "🔥", "💧",
    "🎈", "🎁", "🔔", "🎲", "🧩", "🪁", "⚽", "🏀", "🎾", "🍩", "🧁", "🍪", "🍭", "🧀", "🥨", "🍕", "🍉", "🍍",
};
const std::string kNone;

}  // namespace

// The second modulo brings negatives into range: -1 gives 53, the last entry.
const std::string& TilePalette::Entry(int i) { return kEmoji[static_cast<std::size_t>(((i % kSize) + kSize) % kSize)]; }

const std::string& TilePalette::EmojiFor(const std::string& color) {
    if (color.empty()) return kNone;
    // Three digits at most keep stoi within int; "55" wraps round to the first entry.
    bool digits = color.size() <= 3;
    for (char c : color) digits = digits && c >= '0' && c <= '9';
    if (digits) return Entry(std::stoi(color) - 1);
    // 32-bit FNV-1a, relying on unsigned wrap-around; changing it or the table's order changes the
    // faces of named colours.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : color) h = (h ^ c) * 16777619u;
    return Entry(static_cast<int>(h % kSize));
}

}  // namespace qb
