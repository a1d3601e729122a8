/*
 * Draws the obstacles that sit on field tiles and ties them to their feature models. A feature
 * calls its model and then drives its look_; for the obstacles with a pawn that is an
 * ObstacleLook, which holds one ObstaclePawn. Triggers on the pawn's animator start tweens, the
 * tweens write plain numbers such as punch_, open_ and fade_, and LateUpdate puts these on the
 * sprites. On removal the look lets go of the pawn, which plays its clip, destroys itself and then
 * runs the finalizer it was given. The end of the file registers the factories that make and bind
 * the features.
 */
#include "core_game/features/obstacle_views.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "core_game/features/special_tile_views.h"
#include "core/random/rand.h"
#include "core_game/field/field.h"
#include "core_game/scene/tile_impostor.h"
#include "levels/tiles/feature_types.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/transform.h"

namespace qb {
namespace {

// Looked up by name; the tile views are its children, named "Tile" plus the tile's index in the
// field.
constexpr const char* kFieldObject = "Field";
// Over the tile's own picture (order 1) inside the tile's sorting group.
constexpr int kFaceOrder = 2;
// The tile's look-alike lies where the tile's plate (0) and face (1) do.
constexpr int kImpostorOrder = 0;
constexpr int kCounterOrder = 3;
// Indexed by the lock count, 0 to 10. LateUpdate clamps to that range, so a count of 14 shows the
// last entry.
const char* const kKeycaps[] = {"0️⃣", "1️⃣", "2️⃣", "3️⃣", "4️⃣", "5️⃣", "6️⃣", "7️⃣", "8️⃣", "9️⃣", "🔟"};

engine::SpriteRenderer* MakeSprite(const char* name, engine::Transform* parent, int order) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sortingOrder(order);
    return sr;
}

bool IsTap(const ActivateReason* reason) { return ActivateReason::IsPlayerTap(reason); }

}  // namespace

// ---- the pawn -----------------------------------------------------------------------------

namespace {

// Above every tile of the field (their groups sort within -9..9) while the spider flies.
constexpr int kFlightOrder = 12;
// Clip lengths in seconds at pace 1. Track applies the pawn's pace: ice at 0.75 takes about 0.47 s
// for the 0.35 s removal.
constexpr float kAppearTime = 0.3f;
constexpr float kPopTime = 0.25f;
constexpr float kShakeTime = 0.3f;
constexpr float kPhaseTime = 0.25f;
constexpr float kRemovalTime = 0.35f;

using tween::Ease;
using tween::Tweens;

// The pawn's looks take the game's random when it is seeded; a pawn made before the level seeds
// it draws from its own.
float LookRandom() {
    if (Rand::HasGlobal()) return Rand::global().Float();
    // One generator with a fixed seed serves the pawns made in that state, so their looks differ
    // from each other but repeat from run to run.
    static std::minstd_rand own(7);
    return std::uniform_real_distribution<float>(0.f, 1.f)(own);
}

// The kinds that show a number. Disappear brings their count to 0, while the other kinds get the
// "disappear" trigger, so a new kind with locks has to be listed here.
bool CountsLocks(PawnKind kind) {
    return kind == PawnKind::Rope || kind == PawnKind::Box || kind == PawnKind::Ice || kind == PawnKind::Spider;
}

}  // namespace

// Has to run before anything else is asked of the pawn: it stores the field and tile that ViewOf
// needs and connects the animator to Play and PlayPhase. The handlers are set before the first
// animator values, so no change made from here on goes unheard.
void ObstaclePawn::Setup(PawnKind pawnKind, Field* f, Tile* t, std::string pic, float picAlpha) {
    kind = pawnKind;
    field = f;
    tile = t;
    picture = std::move(pic);
    alpha = picAlpha;
    animator.onTrigger = [this](const std::string& name) { Play(name); };
    animator.onBool = [this](const std::string& name, bool value) {
        if (name == "opened") PlayPhase(value);
    };
    if (kind == PawnKind::Ice) {
        animator.SetFloat("speed", 0.75f + 0.5f * std::min(LookRandom(), 0.999f));
        animator.SetInteger("locks", -1);
    }
    // Mirrors about half of these pawns so that neighbours do not look alike. EnsureSprites passes
    // the value to flipX, so the mirroring is left to right.
    if (kind == PawnKind::Ice || kind == PawnKind::Flycatcher) flipV = LookRandom() < 0.5f;
    // Has to be known before the first drawn frame, since EnsureSprites reads it once to decide on
    // the bow.
    if (kind == PawnKind::Gift && t) animator.SetBool("withBow", t->Tags().Has(FeatureTag::HasBonus));
    if (kind != PawnKind::Spider && t) SetAvailable(t->IsAvailable());
}

