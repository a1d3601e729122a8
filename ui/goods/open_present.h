#pragma once
// The chest-opening panel ("OpenPresent"): hands the player a batch of rewards that are already
// granted. The chests open one after another, throw their rewards onto plates in a row, wait
// for a tap, then send every reward flying from its plate to the goods counters and go.
//
//   auto props = std::make_shared<UIOpenPresentProperties>();
//   props->AddPresent(PresentType::Giftbox, IWithGoodsItemListExtensions::ToProfileEntityRewardList(
//                                               goods, "daily_bonus", /*executeRewards*/ true));
//   props->OnClose(next);
//   ui->ShowPanel("OpenPresent", props);
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "economy/goods/goods_ids.h"
#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"
#include "ui/triggers/trigger_handlers.h"
#include "ui/triggers/trigger_rules.h"

namespace qb::engine {
class Button;
class CanvasGroup;
class SkeletonAnimation;
class RectTransform;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb {

class ProfileEntity;
class RewardPlate;
class ScreenFactoryRegistry;

struct PresentDescription {
    std::vector<ProfileEntity*> Rewards;
    PresentType presentType = PresentType::Giftbox;
    /// A copy of the caller's chest picture on the effects panel, which flies into place.
    engine::Handle<engine::Transform> chestTransform;
};

class UIOpenPresentProperties : public PanelPropertiesExt {
public:
    /// Runs once, when the player taps to continue.
    std::function<void()> OnRewardGiven;
    /// The screen the panel hides when it closes.
    std::string OpenPresentPrefabId = "OpenPresent";
    std::vector<PresentDescription> Presents;

    void AddPresent(PresentType presentType, std::vector<ProfileEntity*> rewards);
    /// The same with the chest the caller shows: a copy of it stands on the effects panel where
    /// it is and flies into the panel's chest row. Callers hide their own chest afterwards.
    void AddPresent(PresentType presentType, engine::Transform* chestTransform, std::vector<ProfileEntity*> rewards);
};

class UIOpenPresentWindow : public PanelController<UIOpenPresentProperties> {
public:
    static constexpr float kFlyTime = 0.35f;
    /// Fireworks after a chest has thrown, 0.3 s apart.
    static constexpr int kFireworks = 3;

    engine::Handle<engine::RectTransform> _slotsPanel;
    engine::Handle<engine::RectTransform> _presentPlaceholder;
    engine::Handle<engine::CanvasGroup> _textFader;
    engine::Handle<engine::Text> _caption;
    engine::Handle<engine::Button> _tapButton;
    /// Holds the trails and the fireworks.
    engine::Handle<engine::RectTransform> _dropletsParent;
    float _flyTime = kFlyTime;
    /// Raised for the panel's own effects: a caller's chest starts its flight (and lands), the
    /// chests start opening.
    Event<> _chestFly, _chestLand, _chestOpen;

    /// The chest row's scale for a number of chests: 1.2 for one or two, else 3 / n.
    static float ChestRowScale(int chests);

    void UI_TapToContinue();
    void UI_Close();

    int finishedAnimations() const { return _finishedAnimationsCount; }
    std::vector<RewardPlate*> Plates() const;
    /// The chest figure of chest `index` (null without one).
    engine::SkeletonAnimation* ChestFigure(std::size_t index) const;
    /// Trails of the rewards thrown in this opening.
    std::size_t trails() const { return _trails.size(); }
    void OnDestroy() override;
    std::string TypeName() const override { return "UIOpenPresentWindow"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    struct Chest {
        engine::Handle<engine::RectTransform> chest;
        engine::Handle<engine::Transform> copy;
        std::vector<engine::Handle<RewardPlate>> items;
        engine::Handle<engine::SkeletonAnimation> spine;
        engine::Handle<engine::Transform> flySource;
        std::vector<std::string> animationList;
    };
    void PlayNextAnimation(std::size_t chest);
    void Fireworks(std::size_t chest);
    void FlyChestsIn();
    void OpenChests();
    void ThrowItems(std::size_t chest);
    void OnAnimationsFinished();
    void AfterClosed();

    std::vector<Chest> _helpers;
    std::vector<engine::Handle<engine::GameObject>> _trails;
    int _finishedAnimationsCount = 0;
    bool _opened = false;
    bool _closing = false;
    ScreenEvent::Token inFinished_ = 0, outFinished_ = 0;
};

/// The trigger step that opens the panel once per map scene with a present of its goods.
class ShowPresentDialog : public UITriggerActionHandler {
public:
    ShowPresentDialog(Contexts* contexts, std::string rewardSource, std::function<std::vector<PresentGoods>()> getGoods);
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;

private:
    std::function<std::vector<PresentGoods>()> _getGoods;
    std::string _rewardSource = "unknown";
};

void RegisterOpenPresentScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
