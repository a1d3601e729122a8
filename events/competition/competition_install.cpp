/*
 * Connects the competitions to the rest of the game. InstallCompetitions loads the settings,
 * registers the save codec and the screens, hooks into level colours and fills the system slots
 * with factories, which get their contexts when they are called. The codec pair WriteVariant and
 * ReadVariant carries a competition's settings variant through the save, going back through JSON
 * so that CompetitionSettings::FromJson builds the object. ResetCompetitions takes back the
 * settings, the colour hook and the panel openers.
 */
#include "events/competition/competition_install.h"

#include <filesystem>

#include "app/application/application_service.h"
#include "app/persistence/save_codecs.h"
#include "app/persistence/save_names.h"
#include "app/services/services.h"
#include "app/systems/system_slots.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "events/competition/competition_lose_progress.h"
#include "core/systems/feature.h"
#include "events/competition/competition_board.h"
#include "events/competition/competition_control.h"
#include "events/competition/competition_scores.h"
#include "events/competition/competition_settings.h"
#include "events/competition/competition.h"
#include "events/competition/short_competition_opener.h"
#include "events/competition/short_competition_panel.h"
#include "events/competition/short_competition_screens.h"
#include "core_game/popups/core_popups.h"
#include "levels/spawner/level_spawner.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "foundation/nrbf/runtime_types.h"
#include "ui/framework/ui_settings.h"