// Finds the view afresh on each call: a tile at index 7 gives "Tile7" under the scene object. The
// result is null without a field or tile, for a tile the field does not hold, and while the scene
// has no such view, so callers must test it.
engine::Transform* ObstaclePawn::ViewOf(Tile* t) const {
    if (!field || !t) return nullptr;
    const int index = field->IndexOf(t);
    engine::GameObject* scene = engine::GameObject::Find(kFieldObject);
    return index >= 0 && scene ? scene->transform()->Find("Tile" + std::to_string(index)) : nullptr;
}

// Ends the pawn's time off a tile. Its own sorting group goes, so its sprites sort inside the
// tile's group again, and attached_ lets LateUpdate place it. Being a child of the view already,
// it is not snapped to the center by LateUpdate; if the view does not exist yet, LateUpdate does
// that later.
void ObstaclePawn::AttachTo(Tile* t) {
    tile = t;
    attached_ = true;
    if (group_) {
        engine::Object::Destroy(group_);
        group_ = nullptr;
    }
    // Keeps its world place: a flight still settling ends on the tile.
    if (engine::Transform* view = ViewOf(t)) transform()->SetParent(view, true);
    if (_tileImpostor && t) _tileImpostor->CopyFromTile(*t);
}

// The target is what lets Tweens::Kill(this) find the tween. The tweens capture this, so one
// started without Track would go on writing into a destroyed pawn.
void ObstaclePawn::Track(const std::shared_ptr<tween::Tween>& t) {
    t->SetTarget(this);
    // The ice's clips each play at their own pace.
    t->timeScale = animator.GetFloat("speed", 1.f);
}

// Holds grow_ at 0 during the wait, then fires "appear", which comes back through the animator to
// Play. A negative delay counts as 0.
void ObstaclePawn::Appear(float delay) {
    grow_ = 0.f;
    auto wait = Tweens::Delay(std::max(delay, 0.f), [this] { animator.SetTrigger("appear"); });
    // A pawn whose wait is cut short still shows.
    wait->OnKill([this] {
        // Both tests together single out a wait that was cut before its trigger. Once the trigger
        // has fired, the tween made in Play looks after grow_.
        if (grow_ == 0.f && animator.Fired("appear") == 0) grow_ = 1.f;
    });
    wait->SetTarget(this);
}

// Pops on every call, even when the count has not changed; AssignLocks is the quiet way.
void ObstaclePawn::SetLocks(int n) {
    counter = n;
    animator.SetInteger("locks", n);
    animator.SetTrigger("pop");
}

// Pops only when the count falls. The ice starts at -1, so a first count of 3 is silent, a second
// 3 is silent too, and 2 pops. The old count has to be read before it is overwritten.
void ObstaclePawn::AssignLocks(int n) {
    counter = n;
    if (n < animator.GetInteger("locks", -1)) animator.SetTrigger("pop");
    animator.SetInteger("locks", n);
}

