/*
 * Runs the tile mini game that follows a won level: a field of overlapping tiles in which an
 * uncovered tile can be taken for its goods, or for watching an ad. CreateField picks a layout,
 * fills, fits and turns it, and builds the objects; Create then starts the entrance and stores the
 * end callback. A tap goes through Tap to Take, which sends off a flying copy, gives the reward on
 * that copy and refreshes which tiles are covered. The tile's index ties together the definition,
 * the filling, the active flag and the object's name. InvokeOnTilesEmpty ends the game once,
 * either when nothing is left or after CollectAllRewards, while copies may still be in the air.
 */
#include "core_game/popups/level_win_minigame.h"

#include <cmath>
#include <numbers>

#include "core/base/log.h"
#include "core/random/rand.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "core_game/popups/reward_goods_caption.h"
#include "model/manage/services.h"
#include "model/profile/profile_flags.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"
#include "core/time/clock.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/ui_builders.h"
#include "platform/engine/audio.h"
#include "ui/goods/reward_fx.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/label_behaviour.h"

namespace qb {

using namespace qb::engine;

namespace {

constexpr const char* kTag = "LevelWinMiniGame";
const Color kCovered(0.f, 0.f, 0.f, 0.45f);

// The name is the lookup key: the field finds its tile objects by it. Flying copies are renamed so
// that these lookups cannot hit them.
std::string TileName(int i) { return "Tile" + std::to_string(i); }

// Runs from 0 to 1 but overshoots on the way: x = 0.5 already gives about 1.09, so a motion driven
// by it passes its goal and settles back.
float OutBack(float x) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1.f;
    return 1.f + c3 * std::pow(x - 1.f, 3.f) + c1 * std::pow(x - 1.f, 2.f);
}
float InOutCubic(float x) { return x < 0.5f ? 4.f * x * x * x : 1.f - std::pow(-2.f * x + 2.f, 3.f) / 2.f; }
float InSine(float x) { return 1.f - std::cos(x * std::numbers::pi_v<float> / 2.f); }
// The test for zero is needed because the power alone would give about 0.001 there. The curve
// stays low for long: x = 0.5 gives 0.03.
float InExpo(float x) { return x <= 0.f ? 0.f : std::pow(2.f, 10.f * x - 10.f); }

using Sound = LevelWinUISettingsSO::ILevelWinUISounds;
using Particle = LevelWinUISettingsSO::ILevelWinUITileParticles;

/// A sound of the level-win settings on a source of the tile's own, played at once; it goes
/// with the tile. A kind the settings lack plays nothing.
void PlayTileSound(GameObject* tile, Sound sound);

/// A particle effect of the level-win settings at `at` under `parent`.
void TileParticles(Transform* parent, Particle particle, Vector2 at, float size, float delay = 0.f);

// Adds the group on first use and finds it again afterwards, so the per-frame steps can call this
// without piling up components.
CanvasGroup* GroupOf(GameObject* o) {
    auto* g = o->GetComponent<CanvasGroup>();
    return g ? g : o->AddComponent<CanvasGroup>();
}

/// A tile's own motion: coming in, flying away once taken (a copy of the tile, so that the game
/// goes on at once), or shaking when it is tapped while covered.
class LevelWinTileFx final : public Behaviour {
public:
    enum class Mode { Appear, FlyAway, Shake };
    Mode mode = Mode::Appear;
    // Anchored positions in the field's own units. The tile lands on rest, jumps and falls from
    // it, or shakes about it; from matters to the entrance alone.
    Vector2 rest, from;
    // Appear and FlyAway wait out the delay, Shake ignores it. The duration belongs to the
    // entrance; the other two modes have fixed lengths.
    float delay = 0.f, duration = 0.3f;
    // Wobble is the sign of the tilt while rising, fallAngle the degrees reached at the end of the
    // fall, and width scales both the shake and the puff of particles.
    float wobble = 1.f, fallAngle = 0.f, width = 100.f;
    /// The taken tile: a question mark turns over half way up, and its plate drops the goods
    /// at the top of the jump before the tile falls.
    Handle<UILevelWinTile> tile;
    bool landingSound = false;

