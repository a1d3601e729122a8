/*
 * Runs a board sign that sells three kinds of power-ups in one bundle for diamonds.
 * AddCoreMiniShop builds the sprites and the button, calls Setup and links sign and driver through
 * handles. Start then keeps the pose as the rest pose and calls Init, which fixes bundle and price
 * and begins the wait. Update moves the sign through waiting, popping in and leaving, with a timer
 * for each phase that is negative while the phase is off. A purchase starts the leaving phase,
 * whose end calls Init again, so the next bundle follows the balance at that moment.
 */
#include "monetization/shop/core_mini_shop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "core_game/effects/destroy_by_time.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/screen/profile_bridge.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/profile_context_extension.h"
#include "model/profile/ProfileComponents.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/goods/goods_counters.h"
#include "ui/widgets/control_widgets.h"

namespace qb {

using namespace engine;

namespace {

constexpr const char* kTag = "MiniShop";
constexpr float kPixelsPerUnit = 96.f;
constexpr float kWidth = 1.3f, kHeight = 1.05f;

// Without a string table or the key the result is empty, and TextSprite turns that into a null
// sprite, so a counter stays blank instead of showing a raw key.
std::string Text2(const std::string& key, const std::vector<std::string>& args) {
    l10n::Localization* strings = ui::Strings();
    if (!strings || !strings->GetRaw("shop2", key)) return {};
    l10n::Args a;
    for (const std::string& arg : args) a.indexed.emplace_back(arg);
    return strings->Get("shop2", key, a);
}

// Draws the text into a texture once and wraps it in a sprite, so that a counter is an ordinary
// sprite renderer ordered by its sorting order. Empty text or a failed texture gives null.
engine::SpritePtr TextSprite(const std::string& text, float fontSize) {
    if (text.empty()) return nullptr;
    TextSettings settings;
    settings.fontSize = fontSize;
    settings.style = FontStyle::Bold;
    settings.color = Color::FromHex(0x3B2A1A);
    settings.wrap = false;
    const TextLayout layout = LayoutText(text, settings, {300.f, 60.f});
    Vector2 origin;
    TexturePtr texture = RenderTextLayout(layout, origin);
    return texture ? Sprite::Create(texture, kPixelsPerUnit) : nullptr;
}

SpriteRenderer* Part(const std::string& name, Transform* parent, Vector3 at, int order) {
    auto* go = GameObject::Create(name, parent);
    go->transform()->localPosition(at);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sortingOrder(order);
    return sr;
}

// A missing key gives the fallback silently. A value that is not a number, not finite, zero or
// negative is logged first, so the speeds and times read through here do not stop or reverse the
// sign's timers.
float Number(const nlohmann::json& j, const char* key, float fallback, const std::string& source) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0.0) {
        Log::Error(kTag, source + ": \"" + key + "\" is not a positive number; the default stands");
        return fallback;
    }
    return it->get<float>();
}

}  // namespace

MiniShopSettings MiniShopSettings::FromJson(const nlohmann::json& json, const std::string& source) {
    MiniShopSettings s;
    if (!json.is_object()) {
        Log::Error(kTag, source + " is not an object; the defaults stand");
        return s;
    }
    s.timeToAppearance = Number(json, "timeToAppearance", s.timeToAppearance, source);
    s.appearSpeed = Number(json, "appearSpeed", s.appearSpeed, source);
    // The cap comes before the cast to int and also keeps the bundle price in range: Init
    // multiplies by at most 50 and by 3, so the largest price is 150,000,000, which fits an int.
    s.priceForOne = static_cast<int>(std::min(Number(json, "priceForOne", static_cast<float>(s.priceForOne), source), 1.0e6f));
    if (auto p = json.find("position"); p != json.end()) {
        if (p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number())
            s.position = {(*p)[0].get<float>(), (*p)[1].get<float>(), 0.f};
        else
            Log::Error(kTag, source + ": \"position\" is not [x, y]; the default stands");
    }
    return s;
}

MiniShopSettings MiniShopSettings::LoadDefault() {
    auto json = AssetStore::Current().LoadJson(kAsset);
    if (!json) {
        Log::Error(kTag, std::string(kAsset) + " cannot be read; the defaults stand");
        return {};
    }
    return FromJson(*json, kAsset);
}

// At the default 400 diamonds per power-up, each step up begins where the larger bundle becomes
// affordable: 3 of each cost 400 * 3 * 3 = 3600, 5 cost 6000, 10 cost 12000 and 50 cost 60000. The
// smallest bundle costs 1200 and is offered even to a player who has less. The limits are fixed,
// so another price in the settings breaks this match.
int MiniShop::BundleSize(int d) {
    if (d < 3600) return 1;
    if (d < 6000) return 3;
    if (d < 12000) return 5;
    if (d < 60000) return 10;
    return 50;
}

