/*
 * Turns a drawn offer chain slot into a graph of class nodes for the profile save and back again.
 * Writing and reading mirror each other member by member, so a change to one side needs the same
 * change on the other. Reading trusts no stored value: class names, enum ranges and goods kinds
 * are checked, and the first mismatch refuses the record with a reason and yields null instead of
 * a half-filled slot. Registration hands both directions to the save codecs under the slot's
 * interface type.
 */
#include "monetization/offer_chain/offer_chain_save.h"

#include <memory>
#include <string>
#include <vector>

#include "app/persistence/save_codecs.h"
#include "app/persistence/save_names.h"
#include "monetization/offer_chain/offer_chain_settings.h"

namespace qb {

namespace {

// These names are stored in the save. ReadSlot compares the slot, rewards and goods names with
// what it finds, so renaming one makes slots saved under the old name unreadable.
const std::string kSlotClass = "Game.OfferChainSlot";
const std::string kRewardsClass = "Game.RewardsSetting";
const std::string kGoodsClass = "Game.WithGoodsItem";
const std::string kCostClass = "Game.OfferCostType";
const std::string kChestClass = "Game.PresentType";

std::string Library() { return std::string(save_names::kGameLibrary); }

// Builds slot, then "_rewards", then the "_reward" array of goods. The cost and chest kinds go in
// as enum objects, while a goods kind is a bare Int32; ReadSlot expects exactly this difference.
nrbf::Value WriteSlot(SaveWriter& w, const std::shared_ptr<const IOfferChainSlot>& slot) {
    nrbf::ObjectNode* node = w.graph().object(kSlotClass, Library());
    nrbf::ObjectNode* rewards = w.graph().object(kRewardsClass, Library());
    std::vector<nrbf::Value> items;
    if (auto setting = slot->Rewards())
        for (const auto& reward : setting->reward()) {
            if (!reward) continue;
            // A reward is reduced to its kind and amount; nothing else about it is stored.
            const WithGoodsItem item(*reward);
            nrbf::ObjectNode* goods = w.graph().object(kGoodsClass, Library());
            goods->add("_priceType", nrbf::Primitive::Int32(static_cast<std::int32_t>(item.priceType())));
            goods->add("_priceAmount", nrbf::Primitive::Int32(item.Amount()));
            items.emplace_back(goods);
        }
    // Written even when there are no goods, because ReadSlot refuses a slot whose "_reward" array
    // is missing.
    rewards->add("_reward", w.graph().array(nrbf::TypeInfo::cls(kGoodsClass, Library()), std::move(items)));
    node->add("_rewards", rewards);
    node->add("_costType", w.runtime().Enum(kCostClass, Library(), nrbf::Primitive::Int32(static_cast<std::int32_t>(slot->CostType()))));
    node->add("_chestType", w.runtime().Enum(kChestClass, Library(), nrbf::Primitive::Int32(static_cast<std::int32_t>(slot->ChestType()))));
    node->add("_purchaseId", w.graph().string(slot->PurchaseId()));
    node->add("_price", nrbf::Primitive::Int32(slot->Price()));
    return node;
}

// Unwraps an enum object: the member must hold an object whose "value__" is an Int32. Whether the
// number names a kind is left to the caller, and `out` keeps its value on failure.
bool ReadEnum(SaveReader& r, const nrbf::ObjectNode& node, const char* name, const std::string& cls, int& out) {
    const nrbf::Member* m = node.find(name);
    const nrbf::ObjectNode* value = m ? m->value.asObject() : nullptr;
    const nrbf::Member* raw = value ? value->find("value__") : nullptr;
    if (!raw || !raw->value.isPrimitive() || raw->value.primitive().type() != nrbf::PrimitiveType::Int32)
        return r.Refuse(kSlotClass + "." + name + " is not a " + cls);
    out = static_cast<int>(raw->value.primitive().asInt32());
    return true;
}

std::shared_ptr<const IOfferChainSlot> ReadSlot(SaveReader& r, const nrbf::ObjectNode& node) {
    if (node.className != kSlotClass) {
        r.Refuse("expected " + kSlotClass + ", found " + node.className);
        return nullptr;
    }
    auto slot = std::make_shared<OfferChainSlot>();
    int cost = 0, chest = 0;
    if (!ReadEnum(r, node, "_costType", kCostClass, cost) || !ReadEnum(r, node, "_chestType", kChestClass, chest)) return nullptr;
    // Checked before the cast, so -1 or a number past the last kind cannot enter the slot. The
    // bound relies on Purchase having the highest value; a kind added after it is refused until
    // the bound moves. The chest check below depends on Chest_7 in the same way.
    if (cost < 0 || cost > static_cast<int>(OfferCostType::Purchase)) {
        r.Refuse(kSlotClass + "._costType " + std::to_string(cost) + " is no cost");
        return nullptr;
    }
    if (chest < 0 || chest > static_cast<int>(PresentType::Chest_7)) {
        r.Refuse(kSlotClass + "._chestType " + std::to_string(chest) + " is no chest");
        return nullptr;
    }
    slot->_costType = static_cast<OfferCostType>(cost);
    slot->_chestType = static_cast<PresentType>(chest);
    if (!r.ReadMember(node, "_purchaseId", slot->_purchaseId) || !r.ReadMember(node, "_price", slot->_price)) return nullptr;
    const nrbf::Member* rewards = node.find("_rewards");
    const nrbf::ObjectNode* setting = rewards ? rewards->value.asObject() : nullptr;
    if (!setting || setting->className != kRewardsClass) {
        r.Refuse(kSlotClass + "._rewards is not a " + kRewardsClass);
        return nullptr;
    }
    const nrbf::Member* list = setting->find("_reward");
    const nrbf::ArrayNode* items = list ? list->value.asArray() : nullptr;
    if (!items) {
        r.Refuse(kRewardsClass + "._reward is not an array");
        return nullptr;
    }
    std::vector<WithGoodsItem> goods;
    // An empty array passes and gives a slot without goods, matching what WriteSlot stores for a
    // slot without rewards. One bad item refuses the whole slot.
    for (const nrbf::Value& v : items->elements) {
        const nrbf::ObjectNode* item = v.asObject();
        if (!item || item->className != kGoodsClass) {
            r.Refuse(kRewardsClass + "._reward holds no goods item");
            return nullptr;
        }
        int type = 0, amount = 0;
        if (!r.ReadMember(*item, "_priceType", type) || !r.ReadMember(*item, "_priceAmount", amount)) return nullptr;
        const auto kind = static_cast<WithGoodsItem::GoodsItemType>(type);
        // A number outside the known kinds is recognised by its empty name, so each storable kind
        // needs a name in KindName.
        if (*WithGoodsItem::KindName(kind) == '\0') {
            r.Refuse(kGoodsClass + "._priceType " + std::to_string(type) + " is no kind");
            return nullptr;
        }
        goods.emplace_back(kind, amount);
    }
    slot->_rewards = std::make_shared<RewardsSetting>(std::move(goods));
    return slot;
}

}  // namespace

void RegisterOfferChainSaveRecord() {
    RecordCodec<std::shared_ptr<const IOfferChainSlot>> codec;
    codec.declared = nrbf::TypeInfo::cls("Game.IOfferChainSlot", Library());
    const std::string lib{save_names::kGameLibraryName};
    // Covers each class WriteSlot puts into the graph; a class added there belongs in this list
    // too.
    codec.classes = {{lib, kSlotClass}, {lib, kRewardsClass}, {lib, kGoodsClass}, {lib, kCostClass}, {lib, kChestClass}};
    codec.write = WriteSlot;
    codec.read = ReadSlot;
    SaveCodecs::RegisterRecord(std::move(codec));
}

}  // namespace qb