    void Update() override {
        // Unscaled time keeps the tiles moving even when the game's time scale is zero.
        _age += Clock().unscaledDeltaTime();
        auto* rect = static_cast<RectTransform*>(transform());
        switch (mode) {
            case Mode::Appear: StepAppear(rect); break;
            case Mode::FlyAway: StepFlyAway(rect); break;
            case Mode::Shake: StepShake(rect); break;
        }
    }
    std::string TypeName() const override { return "LevelWinTileFx"; }
    /// Seconds until a fly-away has fallen.
    float left() const { return mode == Mode::FlyAway ? std::max(0.f, delay + 0.75f + std::max(_hold, 0.05f) - _age) : 0.f; }
    // The wait before the entrance counts as appearing too, so a tile that is still invisible
    // already holds back taps.
    bool appearing() const { return mode == Mode::Appear && _age < delay + duration; }

private:
    // Position and size share one eased value. At k = 0.5 it is about 1.09, so the scale is 2.5 -
    // 1.5 * 1.09, about 0.87: the tile dips below full size before it settles at 1.
    void StepAppear(RectTransform* rect) {
        const float t = _age - delay;
        if (t < 0.f) return;
        const float k = std::min(t / duration, 1.f);
        const float e = OutBack(k);
        rect->anchoredPosition(from + (rest - from) * e);
        const float s = 2.5f + (1.f - 2.5f) * e;
        rect->localScale({s, s, 1.f});
        // Fully opaque after the first quarter of the motion.
        GroupOf(gameObject())->alpha(std::min(k * 4.f, 1.f));
        if (k < 1.f) return;
        if (landingSound) PlayTileSound(gameObject(), Sound::TileLanding);
        // Removes this component and leaves the tile. Shake refuses a tile that still carries one,
        // so it has to go once the motion is over.
        Object::Destroy(this);
    }
    // Three phases follow the delay: a rise of 0.25 s, a hold at the top and a fall of 0.5 s.
    void StepFlyAway(RectTransform* rect) {
        // Their sum is the 0.75 in left(). Change them together, or FlyingFor reports a wrong
        // remaining time.
        constexpr float kUp = 0.25f, kFall = 0.5f;
        const float age = _age - delay;
        if (age < 0.f) return;
        auto* question = dynamic_cast<UILevelWinTilleQuestionMark*>(tile.get());
        if (age < kUp) {
            const float k = age / kUp;
            // Grows from 1 to 2 over the rise. Nothing sets the scale later, so the tile falls at
            // the size it reached.
            const float s = 1.f + InOutCubic(k);
            // A turn over for a question mark, a wobble for the others.
            const float squash = question && !question->flipped() ? std::fabs(std::cos(std::numbers::pi_v<float> * k)) : 1.f;
            // The cosine narrows an unturned question mark until it is edge-on at k = 0.5, where
            // the face is swapped. The floor of 0.05 keeps the width from collapsing to zero.
            rect->localScale({s * std::max(squash, 0.05f), s, 1.f});
            // One full swing of the sine, damped by (1 - k), so the tilt is back at zero when the
            // rise ends.
            rect->localEulerAngles({0.f, 0.f, -20.f * wobble * std::sin(2.f * std::numbers::pi_v<float> * k) * (1.f - k)});
            if (question && !question->flipped() && k >= 0.5f) question->Flip();
            return;
        }
        // A negative hold means the top has not been handled yet, so this block runs once. It also
        // turns a question mark that got no frame in the second half of the rise.
        if (_hold < 0.f) {
            // At the top of its jump the tile leaves a puff behind and its plate lets the goods go.
            if (question && !question->flipped()) question->Flip();
            if (Transform* parent = transform()->parent()) TileParticles(parent, Particle::TileUp, rest, width);
            _hold = 0.05f;
            if (UILevelWinTile* t = tile.get())
                if (RewardPlate* plate = t->_plate.get(); plate && plate->hasDrop()) {
                    plate->AnimateDrop(0.f);
                    // The fall waits until the plate has let its goods go, plus 0.05 s; without a
                    // drop the wait is 0.05 s alone. left() grows by the difference at this
                    // moment.
                    _hold = plate->EmitTime() + 0.05f;
                }
        }
        if (age < kUp + _hold) return;
        const float k = std::min((age - kUp - _hold) / kFall, 1.f);
        // Starts slowly and speeds up: half way through the fall the tile is about 351 of the 1200
        // units down and still about 97% opaque.
        rect->anchoredPosition({rest.x, rest.y - 1200.f * InSine(k)});
        rect->localEulerAngles({0.f, 0.f, fallAngle * k});
        GroupOf(gameObject())->alpha(1.f - InExpo(k));
        // Destroys the whole object, unlike the other modes, because what flies is a copy made for
        // this motion.
        if (k >= 1.f) Object::Destroy(gameObject());
    }
    // Two full swings that die out over 0.35 s. For a width of 100, p = 1/8 gives (1 - 0.125) * 1
    // * 100 * 0.1 = 8.75 units to the side.
    void StepShake(RectTransform* rect) {
        constexpr float kShake = 0.35f;
        const float p = std::min(_age / kShake, 1.f);
        const float d = (1.f - p) * std::sin(4.f * std::numbers::pi_v<float> * p);
        rect->anchoredPosition({rest.x + d * width * 0.1f, rest.y});
        if (p < 1.f) return;
        rect->anchoredPosition(rest);
        Object::Destroy(this);
    }
    // Seconds since the component was added, with the delay included.
    float _age = 0.f;
    // Seconds the tile hangs at the top of its jump; -1 until it gets there.
    float _hold = -1.f;
};

// Each call adds a source of its own, so a new sound does not cut off one already playing on the
// same object. The field itself is passed as well as tiles.
void PlayTileSound(GameObject* tile, Sound sound) {
    const LevelWinUISettingsSO::SoundSettings* settings = LevelWinSettings().GetSoundSettings(sound);
    std::shared_ptr<AudioClip> clip = settings && tile ? reward_fx::SoundClip(settings->AudioClip()) : nullptr;
    if (!clip) return;
    auto* source = tile->AddComponent<AudioSource>();
    source->playOnAwake(false);
    source->clip(clip);
    source->volume(settings->Volume());
    source->Play();
}

void TileParticles(Transform* parent, Particle particle, Vector2 at, float size, float delay) {
    // A kind without a setting is skipped silently; the warning is for an effect that is named but
    // cannot be started.
    const std::string* effect = LevelWinSettings().GetSoundSettings(particle);
    if (effect && !reward_fx::Burst(parent, *effect, at, size, delay)) Log::Warning(kTag, "no particle effect named " + *effect);
}

}  // namespace

