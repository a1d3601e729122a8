/*
 * Turns JSON into the battle pass's settings, writes season layouts back to JSON and parses the
 * season's start text. Load reads a file and passes the parsed value to FromJson, which takes the
 * plain fields itself and hands each entry of the layout list to BattlePassLayoutFromJson. The
 * small readers log a problem and return false; a layout is then given up as a whole, while a
 * plain field just keeps its default. The getters lay remote values over the stored fields at each
 * call, so two calls can give different results.
 */
#include "events/battlepass/battle_pass_settings.h"

#include <cctype>

#include "app/config/cvars.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"

namespace qb {

namespace {

constexpr const char* kTag = "BattlePass";
using Json = nlohmann::json;

int IntOr(CVar& var, int field) { return var.hasValue() ? var.ValueOrDefault(field) : field; }
std::string TextOr(CVar& var, const std::string& field) { return var.hasValue() ? var.ValueOrDefault(field) : field; }

// A missing key counts as success and leaves `out` as it was, so callers set the default
// beforehand. False means that the key is there but unusable.
bool ReadInt(const Json& object, const char* key, int& out, const std::string& origin) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // The range is checked before the conversion, so a number too large for an int is refused
    // rather than cut down. A value written as 3.0 is refused too, as it is not stored as an
    // integer.
    if (!it->is_number_integer() || *it < INT32_MIN || *it > INT32_MAX) {
        Log::Error(kTag, origin + ": \"" + key + "\" must be an integer");
        return false;
    }
    out = it->get<int>();
    return true;
}

// May leave `part` half filled when it fails, so the caller must throw the stage away. A missing
// chest reads as 0, but a missing reward list is an error; an empty list is accepted.
bool ReadPart(const Json& json, BattlePassItemPart& part, const std::string& origin) {
    if (!json.is_object()) {
        Log::Error(kTag, origin + ": a reward must be an object");
        return false;
    }
    int chest = 0;
    if (!ReadInt(json, "chestType", chest, origin)) return false;
    // Checked before the cast, so that no number beyond the last chest gets into the enum.
    if (chest < 0 || chest > static_cast<int>(PresentType::Chest_7)) {
        Log::Error(kTag, origin + ": \"chestType\" " + std::to_string(chest) + " is no chest");
        return false;
    }
    part.chestType = static_cast<PresentType>(chest);
    auto reward = json.find("reward");
    if (reward == json.end() || !reward->is_array()) {
        Log::Error(kTag, origin + ": \"reward\" must be a list");
        return false;
    }
    for (const Json& item : *reward) {
        // An item that is not an object gets end iterators and so ends in the same error as one
        // with a missing key.
        auto type = item.is_object() ? item.find("_priceType") : item.end();
        auto amount = item.is_object() ? item.find("_priceAmount") : item.end();
        std::optional<WithGoodsItem::GoodsItemType> kind;
        if (type != item.end() && type->is_string()) kind = WithGoodsItem::KindOf(type->get<std::string>());
        if (!kind || amount == item.end() || !amount->is_number_integer() || *amount < 0 || *amount > INT32_MAX) {
            Log::Error(kTag, origin + ": a reward item must be {\"_priceType\": kind, \"_priceAmount\": n}");
            return false;
        }
        // The order of the list is kept, and it matters: PlainCellGoods takes only the first good
        // for a plain cell.
        part.reward.emplace_back(*kind, amount->get<int>());
    }
    return true;
}

// Writes the same keys that ReadPart looks up; a key renamed in one must be renamed in the other,
// or saved layouts no longer read back.
Json PartToJson(const IBattlePassItemPart& part) {
    Json items = Json::array();
    for (const WithGoodsItem& item : part.Reward())
        items.push_back({{"_priceType", WithGoodsItem::KindName(item.priceType())}, {"_priceAmount", item.Amount()}});
    return {{"chestType", static_cast<int>(part.ChestType())}, {"reward", std::move(items)}};
}

}  // namespace

// These six getters ask their variable at each call and fall back to the field; code that needs
// one steady value should keep its own copy.
int BattlePassSettingsSO::MinLevelToStart() const { return IntOr(CVars::battlepass_min_level(), _minLevelToStart); }
std::string BattlePassSettingsSO::StartTime() const { return TextOr(CVars::battlepass_start_time(), _startTime); }
int BattlePassSettingsSO::LengthInDays() const { return IntOr(CVars::battlepass_length_in_days(), _lengthInDays); }
std::string BattlePassSettingsSO::ProductId() const { return TextOr(CVars::battlepass_product_id(), _productId); }
std::string BattlePassSettingsSO::Id() const { return TextOr(CVars::battlepass_id(), _id); }
int BattlePassSettingsSO::CurrentIndex() const { return IntOr(CVars::battlepass_current_index(), _currentIndex); }

