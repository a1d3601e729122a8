/*
 * Builds the mascot, the tutors, the pointing finger and the win effect of the core scene, then
 * serves as the link between the tutors and that scene. Build has to run first and does its work
 * once; PlaceMascot then positions the mascot for a level and records whether it is in view, which
 * the tile drop checks later. The tutors read the scene through a small adapter that answers with
 * neutral values when the field or camera is missing, until Detach cuts them off. Reactions, the
 * tile drop, the win and the loss share one animation component on the mascot, and without it they
 * leave the mascot alone.
 */
#include "core_game/scene/tutor_host.h"

#include <algorithm>

#include "app/media/vibration_service.h"
#include "core_game/anim/anim_func.h"
#include "core_game/effects/cat_animations.h"
#include "core_game/effects/screen_effects.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/devovariz_view_helpers.h"
#include "core_game/screen/profile_bridge.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "ui/effects/slow_motion.h"

namespace qb {

using namespace devovariz_views;

namespace {

// Where a mascot kept out of view waits: above the top of the screen.
constexpr engine::Vector3 kMascotAway{0.f, 6.f, 0.f};

/// What the tutors read of the core screen.
class TutorialScene final : public ITutorialScene {
public:
    // Holds a bare pointer that the methods use without a null check, so the driver has to be
    // there for as long as the tutors can reach this adapter.
    explicit TutorialScene(DevoVarizBehaviour* driver) : d_(driver) {}
    bool Paused() const override { return DevoVarizBehaviour::Paused; }
    // A field that exists but failed to start counts as inactive, so all three conditions are
    // needed.
    bool FieldActive() const override { return d_->field() && !d_->failedToStart() && d_->field()->IsActive(); }
    /// The player's level through the profile when the scene has the data model (-1 without a
    /// current profile); else the level the field plays.
    int LevelNumber() const override {
        if (Contexts* contexts = d_->contexts()) return ProfileBridge(contexts).debugCurrentLevel();
        return d_->field() ? d_->field()->LevelIndex() : -1;
    }
    const ILevel* CurrentLevel() const override { return d_->field() ? d_->field()->CurrentLevel() : nullptr; }
    int TrayCount() const override { return d_->field() ? d_->field()->Tray().DropTilesCount() : 0; }
    bool Is3DropTilesEnabled() const override { return d_->field() && d_->field()->Tray().Is3DropTilesEnabled(); }
    // The range test comes first because type is used as an index: 4 or -1 answers false without
    // touching a button. Hidden power-ups make every button count as disabled.
    bool ButtonEnabled(int type) const override {
        return type >= 0 && type < 4 && !d_->powerUps().hidden() && d_->powerUps().button(type).IsEnable();
    }
    GameObject* TargetObject(Target target) override { return d_->TutorTarget(target); }
    // The tap zone is tested in world coordinates, so the screen point is converted first. Without
    // a field no point is inside.
    bool InTapRect(Vector2 screen) const override {
        if (!d_->field()) return false;
        const Vector2 w = ScreenToWorld(screen);
        return d_->field()->tapZone().TapCrop({w.x, w.y});
    }
    // Without a camera the screen point comes back unchanged, so the result is then still in
    // screen coordinates.
    Vector2 ScreenToWorld(Vector2 screen) const override {
        if (!d_->camera()) return screen;
        const Vector3 w = d_->camera()->ScreenToWorldPoint({screen.x, screen.y, 10.f});
        return {w.x, w.y};
    }
    void TrackTutorialStep(int step, const std::string& levelName) override {
        // Step and level name travel as one string: step 2 of a level named "intro" is reported as
        // "2:intro".
        d_->Report("TrackTutorialStep", std::to_string(step) + ":" + levelName);
    }

private:
    DevoVarizBehaviour* d_;
};

}  // namespace

void TutorHost::Build(DevoVarizBehaviour* scene) {
    if (tutorialScene_) return;  // once per scene visit: a restart keeps mascot and tutors
    scene_ = scene;
    // The host owns the adapter and the tutors get only a bare pointer to it, so the adapter has
    // to exist before they are built.
    tutorialScene_ = std::make_unique<TutorialScene>(scene);
    tutorials_ = BuildTutorials(tutorialScene_.get());

    // The mascot sits by the score line and idles; the field's reactions play on it.
    auto* catGo = GameObject::Create("Cat");
    catGo->transform()->position({kMascotX, kMascotY, 0.f});
    auto* skeleton = catGo->AddComponent<engine::SkeletonAnimation>();
    skeleton->scale = 0.0022f;
    skeleton->sortingOrder = 52;
    skeleton->skeletonDataAsset("skeletons/cat.json");
    catGo->AddComponent<engine::CircleCollider2D>()->radius(0.4f);
    // As a child of the mascot the drop point moves along with it, also when PlaceMascot puts the
    // mascot elsewhere.
    auto* dummy = GameObject::Create("DropTileDummy", catGo->transform());
    dummy->transform()->localPosition({0.35f, -0.2f, 0.f});
    mascotReach_ = MascotReach(catGo);  // the rest pose, before any reaction plays
    cat_ = catGo->AddComponent<CatAnimations>();
    cat_->DropTileDummy = dummy->transform();
    // The mascot purrs when happy (quick repeats walk the pitch), and the win buzzes.
    PlayAudio purr;
    purr._audioClip = engine::AudioClip::Chord("purr", {196.f, 294.f}, 0.25f, 0.18f, engine::AudioClip::Wave::Triangle);
    purr._pitchVariance = 0.2f;
    purr._multitonicCount = 4;
    purr._volume = 0.8f;
    for (const char* happy : {"in_happy1", "in_happy2", "in_happy3", "in_yes2"}) cat_->stateSounds[happy] = purr;
    PlayVibrationState winBuzz;
    winBuzz._properties = PlayVibrationProperties{8, 0.2f, VibrationEffectPredefines::Effect_None};
    cat_->stateVibrations["win"] = winBuzz;

    auto* fingerGo = GameObject::Create("Finger");
    auto* fingerSr = fingerGo->AddComponent<SpriteRenderer>();
    fingerSr->sprite(engine::EmojiAtlas::Instance().Get("👆"));
    fingerSr->sortingOrder(95);
    // The wanted width divided by the sprite's own width: a sprite 2 units wide gets a scale of
    // 0.4 and shows 0.8 wide. Using the same factor on both axes keeps the proportions.
    const float fs = 0.8f / SpriteWidth(fingerSr->sprite());
    fingerGo->transform()->localScale({fs, fs, 1.f});
    finger_ = fingerGo->AddComponent<Finger>();
    // A callback rather than a copied flag, so the finger sees the pause state at the moment it
    // asks.
    finger_->paused = [] { return DevoVarizBehaviour::Paused; };

    completeEffect_ = GameObject::Create("LevelCompleteEffect");
    completeEffect_->transform()->position({0.f, 1.f, -2.f});
    auto* fx = completeEffect_->AddComponent<SpriteRenderer>();
    fx->sprite(engine::EmojiAtlas::Instance().Get("🎉"));
    fx->sortingOrder(70);
    const float es = 1.6f / SpriteWidth(fx->sprite());
    completeEffect_->transform()->localScale({es, es, 1.f});
    completeEffect_->AddComponent<LevelCompleteEffect>();
    // The confetti pops in and sways while the win shows.
    auto* pop = completeEffect_->AddComponent<AnimFunc>();
    pop->_lifeTime = 0.f;
    pop->_ioSize = {0.6f, 0.f};
    pop->_zRotation = {8.f, 3.f, 0.f};
    // Hidden until Celebrate activates it; HideConfetti turns it off again for the next run.
    completeEffect_->SetActive(false);
    // The winning moment plays in slow motion for a beat.
    completeEffect_->AddComponent<SlowMotionBeat>();
}

// Only a regular level below _showCatFromLevel hides the mascot: with a value of 5, regular level
// 4 sends it away, while level 5 or any level outside the regular pack shows it. The object stays
// active even when away, so mascotInView_ is what tells the two cases apart.
void TutorHost::PlaceMascot(const Field& field) {
    GameObject* cat = MascotObject();
    if (!cat) return;
    mascotInView_ = !(field.IsRegularLevel() && field.LevelIndex() < field._showCatFromLevel);
    if (mascotInView_) mascotPlace_ = MascotPlaceOnScreen();
    cat->transform()->position(mascotInView_ ? mascotPlace_ : kMascotAway);
}

// Joins the bounds of the enabled sprites into one box and makes it relative to the mascot's
// origin, so it stays valid wherever the mascot is put later. LateUpdate is called by hand to pose
// the skeleton without waiting for a frame. With no sprite to measure the result is a default
// Rect.
engine::Rect TutorHost::MascotReach(GameObject* cat) {
    // The figure in its rest pose, measured where it stands.
    if (auto* skeleton = cat->GetComponent<engine::SkeletonAnimation>()) skeleton->LateUpdate();
    const Vector3 at = cat->transform()->position();
    bool any = false;
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    for (SpriteRenderer* sr : cat->GetComponentsInChildren<SpriteRenderer>(false)) {
        if (!sr->sprite() || !sr->enabled()) continue;
        const engine::Bounds b = sr->bounds();
        // The first sprite sets the box outright; starting from the zeros above would stretch it
        // to the world origin.
        x0 = any ? std::min(x0, b.min().x) : b.min().x;
        y0 = any ? std::min(y0, b.min().y) : b.min().y;
        x1 = any ? std::max(x1, b.max().x) : b.max().x;
        y1 = any ? std::max(y1, b.max().y) : b.max().y;
        any = true;
    }
    if (!any) return {};
    // With the origin at x 2 and sprites from 1.5 to 2.6, the box starts at -0.5 and is 1.1 wide.
    return engine::Rect(x0 - at.x, y0 - at.y, x1 - x0, y1 - y0);
}

// Starts from the fixed place by the score line and moves it only as far as the safe area demands.
// Without a camera or engine the fixed place is used as it is.
Vector3 TutorHost::MascotPlaceOnScreen() const {
    engine::Camera* camera = scene_ ? scene_->camera() : nullptr;
    engine::Engine* engine = engine::Engine::Current();
    if (!camera || !engine) return {kMascotX, kMascotY, 0.f};
    // By the score line, which moves down with the top row under the safe area; never past the
    // safe area's top or left edge, with room for its jumps and sways.
    constexpr float kRoom = 0.1f;
    const engine::Rect area = engine->screen().safeArea;
    // The safe area's top left corner in world units; its y grows upward, so the top edge is the
    // lower edge plus the height.
    const Vector3 corner = camera->ScreenToWorldPoint({area.x, area.y + area.height, 0.f});
    const engine::Rect& reach = mascotReach_;
    const float shift = Field::SafeAreaShift(corner.y, camera->aspect());
    // A figure reaching left of its origin has a negative xMin, so subtracting it pushes the
    // mascot right. With the corner at -2 and xMin -0.4, x is at least -2 + 0.4 + 0.1 = -1.5.
    const float x = std::max(kMascotX, corner.x - reach.xMin() + kRoom);
    // The lower of the two heights wins. With the corner at 5 and a figure reaching 0.7 above its
    // origin, y is at most 5 - 0.7 - 0.1 = 4.2.
    const float y = std::min(kMascotY - shift, corner.y - reach.yMax() - kRoom);
    return {x, y, 0.f};
}

// The adapter itself lives on with this host; only the tutors' pointer is cleared, so tutor code
// has to expect a null scene.
void TutorHost::Detach() {
    if (Tutorials* t = tutorials_.get()) t->scene = nullptr;
}

GameObject* TutorHost::MascotObject() const { return cat_ ? cat_->gameObject() : nullptr; }

// Without a field the answer is null for every target, even for those that do not depend on it,
// such as the mascot or the buttons.
GameObject* TutorHost::Target(ITutorialScene::Target target) const {
    using T = ITutorialScene::Target;
    Field* field = scene_ ? scene_->field() : nullptr;
    if (!field) return nullptr;
    switch (target) {
        case T::TopTile: return scene_->tileViews().ObjectOf(field->GetTopTile());
        case T::TopSpecialTile: return scene_->tileViews().ObjectOf(field->GetTopSpecialTile());
        case T::Tray: {
            // The middle one of the seven slots: the highlight sits on a slot, not between two.
            GameObject* tray = scene_->GetDropFieldCenter();
            // Counted from zero, Slot3 has three of the seven slots on either side. If it is not
            // found, the whole tray object is the target.
            engine::Transform* slot = tray ? tray->transform()->Find("Slot3") : nullptr;
            return slot ? slot->gameObject() : tray;
        }
        case T::UndoButton: return scene_->GetPowerupUndo();
        case T::ShuffleButton: return scene_->GetPowerupShuffle();
        case T::HintButton: return scene_->GetPowerupHint();
        case T::Drop3Button: return scene_->GetPowerupShelfDrop3();
        case T::ExtraSlot: return scene_->GetExtraSlot();
        case T::SecondTrayTile: return scene_->TrayTileView(field->Tray().Get2DropTile());
        case T::Mascot: return MascotObject();
    }
    return nullptr;
}

// On false tilePosition is left untouched, so the caller may use it only after true. The position
// is read after the animation was accepted.
bool TutorHost::StartCatDropAnimation(std::function<void()> onCatDrop, Vec3& tilePosition) {
    CatAnimations* cat = cat_.get();
    if (!cat || !mascotInView_ || !cat->gameObject()->activeInHierarchy()) return false;
    // Copies of the callback share this one holder, so the drop is reported at most once however
    // often the animation calls back.
    auto once = std::make_shared<std::function<void()>>(std::move(onCatDrop));
    if (!cat->SetAnimation("cat_drop_tile", [once] {
            if (!*once) return;
            // Moved out and emptied before the call, so a run that leads back here finds nothing
            // to repeat.
            auto run = std::move(*once);
            *once = nullptr;
            run();
        }, true))
        return false;
    const engine::Vector3 p = cat->DroppedTilePosition();
    tilePosition = {p.x, p.y, p.z};
    return true;
}

void TutorHost::Mascot(const std::string& animation) {
    // The last argument is false for a plain reaction, while the drop, the win and the loss pass
    // true to play as important animations.
    if (CatAnimations* cat = cat_.get()) cat->SetAnimation(animation, nullptr, false);
}

void TutorHost::Celebrate() {
    if (CatAnimations* cat = cat_.get()) cat->SetAnimation("win", nullptr, true);
    if (completeEffect_) {
        // The effect object is kept across restarts, so its animation is set up again before each
        // showing.
        if (auto* pop = completeEffect_->GetComponent<AnimFunc>()) pop->InitParams2();
        completeEffect_->SetActive(true);
    }
}

void TutorHost::Mourn() {
    if (CatAnimations* cat = cat_.get()) cat->SetAnimation("lose", nullptr, true);
}

void TutorHost::HideConfetti() {
    if (completeEffect_) completeEffect_->SetActive(false);
}

}  // namespace qb