// Must run before Start, which takes the position written here as the place the sign returns to.
void MiniShop::Setup(DevoVarizBehaviour* driver, const MiniShopSettings& settings) {
    _driver = driver;
    _timeToAppearance = settings.timeToAppearance;
    _appearSpeed = settings.appearSpeed;
    _priceForOne = settings.priceForOne;
    transform()->localPosition(settings.position);
}

void MiniShop::Start() {
    // Update overwrites position, scale and rotation, so the rest pose is saved here and each
    // animation step is computed from it instead of from the last frame's result.
    _pos = transform()->localPosition();
    _scale = transform()->localScale();
    _rot = transform()->localRotation();
    Init();
}

int MiniShop::NumDiamondsFromProfile() const {
    // A set diamondsSource wins over the profile, which lets a caller supply the balance without a
    // driver.
    if (diamondsSource) return diamondsSource();
    DevoVarizBehaviour* driver = _driver.get();
    return ProfileBridge(driver ? driver->contexts() : nullptr).DiamondsAmount();
}

// Puts the sign back to the start of its cycle: only the waiting timer runs, and the bundle is
// chosen from the balance now. The bundle then stays fixed until the next Init, even if the
// balance changes while the sign is up.
void MiniShop::Init() {
    _timerAppearance = 0.f;
    _timerStart = -1.f;
    _timerEnd = -1.f;
    _timerRot = 0.f;
    const int n = BundleSize(NumDiamondsFromProfile());
    _numUndo = _numReshuffle = _numHint = n;
    // The bundle holds n of each of the three kinds, hence the 3: with n = 5 and a price of 400 it
    // costs 6000.
    _numDiamonds = _priceForOne * n * 3;
    ShowCounts();
    SetButtonEnabled(true);
}

MyButton* MiniShop::button() const { return _button.get(); }

void MiniShop::SetButtonEnabled(bool enabled) {
    // The flag is kept apart from the button because pressable and Pressed read it, and because it
    // can be set while there is no button to tell.
    _buttonEnabled = enabled;
    if (MyButton* b = _button.get()) b->SetEnable(enabled);
}

void MiniShop::ShowCounts() {
    // The text of both numbers serves as a key for what is on display. If it has not changed, the
    // method returns before rendering four new text textures. The undo count stands for all three
    // kinds, since Init gives them the same value.
    const std::string counts = std::to_string(_numUndo) + "/" + std::to_string(_numDiamonds);
    if (counts == _shownCounts) return;
    _shownCounts = counts;
    const std::string n = std::to_string(_numUndo);
    // These paths must match the child names AddCoreMiniShop gives the parts. A part that is not
    // found is skipped.
    for (const char* name : {"Button/Counter1", "Button/Counter2", "Button/Counter3"})
        if (Transform* t = transform()->Find(name))
            if (auto* sr = t->gameObject()->GetComponent<SpriteRenderer>()) sr->sprite(TextSprite(Text2("shop2.minishop.count", {n}), 17.f));
    if (Transform* t = transform()->Find("Button/CounterDiamonds"))
        if (auto* sr = t->gameObject()->GetComponent<SpriteRenderer>())
            sr->sprite(TextSprite(Text2("shop2.minishop.price", {std::to_string(_numDiamonds)}), 19.f));
}

