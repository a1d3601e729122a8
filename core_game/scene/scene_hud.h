#pragma once
// The core scene's HUD: the score line, the stars bar with its flying stars and bursts, the
// power-up buttons, the extra slot and the settings button.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/random/rand.h"
#include "core_game/field/field.h"
#include "core_game/hud/extra_slot.h"
#include "core_game/hud/flying_stars.h"
#include "core_game/powerups/power_up.h"
#include "core_game/scene/score_counter.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"

namespace qb {

class DevoVarizBehaviour;
class MyButton;
namespace engine {
class Collider2D;
}

class SceneHud {
public:
    /// The scene it belongs to (its field, camera, tray, sounds and level flow), the object the
    /// score line draws on and the level it names before the field is up.
    void Attach(DevoVarizBehaviour* scene, engine::GameObject* scoreObject, int levelIndex);
    /// The buttons, the settings button, the extra slot's placeholder and the stars bar for the
    /// scene's field, synced once.
    void Build();
    /// A restart: the views go...
    void ClearViews();
    /// ...and the panel and the extra slot start over.
    void ResetModels();
    /// The buttons, the extra slot and the stars bar follow their models (changed ones only).
    void Sync();
    /// Forgets what the buttons and the stars bar were synced from and rewrites them.
    void Resync();
    void SyncFlyingStars(float dt);
    /// Draws the score line when its text changed.
    void RenderScore();
    /// The panel and the extra slot step (while the board is not paused).
    void Step(float dt);

    /// A touch on a HUD button (world point); true when it took the touch.
    bool Tap(engine::Vector3 world);
    /// Whether a press at that screen point may reach the sprite buttons (the extra slot): not
    /// while the board is paused, outside what a tutor lets through or outside the field's tap
    /// zone.
    bool TapReachesButtons(engine::Vector2 screen) const;
    /// What the settings button does when pressed: the pause popup.
    void PressSettingsButton();

    /// The score line: the level's number and the score.
    void ScoreText();
    /// The score line's own text (the end of a level writes its own).
    void SetScoreLine(std::string text) { scoreText_ = std::move(text); }
    const std::string& scoreLine() const { return scoreText_; }
    float scoreLineWidth() const { return scoreWidth_; }
    /// A floating score text ("+N", "X2") at a world point, scale times its usual size.
    void FloatingText(const std::string& text, Vec3 position, float scale);
    /// A star flying from a match (world point) to the stars bar.
    void AddStar(Vec3 position, float delay, float speed);
    const FlyingStars& flyingStars() const { return flyingStars_; }
    engine::GameObject* FlyingStarView(const FlyingStar* star) const;
    engine::Vector3 BarWorldPoint(float place) const;
    int starBursts() const { return static_cast<int>(bursts_.size()); }

    PowerUps& powerUps() { return panel_; }
    const PowerUps& powerUps() const { return panel_; }
    ExtraSlot& extraSlot() { return extraSlot_; }
    ExtraSlot::PowerUps& slotPowerUps() { return slotPowerUps_; }
    bool PowerUpsShown() const;
    /// A power-up button's object (0..3), null out of range or before the build.
    engine::GameObject* ButtonObject(int type) const {
        return type >= 0 && type < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(type)].root : nullptr;
    }
    /// The top row the safe area moves down: the settings button and the stars bar.
    engine::GameObject* settingsButton() const { return settingsButton_; }
    engine::GameObject* starsBar() const { return barObject_; }
    /// The extra slot's button, while shown.
    engine::GameObject* ExtraSlotObject() const { return slotObject_ && slotObject_->activeSelf() ? slotObject_ : nullptr; }
    /// The screen point of a power-up button (0..3), of the settings button (-1) and of the
    /// extra slot (4).
    engine::Vector2 ButtonScreenPoint(int which) const;

private:
    /// The star effect of star k (a sparkle) or, with appear, the burst as it lights (a ring).
    void StarBurst(int star, bool appear = false);
    /// The power-up buttons' tap, use and ripple effects at a world point.
    void PowerUpEffect(const std::string& what, Vec3 where);
    Field& field() const;
    engine::Camera* camera() const;
    engine::GameObject* tray() const;

    DevoVarizBehaviour* scene_ = nullptr;
    engine::GameObject* scoreObject_ = nullptr;
    engine::Handle<ScoreCounter> counter_;  ///< the score widget's fixed line (level and asset name)
    int levelIndex_ = 1;  ///< the score line's level before the field has one
    std::string scoreText_;
    std::string shownScore_;
    float scoreWidth_ = 0.f;

    PowerUps panel_;
    ExtraSlot extraSlot_;
    ExtraSlot::PowerUps slotPowerUps_;
    struct ButtonView {
        engine::GameObject* root = nullptr;
        engine::SpriteRenderer* back = nullptr;
        engine::SpriteRenderer* icon = nullptr;
        engine::SpriteRenderer* counter = nullptr;
        engine::GameObject* flying = nullptr;
        MyButton* button = nullptr;  ///< the press on the button
        engine::Collider2D* collider = nullptr;  ///< where a press lands on it
        std::string shownCounter;
        // What the button was last synced from: it is rewritten when one of them changed.
        bool synced = false;
        Vec3 place, flight;
        float scale = 0.f, brightness = 0.f, flightSize = 0.f;
        bool available = false, flies = false;
        std::string counterSource;
    };
    std::vector<ButtonView> buttons_;
    engine::GameObject* settingsButton_ = nullptr;
    engine::GameObject* slotObject_ = nullptr;
    MyButton* slotButton_ = nullptr;
    engine::GameObject* barObject_ = nullptr;
    engine::SpriteRenderer* barFill_ = nullptr;
    std::vector<engine::SpriteRenderer*> barStars_;
    float barStarScale_ = 1.f;
    /// What the stars bar was last synced from (fill, each star's light and pose, cycle, shown).
    std::array<float, 12> barSynced_{};
    bool barKnown_ = false;
    FlyingStars flyingStars_;
    Rand starRand_{7};  ///< landing spread and bend of the flying stars
    /// A flying star's object and the renderer that draws it.
    struct StarView {
        engine::GameObject* root = nullptr;
        engine::SpriteRenderer* sprite = nullptr;
    };
    std::unordered_map<const FlyingStar*, StarView> starViews_;
    /// The burst of a lit star: a sprite that grows and fades, then goes.
    struct Burst {
        engine::GameObject* root = nullptr;
        float age = 0.f;
    };
    std::vector<Burst> bursts_;
};

}  // namespace qb
