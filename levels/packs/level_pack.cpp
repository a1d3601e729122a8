/*
 * Maps level numbers of any size onto a finite list of level assets and loads those assets on
 * demand. LevelPacksSO builds the packs from JSON, with one loader shared by their entries. A pack
 * turns a one-based number into a list position and a repetition count, and the
 * AssetReferenceLevel found there reads its file when LoadLevel is first called. A malformed pack
 * list throws, whereas an unreadable or malformed level asset is logged and comes back as null.
 */
#include "levels/packs/level_pack.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/base/format.h"
#include "core/base/asset_root.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "levels/balance/level_design_mode.h"
#include "levels/balance/level_tuning.h"

namespace qb {
namespace {

constexpr const char* kTag = "LevelPack";

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

// ---- loading ------------------------------------------------------------------------------

std::string FileLevelLoader::DefaultFolder() { return AssetRoot::Join("levels"); }

std::shared_ptr<Level> FileLevelLoader::LoadLevel(const std::string& identifier) {
    const std::string path = folder_ + "/" + identifier + ".json";
    std::string text;
    try {
        text = JsonReader::ReadFile(path, Level::AssetLimits());  // an oversized file is never read
    } catch (const Exception& e) {
        Log::Error(kTag, std::string("cannot read level asset ") + e.what());
        return nullptr;
    }
    try {
        return std::shared_ptr<Level>(Level::FromJson(text));
    } catch (const Exception& e) {
        Log::Error(kTag, "bad level asset " + path + ": " + e.what());
        return nullptr;
    }
}

Level* AssetReferenceLevel::LoadLevel() {
    // A failed load leaves loaded_ empty, so the next call tries again; a success is reused. The
    // returned pointer is owned by this reference and is null after a failure.
    if (!loaded_ && loader_) loaded_ = loader_->LoadLevel(identifier_);
    return loaded_.get();
}

std::unique_ptr<ILevelReference> AssetReferenceLevel::RuntimeReference() {
    return std::make_unique<LevelRuntimeReference>(this);
}

// ---- LevelPackSO --------------------------------------------------------------------------

int LevelPackSO::LastLevelIndex() const {
    const int count = _levels.Count();
    // Zero means no limit of its own, and a limit beyond the list is cut to the list: 50 with 30
    // levels gives 30.
    return _lastPlayableLevel != 0 ? std::min(_lastPlayableLevel, count) : count;
}

bool LevelPackSO::Editor_Contain(const ILevel&) const {
    throw NotImplementedException("The method or operation is not implemented.");
}
ILevel* LevelPackSO::Editor_GetLevelByName(const std::string&) {
    throw NotImplementedException("The method or operation is not implemented.");
}

namespace {

// A repetition that does not fit an int belongs to no level a player can reach.
int RepetitionOf(std::int64_t rounds, int index) {
    if (rounds < std::numeric_limits<int>::min() || rounds > std::numeric_limits<int>::max())
        throw LevelPositionOutOfRangeException(Format("level number {0} repeats the pack too often to map", index));
    return static_cast<int>(rounds);
}

}  // namespace

// The sums run in 64 bits: any int number (a designer's "--levelindex -2147483648") and any
// stored range stay exact.
int LevelPackSO::Wrap(int i, int first, int last, int& rounds) {
    if (i < first) {
        rounds = 0;
        return i;
    }
    // Needs last >= first, which GetIndexWithLoop checks, or the period could be zero. With first
    // 11 and last 30 the period is 20: number 30 stays 30, 31 becomes 11 in round 1, and 55
    // becomes 55 - 2 * 20 = 15 in round 2.
    const std::int64_t period = std::int64_t{last} - first + 1;
    const std::int64_t r = (std::int64_t{i} - first) / period;
    rounds = RepetitionOf(r, i);
    return static_cast<int>(i - r * period);
}

int LevelPackSO::GetIndexWithLoop(int index, bool wrap, int& repetition) const {
    const int count = _levels.Count();
    const int first = _firstRepeatableLevel, last = _lastPlayableLevel;
    // The repeat range applies only when it is set, ordered and ends within the list; otherwise
    // the whole list repeats.
    if (wrap && last != 0 && count >= last && last >= first) return Wrap(index, first, last, repetition);
    if (count == 0) throw EmptyLevelPackException(Format("level pack '{0}' has no levels", name_));
    // Counting from zero keeps the last level in its own cycle: with 30 levels, number 30 gives
    // position 30 and repetition 0, while 31 gives position 1 and repetition 1.
    const std::int64_t previous = std::int64_t{index} - 1;
    repetition = RepetitionOf(previous / count, index);
    return static_cast<int>(previous % count + 1);
}

AssetReferenceLevel& LevelPackSO::GetLevelAtIndexWithLoop(int indexOneBased, bool wrap, int& repetition) {
    const int count = _levels.Count();
    if (count == 0) throw EmptyLevelPackException(Format("level pack '{0}' has no levels", name_));
    int position = GetIndexWithLoop(indexOneBased, wrap, repetition);
    if (position == count) position = 0;  // the last level of a cycle is entry 0
    // The remainder keeps its sign, so negative numbers can arrive here: with 30 levels, -4 gives
    // -5 % 30 + 1 = -4 and throws, while 0 gives position 0 and is accepted.
    if (position < 0 || position >= count)
        throw LevelPositionOutOfRangeException(
            Format("level number {0} of pack '{1}' maps to position {2}, outside 0..{3}", indexOneBased, name_, position,
                   count - 1));
    return *_levels[position];
}

// Cycles through the whole list whatever the repeat range says, and drops the repetition.
std::unique_ptr<ILevelReference> LevelPackSO::GetLevelAtIndex(int indexOneBased) {
    int repetition = 0;
    return GetLevelAtIndexWithLoop(indexOneBased, false, repetition).RuntimeReference();
}

std::unique_ptr<ILevelReference> LevelPackSO::GetLevelAtIndex(int indexOneBased, int& repetition) {
    return GetLevelAtIndexWithLoop(indexOneBased, !IsLevelDesignMode(), repetition).RuntimeReference();
}

// ---- LevelPacksSO -------------------------------------------------------------------------

std::unique_ptr<LevelPacksSO> LevelPacksSO::FromJson(const std::string& text, std::shared_ptr<ILevelAssetLoader> loader) {
    const nlohmann::json j = JsonReader::Parse(text, "level pack list");
    if (!j.is_object() || !j.contains("packs") || !j.at("packs").is_array())
        throw FormatException("bad level pack list: no \"packs\" array");
    auto packs = std::make_unique<LevelPacksSO>();
    int index = 0;
    for (const auto& p : j.at("packs")) {
        // One damaged entry costs that pack, not the others.
        try {
            auto pack = std::make_unique<LevelPackSO>();
            // The name is required and throws when absent. Missing range fields become 0, and a
            // missing level list makes an empty pack, which throws once a level is asked of it.
            pack->name_ = p.at("name").get<std::string>();
            pack->_firstRepeatableLevel = p.value("_firstRepeatableLevel", 0);
            pack->_lastPlayableLevel = p.value("_lastPlayableLevel", 0);
            for (const auto& id : p.value("_levels", nlohmann::json::array()))
                pack->_levels.Add(std::make_shared<AssetReferenceLevel>(id.get<std::string>(), loader));
            // Added only after all its fields have been read, so a pack that fails halfway is
            // discarded whole.
            packs->_packs.push_back(std::move(pack));
        } catch (const nlohmann::json::exception& e) {
            Log::Error(kTag, "level pack list: entry " + std::to_string(index) + " is damaged (" + e.what() + "); that pack is left out");
        }
        // Damaged entries are counted too, so the logged index is the position in the JSON array.
        ++index;
    }
    return packs;
}

std::unique_ptr<LevelPacksSO> LevelPacksSO::Load(const std::string& path, std::shared_ptr<ILevelAssetLoader> loader) {
    const std::string text = JsonReader::ReadFile(path);  // bounded; throws FormatException
    try {
        return FromJson(text, std::move(loader));
    } catch (const FormatException& e) {
        // Rethrown as the same type with the path in front, since FromJson sees only the text.
        throw FormatException(path + ": " + e.what());
    }
}

std::unique_ptr<LevelPacksSO> LevelPacksSO::LoadDefault() {
    const std::string folder = FileLevelLoader::DefaultFolder();
    return Load(folder + "/packs.json", std::make_shared<FileLevelLoader>(folder));
}

// The pointers are borrowed: they stay valid only while this object keeps its packs.
std::vector<ILevelsPack*> LevelPacksSO::Packs() const {
    std::vector<ILevelsPack*> out;
    for (const auto& p : _packs) out.push_back(p.get());
    return out;
}

bool LevelPacksSO::IsValid() const {
    return std::all_of(_packs.begin(), _packs.end(), [](const auto& p) { return p != nullptr; });
}

ILevelsPack* LevelPacksSO::GetByName(const std::string& packName) const {
    // Names match without regard to case, and the first of several equal names wins.
    for (const auto& p : _packs)
        if (p && EqualsIgnoreCase(p->name(), packName)) return p.get();
    return nullptr;
}

int DevoVarizOptionsSO::maxLevel() const {
    ILevelsPack* pack = packs_ ? packs_->GetByName(defaultPackName_) : nullptr;
    if (!pack) {
        Log::Error(kTag, "no level pack named '" + defaultPackName_ + "'");
        return 0;
    }
    return pack->LastLevelIndex();
}

// Numbers up to the last level pass unchanged. Beyond it the draw is seeded with globalLevelOrder
// alone, so the same order and pool give the same level again, whatever levelNumber is.
int IfOffLimits_ChooseRandIndex(const ILevelsPack& pack, int levelNumber, int globalLevelOrder,
                                const ILevelTuningSource* remote) {
    if (IsLevelDesignMode()) return levelNumber;
    const int last = pack.LastLevelIndex();
    if (levelNumber <= last) return levelNumber;
    // The remote value can only narrow the pool: with 30 levels, 10 gives a pool of 10 and 100
    // still gives 30.
    const int rndMax = remote ? remote->GetInt("quillbay_extraLeveling_rndMax", last) : last;
    // A remote value below 1 would make the draw throw (negative) or always pick the same
    // level (0); at least one level is always in the pool.
    const int pool = std::max(1, std::min(rndMax, last));
    Rand rnd(globalLevelOrder);
    // The offset keeps the result beyond the first pass through the pack. With 30 levels and no
    // repeat range, a draw of 3 gives 63, which GetIndexWithLoop maps to position 3, repetition 2.
    return rnd.Int(pool) + 2 * last;
}

}  // namespace qb
