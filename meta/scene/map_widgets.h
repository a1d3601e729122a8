#pragma once
// The map's small UI builders: plates, labels, buttons and emoji pictures on the map's canvas,
// shared by the map view and its panels.
#include <functional>
#include <string>

#include "platform/engine/math.h"
#include "platform/l10n/l10n.h"

namespace qb::engine {
class Button;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb::map_ui {

/// Dark brown for text on the light panels.
inline constexpr unsigned kInk = 0x4A2E1C;

/// A text of the "map" string table.
std::string Text(const std::string& key, const l10n::Args& args = {});

engine::RectTransform* MakeRect(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                engine::Vector2 position);
engine::Image* MakePanel(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                         engine::Vector2 position, unsigned fill, int radius = 24);
engine::Text* MakeLabel(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                        engine::Vector2 position, float fontSize);
engine::Button* MakeButton(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                           engine::Vector2 position, unsigned fill, std::function<void()> onClick);
/// An emoji picture that takes no taps.
engine::Image* MakeIcon(engine::Transform* parent, const std::string& name, const std::string& emoji, float size,
                        engine::Vector2 position);
/// A square button of the bottom panel: a rimmed plate, its picture and a caption under it.
engine::Button* MakeIconButton(engine::Transform* parent, const std::string& name, const std::string& emoji,
                               const std::string& caption, engine::Vector2 position, unsigned fill, unsigned rim,
                               std::function<void()> onClick);

}  // namespace qb::map_ui
