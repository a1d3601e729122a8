// Goods records, kinds and classes, the reward list of a goods list, and the discount steps.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_goods.h"
#include "economy/goods/with_goods_item.h"
#include "model/profile/ProfileComponents.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

using Kind = WithGoodsItem::GoodsItemType;

class GoodsModelTest : public ::testing::Test {
protected:
    Contexts contexts;
    // Refers into contexts, so it must be declared after it.
    ProfileContext& profile = contexts.profile();
};

// Walks the kinds numbered 1 to 12 and checks the way from kind to class and back. Free is left
// out of the loop because it has no class.
TEST_F(GoodsModelTest, EveryKindNamesItsComponentClassAndBack) {
    for (int value = 1; value <= 12; ++value) {
        auto kind = static_cast<Kind>(value);
        ecs::Type type = WithGoodsItem::ClassOf(kind);
        ASSERT_NE(type, nullptr) << value;
        EXPECT_EQ(type->name(), WithGoodsItem::KindName(kind));
        EXPECT_EQ(WithGoodsItem::KindOf(type), kind);
        WithGoodsItem record(kind, 4);
        auto item = record.Item();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Type(), type);
        EXPECT_EQ(item->Amount(), 4);
        EXPECT_TRUE(record == *item);
        // An index below zero would mean that the class is not among the profile's components and
        // could not be put on an entity.
        EXPECT_GE(ProfileComponentIndex(type), 0) << type->name();
    }
    EXPECT_EQ(WithGoodsItem::ClassOf(Kind::Free), nullptr);
}

TEST_F(GoodsModelTest, SubtypeNamesBuildRecordsAndUnknownNamesAreErrors) {
    // Fractions are cut towards zero, not rounded down: 12.9 becomes 12 and -2.7 becomes -2, where
    // a floor would give -3.
    WithGoodsItem coins("Coins", 12.9);
    EXPECT_EQ(coins.priceType(), Kind::CoinsComponent);
    EXPECT_EQ(coins.Amount(), 12);
    WithGoodsItem loss("PowerupSlot", -2.7);
    EXPECT_EQ(loss.priceType(), Kind::PowerupSlotComponent);
    EXPECT_EQ(loss.Amount(), -2);
    EXPECT_THROW(WithGoodsItem("Gold", 1), ArgumentException);
    // Free is a kind but not a valid name here, so it is refused just like an unknown one.
    EXPECT_THROW(WithGoodsItem("Free", 1), ArgumentException);
    EXPECT_THROW(WithGoodsItem("Coins", NAN), ArgumentException);
}

TEST_F(GoodsModelTest, ClassesThatAreNoKindStoreFreeSilently) {
    WithGoodsItem record(Kind::CoinsComponent, 3);
    // A class outside the twelve kinds raises no error. It replaces the kind that was there, so
    // the coins are lost and Item has nothing to build.
    record.Type(ecs::TypeOf<BattlePassKeyComponent>());
    EXPECT_EQ(record.priceType(), Kind::Free);
    EXPECT_TRUE(record.isFree());
    EXPECT_EQ(record.Item(), nullptr);
    record.Type(ecs::TypeOf<PiggyComponent>());
    EXPECT_EQ(record.priceType(), Kind::Free);

    BattlePassKeyComponent key;
    key.amount = 2;
    WithGoodsItem fromKey(key);
    EXPECT_EQ(fromKey.priceType(), Kind::Free);
    // The amount survives although the kind does not, yet the record still counts as free because
    // of its kind.
    EXPECT_EQ(fromKey.Amount(), 2);
}

TEST_F(GoodsModelTest, IsFreeForFreeKindOrZeroAmount) {
    EXPECT_TRUE(WithGoodsItem().isFree());
    EXPECT_TRUE(WithGoodsItem(Kind::DiamondsComponent, 0).isFree());
    EXPECT_FALSE(WithGoodsItem(Kind::DiamondsComponent, 1).isFree());
}

TEST_F(GoodsModelTest, EqualityComparesClassAndAmount) {
    DiamondsComponent diamonds;
    diamonds.amount = 5;
    EXPECT_TRUE(WithGoodsItem(Kind::DiamondsComponent, 5) == diamonds);
    EXPECT_FALSE(WithGoodsItem(Kind::DiamondsComponent, 6) == diamonds);
    EXPECT_FALSE(WithGoodsItem(Kind::CoinsComponent, 5) == diamonds);
    // The cast selects the constructor that takes the interface instead of the ordinary copy
    // constructor, so this checks a copy made through kind and amount.
    WithGoodsItem copy{static_cast<const IWithGoodsItem&>(WithGoodsItem(Kind::StarsComponent, 7))};
    EXPECT_TRUE(copy == WithGoodsItem(Kind::StarsComponent, 7));
}