// ---- tiles ---------------------------------------------------------------------------------

void UILevelWinTile::SetReward(const WithGoodsItem& item) {
    // Stored before the plate is looked at, so a tile without a plate still has its reward to
    // give.
    _rewardItem = item;
    RewardPlate* plate = _plate.get();
    if (!plate) return;
    plate->SetGoodsItem(item.Type(), item.Amount());
    // The number is hidden for a single item: an amount of 1 shows no label, 3 does.
    if (LabelBehaviour* amount = plate->_label.get()) amount->gameObject()->SetActive(item.Amount() > 1);
}

// Answers null when there is no item or the item is free. The stored item is not cleared, so a
// second call would create a second reward; Take calls it once per tile.
ProfileEntity* UILevelWinTile::GiveReward() {
    if (!_rewardItem || _rewardItem->isFree()) return nullptr;
    ProfileEntity* e = Contexts::sharedInstance().profile().CreateEntity();
    _rewardItem->AddToEntity(*e);
    e->AddRewardSource(UILevelWinField::kRewardSource);
    if (RewardPlate* plate = _plate.get()) plate->ApplyDrop(*e);
    // Set last, when the goods, the source and the drop are already on the entity.
    e->isReward(true);
    return e;
}

// Leaves out untouched and answers false when the tile has no fixed rewards; otherwise a temporary
// reward level makes the pick.
bool UILevelWinTile::TryGetFixedReward(WithGoodsItem& out) const {
    if (_fixedRewards.empty()) return false;
    LevelWinUISettingsSO::RewardLevel list;
    list._rewards = _fixedRewards;
    out = list.PickReward();
    return true;
}

