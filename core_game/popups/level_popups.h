#pragma once
// The windows around a level's start and inside it: the level-start popup with its extra-slot
// offer and its win-streak gift variant, the undo offer on a tray tile and the power-up buy
// window. Each records the player's choice and acts on it once its closing has finished.
//
//   RegisterLevelPopupScreens(ScreenFactoryRegistry::Default());   // RegisterCoreScreens does it
#include <functional>
#include <optional>
#include <string>

#include "core_game/flow/level_flow_host.h"
#include "core_game/flow/level_flow_systems.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/current_level_controller.h"
#include "core_game/popups/win_streak_count_controller.h"
#include "model/profile/ProfileComponents.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace qb::engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace qb::engine

namespace qb {

class ProfileContext;

/// "LevelStartPopup" and "LevelStartCatsGift": the level flow's record as a window record, with
/// the extra slot's level-start price.
class UILevelStartPopupWindowProperties : public WindowPropertiesExt, public UILevelStartPopupProperties {
public:
    /// The goods balance's level-start slot price.
    UILevelStartPopupWindowProperties();
    explicit UILevelStartPopupWindowProperties(const UILevelStartPopupProperties& flow);
    WithGoodsItem Price;
};

/// The level-start windows: they show the win streak against the gift's threshold.
class UILevelStartWinStreakPopupController : public WindowController<UILevelStartPopupWindowProperties> {
public:
    /// The streak's row, set when the window is built.
    engine::Handle<WinStreakCountController> winStreakProgress;
};

/// "LevelStartPopup": start or leave, plus the extra slot bought for the level about to start.
class UILevelStartPopupController : public UILevelStartWinStreakPopupController,
                                    public IPowerupSlotListener {
public:
    enum class Result : int { Unknown = 0, Start = 1, Cancel = 2 };
    void UI_Start();
    void UI_Close();
    /// Buys one extra slot for the level-start price ("levelstart_add_slot"); a shortfall opens
    /// the shop and leaves the popup as it was.
    void UI_BuyExtraSlot();
    UILevelStartPopupController();
    /// The record's level and pack into the title, when it names a level; called 0.01 s after
    /// the properties are set.
    void OverrideTitle();
    /// Shows a level in the title (see CurrentLevelController).
    void SetLevelNumber(int levelIndex, const std::optional<std::string>& levelPack);
    CurrentLevelTitle title() const { return _currentLevel ? _currentLevel->title() : CurrentLevelTitle{}; }
    /// With a slot: check mark, disabled button, price 0, no sale badge; else the offer.
    void SetSlotState(bool hasSlot);
    void SetSlotPrice(int price);
    void OnPowerupSlot(ProfileEntity* entity, int amount) override;
    Result result() const { return _result; }
    bool hasSlotShown() const { return _hasSlot; }
    /// The sale badge's percent; 0 when hidden.
    int saleBadge() const { return _saleBadge; }
    std::string TypeName() const override { return "UILevelStartPopupController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;
    void OnDestroy() override;

private:
    void RemoveSlotListener();
    Result _result = Result::Unknown;
    ProfileEntity* _listening = nullptr;
    bool _hasSlot = false;
    int _saleBadge = 0;
    engine::Handle<CurrentLevelController> _currentLevel;
};

/// "LevelStartCatsGift": the win-streak gift's notice; start or leave, no slot offer.
class UILevelStartCatsGiftInfoPopup : public UILevelStartWinStreakPopupController {
public:
    enum class Result : int { None = 0, Start = 1, Cancel = 2 };
    UILevelStartCatsGiftInfoPopup();
    void UI_Start();
    void UI_Close();
    /// As the level-start popup's.
    void OverrideTitle();
    CurrentLevelTitle title() const { return _currentLevel ? _currentLevel->title() : CurrentLevelTitle{}; }
    Result result() const { return _result; }
    std::string TypeName() const override { return "UILevelStartCatsGiftInfoPopup"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    Result _result = Result::None;
    engine::Handle<CurrentLevelController> _currentLevel;
};

/// "LevelUndoPopup": take a tray tile back for goods or an ad; with UseUndo (the tile the undo
/// power-up would give back) the accept button runs it instead, asks for nothing and the offer
/// reports a refusal.
class UILevelUndoPopupProperties : public UIPopupWithSpendActionProperties {
public:
    /// The goods balance's undo price for the last or another tray tile, spend source "bar_undo".
    explicit UILevelUndoPopupProperties(bool isLastTile = false);
    engine::Transform* Tile = nullptr;
    bool IsLastTile = false;
    std::function<void()> UseUndo;
};

/// The tray tile shows above the popup as a UI copy in "EffectsPanel", with an arrow from it to
/// the popup; the popup's panel slides up from below and back down when it closes.
class UILevelUndoPopupController : public UIPopupWithSpendActionController<UILevelUndoPopupProperties> {
public:
    /// World point to a point of the UI canvas's object space.
    using ToUI = std::function<engine::Vector3(engine::Vector3 world)>;

    /// With UseUndo: runs it and closes as a refusal; else pays.
    void UI_Accept() override;
    /// A UI copy of `source` and its children under `destination`: each object named like its
    /// source, placed where the source shows (through toUI, then destination's local space),
    /// sized by its sprite renderer's bounds and drawn with its sprite and colour. Null without
    /// a source or a destination.
    static engine::RectTransform* ConvertToUI(engine::Transform* source, engine::Transform* destination,
                                              const ToUI& toUI);
    /// The camera service's WorldToUI; without a camera service, the main camera against the
    /// root canvas above `destination`.
    static ToUI CameraToUI(engine::Transform* destination);
    /// Degrees about z that turn a downward arrow at `from` to point at `to` (x, y only).
    static float ArrowAngle(engine::Vector2 from, engine::Vector2 to);

    /// The tile copy of the current showing (null when none).
    engine::RectTransform* tileCopy() const { return _tile.get(); }
    /// The arrow copy under the tile copy (null when none).
    engine::GameObject* arrowCopy() const { return _arrowCopy.get(); }
    std::string TypeName() const override { return "UILevelUndoPopupController"; }

    /// Slides in and out.
    engine::Handle<engine::RectTransform> _panel;
    /// The inactive arrow copied under each tile copy; its graphic points down.
    engine::Handle<engine::GameObject> _arrow;
    /// What the arrow points at.
    engine::Handle<engine::Transform> _arrowTarget;
    engine::Handle<engine::GameObject> _acceptUndoSkin;
    engine::Handle<engine::GameObject> _acceptBuySkin;

protected:
    void OnPropertiesSet() override;
    void WhileHiding() override;
    void OnDestroy() override;

private:
    void BindParts();
    void ShowTileCopy();
    void OnClosingStarted();
    engine::Handle<engine::RectTransform> _tile;
    engine::Handle<engine::GameObject> _arrowCopy;
    std::shared_ptr<IUIScreenController::ScreenEvent::Token> _closingStart;
    bool _topPanelShown = false;
};

/// "BuyPowerupPopup": the power-up flow's record as a window record, with the outcome callbacks.
class UIBuyPowerupPopupProperties : public WindowPropertiesExt, public UIBuyPowerupWindowProperties {
public:
    UIBuyPowerupPopupProperties() = default;
    explicit UIBuyPowerupPopupProperties(const UIBuyPowerupWindowProperties& flow) : UIBuyPowerupWindowProperties(flow) {}
    /// After the closing: the offer the window closed with.
    std::function<void(const PowerupOffer& offer)> OnAccept;
    /// After the closing: the player closed it without buying.
    std::function<void()> OnDiscard;
};

/// The buy window's own purchase, used when the opener gives no OnChoose: an offer for goods is
/// bought through BuyFor (a shortfall opens the shop and keeps the window), an ad offer through
/// the core's rewarded ads; on success the pack is rewarded ("powerups_panel") and the window closes.
bool BuyPowerupOffer(ProfileContext& profile, qb::ecs::Type powerupType, const PowerupOffer& offer,
                     const std::function<void()>& closeWindow);

class UIBuyPowerupWindowController : public WindowController<UIBuyPowerupPopupProperties> {
public:
    /// Remembers the offer and closes when the choice answers true (or there is none to ask).
    void ChooseAndAccept(int offerIndex);
    void UI_Close();
    /// The offer widgets shown now.
    int shownOffers() const;
    std::string TypeName() const override { return "UIBuyPowerupWindowController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    std::optional<PowerupOffer> _result;
    bool _topPanelShown = false;
};

/// "LevelStartPopup", "LevelStartCatsGift", "LevelUndoPopup", "BuyPowerupPopup".
void RegisterLevelPopupScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
