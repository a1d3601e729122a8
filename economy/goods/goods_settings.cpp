/*
 * Keeps the economy settings in three process-wide slots (profile, goods balance, level) and falls
 * back to a built-in default wherever a slot is empty. The Set methods fill the slots, Reset
 * empties them, and the getters choose between slot and default on each call. A returned reference
 * points into an object the slot shares ownership of, so fetch it again after a Set or Reset
 * instead of keeping it. The settings classes also map component types to icon, sprite and spine
 * names and hand out power-up offers.
 */
#include "economy/goods/goods_settings.h"


#include "core/base/log.h"
#include "model/profile/ProfileComponents.h"

namespace qb {
namespace {

constexpr const char* kTag = "Settings";

// The lookups below log types they don't know, and a null type may be among them, so it gets a
// name of its own.
std::string ClassName(ecs::Type type) { return type ? type->name() : "null"; }

PowerupBalans Offer(const char* title, int amount, bool forAd, const char* rewardedId, WithGoodsItem price,
                    int discount) {
    PowerupBalans offer;
    offer._title = title;
    offer._amount = amount;
    offer._forAd = forAd;
    offer._rewardedId = rewardedId;
    offer._price = price;
    offer._discount = discount;
    return offer;
}

// The discount is stored, not computed, so change it together with the prices: 3 pieces for 120
// make 40 each, 10 would then cost 400, and 320 is 20 percent less.
std::vector<PowerupBalans> DefaultOffers() {
    using Kind = WithGoodsItem::GoodsItemType;
    return {
        Offer("powerups.offer.ad", 1, true, "rewardedPowerup", WithGoodsItem(), 0),
        Offer("powerups.offer.small", 3, false, "", WithGoodsItem(Kind::DiamondsComponent, 120), 0),
        Offer("powerups.offer.big", 10, false, "", WithGoodsItem(Kind::DiamondsComponent, 320), 20),
    };
}

// A null pointer means nothing is installed and the built-in default applies.
struct Installed {
    std::shared_ptr<const IProfileSettings> profile;
    std::shared_ptr<const IGoodsBalansSettings> goodsBalans;
    std::shared_ptr<const ILevelEconomySettings> level;
};

// The function-local static is created on first use, so settings can be installed or read even
// while other globals are still being initialised.
Installed& Slots() {
    static Installed installed;
    return installed;
}

const ProfileSettingsSO& DefaultProfile() {
    static const ProfileSettingsSO settings;
    return settings;
}

const GoodsBalansSettingsSO& DefaultBalans() {
    static const GoodsBalansSettingsSO settings = EconomySettings::DefaultGoodsBalans();
    return settings;
}

const LevelEconomySettings& DefaultLevel() {
    static const LevelEconomySettings settings;
    return settings;
}

}  // namespace

// The three lookups cover different types: coins have a sprite but neither a font icon nor a
// spine. Callers must therefore handle nullopt for a type that another lookup knows.
std::optional<std::string> ProfileSettingsSO::GetFontIconFor(ecs::Type type) const {
    if (type == ecs::TypeOf<DiamondsComponent>()) return _fontIconDiamond;
    if (type == ecs::TypeOf<RewardedAdComponent>()) return _fontIconVideo;
    Log::Warning(kTag, "Trying to get font icon for unknown component " + ClassName(type));
    return std::nullopt;
}

std::optional<std::string> ProfileSettingsSO::GetSpriteFor(ecs::Type type) const {
    if (type == ecs::TypeOf<StarsComponent>()) return _goodIconStar;
    if (type == ecs::TypeOf<CoinsComponent>()) return _goodIconCoin;
    if (type == ecs::TypeOf<DiamondsComponent>()) return _goodIconDiamond;
    if (type == ecs::TypeOf<HeartsComponent>()) return _goodIconHeart;
    if (type == ecs::TypeOf<ImmortalityComponent>()) return _goodIconImmortality;
    if (type == ecs::TypeOf<BattlePassKeyComponent>()) return _goodIconBattlePassKey;
    Log::Warning(kTag, "Trying to get sprite for unknown component " + ClassName(type));
    return std::nullopt;
}

std::optional<std::string> ProfileSettingsSO::GetSpineFor(ecs::Type type) const {
    if (type == ecs::TypeOf<StarsComponent>()) return _goodSpineStar;
    if (type == ecs::TypeOf<DiamondsComponent>()) return _goodSpineDiamond;
    if (type == ecs::TypeOf<HeartsComponent>()) return _goodSpineHeart;
    Log::Warning(kTag, "Trying to get spine for unknown component " + ClassName(type));
    return std::nullopt;
}

// An unknown type gives nullopt without a log line, whereas a known power-up with no offers gives
// an empty list.
std::optional<PowerupOffers> GoodsBalansSettingsSO::Level_Powerups(ecs::Type type) const {
    const std::vector<PowerupBalans>* list = nullptr;
    if (type == ecs::TypeOf<PowerupUndoComponent>()) list = &_undoBalans;
    if (type == ecs::TypeOf<PowerupHintComponent>()) list = &_hintBalans;
    if (type == ecs::TypeOf<PowerupRandComponent>()) list = &_randBalans;
    if (type == ecs::TypeOf<PowerupDrop3Component>()) list = &_drop3Balans;
    if (!list) return std::nullopt;
    PowerupOffers offers;
    offers.reserve(list->size());
    // Each offer is copied into a new object on every call, so a caller that changes one doesn't
    // alter the settings or another caller's list.
    for (const PowerupBalans& offer : *list) offers.push_back(std::make_shared<PowerupBalans>(offer));
    return offers;
}

int RoundDiscount(float discount) {
    float percent = discount * 100.0f;
    // The cast drops the fraction before the step is chosen, so 23.9 counts as 23 and ends at 20.
    int d = static_cast<int>(percent);
    int q = d / 5 * 5;
    return d - q > 3 ? q + 5 : q;
}

const IProfileSettings& EconomySettings::Profile() {
    const auto& installed = Slots().profile;
    return installed ? *installed : DefaultProfile();
}

const IGoodsBalansSettings& EconomySettings::GoodsBalans() {
    const auto& installed = Slots().goodsBalans;
    return installed ? *installed : DefaultBalans();
}

const ILevelEconomySettings& EconomySettings::Level() {
    const auto& installed = Slots().level;
    return installed ? *installed : DefaultLevel();
}

// Passing null to this or the other two setters brings that slot's default back.
void EconomySettings::SetProfile(std::shared_ptr<const IProfileSettings> settings) {
    Slots().profile = std::move(settings);
}

void EconomySettings::SetGoodsBalans(std::shared_ptr<const IGoodsBalansSettings> settings) {
    Slots().goodsBalans = std::move(settings);
}

void EconomySettings::SetLevel(std::shared_ptr<const ILevelEconomySettings> settings) {
    Slots().level = std::move(settings);
}

// Empties all three slots at once; the defaults themselves are const and stay as they were.
void EconomySettings::Reset() { Slots() = Installed{}; }

// Each power-up gets its own copy of the offers, so the returned object can be tuned for one kind
// without touching the other three.
GoodsBalansSettingsSO EconomySettings::DefaultGoodsBalans() {
    GoodsBalansSettingsSO settings;
    settings._undoBalans = DefaultOffers();
    settings._hintBalans = DefaultOffers();
    settings._randBalans = DefaultOffers();
    settings._drop3Balans = DefaultOffers();
    return settings;
}

}  // namespace qb
