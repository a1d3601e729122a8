/*
 * Registers the codecs that turn saved records into NRBF object nodes and back. For the level
 * balance, WriteBalance builds a node of named members and ReadBalance finds them again under the
 * same names, so a name changed on one side breaks the round trip. A node that does not fit is
 * refused through the reader and yields null. RegisterSaveRecords hands the pair to SaveCodecs,
 * then has the competition, battle pass and offer chain code register their own records.
 */
#include "game/save_records.h"

#include <memory>

#include "app/persistence/save_codecs.h"
#include "app/persistence/save_names.h"
#include "board/field/level_runtime_balance.h"
#include "events/competition/competition_install.h"
#include "events/battlepass/battle_pass_save.h"
#include "monetization/offer_chain/offer_chain_save.h"
#include "foundation/nrbf/runtime_types.h"

namespace qb {

namespace {

// Written into the save and compared with a node's class name on reading, so changing it makes
// ReadBalance refuse existing saves.
const std::string kBalanceClass = "Game.LevelRuntimeBalance";
const std::string kFlagsClass = "Game.LevelMutateFlags";

// Dereferences the balance at once, so the caller must pass a non-null one.
nrbf::Value WriteBalance(SaveWriter& w, const std::shared_ptr<LevelRuntimeBalance>& balance) {
    const std::string library{save_names::kGameLibrary};
    nrbf::ObjectNode* node = w.graph().object(kBalanceClass, library);
    node->add("seed", nrbf::Primitive::Int32(balance->seed));
    node->add("colorSeed", nrbf::Primitive::Int32(balance->colorSeed));
    node->add("difficulty", nrbf::Primitive::Int32(balance->difficulty));
    node->add("nummix", nrbf::Primitive::Int32(balance->nummix));
    node->add("slotsCount", nrbf::Primitive::Int32(balance->slotsCount));
    std::vector<nrbf::Value> types;
    types.reserve(balance->tileTypes.size());
    for (const std::string& type : balance->tileTypes) types.emplace_back(w.graph().string(type));
    // An empty list still becomes an array with no elements, not a null; ReadBalance turns either
    // back into an empty list.
    node->add("tileTypes", w.graph().array(nrbf::TypeInfo::string(), std::move(types)));
    // The flags go in as an enum object around an Int32, not as a bare number; ReadBalance unwraps
    // it through value__, the backing field of a .NET enum.
    node->add("mutateFlags",
              w.runtime().Enum(kFlagsClass, library, nrbf::Primitive::Int32(static_cast<std::int32_t>(balance->mutateFlags))));
    node->add("tilesRegular", nrbf::Primitive::Int32(balance->tilesRegular));
    node->add("tilesBooster", nrbf::Primitive::Int32(balance->tilesBooster));
    node->add("tilesNonRegularBase", nrbf::Primitive::Int32(balance->tilesNonRegularBase));
    return node;
}

std::shared_ptr<LevelRuntimeBalance> ReadBalance(SaveReader& r, const nrbf::ObjectNode& node) {
    if (node.className != kBalanceClass) {
        r.Refuse("expected " + kBalanceClass + ", found " + node.className);
        return nullptr;
    }
    auto balance = std::make_shared<LevelRuntimeBalance>();
    // The braced pairs must share one type, so a new field fits here only if it has the same type
    // as the others. The first failed read drops the partly filled record.
    for (auto [name, field] : {std::pair{"seed", &balance->seed}, std::pair{"colorSeed", &balance->colorSeed},
                               std::pair{"difficulty", &balance->difficulty}, std::pair{"nummix", &balance->nummix},
                               std::pair{"slotsCount", &balance->slotsCount}, std::pair{"tilesRegular", &balance->tilesRegular},
                               std::pair{"tilesBooster", &balance->tilesBooster},
                               std::pair{"tilesNonRegularBase", &balance->tilesNonRegularBase}})
        if (!r.ReadMember(node, name, *field)) return nullptr;
    // A missing member is noted and a null one accepted, both leaving the list empty; another
    // value that is not an array refuses the record.
    if (const nrbf::Member* types = node.find("tileTypes")) {
        if (!types->value.isNull()) {
            const nrbf::ArrayNode* array = types->value.asArray();
            if (array == nullptr) {
                r.Refuse(kBalanceClass + ".tileTypes is not an array");
                return nullptr;
            }
            for (const nrbf::Value& element : array->elements) {
                std::string type;
                if (!r.Read(element, type)) return nullptr;
                balance->tileTypes.push_back(std::move(type));
            }
        }
    } else {
        r.NoteMissing(kBalanceClass + ".tileTypes");
    }
    if (const nrbf::Member* flags = node.find("mutateFlags")) {
        const nrbf::ObjectNode* value = flags->value.asObject();
        const nrbf::Member* raw = value == nullptr ? nullptr : value->find("value__");
        if (raw == nullptr || !raw->value.isPrimitive() || raw->value.primitive().type() != nrbf::PrimitiveType::Int32) {
            r.Refuse(kBalanceClass + ".mutateFlags is not a " + kFlagsClass);
            return nullptr;
        }
        balance->mutateFlags = static_cast<LevelMutateFlags>(raw->value.primitive().asInt32());
    } else {
        r.NoteMissing(kBalanceClass + ".mutateFlags");
    }
    return balance;
}

}  // namespace

void RegisterSaveRecords() {
    RecordCodec<std::shared_ptr<LevelRuntimeBalance>> codec;
    codec.declared = nrbf::TypeInfo::cls(kBalanceClass, std::string(save_names::kGameLibrary));
    // Both classes are listed because the node of a balance contains the flags as an object of a
    // second class. The list takes kGameLibraryName, while the declared type and the nodes take
    // kGameLibrary.
    codec.classes = {{std::string(save_names::kGameLibraryName), kBalanceClass},
                     {std::string(save_names::kGameLibraryName), kFlagsClass}};
    codec.write = WriteBalance;
    codec.read = ReadBalance;
    SaveCodecs::RegisterRecord(std::move(codec));
    RegisterCompetitionSaveRecords();
    RegisterBattlePassSaveRecord();
    RegisterOfferChainSaveRecord();
}

}  // namespace qb
