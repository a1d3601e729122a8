#pragma once
// A speech bubble that pops up above a tapped element with a text, and hides on the next press.
// Tapping another element while it is up hides it and shows it again there.
//
//   tip->SetText("BATTLE_PASS_HINT");
//   tip->HandleClick("RewardPlate", plateRect);   // shows, or hides when already shown
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {

class ToolTip : public engine::Behaviour {
public:
    enum class State { Hidden = 0, Hiding = 1, Shown = 2, Appearing = 3 };
    static constexpr float duration = 0.22f;
    /// How close the bubble's edge may come to the element it points at.
    static constexpr float kBubbleMargin = 110.f;

    engine::Handle<engine::RectTransform> rectBubble;
    engine::Handle<engine::Text> text;
    engine::Handle<engine::GameObject> textBase;
    /// The string table the keys come from.
    std::string table = "UI";

    void Awake() override;
    void Update() override;

    void Init();
    /// The string-table key the bubble shows (from `table`).
    void SetText(const std::string& key);
    /// Shows (when hidden) at `position`, or hides (when shown); a pending name shows it again
    /// at the new element once the hiding ends.
    void HandleClick(std::optional<std::string> name, std::optional<engine::Vector3> position);
    /// At the top centre of the element's rectangle.
    void HandleClick(const std::string& name, const engine::RectTransform* element);
    void HideTooltip() { HandleClick(std::nullopt, std::nullopt); }

    /// Where the bubble should centre (world); unset (infinite) by default.
    engine::Vector3 BubbleCenterWorld() const { return elemPosToCenterBubble; }
    void BubbleCenterWorld(engine::Vector3 p) { elemPosToCenterBubble = p; }
    /// The bubble's local x for the stored centre: towards it, but keeping the margin.
    static float BubbleShift(float centreX, float tooltipX, float bubbleWidth);

    State currState() const { return _currState; }
    const std::optional<std::string>& elemNameToShow() const { return _elemNameToShow; }
    std::string TypeName() const override { return "ToolTip"; }

private:
    void Appear();
    void Hide();
    bool Unset(engine::Vector3 p) const { return std::isinf(p.x) && std::isinf(p.y) && std::isinf(p.z); }

    std::optional<std::string> textToSet;
    std::optional<std::string> _elemNameToShow;
    engine::Vector3 elemPosToShow{};
    engine::Vector3 elemPosToCenterBubble{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::infinity()};
    engine::Handle<engine::CanvasGroup> canvasGroup;
    State _currState = State::Hidden;
};

}  // namespace qb
