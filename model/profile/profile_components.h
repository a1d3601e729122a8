#pragma once
// Profile components that carry behaviour; the generator writes the plain ones and every
// accessor. Class and field names are stored in the profile file: do not rename them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ids/ids.h"
#include "core/values/date_time.h"
#include "model/types/model_types.h"
#include "model/types/profile_competition_type.h"
#include "model/types/profile_foreign_records.h"
#include "model/types/profile_goods_item.h"
#include "model/types/profile_skin_set.h"
#include "model/types/profile_version.h"
#include "foundation/ecs/types.h"

namespace qb {

class ProfileEntity;

// --- Goods ------------------------------------------------------------------------------------

struct CoinsComponent final : ecs::IComponent, GoodsItemBase<CoinsComponent> {
    int amount = 0;
};
struct DiamondsComponent final : ecs::IComponent, GoodsItemBase<DiamondsComponent> {
    int amount = 0;
};
struct HeartsComponent final : ecs::IComponent, GoodsItemBase<HeartsComponent> {
    int amount = 0;
};
/// Minutes of unlimited hearts granted; converted into ImmortalityUntil at once.
struct ImmortalityComponent final : ecs::IComponent, GoodsItemBase<ImmortalityComponent> {
    int amount = 0;
};
/// Present while a battle pass runs; above 0 means the gold (paid) pass.
struct BattlePassTicketComponent final : ecs::IComponent, GoodsItemBase<BattlePassTicketComponent> {
    int amount = 0;
};
/// Keys collected in the running battle pass.
struct BattlePassKeyComponent final : ecs::IComponent, GoodsItemBase<BattlePassKeyComponent> {
    int amount = 0;
};
/// Above 0: the player bought freedom from interstitial ads.
struct NoInterstitialsComponent final : ecs::IComponent, GoodsItemBase<NoInterstitialsComponent> {
    int amount = 0;
};

/// Base of the five power-up counts. Not a component of its own, so it cannot be made alone.
struct PowerupComponent : ecs::IComponent, IGoodsItem {
    int amount = 0;

    qb::ecs::Type Type() const override { return qb::ecs::TypeOf(*this); }
    int Amount() const override { return amount; }
    void OverrideAmount(int value) override { amount = value; }

protected:
    PowerupComponent() = default;
};
struct PowerupUndoComponent final : PowerupComponent {};
struct PowerupHintComponent final : PowerupComponent {};
struct PowerupRandComponent final : PowerupComponent {};
struct PowerupDrop3Component final : PowerupComponent {};
struct PowerupSlotComponent final : PowerupComponent {};

// --- Hearts, streaks, progress ----------------------------------------------------------------

/// End of unlimited hearts, local time.
struct ImmortalityUntilComponent final : ecs::IComponent {
    DateTime value;
    /// True while the current local time is not later than `value`.
    bool isActive() const;
};

/// The last results, oldest first: true a win, false a loss (at most 10 kept by the writer).
struct AvgStreakComponent final : ecs::IComponent {
    std::vector<bool> queue;
    /// +1 per win, -1 per loss.
    int count() const {
        int sum = 0;
        for (bool win : queue) sum += win ? 1 : -1;
        return sum;
    }
};

/// The pack of a level; "Levels" is the classic pack.
struct PermLevelPackComponent final : ecs::IComponent {
    std::string value;
    static constexpr const char* kClassicPack = "Levels";
    bool IsClassic() const { return value == kClassicPack; }
};

// --- Settings ---------------------------------------------------------------------------------

/// Music volume, 0 to 1; the screens write 1 (on) or 0 (off).
struct SettingsMusicComponent final : ecs::IComponent {
    float volume = 1.0f;
};
/// Sound-effect volume, 0 to 1.
struct SettingsSoundComponent final : ecs::IComponent {
    float volume = 1.0f;
};

// --- Competitions and the battle pass ---------------------------------------------------------

struct CompetitionStateComponent final : ecs::IComponent {
    enum class eState : std::int32_t {
        ShowFirst = 0,
        NotActive = 1,
        Activate = 2,
        Active = 3,
        Finished = 4,
        Closed = 5,
        ToDelete = 6,
    };
    eState value = eState::ShowFirst;

