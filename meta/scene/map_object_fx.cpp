/*
 * Drives the motion of map objects and the arrival of a bought skin. Each frame the idle behaviour
 * feeds its player the clock; a tap clears the idle's loopActive flag, runs its own player and
 * puts the flag back from the completion callback. The tap looks the idle up once in Setup, so the
 * idle component must be on the object before that. The building effect works in two steps:
 * HideBuilding clears the pictures' alpha, and later RunEffect throws particles and fades the
 * pictures in, with settings read once from a file.
 */
#include "meta/scene/map_object_fx.h"

#include <cmath>
#include <deque>

#include <nlohmann/json.hpp>

#include "core/base/asset_root.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"

namespace qb {

using namespace qb::engine;

// ---- idle

void MapObjectIdleFx::Setup(FxDataPtr fx, float offset) {
    data = std::move(fx);
    timeOffset = offset;
    // Without data the player is null, and Update then returns at once.
    loopPlayer = data ? data->createPlayer(gameObject()) : nullptr;
}

// Leaves loopActive alone, so Update would start the loop again on its next call unless the caller
// clears that flag, as OnClick does.
void MapObjectIdleFx::StopNow() {
    if (loopPlayer && _started) loopPlayer->stopFx(true);
    _started = false;
}

void MapObjectIdleFx::Update() {
    if (!loopPlayer) return;
    // The idle wobble is ambient: left alone, the object settles back and waits.
    if (!loopActive || engine::AmbientResting()) {
        if (_started) loopPlayer->stopFx(false);
        _started = false;
        return;
    }
    if (!_started) {
        loopPlayer->startFx(nullptr);
        _started = true;
    }
    // The offset shifts the phase, not the start: with MapView's 0.7 per building, the one at
    // index 2 runs 1.4 s ahead of the one at index 0.
    loopPlayer->updateFx(Clock().time() + timeOffset);
}

// ---- tap

void MapObjectTapFx::Setup(FxDataPtr fx) {
    data = std::move(fx);
    _idleFx = gameObject()->GetComponent<MapObjectIdleFx>();
    player = data ? data->createPlayer(gameObject()) : nullptr;
}

void MapObjectTapFx::OnClick() {
    Log::Info("Map", "onClick");
    // A tap on a tap still running keeps what the first one found, so the idle loop comes back.
    if (!running()) _restoreIdle = _idleFx && _idleFx->loopActive;
    // Stop the old run before touching the idle: should this stop call the old completion, the
    // loopActive it restores is cleared again just below.
    if (player) player->stopFx(true);
    if (_idleFx) {
        _idleFx->loopActive = false;
        // From the rest pose, which the tap puts back when it ends: taps never drift the object.
        _idleFx->StopNow();
    }
    _startedTime = -1.f;
    if (player) {
        // The completion may come after the object is gone, so it goes through a handle rather
        // than a bare this.
        Handle<MapObjectTapFx> self(this);
        player->startFx([self] {
            MapObjectTapFx* tap = self.get();
            if (!tap) return;
            tap->_startedTime = -1.f;
            if (tap->_idleFx) tap->_idleFx->loopActive = tap->_restoreIdle;
        });
        _startedTime = Clock().time();
    }
}

void MapObjectTapFx::Update() {
    if (!player || !running()) return;
    const float now = Clock().time();
    player->updateFx(now);
    // A cap for effects that run long: with the default of 2, a tap at 10.0 s is told to stop from
    // 12.0 s on. The start time is not cleared here; the completion given to startFx does that and
    // hands back to the idle.
    if (now >= _startedTime + maxAnimationTime) player->stopFx(false);
}

// ---- building effect

namespace {

constexpr const char* kTag = "Map";

/// A part's picture: a sprite in the world or an image on a canvas, each with its own colour
/// (texts are no pictures: they stay readable).
struct Picture {
    SpriteRenderer* sprite = nullptr;
    Image* graphic = nullptr;
    // Holds bare component pointers, so build it afresh for each use instead of keeping it across
    // frames. With both components present, the sprite wins throughout.
    explicit Picture(GameObject* go) : sprite(go->GetComponent<SpriteRenderer>()), graphic(go->GetComponent<Image>()) {}
    bool any() const { return sprite || graphic; }
    Color color() const { return sprite ? sprite->color() : graphic ? graphic->color() : Color::white(); }
    void alpha(float a) const {
        // Start from the current colour so that only the alpha changes and the tint survives.
        Color c = color();
        c.a = a;
        if (sprite) sprite->color(c);
        else if (graphic) graphic->color(c);
    }
    SpritePtr picture() const {
        if (sprite) return sprite->sprite();
        if (graphic) return graphic->sprite();
        return nullptr;
    }
    /// The world size of what is drawn, in the part's own axes.
    Vector2 size(Transform* t) const {
        if (sprite) {
            // The bounds lie along the world axes; turned into the part's axes their components
            // can come out negative, hence the absolute values.
            const Vector3 s = t->InverseTransformDirection(sprite->bounds().size());
            return {std::fabs(s.x), std::fabs(s.y)};
        }
        if (auto* rect = dynamic_cast<RectTransform*>(t); rect && graphic) {
            Vector3 c[4];
            rect->GetWorldCorners(c);
            // Corners 1 to 2 span the width and 0 to 1 the height. Taking lengths keeps the size
            // right for a rotated rect.
            const Vector3 w = t->InverseTransformDirection(c[2] - c[1]);
            const Vector3 h = t->InverseTransformDirection(c[1] - c[0]);
            return {std::sqrt(w.x * w.x + w.y * w.y), std::sqrt(h.x * h.x + h.y * h.y)};
        }
        return {};
    }
};

/// The variant and its active objects, breadth first.
std::vector<GameObject*> Parts(GameObject* variant) {
    std::vector<GameObject*> out;
    std::deque<Transform*> open{variant->transform()};
    while (!open.empty()) {
        Transform* t = open.front();
        open.pop_front();
        // Skipping here drops the whole subtree, so an inactive variant yields no parts at all: it
        // must be shown before it is hidden or faded.
        if (!t->gameObject()->activeInHierarchy()) continue;
        out.push_back(t->gameObject());
        for (Transform* c : t->children()) open.push_back(c);
    }
    return out;
}

std::optional<ColorizeParticles> ReadParticles(const nlohmann::json& root, const char* key, const std::string& source) {
    // An absent or null block is silently unset, while an empty object counts as set and takes
    // every default.
    if (!root.contains(key) || root[key].is_null()) return std::nullopt;
    const nlohmann::json& j = root[key];
    if (!j.is_object()) {
        Log::Error(kTag, source + ": '" + key + "' is not an object");
        return std::nullopt;
    }
    ColorizeParticles p;
    // A value of the wrong type is logged and the default stays, so one bad number does not lose
    // the block.
    auto num = [&](const char* k, float& out) {
        if (j.contains(k) && j[k].is_number()) out = j[k].get<float>();
        else if (j.contains(k)) Log::Error(kTag, source + ": " + key + "." + k + " is not a number");
    };
    num("duration", p.duration);
    num("startLifetime", p.startLifetime);
    num("startSpeed", p.startSpeed);
    num("startSize", p.startSize);
    num("gravityModifier", p.gravityModifier);
    if (j.contains("burst") && j["burst"].is_boolean()) p.burst = j["burst"].get<bool>();
    if (j.contains("sortingOrder") && j["sortingOrder"].is_number_integer()) p.sortingOrder = j["sortingOrder"].get<int>();
    return p;
}

}  // namespace

// Rounded to the nearest whole: an area of 1.5 gives 45 particles, and one of 0.01 gives none.
int BuildingEffectSO::EmissionFor(float area) { return static_cast<int>(std::lround(area * 30.f)); }

float BuildingEffectSO::PartArea(GameObject* part) {
    const Picture pic(part);
    if (!pic.any()) return 0.f;
    const Vector2 s = pic.size(part->transform());
    // The size is already in world units and the local x scale is applied on top: 2 by 1.5 at
    // scale 0.5 counts as 1.5.
    return s.x * s.y * part->transform()->localScale().x;
}

void BuildingEffectSO::HideBuilding(GameObject* variant) const {
    for (GameObject* go : Parts(variant))
        if (Picture pic(go); pic.any()) pic.alpha(0.f);
}

void BuildingEffectSO::RunEffect(GameObject* variant, std::function<void()> onComplete) const {
    // Both blocks must be set for the effect to play, though the values used below come from the
    // first alone. On this path the completion runs before RunEffect returns, so callers must be
    // ready for that.
    if (!_colorizeEffect || !_colorizeEffectSpine) {
        // Nothing to bring it in with: it comes back as it is rather than staying invisible.
        for (GameObject* go : Parts(variant))
            if (Picture pic(go); pic.any()) pic.alpha(1.f);
        if (onComplete) onComplete();
        return;
    }
    const ColorizeParticles& settings = *_colorizeEffect;
    std::vector<Handle<GameObject>> fading;
    // The list is complete before the loop adds its effect objects under the parts, so those are
    // not taken for parts themselves.
    for (GameObject* go : Parts(variant)) {
        const Picture pic(go);
        if (!pic.any()) continue;
        SpritePtr sprite = pic.picture();
        if (!sprite) {
            Log::Error(kTag, "SpriteRenderer empty sprite " + go->name());
            continue;
        }
        GameObject* fx = GameObject::Create("ColorizeEffect", go->transform());
        // The map camera sits at negative z, so this small step brings the particles in front of
        // the picture.
        fx->transform()->localPosition({0.f, 0.f, -0.05f});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->loop = false;
        ps->duration = settings.duration;
        ps->startLifetime = settings.startLifetime;
        ps->startSpeed = settings.startSpeed;
        ps->startSize = settings.startSize;
        ps->gravityModifier = settings.gravityModifier;
        ps->sortingOrder = settings.sortingOrder;
        ps->sprite = sprite;
        Color c = pic.color();
        // HideBuilding has left the picture at alpha 0; particles that took it over would be
        // invisible.
        c.a = 1.f;
        ps->startColor = c;
        const Vector2 size = pic.size(go->transform());
        ps->shape = ParticleSystem::Shape::Circle;
        ps->shapeRadius = 0.5f * std::max(size.x, size.y);
        const int count = EmissionFor(PartArea(go));
        // The same count means a total in a burst but a rate per second otherwise: 45 over a
        // duration of 2 s makes about 90.
        if (settings.burst) {
            ps->rateOverTime = 0.f;
            ps->bursts = {{0.f, count}};
        } else {
            ps->bursts.clear();
            ps->rateOverTime = static_cast<float>(count);
        }
        // Raised only when needed, so that a large part's burst is not cut short by the system's
        // limit.
        ps->maxParticles = std::max(ps->maxParticles, count);
        ps->Play();
        // A particle born at the very end still lives its full lifetime: 1 + 0.8 + 0.1 = 1.9 s
        // with the defaults.
        Object::Destroy(fx, settings.duration + settings.startLifetime + 0.1f);
        fading.emplace_back(go);
    }
    // The pictures come back in as the particles fly.
    for (const Handle<GameObject>& h : fading) {
        // The part may be destroyed during the fade, so each step resolves the handle again; a
        // lost one reads as 1, the end value.
        tween::Tweens::To<float>([h] { return h ? Picture(h.get()).color().a : 1.f; },
                                 [h](const float& a) {
                                     if (GameObject* go = h.get()) Picture(go).alpha(a);
                                 },
                                 1.f, 0.15f)
            ->SetEase(tween::Ease::Linear)
            .SetTarget(h.get());
    }
    // This delay is fixed, whatever the settings, and with the defaults it ends before the effect
    // objects are removed. It is tied to no target, so the callback must check for itself that
    // what it captured still exists.
    if (onComplete) tween::Tweens::Delay(1.2f, std::move(onComplete));
}

BuildingEffectSO BuildingEffectSO::Parse(const std::string& text, const std::string& source) {
    BuildingEffectSO fx;
    std::string problem;
    const std::optional<nlohmann::json> root = JsonReader::TryParse(text, source, &problem);
    if (!root || !root->is_object()) {
        Log::Error(kTag, root ? source + ": not an object" : problem);
        // The empty effect sends RunEffect down its path without particles, so a bad file still
        // lets a building appear.
        return fx;
    }
    fx._colorizeEffect = ReadParticles(*root, "colorizeEffect", source);
    fx._colorizeEffectSpine = ReadParticles(*root, "colorizeEffectSpine", source);
    return fx;
}

const BuildingEffectSO& BuildingEffectSO::Shared() {
    // Read on the first call and kept for the rest of the run. Catching inside the initializer
    // makes a failed read final too: an exception that escaped would leave the static unset and
    // the next call would try again.
    static const BuildingEffectSO fx = [] {
        const std::string path = AssetRoot::Join("settings/meta/building_effect.json");
        try {
            return Parse(JsonReader::ReadFile(path), path);
        } catch (const std::exception& e) {
            Log::Error(kTag, std::string("no building effect: ") + e.what());
            return BuildingEffectSO();
        }
    }();
    return fx;
}

}  // namespace qb