namespace qb {
namespace {

constexpr const char* kTag = "Competition";
const std::string kSettingsAsset = "settings/events/competitions.json";

// The profile group's competition feature, in its order.
class CompetitionFeature final : public Feature {
public:
    // Both control systems share one base class and differ in the type they pass to it, so the
    // long and the short competition each have a timer of their own. The rank system and the
    // others get the contexts, but the application service goes just to the score and control
    // systems.
    CompetitionFeature(Contexts& contexts, IApplicationService* application) {
        Add(std::make_unique<PlayerScoreSystem>(contexts, application));
        Add(std::make_unique<PlayerRankSystem>(contexts));
        Add(std::make_unique<CompetitionStateControlSystem>(contexts, application));
        Add(std::make_unique<ShortCompetitionStateControlSystem>(contexts, application));
    }
};

// A competition's variant travels in the save with the competition: its numbers as members,
// the chest rewards as their settings text.
std::string VariantClass() { return std::string(save_names::kGameNamespace) + "CompetitionSettings"; }

// Member names and types here must match the reads in ReadVariant. A null config, or another
// implementation of the interface, fails the cast and is written as null.
nrbf::Value WriteVariant(SaveWriter& w, const std::shared_ptr<const ICompetitionSettings>& config) {
    const auto* variant = dynamic_cast<const CompetitionSettings*>(config.get());
    if (!variant) return nullptr;
    const std::string library{save_names::kGameLibrary};
    nrbf::ObjectNode* node = w.graph().object(VariantClass(), library);
    node->add("SettingId", nrbf::Primitive::Int32(variant->_settingId));
    // The enum goes out as its number, so the numbering is part of the save format: renumbering
    // the item types would change what existing saves mean.
    node->add("ItemType", nrbf::Primitive::Int32(static_cast<std::int32_t>(variant->_itemType)));
    node->add("LevelsPerTimeUnitInit", nrbf::Primitive::Int32(variant->_levelsPerTimeUnitInit));
    node->add("LevelsPerTimeUnitMin", nrbf::Primitive::Int32(variant->_levelsPerTimeUnitMin));
    node->add("LevelsPerTimeUnitMax", nrbf::Primitive::Int32(variant->_levelsPerTimeUnitMax));
    node->add("StepPercent", nrbf::Primitive::Single(variant->_stepPercent));
    node->add("AverageShiftPercent", nrbf::Primitive::Single(variant->_averageShiftPercent));
    // The rewards become one string member, so their inner layout can change without new members
    // in the record.
    node->add("Rewards", w.graph().string(variant->ToJson().at("Rewards").dump()));
    return node;
}

// Returns null on any failure. A wrong class, an unknown item type and unusable settings are also
// reported through Refuse with their reason.
std::shared_ptr<const ICompetitionSettings> ReadVariant(SaveReader& r, const nrbf::ObjectNode& node) {
    if (node.className != VariantClass()) {
        r.Refuse("expected " + VariantClass() + ", found " + node.className);
        return nullptr;
    }
    int id = 0, type = 0, init = 0, min = 0, max = 0;
    float step = 0.f, shift = 0.f;
    std::string rewards;
    // The chain stops at the first member that can't be read, so nothing is built from a partly
    // read record.
    if (!r.ReadMember(node, "SettingId", id) || !r.ReadMember(node, "ItemType", type) ||
        !r.ReadMember(node, "LevelsPerTimeUnitInit", init) || !r.ReadMember(node, "LevelsPerTimeUnitMin", min) ||
        !r.ReadMember(node, "LevelsPerTimeUnitMax", max) || !r.ReadMember(node, "StepPercent", step) ||
        !r.ReadMember(node, "AverageShiftPercent", shift) || !r.ReadMember(node, "Rewards", rewards))
        return nullptr;
    // Checked before the number is turned into a name below, where anything but 1 would become
    // "Stars": a saved 2 is refused here instead of loading as a star competition.
    if (type != 0 && type != 1) {
        r.Refuse(VariantClass() + ".ItemType " + std::to_string(type) + " is no item type");
        return nullptr;
    }
    // Rebuilds the settings text form, with the item type as a name again: 1 gives "Tiles" and 0
    // gives "Stars". A setting added to the variant needs a line here, a read above and a write in
    // WriteVariant.
    nlohmann::ordered_json json{{"SettingId", id},
                                {"ItemType", type == 1 ? "Tiles" : "Stars"},
                                {"LevelsPerTimeUnitInit", init},
                                {"LevelsPerTimeUnitMin", min},
                                {"LevelsPerTimeUnitMax", max},
                                {"StepPercent", step},
                                {"AverageShiftPercent", shift}};
    // Parsing the rewards and building the settings can both throw. The catch turns that into a
    // refusal, so a damaged record doesn't send an exception through the save reader.
    try {
        // Empty text is not valid JSON and would throw in the parser, so it stands for an object
        // with no rewards.
        json["Rewards"] = rewards.empty() ? nlohmann::ordered_json::object()
                                          : JsonReader::ParseOrdered(rewards, VariantClass() + ".Rewards");
        return CompetitionSettings::FromJson(json, "saved " + VariantClass());
    } catch (const std::exception& e) {
        r.Refuse(e.what());
        return nullptr;
    }
}

}  // namespace

// The codec is declared for the interface, while the class list names the concrete class that
// WriteVariant puts in the graph. The declared type uses kGameLibrary and the class list
// kGameLibraryName; they are separate constants and not interchangeable here.
void RegisterCompetitionSaveRecords() {
    RecordCodec<std::shared_ptr<const ICompetitionSettings>> codec;
    codec.declared = nrbf::TypeInfo::cls(std::string(save_names::kGameNamespace) + "ICompetitionSettings",
                                         std::string(save_names::kGameLibrary));
    codec.classes = {{std::string(save_names::kGameLibraryName), VariantClass()}};
    codec.write = WriteVariant;
    codec.read = ReadVariant;
    SaveCodecs::RegisterRecord(std::move(codec));
}

// Relative to assetRoot, the settings come from kSettingsAsset. They are installed first, and the
// check at the end reads them back from the store.
void InstallCompetitions(const std::string& assetRoot) {
    CompetitionSettingsStore::Install(CompetitionAssets::Load((std::filesystem::path(assetRoot) / kSettingsAsset).string()));
    RegisterCompetitionSaveRecords();
    RegisterCompetitionScreens(ScreenFactoryRegistry::Default());
    RegisterShortCompetitionScreens(ScreenFactoryRegistry::Default());
    RegisterShortCompetitionPanel(ScreenFactoryRegistry::Default());
    PlaceShortCompetitionPanelOpeners(ScreenFactoryRegistry::Default());
    PlaceCompetitionLoseProgressWidget(ScreenFactoryRegistry::Default());
    // A running tile competition's colour is in every new level.
    LevelSpawner::ColorsHook([](std::vector<std::string>& colours) {
        // The profile is looked up on each call, so the hook keeps no reference to a context. The
        // colour list is passed on by reference for the competition to add to.
        Competition::InsertFieldItemIfNeeded(Contexts::sharedInstance().profile(), colours);
    });
    // The slot factories capture nothing and work from the contexts they are handed. Of the four,
    // the competition feature alone uses the services, for the application.
    SystemSlots::Install(SystemSlot::CleanUpLevelsInDaySystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<CleanUpLevelsInDaySystem>(c);
    });
    SystemSlots::Install(SystemSlot::CompetitionCollectorSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<CompetitionCollectorSystem>(c);
    });
    SystemSlots::Install(SystemSlot::CountTodaysLevelsSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<CountTodaysLevelsSystem>(c);
    });
    SystemSlots::Install(SystemSlot::CompetitionFeature, [](Contexts& c, const Services& s) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<CompetitionFeature>(c, s.Application);
    });
    // Missing long settings are logged and not treated as an error: screens, codec and systems
    // stay installed.
    if (!CompetitionSettingsStore::Long()) Log::Warning(kTag, "no competition settings; no competition will start");
}

// This system is added straight to the caller's feature and has no slot, so InstallCompetitions
// alone doesn't bring it in.
void AddCompetitionCoreSystems(Feature& feature, Contexts& contexts) {
    feature.Add(std::make_unique<CompetitionLevelScoreSystem>(contexts));
}

std::shared_ptr<UITriggerActionHandler> MakeShowCompetition() { return std::make_shared<ShowCompetition>(); }
std::shared_ptr<UITriggerActionHandler> MakeShowShortCompetition() { return std::make_shared<ShowShortCompetition>(); }

// The null hook replaces the lambda set at installation, so new levels no longer ask the
// competition for a colour. Save codec, screens and system slots are not touched here.
void ResetCompetitions() {
    CompetitionSettingsStore::Reset();
    LevelSpawner::ColorsHook(nullptr);
    RemoveShortCompetitionPanelOpeners(ScreenFactoryRegistry::Default());
}

}  // namespace qb