// After cloning, the handle has to lead to the clone's own plate. Otherwise a flying copy would
// work the plate of the tile it was copied from.
void UILevelWinTile::RemapReferences(const CloneMap& map) { map.Remap(_plate); }

void UILevelWinTileAds::RemapReferences(const CloneMap& map) {
    UILevelWinTile::RemapReferences(map);
    map.Remap(_mark);
}

// One way only: nothing turns the tile back. The amount label is set again here because the plate
// has just been shown; it stays hidden without a reward or for a single item.
void UILevelWinTilleQuestionMark::Flip() {
    _flipped = true;
    for (auto& o : _forwards)
        if (GameObject* g = o.get()) g->SetActive(false);
    for (auto& o : _backwards)
        if (GameObject* g = o.get()) g->SetActive(true);
    if (RewardPlate* plate = _plate.get())
        if (LabelBehaviour* amount = plate->_label.get()) amount->gameObject()->SetActive(_rewardItem && _rewardItem->Amount() > 1);
}

// Both faces are remapped as well, since Flip runs on the flying copy and must switch the copy's
// objects.
void UILevelWinTilleQuestionMark::RemapReferences(const CloneMap& map) {
    UILevelWinTile::RemapReferences(map);
    for (auto& o : _forwards) map.Remap(o);
    for (auto& o : _backwards) map.Remap(o);
}

// Null when the index has no object under the field or the object has no tile component.
UILevelWinTile* UILevelWinField::tile(int i) const {
    Transform* t = gameObject()->transform()->Find(TileName(i));
    return t ? t->gameObject()->GetComponent<UILevelWinTile>() : nullptr;
}

namespace {

/// The settings once read; none until something first asks for them.
LevelWinUISettingsSO*& ReadSettings() {
    static LevelWinUISettingsSO* read = nullptr;
    return read;
}

}  // namespace

// Read on the first call and kept for the rest of the process. An unreadable asset is logged and a
// null document is parsed instead, so callers get a usable object either way.
LevelWinUISettingsSO& LevelWinSettings() {
    static LevelWinUISettingsSO settings = [] {
        std::optional<nlohmann::json> json = AssetStore::Current().LoadJson(LevelWinUISettingsSO::kAsset);
        if (!json) Log::Error(kTag, std::string(LevelWinUISettingsSO::kAsset) + " cannot be read; the built-in settings are used");
        return LevelWinUISettingsSO::FromJson(json ? *json : nlohmann::json(), LevelWinUISettingsSO::kAsset);
    }();
    // Lets ForgetLevelWinDeal reach the settings without causing them to be loaded.
    ReadSettings() = &settings;
    return settings;
}

void ForgetLevelWinDeal() {
    // Never reads the asset: a run torn down may have no asset store left.
    LevelWinUISettingsSO* settings = ReadSettings();
    if (!settings) return;
    // The settings outlive a single run, so the level choice remembered in them has to be cleared
    // by hand.
    settings->_possibleLevels.reset();
    settings->lastLevel.clear();
}

