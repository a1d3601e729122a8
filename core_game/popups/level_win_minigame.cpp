#include "core_game/popups/level_win_minigame.h"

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
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/ui_builders.h"

namespace qb {

using namespace qb::engine;

namespace {

constexpr const char* kTag = "LevelWinMiniGame";
const Color kCovered(0.f, 0.f, 0.f, 0.45f);

std::string TileName(int i) { return "Tile" + std::to_string(i); }

}  // namespace

LevelWinUISettingsSO& LevelWinSettings() {
    static LevelWinUISettingsSO settings = [] {
        std::optional<nlohmann::json> json = AssetStore::Current().LoadJson(LevelWinUISettingsSO::kAsset);
        if (!json) Log::Error(kTag, std::string(LevelWinUISettingsSO::kAsset) + " cannot be read; the built-in settings are used");
        return LevelWinUISettingsSO::FromJson(json ? *json : nlohmann::json(), LevelWinUISettingsSO::kAsset);
    }();
    return settings;
}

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
    Rand& rand = Rand::HasGlobal() ? Rand::global() : fresh;
    RectTransform* root = ui::StretchRect(name, holder);
    auto* field = root->gameObject()->AddComponent<UILevelWinField>();
    field->_levelName = name;
    field->_tiles = layout->tiles;
    field->_filled = level_win::FillLevel(field->_tiles, settings, permLevel, rand);
    // Turned before the fit, so that a wide layout turned upright still fits its holder.
    level_win::Rotate(field->_tiles, rand.Int(0, 3));
    const Vector2 size = holder->sizeDelta();
    const float scale = level_win::AlignAndScale(field->_tiles, size.x, size.y);
    root->localScale({scale, scale, 1.f});
    field->_active.assign(field->_tiles.size(), true);
    for (int i = 0; i < static_cast<int>(field->_tiles.size()); ++i) {
        const LevelWinTileDef& def = field->_tiles[static_cast<std::size_t>(i)];
        const level_win::FilledTile& filled = field->_filled[static_cast<std::size_t>(i)];
        RectTransform* tile = ui::AnchoredRect(TileName(i), root, {0.5f, 0.5f}, {def.x, def.y}, {def.width, def.height});
        const bool ad = def.kind == LevelWinTileDef::Kind::Ads;
        std::string caption = ad ? "📺" : filled.questionMark ? "❓" : filled.reward ? RewardGoodsCaption(*filled.reward) : "🎁";
        Button* b = ui::AddButton(tile, Color::white(), caption, 62.f);
        if (auto* img = tile->gameObject()->GetComponent<Image>()) {
            img->sprite(ArtKit::TileBack(128, Color::FromHex(ad ? 0xCFE8FF : 0xFFF6E0), Color::FromHex(ad ? 0x3D8BD9 : 0xC9A46B)));
            img->type(Image::Type::Sliced);
        }
        if (Text* label = popup_kit::FindText(tile->gameObject(), "Label")) label->color(popup_kit::kInk);
        RectTransform* cover = ui::StretchRect("Covered", tile);
        ui::AddImage(cover, kCovered, false);
        Handle<UILevelWinField> self(field);
        b->onClick().AddListener([self, i] {
            if (UILevelWinField* f = self.get()) f->Tap(i);
        });
    }
    field->UpdateTiles();
    return field;
}

void UILevelWinField::Create(std::function<void()> onAppear, std::function<void()> onTilesEmpty) {
    _onTilesEmpty = std::move(onTilesEmpty);
    _countAds = 0;
    _ended = false;
    UpdateTiles();
    if (onAppear) onAppear();
    // The flag is set on the first game even when no tile suits the hand.
    if (ProfileFlags::SetOnce(Contexts::sharedInstance().profile(), ProfileFlags::LevelWinMinigameTutor()))
        for (int i = 0; i < static_cast<int>(_tiles.size()); ++i)
            if (_active[static_cast<std::size_t>(i)] && IsTop(i) && _tiles[static_cast<std::size_t>(i)].kind == LevelWinTileDef::Kind::Reward) {
                _handAt = i;
                const LevelWinTileDef& t = _tiles[static_cast<std::size_t>(i)];
                RectTransform* hand = ui::AnchoredRect("Hand", gameObject()->transform(), {0.5f, 0.5f},
                                                       {t.x + t.width * 0.3f, t.y - t.height * 0.35f}, {140.f, 140.f});
                ui::AddLabel(hand, "👆", 110.f)->raycastTarget(false);
                break;
            }
    if (tilesLeft() == 0) InvokeOnTilesEmpty();
}

void UILevelWinField::HideHand() {
    _handAt = -1;
    if (Transform* hand = gameObject()->transform()->Find("Hand")) hand->gameObject()->SetActive(false);
}

int UILevelWinField::tilesLeft() const {
    int n = 0;
    for (bool a : _active) n += a;
    return n;
}

void UILevelWinField::UpdateTiles() {
    _top = level_win::TopStates(_tiles, _active);
    for (int i = 0; i < static_cast<int>(_tiles.size()); ++i) {
        Transform* t = gameObject()->transform()->Find(TileName(i));
        if (!t) continue;
        t->gameObject()->SetActive(_active[static_cast<std::size_t>(i)]);
        if (Transform* cover = t->Find("Covered")) cover->gameObject()->SetActive(!_top[static_cast<std::size_t>(i)]);
        if (auto* b = t->gameObject()->GetComponent<Button>()) b->interactable(_top[static_cast<std::size_t>(i)] && !_collecting);
    }
}

void UILevelWinField::Tap(int i) {
    if (_ended || _collecting || _adPending || !IsTop(i) || !_active[static_cast<std::size_t>(i)]) return;
    if (_tiles[static_cast<std::size_t>(i)].kind != LevelWinTileDef::Kind::Ads) {
        Take(i);
        return;
    }
    _adPending = true;
    Handle<UILevelWinField> self(this);
    const bool asked = ShowCoreRewardedAd(kAdsPlacement, [self, i](bool shown) {
        UILevelWinField* f = self.get();
        if (!f) return;
        f->_adPending = false;
        // Not shown: the tile stays and can be tapped again; nothing is counted.
        if (!shown || f->_ended) return;
        ++f->_countAds;
        f->Take(i);
    });
    if (!asked) _adPending = false;
}

void UILevelWinField::Take(int i) {
    HideHand();
    _active[static_cast<std::size_t>(i)] = false;
    const level_win::FilledTile& filled = _filled[static_cast<std::size_t>(i)];
    if (filled.reward && !filled.reward->isFree()) {
        ProfileEntity* e = Contexts::sharedInstance().profile().CreateEntity();
        filled.reward->AddToEntity(*e);
        e->AddRewardSource(kRewardSource);
        e->isReward(true);
    }
    UpdateTiles();
    if (!_collecting && tilesLeft() == 0) InvokeOnTilesEmpty();
}

void UILevelWinField::CollectAllRewards() {
    if (_ended || _collecting) return;
    _collecting = true;
    HideHand();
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

void UILevelWinField::InvokeOnTilesEmpty() {
    if (_ended) return;
    _ended = true;
    UpdateTiles();
    if (IAnalyticsService* analytics = ServicesInstance::Analytics())
        if (ITracker* router = analytics->Router()) router->TrackWinLevelMiniGameFinish(_levelName, _countAds);
    std::function<void()> done = std::move(_onTilesEmpty);
    _onTilesEmpty = nullptr;
    if (done) done();
}

}  // namespace qb
