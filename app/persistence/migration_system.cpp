/*
 * Compares the version stamp on the loaded profile with the application's version and repairs the
 * profile when the stamp is older or unusable. Initialize fetches the application service and
 * guards CheckVersion, which hands the version range to RunMigrations and writes the new stamp
 * after the steps return. A stamp newer than the application runs no steps; the store files are
 * copied aside instead. The steps are static functions that edit entities through Contexts, so
 * what one step leaves behind is what the next one finds, and version order matters.
 */
#include "app/persistence/migration_system.h"

#include <algorithm>
#include <filesystem>

#include "app/application/application_service.h"
#include "app/persistence/engine_io_service.h"
#include "app/persistence/save_names.h"
#include "core/base/log.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/ContextsExtensions.h"

namespace qb {

namespace {

constexpr std::string_view kTag = "Migration";

template <class TEntity>
std::vector<TEntity*> EntitiesOf(ecs::Context<TEntity>& context, const ecs::Matcher& matcher) {
    // The pointers go into a separate vector, so a caller can destroy entities or remove
    // components while looping without disturbing the sequence it walks.
    std::vector<TEntity*> entities;
    context.GetGroup(matcher).GetEntities(entities);
    return entities;
}

/// The first entity with Competition and CompetitionType of that type.
ProfileEntity* CompetitionEntity(ProfileContext& profile, eCompetitionType type) {
    // Matching on both components means competitionType() is not asked of an entity that lacks it.
    for (ProfileEntity* e : EntitiesOf(profile, ProfileMatcher::AllOf({ProfileMatcher::Competition(), ProfileMatcher::CompetitionType()})))
        if (e->competitionType().value == type) return e;
    return nullptr;
}

void DestroyAll(ProfileContext& profile, const ecs::Matcher& matcher) {
    // The list was taken before the loop, so isEnabled is asked right before the destroy, and an
    // entity that is already gone by then is skipped.
    for (ProfileEntity* e : EntitiesOf(profile, matcher))
        if (e->isEnabled()) e->Destroy();
}

/// Destroys the participants (entities with PlayerInfo) but never the player's own entity: it
/// carries the whole profile, and the competition parts are stripped from it instead.
void DestroyParticipants(ProfileContext& profile) {
    // May be null; then no entity is spared and the enabled ones with PlayerInfo are destroyed.
    ProfileEntity* current = profile.currentEntity();
    for (ProfileEntity* e : EntitiesOf(profile, ProfileMatcher::PlayerInfo()))
        if (e != current && e->isEnabled()) e->Destroy();
}

// Takes null so that the result of a lookup that found nothing can be passed straight in.
void DestroyIfAlive(ProfileEntity* entity) {
    if (entity != nullptr && entity->isEnabled()) entity->Destroy();
}

/// The record of the last event of a kind: the entity flagged "Last<Kind>Data".
ProfileEntity* LastDataEntity(ProfileContext& profile, const char* kind) {
    // For example, kind "Long" looks for the flag "LastLongData".
    return GetEntityWithFlag(profile, FlagID(std::string("Last") + kind + "Data"));
}

constexpr std::string_view kBoughtSuffix = "_bought";

}  // namespace

MigrationSystem::MigrationSystem(Contexts& contexts) : _contexts(contexts) {}

// A step's version is the first one whose profiles no longer need it: a stamp of 0.3.40 still gets
// Migrate_Competition, a stamp of 0.3.41 does not. The list is built once and stays in place,
// which RunMigrations relies on when it keeps pointers into it.
const std::vector<MigrationSystem::Step>& MigrationSystem::Steps() {
    static const std::vector<Step> steps = {
        {"Migrate_ProfileVersion", Version(0, 3, 13), 0, &Migrate_ProfileVersion},
        {"Migrate_Competition", Version(0, 3, 41), 0, &Migrate_Competition},
        {"Migrate_BoughtFlags", Version(0, 3, 60), 0, &Migrate_BoughtFlags},
        {"Migrate_Competitions_BecauseOfNewBots", Version(0, 3, 62), 0, &Migrate_Competitions_BecauseOfNewBots},
        {"Migrate_CorrectFirstDeal", Version(0, 5, 7), 0, &Migrate_CorrectFirstDeal},
        {"Migrate_BattlePass_FirstScroll", Version(0, 5, 12), 0, &Migrate_BattlePass_FirstScroll},
        {"Migrate_TrimLevelAfter_1130", Version(0, 6, 34), 0, &Migrate_TrimLevelAfter_1130},
        {"Migrate_LevelStats", Version(0, 6, 50), 0, &Migrate_LevelStats},
    };
    return steps;
}

void MigrationSystem::Initialize() {
    ManageContext& manage = _contexts.manage();
    _appService = manage.hasApplicationService() ? manage.applicationService().instance : nullptr;
    if (_appService == nullptr) {
        Log::Error(kTag, "No application service: the profile is not migrated");
        return;
    }
    // RunMigrations records a step's name before calling it, so when a step throws, the last entry
    // of _ranSteps is that step. An empty list means the failure came before the first step.
    try {
        CheckVersion(_appService->Version());
    } catch (const std::exception& e) {
        // A failed step leaves the old stamp; the next start tries the same range again.
        Log::Error(kTag, std::string(_ranSteps.empty() ? "the version check" : _ranSteps.back()) + " failed (" + e.what() +
                             "); the profile keeps its old version stamp and the steps run again at the next start");
    } catch (...) {
        // Reached for thrown values not derived from std::exception, which have no what() to log.
        Log::Error(kTag, std::string(_ranSteps.empty() ? "the version check" : _ranSteps.back()) +
                             " failed; the profile keeps its old version stamp and the steps run again at the next start");
    }
}

void MigrationSystem::CheckVersion(const Version& appVersion) {
    ProfileContext& profile = _contexts.profile();
    std::optional<Version> stored;
    try {
        if (profile.hasProfileVersion()) stored = profile.profileVersion().value;
    } catch (const ecs::EntitasException&) {
        stored.reset();  // two stamps: the version is unknown
    }
    if (!stored) {
        // Version 0.0 lies below the version of every step in the table, so an unknown stamp runs
        // the whole table up to appVersion. The first of them, Migrate_ProfileVersion, clears
        // duplicate stamps before a new one is written.
        RunMigrations(Version(0, 0), appVersion);
        profile.ReplaceProfileVersion(appVersion);
    } else if (*stored < appVersion) {
        // For example, a stamp of 0.3.50 and an application at 0.5.7 run the steps of 0.3.60,
        // 0.3.62 and 0.5.7, but not that of 0.5.12. Equal versions match none of the branches and
        // leave the profile untouched.
        RunMigrations(*stored, appVersion);
        profile.ReplaceProfileVersion(appVersion);
    } else if (appVersion < *stored) {
        KeepNewerSaveAside(*stored, appVersion);
    }
}

void MigrationSystem::KeepNewerSaveAside(const Version& stored, const Version& appVersion) {
    // This build may not know what the newer one saved, and its first save would drop it: the
    // files as they were go aside first.
    ManageContext& manage = _contexts.manage();
    // Flush and PathOf are reached through the concrete service. With another implementation, or
    // none, the pointer is null and the warning is logged without copies.
    auto* io = manage.hasIOService() ? dynamic_cast<EngineIOService*>(manage.iOService().instance) : nullptr;
    std::string kept;
    if (io != nullptr) {
        io->Flush();
        for (const std::string_view store : {save_names::kProfileStore, save_names::kLiveopsStore}) {
            const std::string path = io->PathOf(std::string(store));
            std::error_code ec;
            // The error_code overload does not throw: a store that is missing or cannot be
            // examined counts as no regular file and is passed over.
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            // An empty result means the copy failed. That goes into the warning text and the loop
            // carries on with the other store.
            const std::string copy = CopyAsideAs(path, kNewerSuffix);
            kept += (kept.empty() ? "" : ", ") + (copy.empty() ? "no copy of " + path + " could be kept" : copy);
        }
    }
    Log::Warning(kTag, "The profile was saved by a newer version of the game (" + stored.ToString() + ") than this one (" +
                           appVersion.ToString() + "); it is played as this version reads it" +
                           (kept.empty() ? std::string() : ", the files as they were are kept at " + kept));
}

void MigrationSystem::RunMigrations(const Version& oldVersion, const Version& newVersion) {
    std::vector<const Step*> ordered;
    for (const Step& step : Steps()) ordered.push_back(&step);
    // Equal version and order fall back to declaration order, because the sort is stable.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Step* a, const Step* b) {
        if (a->version != b->version) return a->version < b->version;
        return a->order < b->order;
    });
    for (const Step* step : ordered) {
        if (!(oldVersion < step->version)) continue;
        if (newVersion < step->version) continue;
        Log::Debug(kTag, step->name);
        // Recorded before the call, so that Initialize can name the step if it throws.
        _ranSteps.push_back(step->name);
        step->run(_contexts);
    }
}

