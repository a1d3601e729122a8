#pragma once
// How a reward screen shows one goods item: its picture, and its amount under it unless the
// amount is 1.
#include <string>

#include "economy/goods/with_goods_item.h"

namespace qb {

inline std::string RewardGoodsIcon(WithGoodsItem::GoodsItemType kind) {
    using K = WithGoodsItem::GoodsItemType;
    switch (kind) {
        case K::CoinsComponent: return "🪙";
        case K::DiamondsComponent: return "💎";
        case K::StarsComponent: return "⭐";
        case K::HeartsComponent: return "❤️";
        case K::ImmortalityComponent: return "⏱";
        case K::PowerupUndoComponent: return "↩️";
        case K::PowerupHintComponent: return "💡";
        case K::PowerupRandComponent: return "🔀";
        case K::PowerupDrop3Component: return "🧲";
        case K::PowerupSlotComponent: return "➕";
        case K::BattlePassTicketComponent: return "🎟";
        default: return "🎁";
    }
}

inline std::string RewardGoodsCaption(const WithGoodsItem& goods) {
    const std::string icon = RewardGoodsIcon(goods.priceType());
    return goods.Amount() == 1 ? icon : icon + "\n" + std::to_string(goods.Amount());
}

}  // namespace qb
