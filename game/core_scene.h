#pragma once
// The core screen's bridge to the profile (object "Profile"): turns the field's end into the
// level intents.
#include <string>

#include "platform/engine/component.h"

namespace qb {

class DevoVarizBehaviour;
class Field;

/// The core screen writes the level intents itself; the bridge gives the after-win sequence's
/// last step the field's level.
class ProfileBehaviour final : public engine::Behaviour {
public:
    enum class GameModeType : int { Classic = 0, MiniGame = 1 };
    void Setup(DevoVarizBehaviour* driver, GameModeType mode = GameModeType::Classic) {
        _driver = driver;
        _gameMode = mode;
    }
    GameModeType gameMode() const { return _gameMode; }
    bool IsClassicGameMode() const { return _gameMode == GameModeType::Classic; }
    std::string TypeName() const override { return "ProfileBehaviour"; }

    /// The field of the scene's driver (null without one).
    Field* field() const;
    DevoVarizBehaviour* driver() const { return _driver; }
    /// Writes the next-level intent from the field; false without a field.
    bool NextLevelIntent();
    /// The current profile's level for the developer's panels (-1 without one), and its setter.
    int debugCurrentLevel() const;
    void debugCurrentLevel(int value);
    /// The current profile's diamonds (0 without them), for the mini shop.
    int DiamondsAmount() const;

private:
    DevoVarizBehaviour* _driver = nullptr;
    GameModeType _gameMode = GameModeType::Classic;
};

}  // namespace qb