// --- Steps ---------------------------------------------------------------------------------------

void MigrationSystem::Migrate_ProfileVersion(Contexts& contexts) {
    // Destroys the entities that carry a stamp, not just the component; CheckVersion writes the
    // new stamp once the steps are through.
    DestroyAll(contexts.profile(), ProfileMatcher::ProfileVersion());
}

void MigrationSystem::Migrate_Competition(Contexts& contexts) {
    ProfileContext& profile = contexts.profile();
    DestroyIfAlive(CompetitionEntity(profile, eCompetitionType::Long));
    DestroyParticipants(profile);
    ProfileEntity* current = profile.currentEntity();
    if (current == nullptr) return;
    // The player's entity was spared by DestroyParticipants, so its competition parts come off one
    // by one. It may hold some and lack others, hence a check before each removal; running the
    // step again finds nothing left to remove.
    if (current->hasPlayerInfo()) current->RemovePlayerInfo();
    if (current->hasPlayerScore()) current->RemovePlayerScore();
    if (current->hasPlayerRank()) current->RemovePlayerRank();
    if (current->hasPlayerPrevRank()) current->RemovePlayerPrevRank();
    if (current->hasCompetitionState()) current->RemoveCompetitionState();
    if (current->hasCompetitionId()) current->RemoveCompetitionId();
}