// Receives the animator's triggers by name; a name without a branch here does nothing. Once the
// removal has begun, pops and shakes are ignored so that they cannot disturb its clip.
void ObstaclePawn::Play(const std::string& name) {
    if (destroying_) return;
    if (name == "appear") {
        grow_ = 0.f;
        auto t = Tweens::To<float>([this] { return grow_; }, [this](const float& v) { grow_ = v; }, 1.f, kAppearTime);
        t->SetEase(Ease::OutBack);
        // Runs at the end of the tween and also when it is cut short, so a pawn is not left half
        // grown. During a removal the value stays as it is, because the removal's own tween takes
        // over from there.
        t->OnKill([this] { grow_ = removing_ ? grow_ : 1.f; });
        Track(t);
    } else if (name == "pop" && !removing_) {
        // The pawn's address in the id limits the kill to this pawn's own pop. The punch swings
        // around the value it starts from, so punch_ goes back to zero first; otherwise fast
        // repeats would leave the picture stretched.
        Tweens::KillById("pop" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        punch_ = {0.f, 0.f, 0.f};
        auto t = Tweens::Punch<engine::Vector3>([this] { return punch_; },
                                                [this](const engine::Vector3& v) { punch_ = v; },
                                                {0.18f, 0.18f, 0.f}, kPopTime, 4, 0.5f);
        t->SetId("pop" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        Track(t);
    } else if (name == "clicked" && !removing_) {
        // Restarts like the pop, but under an id of its own, so a shake and a pop can run side by
        // side.
        Tweens::KillById("shake" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        shakeX_ = 0.f;
        auto t = Tweens::Punch<float>([this] { return shakeX_; }, [this](const float& v) { shakeX_ = v; }, 0.06f,
                                      kShakeTime, 8, 1.f);
        t->SetId("shake" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        Track(t);
    }
}

void ObstaclePawn::PlayPhase(bool opened) {
    const float to = opened ? 1.f : 0.f;
    // The phase a pawn is made with shows at once.
    if (!face_) {
        open_ = to;
        return;
    }
    // Stops only the running phase change. The new tween starts from the current open_, so a
    // toggle at 0.6 turns back from 0.6 without a jump.
    Tweens::KillById("phase" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    auto t = Tweens::To<float>([this] { return open_; }, [this](const float& v) { open_ = v; }, to, kPhaseTime);
    t->SetEase(Ease::InOutSine);
    t->SetId("phase" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    Track(t);
}

// Takes the pawn off its tile while keeping its world place. With attached_ false LateUpdate no
// longer pulls it back to the view, and the pawn's own sorting group replaces the tile's group it
// has left.
void ObstaclePawn::Detach(engine::Transform* newParent, int order) {
    attached_ = false;
    if (newParent) transform()->SetParent(newParent, true);
    if (!group_) group_ = gameObject()->AddComponent<engine::SortingGroup>();
    group_->sortingOrder(order);
}

// Takes the pawn off its tile and plays the removal once. The finalizer waits for OnDestroy, so it
// runs whether the clip ends or the object goes early. A second call runs the earlier finalizer,
// stores the new one and lets the running clip go on.
void ObstaclePawn::Disappear(Callback finalizer, engine::Transform* newParent) {
    int order = 0;
    // An attached pawn hangs under the tile's view, so it moves up to the view's parent in order
    // not to go with the view. It takes the view's sorting order along to stay at the same depth;
    // without a view or group the order is 0.
    if (engine::Transform* view = attached_ ? ViewOf(tile) : nullptr) {
        if (!newParent) newParent = view->parent();
        if (auto* g = view->gameObject()->GetComponent<engine::SortingGroup>()) order = g->sortingOrder();
    }
    // The look-alike takes the tile's look as it is now, and stays with the pawn.
    if (attached_ && _tileImpostor && tile) _tileImpostor->CopyFromTile(*tile);
    if (attached_) Detach(newParent, order);
    else if (newParent) transform()->SetParent(newParent, true);
    if (Callback pending = std::move(destroyCallback_)) {
        // Emptied before the call, so that neither a nested Disappear nor OnDestroy can run it
        // again.
        destroyCallback_ = nullptr;
        pending();
    }
    destroyCallback_ = std::move(finalizer);
    // What the pawn's kind sets for its removal; the clip below plays it.
    if (kind == PawnKind::Ice) AssignLocks(0);
    else if (CountsLocks(kind)) SetLocks(0);
    else animator.SetTrigger("disappear");
    if (removing_) return;  // the clip already runs and ends in the pawn's removal
    // Set before the kill below, which runs the handlers of the tweens it stops: a flight cut
    // short sees the flag and does not attach the pawn to a tile again.
    removing_ = true;
    Tweens::Kill(this);
    punch_ = {0.f, 0.f, 0.f};
    shakeX_ = 0.f;
    const bool burst = CountsLocks(kind);
    auto seq = Tweens::NewSequence();
    seq->Insert(0.f, Tweens::To<float>([this] { return grow_; }, [this](const float& v) { grow_ = v; },
                                       burst ? 1.5f : 0.3f, kRemovalTime)
                         ->SetEase(burst ? Ease::OutQuad : Ease::InBack));
    seq->Insert(0.f, Tweens::To<float>([this] { return fade_; }, [this](const float& v) { fade_ = v; }, 0.f,
                                       kRemovalTime)
                         ->SetEase(Ease::InQuad));
    // Completed or cut short, the removal ends with the pawn: nothing waits on a clip for ever.
    seq->OnKill([this] { OnDisappear(); });
    Track(seq);
}

// Carries the pawn over to the target's view. The tweens still running are ended first, so an
// earlier flight lands its own callback before this one begins.
void ObstaclePawn::FlyTo(Tile* target, Callback landed) {
    Tweens::Kill(this);
    punch_ = {0.f, 0.f, 0.f};
    engine::Transform* from = attached_ ? ViewOf(tile) : nullptr;
    engine::Transform* to = ViewOf(target);
    // The old view has to be looked up before this line, as tile means the target from here on,
    // also for the landing.
    tile = target;
    // Without a target view or sprites there is nothing to show, so the pawn changes tile at once
    // and the callback still runs; a caller waiting for the landing is not held up.
    if (!to || !face_) {
        AttachTo(target);
        // AttachTo keeps the world place, which without a flight would leave the pawn at its old
        // spot.
        if (to) transform()->localPosition({0.f, 0.f, 0.f});
        if (landed) landed();
        return;
    }
    Detach(from ? from->parent() : to->parent(), kFlightOrder);
    const engine::Vector3 start = transform()->position();
    const engine::Vector3 end = to->position();
    const engine::Vector3 mid = (start + end) * 0.5f;
    // land is copied into both the timeline and OnKill. Sharing one callback lets the first of
    // them to run empty it for the other, so it runs once.
    auto done = std::make_shared<Callback>(std::move(landed));
    auto land = [this, done] {
        if (!*done) return;
        Callback cb = std::move(*done);
        *done = nullptr;
        // A pawn on its way out stays off the tile, but the callback below still runs.
        if (!destroying_ && !removing_) {
            AttachTo(tile);
            Jiggle();
        }
        cb();
    };
    auto get = [this] { return transform()->position(); };
    auto set = [this](const engine::Vector3& v) { transform()->position(v); };
    auto seq = Tweens::NewSequence();
    // In seconds: 0 to 0.12 to the midpoint, 0.12 to 0.40 on to the end, with a size punch from
    // 0.04 to 0.28. The landing comes at 0.28, so the game goes on while the last move is still
    // settling. The moves write world positions, so the change of parent at the landing does not
    // disturb them.
    seq->Insert(0.f, Tweens::To<engine::Vector3>(get, set, mid, 0.12f)->SetEase(Ease::InBack, 1.1f));
    seq->Insert(0.04f, Tweens::Punch<engine::Vector3>([this] { return punch_; },
                                                      [this](const engine::Vector3& v) { punch_ = v; },
                                                      {0.1f, 0.1f, 0.1f}, 0.24f, 0, 0.f)
                           ->SetEase(Ease::InOutSine));
    seq->Insert(0.12f, Tweens::To<engine::Vector3>(get, set, end, 0.28f)->SetEase(Ease::OutElastic, 0.2f, 0.3f));
    seq->InsertCallback(0.28f, land);
    seq->OnKill(land);
    Track(seq);
}

// The opposite signs make the picture wider as it gets flatter: at a full swing x is scaled by
// 1.04 and y by 0.96.
void ObstaclePawn::Jiggle() {
    auto t = Tweens::Punch<engine::Vector3>([this] { return punch_; }, [this](const engine::Vector3& v) { punch_ = v; },
                                            {0.04f, -0.04f, 0.f}, 0.6f, 6, 1.f);
    t->SetEase(Ease::OutElastic, 1.f, 0.6f);
    Track(t);
}

void ObstaclePawn::OnDisappear() {
    // OnDestroy kills the removal's sequence, whose OnKill leads back here; the flag keeps that
    // from destroying the object a second time.
    if (destroying_) return;
    destroying_ = true;
    engine::Object::Destroy(gameObject());
}

void ObstaclePawn::OnDestroy() {
    // Has to come before the kill: the handlers it runs test this flag, so a flight does not
    // attach to a tile and a removal does not ask for another Destroy.
    destroying_ = true;
    // A flight cut short still lands its callback; a removal cut short ends here.
    Tweens::Kill(this);
    // The finalizer given to Disappear ends up here. For the spider it releases the field's state
    // lock, so skipping it would leave the field waiting.
    if (Callback pending = std::move(destroyCallback_)) {
        destroyCallback_ = nullptr;
        pending();
    }
    field = nullptr;
    tile = nullptr;
}

// Makes the child sprites on the first frame that can draw them, not in Setup. face_ also serves
// as the sign that they exist, which PlayPhase and FlyTo rely on.
void ObstaclePawn::EnsureSprites() {
    if (face_) return;
    if (HasImpostor(kind) && !_tileImpostor) {
        // Under the obstacle's picture, where the tile's own plate and face lie.
        auto* go = engine::GameObject::Create("TileImpostor", transform());
        go->transform()->localPosition({0.f, 0.f, -0.001f});
        _tileImpostor = go->AddComponent<TileImpostor>();
        _tileImpostor->sortingOrder = kImpostorOrder;
        if (tile) _tileImpostor->CopyFromTile(*tile);
    }
    face_ = MakeSprite("obstacle", transform(), kFaceOrder);
    counter_ = MakeSprite("obstacle_counter", transform(), kCounterOrder);
    if (kind == PawnKind::Gift && animator.GetBool("withBow")) {
        engine::SpriteRenderer* bow = MakeSprite("obstacle_bow", transform(), kCounterOrder);
        bow->sprite(engine::EmojiAtlas::Instance().Get("🎀"));
        bow->transform()->localPosition({0.f, 0.36f, -0.003f});
        bow->transform()->localScale({0.45f, 0.45f, 1.f});
    }
    face_->flipX(flipV);
    PlayPhase(opened());
}

void ObstaclePawn::LateUpdate() {
    if (destroying_) return;
    if (attached_) {
        engine::Transform* view = ViewOf(tile);
        if (!view) return;  // the scene has not made the tile's view yet
        // True for a new pawn, which Spawn puts under the scene object, and whenever the tile's
        // view is another one than before. The pawn then drops its old place and sits at the
        // view's center.
        if (transform()->parent() != view) {
            transform()->SetParent(view, false);
            transform()->localPosition({0.f, 0.f, 0.f});
        }
        transform()->localScale({grow_, grow_, 1.f});
    }
    EnsureSprites();
    // The atlas is asked only when the picture changes, not on every frame.
    if (picture != shownPicture_) {
        shownPicture_ = picture;
        face_->sprite(engine::EmojiAtlas::Instance().Get(picture));
    }
    // Blends between a full picture in the middle (open_ 0) and a small one in the upper left
    // corner (open_ 1). At 0.5 the scale is 0.70 and the place, without a shake, is (-0.16, 0.18).
    const float s = 0.95f + (0.45f - 0.95f) * open_;
    face_->transform()->localPosition({-0.32f * open_ + shakeX_, 0.04f + (0.32f - 0.04f) * open_, -0.002f});
    face_->transform()->localScale({s * (1.f + punch_.x), s * (1.f + punch_.y), 1.f});
    face_->color(engine::Color(1.f, 1.f, 1.f, alpha * fade_));
    if (counter != shownCounter_) {
        shownCounter_ = counter;
        // The clamp keeps the index inside kKeycaps even for a negative counter, which stands for
        // no number and gets no sprite.
        const int n = std::clamp(counter, 0, 10);
        counter_->sprite(counter >= 0 ? engine::EmojiAtlas::Instance().Get(kKeycaps[n]) : nullptr);
        counter_->transform()->localPosition({0.32f, -0.32f, -0.003f});
    }
    const float c = 0.4f * (1.f + punch_.x);
    counter_->transform()->localScale({c, c, 1.f});
    counter_->color(engine::Color(1.f, 1.f, 1.f, fade_));
    // A count of 0 shows on a pawn that stays. A removal brings the count to 0 as well, and there
    // removing_ hides it.
    counter_->enabled(counter > 0 || (counter == 0 && !removing_));
    // The look-alike shows only once the pawn has left the tile's view: on it, the tile shows itself.
    if (engine::GameObject* copy = _tileImpostor ? _tileImpostor->Copy() : nullptr)
        if (copy->activeSelf() == attached_) copy->SetActive(!attached_);
    // Sets the alpha of the look-alike's sprites to fade_ instead of scaling it, so they reach 0
    // together with the pawn.
    if (_tileImpostor && _tileImpostor->Copy() && removing_) {
        for (engine::SpriteRenderer* sr : _tileImpostor->Copy()->GetComponentsInChildren<engine::SpriteRenderer>()) {
            engine::Color c = sr->color();
            c.a = fade_;
            sr->color(c);
        }
    }
}

ObstacleLook::~ObstacleLook() {
    // The tile goes with its obstacle still on: the pawn goes at once, without its removal.
    Drop();
    // A removed view lives until its tile goes, which is when the field goes: a pawn still
    // leaving must not call into it afterwards.
    if (ObstaclePawn* p = leaving_.get()) p->ForgetFinalizer();
}

// Does nothing when a pawn exists, so StartLevelAction can repeat the call made in Bind. It also
// makes up for a Bind that came before the scene object was there.
void ObstacleLook::Spawn(IField* field, ITile* tile) {
    auto* f = dynamic_cast<Field*>(field);
    auto* t = dynamic_cast<Tile*>(tile);
    if (!f || !t || pawn_) return;
    engine::GameObject* scene = engine::GameObject::Find(kFieldObject);
    if (!scene) return;
    auto* go = engine::GameObject::Create("ObstaclePawn", scene->transform());
    ObstaclePawn* pawn = nullptr;
    // A new PawnKind needs its case here, since the pawn is used straight after the switch.
    switch (kind_) {
        case PawnKind::Rope: pawn = go->AddComponent<RopeBehaviour>(); break;
        case PawnKind::Box: pawn = go->AddComponent<BoxBehaviour>(); break;
        case PawnKind::Ice: pawn = go->AddComponent<IceBehaviour>(); break;
        case PawnKind::Gift: pawn = go->AddComponent<GiftBehaviour>(); break;
        case PawnKind::Flycatcher: pawn = go->AddComponent<FlycatcherBehaviour>(); break;
        case PawnKind::Curtain: pawn = go->AddComponent<CurtainBehaviour>(); break;
        case PawnKind::Spider: pawn = go->AddComponent<SpiderTileBehaviour>(); break;
    }
    pawn->Setup(kind_, f, t, picture_, alpha_);
    pawn_ = pawn;
}

// Lets go of the pawn first, so the look is free for a new one while the old one plays its
// removal. Without a pawn the finalizer runs at once, so the caller does not wait in vain.
void ObstacleLook::Disappear(ObstaclePawn::Callback finalizer) {
    ObstaclePawn* p = Release();
    // Only a pawn with a finalizer is remembered, because the destructor uses leaving_ just to
    // make it forget that finalizer.
    if (p && finalizer) leaving_ = p;
    if (p) p->Disappear(std::move(finalizer), nullptr);
    else if (finalizer) finalizer();
}

void ObstacleLook::Drop() {
    ObstaclePawn* p = Release();
    if (!p) return;
    p->OnDisappear();
}

// Hands the pawn over without ending it. It stays in the scene, so the caller has to play its
// removal, destroy it or give it to another look.
ObstaclePawn* ObstacleLook::Release() {
    ObstaclePawn* p = pawn_.get();
    pawn_ = nullptr;
    return p;
}

// The look's own pawn goes first, so it does not stay behind in the scene without an owner.
void ObstacleLook::Adopt(ObstaclePawn* pawn) {
    Drop();
    pawn_ = pawn;
}

std::shared_ptr<TileStyle> ObstacleStyle(bool keepAnimation) {
    // A new style on each call, so a caller such as SpiderFeature::GetStyle can add to it without
    // changing another obstacle's style.
    auto style = std::make_shared<TileStyle>();
    if (!keepAnimation) style->PicAnimType(PicAnim::Disabled);
    return style;
}

// ---- ice ----------------------------------------------------------------------------------

void IceFeature::StartLevelAction(float delay) {
    IceFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    // Bind has given the count already; AssignLocks keeps the pawn from popping when it is still
    // the same.
    look_.AssignLocks(memento_.counter);
    look_.Appear(delay);
}

void IceFeature::Bind(IField* field, ITile* tile) {
    IceFeatureModel::Bind(field, tile);
    ApplyStyle();
    // The pawn is made as soon as the feature is on its tile, without waiting for the level's
    // start; only the appearing is left to StartLevelAction.
    look_.Spawn(field, tile);
    look_.AssignLocks(memento_.counter);
}

void IceFeature::ActivateAction(const ActivateReason* reason) {
    try {
        IceFeatureModel::ActivateAction(reason);
    } catch (const CancelPropagationException&) {
        // The model refuses an activation by throwing. A player's tap gets an answer from the
        // pawn, other reasons do not, and the exception goes on so that callers still see the
        // refusal.
        if (IsTap(reason)) look_.Clicked();
        throw;
    }
}

void IceFeature::OnAvailability(bool available) {
    IceFeatureModel::OnAvailability(available);
    look_.SetAvailable(available);
}

void IceFeature::OnRemove() {
    // With neither a pawn nor a tile there is nothing to take off. One of them is enough to go on,
    // as a bound ice has no pawn if the scene object was not found.
    if (!look_.pawn() && !tile_) return;
    IceFeatureModel::OnRemove();
    // Goes before Disappear, which copies the tile's look for a pawn with a look-alike; that copy
    // should not carry the obstacle's style.
    RemoveStyle();
    look_.Disappear();
}

// ---- box ----------------------------------------------------------------------------------

void BoxFeature::StartLevelAction(float delay) {
    BoxFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    // Unlike the ice, the box fires its pop here even for the count Bind has set.
    look_.SetLocks(memento_.counter);
    look_.Appear(delay);
}

void BoxFeature::Bind(IField* field, ITile* tile) {
    BoxFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    look_.SetLocks(memento_.counter);
}

void BoxFeature::ActivateAction(const ActivateReason* reason) {
    try {
        BoxFeatureModel::ActivateAction(reason);
    } catch (const CancelPropagationException&) {
        if (IsTap(reason)) look_.Clicked();
        throw;
    }
}

void BoxFeature::OnRemove() {
    BoxFeatureModel::OnRemove();
    RemoveStyle();
    look_.Disappear();
}

// ---- gift ---------------------------------------------------------------------------------

void GiftFeature::StartLevelAction(float delay) {
    GiftFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    look_.Appear(delay);
}

void GiftFeature::Bind(IField* field, ITile* tile) {
    GiftFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
}

void GiftFeature::OnAvailability(bool available) {
    // Told before the model, so the pawn is still there to hear it whatever the model does next.
    look_.SetAvailable(available);
    GiftFeatureModel::OnAvailability(available);
}

void GiftFeature::OnRemove() {
    // The algorithm has taken the gift off the tile already.
    RemoveStyle();
    look_.Disappear();
}

// ---- flycatcher ---------------------------------------------------------------------------

void FlycatcherFeature::StartLevelAction(float delay) {
    FlycatcherFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    // The phase comes before the appearing, so the pawn grows in its right state.
    look_.SetPhase(memento_.opened);
    look_.Appear(delay);
}

void FlycatcherFeature::Bind(IField* field, ITile* tile) {
    FlycatcherFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    look_.SetPhase(memento_.opened);
}

void FlycatcherFeature::ActivateAction(const ActivateReason* reason) {
    try {
        FlycatcherFeatureModel::ActivateAction(reason);
    } catch (const CancelPropagationException&) {
        if (IsTap(reason)) look_.Clicked();
        throw;
    }
}

void FlycatcherFeature::OnAvailability(bool available) {
    FlycatcherFeatureModel::OnAvailability(available);
    look_.SetAvailable(available);
}

void FlycatcherFeature::OnToggled(std::function<void()> finalize) {
    look_.SetPhase(memento_.opened);
    // Runs at once, not after the 0.25 s turn of the picture: the game does not wait for it.
    if (finalize) finalize();
}

void FlycatcherFeature::OnRemove() {
    FlycatcherFeatureModel::OnRemove();
    RemoveStyle();
    look_.Disappear();
}

// The obstacle does not go along with a collected tile. Should OnRemove come as well, the second
// Disappear finds the look empty and does nothing.
void FlycatcherFeature::CollectedWith(ITileCollector* collector) {
    FlycatcherFeatureModel::CollectedWith(collector);
    RemoveStyle();
    look_.Disappear();
}

// ---- curtain ------------------------------------------------------------------------------

void CurtainFeature::StartLevelAction(float delay) {
    CurtainFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    look_.SetPhase(memento_.opened);
    look_.Appear(delay);
}

void CurtainFeature::Bind(IField* field, ITile* tile) {
    CurtainFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    // A new pawn has no sprites yet, so PlayPhase stores the phase without a tween, and a curtain
    // bound open is first drawn open.
    look_.SetPhase(memento_.opened);
}

void CurtainFeature::ActivateAction(const ActivateReason* reason) {
    try {
        CurtainFeatureModel::ActivateAction(reason);
    } catch (const CancelPropagationException&) {
        if (IsTap(reason)) look_.Clicked();
        throw;
    }
}

void CurtainFeature::OnToggled(std::function<void()> finalize) {
    look_.SetPhase(memento_.opened);
    if (finalize) finalize();
}

void CurtainFeature::OnRemove() {
    CurtainFeatureModel::OnRemove();
    RemoveStyle();
    look_.Disappear();
}

void CurtainFeature::CollectedWith(ITileCollector* collector) {
    CurtainFeatureModel::CollectedWith(collector);
    RemoveStyle();
    look_.Disappear();
}

// ---- rope ---------------------------------------------------------------------------------

void RopeFeature::Bind(IField* field, ITile* tile) {
    RopeFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    look_.SetLocks(memento_.counter);
}

// The look goes first here, the reverse of the ice and the box, so the pawn already has its count
// when the model starts.
void RopeFeature::StartLevelAction(float delay) {
    look_.Spawn(field_, tile_);
    look_.SetLocks(memento_.counter);
    look_.Appear(delay);
    RopeFeatureModel::StartLevelAction(delay);
}

void RopeFeature::ActivateAction(const ActivateReason* reason) {
    try {
        RopeFeatureModel::ActivateAction(reason);
    } catch (const CancelPropagationException&) {
        if (IsTap(reason)) look_.Clicked();
        throw;
    }
}

void RopeFeature::OnAvailability(bool available) {
    RopeFeatureModel::OnAvailability(available);
    look_.SetAvailable(available);
}

void RopeFeature::OnRemoveRope() {
    RopeFeatureModel::OnRemoveRope();
    RemoveStyle();
    look_.Disappear();
}

// ---- spider -------------------------------------------------------------------------------

void SpiderFeature::Bind(IField* field, ITile* tile) {
    SpiderFeatureModel::Bind(field, tile);
    ApplyStyle();
    look_.Spawn(field, tile);
    look_.SetLocks(memento_->counter);
}

void SpiderFeature::StartLevelAction(float delay) {
    SpiderFeatureModel::StartLevelAction(delay);
    look_.Spawn(field_, tile_);
    look_.SetLocks(memento_->counter);
    look_.Appear(delay);
}

std::shared_ptr<TileStyle> SpiderFeature::GetStyle() {
    auto style = ObstacleStyle();
    style->SortingLayerOrder(1);
    return style;
}

// Bind gives the new spider a pawn of its own at once; Relocate swaps it for the one that is
// already on the board.
std::unique_ptr<SpiderFeatureModel> SpiderFeature::MakeOn(ITile* target) {
    auto view = std::make_unique<SpiderFeature>();
    view->Bind(field_, target);
    return view;
}

// Only the ownership of the pawn changes here; it stays on its old tile until OnJump of the new
// feature flies it over. Release leaves this look empty, so its destructor cannot take the
// travelling pawn down.
ISpiderFeature* SpiderFeature::Relocate(ITileModel* target) {
    ISpiderFeature* moved = SpiderFeatureModel::Relocate(target);
    RemoveStyle();
    // The pawn goes along: the new view drops the one it made and flies this one over.
    if (auto* view = dynamic_cast<SpiderFeature*>(moved)) view->look_.Adopt(look_.Release());
    else look_.Drop();
    return moved;
}

void SpiderFeature::OnJump(std::function<void()> finalize) {
    ObstaclePawn* pawn = look_.pawn();
    if (!pawn) {
        if (finalize) finalize();
        return;
    }
    pawn->SetLocks(memento_->counter);
    // The finalizer runs at the landing, 0.28 s into the flight, or sooner if the flight is cut
    // short.
    pawn->FlyTo(dynamic_cast<Tile*>(tile_), std::move(finalize));
}

void SpiderFeature::OnRemove() {
    // Pawn, field and tile are read before the model's OnRemove, so the lock is released on the
    // same field and tile it was taken on.
    ObstaclePawn* pawn = look_.pawn();
    IField* field = field_;
    ITile* tile = tile_;
    // The field waits for the spider's removal to end; the pawn lets it go when it is destroyed.
    if (pawn && field && tile) field->AcquireStateLock(tile);
    SpiderFeatureModel::OnRemove();
    RemoveStyle();
    // Without a pawn no lock was taken, so there is nothing to release.
    if (!pawn) return;
    // The lambda holds plain pointers and must not run once the field is gone; the destructor of
    // ObstacleLook sees to that for a pawn still leaving.
    look_.Disappear([field, tile] {
        if (field && tile) field->ReleaseStateLock(tile, false);
    });
}

// ---- generator and glued pair ------------------------------------------------------------

GeneratorFeature::GeneratorFeature() : look_(feature_kinds::Generator().typeName, kPicture, PicAnim::Disabled) {}

void GeneratorFeature::Bind(IField* field, ITile* tile) {
    GeneratorFeatureModel::Bind(field, tile);
    // This look_ is built from a type name, a picture and an animation mode, not a PawnKind, so no
    // ObstaclePawn is involved.
    look_.Bind(field, tile);
    ApplyStyle();
}

GluedFeature::GluedFeature() : look_(feature_kinds::Glued().typeName, kPicture, PicAnim::Disabled) {}

void GluedFeature::Bind(IField* field, ITile* tile) {
    GluedFeatureModel::Bind(field, tile);
    look_.Bind(field, tile);
    ApplyStyle();
}

// ---- registration -------------------------------------------------------------------------

std::unique_ptr<ITileFeature> MakeObstacleView(const std::string& typeName) {
    if (typeName == feature_kinds::Ice().typeName) return std::make_unique<IceFeature>();
    if (typeName == feature_kinds::Box().typeName) return std::make_unique<BoxFeature>();
    if (typeName == feature_kinds::Gift().typeName) return std::make_unique<GiftFeature>();
    if (typeName == feature_kinds::Flycatcher().typeName) return std::make_unique<FlycatcherFeature>();
    if (typeName == feature_kinds::Curtain().typeName) return std::make_unique<CurtainFeature>();
    if (typeName == feature_kinds::Rope().typeName) return std::make_unique<RopeFeature>();
    if (typeName == feature_kinds::Spider().typeName) return std::make_unique<SpiderFeature>();
    if (typeName == feature_kinds::Generator().typeName) return std::make_unique<GeneratorFeature>();
    if (typeName == feature_kinds::Glued().typeName) return std::make_unique<GluedFeature>();
    // Another name gives null. The factory below passes it on, as a dynamic_cast of null is null
    // and Bind is skipped.
    return nullptr;
}

void RegisterObstacleViews() {
    // Has to agree with MakeObstacleView: a kind listed only here gets a factory that returns
    // null, and one known only there is not registered.
    for (const FeatureKind* kind : {&feature_kinds::Ice(), &feature_kinds::Box(), &feature_kinds::Gift(),
                                    &feature_kinds::Flycatcher(), &feature_kinds::Curtain(), &feature_kinds::Rope(),
                                    &feature_kinds::Spider(), &feature_kinds::Generator(), &feature_kinds::Glued()}) {
        const std::string name = kind->typeName;
        // The factory keeps its own copy of the name, since it is called after the loop has ended.
        FeatureTypes::Register(name, [name](const FeatureContext& context) -> std::unique_ptr<ITileFeature> {
            std::unique_ptr<ITileFeature> view = MakeObstacleView(name);
            // A view leaves the factory already bound, so its style is on the tile and Spawn has
            // been tried.
            if (auto* bound = dynamic_cast<IFieldBoundFeature*>(view.get())) bound->Bind(context.field, context.tile);
            return view;
        });
    }
}

}  // namespace qb
