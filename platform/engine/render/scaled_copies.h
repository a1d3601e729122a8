#pragma once
// Pictures kept scaled to the sizes they are drawn at, for the software renderers: a copy of a
// picture's scaled pixels (or of one tile of them) is blitted where SDL would stretch it again
// at every draw. The copies kept never pass their byte budget (but for a page's small parts kept
// in place of its whole upload); a copy that does not fit is made in a scratch texture and drawn
// from there without being kept. The looks a picture passes through while its size or tint
// changes from frame to frame are kept only in room the copies at rest leave, and go first.
#include <SDL2/SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace qb::engine {

class Texture;

class ScaledCopies {
public:
    ScaledCopies() = default;
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    /// The copy of the part `part` (a tile, or the whole) of texture's rectangle src scaled to
    /// width x height, its colours multiplied by tint (0xRRGGBB; white leaves them), in a
    /// texture of `format` (a byte order of RGBA). `from` is where the copy lies in the texture
    /// returned; opaque tells whether every pixel of it is. A scratch copy stays good until the
    /// next copy is asked for (locking the scratch again draws what is queued from it first).
    /// `always` keeps the copy even past the budget: a small part of a page kept in place of
    /// the page's whole upload.
    SDL_Texture* Get(SDL_Renderer* renderer, std::uint32_t format, Texture& texture, const SDL_Rect& src, int width,
                     int height, const SDL_Rect& part, std::uint32_t tint, bool& opaque, SDL_Rect& from,
                     bool always = false);
    /// A drawn frame ended: copies not drawn for a while go.
    void EndFrame();
    /// Lets every copy of a texture go.
    void Forget(std::uint64_t id);
    /// Lets every copy go (before the renderer that made them does).
    void Clear();

    /// The bytes the kept copies may take; past it the least recently drawn go first, and a
    /// copy that still would not fit (the frame under way drew the rest) is not kept.
    void budget(std::size_t bytes);
    std::size_t budget() const { return budget_; }
    /// Pictures larger than side x side on a side are kept in tiles of that side; 0 keeps them whole.
    void tile(int side);
    int tile() const { return tile_; }
    std::size_t count() const { return copies_.size(); }
    std::size_t bytes() const { return bytes_; }
    /// Copies made so far (kept or not), those made in the scratch, and those of a picture
    /// changing its look.
    std::uint64_t made() const { return made_; }
    std::uint64_t scratchCopies() const { return scratchCopies_; }
    std::uint64_t changingCopies() const { return changingCopies_; }
    /// Copies kept of a changing picture's looks.
    std::size_t passingCopies() const { return passing_.size(); }

private:
    struct Key {
        std::uint64_t id;
        std::uint32_t version;
        int sx, sy, sw, sh, w, h;
        std::uint32_t tint;
        int px, py;  // the part's top left in the scaled picture (its size follows from the tiling)
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUse = 0;
        std::size_t bytes = 0;
        std::list<Key>::iterator recent;  // its place in recent_ or passing_
        bool opaque = false;
        bool passing = false;  // a look of a changing picture
        bool often = false;    // drawn more than once in a frame: copies drawn once make room for it
    };
    // One picture (a texture's rectangle) and the sizes and tints it was drawn at.
    struct Picture {
        std::uint64_t id;
        std::uint32_t version;
        int sx, sy, sw, sh;
        bool operator==(const Picture&) const = default;
    };
    struct PictureHash {
        std::size_t operator()(const Picture& p) const;
    };
    struct Look {
        int w, h;
        std::uint32_t tint;
        bool operator==(const Look&) const = default;
    };
    struct Drawn {
        std::uint64_t frame = 0;
        std::vector<Look> now, before;  // this frame's looks, and those of the frame it was drawn in before
        bool newNow = false, newBefore = false;  // a look not drawn in the frame before
        bool seen = false;
    };
    /// Notes a look of a picture drawn; true when the picture is changing: this look is new
    /// and so was one in the frame the picture was drawn in before.
    bool Changing(const Picture& picture, const Look& look);
    /// Lets the looks of changing pictures not drawn in this frame go, then (when `resting`)
    /// copies last drawn before frame keepFrom, least recently drawn first, until `more`
    /// bytes fit; false when they don't.
    bool MakeRoom(std::size_t more, std::uint64_t keepFrom, bool resting);
    /// Lets copies not drawn often go (whenever drawn) until `more` bytes fit; none when they
    /// would not.
    bool MakeRoomForOften(std::size_t more);
    void Drop(std::map<Key, Entry>::iterator it);
    SDL_Texture* Scratch(SDL_Renderer* renderer, std::uint32_t format, int w, int h);

    std::map<Key, Entry> copies_;
    std::list<Key> recent_;   // copies at rest, most recently drawn first
    std::list<Key> passing_;  // looks of changing pictures, most recently drawn first
    std::unordered_map<Picture, Drawn, PictureHash> drawn_;
    std::size_t bytes_ = 0;
    std::size_t budget_ = std::size_t(8) << 20;
    int tile_ = 256;
    std::uint64_t frame_ = 0;
    SDL_Texture* scratch_ = nullptr;
    int scratchW_ = 0, scratchH_ = 0;
    std::uint32_t scratchFormat_ = 0;
    bool scratchHolds_ = false, scratchOpaque_ = false;  // the scratch holds scratchKey_'s copy
    Key scratchKey_{};
    std::map<Key, int> scratchedNow_;    // copies asked for and not kept in this frame, and how often
    std::map<Key, std::uint64_t> hot_;  // looks drawn more than once in a frame, and when last
    std::uint64_t made_ = 0, scratchCopies_ = 0, changingCopies_ = 0;
};

}  // namespace qb::engine