// Answers null without a holder or a loadable layout, so the caller must be ready to go on without
// the game. The field is complete on return but has no callback and no entrance until Create is
// called.
UILevelWinField* UILevelWinField::CreateField(RectTransform* holder, int permLevel) {
    if (!holder) return nullptr;
    LevelWinUISettingsSO& settings = LevelWinSettings();
    const std::string name = settings.SelectLevel(permLevel);
    std::optional<nlohmann::json> json = AssetStore::Current().LoadJson(std::string(LevelWinLayout::kFolder) + name + ".json");
    std::optional<LevelWinLayout> layout = json ? LevelWinLayout::FromJson(*json, name) : std::nullopt;
    if (!layout) {
        Log::Error(kTag, "the layout " + name + " cannot be loaded; no mini game this time");
        return nullptr;
    }
    Rand fresh(Rand::NextSeed());
    // The shared generator is preferred when one is set; the freshly seeded one is a fallback.
    Rand& rand = Rand::HasGlobal() ? Rand::global() : fresh;
    RectTransform* root = ui::StretchRect(name, holder);
    auto* field = root->gameObject()->AddComponent<UILevelWinField>();
    field->_levelName = name;
    field->_tiles = layout->tiles;
    // One filling per tile in the same order; the loop below reads both lists by the same index.
    field->_filled = level_win::FillLevel(field->_tiles, settings, permLevel, rand);
    // Fitted as laid out, then given its quarter turn.
    const Vector2 size = holder->sizeDelta();
    const float scale = level_win::AlignAndScale(field->_tiles, size.x, size.y);
    // The scale sits on the root, so tile positions and motions stay in layout units: at a scale
    // of 0.5 the 1200 units of a fall are 600 in the holder.
    root->localScale({scale, scale, 1.f});
    // Must come before the objects are built, because they take their places from the turned
    // definitions.
    level_win::Rotate(field->_tiles, rand.Int(0, 3));
    // Has to be filled before UpdateTiles, which reads one flag per tile.
    field->_active.assign(field->_tiles.size(), true);
    for (int i = 0; i < static_cast<int>(field->_tiles.size()); ++i) {
        const LevelWinTileDef& def = field->_tiles[static_cast<std::size_t>(i)];
        const level_win::FilledTile& filled = field->_filled[static_cast<std::size_t>(i)];
        RectTransform* tile = ui::AnchoredRect(TileName(i), root, {0.5f, 0.5f}, {def.x, def.y}, {def.width, def.height});
        const bool ad = def.kind == LevelWinTileDef::Kind::Ads;
        Button* b = ui::AddButton(tile, Color::white(), filled.questionMark ? "❓" : "", 62.f);
        if (auto* img = tile->gameObject()->GetComponent<Image>()) {
            img->sprite(ArtKit::TileBack(128, Color::FromHex(ad ? 0xCFE8FF : 0xFFF6E0), Color::FromHex(ad ? 0x3D8BD9 : 0xC9A46B)));
            img->type(Image::Type::Sliced);
        }
        Text* label = popup_kit::FindText(tile->gameObject(), "Label");
        if (label) label->color(popup_kit::kInk);
        UILevelWinTile* behaviour = nullptr;
        if (ad) {
            auto* adTile = tile->gameObject()->AddComponent<UILevelWinTileAds>();
            RectTransform* mark = ui::StretchRect("Mark", tile);
            ui::AddLabel(mark, "📺", 62.f)->raycastTarget(false);
            adTile->_mark = mark->gameObject()->AddComponent<CanvasGroup>();
            behaviour = adTile;
        } else if (filled.questionMark) {
            auto* question = tile->gameObject()->AddComponent<UILevelWinTilleQuestionMark>();
            if (label) question->_forwards.emplace_back(label->gameObject());
            behaviour = question;
        } else {
            behaviour = tile->gameObject()->AddComponent<UILevelWinTile>();
        }
        behaviour->_fixedRewards = def.fixedRewards;
        // An ad tile gets neither plate nor reward. Taking it gives no goods and only clears the
        // way to the tiles below.
        if (!ad) {
            RewardPlate* plate = MakeRewardPlate(tile, {def.width * 0.8f, def.height * 0.8f});
            plate->gameObject()->name("Plate");
            if (auto* backing = plate->gameObject()->GetComponent<Image>()) backing->enabled(false);
            // The plate lies over the button, so its graphics, inactive ones included, must let
            // the tap through.
            for (Graphic* g : plate->gameObject()->GetComponentsInChildren<Graphic>(true)) g->raycastTarget(false);
            if (LabelBehaviour* amount = plate->_label.get())
                if (amount->textLabel.get()) amount->textLabel->color(popup_kit::kInk);
            behaviour->_plate = plate;
            if (filled.reward) behaviour->SetReward(*filled.reward);
            if (auto* question = dynamic_cast<UILevelWinTilleQuestionMark*>(behaviour)) {
                // For a question mark the plate is the hidden face: it is filled now and stays
                // inactive until Flip.
                question->_backwards.emplace_back(plate->gameObject());
                plate->gameObject()->SetActive(false);
            }
        }
        // A covered tile is the same tile in shade: the shade takes its rounded shape, not a square.
        RectTransform* cover = ui::StretchRect("Covered", tile);
        // Created after the label and the plate, the cover is the tile's last child and so is
        // drawn over them.
        Image* shade = ui::AddImage(cover, Color::white(), false);
        shade->sprite(ArtKit::TileBack(128, kCovered, kCovered));
        shade->type(Image::Type::Sliced);
        // The listener keeps a handle and an index instead of a raw pointer, so a tap that arrives
        // after the field is gone does nothing.
        Handle<UILevelWinField> self(field);
        b->onClick().AddListener([self, i] {
            if (UILevelWinField* f = self.get()) f->Tap(i);
        });
    }
    field->UpdateTiles();
    return field;
}

