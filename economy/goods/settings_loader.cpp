/*
 * Builds the profile and goods price settings from JSON, starting from the built-in defaults and
 * overwriting only values that are present and well formed. A Load function reads the file and
 * passes its text to the matching Parse function, which checks the root object and hands it to a
 * Reader. Problems are logged, not returned: an unreadable file or a bad root gives the full
 * defaults, a bad value keeps just its own default. The result is not installed here; the caller
 * has to pass it to EconomySettings for the rules to see it.
 */
#include "economy/goods/settings_loader.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/base/json_reader.h"
#include "core/base/log.h"

namespace qb {
namespace {

using Json = nlohmann::json;
constexpr const char* kTag = "Settings";

// Reads typed values out of one JSON object into fields that already hold their defaults. A
// missing key leaves the field alone silently; a value of the wrong kind leaves it alone and logs
// an error. It keeps only a reference to the object and a view of the origin text, so both must
// outlive it.
class Reader {
public:
    Reader(const Json& object, std::string_view origin) : object_(object), origin_(origin) {}

    void Int(const char* key, int& out, bool positive = false) const {
        const Json* value = Find(key);
        if (!value) return;
        // The range is checked before the value is narrowed: 3000000000 is refused rather than
        // wrapped, and 5.0 is refused because it is stored as a floating-point number.
        if (!value->is_number_integer() || *value < INT32_MIN || *value > INT32_MAX) return Bad(key, "an int");
        int read = value->get<int>();
        if (positive && read <= 0) return Bad(key, "a positive int");
        out = read;
    }
    void Bool(const char* key, bool& out) const {
        const Json* value = Find(key);
        if (!value) return;
        if (!value->is_boolean()) return Bad(key, "true or false");
        out = value->get<bool>();
    }
    void String(const char* key, std::string& out) const {
        const Json* value = Find(key);
        if (!value) return;
        if (!value->is_string()) return Bad(key, "a text");
        out = value->get<std::string>();
    }
    void Goods(const char* key, WithGoodsItem& out) const {
        const Json* value = Find(key);
        if (!value) return;
        // A record is taken whole or not at all, so a new kind is never combined with the old
        // amount.
        std::optional<WithGoodsItem> read = ReadGoods(*value);
        if (!read) return Bad(key, "a goods record {\"_priceType\": kind, \"_priceAmount\": int}");
        out = *read;
    }
    void Offers(const char* key, std::vector<PowerupBalans>& out) const {
        const Json* value = Find(key);
        if (!value) return;
        if (!value->is_array()) return Bad(key, "a list of power-up offers");
        // Offers are gathered in a local list that replaces the old one only at the end, so an
        // entry that is not an object leaves the defaults whole. An empty array is valid and
        // removes the built-in offers.
        std::vector<PowerupBalans> offers;
        for (const Json& entry : *value) {
            if (!entry.is_object()) return Bad(key, "a list of power-up offers");
            PowerupBalans offer;
            // A bad field inside an entry does not reject the list: that field keeps the value of
            // a new PowerupBalans, for example 0 for _amount.
            Reader item(entry, origin_);
            item.String("_title", offer._title);
            item.Int("_amount", offer._amount);
            item.Bool("_forAd", offer._forAd);
            item.String("_rewardedId", offer._rewardedId);
            item.Goods("_price", offer._price);
            item.Int("_discount", offer._discount);
            offers.push_back(std::move(offer));
        }
        out = std::move(offers);
    }
    const Json* Object(const char* key) const {
        const Json* value = Find(key);
        if (value && !value->is_object()) {
            Bad(key, "an object");
            return nullptr;
        }
        return value;
    }
    std::string_view origin() const { return origin_; }

private:
    // A key that is present with null is found, so it is reported as a wrong kind and not treated
    // as missing.
    const Json* Find(const char* key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    void Bad(const char* key, const char* expected) const {
        Log::Error(kTag, std::string(origin_) + ": \"" + key + "\" must be " + expected + "; the default is kept");
    }
    static std::optional<WithGoodsItem> ReadGoods(const Json& value) {
        if (!value.is_object()) return std::nullopt;
        auto type = value.find("_priceType");
        auto amount = value.find("_priceAmount");
        if (type == value.end() || amount == value.end() || !amount->is_number_integer()) return std::nullopt;
        if (*amount < INT32_MIN || *amount > INT32_MAX) return std::nullopt;
        std::optional<WithGoodsItem::GoodsItemType> kind;
        if (type->is_string()) {
            kind = WithGoodsItem::KindOf(type->get<std::string>());
        } else if (type->is_number_integer()) {
            int number = type->get<int>();
            auto candidate = static_cast<WithGoodsItem::GoodsItemType>(number);
            // A number is accepted only if KindName has a non-empty name for it, which keeps
            // values without a known kind out of the settings.
            if (*WithGoodsItem::KindName(candidate) != '\0') kind = candidate;
        }
        if (!kind) return std::nullopt;
        return WithGoodsItem(*kind, amount->get<int>());
    }

    const Json& object_;
    std::string_view origin_;
};

std::optional<Json> ParseObject(std::string_view text, std::string_view origin) {
    std::string problem;
    std::optional<Json> root = JsonReader::TryParse(text, origin, &problem);
    if (!root) {
        Log::Error(kTag, problem + "; the built-in defaults are used");
        return std::nullopt;
    }
    // Valid JSON may still be a list or a plain value; Reader looks up keys, so only an object
    // goes on.
    if (!root->is_object()) {
        Log::Error(kTag, std::string(origin) + ": not a JSON object; the built-in defaults are used");
        return std::nullopt;
    }
    return root;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(kTag, path + ": cannot be read; the built-in defaults are used");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ProfileSettingsSO ParseProfileSettings(std::string_view json, std::string_view origin) {
    ProfileSettingsSO settings;
    std::optional<Json> root = ParseObject(json, origin);
    if (!root) return settings;
    Reader r(*root, origin);
    r.Int("_startStars", settings._startStars);
    r.Int("_startCoins", settings._startCoins);
    r.Int("_startDiamonds", settings._startDiamonds);
    r.Int("_startHearts", settings._startHearts);
    // The maximum and the timeout must be positive, so 0 here leaves the default of 5; the start
    // amounts above may be 0.
    r.Int("_maxHearts", settings._maxHearts, true);
    r.Int("_heartRegenerateTimeout", settings._heartRegenerateTimeout, true);
    r.String("_goodIconStar", settings._goodIconStar);
    r.String("_goodIconCoin", settings._goodIconCoin);
    r.String("_goodIconDiamond", settings._goodIconDiamond);
    r.String("_goodIconHeart", settings._goodIconHeart);
    r.String("_goodIconImmortality", settings._goodIconImmortality);
    r.String("_goodIconBattlePassKey", settings._goodIconBattlePassKey);
    r.String("_goodSpineStar", settings._goodSpineStar);
    r.String("_goodSpineDiamond", settings._goodSpineDiamond);
    r.String("_goodSpineHeart", settings._goodSpineHeart);
    r.String("_fontIconDiamond", settings._fontIconDiamond);
    r.String("_fontIconVideo", settings._fontIconVideo);
    return settings;
}

GoodsBalansSettingsSO ParseGoodsBalansSettings(std::string_view json, std::string_view origin) {
    // The start is DefaultGoodsBalans and not a plain GoodsBalansSettingsSO, whose four offer
    // lists are empty.
    GoodsBalansSettingsSO settings = EconomySettings::DefaultGoodsBalans();
    std::optional<Json> root = ParseObject(json, origin);
    if (!root) return settings;
    Reader r(*root, origin);
    r.Goods("_cleanupPrice", settings._cleanupPrice);
    r.Goods("_addSlotPrice", settings._addSlotPrice);
    // Each undo price is read on its own, so an object with only _lastTilePrice keeps the built-in
    // _randomTilePrice.
    if (const Json* undo = r.Object("_undoPrice")) {
        Reader u(*undo, origin);
        u.Goods("_lastTilePrice", settings._undoPrice._lastTilePrice);
        u.Goods("_randomTilePrice", settings._undoPrice._randomTilePrice);
    }
    r.Offers("_undoBalans", settings._undoBalans);
    r.Offers("_hintBalans", settings._hintBalans);
    r.Offers("_randBalans", settings._randBalans);
    r.Offers("_drop3Balans", settings._drop3Balans);
    r.Goods("_moreLives", settings._moreLives);
    r.Goods("_addSlotPriceLevelStart", settings._addSlotPriceLevelStart);
    return settings;
}

std::shared_ptr<ProfileSettingsSO> LoadProfileSettings(const std::string& path) {
    std::optional<std::string> text = ReadFile(path);
    // The result is never null, and the path doubles as the origin named in log lines.
    return std::make_shared<ProfileSettingsSO>(text ? ParseProfileSettings(*text, path) : ProfileSettingsSO());
}

std::shared_ptr<GoodsBalansSettingsSO> LoadGoodsBalansSettings(const std::string& path) {
    std::optional<std::string> text = ReadFile(path);
    // An unreadable file falls back to the same defaults as text that fails to parse, so both
    // cases give equal settings.
    return std::make_shared<GoodsBalansSettingsSO>(text ? ParseGoodsBalansSettings(*text, path)
                                                        : EconomySettings::DefaultGoodsBalans());
}

}  // namespace qb
