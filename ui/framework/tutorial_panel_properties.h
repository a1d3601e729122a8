#pragma once
// What the tutorial panel ("TutorialPanel") points at and what a tap on its pointer does; any
// screen may ask for it (the map's buildings and play button, the wheel's spin button).
#include <functional>
#include <optional>

#include "core/values/vec.h"
#include "ui/framework/screen_properties.h"

namespace qb {

class UITutorialPanelProperties : public PanelPropertiesExt {
public:
    enum class PointerType { Finger = 0 };
    UITutorialPanelProperties() : PanelPropertiesExt(PanelPriority::Tutorial) {}
    PointerType pointer = PointerType::Finger;
    /// The world point the pointer follows; empty: it stays where it is.
    std::function<std::optional<Vec3>()> follow;
    /// A point on the screen's UI the pointer follows instead (a button's centre).
    std::function<std::optional<Vec3>()> followUI;
    /// The pointing animation's length; 0 or less shows the pointer at once, for good.
    int pinCount = 5;
    std::function<void()> accept;
    std::function<void()> discard;
};

}  // namespace qb
