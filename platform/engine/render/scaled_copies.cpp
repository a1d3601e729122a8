#include "platform/engine/render/scaled_copies.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <limits>
#include <string>

#include "core/base/log.h"
#include "platform/engine/render/stretch.h"
#include "platform/engine/render/texture.h"

namespace qb::engine {

namespace {
constexpr int kLeast = std::numeric_limits<int>::min();
// Drawn frames after which a copy not drawn is let go.
constexpr std::uint64_t kUnusedFrames = 120;
// A scratch up to this size is kept for the next frame; a larger one goes when the frame ends.
constexpr std::size_t kKeptScratchBytes = std::size_t(1) << 20;
// Pictures and looks noted at most (a few hundred are drawn in a frame).
constexpr std::size_t kMostNoted = 4096;

template <class T>
bool Has(const std::vector<T>& looks, const T& look) {
    return std::find(looks.begin(), looks.end(), look) != looks.end();
}
}  // namespace

std::size_t ScaledCopies::PictureHash::operator()(const Picture& p) const {
    std::uint64_t h = p.id * 0x9e3779b97f4a7c15ull;
    for (const std::uint64_t v : {std::uint64_t(p.version), std::uint64_t(std::uint32_t(p.sx)),
                                  std::uint64_t(std::uint32_t(p.sy)), std::uint64_t(std::uint32_t(p.sw)),
                                  std::uint64_t(std::uint32_t(p.sh))})
        h = (h ^ v) * 0x100000001b3ull;
    return std::size_t(h ^ (h >> 29));
}

ScaledCopies::~ScaledCopies() { Clear(); }

void ScaledCopies::Clear() {
    for (auto& [key, e] : copies_) SDL_DestroyTexture(e.texture);
    copies_.clear();
    recent_.clear();
    passing_.clear();
    bytes_ = 0;
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchW_ = scratchH_ = 0;
    scratchHolds_ = false;
    scratchedNow_.clear();
}

void ScaledCopies::Drop(std::map<Key, Entry>::iterator it) {
    SDL_DestroyTexture(it->second.texture);
    bytes_ -= it->second.bytes;
    (it->second.passing ? passing_ : recent_).erase(it->second.recent);
    copies_.erase(it);
}

void ScaledCopies::budget(std::size_t bytes) {
    budget_ = bytes;
    MakeRoom(0, frame_, true);
}

void ScaledCopies::tile(int side) {
    side = std::max(0, side);
    if (side == tile_) return;
    // A tile's key holds only its place: copies cut at another side would be taken for others.
    while (!copies_.empty()) Drop(copies_.begin());
    tile_ = side;
}

bool ScaledCopies::MakeRoom(std::size_t more, std::uint64_t keepFrom, bool resting) {
    while (bytes_ + more > budget_ && !passing_.empty()) {
        auto it = copies_.find(passing_.back());
        if (it->second.lastUse == frame_) break;
        Drop(it);
    }
    while (resting && bytes_ + more > budget_ && !recent_.empty()) {
        auto it = copies_.find(recent_.back());
        if (it->second.lastUse >= keepFrom) break;
        Drop(it);
    }
    return bytes_ + more <= budget_;
}

bool ScaledCopies::MakeRoomForOften(std::size_t more) {
    std::vector<std::map<Key, Entry>::iterator> going;
    std::size_t freed = 0;
    for (std::list<Key>* list : {&passing_, &recent_})
        for (auto k = list->rbegin(); k != list->rend() && bytes_ - freed + more > budget_; ++k) {
            auto it = copies_.find(*k);
            if (it->second.often) continue;
            going.push_back(it);
            freed += it->second.bytes;
        }
    if (bytes_ - freed + more > budget_) return false;
    for (auto it : going) Drop(it);
    return true;
}

void ScaledCopies::Forget(std::uint64_t id) {
    // The copies of one texture sit together in the map's order.
    for (auto s = copies_.lower_bound(Key{id, 0, kLeast, kLeast, kLeast, kLeast, kLeast, kLeast, 0, kLeast, kLeast});
         s != copies_.end() && s->first.id == id;)
        Drop(s++);
    if (scratchKey_.id == id) scratchHolds_ = false;
    // What it was drawn at goes with the rest in EndFrame: ids are not given twice.
}

bool ScaledCopies::Changing(const Picture& picture, const Look& look) {
    if (drawn_.size() > kMostNoted) drawn_.clear();
    Drawn& d = drawn_[picture];
    if (!d.seen) {
        d.seen = true, d.frame = frame_, d.now = {look};
        return false;
    }
    if (d.frame != frame_) {
        d.before.swap(d.now);
        d.now.clear();
        d.newBefore = d.newNow, d.newNow = false;
        d.frame = frame_;
    }
    if (!Has(d.now, look)) d.now.push_back(look);
    if (Has(d.before, look)) return false;
    d.newNow = true;
    // One change (a tile picked, a label's new size) is kept; a second in a row is an animation.
    return d.newBefore;
}

void ScaledCopies::EndFrame() {
    ++frame_;
    MakeRoom(0, frame_, true);  // a budget lowered during the frame
    for (std::list<Key>* list : {&recent_, &passing_})
        while (!list->empty()) {
            auto it = copies_.find(list->back());
            if (frame_ - it->second.lastUse <= kUnusedFrames) break;
            Drop(it);
        }
    if (scratch_ && std::size_t(scratchW_) * std::size_t(scratchH_) * 4 > kKeptScratchBytes) {
        SDL_DestroyTexture(scratch_);
        scratch_ = nullptr;
        scratchW_ = scratchH_ = 0;
        scratchHolds_ = false;
    }
    scratchedNow_.clear();
    if (frame_ % 30 == 0)
        for (auto d = drawn_.begin(); d != drawn_.end();)
            d = frame_ - d->second.frame > kUnusedFrames ? drawn_.erase(d) : std::next(d);
    if (frame_ % 30 == 0)
        for (auto h = hot_.begin(); h != hot_.end();) h = frame_ - h->second > kUnusedFrames ? hot_.erase(h) : std::next(h);
}

SDL_Texture* ScaledCopies::Scratch(SDL_Renderer* renderer, std::uint32_t format, int w, int h) {
    if (scratch_ && scratchFormat_ == format && scratchW_ >= w && scratchH_ >= h) return scratch_;
    scratchHolds_ = false;
    if (scratch_) {
        w = std::max(w, scratchW_), h = std::max(h, scratchH_);
        SDL_DestroyTexture(scratch_);  // drawing queued from it is drawn first
    }
    scratch_ = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    scratchW_ = scratch_ ? w : 0, scratchH_ = scratch_ ? h : 0;
    scratchFormat_ = format;
    return scratch_;
}

SDL_Texture* ScaledCopies::Get(SDL_Renderer* renderer, std::uint32_t format, Texture& texture, const SDL_Rect& src,
                               int width, int height, const SDL_Rect& part, std::uint32_t tint, bool& opaque,
                               SDL_Rect& from, bool always) {
    const Key key{texture.id(), texture.version(), src.x, src.y, src.w, src.h, width, height, tint, part.x, part.y};
    const bool changing = Changing({key.id, key.version, src.x, src.y, src.w, src.h}, {width, height, tint});
    from = {0, 0, part.w, part.h};
    auto it = copies_.find(key);
    if (it != copies_.end()) {
        Entry& e = it->second;
        e.lastUse = frame_;
        // A look drawn again once its picture rests joins the copies at rest.
        std::list<Key>& into = e.passing && changing ? passing_ : recent_;
        into.splice(into.begin(), e.passing ? passing_ : recent_, e.recent);
        e.passing = e.passing && changing;
        opaque = e.opaque;
        return e.texture;
    }
    // A look drawn more than once in a frame that could not keep it (a covered tile's back, in
    // every covered tile) saves more than the copies drawn once (the sky's tiles): from then on
    // it may take their room, whenever they were drawn.
    // A renderer whose frames never end (a headless one) keeps no more than this of what it saw.
    if (scratchedNow_.size() > kMostNoted) scratchedNow_.clear();
    if (hot_.size() > kMostNoted) hot_.clear();
    const int uses = ++scratchedNow_[key];
    const bool often = uses >= 2 || hot_.count(key) != 0;
    if (uses >= 2) hot_[key] = frame_;
    if (scratchHolds_ && scratchKey_ == key) {  // the scratch holds it still (tiles drawn one after the other)
        opaque = scratchOpaque_;
        return scratch_;
    }
    const std::size_t bytes = std::size_t(part.w) * std::size_t(part.h) * 4;
    // A look of a changing picture is kept only in room no copy at rest needs, and goes first.
    // Copies at rest drawn in this frame or the one before stay: a frame drawing more than the
    // budget would otherwise let go, one after the other, the copies it draws next (the same
    // pictures come in the same order every frame), and make every one of them again.
    const bool keep = (changing ? MakeRoom(bytes, frame_, false)
                                : MakeRoom(bytes, frame_ > 0 ? frame_ - 1 : 0, true) || (often && MakeRoomForOften(bytes))) ||
                      always;
    // The copy is scaled straight into its texture's pixels and its layout put right there: a
    // screen-sized copy cost three screens of memory while it was made.
    SDL_Texture* t = keep ? SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, part.w, part.h)
                          : Scratch(renderer, format, part.w, part.h);
    void* locked = nullptr;
    int pitch = 0;
    if (!t || SDL_LockTexture(t, nullptr, &locked, &pitch) != 0) {
        Log::Error("Renderer", std::string("cannot scale a texture: ") + SDL_GetError());
        if (t && keep) SDL_DestroyTexture(t);
        return nullptr;
    }
    auto* pixels = static_cast<std::uint8_t*>(locked);
    const SDL_Surface* source = texture.surface();
    pixels::StretchPart(static_cast<const std::uint8_t*>(source->pixels), source->pitch, src, width, height, part,
                        texture.filterMode() != FilterMode::Point, pixels, pitch);
    // RGBA32: bytes R, G, B, A. The tint is applied as SDL's colour modulation applies it.
    const unsigned mr = (tint >> 16) & 0xff, mg = (tint >> 8) & 0xff, mb = tint & 0xff;
    const bool tinted = (tint & 0xffffff) != 0xffffff;
    // Where R, G, B and A go in the texture's own layout (little-endian words).
    static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "the copies' layouts are written for little-endian CPUs");
    const bool argb = format == Uint32(SDL_PIXELFORMAT_ARGB8888);
    bool allOpaque = true;
    for (int y = 0; y < part.h; ++y) {
        std::uint8_t* p = pixels + std::size_t(y) * std::size_t(pitch);
        for (int x = 0; x < part.w; ++x, p += 4) {
            std::uint8_t r = p[0], g = p[1], b = p[2];
            const std::uint8_t a = p[3];
            if (tinted) {
                r = std::uint8_t(r * mr / 255u);
                g = std::uint8_t(g * mg / 255u);
                b = std::uint8_t(b * mb / 255u);
            }
            allOpaque = allOpaque && a == 255;
            if (argb) p[0] = b, p[1] = g, p[2] = r, p[3] = a;  // word A R G B: bytes B G R A
            else p[0] = a, p[1] = b, p[2] = g, p[3] = r;       // word R G B A: bytes A B G R
        }
    }
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    opaque = allOpaque;
    ++made_;
    if (changing) ++changingCopies_;
    if (!keep) {
        ++scratchCopies_;
        scratchHolds_ = true, scratchKey_ = key, scratchOpaque_ = allOpaque;
        return t;
    }
    std::list<Key>& into = changing ? passing_ : recent_;
    into.push_front(key);
    copies_[key] = {t, frame_, bytes, into.begin(), allOpaque, changing, often};
    bytes_ += bytes;
    return t;
}

}  // namespace qb::engine
