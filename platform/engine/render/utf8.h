#pragma once
// UTF-8 decoding and the emoji clusters the text layout treats as one picture.
#include <cstddef>
#include <string>
#include <string_view>

namespace qb::engine::utf8 {

/// Decodes the codepoint at text[pos] and advances pos; a malformed byte gives U+FFFD and
/// advances by one.
char32_t Next(std::string_view text, std::size_t& pos);
/// Appends the UTF-8 form of cp.
void Append(std::string& out, char32_t cp);

/// True for codepoints drawn as pictures by default (emoji presentation).
bool IsEmojiPresentation(char32_t cp);
/// True for codepoints that may start an emoji (presentation or text-default symbols).
bool IsEmojiCandidate(char32_t cp);

/// When an emoji cluster starts at pos (a picture emoji, a symbol followed by U+FE0F, a flag
/// pair, a keycap, with skin tones and zero-width-joined parts), returns its byte length, else 0.
std::size_t EmojiClusterLength(std::string_view text, std::size_t pos);

}  // namespace qb::engine::utf8