// Call it after CreateField. The end state is reset before UpdateTiles so that the buttons become
// usable.
void UILevelWinField::Create(std::function<void()> onAppear, std::function<void()> onTilesEmpty) {
    _onTilesEmpty = std::move(onTilesEmpty);
    _countAds = 0;
    _ended = false;
    UpdateTiles();
    // The tiles come in from further out, each after its own short wait; a few of them sound.
    Rand rand(Rand::NextSeed());
    const int n = static_cast<int>(_tiles.size());
    // The lower limit of 1 avoids a remainder by zero on small fields. With 10 tiles the step is 2
    // and tiles 0, 2, 4, 6 and 8 sound; with 3 tiles all of them do.
    const int every = std::max(n / 4, 1);
    for (int i = 0; i < n; ++i) {
        Transform* t = gameObject()->transform()->Find(TileName(i));
        if (!t) continue;
        const LevelWinTileDef& def = _tiles[static_cast<std::size_t>(i)];
        auto* fx = t->gameObject()->AddComponent<LevelWinTileFx>();
        fx->mode = LevelWinTileFx::Mode::Appear;
        fx->rest = {def.x, def.y};
        // Pushed outwards from the field's centre: a tile resting at (100, 50) starts between
        // (200, 100) and (300, 150), and one at the centre starts in place.
        fx->from = fx->rest * rand.Float(2.f, 3.f);
        fx->duration = rand.Float(0.25f, 0.35f);
        fx->delay = rand.Float(0.35f, 0.5f);
        fx->landingSound = i % every == 0;
        // Hidden here because the entrance changes nothing during its delay; the tile would
        // otherwise be seen at rest before it flies in.
        GroupOf(t->gameObject())->alpha(0.f);
    }
    PlayTileSound(gameObject(), Sound::TileFly);
    // Called as the entrance starts, not when the tiles have landed.
    if (onAppear) onAppear();
    // The flag is set on the first game even when no tile suits the hand.
    if (ProfileFlags::SetOnce(Contexts::sharedInstance().profile(), ProfileFlags::LevelWinMinigameTutor()))
        for (int i = 0; i < static_cast<int>(_tiles.size()); ++i)
            if (_active[static_cast<std::size_t>(i)] && IsTop(i) && _tiles[static_cast<std::size_t>(i)].kind == LevelWinTileDef::Kind::Reward) {
                // The first uncovered reward tile in index order gets the hand. Its label takes no
                // raycast, so the tile under it can still be tapped.
                _handAt = i;
                const LevelWinTileDef& t = _tiles[static_cast<std::size_t>(i)];
                RectTransform* hand = ui::AnchoredRect("Hand", gameObject()->transform(), {0.5f, 0.5f},
                                                       {t.x + t.width * 0.3f, t.y - t.height * 0.35f}, {140.f, 140.f});
                ui::AddLabel(hand, "👆", 110.f)->raycastTarget(false);
                break;
            }
    // A field without tiles ends at once, so the end callback can run before Create returns.
    if (tilesLeft() == 0) InvokeOnTilesEmpty();
}

void UILevelWinField::HideHand() {
    _handAt = -1;
    if (Transform* hand = gameObject()->transform()->Find("Hand")) hand->gameObject()->SetActive(false);
}

// Counts covered tiles and ad tiles too.
int UILevelWinField::tilesLeft() const {
    int n = 0;
    for (bool a : _active) n += a;
    return n;
}

