#pragma once
// Hand-written parts of the manage context: the base of the wait-until components, the
// console-variable value with its conversions, and the components with nested enumerations.
#include <cstdint>
#include <optional>
#include <string>

#include "model/shared/shared_components.h"
#include "model/types/model_types.h"
#include "foundation/ecs/types.h"

namespace qb {

/// Base of the wait-until components: nothing shows before `time` (local time).
/// DateTime::MinValue means no pause.
struct AdWaitUntilComponentBase : ecs::IComponent {
    DateTime time;
};

/// One console variable: its name and value. The conversions follow the platform's standard
/// conversions of a boxed value, with invariant number text; Try* answer false (and leave
/// `out` alone) where those would fail, the throwing forms raise FormatException or
/// OverflowException with the reason.
struct CVarComponent : ecs::IComponent {
    std::string name;
    CVarValue value;

    /// The value when it is a text, else none.
    std::optional<std::string> ToStringValue() const;
    bool TryToDouble(double& out) const;
    bool TryToLong(std::int64_t& out) const;
    bool TryToInt(std::int32_t& out) const;
    bool TryToBool(bool& out) const;
    double ToDouble() const;
    std::int64_t ToLong() const;
    std::int32_t ToInt() const;
    bool ToBool() const;
};

/// The name of a level pack.
struct LevelPackComponent : ecs::IComponent {
    /// Name of the classic pack.
    static constexpr const char* Classic = "Levels";
    std::string value;
    bool IsClassic() const { return value == Classic; }
};

/// A press of the device's back key, with the action in `Callback` on the same entity.
struct UIBackButtonComponent : ecs::IComponent {
    enum class Source { Meta = 0, Popup = 1 };
    Source _source = Source::Meta;
};

/// A game moment after which the trigger queue runs its popups.
struct UITriggerActionComponent : ecs::IComponent {
    enum class Type {
        AfterLevelWin = 0,
        BeforeLevelStart = 1,
        BeforeGotoNextBuilderScene = 2,
        AfterMiniGameSkip = 3,
        AfterLevelLose = 4,
    };
    Type value = Type::AfterLevelWin;
};

const char* ToString(UIBackButtonComponent::Source value);
const char* ToString(UITriggerActionComponent::Type value);

}  // namespace qb