// The two coin records add up, 10 + 5 = 15. A free record leaves the entity untouched, but a zero
// amount of a real kind still adds its component, which gives two components in the end.
TEST_F(GoodsModelTest, AddingRecordsOfOneKindSumsThemAndFreeAddsNothing) {
    ProfileEntity* e = profile.CreateEntity();
    WithGoodsItem(Kind::CoinsComponent, 10).AddToEntity(*e);
    WithGoodsItem(Kind::CoinsComponent, 5).AddToEntity(*e);
    WithGoodsItem().AddToEntity(*e);
    WithGoodsItem(Kind::PowerupHintComponent, 0).AddToEntity(*e);
    EXPECT_EQ(e->coins().amount, 15);
    ASSERT_TRUE(e->hasPowerupHint());
    EXPECT_EQ(e->powerupHint().amount, 0);
    EXPECT_EQ(e->GetComponentIndices().size(), 2u);
}

TEST_F(GoodsModelTest, StarsAreGoodsLikeTheOtherCounts) {
    StarsComponent stars;
    stars.amount = 3;
    // The cast drops the concrete type, so the goods interface has to be found from a plain
    // component pointer.
    const IGoodsItem* goods = AsGoodsItem(static_cast<ecs::IComponent*>(&stars));
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->Type(), ecs::TypeOf<StarsComponent>());
    EXPECT_EQ(IGoodsItemExtensions::Subtype(*goods), "Stars");
    EXPECT_EQ(IGoodsItemExtensions::Subtype(ecs::TypeOf<PowerupSlotComponent>()), "PowerupSlot");
}

TEST_F(GoodsModelTest, GoodsListBecomesOneRewardEntityPerEntry) {
    std::vector<std::shared_ptr<IWithGoodsItem>> list = {
        std::make_shared<WithGoodsItem>(Kind::CoinsComponent, 20),
        std::make_shared<WithGoodsItem>(),
        std::make_shared<WithGoodsItem>(Kind::HeartsComponent, 2),
    };
    auto entities = IWithGoodsItemListExtensions::ToProfileEntityRewardList(profile, list, "daily_bonus", true);
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0]->coins().amount, 20);
    // The free entry in the middle still gets an entity, one without coins, so positions in the
    // result match positions in the list.
    EXPECT_FALSE(entities[1]->hasCoins());
    EXPECT_EQ(entities[2]->hearts().amount, 2);
    for (ProfileEntity* e : entities) {
        EXPECT_TRUE(e->isReward());
        EXPECT_EQ(e->rewardSource().value, "daily_bonus");
        EXPECT_FALSE(e->hasFxOrigin());
    }
    auto unsourced = IWithGoodsItemListExtensions::ToProfileEntityRewardList(profile, list, "", true);
    EXPECT_FALSE(unsourced[0]->hasRewardSource());
}

TEST_F(GoodsModelTest, RewardsSettingListsAreFreshCopiesInOrder) {
    RewardsSetting chest({WithGoodsItem(Kind::CoinsComponent, 1), WithGoodsItem(Kind::DiamondsComponent, 2)});
    RewardsSettingList chests({chest, RewardsSetting()});
    auto list = chests.list();
    ASSERT_EQ(list.size(), 2u);
    auto first = list[0]->reward();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1]->Type(), ecs::TypeOf<DiamondsComponent>());
    // Compares addresses: the lists hold different record objects from those that chest hands out,
    // although the contents agree.
    EXPECT_NE(first[0].get(), chest.reward()[0].get());
    EXPECT_TRUE(list[1]->reward().empty());
}

// Taken as whole percents, a remainder above three when divided by five goes up to the next step
// and a smaller one is dropped: 23 leaves 3 and gives 20, 24 leaves 4 and gives 25. Negative
// values have negative remainders, so they are cut towards zero and -24 gives -20.
TEST(RoundDiscountTest, StepsOfFiveRoundedUpAboveThree) {
    const struct {
        float discount;
        int percent;
    } rows[] = {{0.24f, 25}, {0.249f, 25}, {0.23f, 20}, {0.2f, 20},  {0.14f, 15},   {0.34f, 35},
                {0.29f, 30}, {1.0f, 100},  {0.0f, 0},   {0.04f, 5}, {-0.24f, -20}, {-0.29f, -25}};
    for (const auto& row : rows) EXPECT_EQ(RoundDiscount(row.discount), row.percent) << row.discount;
}

}  // namespace
}  // namespace qb