    bool NeedShowFirst() const { return value == eState::ShowFirst; }
    bool IsNotActive() const { return value == eState::NotActive; }
    bool IsActive() const { return value == eState::Activate || value == eState::Active; }
    bool IsNewOrActive() const { return value < eState::Finished; }
    bool IsFinished() const { return value == eState::Finished; }
    bool IsClosed() const { return value == eState::Closed || value == eState::ToDelete; }
    bool IsToDelete() const { return value == eState::ToDelete; }
};

/// A running competition. The seed picks among a chest's reward variants; it is saved, so a
/// chest shows the same variant across restarts.
struct CompetitionComponent final : ecs::IComponent {
    std::shared_ptr<const ICompetitionSettings> config;
    eCompetitionType Type = eCompetitionType::Long;
    int PrevLevels = 0;
    int PrevScore = 0;
    /// Drawn at construction and by RedrawSeed; the add and replace accessors leave it alone.
    int RandomSeed = DrawSeed();
    /// Run-time caches (not saved).
    ProfileEntity* _competitionEntity = nullptr;
    ProfileEntity* _player = nullptr;

    /// Called when the competition finishes, before the component goes back to its pool:
    /// the next competition that gets this instance starts with a fresh seed and no caches.
    void RedrawSeed() {
        RandomSeed = DrawSeed();
        _competitionEntity = nullptr;
        _player = nullptr;
    }
    /// A number from the global generator; 0 while there is none.
    static int DrawSeed();
};

/// The battle pass: its settings copy and the player's progress, changed in place.
struct BattlePassComponent final : ecs::IComponent {
    std::shared_ptr<const IBattlePassSettings> config;
    std::vector<bool> _baseCollected;
    std::vector<bool> _goldCollected;
    bool _x2Started = false;
    bool _bankCollected = false;
    int _keysShown = 0;
    bool _firstScrollShown = false;

    /// A new pass: one uncollected entry per stage in both lines, boost and bank cleared,
    /// no keys shown. The first scroll is not shown again.
    void InitCollectedStates(int stageCount) {
        _baseCollected.assign(stageCount > 0 ? static_cast<std::size_t>(stageCount) : 0, false);
        _goldCollected.assign(_baseCollected.size(), false);
        _x2Started = false;
        _bankCollected = false;
        _keysShown = 0;
    }
    /// False for a stage outside the lists.
    bool IsCollected(int stage, bool gold) const {
        const auto& line = gold ? _goldCollected : _baseCollected;
        return stage >= 0 && stage < static_cast<int>(line.size()) && line[static_cast<std::size_t>(stage)];
    }
    /// Ignores a stage outside the lists.
    void SetCollected(int stage, bool gold) {
        auto& line = gold ? _goldCollected : _baseCollected;
        if (stage >= 0 && stage < static_cast<int>(line.size())) line[static_cast<std::size_t>(stage)] = true;
    }
    void OnX2Started() { _x2Started = true; }
    void OnBankCollected() { _bankCollected = true; }
    void OnFirstScrollShow() { _firstScrollShown = true; }
    void OnKeysShown(int keys) { _keysShown = keys; }
};

// --- Offers -----------------------------------------------------------------------------------

/// The drawn slots of one run of the offer chain; slot i is the i-th to be bought.
struct OfferChainComponent final : ecs::IComponent {
    std::vector<std::shared_ptr<const IOfferChainSlot>> Slots;
    int BoughtSlotsCount = 0;

    /// The chain's offer id, "offers.chain_offer".
    static const OfferID& OfferId();
    bool BoughtEverything() const { return BoughtSlotsCount >= static_cast<int>(Slots.size()); }
    /// The slot to take next; null once every slot is taken (or for a count out of range).
    std::shared_ptr<const IOfferChainSlot> CurrentSlot() const;
    /// Takes the current slot: reports it to the analytics router (numbered from 1) and counts
    /// it. False, with nothing changed, when there is no current slot.
    bool OnSlotBought();
};

}  // namespace qb