// A layout is taken whole or not at all: one bad stage gives null. The three bank numbers may be
// missing and are then 0, but the stage list is required.
std::shared_ptr<BattlePassSettings> BattlePassLayoutFromJson(const Json& json, const std::string& origin) {
    if (!json.is_object()) {
        Log::Error(kTag, origin + ": a season layout must be an object; dropped");
        return nullptr;
    }
    auto layout = std::make_shared<BattlePassSettings>();
    bool ok = ReadInt(json, "bankStages", layout->bankStages, origin) &&
              ReadInt(json, "bankDiamondsPerStage", layout->bankDiamondsPerStage, origin) &&
              ReadInt(json, "bankKeysPerStage", layout->bankKeysPerStage, origin);
    auto stages = json.find("stages");
    if (ok && (stages == json.end() || !stages->is_array())) {
        Log::Error(kTag, origin + ": \"stages\" must be a list");
        ok = false;
    }
    if (ok) {
        // Starting at -1 lets the first stage have the threshold 0 but no negative one. Thresholds
        // 0, 5, 12 pass; 0, 5, 5 fail at the third stage.
        int previous = -1;
        for (const Json& s : *stages) {
            BattlePassItemParams stage;
            // The order of these tests matters: each key must be known to exist before the const
            // operator[] reads it, since that lookup is undefined for a missing key. A missing
            // totalKeys reads as 0, which only the first stage can have.
            ok = s.is_object() && ReadInt(s, "nextStageKeys", stage.nextStageKeys, origin) &&
                 ReadInt(s, "totalKeys", stage.totalKeys, origin) && s.contains("common") && s.contains("gold") &&
                 ReadPart(s["common"], stage.common, origin) && ReadPart(s["gold"], stage.gold, origin);
            // The screens and the key arithmetic need a ladder that climbs.
            if (ok && stage.totalKeys <= previous) {
                Log::Error(kTag, origin + ": stage thresholds must ascend");
                ok = false;
            }
            if (!ok) break;
            previous = stage.totalKeys;
            layout->stages.push_back(std::move(stage));
        }
    }
    if (!ok) {
        Log::Error(kTag, origin + ": the season layout is dropped");
        return nullptr;
    }
    return layout;
}

// The counterpart of BattlePassLayoutFromJson, with the same key names. It reads through the
// interface, so it can write any implementation of a layout.
Json BattlePassLayoutToJson(const IBattlePassSettings& layout) {
    Json stages = Json::array();
    for (int i = 0; i < layout.StageCount(); ++i) {
        const IBattlePassItemParams& s = layout.Stage(i);
        stages.push_back({{"nextStageKeys", s.NextStageKeys()},
                          {"totalKeys", s.TotalKeys()},
                          {"common", PartToJson(s.Common())},
                          {"gold", PartToJson(s.Gold())}});
    }
    return {{"bankStages", layout.BankStages()},
            {"bankDiamondsPerStage", layout.BankDiamondsPerStage()},
            {"bankKeysPerStage", layout.BankKeysPerStage()},
            {"stages", std::move(stages)}};
}

// Never returns null: input that is not an object gives settings with default fields and no
// layouts.
std::shared_ptr<BattlePassSettingsSO> BattlePassSettingsSO::FromJson(const Json& json, const std::string& origin) {
    auto so = std::make_shared<BattlePassSettingsSO>();
    if (!json.is_object()) {
        Log::Error(kTag, origin + ": not an object; no season layouts");
        return so;
    }
    // The results are ignored on purpose, so that one bad number does not keep the other fields
    // from loading.
    ReadInt(json, "goldExtraHearts", so->_goldExtraHearts, origin);
    ReadInt(json, "minLevelToStart", so->_minLevelToStart, origin);
    ReadInt(json, "lengthInDays", so->_lengthInDays, origin);
    ReadInt(json, "currentIndex", so->_currentIndex, origin);
    for (auto [key, field] : {std::pair{"startTime", &so->_startTime}, std::pair{"productId", &so->_productId},
                              std::pair{"id", &so->_id}}) {
        auto it = json.find(key);
        if (it == json.end()) continue;
        if (it->is_string()) *field = it->get<std::string>();
        else Log::Error(kTag, origin + ": \"" + key + "\" must be a text");
    }
    if (auto it = json.find("settings"); it != json.end() && it->is_array()) {
        int i = 0;
        // Entries of the list can be null, so users of Settings() must test one before using it.
        // The counter serves the log only; the second layout is named settings[1].
        for (const Json& layout : *it) {
            // A dropped layout keeps its place, so that the indices of the others hold.
            so->_settings.push_back(BattlePassLayoutFromJson(layout, origin + " settings[" + std::to_string(i++) + "]"));
        }
    } else {
        Log::Error(kTag, origin + ": \"settings\" must be a list; no season layouts");
    }
    return so;
}

// Exceptions from reading or parsing end here as null. A file that parses but holds no object
// still gives a non-null result.
std::shared_ptr<BattlePassSettingsSO> BattlePassSettingsSO::Load(const std::string& path) {
    try {
        return FromJson(JsonReader::Parse(JsonReader::ReadFile(path), path), path);
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string(e.what()) + "; no battle pass");
        return nullptr;
    }
}

std::optional<DateTime> ParseBattlePassStart(const std::string& text) {
    // dd.MM.yyyy-HH:mm
    if (text.size() != 16 || text[2] != '.' || text[5] != '.' || text[10] != '-' || text[13] != ':') return std::nullopt;
    // Accepts digits only, so signs and spaces fail. The length check above keeps the indices in
    // range, and four digits at most cannot overflow: "07" gives 0, then 0 * 10 + 7 = 7.
    auto number = [&text](std::size_t at, std::size_t count, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    if (!number(0, 2, day) || !number(3, 2, month) || !number(6, 4, year) || !number(11, 2, hour) ||
        !number(14, 2, minute))
        return std::nullopt;
    // The month is tested before DaysInMonth is asked about it, so that call only gets a month
    // from 1 to 12. Day 30 of month 2 is refused here.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month) || hour > 23 ||
        minute > 59)
        return std::nullopt;
    return DateTime(year, month, day, hour, minute, 0, DateTimeKind::Local);
}

}  // namespace qb
