/*
 * Turns settings and layout JSON into checked data, deals a layout, and works out what each of its
 * tiles holds. Both parsers build into local values first: a bad layout yields none, while a bad
 * section of the settings leaves the built-in section in place. SelectLevel changes the settings
 * object, because the undealt pool and the last dealt name live there. FillLevel takes the parsed
 * tiles with the settings and returns goods, ad counts and question marks. Overlap decides
 * covering both there and in TopStates, and the result depends on child order, so the tile list
 * must keep its order between calls.
 */
#include "economy/minigame/level_win_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>

#include <nlohmann/json.hpp>

#include "core/base/log.h"
#include "core/random/rand.h"

namespace qb {
namespace {

constexpr const char* kTag = "LevelWinMiniGame";
using Json = nlohmann::json;
using K = WithGoodsItem::GoodsItemType;
using LevelType = LevelWinUISettingsSO::LevelType;

// Gives none unless KindOf knows the kind, the kind is not Free, and the amount is a whole number
// from 1 to INT32_MAX. An amount written as 5.0 is a float in JSON and is refused too.
std::optional<WithGoodsItem> ReadGoods(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto type = j.find("_priceType");
    auto amount = j.find("_priceAmount");
    if (type == j.end() || !type->is_string() || amount == j.end() || !amount->is_number_integer()) return std::nullopt;
    std::optional<K> kind = WithGoodsItem::KindOf(type->get<std::string>());
    // Read as 64 bits so that an amount such as 3000000000 is seen as too large instead of being
    // cut down before the range test.
    const std::int64_t n = amount->get<std::int64_t>();
    if (!kind || *kind == K::Free || n <= 0 || n > INT32_MAX) return std::nullopt;
    return WithGoodsItem(*kind, static_cast<int>(n));
}

/// A weighted list with a positive total; none when any entry is bad.
std::optional<std::vector<LevelWinTileDef::WeightedReward>> ReadWeighted(const Json& j) {
    // An empty array passes and gives an empty list, which differs from none: a tile takes it as
    // having no fixed goods, while the settings refuse it for a reward level.
    if (!j.is_array()) return std::nullopt;
    std::vector<LevelWinTileDef::WeightedReward> list;
    std::int64_t total = 0;
    for (const Json& e : j) {
        if (!e.is_object() || !e.contains("_reward")) return std::nullopt;
        std::optional<WithGoodsItem> goods = ReadGoods(e["_reward"]);
        // A missing weight counts as 100. The range 0 to 1000000 is checked on the 64-bit value,
        // so the later read as int loses nothing. A weight of 0 is allowed and keeps the entry in
        // the list with no share of the total.
        const Json weight = e.value("_weight", Json(100));
        if (!goods || !weight.is_number_integer() || weight.get<std::int64_t>() < 0 || weight.get<std::int64_t>() > 1000000)
            return std::nullopt;
        total += weight.get<std::int64_t>();
        list.push_back({weight.get<int>(), *goods});
    }
    if (!list.empty() && total <= 0) return std::nullopt;
    return list;
}

std::optional<LevelType> TypeOf(const Json& j) {
    if (!j.is_string()) return std::nullopt;
    const std::string s = j.get<std::string>();
    if (s == "Simple") return LevelType::Simple;
    if (s == "Hard") return LevelType::Hard;
    if (s == "SuperSimple") return LevelType::SuperSimple;
    return std::nullopt;
}

// Draws one entry in proportion to its weight: with weights 100 and 300 the second has three
// chances in four. The weights vector runs parallel to the list, so the drawn index fits both.
// Negative weights count as 0.
WithGoodsItem Pick(const std::vector<LevelWinTileDef::WeightedReward>& list) {
    std::vector<std::int32_t> weights;
    std::int64_t total = 0;
    for (const auto& e : list) {
        weights.push_back(std::max(e._weight, 0));
        total += std::max(e._weight, 0);
    }
    // PickWeighted is not reached without a positive total; an empty list, or one whose weights
    // are all 0, gives 1 Diamonds.
    if (list.empty() || total <= 0) return WithGoodsItem("Diamonds", 1);
    return list[static_cast<std::size_t>(Rand::PickWeighted(weights))]._reward;
}

// Returns the enum value equal to the position of the matching name, so names must be given in
// enum order, counted from 0 without gaps: "TileFly" at position 2 becomes the value 2. A value
// added in the middle of the enum needs its name added at the same place.
template <class E>
std::optional<E> NamedKind(const Json& j, std::initializer_list<const char*> names) {
    if (!j.is_string()) return std::nullopt;
    int i = 0;
    for (const char* n : names) {
        if (j.get<std::string>() == n) return static_cast<E>(i);
        ++i;
    }
    return std::nullopt;
}

/// The sound and particle maps: an entry names its kind and its clip (with a volume from 0 to 1)
/// or its effect. A bad map is logged and the built-in one stands.
template <class Fail>
void ReadSounds(const Json& json, LevelWinUISettingsSO& s, const Fail& fail) {
    using S = LevelWinUISettingsSO::ILevelWinUISounds;
    using P = LevelWinUISettingsSO::ILevelWinUITileParticles;
    // An absent key keeps the built-in sounds without a log line. A good array replaces the whole
    // map rather than merging into it, so GetSoundSettings gives null for a kind the array leaves
    // out.
    if (json.contains("_soundSettings")) {
        std::vector<std::pair<S, LevelWinUISettingsSO::SoundSettings>> sounds;
        bool ok = json["_soundSettings"].is_array();
        // A value that is not an array is swapped for an empty one: the loop body is skipped and
        // ok stays false.
        for (const Json& e : ok ? json["_soundSettings"] : Json::array()) {
            const std::optional<S> kind =
                e.is_object() ? NamedKind<S>(e.value("sound", Json()), {"TileTap", "TileWrongTap", "TileFly", "TileLanding", "StaFly",
                                                                          "StarLanding", "RewardTextShow"})
                              : std::nullopt;
            // value() throws on anything but an object, so other entries become a null Json here,
            // which then fails the type tests.
            const Json clip = e.is_object() ? e.value("_audioClip", Json()) : Json();
            const Json volume = e.is_object() ? e.value("_volume", Json(1.0)) : Json();
            if (!kind || !clip.is_string() || !volume.is_number() || !(volume.get<float>() >= 0.f && volume.get<float>() <= 1.f)) {
                ok = false;
                break;
            }
            sounds.push_back({*kind, {clip.get<std::string>(), volume.get<float>()}});
        }
        if (ok) s._soundSettings = std::move(sounds);
        else fail("a sound entry is bad");
    }
    if (json.contains("_particleSettings")) {
        std::vector<std::pair<P, std::string>> particles;
        bool ok = json["_particleSettings"].is_array();
        for (const Json& e : ok ? json["_particleSettings"] : Json::array()) {
            const std::optional<P> kind = e.is_object() ? NamedKind<P>(e.value("particle", Json()), {"TileTap", "TileUp"}) : std::nullopt;
            const Json effect = e.is_object() ? e.value("effect", Json()) : Json();
            if (!kind || !effect.is_string()) {
                ok = false;
                break;
            }
            particles.push_back({*kind, effect.get<std::string>()});
        }
        if (ok) s._particleSettings = std::move(particles);
        else fail("a particle entry is bad");
    }
}

}  // namespace

std::optional<LevelWinLayout> LevelWinLayout::FromJson(const Json& json, const std::string& name) {
    const Json* tiles = json.is_object() && json.contains("tiles") ? &json["tiles"] : nullptr;
    if (!tiles || !tiles->is_array() || tiles->empty() || tiles->size() > 64) {
        Log::Error(kTag, "layout " + name + ": no tiles (or more than 64)");
        return std::nullopt;
    }
    LevelWinLayout layout;
    layout.name = name;
    // One size serves every tile of the layout, and tiles are square. It is tested inside the
    // loop, where a size outside 0 to 2000, both ends excluded, refuses the layout.
    const float size = json.value("tileSize", 200.f);
    for (const Json& t : *tiles) {
        LevelWinTileDef def;
        const Json kind = t.is_object() ? t.value("kind", Json("reward")) : Json();
        const Json x = t.is_object() ? t.value("x", Json()) : Json(), y = t.is_object() ? t.value("y", Json()) : Json();
        if (!kind.is_string() || (kind != "reward" && kind != "ads") || !x.is_number() || !y.is_number() ||
            !std::isfinite(x.get<float>()) || !std::isfinite(y.get<float>()) || !(size > 0.f && size < 2000.f)) {
            Log::Error(kTag, "layout " + name + ": a tile without a kind or a position");
            return std::nullopt;
        }
        def.kind = kind == "ads" ? LevelWinTileDef::Kind::Ads : LevelWinTileDef::Kind::Reward;
        def.x = x.get<float>();
        def.y = y.get<float>();
        def.width = def.height = size;
        // An absent key and an empty array both leave fixedRewards empty, so the tile later draws
        // from the reward level for its ad count.
        if (t.contains("fixedRewards")) {
            auto fixed = ReadWeighted(t["fixedRewards"]);
            if (!fixed) {
                Log::Error(kTag, "layout " + name + ": a tile's fixed rewards are bad");
                return std::nullopt;
            }
            def.fixedRewards = std::move(*fixed);
        }
        // Tiles keep the order of the JSON array, because a later tile covers an earlier one.
        layout.tiles.push_back(std::move(def));
    }
    return layout;
}

WithGoodsItem LevelWinUISettingsSO::RewardLevel::PickReward() const { return Pick(_rewards); }

// FromJson starts from these values, so a section it does not replace keeps them. The single
// reward level serves whatever ad count is asked for. No question-mark entries are set, so
// QuestionMarkCount gives 0.
LevelWinUISettingsSO LevelWinUISettingsSO::BuiltIn() {
    using S = ILevelWinUISounds;
    using P = ILevelWinUITileParticles;
    LevelWinUISettingsSO s;
    s._levelIncludeSettings = {{LevelType::Simple, {0, INT_MAX}}};
    s._levels = {{"LW_Pyramid", LevelType::Simple}};
    s._rewards = {RewardLevel{{{100, {K::CoinsComponent, 5}}}}};
    s._soundSettings = {{S::TileTap, {"tile_tap", 1.f}},     {S::TileWrongTap, {"tile_wrong", 1.f}}, {S::TileFly, {"tile_fly", 1.f}},
                        {S::TileLanding, {"tile_land", 1.f}}, {S::StaFly, {"star_fly", 1.f}},         {S::StarLanding, {"star_land", 1.f}},
                        {S::RewardTextShow, {"reward_text", 1.f}}};
    s._particleSettings = {{P::TileTap, "sparks"}, {P::TileUp, "puff"}};
    return s;
}

// The first entry wins if a kind is listed twice. The pointer leads into _soundSettings and must
// not be kept across a change to that vector.
const LevelWinUISettingsSO::SoundSettings* LevelWinUISettingsSO::GetSoundSettings(ILevelWinUISounds sound) const {
    for (const auto& [kind, settings] : _soundSettings)
        if (kind == sound) return &settings;
    return nullptr;
}

const std::string* LevelWinUISettingsSO::GetSoundSettings(ILevelWinUITileParticles particle) const {
    for (const auto& [kind, effect] : _particleSettings)
        if (kind == particle) return &effect;
    return nullptr;
}

LevelWinUISettingsSO LevelWinUISettingsSO::FromJson(const Json& json, std::string_view origin) {
    LevelWinUISettingsSO s = BuiltIn();
    auto fail = [&origin](const std::string& what) { Log::Error(kTag, std::string(origin) + ": " + what + "; the built-in one is used"); };
    if (!json.is_object()) {
        fail("not an object");
        return s;
    }
    // Level windows and layouts go together: a layout's type needs its window.
    bool ok = json.contains("_levelIncludeSettings") && json["_levelIncludeSettings"].is_array() && json.contains("_levels") &&
              json["_levels"].is_array() && !json["_levels"].empty();
    // Collected aside and moved in together below, so a bad layout entry cannot leave new windows
    // beside the old layouts.
    std::vector<std::pair<LevelType, LevelIncludeSettings>> windows;
    std::vector<std::pair<std::string, LevelType>> levels;
    if (ok)
        for (const Json& w : json["_levelIncludeSettings"]) {
            std::optional<LevelType> type = w.is_object() ? TypeOf(w.value("type", Json())) : std::nullopt;
            // Missing bounds open the window: 0 at the start, INT_MAX at the end. The end is
            // exclusive, as CanInclude tests it, so a window from 10 to 20 takes levels 10 to 19.
            const Json from = w.is_object() ? w.value("_fromLevel", Json(0)) : Json(), to = w.is_object() ? w.value("_toLevel", Json(INT_MAX)) : Json();
            if (!type || !from.is_number_integer() || !to.is_number_integer()) {
                ok = false;
                break;
            }
            windows.push_back({*type, {from.get<int>(), to.get<int>()}});
        }
    if (ok)
        for (const Json& l : json["_levels"]) {
            std::optional<LevelType> type = l.is_object() ? TypeOf(l.value("type", Json())) : std::nullopt;
            const Json name = l.is_object() ? l.value("name", Json()) : Json();
            if (!type || !name.is_string() || name.get<std::string>().empty() ||
                name.get<std::string>().find_first_of("/\\.") != std::string::npos) {
                ok = false;
                break;
            }
            levels.push_back({name.get<std::string>(), *type});
        }
    if (ok) {
        s._levelIncludeSettings = std::move(windows);
        s._levels = std::move(levels);
    } else {
        fail("a level window or layout is bad");
    }
    std::vector<RewardLevel> rewards;
    // Unlike the question marks, sounds and particles, this section is required: a missing or
    // empty list is logged as bad and the built-in level stays.
    bool rewardsOk = json.contains("_rewards") && json["_rewards"].is_array() && !json["_rewards"].empty();
    if (rewardsOk)
        for (const Json& r : json["_rewards"]) {
            // An entry's position is its meaning: the first serves an ad count of 0, the second a
            // count of 1. Skipping a bad entry would shift those after it, so one bad entry drops
            // the section.
            auto list = r.is_object() && r.contains("_rewards") ? ReadWeighted(r["_rewards"]) : std::nullopt;
            if (!list || list->empty()) {
                rewardsOk = false;
                break;
            }
            rewards.push_back({std::move(*list)});
        }
    if (rewardsOk) s._rewards = std::move(rewards);
    else fail("a reward level is bad");
    if (json.contains("_questionMarkShowSettings")) {
        std::vector<QuestionMarkSettings> marks;
        bool marksOk = json["_questionMarkShowSettings"].is_array();
        if (marksOk)
            for (const Json& q : json["_questionMarkShowSettings"]) {
                const Json from = q.is_object() ? q.value("fromLevel", Json()) : Json(), count = q.is_object() ? q.value("count", Json()) : Json();
                if (!from.is_number_integer() || !count.is_number_integer() || count.get<int>() < 0 || count.get<int>() > 64) {
                    marksOk = false;
                    break;
                }
                // Entries stay in file order, on which the result of QuestionMarkCount depends.
                marks.push_back({from.get<int>(), count.get<int>()});
            }
        if (marksOk) s._questionMarkShowSettings = std::move(marks);
        else fail("a question-mark entry is bad");
    }
    ReadSounds(json, s, fail);
    return s;
}

// With three levels, n = 1 gives the second and n = 5 the third; a negative n also ends at the
// last one. The pointer leads into _rewards and holds while that vector is unchanged.
const LevelWinUISettingsSO::RewardLevel* LevelWinUISettingsSO::GetRewardsByCountAdsAbove(int n) const {
    if (_rewards.empty()) return nullptr;
    if (n >= 0 && n < static_cast<int>(_rewards.size())) return &_rewards[static_cast<std::size_t>(n)];
    return &_rewards.back();
}

// Deals from a pool that shrinks with each deal and is rebuilt once empty. With A, B and C fitting
// and nothing dealt yet, three calls hand out all three; if C came last, the next pool is A and B.
// While names remain the pool is not filtered again, so L has an effect at a rebuild or when it
// equals the start of a window.
std::string LevelWinUISettingsSO::SelectLevel(int L) {
    for (const auto& [type, window] : _levelIncludeSettings)
        if (window._fromLevel == L) _possibleLevels.reset();  // a new window brings its layouts in at once
    if (!_possibleLevels || _possibleLevels->empty()) {
        std::vector<std::string> pool;
        for (const auto& [name, type] : _levels) {
            // One window of the layout's type that holds L is enough, so several windows may share
            // a type.
            const bool fits = std::any_of(_levelIncludeSettings.begin(), _levelIncludeSettings.end(),
                                          [&](const auto& w) { return w.first == type && w.second.CanInclude(L); });
            if (fits) pool.push_back(name);
        }
        // The layout dealt last waits a turn.
        pool.erase(std::remove(pool.begin(), pool.end(), lastLevel), pool.end());
        _possibleLevels = std::move(pool);
    }
    // Reached when no layout fits L, or when the only one that fits was dealt last. The first
    // listed layout is returned, and lastLevel stays as it was.
    if (_possibleLevels->empty()) {
        Log::Error(kTag, "LevelWin MiniGame SelectLevel(): no level");
        return _levels.empty() ? std::string() : _levels.front().first;
    }
    // Without a global generator the first name left is dealt, so the deals follow the order of
    // _levels.
    const std::size_t k = Rand::HasGlobal() ? static_cast<std::size_t>(Rand::global().Int(static_cast<int>(_possibleLevels->size())))
                                            : 0;
    // Copied out before the erase, which would invalidate a reference into the pool.
    std::string chosen = (*_possibleLevels)[k];
    _possibleLevels->erase(_possibleLevels->begin() + static_cast<std::ptrdiff_t>(k));
    lastLevel = chosen;
    return chosen;
}

// The last matching entry in list order wins, not the one with the highest fromLevel, so entries
// should run upward. With {5, 2} then {10, 3}, level 7 gives 2 and level 12 gives 3; in the
// opposite order level 12 would give 2.
int LevelWinUISettingsSO::QuestionMarkCount(int L) const {
    int q = 0;
    for (const QuestionMarkSettings& s : _questionMarkShowSettings)
        if (s.fromLevel <= L) q = s.count;
    return q;
}

namespace level_win {

// The factor 0.45 is half of 90 %, applied to both sizes: two tiles 200 wide overlap in x while
// their centres are at most 180 apart. Both axes must overlap.
bool Overlap(const LevelWinTileDef& a, const LevelWinTileDef& b) {
    return std::fabs(a.x - b.x) <= 0.45f * (a.width + b.width) && std::fabs(a.y - b.y) <= 0.45f * (a.height + b.height);
}

// Works on tile numbers counted from the top and turns the result back into child order at the
// end. Goods are drawn through Pick; rand decides how many question marks there are and where they
// go.
std::vector<FilledTile> FillLevel(const std::vector<LevelWinTileDef>& tiles, const LevelWinUISettingsSO& settings, int L,
                                  Rand& rand) {
    const int n = static_cast<int>(tiles.size());
    // Tile numbers: 0 is the last child (on top); a lower number lies above a higher one.
    auto at = [&](int k) -> const LevelWinTileDef& { return tiles[static_cast<std::size_t>(n - 1 - k)]; };
    // For each number, the lower-lying tiles it overlaps, even when another tile lies between
    // them. Since j starts at i + 1, covers run from lower to higher numbers and cannot form a
    // cycle.
    std::vector<std::set<int>> under(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (Overlap(at(i), at(j))) under[i].insert(j);
    // Drops a cover that also runs through a tile in between. If 0 overlaps 1 and 2, and 1
    // overlaps 2, direct[0] keeps just 1. The copy is needed because under must stay whole while
    // it is being walked.
    std::vector<std::set<int>> direct = under;
    for (int k = 0; k < n; ++k)
        for (int i : under[k])
            for (int j : under[i]) direct[k].erase(j);
    // Counts flow down the direct covers. Ascending order makes ads[k] final before it is passed
    // on, as covers of k have lower numbers. In the stack 0, 1, 2 with an ad at 0, tiles 1 and 2
    // both get 1; with the dropped cover from 0 to 2 still there, tile 2 would get 2.
    std::vector<int> ads(static_cast<std::size_t>(n), 0);
    for (int k = 0; k < n; ++k) {
        const int c = ads[k] + (at(k).kind == LevelWinTileDef::Kind::Ads ? 1 : 0);
        for (int j : direct[k]) ads[j] += c;
    }
    std::vector<FilledTile> byNumber(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) byNumber[k].countAdsAbove = ads[k];
    // A fixed list outranks the ad count. Settings without reward levels give 1 Diamonds.
    auto rewardFor = [&](int k) {
        if (!at(k).fixedRewards.empty()) return Pick(at(k).fixedRewards);
        const LevelWinUISettingsSO::RewardLevel* level = settings.GetRewardsByCountAdsAbove(ads[k]);
        return level ? level->PickReward() : WithGoodsItem("Diamonds", 1);
    };
    // Ads tiles are left out, so their reward stays unset. Numbers are added in ascending order,
    // so the search below finds the topmost reward tile with an ad count of 0.
    std::vector<int> candidates;
    for (int k = 0; k < n; ++k)
        if (at(k).kind == LevelWinTileDef::Kind::Reward) candidates.push_back(k);
    // The first tile free of ads is always a plain reward: it never turns into a question mark.
    auto free = std::find_if(candidates.begin(), candidates.end(), [&](int k) { return ads[k] == 0; });
    if (free != candidates.end()) {
        byNumber[*free].reward = rewardFor(*free);
        candidates.erase(free);
    }
    for (int k : candidates) byNumber[k].reward = rewardFor(k);
    const int q = settings.QuestionMarkCount(L);
    // A count of 0 or 1 gives no marks. The upper bound is q - 1, so a count of 3 asks for at most
    // 2.
    const int marks = q > 1 ? rand.Int(0, q - 1) : 0;
    for (int m = 0; m < marks && !candidates.empty(); ++m) {
        const std::size_t pick = static_cast<std::size_t>(rand.Int(static_cast<int>(candidates.size())));
        const int k = candidates[pick];
        // Removing the picked tile keeps it from being marked twice; the loop ends early when no
        // candidates are left.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        // A marked tile draws again, and this draw replaces the goods it got above.
        byNumber[k].reward = rewardFor(k);
        byNumber[k].questionMark = true;
    }
    std::vector<FilledTile> out(static_cast<std::size_t>(n));
    // Number 0 goes to the last place: with three tiles, numbers 0, 1, 2 land at indices 2, 1, 0.
    for (int k = 0; k < n; ++k) out[static_cast<std::size_t>(n - 1 - k)] = byNumber[k];
    return out;
}

// The vector active needs an entry for each tile. An inactive tile is reported as not on top and
// covers nothing, so clearing a tile's entry can bring those beneath it to the top.
std::vector<bool> TopStates(const std::vector<LevelWinTileDef>& tiles, const std::vector<bool>& active) {
    std::vector<bool> top(tiles.size(), false);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (!active[i]) continue;
        bool covered = false;
        for (std::size_t j = i + 1; j < tiles.size() && !covered; ++j) covered = active[j] && Overlap(tiles[i], tiles[j]);
        top[i] = !covered;
    }
    return top;
}

// Centres the box around the tile centres, not their average, so a crowded side does not pull the
// layout over. The scale is returned and not applied to the positions or sizes.
float AlignAndScale(std::vector<LevelWinTileDef>& tiles, float holderWidth, float holderHeight) {
    if (tiles.empty()) return 1.f;
    float minX = tiles[0].x, maxX = tiles[0].x, minY = tiles[0].y, maxY = tiles[0].y;
    for (const auto& t : tiles) {
        minX = std::min(minX, t.x);
        maxX = std::max(maxX, t.x);
        minY = std::min(minY, t.y);
        maxY = std::max(maxY, t.y);
    }
    const float cx = (minX + maxX) / 2.f, cy = (minY + maxY) / 2.f;
    for (auto& t : tiles) {
        t.x -= cx;
        t.y -= cy;
    }
    // The first tile's size stands for all, which holds for layouts from FromJson. Half a tile
    // sticks out past the outermost centres on each side, hence dx + w.
    const float w = tiles[0].width, h = tiles[0].height;
    const float dx = maxX - minX, dy = maxY - minY;
    // The longer side of the layout picks the holder side to fit. Centres spanning 400 by 200 with
    // tiles of 200 make 600 by 400, so a holder 900 wide gives 1.5, which is clamped to 1.4.
    float s = dx + w > dy + h ? holderWidth / (dx + w) : holderHeight / (dy + h);
    // Catches a division by zero, which needs tiles of size 0 on a single spot.
    if (!std::isfinite(s)) s = 1.f;
    return std::clamp(s, 0.f, 1.4f);
}

// Turns about the origin, so the layout stays centred if AlignAndScale ran first. One quarter
// takes (100, 0) to (0, -100). Widths and heights are not swapped, which makes no difference for
// square tiles.
void Rotate(std::vector<LevelWinTileDef>& tiles, int quarter) {
    const float a = -90.f * static_cast<float>(quarter) * std::numbers::pi_v<float> / 180.f;
    // Rounding gives exactly -1, 0 or 1, so repeated turns do not let positions drift.
    const float c = std::round(std::cos(a)), s = std::round(std::sin(a));
    for (auto& t : tiles) {
        const float x = t.x, y = t.y;
        t.x = x * c - y * s;
        t.y = x * s + y * c;
    }
}

}  // namespace level_win
}  // namespace qb
