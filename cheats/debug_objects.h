#pragma once
// Development objects: the switches that keep development objects out of a shipped game, the
// mouse camera of a desktop, the test object of the skin panel, and the arrows drawn for
// debugging.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "meta/data/builder_data.h"
#include "meta/scene/skinable_object.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/render/color.h"
#include "platform/engine/render/sprite.h"

namespace qb {

class GameEntity;

/// Keeps its object active only in a development build (set when it is made).
class DisableInRelease final : public engine::Behaviour {
public:
    void Awake() override;
    std::string TypeName() const override { return "DisableInRelease"; }
};

/// Marks an object that belongs with the cheats; it changes nothing by itself.
class EnableWithCheats final : public engine::Behaviour {
public:
    std::string TypeName() const override { return "EnableWithCheats"; }
};

/// Destroys its object when it is made while the game plays: such an object lives only in an
/// editor, and the game always plays.
class OnlyInEditor final : public engine::Behaviour {
public:
    void Awake() override;
    std::string TypeName() const override { return "OnlyInEditor"; }
};

/// Steers the main camera with the mouse on devices without touch: drag with the left button
/// to move it, scroll to zoom (its orthographic size kept within minScale..maxScale).
class TestCameraController final : public engine::Behaviour {
public:
    float minScale = 1.f;
    float maxScale = 7.f;
    float cameraScaleSpeed = 5.f;
    float cameraMoveSpeed = 5.f;
    engine::Vector3 lastClickPos;

    void Update() override;
    std::string TypeName() const override { return "TestCameraController"; }
};

/// A plain sprite that stands in for a building before the skin panel: a click on it shows
/// "SkinPanel" with it; its skins are the sprites of `variants`, each named by its skin id.
/// It cannot list its skins, so the panel shows no plates; Close and Apply answer in the log.
class TestBuilderObject final : public engine::Behaviour, public ISkinableObject {
public:
    /// The options of its skins by object; nothing here reads them.
    std::map<engine::GameObject*, PriceForSkin> skins;
    /// One sprite per skin, each named by its skin id.
    std::vector<engine::SpritePtr> variants;

    /// What a click does: the skin panel with this object, its answer logged.
    void OnMouseUpAsButton();

    std::vector<SkinID> getSkinIds() override;
    const PriceForSkin* getSkinOption(const SkinID& skin) override;
    /// The name of the sprite it shows.
    SkinID getCurrentSkin() override;
    /// The first variant named as the skin; no sprite when none is.
    void setSkin(const SkinID& skin) override;
    /// Logs what it would keep.
    void SaveSkin(const SkinID& skin) override;
    void Highlight(bool) override {}

    void Awake() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "TestBuilderObject"; }

    /// Puts one on the map in view (with three variants), or takes the one there away; null when
    /// taken away or without a map.
    static TestBuilderObject* Toggle();
    /// The one on the map; null when none is.
    static TestBuilderObject* Current();

private:
    GameEntity* _entity = nullptr;
};

/// Arrows for debugging: three lines each, the shaft and two fins at its head.
class DebugDraw {
public:
    struct Line {
        engine::Vector3 from, to;
    };
    using Arrow3 = std::array<Line, 3>;

    /// An arrow of debug lines shown for `duration` seconds over every camera's picture.
    static void Arrow(engine::Vector3 from, engine::Vector3 to, engine::Color color, float duration);
    /// The same with gizmo fins (finSize long below a shaft of 1, finSize times the shaft above)
    /// in the gizmo colour, for one frame.
    static void GizmoArrow(engine::Vector3 from, engine::Vector3 to, float finSize);
    /// In `color`; the gizmo colour is the same afterwards.
    static void GizmoArrow(engine::Vector3 from, engine::Vector3 to, engine::Color color, float finSize);

    /// The lines of each kind of arrow; all three are the bare shaft when from equals to.
    static Arrow3 ArrowLines(engine::Vector3 from, engine::Vector3 to);
    static Arrow3 GizmoArrowLines(engine::Vector3 from, engine::Vector3 to, float finSize);

    /// The colour gizmo arrows are drawn in.
    static engine::Color gizmoColor;
};

}  // namespace qb