// Call it after any change to the active flags, _collecting or _ended: the covers, the visible
// tiles and the buttons are all derived from them here.
void UILevelWinField::UpdateTiles() {
    _top = level_win::TopStates(_tiles, _active);
    for (int i = 0; i < static_cast<int>(_tiles.size()); ++i) {
        Transform* t = gameObject()->transform()->Find(TileName(i));
        if (!t) continue;
        t->gameObject()->SetActive(_active[static_cast<std::size_t>(i)]);
        if (Transform* cover = t->Find("Covered")) cover->gameObject()->SetActive(!_top[static_cast<std::size_t>(i)]);
        // A covered tile takes the tap too: it shakes.
        if (auto* b = t->gameObject()->GetComponent<Button>()) b->interactable(!_collecting && !_ended);
    }
}

// One tile still on its way is enough, so the whole field waits for the last one, at most about
// 0.85 s.
bool UILevelWinField::Appearing() const {
    for (LevelWinTileFx* fx : gameObject()->GetComponentsInChildren<LevelWinTileFx>())
        if (fx->appearing()) return true;
    return false;
}

void UILevelWinField::Tap(int i) {
    if (_ended || _collecting || _adPending || i < 0 || i >= static_cast<int>(_tiles.size()) ||
        !_active[static_cast<std::size_t>(i)])
        return;
    // Tiles still coming in take no tap.
    if (Appearing()) return;
    if (!IsTop(i)) {
        Shake(i);
        return;
    }
    if (_tiles[static_cast<std::size_t>(i)].kind != LevelWinTileDef::Kind::Ads) {
        Take(i);
        return;
    }
    // Set before the ad is requested, so that a callback arriving during the call can clear it.
    // Until then other taps are refused, which keeps tile i in place.
    _adPending = true;
    Handle<UILevelWinField> self(this);
    const bool asked = ShowCoreRewardedAd(kAdsPlacement, [self, i](bool shown) {
        UILevelWinField* f = self.get();
        if (!f) return;
        // Cleared before the early return, or a declined ad would block the field for good. If
        // CollectAllRewards ended the game meanwhile, the tile is not taken and the ad is not
        // counted.
        f->_adPending = false;
        // Not shown: the tile stays and can be tapped again; nothing is counted.
        if (!shown || f->_ended) return;
        // Counted before Take, which may end the game and report the number.
        ++f->_countAds;
        f->Take(i);
    });
    // No request was made, so the flag is cleared here.
    if (!asked) _adPending = false;
}

// The longest remaining flight, or 0 when nothing flies.
float UILevelWinField::FlyingFor() const {
    float left = 0.f;
    for (LevelWinTileFx* fx : gameObject()->GetComponentsInChildren<LevelWinTileFx>()) left = std::max(left, fx->left());
    return left;
}

void UILevelWinField::Shake(int i) {
    Transform* t = gameObject()->transform()->Find(TileName(i));
    // A shake already running is not started again.
    if (!t || t->gameObject()->GetComponent<LevelWinTileFx>()) return;
    const LevelWinTileDef& def = _tiles[static_cast<std::size_t>(i)];
    auto* fx = t->gameObject()->AddComponent<LevelWinTileFx>();
    fx->mode = LevelWinTileFx::Mode::Shake;
    fx->rest = {def.x, def.y};
    fx->width = def.width;
    // Counts shakes that really started, not taps on a tile already in motion.
    ++_shakes;
    PlayTileSound(t->gameObject(), Sound::TileWrongTap);
}

