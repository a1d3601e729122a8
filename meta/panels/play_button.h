#pragma once
// The map's play button. A press starts the next level. When a skin purchase is refused for too
// few stars, the button blocks itself, a character says so ("not-enough-stars") and then a finger
// points at the button; when the map's finger is asked to point at play (nothing to buy), the
// finger comes after half a second. Tapping the finger presses the button; until the finger is
// tapped or sent away, presses are blocked.
#include <functional>

#include "model/profile/ProfileComponents.h"
#include "platform/engine/component.h"

namespace qb::engine {
class Button;
}

namespace qb {

class ProfileEntity;

class PlayButtonBehaviour final : public engine::Behaviour, public IProfileAnyStarsListener {
public:
    /// What a press does (the level start request).
    std::function<void()> press;

    /// A press of the button: runs `press` unless the button is blocked.
    void Press();
    bool blocked() const { return _blockPress; }
    void OnAnyStars(ProfileEntity* entity, int amount) override;
    /// Presses a button as a player would (a submit of its click).
    static void SimulateClick(engine::Button* button);

    void Start() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "PlayButtonBehaviour"; }

private:
    void ShowHand();
    ProfileEntity* _listener = nullptr;
    bool _blockPress = false;
    bool _handShown = false;
};

}  // namespace qb
