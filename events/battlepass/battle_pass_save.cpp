/*
 * Writes a season's layout into the save graph as nested objects and rebuilds it from there.
 * Settings hold an array of stages, each stage holds a common and a gold part, and each part holds
 * its goods and a chest type. The write and read functions mirror each other member by member, so
 * a name or type changed on one side must change on the other. Reading is all or nothing: a bad
 * member is reported through Refuse and no layout is returned.
 */
#include "events/battlepass/battle_pass_save.h"

#include <memory>

#include "app/persistence/save_codecs.h"
#include "app/persistence/save_names.h"
#include "events/battlepass/battle_pass_settings.h"

namespace qb {

namespace {

// These names go into the save and are compared exactly on reading, so changing one makes existing
// saves unreadable to this codec.
const std::string kSettingsClass = "Game.BattlePassSettings";
const std::string kStageClass = "Game.BattlePassItemParams";
const std::string kPartClass = "Game.BattlePassItemPart";
const std::string kGoodsClass = "Game.WithGoodsItem";

std::string Library() { return std::string(save_names::kGameLibrary); }

// Nodes are created through the writer's graph, and the returned value refers to the node there;
// nothing is freed here.
nrbf::Value WritePart(SaveWriter& w, const IBattlePassItemPart& part) {
    nrbf::ObjectNode* node = w.graph().object(kPartClass, Library());
    std::vector<nrbf::Value> items;
    for (const WithGoodsItem& item : part.Reward()) {
        nrbf::ObjectNode* goods = w.graph().object(kGoodsClass, Library());
        // Kinds are stored by their enum number, as is the chest type below, so renumbering either
        // enum would change the meaning of existing saves.
        goods->add("_priceType", nrbf::Primitive::Int32(static_cast<std::int32_t>(item.priceType())));
        goods->add("_priceAmount", nrbf::Primitive::Int32(item.Amount()));
        items.emplace_back(goods);
    }
    node->add("_reward", w.graph().array(nrbf::TypeInfo::cls(kGoodsClass, Library()), std::move(items)));
    node->add("_chestType", nrbf::Primitive::Int32(static_cast<std::int32_t>(part.ChestType())));
    return node;
}

nrbf::Value WriteSettings(SaveWriter& w, const std::shared_ptr<const IBattlePassSettings>& layout) {
    nrbf::ObjectNode* node = w.graph().object(kSettingsClass, Library());
    node->add("_bankStages", nrbf::Primitive::Int32(layout->BankStages()));
    node->add("_bankDiamondsPerStage", nrbf::Primitive::Int32(layout->BankDiamondsPerStage()));
    node->add("_bankKeysPerStage", nrbf::Primitive::Int32(layout->BankKeysPerStage()));
    std::vector<nrbf::Value> stages;
    for (int i = 0; i < layout->StageCount(); ++i) {
        const IBattlePassItemParams& s = layout->Stage(i);
        nrbf::ObjectNode* stage = w.graph().object(kStageClass, Library());
        stage->add("_nextStageKeys", nrbf::Primitive::Int32(s.NextStageKeys()));
        // The total is stored beside the stage's own need and read back as it stands; loading does
        // not add the totals up again.
        stage->add("_totalKeys", nrbf::Primitive::Int32(s.TotalKeys()));
        stage->add("_common", WritePart(w, s.Common()));
        stage->add("_gold", WritePart(w, s.Gold()));
        stages.emplace_back(stage);
    }
    node->add("_stages", w.graph().array(nrbf::TypeInfo::cls(kStageClass, Library()), std::move(stages)));
    return node;
}

// Looks up a member that must be an object of exactly class `cls`. A missing member, another kind
// of value and another class are refused alike with a message naming the member, and the caller
// gets null.
const nrbf::ObjectNode* ObjectMember(SaveReader& r, const nrbf::ObjectNode& node, const char* name,
                                     const std::string& cls) {
    const nrbf::Member* m = node.find(name);
    const nrbf::ObjectNode* o = m ? m->value.asObject() : nullptr;
    if (!o || o->className != cls) {
        r.Refuse(node.className + "." + name + " is not a " + cls);
        return nullptr;
    }
    return o;
}

// Checks only that the member is an array; the callers check the class of each element themselves.
const nrbf::ArrayNode* ArrayMember(SaveReader& r, const nrbf::ObjectNode& node, const char* name) {
    const nrbf::Member* m = node.find(name);
    const nrbf::ArrayNode* a = m ? m->value.asArray() : nullptr;
    if (!a) r.Refuse(node.className + "." + name + " is not an array");
    return a;
}

// Fills `part` as it goes, so after a false return it may hold some of the goods. That does no
// harm here because ReadSettings then drops the whole layout.
bool ReadPart(SaveReader& r, const nrbf::ObjectNode& node, BattlePassItemPart& part) {
    int chest = 0;
    if (!r.ReadMember(node, "_chestType", chest)) return false;
    // The number is checked while still an int, before the cast, so a value outside 0 to Chest_7
    // never becomes a chest type.
    if (chest < 0 || chest > static_cast<int>(PresentType::Chest_7)) return r.Refuse(kPartClass + "._chestType out of range");
    part.chestType = static_cast<PresentType>(chest);
    const nrbf::ArrayNode* items = ArrayMember(r, node, "_reward");
    if (!items) return false;
    for (const nrbf::Value& v : items->elements) {
        const nrbf::ObjectNode* goods = v.asObject();
        if (!goods || goods->className != kGoodsClass) return r.Refuse(kPartClass + "._reward holds no goods item");
        int type = 0, amount = 0;
        if (!r.ReadMember(*goods, "_priceType", type) || !r.ReadMember(*goods, "_priceAmount", amount)) return false;
        auto kind = static_cast<WithGoodsItem::GoodsItemType>(type);
        // An empty name marks a number that belongs to no goods kind, so KindName must give a name
        // to each kind that can be saved.
        if (*WithGoodsItem::KindName(kind) == '\0') return r.Refuse(kGoodsClass + "._priceType " + std::to_string(type) + " is no kind");
        part.reward.emplace_back(kind, amount);
    }
    return true;
}

// The layout is built in a local object and handed out, as const, once each stage has been read;
// an early return discards it.
std::shared_ptr<const IBattlePassSettings> ReadSettings(SaveReader& r, const nrbf::ObjectNode& node) {
    if (node.className != kSettingsClass) {
        r.Refuse("expected " + kSettingsClass + ", found " + node.className);
        return nullptr;
    }
    auto layout = std::make_shared<BattlePassSettings>();
    if (!r.ReadMember(node, "_bankStages", layout->bankStages) ||
        !r.ReadMember(node, "_bankDiamondsPerStage", layout->bankDiamondsPerStage) ||
        !r.ReadMember(node, "_bankKeysPerStage", layout->bankKeysPerStage))
        return nullptr;
    const nrbf::ArrayNode* stages = ArrayMember(r, node, "_stages");
    if (!stages) return nullptr;
    for (const nrbf::Value& v : stages->elements) {
        const nrbf::ObjectNode* s = v.asObject();
        if (!s || s->className != kStageClass) {
            r.Refuse(kSettingsClass + "._stages holds no stage");
            return nullptr;
        }
        BattlePassItemParams stage;
        const nrbf::ObjectNode* common = nullptr;
        const nrbf::ObjectNode* gold = nullptr;
        // The order matters: the short circuit makes sure `common` and `gold` are set and not null
        // before ReadPart dereferences them.
        if (!r.ReadMember(*s, "_nextStageKeys", stage.nextStageKeys) || !r.ReadMember(*s, "_totalKeys", stage.totalKeys) ||
            !(common = ObjectMember(r, *s, "_common", kPartClass)) || !(gold = ObjectMember(r, *s, "_gold", kPartClass)) ||
            !ReadPart(r, *common, stage.common) || !ReadPart(r, *gold, stage.gold))
            return nullptr;
        layout->stages.push_back(std::move(stage));
    }
    return layout;
}

}  // namespace

void RegisterBattlePassSaveRecord() {
    RecordCodec<std::shared_ptr<const IBattlePassSettings>> codec;
    // The field is declared with the interface's name, while the object written into it carries
    // the concrete class name from kSettingsClass.
    codec.declared = nrbf::TypeInfo::cls("Game.IBattlePassSettings", Library());
    const std::string lib{save_names::kGameLibraryName};
    // Lists the four classes that the writer above creates; a new nested class needs an entry here
    // as well.
    codec.classes = {{lib, kSettingsClass}, {lib, kStageClass}, {lib, kPartClass}, {lib, kGoodsClass}};
    codec.write = WriteSettings;
    codec.read = ReadSettings;
    SaveCodecs::RegisterRecord(std::move(codec));
}

}  // namespace qb
