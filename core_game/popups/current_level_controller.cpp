/*
 * Keeps the level title in step with the player's level while the widget is enabled. OnEnable
 * registers as a listener on the current profile entity and fills the title at once; later level
 * changes arrive through OnPermLevel. Both go through SetLevelNumber, which lets a pending level
 * start override the number, asks IsOffLimits whether it lies past the default pack, and writes
 * title_ and the text. OnDisable must undo the registration, since the entity keeps a pointer to
 * this object.
 */
#include "core_game/popups/current_level_controller.h"

#include <cctype>

#include "core_game/popups/core_popups.h"
#include "levels/packs/level_pack.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/options/OptionsContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/graphic.h"

namespace qb {

void CurrentLevelController::OnEnable() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (!profile.isCurrent() || !profile.currentEntity()->hasPermLevel()) return;
    // Dropping an earlier registration first keeps a repeated enable from registering twice or
    // staying on a former player's entity.
    StopListening();
    listening_ = profile.currentEntity();
    listening_->AddPermLevelListener(this);
    SetLevelNumber(listening_->permLevel().value, std::nullopt);
}

void CurrentLevelController::OnDisable() { StopListening(); }

void CurrentLevelController::StopListening() {
    if (!listening_) return;
    // The entity may have gone with its context; only a live one still holds the listener.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // HasEntity has to be tested first: listening_ may point to an entity that is gone, and the
    // second test dereferences it.
    if (profile.HasEntity(listening_) && listening_->hasPermLevelListener()) listening_->RemovePermLevelListener(this);
    listening_ = nullptr;
}

void CurrentLevelController::OnPermLevel(ProfileEntity*, int value) { SetLevelNumber(value, std::nullopt); }

void CurrentLevelController::SetLevelNumber(int levelIndex, const std::optional<std::string>& levelPack) {
    std::optional<std::string> pack = levelPack;
    for (ManageEntity* intent : Contexts::sharedInstance().manage().GetGroup(ManageMatcher::LevelStartIntent()).GetEntities()) {
        // The intent's pack replaces the argument even when it has none, whereas a missing level
        // leaves the argument's number in place.
        pack = intent->hasLevelPack() ? std::optional<std::string>(intent->levelPack().value) : std::nullopt;
        if (intent->hasLevel()) levelIndex = intent->level().value;
        break;
    }
    title_.pack = pack;
    title_.random = IsOffLimits(pack, levelIndex);
    title_.index = title_.random ? -1 : levelIndex;
    const std::string word = CoreText("core.levelStart.title");
    if (auto* text = gameObject()->GetComponent<engine::Text>())
        text->text(title_.random ? word : word + " " + std::to_string(title_.index));
}

bool CurrentLevelController::IsOffLimits(const std::optional<std::string>& packName, int levelIndex) {
    auto lower = [](std::string v) {
        for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return v;
    };
    if (packName && !packName->empty() && lower(*packName) != lower(kClassicLevelPack)) return false;
    OptionsContext& options = Contexts::sharedInstance().options();
    if (!options.hasDevoVarizOptions() || !options.devoVarizOptions().value) return false;
    // The last level itself is still in range: with a maxLevel of 100, level 100 shows its number
    // and 101 shows the word alone.
    return options.devoVarizOptions().value->maxLevel() < levelIndex;
}

}  // namespace qb
