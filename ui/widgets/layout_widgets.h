#pragma once
// Layout and control components the screens put on their objects: a grid whose rows are all
// centred, a safe-area fitter and a smooth changer of the game's time scale.
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/ui/layout.h"

namespace qb {

class AlignedGridLayout : public engine::LayoutGroup {
public:
    int _ColumnsCount = 3;
    float _HorizontalSpacing = 0.f;
    float _VerticalSpacing = 0.f;
    engine::Vector2 _CellSize{100.f, 100.f};

    /// Places every cell; the other passes do nothing.
    void CalculateLayoutInputHorizontal() override;
    std::string TypeName() const override { return "AlignedGridLayout"; }
};

/// Keeps a full-screen panel inside the device's safe area.
class SafeArea : public engine::Behaviour {
public:
    bool ConformX = true;
    bool ConformY = true;

    void Awake() override;
    void Update() override { Refresh(); }
    void Refresh();
    /// The anchors for a safe area on a screen; false when the screen or the area is unusable.
    static bool Anchors(engine::Rect area, int width, int height, bool conformX, bool conformY, engine::Vector2& min,
                        engine::Vector2& max);
    std::string TypeName() const override { return "SafeArea"; }

private:
    engine::Rect LastSafeArea{};
    int LastScreenWidth = 0, LastScreenHeight = 0;
    bool applied_ = false;
};

/// Moves the engine's time scale to a target at a steady speed of unscaled time.
class TimeScalerBehaviour : public engine::Behaviour {
public:
    static constexpr float kDefaultTime = 0.2f;
    void SetTimeScale(float target, float time);
    float TargetTimeScale() const { return _target; }
    void TargetTimeScale(float target) { SetTimeScale(target, kDefaultTime); }
    void Update() override;
    std::string TypeName() const override { return "TimeScalerBehaviour"; }

private:
    float _target = 1.f;
    float _speed = 0.f;
};

}  // namespace qb