void MiniShop::Update() {
    // A pause freezes all the timers, so the sign goes on from the same point afterwards.
    if (DevoVarizBehaviour::Paused) return;
    const float dt = Clock().deltaTime();
    DevoVarizBehaviour* driver = _driver.get();
    if (_timerAppearance >= 0.f) {
        _timerAppearance += dt;
        if (_timerAppearance < _timeToAppearance) {
            // While it waits, the sign is parked far above its rest place and its timers go on
            // running.
            transform()->localPosition({0.f, 100.f, 0.f});
        } else {
            Field* field = driver ? driver->field() : nullptr;
            const ILevel* level = field ? field->CurrentLevel() : nullptr;
            // On a tutorial level the sign keeps waiting.
            if (level && !level->IsTutorial()) {
                // Hands over from waiting to popping in. The block below already sees the new
                // timer, so the sign is back at its rest place in this same frame.
                _timerAppearance = -1.f;
                _timerStart = 0.f;
            } else {
                transform()->localPosition({0.f, 100.f, 0.f});
            }
        }
    }
    if (_timerStart >= 0.f) {
        _timerStart += dt;
        const float t = std::min(_timerStart * _appearSpeed, 1.f);
        const float pi = std::numbers::pi_v<float>;
        // A damped swing around full size. At t = 0 the sine is -1 and the scale 0.8; at t = 0.1
        // it crosses 1; at t = 0.2 it reaches 1 + 0.2 * 0.25 = 1.05. From t = 1 on the scale is
        // exactly 1, with no remainder of the swing left.
        const float k = t >= 1.f ? 1.f : 1.f + 0.2f * std::pow(2.f, -10.f * t) * std::sin((t - 0.1f) * 2.f * pi / 0.4f);
        transform()->localScale({_scale.x * k, _scale.y * k, _scale.z * k});
        transform()->localPosition(_pos);
        // The wiggle every 20 s is ambient: one under way ends, the next waits for the player.
        if (!engine::AmbientResting() || (_timerRot > 0.f && _timerRot < 1.f)) _timerRot += dt;
        // The wiggle fills the first second of each round. The first sine fades it in and out, so
        // it begins and ends at angle 0, and the second swings it to and fro inside that second.
        // For the rest of the round the angle is 0.
        const float angle = _timerRot > 0.f && _timerRot < 1.f ? std::sin(_timerRot * pi) * std::sin(7.f * _timerRot * pi) : 0.f;
        transform()->localRotation(_rot * Quaternion::AngleAxis(angle, {0.f, 0.f, 1.f}));
        if (_timerRot > 20.f) _timerRot = 0.f;
    }
    // Leaving comes after the pop-in block on purpose: _timerStart is still running, and the scale
    // written here has to replace the one written above.
    if (_timerEnd >= 0.f) {
        _timerEnd += dt;
        const float u = _timerEnd * _appearSpeed * 2.f;
        const float a = std::min(u, 1.f);
        // Shrinks quickly at first: halfway through, the scale is 0.5 to the fifth power, about
        // 0.03. The factor 2 above makes the leave last half a second at an appearSpeed of 1.
        const float k = a >= 1.f ? 0.f : std::pow(1.f - a, 5.f);
        transform()->localScale({_scale.x * k, _scale.y * k, _scale.z * k});
        // Init stops both running timers and starts the wait, so the next frame parks the sign
        // again.
        if (u >= 1.f) Init();
    }
}

void MiniShop::Pressed() {
    // The flag goes off as soon as a purchase succeeds, so a second press during the leave buys
    // nothing.
    if (!_buttonEnabled) return;
    DevoVarizBehaviour* driver = _driver.get();
    Contexts* contexts = driver ? driver->contexts() : nullptr;
    if (!contexts) return;
    // The amount is copied at the press, so the reward matches the price taken here even if Init
    // changes the bundle before the callback runs.
    const int n = _numUndo;
    // The success callback may find the sign destroyed. The reward is still granted then, and only
    // the leave and the sparkle are skipped.
    Handle<MiniShop> self(this);
    ProfileContext& profile = contexts->profile();
    WithGoodsItem price(WithGoodsItem::GoodsItemType::DiamondsComponent, _numDiamonds);
    ProfileContextExtension::BuyFor(
        profile, price, SpendSourceIds::MiniShop,
        [self, &profile, n] {
            Log::Info(kTag, "Алмазов хватает, списать со счета и зачислить расходники");
            // One reward entity carries all three amounts together with their source. The mark as
            // a reward is set last, once the amounts are in place.
            ProfileEntity* reward = profile.CreateEntity();
            reward->AddPowerupUndo(n);
            reward->AddPowerupHint(n);
            reward->AddPowerupRand(n);
            reward->AddRewardSource(RewardSourceIds::MiniShop);
            reward->isReward(true);
            if (MiniShop* shop = self.get()) {
                shop->_timerEnd = 0.f;
                shop->SetButtonEnabled(false);
                shop->PurchaseEffect();
            }
        },
        // BuyFor opens the shop after this.
        [] { Log::Info(kTag, "Алмазов не хватает, открыть магазин"); });
}

void MiniShop::PurchaseEffect() {
    DevoVarizBehaviour* driver = _driver.get();
    if (!driver) return;
    // Puts a short-lived sparkle over each power-up button the driver has. The sparkles have no
    // parent, so they do not shrink with the leaving sign.
    for (GameObject* target : {driver->GetPowerupUndo(), driver->GetPowerupShuffle(), driver->GetPowerupHint()}) {
        if (!target) continue;
        SpriteRenderer* sr = Part("MiniShopBuyEffect", nullptr, target->transform()->position(), 62);
        sr->sprite(EmojiAtlas::Instance().Get("✨"));
        // Scales the glyph to 0.7 units wide whatever its own size; a sprite 1.4 units wide gets
        // 0.5. The lower bound avoids a division by zero for a sprite without width.
        const float es = sr->sprite() ? 0.7f / std::max(sr->sprite()->size().x, 1e-4f) : 1.f;
        sr->transform()->localScale({es, es, 1.f});
        sr->gameObject()->AddComponent<DestroyByTime>()->_time = 0.6f;
    }
}

