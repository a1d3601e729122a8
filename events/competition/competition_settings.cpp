/*
 * Reads the competition settings from JSON, checks them and holds the installed result for the
 * rest of the program. Load parses a file and passes it to CompetitionAssets::FromJson, which
 * builds the long, short, player and bot gain settings through small typed readers. A failed check
 * throws with the source name in its text, and Load turns that into an empty set of assets.
 * Install then puts a set into one shared store, whose getters give out plain pointers that are
 * null while nothing is installed.
 */
#include "events/competition/competition_settings.h"

#include "core/base/errors.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "core/random/rand.h"

namespace qb {
namespace {

constexpr const char* kTag = "Competition";
using ojson = nlohmann::ordered_json;

// Marked noreturn so that readers with a return value may end in this call.
[[noreturn]] void Bad(const std::string& source, const std::string& what) {
    throw FormatException(source + ": " + what);
}

// The result refers into j and is valid only while j lives. Checking first gives an error that
// names the source and the missing member.
const ojson& Member(const ojson& j, const char* name, const std::string& source) {
    if (!j.is_object() || !j.contains(name)) Bad(source, std::string("missing \"") + name + "\"");
    return j.at(name);
}

// Reads 64 bits before narrowing, so 3000000000 is refused instead of wrapping into a wrong int. A
// value written as 5.0 is refused too, because the parser stores it as a floating-point number.
int Int(const ojson& j, const char* name, const std::string& source) {
    const ojson& v = Member(j, name, source);
    if (!v.is_number_integer()) Bad(source, std::string("\"") + name + "\" is not an integer");
    const auto value = v.get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) Bad(source, std::string("\"") + name + "\" is out of range");
    return static_cast<int>(value);
}

// Whole numbers are accepted as well: 5 is read as 5.0.
float Float(const ojson& j, const char* name, const std::string& source) {
    const ojson& v = Member(j, name, source);
    if (!v.is_number()) Bad(source, std::string("\"") + name + "\" is not a number");
    return v.get<float>();
}

// Takes an exact English name or a number from 0 to 6. The position in the table is cast to
// DayOfWeek, so the table must keep the enum's order: "Monday" and 1 give the same day.
DayOfWeek Day(const ojson& v, const std::string& source) {
    static const char* kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    if (v.is_string())
        for (int i = 0; i < 7; ++i)
            if (v.get<std::string>() == kNames[i]) return static_cast<DayOfWeek>(i);
    if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 6) return static_cast<DayOfWeek>(v.get<int>());
    Bad(source, "bad day of the week " + v.dump());
}

// The inverse of PresentName. Names must match exactly, including case; a new chest has to be
// entered in both tables.
PresentType Present(const std::string& name, const std::string& source) {
    static const std::pair<const char*, PresentType> kNames[] = {
        {"None", PresentType::None},       {"Giftbox", PresentType::Giftbox}, {"Chest_1", PresentType::Chest_1},
        {"Chest_2", PresentType::Chest_2}, {"Chest_3", PresentType::Chest_3}, {"Chest_4", PresentType::Chest_4},
        {"Chest_5", PresentType::Chest_5}, {"Chest_6", PresentType::Chest_6}, {"Chest_7", PresentType::Chest_7}};
    for (const auto& [n, t] : kNames)
        if (name == n) return t;
    Bad(source, "unknown chest \"" + name + "\"");
}

const char* PresentName(PresentType type) {
    static const char* kNames[] = {"None", "Giftbox", "Chest_1", "Chest_2", "Chest_3",
                                   "Chest_4", "Chest_5", "Chest_6", "Chest_7"};
    // The enum value is the index into the table, so the names must stand in the enum's order. A
    // value outside the table is written as "None".
    const int i = static_cast<int>(type);
    return i >= 0 && i < 9 ? kNames[i] : "None";
}

// Comparing a JSON value that is not a string with a text yields false, so numbers or null end in
// the error as well.
eCompetitionItemType ReadItemType(const ojson& v, const std::string& source) {
    if (v == "Stars") return eCompetitionItemType::Stars;
    if (v == "Tiles") return eCompetitionItemType::Tiles;
    Bad(source, "bad item type " + v.dump());
}

// A goods list: [{"type": "Coins", "amount": 100}, ...].
std::vector<WithGoodsItem> Goods(const ojson& list, const std::string& source) {
    if (!list.is_array()) Bad(source, "a reward is not a list");
    std::vector<WithGoodsItem> goods;
    for (const ojson& item : list) {
        const ojson& type = Member(item, "type", source);
        if (!type.is_string()) Bad(source, "a reward's type is not a text");
        try {
            // An ArgumentException raised while the item is built is passed on through Bad, so the
            // message names the source.
            goods.emplace_back(type.get<std::string>(), static_cast<double>(Int(item, "amount", source)));
        } catch (const ArgumentException& e) {
            Bad(source, e.what());
        }
    }
    return goods;
}

