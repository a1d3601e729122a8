#pragma once
// Small builders for the engine objects of screens: rectangles, flat images, labels, buttons.
// Sizes and positions are canvas units (the canvas scales a 1080 x 1920 reference).
#include <functional>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/render/color.h"

namespace qb::engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb::ui {

/// A new object under `parent` with a rect transform stretched over the parent's rectangle.
engine::RectTransform* StretchRect(const std::string& name, engine::Transform* parent);
/// A new object under `parent` with a rect transform of `size`, anchored at `anchor` (normalised
/// point of the parent) and placed at `position` from it.
engine::RectTransform* AnchoredRect(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                    engine::Vector2 position, engine::Vector2 size);
/// A flat image on the object.
engine::Image* AddImage(engine::RectTransform* rect, engine::Color color, bool raycastTarget = true);
/// A label stretched over `rect`.
engine::Text* AddLabel(engine::RectTransform* rect, const std::string& text, float fontSize,
                       engine::Color color = engine::Color::white());
/// A button with a flat background and a label.
engine::Button* AddButton(engine::RectTransform* rect, engine::Color color, const std::string& label, float fontSize);
/// "#rrggbb" or "#rrggbbaa"; `fallback` for anything else.
engine::Color ParseColor(const std::string& text, engine::Color fallback);

}  // namespace qb::ui
