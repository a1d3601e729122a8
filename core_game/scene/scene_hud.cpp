// The HUD: the score line, the stars bar with its flying stars and bursts, the power-up
// buttons, the extra slot and the settings button.
#include "core_game/scene/scene_hud.h"

#include <algorithm>
#include <cmath>

#include "core_game/effects/screen_effects.h"
#include "core_game/hud/score_object.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/devovariz_view_helpers.h"
#include "core_game/scene/score_counter.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/text.h"
#include "platform/l10n/l10n.h"
#include "ui/effects/ripple_effect.h"
#include "ui/framework/small_screens.h"
#include "ui/widgets/control_widgets.h"

namespace qb {

using namespace devovariz_views;

// Ties the HUD to its scene; the other methods use scene_ unchecked, so this comes first. A
// repeated call keeps the counter it already has. levelIndex is what ScoreText shows while there
// is no field.
void SceneHud::Attach(DevoVarizBehaviour* scene, GameObject* scoreObject, int levelIndex) {
    scene_ = scene;
    scoreObject_ = scoreObject;
    levelIndex_ = levelIndex;
    // Just under the score line.
    if (scoreObject_ && !counter_) counter_ = ScoreCounter::Create(scoreObject_, 0.3f);
}

// Dereferences without a check, so callers need a live field. ScoreText and TapReachesButtons,
// which can run without one, test scene_->field() themselves.
Field& SceneHud::field() const { return *scene_->field(); }

engine::Camera* SceneHud::camera() const { return scene_->camera(); }

GameObject* SceneHud::tray() const { return scene_->GetDropFieldCenter(); }

// Two independent reasons to hide: the panel's own state, set by level in Build, and HUD switch 2.
// Sync and Tap both ask here, so hidden buttons neither draw nor swallow presses.
bool SceneHud::PowerUpsShown() const { return !panel_.hidden() && scene_->HudSwitch(2); }

// Advances the models only; their views change at the next Sync.
void SceneHud::Step(float dt) {
    panel_.Update(dt);
    extraSlot_.Update(dt);
}

// Maps a share of the bar to a world point: 0 is the left end, 0.5 the centre, 1 the right end.
// With a width of 3.2, place 0.75 lies 0.8 right of the centre. Before the bar is built, its usual
// place stands in.
Vector3 SceneHud::BarWorldPoint(float place) const {
    const Vector3 c = barObject_ ? barObject_->transform()->position() : Vector3{0.f, kBarY, 0.f};
    return {c.x + (place - 0.5f) * kBarWidth, c.y, c.z};
}

void SceneHud::AddStar(Vec3 position, float delay, float speed) {
    FlyingStar& star = flyingStars_.AddStar(position, delay, speed);
    auto* go = GameObject::Create("FlyingStar");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite(engine::EmojiAtlas::Instance().Get("⭐"));
    sr->sortingOrder(60);
    go->transform()->position({position.X, position.Y, 0.f});
    go->transform()->localScale({0.f, 0.f, 1.f});
    // The view is keyed by the star's address, so the entry must go before the star itself is
    // freed; SyncFlyingStars and ClearViews keep that order. The view starts at size zero and gets
    // its real size from SyncFlyingStars.
    starViews_[&star] = {go, sr};
}

GameObject* SceneHud::FlyingStarView(const FlyingStar* star) const {
    auto it = starViews_.find(star);
    return it == starViews_.end() ? nullptr : it->second.root;
}

void SceneHud::StarBurst(int star, bool appear) {
    // Before Build, or after ClearViews, barStars_ is empty and every index is turned away here.
    if (star < 0 || star >= static_cast<int>(barStars_.size())) return;
    auto* go = GameObject::Create(appear ? "StarAppearEffect" : "StarEffect");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite(engine::EmojiAtlas::Instance().Get(appear ? "💫" : "✨"));
    sr->sortingOrder(43);
    go->transform()->position(barStars_[static_cast<std::size_t>(star)]->transform()->position());
    go->transform()->localScale({0.f, 0.f, 1.f});
    bursts_.push_back({go, 0.f});
}

void SceneHud::PowerUpEffect(const std::string& what, Vec3 where) {
    // The tap and use effects as bursts at their points; the ripple spreads over the whole
    // screen from its point (a drop stands in for it without a main camera).
    if (what == "ripple" && RippleEffect::AppendAtWorld({where.X, where.Y, where.Z})) return;
    // Whatever is neither a tap nor a use becomes a drop, including a ripple that could not be
    // started above.
    const char* picture = what == "tap" ? "✨" : what == "use" ? "💥" : "💧";
    auto* go = GameObject::Create("PowerUpEffect_" + what);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite(engine::EmojiAtlas::Instance().Get(picture));
    // A tap's burst sits just over the button's own layers (30 to 33); the others go over the
    // flying icon at 60.
    sr->sortingOrder(what == "tap" ? 34 : 61);
    go->transform()->position({where.X, where.Y, where.Z});
    go->transform()->localScale({0.f, 0.f, 1.f});
    bursts_.push_back({go, 0.f});
}

// Moves the star views to their models, removes the finished ones, then ages and draws the bursts.
// The models' own time is not stepped here: dt serves the bursts alone.
void SceneHud::SyncFlyingStars(float dt) {
    flyingStars_.Pause(DevoVarizBehaviour::Paused);  // the stars stand still with the board under a window
    for (auto& [star, view] : starViews_) {
        const Vec3 p = star->position();
        engine::Transform* t = view.root->transform();
        t->position({p.X, p.Y, 0.f});
        // The size is divided by the sprite's width, so a star of size 0.4 is 0.4 units wide
        // whatever picture it wears. A negative size counts as zero, which would otherwise mirror
        // the star.
        const float s = std::max(star->size(), 0.f) / SpriteWidth(view.sprite->sprite());
        t->localScale({s, s, 1.f});
    }
    // Views of finished stars go first, while the stars still exist to be looked up; RemoveDone
    // below then drops the models. The other order would leave keys pointing at freed stars.
    for (const auto& star : flyingStars_.stars()) {
        if (!star->done()) continue;
        auto it = starViews_.find(star.get());
        if (it == starViews_.end()) continue;
        GameObject::Destroy(it->second.root);
        starViews_.erase(it);
    }
    flyingStars_.RemoveDone();
    // A burst grows to twice a star's size and fades out in 0.4 s.
    constexpr float kBurst = 0.4f;
    // Bursts stop ageing under a window, as the flying stars do, but they are still drawn at the
    // age they had.
    if (!DevoVarizBehaviour::Paused)
        for (Burst& b : bursts_) b.age += dt;
    for (auto it = bursts_.begin(); it != bursts_.end();) {
        if (it->age >= kBurst) {
            GameObject::Destroy(it->root);
            it = bursts_.erase(it);
            continue;
        }
        // At an age of 0.1 s, u is 0.25: the burst is 0.45 units wide and three quarters opaque.
        // Expired bursts were erased above, so u stays below 1 and the alpha above zero.
        const float u = it->age / kBurst;
        auto* sr = it->root->GetComponent<SpriteRenderer>();
        const float s = (0.3f + 0.6f * u) / SpriteWidth(sr->sprite());
        it->root->transform()->localScale({s, s, 1.f});
        sr->color(Color(1.f, 1.f, 1.f, 1.f - u));
        ++it;
    }
}

void SceneHud::PressSettingsButton() { scene_->flow()->ShowPausePopup(); }

// Build appends to the button, star and burst lists without emptying them, so this must run before
// the HUD is built again.
void SceneHud::ClearViews() {
    for (ButtonView& b : buttons_) GameObject::Destroy(b.root);
    buttons_.clear();
    for (GameObject* o : {settingsButton_, slotObject_, barObject_})
        if (o) GameObject::Destroy(o);
    settingsButton_ = slotObject_ = barObject_ = nullptr;
    barStars_.clear();
    barFill_ = nullptr;
    // A rebuilt bar has fresh sprites; without this, inputs equal to the old bar's would make Sync
    // skip writing them.
    barKnown_ = false;
    for (auto& [star, view] : starViews_) GameObject::Destroy(view.root);
    // The views go before the models whose addresses they are keyed by.
    starViews_.clear();
    flyingStars_.Clear();
    for (Burst& b : bursts_) GameObject::Destroy(b.root);
    bursts_.clear();
}

// Replacing the models also drops the callbacks and settings that Build gave them, so Build has to
// follow before they are used again.
void SceneHud::ResetModels() {
    panel_ = PowerUps();
    extraSlot_ = ExtraSlot();
}

// Forgets what was last written, so Sync writes every shown button and the bar again. The rendered
// counter texts are kept, as they depend only on their string.
void SceneHud::Resync() {
    for (ButtonView& v : buttons_) v.synced = false;
    barKnown_ = false;
    Sync();
}

// Sets up the models, makes their views and connects the two. It needs a field and a tray object,
// and hands the field's address and tray to the models and its callbacks to that field's stars
// bar, so a new field needs a new Build.
void SceneHud::Build() {
    const float w = field().Tray().GetDropTileWidth();
    panel_.origin = {0.f, kButtonsY, 0.f};
    panel_.scale = 1.f;
    panel_.Start(camera() ? camera()->orthographicSize() : 5.f, camera() ? camera()->aspect() : 9.f / 16.f);
    // Only a regular level below the threshold hides the buttons: with a threshold of 5, regular
    // level 4 hides them and level 5 shows them. Other kinds of level show them at any number.
    panel_.dontShowPowerups = field().LevelIndex() < field()._showPowerUpsFromLevel && field().IsRegularLevel();
    panel_.hidden(panel_.dontShowPowerups);
    for (int type = 0; type < 4; ++type) {
        PowerUp& b = panel_.button(type);
        // Centres four buttons 1.2 apart round the panel's origin: x is -1.8, -0.6, 0.6 and 1.8.
        const float x = (static_cast<float>(type) - 1.5f) * 1.2f;
        b.Setup(type, &field(), &panel_, scene_->powerUpsSource(), {x, 0.f, 0.f});
        // Types 1 and 2 start enabled, 0 and 3 disabled; Sync carries later changes over to the
        // sprite buttons.
        b.SetEnable(type == 1 || type == 2);
        // The model names its effects by string and this turns them into sounds, a vibration or a
        // burst. A name not listed here does nothing.
        b.onEffect = [this](const std::string& what, Vec3 where) {
            if (what == "start") scene_->PlaySound("whoosh");
            else if (what == "end") scene_->PlaySound("match_add");
            else if (what == "vibrate") scene_->Vibrate(8);
            else if (what == "tap" || what == "use" || what == "ripple") PowerUpEffect(what, where);
        };
        ButtonView v;
        v.root = GameObject::Create("PowerUp" + std::to_string(type));
        v.back = v.root->AddComponent<SpriteRenderer>();
        v.back->sprite(ArtKit::Circle(128, Color::FromHex(0xFFF4DC)));
        v.back->sortingOrder(30);
        auto* icon = GameObject::Create("Icon", v.root->transform());
        v.icon = icon->AddComponent<SpriteRenderer>();
        v.icon->sprite(engine::EmojiAtlas::Instance().Get(kPowerUpEmoji[type]));
        v.icon->sortingOrder(31);
        auto* counter = GameObject::Create("Counter", v.root->transform());
        v.counter = counter->AddComponent<SpriteRenderer>();
        v.counter->sortingOrder(33);
        // A child of the counter, so hiding an empty counter hides its badge too, and the
        // counter's scale applies to the badge as well. It sorts below the digits.
        auto* badge = GameObject::Create("Badge", counter->transform());
        auto* badgeSr = badge->AddComponent<SpriteRenderer>();
        badgeSr->sprite(ArtKit::Circle(64, Color::FromHex(0xD9534F)));
        badgeSr->sortingOrder(32);
        v.flying = GameObject::Create("Flight");
        auto* flightSr = v.flying->AddComponent<SpriteRenderer>();
        flightSr->sprite(engine::EmojiAtlas::Instance().Get(kPowerUpEmoji[type]));
        flightSr->sortingOrder(60);
        v.flying->SetActive(false);
        // A sprite button: squeezes under the finger and acts once released on it. Its rest
        // scale is set before it starts, since it records the scale it bounces around.
        const float s = 2.f * kButtonRadius * panel_.scale / SpriteWidth(v.back->sprite());
        v.root->transform()->localScale({s, s, 1.f});
        auto* collider = v.root->AddComponent<engine::CircleCollider2D>();
        // Given in the sprite's own units, so the root's scale applies to picture and collider
        // alike: at panel scale 1 both have a radius of 0.38.
        collider->radius(0.5f * SpriteWidth(v.back->sprite()));
        v.collider = collider;
        v.button = v.root->AddComponent<MyButton>();
        // Looks the button up by type at the press instead of holding a pointer to it.
        v.button->myEvent.AddListener([this, type] { panel_.button(type).Tap(); });
        v.button->tapZone = [this](Vector2 screen) { return TapReachesButtons(screen); };
        v.button->SetEnable(b.enabled());
        buttons_.push_back(v);
    }
    settingsButton_ = GameObject::Create("SettingsButton");
    // Inside the screen's edge on narrow phones too.
    const float halfWidth = camera() ? camera()->orthographicSize() * camera()->aspect() : 2.8f;
    // With a half height of 5 and an aspect of 0.46 the half width is 2.3, so the gear moves in to
    // 1.92; at 9:16 the limit is 2.43 and it stays at 2.3.
    settingsButton_->transform()->position({std::min(2.3f, halfWidth - 0.38f), kScoreY, 0.f});
    auto* gear = settingsButton_->AddComponent<SpriteRenderer>();
    gear->sprite(engine::EmojiAtlas::Instance().Get("⚙️"));
    gear->sortingOrder(50);
    const float gs = 0.6f / SpriteWidth(gear->sprite());
    settingsButton_->transform()->localScale({gs, gs, 1.f});

    // The eighth slot's placeholder.
    slotObject_ = GameObject::Create("ExtraSlot", tray()->transform());
    // Seven tile widths on from where the tray's tiles start, which is the place of index 7.
    slotObject_->transform()->localPosition({field().Tray().DropTileFrom() + w * 7.f, 0.f, -1.f});
    auto* slotSr = slotObject_->AddComponent<SpriteRenderer>();
    slotSr->sprite(ArtKit::RoundedPanel(16, Color::FromHex(0xB98A5E), Color::FromHex(0xF2A541), 4));
    slotSr->drawMode(engine::SpriteDrawMode::Sliced);
    // The panel is shaped by its size and not by its scale, because Sync overwrites the scale with
    // the extra slot's own.
    slotSr->size({w * 0.9f, w * 1.1f});
    slotSr->sortingOrder(-4);
    auto* mark = GameObject::Create("Mark", slotObject_->transform());
    mark->AddComponent<SlotBunchMarkZoomAnim>();
    auto* plus = GameObject::Create("Plus", mark->transform());
    plus->transform()->localPosition({0.f, 0.f, -0.01f});
    auto* plusSr = plus->AddComponent<SpriteRenderer>();
    plusSr->sprite(engine::EmojiAtlas::Instance().Get("➕"));
    plusSr->sortingOrder(-3);
    const float ps = w * 0.5f / SpriteWidth(plusSr->sprite());
    plus->transform()->localScale({ps, ps, 1.f});
    // A sprite button: squeezes under the finger and opens the offer once released on it.
    slotObject_->AddComponent<engine::BoxCollider2D>()->size({w * 0.9f, w * 1.1f});
    slotButton_ = slotObject_->AddComponent<MyButton>();
    slotButton_->myEvent.AddListener([this] { extraSlot_.Pressed(); });
    slotButton_->tapZone = [this](Vector2 screen) { return TapReachesButtons(screen); };
    // What the placeholder leaves when it has shrunk away: a burst of sparks.
    auto* slotEffect = GameObject::Create("ExtraSlotEffect", tray()->transform());
    slotEffect->SetActive(false);  // a template: only its copies wake and burst
    auto* sparks = slotEffect->AddComponent<engine::ParticleSystem>();
    sparks->loop = false;
    sparks->duration = 0.5f;
    sparks->rateOverTime = 0.f;
    // With a rate of zero this one burst is the whole effect: 16 sparks at the start and none
    // after.
    sparks->bursts = {{0.f, 16}};
    sparks->shape = engine::ParticleSystem::Shape::Circle;
    sparks->shapeRadius = w * 0.3f;
    sparks->startLifetime = 0.45f;
    sparks->startSpeed = 2.f;
    sparks->startSize = 0.12f;
    sparks->startColor = Color::FromHex(0xF2A541);
    sparks->sortingOrder = 25;
    slotEffect->AddComponent<PlayParticleSystem>();  // the burst starts with the next physics step
    extraSlot_._effectDestroyExtraSlot = slotEffect;
    extraSlot_.Start(&field().Tray(), &slotPowerUps_, slotObject_);
    // The offer's answer goes back to the extra slot, which passed it in; the HUD itself keeps
    // nothing of it.
    extraSlot_.openOffer = [this](std::function<void(bool)> answer) { scene_->flow()->OpenAddSlotOffer(std::move(answer)); };
    // Swaps the placeholder for the tray's real eighth slot. Once inactive, the placeholder is
    // skipped by both Sync and Tap.
    extraSlot_.onDestroyed = [this] {
        if (slotObject_) slotObject_->SetActive(false);
        if (engine::Transform* eighth = tray() ? tray()->transform()->Find("Slot7") : nullptr)
            eighth->gameObject()->SetActive(true);
    };

    // The stars bar under the score line.
    barObject_ = GameObject::Create("StarsBarObject");
    barObject_->transform()->position({0.f, kBarY, 0.f});
    auto* barBack = barObject_->AddComponent<SpriteRenderer>();
    barBack->sprite(ArtKit::RoundedPanel(20, Color::FromHex(0x5E3B24)));
    barBack->drawMode(engine::SpriteDrawMode::Sliced);
    // Slightly larger than a full fill (3.2 by 0.22), which leaves a rim of 0.05 at each end and
    // 0.04 above and below.
    barBack->size({kBarWidth + 0.1f, 0.3f});
    barBack->sortingOrder(40);
    auto* fill = GameObject::Create("Fill", barObject_->transform());
    barFill_ = fill->AddComponent<SpriteRenderer>();
    barFill_->sprite(ArtKit::RoundedPanel(16, Color::FromHex(0xF2C94C)));
    barFill_->drawMode(engine::SpriteDrawMode::Sliced);
    barFill_->sortingOrder(41);
    for (int k = 0; k < 3; ++k) {
        auto* star = GameObject::Create("Star" + std::to_string(k + 1), barObject_->transform());
        auto* sr = star->AddComponent<SpriteRenderer>();
        sr->sprite(engine::EmojiAtlas::Instance().Get("⭐"));
        sr->sortingOrder(42);
        const float ss = 0.42f / SpriteWidth(sr->sprite());
        star->transform()->localScale({ss, ss, 1.f});
        // The same mapping as BarWorldPoint, here relative to the bar: a star at place 1 sits 1.6
        // to the right, on the very end.
        star->transform()->localPosition({(field().starsBar().starPlace(k) - 0.5f) * kBarWidth, 0.f, -0.01f});
        barStars_.push_back(sr);
        // The scale at rest, which Sync multiplies while a star swells.
        barStarScale_ = ss;
    }
    field().starsBar().onStarEffect = [this](int star) { StarBurst(star); };
    // The sound plays for each star lit, the burst only when the fill is animated. Stars count
    // from 0 but sounds from 1, so star 0 plays "star_1".
    field().starsBar().onStarLit = [this](int star) {
        if (field().starsBar()._animatedStarFill) StarBurst(star, true);
        scene_->PlaySound("star_" + std::to_string(star + 1));
    };
    flyingStars_.onArrived = [this] { scene_->PlaySound("star_end"); };
    // Worked out when asked for, so it uses the bar's fullness and position at that moment; the
    // random argument varies where on the bar stars land.
    flyingStars_.target = [this] {
        const Vector3 p = BarWorldPoint(field().starsBar().GetBarPosition(starRand_.Float(-1.f, 1.f)));
        return Vec3(p.x, p.y, p.z);
    };
    flyingStars_.bend = [this] { return starRand_.Float(-1.f, 1.f); };
    Sync();
}

// Copies the models to the views. Each button, and the bar, remembers the values it was last drawn
// from and is skipped while they hold. Before Build there are no buttons and nothing is done, the
// bar included.
void SceneHud::Sync() {
    if (buttons_.empty()) return;
    const float dy = panel_.offsetY();
    for (int type = 0; type < 4; ++type) {
        PowerUp& b = panel_.button(type);
        ButtonView& v = buttons_[static_cast<std::size_t>(type)];
        const bool shown = PowerUpsShown();
        if (v.root->activeSelf() != shown) v.root->SetActive(shown);
        if (v.button && v.button->IsEnable() != b.enabled()) v.button->SetEnable(b.enabled());
        if (!shown) {
            // Forces a full write when the button comes back, since its model may have changed
            // while it was hidden.
            v.synced = false;
            continue;
        }
        // While the press plays, the button owns its scale and tint; once it ends, the model's
        // are written again.
        const bool pressing = v.button && v.button->IsEnable() && v.button->animationTime() >= 0.f;
        // Keeps the cache invalid through the press, so the first Sync after it restores scale and
        // tint even if the model never changed.
        if (pressing) v.synced = false;
        const Vec3 p = panel_.ToWorld(b.position());
        const Vec3 place{p.X, p.Y - dy, 0.f};
        const bool flies = !b.IsStatic();
        // The flight's place and size count only during a flight. A new value that affects the
        // drawing has to be compared here and stored below, or its changes will not show.
        if (v.synced && v.place == place && v.scale == panel_.scale && v.brightness == b.brightness() &&
            v.available == b.available() && v.counterSource == b.counterText() && v.flies == flies &&
            (!flies || (v.flight == b.flightPosition() && v.flightSize == b.flightSize())))
            continue;
        v.synced = true;
        v.place = place;
        v.scale = panel_.scale;
        v.brightness = b.brightness();
        v.available = b.available();
        v.counterSource = b.counterText();
        v.flies = flies;
        v.flight = b.flightPosition();
        v.flightSize = b.flightSize();
        v.root->transform()->position({place.X, place.Y, place.Z});
        const float d = b.brightness();
        const float a = b.available() ? 1.f : 0.5f;
        if (!pressing) {
            const float s = 2.f * kButtonRadius * panel_.scale / SpriteWidth(v.back->sprite());
            v.root->transform()->localScale({s, s, 1.f});
            v.back->color(Color(d, d, d, a));
            v.icon->color(Color(d, d, d, a));
        }
        // Makes the icon 0.6 of the circle's width whatever the two sprites measure.
        const float is = 0.6f * SpriteWidth(v.back->sprite()) / SpriteWidth(v.icon->sprite());
        v.icon->transform()->localScale({is, is, 1.f});
        std::string counter = b.counterText();
        // The counter's spacing tag is for the rich text of the real counter.
        for (const char* tag : {"<cspace=-0.07em>", "</cspace>"}) {
            // Cuts one occurrence of each tag, so "<cspace=-0.07em>3</cspace>" leaves "3"; text
            // without tags stays as it is.
            const auto at = counter.find(tag);
            if (at != std::string::npos) counter.erase(at, std::string(tag).size());
        }
        // Drawing text makes a new texture, so it is done only when the stripped text differs, not
        // at each move or tint of the button.
        if (counter != v.shownCounter) {
            v.shownCounter = counter;
            v.counter->sprite(counter.empty() ? nullptr : TextSprite(counter, 44.f, Color::white(), 100.f, {60.f, 56.f}));
        }
        v.counter->gameObject()->SetActive(!counter.empty());
        const float back = SpriteWidth(v.back->sprite());
        // Beside the button rather than above it, clear of the tray.
        v.counter->transform()->localPosition({back * 0.4f, back * 0.26f, -0.02f});
        // Fits the text to 0.3 of the button's width. The floor of 0.3 stops narrow text from
        // being blown up: on a button 1 unit wide, text 0.5 wide shrinks to 0.3, but text 0.1 wide
        // stays 0.1.
        const float cs = v.counter->sprite() ? 0.3f * back / std::max(SpriteWidth(v.counter->sprite()), 0.3f) : 1.f;
        v.counter->transform()->localScale({cs, cs, 1.f});
        if (engine::Transform* badge = v.counter->transform()->Find("Badge")) {
            // Cancels the counter's scale, as the same floored width divides there and multiplies
            // here: the badge comes out at 1.4 x 0.3 = 0.42 of the button's width for short and
            // long numbers alike.
            const float bs = 1.4f * std::max(SpriteWidth(v.counter->sprite()), 0.3f) / SpriteWidth(badge->gameObject()->GetComponent<SpriteRenderer>()->sprite());
            badge->localScale({bs, bs, 1.f});
            badge->localPosition({0.f, 0.f, 0.01f});
        }
        const bool flying = !b.IsStatic();
        if (v.flying->activeSelf() != flying) v.flying->SetActive(flying);
        if (flying) {
            // Unlike the button's place, this leaves out the panel's vertical offset.
            const Vec3 f = panel_.ToWorld(b.flightPosition());
            v.flying->transform()->position({f.X, f.Y, -1.f});
            auto* sr = v.flying->GetComponent<SpriteRenderer>();
            const float fs = 0.5f * panel_.scale * std::max(b.flightSize(), 0.f) / SpriteWidth(sr->sprite());
            v.flying->transform()->localScale({fs, fs, 1.f});
        }
    }
    // While the slot's press animation runs (a time of zero or more), the button owns the scale
    // and the model's must not overwrite it.
    if (slotObject_ && slotObject_->activeSelf() && !(slotButton_ && slotButton_->animationTime() >= 0.f)) {
        const float k = extraSlot_.scale();
        slotObject_->transform()->localScale({k, k, 1.f});
    }
    if (barFill_) {
        const StarsBar& bar = field().starsBar();
        const bool barShown = scene_->HudSwitch(4) && !(field().LevelIndex() < field()._showStarsBarFromLevel && field().IsRegularLevel());
        // Everything the bar's drawing below depends on, flattened for one comparison. A value
        // used below but missing here would change without being redrawn.
        const std::array<float, 12> inputs = {bar.curfullness(), bar._starFillCycle, barShown ? 1.f : 0.f,
                                           bar.starLit(0) ? 1.f : 0.f, bar.starFill(0).scale, bar.starFill(0).animationTime,
                                           bar.starLit(1) ? 1.f : 0.f, bar.starFill(1).scale, bar.starFill(1).animationTime,
                                           bar.starLit(2) ? 1.f : 0.f, bar.starFill(2).scale, bar.starFill(2).animationTime};
        // This leaves Sync altogether, so a step added after the bar would be skipped whenever the
        // bar is unchanged.
        if (barKnown_ && inputs == barSynced_) return;
        barKnown_ = true;
        barSynced_ = inputs;
        const float f = std::max(bar.curfullness(), 0.f);
        barFill_->size({std::max(kBarWidth * f, 0.01f), 0.22f});
        barFill_->gameObject()->SetActive(f > 0.f);
        // Shifts the centre so that the left end stays put: at a quarter full the fill is 0.8
        // wide, centred at -1.2, and runs from -1.6 to -0.8.
        barFill_->transform()->localPosition({-0.5f * kBarWidth * (1.f - f), 0.f, -0.005f});
        for (int k = 0; k < 3; ++k) {
            SpriteRenderer* sr = barStars_[static_cast<std::size_t>(k)];
            const float g = bar.starLit(k) ? 1.f : 0.35f;
            sr->color(Color(g, g, g, 1.f));
            // A lit star wears its fill's pose: it swells while lighting and spins once through
            // the fill's cycle; at rest (scale 0.09) it has its usual size.
            const StarFillPose& pose = bar.starFill(k);
            const float grow = bar.starLit(k) ? std::max(pose.scale, 0.f) / 0.09f : 1.f;
            const float s = barStarScale_ * grow;
            sr->transform()->localScale({s, s, 1.f});
            // A quarter through the cycle gives -90 degrees. A cycle of zero gives no spin, which
            // avoids dividing by it.
            const float spin = bar.starLit(k) && bar._starFillCycle > 0.f
                                   ? -360.f * pose.animationTime / bar._starFillCycle
                                   : 0.f;
            sr->transform()->localEulerAngles({0.f, 0.f, spin});
        }
        if (barObject_->activeSelf() != barShown) barObject_->SetActive(barShown);
    }
}

// Answers whether the HUD takes this press, so the caller knows not to pass it on. Only the
// settings button acts right here; for the others, true just reserves the press for their own
// sprite buttons.
bool SceneHud::Tap(Vector3 world) {
    // Compares squared distances in the plane; depth is ignored.
    auto near = [&](Vector3 c, float r) {
        const float dx = world.x - c.x, dy = world.y - c.y;
        return dx * dx + dy * dy <= r * r;
    };
    if (settingsButton_ && near(settingsButton_->transform()->position(), 0.4f)) {
        PressSettingsButton();
        return true;
    }
    // A power-up button takes the press with its own sprite button (it acts on the release);
    // the tray and the field do not get it.
    if (PowerUpsShown())
        for (const ButtonView& v : buttons_)
            if (engine::Collider2D* collider = v.collider) {
                const engine::Rect b = collider->bounds();
                // Tests the box round the circular collider, so a press in a corner of that box is
                // also kept from the tiles although it lies outside the circle.
                if (world.x >= b.xMin() && world.x <= b.xMax() && world.y >= b.yMin() && world.y <= b.yMax()) return true;
            }
    if (slotObject_ && slotObject_->activeSelf()) {
        // Its own button takes the press; the tray and the field do not.
        const float w = field().Tray().GetDropTileWidth();
        // A radius of 0.55 tile widths reaches exactly to the placeholder's top and bottom, as it
        // is 1.1 widths high.
        if (near(slotObject_->transform()->position(), w * 0.55f)) return true;
    }
    return false;
}

// The filter each sprite button asks before it reacts: no press gets through under a window,
// without a field or camera, where the tutorial blocks it, or outside the field's tap zone.
// Without tutorials that one test is skipped.
bool SceneHud::TapReachesButtons(Vector2 screen) const {
    if (DevoVarizBehaviour::Paused || !scene_->field() || !camera()) return false;
    if (Tutorials* t = scene_->tutorials(); t && !t->LetsTapThrough(screen)) return false;
    const Vector3 world = camera()->ScreenToWorldPoint({screen.x, screen.y, 10.f});
    return field().tapZone().TapCrop({world.x, world.y});
}

Vector2 SceneHud::ButtonScreenPoint(int which) const {
    if (!camera()) return {};
    // A negative number means the settings button, 0 to 3 a power-up, 4 and above the extra slot.
    // Before Build each of them is null and the empty point is returned.
    GameObject* o = which < 0 ? settingsButton_
                    : which >= 4 ? slotObject_
                                 : (which < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(which)].root : nullptr);
    if (!o) return {};
    const Vector3 s = camera()->WorldToScreenPoint(o->transform()->position());
    return {s.x, s.y};
}

