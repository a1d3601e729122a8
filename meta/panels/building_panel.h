#pragma once
// Price widgets over the buildings in view: a building the camera sees with a skin still to buy,
// whose flag has left the screen or lies under one of the screen's controls (or has none up),
// wears a small button with its cheapest price under it; pressing it clicks the building. Where
// the flag shows, it alone carries the price.
// The widgets fade and shrink towards the screen's edges and all go while a building is in focus
// (its skin panel open, or its build running).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/game/GameEntity.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/render/visibility.h"

namespace qb::engine {
class Camera;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace qb::engine

namespace qb {

class BuildingPanel final : public engine::Behaviour, public IAnyFocusListener, public IAnyFocusRemovedListener {
public:
    /// The building behind a widget: its drawn body, its entity, and its cheapest price to buy
    /// (none: nothing left to buy, no widget).
    struct Building {
        engine::RectTransform* body = nullptr;
        GameEntity* entity = nullptr;
        std::function<std::optional<int>()> price;
        /// The price is that of a bonus level to play (the widget is green, as the play flag is).
        std::function<bool()> play;
        /// The building's flag while it is up (null: no flag shows).
        std::function<const engine::RectTransform*()> flag;
        /// Tells the flag it lies under a control of the screen (true) or no longer (false).
        std::function<void(bool)> coverFlag;
    };

    /// The panel stretched over `canvas`, under whatever is made after it.
    static BuildingPanel* Create(engine::Transform* canvas);
    /// The live panel (null when none).
    static BuildingPanel* Live();

    /// A building came into the camera's view: it gets its widget unless it has one.
    void BecameVisible(const Building& building);
    /// A building left the view: its widget goes.
    void BecameInvisible(const engine::RectTransform* body);

    /// Opacity of a widget at viewport point (vx, vy) of a camera of pixel size w x h: whole
    /// near the middle, fading out between `fadeout`.x and `fadeout`.y (distances in half heights
    /// or half widths, whichever side is shorter).
    static float Visibility(engine::Vector2 viewport, float width, float height, engine::Vector2 fadeout);

    /// The whole rectangle with these world corners is inside the camera's view.
    static bool InView(const engine::Camera& camera, const engine::Vector3 (&corners)[4]);

    /// Some screen's control (the map's corner buttons, its bottom panel) lies over the middle or
    /// near a corner of the rectangle with these world corners, drawn by the world's camera.
    bool Covered(const engine::Camera& camera, const engine::Vector3 (&corners)[4]) const;

    /// Widgets made, shown or not.
    std::size_t widgetCount() const { return _widgets.size(); }
    /// The panel shows (some widget, no building in focus).
    bool shown() const;
    /// The widget's root for a building (null: none).
    engine::RectTransform* WidgetOf(const engine::RectTransform* body) const;

    /// On a tall screen the top and bottom edges stand 1.78 half widths out: widgets fade from
    /// there on and are gone past the corners.
    engine::Vector2 fadeout{1.3f, 1.85f};

    void Update() override;
    void OnDestroy() override;
    /// A building in focus hides every widget until its focus goes.
    void OnAnyFocus(GameEntity* entity, bool autoClear) override;
    void OnAnyFocusRemoved(GameEntity* entity) override;
    std::string TypeName() const override { return "BuildingPanel"; }

private:
    struct Widget {
        Building building;
        engine::RectTransform* root = nullptr;
        engine::RectTransform* priceIcon = nullptr;
        engine::Text* text = nullptr;
        engine::Image* back = nullptr;
        engine::CanvasGroup* group = nullptr;
        /// Where the flag's middle was on the screen when its cover was last asked, and the
        /// frame changes' count then.
        engine::Vector2 coverAt{-1e9f, -1e9f};
        std::uint64_t coverStamp = 0;
        int coverAge = 0;
        bool covered = false;
        /// What the price text was made from.
        std::optional<int> shownPrice;
        bool shownPlay = false;
        const void* shownLocale = nullptr;
    };
    void Click(GameEntity* entity);
    void Remove(std::size_t index);
    /// Puts the two focus listeners on the panel's own entity again where they are missing (the
    /// map's tear-down empties the game context).
    void ListenForFocus();
    std::vector<Widget> _widgets;
    GameEntity* _listener = nullptr;
    /// The buildings told to be in focus and not told of their focus going.
    std::vector<GameEntity*> _focused;
    // The frame changes' count when the last update ended.
    std::uint64_t _updatedStamp = 0;
};

/// On a building's drawn body: tells the live building panel when the body comes into the
/// camera's view and leaves it.
class BuildingSight final : public engine::VisibilityListener {
public:
    BuildingPanel::Building building;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    std::string TypeName() const override { return "BuildingSight"; }
};

}  // namespace qb
