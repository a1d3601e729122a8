#pragma once
// The top panel ("TopPanel"): the goods counters, which play fly effects only while the panel is
// fully on screen, and a strip of entries (diamonds, hearts, stars, a countdown) that screens
// show and hide one by one.
#include <functional>
#include <map>
#include <vector>

#include "core/values/date_time.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"

namespace qb::engine {
class RectTransform;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb {

class GoodsItemEffectBehaviour;

enum class TopPanelGoodsType { Diamonds = 0, Hearts = 1, Stars = 2, Timer = 3 };

class TopPanelGoods : public engine::Behaviour {
public:
    std::map<TopPanelGoodsType, engine::Handle<engine::Transform>> _resources;

    /// Fades the entry out over `duration`, then deactivates it and calls back. An entry
    /// without a canvas group (or a missing entry) is hidden at once and still calls back, so
    /// a transition waiting on it never hangs.
    void HideResource(TopPanelGoodsType type, float duration, std::function<void()> onFinised = {});
    /// Activates the entry and fades it in over `duration`, then calls back.
    void ShowResource(TopPanelGoodsType type, float duration, std::function<void()> onFinised = {});
    void SetDefaultValue(TopPanelGoodsType type, bool visible);
    /// Diamonds, hearts and stars shown; the countdown hidden.
    void SetDefaults();
    /// The countdown entry counts down to `end`.
    void SetTimerValue(DateTime end);
    /// The next heart's countdown under the hearts count shows (or stands aside while another
    /// entry shows the same time).
    void ShowHeartsCountdown(bool shown);
    engine::Handle<engine::Transform> _heartsCountdown;
    void OnDestroy() override;
    std::string TypeName() const override { return "TopPanelGoods"; }
};

/// "TopPanel"'s controller: its counters are not ready from its start until its entry has
/// finished, and not ready again from the start of its exit.
class UITopPanelController : public PanelController<PanelProperties> {
public:
    std::vector<engine::Handle<GoodsItemEffectBehaviour>> _counters;
    void Start() override;
    std::string TypeName() const override { return "UITopPanelController"; }

protected:
    void AddListeners() override;
    void RemoveListeners() override;

private:
    void Collect();
    void SetReady(bool ready);
    ScreenEvent::Token inFinished_ = 0, outStarting_ = 0;
};

/// The diamonds' "+": opens the shop ("MarketWindow") with a fresh record; switched off while
/// that window is up. It sits beside the diamonds count (right of it, or left where the band
/// ends), and shrinks away while the count is empty (no player yet).
class DiamondAddButtonBehaviour : public engine::Behaviour {
public:
    static constexpr const char* kWindow = "MarketWindow";
    explicit DiamondAddButtonBehaviour(engine::Text* goods = nullptr);
    void Start() override;
    void LateUpdate() override { Place(); }
    void OnEnable() override { Place(); }
    void UI_Pressed();
    std::string TypeName() const override { return "DiamondAddButtonBehaviour"; }

private:
    void Place();
    engine::Handle<engine::Text> _goods;
    engine::Handle<engine::Behaviour> _uiFrame;
    std::string _placedFor = "\n";  // never a real line, so the first frame places it
    float _placedInWidth = -1.f;     // the band's width it was placed in
};

/// Builds the counters and entries of the top panel into `band`, with the diamonds' "+"
/// ("DiamondAddButton"); answers the hearts counter's label (the hearts' "+" sits beside it).
engine::Text* BuildTopPanelGoods(engine::RectTransform* band);

}  // namespace qb