void SceneHud::ScoreText() {
    // The field's own line carries its level number and the level's asset name; players see the
    // number and the score (the stars are on the bar), short enough to sit between the mascot
    // and the settings button.
    const Field* f = scene_->field();
    const int level = f ? f->LevelIndex() : levelIndex_;
    l10n::Localization* strings = ui::Strings();
    const std::string levelText = strings ? strings->Get("core", "core.hud.level", l10n::Args().Set("level", std::to_string(level)))
                                          : "Level " + std::to_string(level);
    // Only composes the line; RenderScore draws it.
    scoreText_ = levelText + "   " + std::to_string(f ? f->Score() : 0);
    // The counter's line names the level's asset as well, for the developer.
    if (ScoreCounter* counter = counter_.get()) {
        const ILevel* asset = f ? f->CurrentLevel() : nullptr;
        const std::string name = asset ? asset->name() : std::string();
        counter->ChangeText(strings ? strings->Get("core", "core.hud.levelName",
                                                   l10n::Args().Set("level", std::to_string(level)).Set("name", name))
                                    : levelText + ": " + name);
    }
}

void SceneHud::FloatingText(const std::string& text, Vec3 position, float scale) {
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones.
    if (text.empty() || !(scale > 0.f)) return;
    // The text's size at scale 1, as a copy of the score widget's template would have it.
    constexpr float kFloatingTextScale = 2.f;
    auto* go = GameObject::Create("ScoreObject", scoreObject_ ? scoreObject_->transform()->parent() : nullptr);
    // Set after the parent is given and as a world position, so the text appears at this point
    // wherever the parent stands.
    go->transform()->position({position.X, position.Y, position.Z});
    const float s = kFloatingTextScale * scale;
    go->transform()->localScale({s, s, 1.f});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sortingOrder(65);
    auto* floating = go->AddComponent<ScoreObject>();
    floating->paused = [] { return DevoVarizBehaviour::Paused; };
    floating->ChangeText(text);
}

void SceneHud::RenderScore() {
    // Rendering makes a texture, so an unchanged line costs only this comparison.
    if (!scoreObject_ || scoreText_ == shownScore_) return;
    shownScore_ = scoreText_;
    engine::TextSettings settings;
    settings.fontSize = 30.f;
    settings.style = engine::FontStyle::Bold;
    settings.color = Color::FromHex(0x3B2A1A);
    settings.wrap = false;
    constexpr float kPixelsPerUnit = 96.f;
    const engine::TextLayout layout = engine::LayoutText(scoreText_, settings, {540.f, 60.f});
    Vector2 origin;
    engine::TexturePtr texture = engine::RenderTextLayout(layout, origin);
    // Uses the same pixels per unit as the sprite, so it is the text's width in the sprite's
    // units: 192 pixels give 2.
    scoreWidth_ = layout.bounds.width / kPixelsPerUnit;
    auto* sr = scoreObject_->GetComponent<SpriteRenderer>();
    if (!sr) return;
    sr->sprite(texture ? engine::Sprite::Create(texture, kPixelsPerUnit) : nullptr);
}

}  // namespace qb
