#pragma once
// The hardware back key (Escape) on a popup's close button: the first frame the key is held, a
// back-button request from a popup asks the back-button system to press the button; releasing
// the key re-arms it. Only an active button asks, so only the popup on screen answers.
#include <string>

#include "platform/engine/component.h"

namespace qb {

class CloseButtonBehaviour : public engine::Behaviour {
public:
    void Update() override;
    std::string TypeName() const override { return "CloseButtonBehaviour"; }

private:
    bool _wasBackPressed = false;
};

}  // namespace qb