void MigrationSystem::Migrate_BoughtFlags(Contexts& contexts) {
    for (ProfileEntity* e : EntitiesOf(contexts.profile(), ProfileMatcher::Flag())) {
        Flag& flag = e->flag();
        const std::string name = flag.id.ToString();
        // The length is compared first because the subtraction below would wrap around for a name
        // shorter than the suffix. For example, "gems_bought" has 11 characters and the suffix 7,
        // so the comparison starts at 4 and the product becomes "gems".
        if (name.size() < kBoughtSuffix.size() ||
            name.compare(name.size() - kBoughtSuffix.size(), kBoughtSuffix.size(), kBoughtSuffix) != 0)
            continue;
        // In place: the index finds the flag under its new id from the next load on.
        flag.id = FlagID::Bought(ProductID(name.substr(0, name.size() - kBoughtSuffix.size())));
    }
}

void MigrationSystem::Migrate_Competitions_BecauseOfNewBots(Contexts& contexts) {
    ProfileContext& profile = contexts.profile();
    DestroyIfAlive(CompetitionEntity(profile, eCompetitionType::Long));
    DestroyIfAlive(CompetitionEntity(profile, eCompetitionType::Short));
    // The records of the last Long and Short events go too, while Migrate_Competition leaves them
    // alone.
    DestroyIfAlive(LastDataEntity(profile, "Long"));
    DestroyIfAlive(LastDataEntity(profile, "Short"));
    DestroyParticipants(profile);
    ProfileEntity* current = profile.currentEntity();
    // Just PlayerInfo is taken from the player's entity here; score, rank, competition state and
    // id stay.
    if (current != nullptr && current->hasPlayerInfo()) current->RemovePlayerInfo();
}

void MigrationSystem::Migrate_CorrectFirstDeal(Contexts& contexts) {
    ProfileEntity* offer = GetEntityWithOffer(contexts.profile(), OfferID("offers.starter_pack"));
    // An offer that already has a flag is left as it is, which also makes a second run harmless
    // once the flag was added.
    if (offer == nullptr || offer->hasFlag()) return;
    if (offer->isActive())
        offer->AddFlag(FlagID("offer_one_at_a_time"));
    else if (offer->hasEndTime())
        offer->RemoveEndTime();
}

void MigrationSystem::Migrate_BattlePass_FirstScroll(Contexts& contexts) {
    ProfileEntity* pass = contexts.profile().GetGroup(ProfileMatcher::BattlePass()).GetSingleEntity();
    if (pass == nullptr) return;
    // A pass still in ShowFirst keeps its marker as it is; in another state the first scroll is
    // recorded as shown.
    if (pass->competitionState().value != CompetitionStateComponent::eState::ShowFirst &&
        !pass->battlePass()._firstScrollShown)
        pass->battlePass()._firstScrollShown = true;
}

void MigrationSystem::Migrate_TrimLevelAfter_1130(Contexts& contexts) {
    ProfileEntity* current = contexts.profile().currentEntity();
    // Levels up to 1130 stay, and higher ones become 1131: 1130 stays 1130, 1500 becomes 1131.
    if (current != nullptr && current->hasPermLevel() && current->permLevel().value > 1130) current->ReplacePermLevel(1131);
}

void MigrationSystem::Migrate_LevelStats(Contexts& contexts) {
    ProfileEntity* current = contexts.profile().currentEntity();
    if (current == nullptr || !current->hasPermLevel()) return;
    const int level = current->permLevel().value;
    LiveopsContext& liveops = contexts.liveops();
    // Entities with a CleanupPolicy are left out, whatever their level.
    const auto stats = EntitiesOf(liveops, LiveopsMatcher::AllOf({LiveopsMatcher::LevelStats(), LiveopsMatcher::LevelInfo()})
                                               .NoneOf({LiveopsMatcher::CleanupPolicy()}));
    // Keeps statistics up to ten levels back: at level 50, index 40 stays (difference 10) and
    // index 39 goes (difference 11). Levels ahead of the player give a negative difference and
    // stay.
    for (LiveopsEntity* e : stats)
        if (e->isEnabled() && level - e->levelInfo().levelIndex > 10) e->Destroy();
}

}  // namespace qb
