/*
 * Derives a repeatable picture order from the clock. The period number seeds a shuffle inside each
 * priority group, and the groups are then dealt in turn into one flat list. Random picks and level
 * palettes read that cached list, which stays as built, even when the period changes, until
 * ClearCache. Styles and lookups by name read the stored palette instead.
 */
#include "board/regular/regular_config.h"

#include <algorithm>
#include <deque>

#include "core/base/errors.h"
#include "core/base/log.h"

namespace qb {

std::int64_t RegularConfigSO::CurrentPeriod() const {
    const std::int64_t span = PermutationPeriodSpan.Ticks();
    if (span <= 0) {
        Log::Error("RegularConfigSO", "PermutationPeriodSpan must be positive; the palette keeps period 0");
        return 0;
    }
    // Whole division truncates toward zero: with a four-hour span, nine hours after the origin is
    // period 2, and one hour before it is still period 0.
    return (DateTime::Now() - PermutationPeriodOrigin).Ticks() / span;
}

const std::vector<SpritePtr>& RegularConfigSO::SpritesFlatCache() const {
    if (flatCache_) return *flatCache_;
    Rand rnd(static_cast<std::int32_t>(CurrentPeriod()));

    // Groups by priority in order of each priority's first occurrence; each shuffled by one
    // Bool draw per sprite, false first, before the groups are ordered by priority.
    struct Group {
        int priority;
        std::deque<SpritePtr> queue;
    };
    std::vector<Group> groups;
    for (const auto& entry : SpritePriority) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.priority == entry.priority; });
        if (it == groups.end()) {
            groups.push_back({entry.priority, {}});
            it = groups.end() - 1;
        }
        it->queue.push_back(entry.sprite);
    }
    for (Group& g : groups) {
        std::vector<std::pair<bool, SpritePtr>> keyed;
        for (const SpritePtr& s : g.queue) keyed.emplace_back(rnd.Bool(0.5f), s);
        // Stability keeps the stored order within each half: draws true, false, true, false for a,
        // b, c, d give b, d, a, c.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return !a.first && b.first; });
        g.queue.clear();
        for (auto& k : keyed) g.queue.push_back(std::move(k.second));
    }
    // Sorting only now ties the draws to first-occurrence order; sorting before the shuffle could
    // change the result for the same seed.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.priority < b.priority; });

    const int count = static_cast<int>(SpritePriority.size());
    const int groupCount = static_cast<int>(groups.size());
    spritesMeanGroupLength_ = groupCount > 0 ? count / groupCount : 0;
    auto flat = std::make_unique<std::vector<SpritePtr>>();
    // Each turn goes to the next group: groups a, b and c, d come out as a, c, b, d.
    for (int i = 0; i < count && groupCount > 0; ++i) {
        Group& g = groups[static_cast<std::size_t>(i % groupCount)];
        if (g.queue.empty()) continue;  // unequal groups: this turn adds nothing
        flat->push_back(g.queue.front());
        g.queue.pop_front();
    }
    flatCache_ = std::move(flat);
    return *flatCache_;
}

int RegularConfigSO::SpritesMeanGroupLength() const {
    // Called for its side effect: the build sets the length.
    SpritesFlatCache();
    return spritesMeanGroupLength_;
}

SpritePtr RegularConfigSO::GetSpriteByName(const std::string& name) const {
    SpritePtr found;
    for (const auto& entry : SpritePriority) {
        if (!entry.sprite || entry.sprite->name != name) continue;
        // The scan runs on past the first match so that a duplicate name is noticed.
        if (found) throw InvalidOperationException("Sequence contains more than one matching element");
        found = entry.sprite;
    }
    return found;
}

std::shared_ptr<TileStyle> RegularConfigSO::GetStyleFor(const std::string& color) const {
    auto style = std::make_shared<TileStyle>();
    const SpritePtr sprite = GetSpriteByName(color);
    style->EditorSprite(sprite).PictureSprite(sprite).PicAnimType(PicAnim::Random);
    return style;
}

std::string RegularConfigSO::PickRandomColor(Rand& rnd) const {
    const auto& flat = SpritesFlatCache();
    if (flat.empty()) return std::string();
    const SpritePtr& s = flat[static_cast<std::size_t>(rnd.Int(static_cast<std::int32_t>(flat.size())))];
    return s ? s->name : std::string();
}

std::vector<std::string> RegularConfigSO::GetColorsForLevel(const ILevel&, int seed) const {
    const auto& flat = SpritesFlatCache();
    std::vector<std::string> result;
    const std::size_t start = seed < 0 ? 0 : static_cast<std::size_t>(seed);
    // With five colours a to e and seed 3 this adds d, e and the next loop adds a to e, so names
    // can repeat; a seed past the end adds nothing here.
    for (std::size_t i = start; i < flat.size() && result.size() < kColorsLimit; ++i)
        result.push_back(flat[i] ? flat[i]->name : std::string());
    for (std::size_t i = 0; i < flat.size() && result.size() < kColorsLimit; ++i)
        result.push_back(flat[i] ? flat[i]->name : std::string());
    return result;
}

}  // namespace qb
