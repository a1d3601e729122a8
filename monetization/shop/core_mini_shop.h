#pragma once
// The core mini shop ("MiniShop"): a sign on the board that pops up a moment after a level
// starts and sells one bundle of power-ups (undo, shuffle, hint, as many of each) for diamonds.
// The richer the player, the bigger the bundle; without enough diamonds a press opens the shop.
//
//   auto* shop = AddCoreMiniShop(driver, MiniShopSettings::LoadDefault());
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace qb {

class DevoVarizBehaviour;
class MyButton;

struct MiniShopSettings {
    static constexpr const char* kAsset = "settings/store/mini_shop.json";
    float timeToAppearance = 1.f;  ///< seconds after the start before the sign appears
    float appearSpeed = 1.f;       ///< speed factor of the appearance and of the leave
    int priceForOne = 400;         ///< diamonds per power-up
    engine::Vector3 position{2.1f, 3.3f, 0.f};  ///< the sign's rest place, world units
    /// Values that cannot be read keep their defaults (logged).
    static MiniShopSettings FromJson(const nlohmann::json& json, const std::string& source);
    static MiniShopSettings LoadDefault();
};

class MiniShop : public engine::Behaviour {
public:
    /// Power-ups of each kind in the bundle for a diamond balance.
    static int BundleSize(int diamonds);

    float _timeToAppearance = 1.f;
    float _appearSpeed = 1.f;
    int _priceForOne = 400;
    /// Where the balance is read; empty: the current profile of the driver's data model.
    std::function<int()> diamondsSource;

    void Setup(DevoVarizBehaviour* driver, const MiniShopSettings& settings);
    void Start() override;
    void Update() override;
    /// Picks the bundle for the balance now and waits to appear again.
    void Init();
    /// The sign's button: buys the bundle, or opens the shop without enough diamonds.
    void Pressed();
    /// Whether a press at a world point lands on the shown sign: the board then leaves it to the
    /// sign's own button, which acts once released on it.
    bool Tap(engine::Vector3 world);
    /// The sign's sprite button (null before it is built).
    MyButton* button() const;

    int numUndo() const { return _numUndo; }
    int numDiamonds() const { return _numDiamonds; }
    /// Shown at rest or coming in, and its button is on.
    bool pressable() const { return _buttonEnabled && _timerStart >= 0.f && _timerEnd < 0.f; }
    /// The sign's centre on screen (for scripted touches and tests).
    engine::Vector2 ScreenPoint() const;
    std::string TypeName() const override { return "MiniShop"; }

private:
    friend MiniShop* AddCoreMiniShop(DevoVarizBehaviour* driver, const MiniShopSettings& settings);
    void SetButtonEnabled(bool enabled);
    int NumDiamondsFromProfile() const;
    void ShowCounts();
    void PurchaseEffect();
    engine::Handle<DevoVarizBehaviour> _driver;
    float _timerAppearance = 0.f, _timerStart = -1.f, _timerEnd = -1.f, _timerRot = 0.f;
    engine::Vector3 _pos, _scale{1.f, 1.f, 1.f};
    engine::Quaternion _rot;
    int _numUndo = 0, _numReshuffle = 0, _numHint = 0, _numDiamonds = 0;
    bool _buttonEnabled = false;
    engine::Handle<MyButton> _button;
    std::string _shownCounts;
};

/// Builds the sign into the core scene beside its driver, with the driver taking presses on it.
MiniShop* AddCoreMiniShop(DevoVarizBehaviour* driver, const MiniShopSettings& settings);

}  // namespace qb