Transform* UILevelWinField::FlyAway(int i, float delay) {
    Transform* t = gameObject()->transform()->Find(TileName(i));
    if (!t) return nullptr;
    // The copy flies; the tile itself leaves the game at once.
    GameObject* copy = GameObject::Instantiate(t->gameObject(), gameObject()->transform(), false);
    // Renamed at once so that a search for the tile's name finds the original.
    copy->name("Flying" + std::to_string(i));
    auto* flyingTile = copy->GetComponent<UILevelWinTile>();
    // Points the copied amount label at the text on its own object.
    if (flyingTile)
        if (RewardPlate* plate = flyingTile->_plate.get())
            if (LabelBehaviour* amount = plate->_label.get()) amount->textLabel = amount->gameObject()->GetComponent<Text>();
    // The original may have been copied in mid-shake or mid-entrance. The old motion is dropped,
    // and opacity, position and scale are reset below so that it leaves from its resting state.
    if (auto* fx = copy->GetComponent<LevelWinTileFx>()) Object::Destroy(fx);
    CanvasGroup* group = GroupOf(copy);
    group->alpha(1.f);
    // The copy must not catch taps meant for the tiles it flies over.
    group->blocksRaycasts(false);
    group->interactable(false);
    if (Transform* cover = copy->transform()->Find("Covered")) cover->gameObject()->SetActive(false);
    const LevelWinTileDef& def = _tiles[static_cast<std::size_t>(i)];
    auto* rect = static_cast<RectTransform*>(copy->transform());
    rect->anchoredPosition({def.x, def.y});
    rect->localScale({1.f, 1.f, 1.f});
    Rand rand(Rand::NextSeed());
    auto* fx = copy->AddComponent<LevelWinTileFx>();
    fx->mode = LevelWinTileFx::Mode::FlyAway;
    fx->delay = delay;
    fx->rest = {def.x, def.y};
    fx->wobble = rand.Int(1, 10) <= 5 ? 1.f : -1.f;
    fx->fallAngle = rand.Float(-45.f, 45.f);
    fx->width = def.width;
    fx->tile = flyingTile;
    TileParticles(gameObject()->transform(), Particle::TileTap, {def.x, def.y}, def.width, delay);
    PlayTileSound(copy, Sound::TileTap);
    return copy->transform();
}

void UILevelWinField::Take(int i) {
    // The copy is made while the original is still active; UpdateTiles below switches the original
    // off. During a collection the delays run 0, 0.15, 0.30 s and so on.
    HideHand();
    // Collected tiles leave one after another, 0.15 s apart.
    Transform* flying = FlyAway(i, _collecting ? 0.15f * static_cast<float>(_collected++) : 0.f);
    _active[static_cast<std::size_t>(i)] = false;
    // The won goods wait on the flying tile's plate, which lets them go at the top of its jump.
    if (auto* t = flying ? flying->gameObject()->GetComponent<UILevelWinTile>() : nullptr) t->GiveReward();
    UpdateTiles();
    // A running collection ends the game itself after its last pass, so Take must not do it
    // earlier.
    if (!_collecting && tilesLeft() == 0) InvokeOnTilesEmpty();
}

void UILevelWinField::CollectAllRewards() {
    if (_ended || _collecting) return;
    // Set before the first Take, which reads it to stagger the flights and to leave the ending to
    // this method.
    _collecting = true;
    _collected = 0;
    HideHand();
    // Each pass lists the uncovered reward tiles first and then takes them, since Take changes
    // what is covered. With tile A over tile B, the first pass takes A, the second B, and the
    // third is empty and stops the loop. Ad tiles are not taken, so rewards under them stay
    // behind.
    for (bool any = true; any;) {
        any = false;
        std::vector<int> pass;
        for (int i = 0; i < static_cast<int>(_tiles.size()); ++i)
            if (_active[static_cast<std::size_t>(i)] && IsTop(i) && _tiles[static_cast<std::size_t>(i)].kind == LevelWinTileDef::Kind::Reward)
                pass.push_back(i);
        for (int i : pass) Take(i);
        any = !pass.empty();
    }
    InvokeOnTilesEmpty();
}

// Ends the game once per Create, whichever path gets here first, and the buttons go dead. Copies
// may still be flying; FlyingFor tells for how long.
void UILevelWinField::InvokeOnTilesEmpty() {
    if (_ended) return;
    _ended = true;
    UpdateTiles();
    if (IAnalyticsService* analytics = ServicesInstance::Analytics())
        if (ITracker* router = analytics->Router()) router->TrackWinLevelMiniGameFinish(_levelName, _countAds);
    // Moved out and cleared before the call, and no member is touched afterwards, so the callback
    // may start the field again or destroy it.
    std::function<void()> done = std::move(_onTilesEmpty);
    _onTilesEmpty = nullptr;
    if (done) done();
}

}  // namespace qb