// The outer list holds variants and each entry is a goods list of its own. An empty outer list is
// accepted.
ChestRewardSets RewardSets(const ojson& sets, const std::string& source) {
    if (!sets.is_array()) Bad(source, "reward variants are not a list");
    ChestRewardSets list;
    for (const ojson& set : sets) list.push_back(Goods(set, source));
    return list;
}

ojson GoodsJson(const std::vector<WithGoodsItem>& goods) {
    ojson list = ojson::array();
    for (const WithGoodsItem& g : goods) {
        std::string kind = WithGoodsItem::KindName(g.priceType());
        constexpr std::string_view suffix = "Component";
        // Cuts the suffix to get back the short names used in the settings: "CoinsComponent"
        // becomes "Coins". A kind that is nothing but the suffix is left whole, so the type is not
        // emptied.
        if (kind.size() > suffix.size() && kind.compare(kind.size() - suffix.size(), suffix.size(), suffix) == 0)
            kind.resize(kind.size() - suffix.size());
        list.push_back({{"type", kind}, {"amount", g.Amount()}});
    }
    return list;
}

// Fills the part that long and short competitions share. The lists are appended to, so the object
// passed in must be fresh.
void ReadKind(const ojson& j, CompetitionKindSO& so, const std::string& source) {
    so._playersCount = Int(j, "PlayersCount", source);
    so._minLevelToStart = Int(j, "MinLevelToStart", source);
    const ojson& coefficients = Member(j, "PlayersScoreCoefficients", source);
    if (!coefficients.is_array()) Bad(source, "\"PlayersScoreCoefficients\" is not a list");
    for (const ojson& c : coefficients) {
        if (!c.is_number()) Bad(source, "a score coefficient is not a number");
        so._playersScoreCoefficients.push_back(c.get<float>());
    }
    const ojson& variants = Member(j, "Competitions", source);
    // An empty list is refused as well as a missing one, so loaded settings have at least one
    // variant.
    if (!variants.is_array() || variants.empty()) Bad(source, "\"Competitions\" needs at least one variant");
    for (const ojson& v : variants) so._settings.push_back(CompetitionSettings::FromJson(v, source));
    const ojson& chests = Member(j, "ChestsByRank", source);
    if (!chests.is_object()) Bad(source, "\"ChestsByRank\" is not an object");
    // The ordered JSON type keeps the entries in file order, and ChestByRank depends on that
    // order.
    for (const auto& [key, value] : chests.items()) {
        int rank = 0;
        try {
            std::size_t used = 0;
            rank = std::stoi(key, &used);
            // std::stoi stops at the first character that does not fit, so "3rd" would pass as 3.
            // Comparing the used length refuses it, and the catch below gives this case and stoi's
            // own errors the same message.
            if (used != key.size()) throw std::invalid_argument(key);
        } catch (const std::exception&) {
            Bad(source, "chest rank \"" + key + "\" is not a number");
        }
        if (!value.is_string()) Bad(source, "chest of rank " + key + " is not a text");
        so._chestsByRank.emplace_back(rank, Present(value.get<std::string>(), source));
    }
    // Must come before the next check, where a negative count cast to size_t would become huge.
    if (so._playersCount < 1) Bad(source, "\"PlayersCount\" must be at least 1");
    // The real player needs no coefficient, hence the 1: with 10 players, 9 entries are enough and
    // 8 are refused. Extra entries are allowed.
    if (so._playersScoreCoefficients.size() + 1 < static_cast<std::size_t>(so._playersCount))
        Bad(source, "\"PlayersScoreCoefficients\" needs one entry per bot");
}

// The single storage behind CompetitionSettingsStore. It is created on first use, with no settings
// in it.
CompetitionAssets& Installed() {
    static CompetitionAssets assets;
    return assets;
}

}  // namespace

const char* ToString(eCompetitionItemType type) { return type == eCompetitionItemType::Tiles ? "Tiles" : "Stars"; }

// A key is the first rank that no longer gets its chest. With keys 1, 3 and 10, rank 0 gets the
// first chest, ranks 1 and 2 the second, 3 to 9 the third, and rank 10 gets None. The first larger
// key wins and nothing sorts the table, so the keys have to be listed in ascending order.
PresentType ChestByRank(const ChestsByRank& table, int rank) {
    for (const auto& [key, chest] : table)
        if (key > rank) return chest;
    return PresentType::None;
}

