// The cheat panel's structure dump: the current level's structure is copied into its stored
// form, a structure is rebuilt from that copy as from a loaded asset, and the live covering graph
// is written as DOT text, the copy beside it; the log names both files.
#include <string>
#include <vector>

#include "cheats/cheat_panel.h"
#include "core/base/log.h"
#include "core_game/field/field.h"
#include "core_game/scene/devovariz_scene.h"
#include "levels/spawner/level_spawner.h"
#include "levels/structure/level_structure.h"
#include "levels/structure/level_structure_data.h"
#include "levels/structure/level_structure_dump.h"

namespace qb {
namespace {

constexpr const char* kTag = "Cheats";

}  // namespace

std::string UICheatPanelController::UI_LevelStructureDump() {
    DevoVarizBehaviour* core = Core();
    Field* field = core ? core->field() : nullptr;
    if (!field || field->Tiles().empty()) {
        Log::Warning(kTag, "no level in play: no level structure to dump");
        return {};
    }
    const std::string name = "level" + std::to_string(field->LevelIndex());
    try {
        // The field as it stands (tiles gone from it are absent), with what each tile carries:
        // the field's own structure keeps no feature descriptions.
        LevelStructureMutable live(field->Tiles());
        std::vector<TileModel*> models;
        for (ITile* t : field->Tiles()) models.push_back(dynamic_cast<TileModel*>(t));
        live.features(LevelSpawner::ConstructFeatures(models));
        LevelStructureMutable rebuilt;
        rebuilt._serialize = SerializeCopycat::From(live);
        rebuilt.OnAfterDeserialize();
        const std::string copyPath =
            LevelStructureDump::SaveDOT("zrcrobot." + name + ".structure.json", rebuilt._serialize.ToJson());
        const std::string path = live.Dump(name, false);
        Log::Info(kTag, "level structure graph written to " + path + "; its copy (" +
                            std::to_string(rebuilt.removed().size()) + " tiles, " +
                            std::to_string(rebuilt.graph().EdgeCount()) + " edges rebuilt) to " + copyPath);
        return path;
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string("the level structure dump failed: ") + e.what());
        return {};
    }
}

}  // namespace qb
