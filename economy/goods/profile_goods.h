#pragma once
// Goods components on profile entities, by component index: the goods roads walk an entity's
// components in index order and treat every one that answers IGoodsItem as goods.
#include "model/types/profile_goods_item.h"
#include "foundation/ecs/types.h"

namespace qb {

class ProfileEntity;

/// The goods item a component is, or nullptr.
IGoodsItem* AsGoodsItem(ecs::IComponent* component);
const IGoodsItem* AsGoodsItem(const ecs::IComponent* component);

/// The profile component index of a class; -1 when the profile context has no such component.
int ProfileComponentIndex(ecs::Type type);

/// The amount of the goods component at `index` of `e`; 0 when it has none.
int GoodsAmountAt(const ProfileEntity& e, int index);

/// Replaces (or adds) the component at `index` of `e` with a fresh one from the pool holding
/// `amount`; its events fire. False (nothing changes) when the index holds no goods class.
bool ReplaceGoodsAt(ProfileEntity& e, int index, int amount);

/// A sum of two amounts kept inside int: rewards have no upper limit, but the count must
/// not wrap around to a negative number.
int AddAmounts(int a, int b);

/// Copies every component of `from` except the one at `skipIndex` onto `to` as new components
/// of the same classes with the same values. A component that cannot be copied (a class the
/// copy does not know, a key another entity already holds) is logged and left out.
void CopyProfileComponents(const ProfileEntity& from, ProfileEntity& to, int skipIndex);

}  // namespace qb
