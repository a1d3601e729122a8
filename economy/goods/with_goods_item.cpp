/*
 * Ties goods kinds, their names and their component classes together through one table, and builds
 * every conversion on it. A record stores a kind and an int; its class is looked up again at each
 * call. Paying a record out goes through AddToEntity, which sums into what the profile entity
 * holds, and the reward list helpers create one entity per entry by way of it. The settings lists
 * hand out copies, so a caller can't alter the stored records through them.
 */
#include "economy/goods/with_goods_item.h"

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "economy/goods/profile_goods.h"
#include "model/profile/ProfileComponents.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

using Kind = WithGoodsItem::GoodsItemType;

// The class is held as a function that is called at lookup, so building the table asks for no
// component class.
struct KindRow {
    Kind kind;
    const char* name;
    ecs::Type (*type)();
    std::unique_ptr<IGoodsItem> (*make)();
};

template <class C>
std::unique_ptr<IGoodsItem> Make() {
    return std::make_unique<C>();
}

// Searched front to back by kind, name or class. Free has a row so that its name parses and
// prints, but its class is null and its factory gives an empty pointer. A kind without a row here
// would have no name, no class and no item.
const KindRow kKinds[] = {
    {Kind::Free, "Free", [] { return ecs::Type(nullptr); }, [] { return std::unique_ptr<IGoodsItem>(); }},
    {Kind::CoinsComponent, "CoinsComponent", &ecs::TypeOf<CoinsComponent>, &Make<CoinsComponent>},
    {Kind::DiamondsComponent, "DiamondsComponent", &ecs::TypeOf<DiamondsComponent>, &Make<DiamondsComponent>},
    {Kind::StarsComponent, "StarsComponent", &ecs::TypeOf<StarsComponent>, &Make<StarsComponent>},
    {Kind::HeartsComponent, "HeartsComponent", &ecs::TypeOf<HeartsComponent>, &Make<HeartsComponent>},
    {Kind::ImmortalityComponent, "ImmortalityComponent", &ecs::TypeOf<ImmortalityComponent>, &Make<ImmortalityComponent>},
    {Kind::PowerupUndoComponent, "PowerupUndoComponent", &ecs::TypeOf<PowerupUndoComponent>, &Make<PowerupUndoComponent>},
    {Kind::PowerupHintComponent, "PowerupHintComponent", &ecs::TypeOf<PowerupHintComponent>, &Make<PowerupHintComponent>},
    {Kind::PowerupRandComponent, "PowerupRandComponent", &ecs::TypeOf<PowerupRandComponent>, &Make<PowerupRandComponent>},
    {Kind::PowerupDrop3Component, "PowerupDrop3Component", &ecs::TypeOf<PowerupDrop3Component>, &Make<PowerupDrop3Component>},
    {Kind::PowerupSlotComponent, "PowerupSlotComponent", &ecs::TypeOf<PowerupSlotComponent>, &Make<PowerupSlotComponent>},
    {Kind::BattlePassTicketComponent, "BattlePassTicketComponent", &ecs::TypeOf<BattlePassTicketComponent>,
     &Make<BattlePassTicketComponent>},
    {Kind::NoInterstitialsComponent, "NoInterstitialsComponent", &ecs::TypeOf<NoInterstitialsComponent>,
     &Make<NoInterstitialsComponent>},
};

// Null for an enum value that has no row, such as a number cast to the enum; callers test for it
// before they use the row.
const KindRow* RowOf(Kind kind) {
    for (const KindRow& row : kKinds) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

}  // namespace

const char* WithGoodsItem::KindName(GoodsItemType type) {
    const KindRow* row = RowOf(type);
    return row ? row->name : "";
}

// Matches the whole member name, case included: "CoinsComponent" is found, "Coins" is not.
std::optional<WithGoodsItem::GoodsItemType> WithGoodsItem::KindOf(std::string_view memberName) {
    for (const KindRow& row : kKinds) {
        if (memberName == row.name) return row.kind;
    }
    return std::nullopt;
}

ecs::Type WithGoodsItem::ClassOf(GoodsItemType type) {
    const KindRow* row = RowOf(type);
    return row ? row->type() : nullptr;
}

// No class and an unknown class both end as Free, so the result alone doesn't tell them apart.
WithGoodsItem::GoodsItemType WithGoodsItem::KindOf(ecs::Type type) {
    if (type == nullptr) return Kind::Free;
    for (const KindRow& row : kKinds) {
        if (row.type() == type) return row.kind;
    }
    return Kind::Free;
}

// "Coins" with 90.7 looks up "CoinsComponent" and stores 90. "Free" would look up "FreeComponent",
// which no row has, so this constructor throws for it and can't make a free record.
WithGoodsItem::WithGoodsItem(std::string_view subtype, double amount) {
    std::string member = std::string(subtype) + "Component";
    std::optional<Kind> kind = KindOf(member);
    if (!kind) throw ArgumentException("No goods kind named '" + member + "'");
    double whole = std::trunc(amount);
    // Checked before the cast, because converting a double outside the int range is undefined. The
    // negated form also rejects NaN, for which both comparisons are false.
    if (!(whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())) {
        throw ArgumentException("Goods amount " + std::to_string(amount) + " is out of range for " + member);
    }
    _priceType = *kind;
    _priceAmount = static_cast<int>(whole);
}