// Reads one variant. The members are required except for Rewards, and an error leaves no half-read
// object behind, since the shared pointer is returned at the very end.
std::shared_ptr<CompetitionSettings> CompetitionSettings::FromJson(const ojson& j, const std::string& source) {
    auto s = std::make_shared<CompetitionSettings>();
    s->_settingId = Int(j, "SettingId", source);
    s->_itemType = ReadItemType(Member(j, "ItemType", source), source);
    s->_levelsPerTimeUnitInit = Int(j, "LevelsPerTimeUnitInit", source);
    s->_levelsPerTimeUnitMin = Int(j, "LevelsPerTimeUnitMin", source);
    s->_levelsPerTimeUnitMax = Int(j, "LevelsPerTimeUnitMax", source);
    s->_stepPercent = Float(j, "StepPercent", source);
    s->_averageShiftPercent = Float(j, "AverageShiftPercent", source);
    // A maximum below the minimum would fail every clamp later, mid-creation: refuse it here.
    if (s->_levelsPerTimeUnitMax < s->_levelsPerTimeUnitMin)
        Bad(source, "variant " + std::to_string(s->_settingId) + ": LevelsPerTimeUnitMax is below LevelsPerTimeUnitMin");
    // Without this member the variant simply has no rewards by chest.
    if (j.contains("Rewards")) {
        const ojson& rewards = j.at("Rewards");
        if (!rewards.is_object()) Bad(source, "\"Rewards\" is not an object");
        for (const auto& [chest, sets] : rewards.items()) s->_rewards[Present(chest, source)] = RewardSets(sets, source);
    }
    return s;
}

// Writes the member names that FromJson reads, so the two must change together. Rewards is written
// even when it is empty.
ojson CompetitionSettings::ToJson() const {
    ojson rewards = ojson::object();
    for (const auto& [chest, sets] : _rewards) {
        ojson list = ojson::array();
        for (const auto& set : sets) list.push_back(GoodsJson(set));
        rewards[PresentName(chest)] = list;
    }
    return ojson{{"SettingId", _settingId},
                 {"ItemType", ToString(_itemType)},
                 {"LevelsPerTimeUnitInit", _levelsPerTimeUnitInit},
                 {"LevelsPerTimeUnitMin", _levelsPerTimeUnitMin},
                 {"LevelsPerTimeUnitMax", _levelsPerTimeUnitMax},
                 {"StepPercent", _stepPercent},
                 {"AverageShiftPercent", _averageShiftPercent},
                 {"Rewards", rewards}};
}

std::optional<std::vector<WithGoodsItem>> ShortCompetitionSettingsSO::GetStartReward(Rand& rand) const {
    // No start presents means no reward, and no random number is drawn.
    if (_startPresents.empty()) return std::nullopt;
    // The index must stay below size(), so this counts on Rand::Int leaving out its upper bound:
    // three sets need 0, 1 or 2.
    return _startPresents[static_cast<std::size_t>(rand.Int(0, static_cast<int>(_startPresents.size())))];
}

// The id "user_self" is answered before the list is searched, so a listed player with that id
// would not be found. For other ids the first match wins, and an unknown id gives nullopt. The
// result is a copy, independent of the settings.
std::optional<PlayerInfo> IPlayersInfoSettings::GetPlayerInfo(const std::string& id) const {
    if (id == "user_self") {
        PlayerInfo self;
        self.First = "You";
        self.Icon = 12;
        return self;
    }
    for (const PlayerInfo& p : Players())
        if (p.Id == id) return p;
    return std::nullopt;
}

