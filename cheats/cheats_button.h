#pragma once
// The small button that opens the cheat panel. It hides itself when it is made: developers open
// the panel with F1, and a build that wants the button on screen shows its object.
#include <string>

#include "platform/engine/component.h"

namespace qb {

class ScreenFactoryRegistry;

class CheatsButtonBehaviour : public engine::Behaviour {
public:
    static constexpr const char* kDecorator = "CheatsButton";
    void Awake() override;
    /// Shows "CheatPanel".
    void UI_Click();
    std::string TypeName() const override { return "CheatsButtonBehaviour"; }
};

/// The active cheats button's alpha; no active button: nothing.
void SetCheatButtonAlpha(float alpha);
/// Puts the (hidden) cheats button in the top panel's corner whenever that panel is built.
void PlaceCheatsButton(ScreenFactoryRegistry& registry);

}  // namespace qb