// Answers only whether the point is on the sign and buys nothing itself. The box follows the
// current scale, so at 0.8 during the pop-in it reaches 1.3 * 0.8 / 2 = 0.52 units to each side.
// The slight turn of the wiggle is ignored.
bool MiniShop::Tap(Vector3 world) {
    if (!pressable() || !gameObject()->activeInHierarchy()) return false;
    const Vector3 c = transform()->position();
    const Vector3 s = transform()->lossyScale();
    return std::abs(world.x - c.x) <= kWidth * s.x / 2.f && std::abs(world.y - c.y) <= kHeight * s.y / 2.f;
}

Vector2 MiniShop::ScreenPoint() const {
    DevoVarizBehaviour* driver = _driver.get();
    Camera* camera = driver ? driver->camera() : nullptr;
    // Without a driver or camera the answer is the zero point, which a caller cannot tell from a
    // real corner position.
    if (!camera) return {};
    const Vector3 p = camera->WorldToScreenPoint(transform()->position());
    return {p.x, p.y};
}

// Adds nothing and returns null without a driver. The sign is a root object with a child named
// "Button": Update animates the root while the button acts on the child, so the two scales do not
// overwrite each other.
MiniShop* AddCoreMiniShop(DevoVarizBehaviour* driver, const MiniShopSettings& settings) {
    if (!driver) return nullptr;
    auto* go = GameObject::Create("MiniShop");
    // The sign pops in and wobbles as a whole; its button inside squeezes under the finger.
    auto* face = GameObject::Create("Button", go->transform());
    SpriteRenderer* back = face->AddComponent<SpriteRenderer>();
    back->sprite(ArtKit::RoundedPanel(32, Color::FromHex(0xFFF4DC), Color::FromHex(0x8A5A3B), 4));
    back->drawMode(SpriteDrawMode::Sliced);
    back->size({kWidth, kHeight});
    back->sortingOrder(44);
    face->AddComponent<BoxCollider2D>()->size({kWidth, kHeight});
    Transform* t = face->transform();
    // The order sets the icons from left to right at x = -0.4, 0 and 0.4: undo, shuffle, hint.
    // Panel, icons and counters use sorting orders 44, 45 and 46, so each layer is drawn over the
    // one before.
    ecs::Type types[] = {ecs::TypeOf<PowerupUndoComponent>(), ecs::TypeOf<PowerupRandComponent>(), ecs::TypeOf<PowerupHintComponent>()};
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.f) * 0.4f;
        SpriteRenderer* icon = Part(std::string("Icon") + std::to_string(i + 1), t, {x, 0.2f, 0.f}, 45);
        icon->sprite(EmojiAtlas::Instance().Get(GoodsGlyph(types[i])));
        const float is = icon->sprite() ? 0.3f / std::max(icon->sprite()->size().x, 1e-4f) : 1.f;
        icon->transform()->localScale({is, is, 1.f});
        Part(std::string("Counter") + std::to_string(i + 1), t, {x, -0.08f, 0.f}, 46);
    }
    Part("CounterDiamonds", t, {0.f, -0.36f, 0.f}, 46);
    auto* shop = go->AddComponent<MiniShop>();
    shop->Setup(driver, settings);
    Handle<MiniShop> h(shop);
    auto* button = face->AddComponent<MyButton>();
    shop->_button = button;
    // The button takes over the sign's current state; later changes reach it through
    // SetButtonEnabled.
    button->SetEnable(shop->_buttonEnabled);
    button->myEvent.AddListener([h] {
        if (MiniShop* s = h.get()) s->Pressed();
    });
    // Not while a window holds the board, outside a tutor's allowance or the board's tap zone.
    Handle<DevoVarizBehaviour> d(driver);
    button->tapZone = [d](Vector2 screen) {
        DevoVarizBehaviour* scene = d.get();
        return scene && scene->hud().TapReachesButtons(screen);
    };
    // The driver may outlive the sign, so the hook holds a handle and answers false once the sign
    // is gone. This takes the driver's single tapOver hook and replaces what was set there.
    driver->tapOver = [h](Vector3 world) {
        MiniShop* s = h.get();
        return s && s->Tap(world);
    };
    return shop;
}

}  // namespace qb