// The long, short, player and gain sections are required. Any error leaves by exception and
// discards the sections read before it, so a caller gets a full set or none.
CompetitionAssets CompetitionAssets::FromJson(const ojson& j, const std::string& source) {
    CompetitionAssets a;
    {
        const ojson& l = Member(j, "CompetitionSettings", source);
        auto so = std::make_shared<CompetitionSettingsSO>();
        // The label added to the source tells the two kinds apart in error messages, as both use
        // the same member names.
        ReadKind(l, *so, source + " (long)");
        so->_startDay = Day(Member(l, "StartDay", source), source);
        so->_lengthInDays = Int(l, "LengthInDays", source);
        so->_startPeriodInDays = Int(l, "StartPeriodInDays", source);
        // Optional; entries that are not integers are passed over without an error.
        if (l.contains("HoursToUpdateScores"))
            for (const ojson& h : l.at("HoursToUpdateScores"))
                if (h.is_number_integer()) so->_hoursToUpdateScores.push_back(h.get<int>());
        const ojson& ns = Member(l, "NeedShowGetItemsAfterWin", source);
        if (!ns.is_boolean()) Bad(source, "\"NeedShowGetItemsAfterWin\" is not a boolean");
        so->NeedShowGetItemsAfterWinValue = ns.get<bool>();
        a.longSettings = so;
    }
    {
        const ojson& s = Member(j, "ShortCompetitionSettings", source);
        auto so = std::make_shared<ShortCompetitionSettingsSO>();
        ReadKind(s, *so, source + " (short)");
        const ojson& days = Member(s, "StartDays", source);
        if (!days.is_array()) Bad(source, "\"StartDays\" is not a list");
        for (const ojson& d : days) so->_startDays.push_back(Day(d, source));
        so->_lengthInMinutes = Int(s, "LengthInMinutes", source);
        // Refuses zero and negative lengths, so a loaded short competition lasts at least one
        // minute.
        if (so->_lengthInMinutes < 1) Bad(source, "\"LengthInMinutes\" must be at least 1");
        if (s.contains("StartPresents")) so->_startPresents = RewardSets(s.at("StartPresents"), source);
        a.shortSettings = so;
    }
    {
        const ojson& p = Member(j, "PlayersInfoSettings", source);
        auto so = std::make_shared<PlayersInfoSettingsSO>();
        for (const ojson& e : Member(p, "Players", source)) {
            PlayerInfo info;
            const ojson& id = Member(e, "Id", source);
            if (!id.is_string()) Bad(source, "a player's id is not a text");
            info.Id = id.get<std::string>();
            // A missing name or address becomes an empty text. A member that is present with
            // another type makes the JSON library throw, which also ends the load.
            info.First = e.value("First", std::string());
            info.Last = e.value("Last", std::string());
            info.Url = e.value("Url", std::string());
            info.Icon = e.contains("Icon") ? Int(e, "Icon", source) : 0;
            so->_players.push_back(std::move(info));
        }
        // An icon that is not a text becomes an empty entry instead of being skipped, so the icons
        // after it keep their positions.
        for (const ojson& icon : Member(p, "PlayersIcons", source))
            so->_playersIcons.push_back(icon.is_string() ? icon.get<std::string>() : std::string());
        a.players = so;
    }
    {
        const ojson& g = Member(j, "BotLevelGainSettings", source);
        auto so = std::make_shared<BotLevelGainSettingsSO>();
        for (const auto& [type, range] : Member(g, "GainByItemType", source).items()) {
            BotGainRange r{Int(range, "Min", source), Int(range, "Max", source)};
            // Equal bounds are allowed and describe a fixed gain.
            if (r.Max < r.Min) Bad(source, "gain range of " + type + " has its maximum below its minimum");
            // The key is wrapped as a JSON value so that the same reader checks it; an unknown
            // item type is refused.
            so->_gainByItemType[ReadItemType(ojson(type), source)] = r;
        }
        a.gains = so;
    }
    return a;
}

// Errors in reading, parsing or checking do not reach the caller. They are logged, and the
// returned assets hold null pointers, which users such as UpdateBotsScores have to test for.
CompetitionAssets CompetitionAssets::Load(const std::string& path) {
    try {
        return FromJson(JsonReader::ParseOrdered(JsonReader::ReadFile(path), path), path);
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string("competition settings unusable, no competition starts: ") + e.what());
        return {};
    }
}

// Replaces the whole set at once. The store gives up its share in the old settings, so plain
// pointers fetched earlier may dangle afterwards; fetch them again after Install or Reset.
void CompetitionSettingsStore::Install(CompetitionAssets assets) { Installed() = std::move(assets); }
void CompetitionSettingsStore::Reset() { Installed() = {}; }
// Refers to the store itself, not to a snapshot: a later Install or Reset shows through it.
const CompetitionAssets& CompetitionSettingsStore::Get() { return Installed(); }
// Like the getters below, returns a plain pointer that the store keeps alive and the caller must
// not delete. It is null until settings with this section are installed.
const ICompetitionCommonSettings* CompetitionSettingsStore::Long() { return Installed().longSettings.get(); }
const IShortCompetitionCommonSettings* CompetitionSettingsStore::Short() { return Installed().shortSettings.get(); }
const IPlayersInfoSettings* CompetitionSettingsStore::Players() { return Installed().players.get(); }
const IBotLevelGainSettings* CompetitionSettingsStore::Gains() { return Installed().gains.get(); }

}  // namespace qb
