#pragma once
// Named flags of the profile: one entity per FlagID, found through the "Flag" index. Marker
// flags stand alone; record entities (the last competition, battle pass and selected offer)
// carry their data next to the flag.
#include "core/ids/ids.h"
#include "model/types/profile_competition_type.h"

namespace qb {

class ProfileContext;
class ProfileEntity;

/// Every flag id the game stores. The texts are in players' save files: never change them.
struct ProfileFlags {
    /// Set at start-up once a profile with a current map scene has started before.
    static FlagID NotFirstStart() { return FlagID("not-first-start"); }
    /// The player accepted the ad service's consent request.
    static FlagID GdprAccepted() { return FlagID("gdpr-accepted"); }
    /// The level-win mini game's tutorial was asked for (it is shown once).
    static FlagID LevelWinMinigameTutor() { return FlagID("levelwin-minigame-tutor"); }
    /// The piggy window's tutorial was completed.
    static FlagID TutorialPiggy() { return FlagID("tutorial-piggy"); }
    /// "product:{id}:bought": the product was delivered.
    static FlagID ProductBought(const ProductID& product) { return FlagID::Bought(product); }
    /// "offer:{id}:bought": the offer was taken (the rate-the-app offer).
    static FlagID OfferBought(const OfferID& offer) { return FlagID::Bought(offer); }
    /// On the offer entity that the offer selection started.
    static FlagID OfferOneAtATime() { return FlagID("offer_one_at_a_time"); }
    /// The offer selection's record (OfferID and Timestamp).
    static FlagID OfferOneLastData() { return FlagID("offer_one_last_data"); }
    /// The battle pass record (CompetitionId of the last pass started).
    static FlagID LastBattlePassData() { return FlagID("LastBattlePassData"); }
    /// "LastLongData" / "LastShortData": the competition records.
    static FlagID LastCompetitionData(eCompetitionType type) {
        return FlagID("Last" + std::string(ToString(type)) + "Data");
    }

    /// Whether an entity with the flag exists.
    static bool IsSet(ProfileContext& context, const FlagID& id);
    /// The entity with the flag; a new entity with only the flag when there is none.
    static ProfileEntity* GetOrCreate(ProfileContext& context, const FlagID& id);
    /// Sets a marker flag: a new entity with only the flag when none exists. True when it was
    /// not set before (the check and the set are one step).
    static bool SetOnce(ProfileContext& context, const FlagID& id);
};

}  // namespace qb