// The amount is kept even when the other item's class is no kind and the record turns Free; isFree
// is then true whatever the amount.
WithGoodsItem::WithGoodsItem(const IWithGoodsItem& other) : _priceAmount(other.Amount()) { Type(other.Type()); }

WithGoodsItem::WithGoodsItem(const IGoodsItem& other) : _priceAmount(other.Amount()) { Type(other.Type()); }

ecs::Type WithGoodsItem::Type() const { return ClassOf(_priceType); }

void WithGoodsItem::Type(ecs::Type type) { _priceType = KindOf(type); }

std::unique_ptr<IGoodsItem> WithGoodsItem::Item() const {
    const KindRow* row = RowOf(_priceType);
    // A Free record must stop here: its factory returns an empty pointer, which the OverrideAmount
    // call below would dereference.
    if (!row || row->kind == Kind::Free) return nullptr;
    std::unique_ptr<IGoodsItem> item = row->make();
    item->OverrideAmount(_priceAmount);
    return item;
}

// A free record, or a class without a profile component index, leaves the entity untouched. An
// entity holding 5 coins that is given a record of 3 ends with 8.
void WithGoodsItem::AddToEntity(ProfileEntity& e) const {
    ecs::Type type = Type();
    if (type == nullptr) return;
    int index = ProfileComponentIndex(type);
    if (index < 0) return;
    ReplaceGoodsAt(e, index, AddAmounts(GoodsAmountAt(e, index), _priceAmount));
}

// Compares classes through the interface, so the other record may be another implementation. Two
// free records with different amounts are not equal.
bool WithGoodsItem::Equals(const IWithGoodsItem& other) const {
    return Type() == other.Type() && _priceAmount == other.Amount();
}

bool WithGoodsItem::Equals(const IGoodsItem& other) const {
    return Type() == other.Type() && _priceAmount == other.Amount();
}

std::string IGoodsItemExtensions::Subtype(ecs::Type type) {
    if (type == nullptr) return "";
    std::string name = type->name();
    const std::string word = "Component";
    // The search resumes where the word was cut out, as the rest of the name has moved up to that
    // position; repeats that follow directly are removed too.
    for (std::size_t at = name.find(word); at != std::string::npos; at = name.find(word, at)) name.erase(at, word.size());
    return name;
}

std::string IGoodsItemExtensions::Subtype(const IGoodsItem& item) { return Subtype(item.Type()); }

std::vector<ProfileEntity*> IWithGoodsItemListExtensions::ToProfileEntityRewardList(
    ProfileContext& context, const std::vector<std::shared_ptr<IWithGoodsItem>>& list, const std::string& rewardSource,
    bool executeRewards, std::shared_ptr<IUIFollower> fxOrigin) {
    std::vector<ProfileEntity*> out;
    out.reserve(list.size());
    for (const auto& entry : list) {
        ProfileEntity* e = context.CreateEntity();
        // A null entry still gets its entity, just without goods, so the result at index i belongs
        // to the list entry at index i.
        if (entry) entry->AddToEntity(*e);
        e->isReward(executeRewards);
        if (!rewardSource.empty()) e->AddRewardSource(rewardSource);
        // Passed on without a move, because the entities of later entries need the same pointer.
        if (fxOrigin) e->AddFxOrigin(fxOrigin);
        out.push_back(e);
    }
    return out;
}

std::vector<ProfileEntity*> IWithGoodsItemListExtensions::ToProfileEntityRewardList(
    const std::vector<std::shared_ptr<IWithGoodsItem>>& list, const std::string& rewardSource, bool executeRewards,
    std::shared_ptr<IUIFollower> fxOrigin) {
    return ToProfileEntityRewardList(Contexts::sharedInstance().profile(), list, rewardSource, executeRewards,
                                     std::move(fxOrigin));
}

// Each record is copied into its own shared object, so a later change to the setting doesn't reach
// lists already handed out.
std::vector<std::shared_ptr<IWithGoodsItem>> RewardsSetting::reward() const {
    std::vector<std::shared_ptr<IWithGoodsItem>> out;
    out.reserve(_reward.size());
    for (const WithGoodsItem& item : _reward) out.push_back(std::make_shared<WithGoodsItem>(item));
    return out;
}

// Copies every inner setting with its whole reward vector, so each call costs a deep copy of the
// list.
std::vector<std::shared_ptr<IRewardsSetting>> RewardsSettingList::list() const {
    std::vector<std::shared_ptr<IRewardsSetting>> out;
    out.reserve(_list.size());
    for (const RewardsSetting& setting : _list) out.push_back(std::make_shared<RewardsSetting>(setting));
    return out;
}

}  // namespace qb
