#pragma once
// Emoji pictures rendered once from Noto Color Emoji into shared atlas pages, on first request,
// cached by their text (one cluster: "🍎", "👍🏽", "🇫🇷"). Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/render/sprite.h"

namespace qb::engine {

class EmojiAtlas {
public:
    static constexpr int kPageSize = 1024;
    /// Emoji sprites have this many pixels per world unit (about one unit tall).
    static constexpr float kPixelsPerUnit = 128.f;

    /// The process-wide atlas.
    static EmojiAtlas& Instance();

    /// The sprite of one emoji cluster; null (logged once per text) when the font is missing or
    /// has no picture for it.
    SpritePtr Get(std::string_view cluster);
    /// The same picture in a texture of its own size, for one drawn turned: a software renderer
    /// draws a turned picture from its whole texture, a page of 1024 x 1024 for an atlas sprite.
    /// Made once per text; null where Get gives null.
    SpritePtr Alone(std::string_view cluster);
    /// Number of emoji rendered so far.
    std::size_t count() const { return sprites_.size(); }
    /// Atlas pages made so far.
    const std::vector<TexturePtr>& pages() const { return pages_; }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        TexturePtr texture;
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    bool Place(int w, int h, int& page, int& x, int& y);

    std::unordered_map<std::string, SpritePtr> sprites_;
    std::unordered_map<std::string, SpritePtr> alone_;
    std::vector<TexturePtr> pages_;
    std::vector<Page> packing_;
};

}  // namespace qb::engine
