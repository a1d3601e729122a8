#pragma once
// The map's skin panel: the chosen building's name, one plate per skin (its picture and price,
// the chosen one glowing), and Close / Apply. A plate previews its skin on the building; Apply
// keeps it, switching to an owned skin or buying one not owned.
#include <cstddef>
#include <optional>
#include <vector>

#include "core/ids/ids.h"

namespace qb::engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb {

class MapView;
class ProfileContext;

class MapSkinPanel {
public:
    explicit MapSkinPanel(MapView& map) : _map(map) {}
    void Build(engine::Transform* canvas);
    /// Shows the skins of the building at `index`, with no preview.
    void Open(std::size_t index);
    void Close();
    bool open() const;
    /// The building whose skins are (or were last) shown.
    std::size_t shownBuilding() const { return _shownBuilding; }
    /// The skin the building at `index` wears while the panel previews it; none otherwise.
    std::optional<SkinID> PreviewOn(std::size_t index) const;
    /// A plate shows its skin on the building, nothing more: the choice is the player's to apply.
    void Choose(int k);
    /// The skin on show is kept: switched to when owned, bought when not (a refusal shows the old one again).
    void Apply();
    void Refresh(ProfileContext& profile);

private:
    struct SkinButton {
        engine::Image* glow = nullptr;
        engine::Image* image = nullptr;
        engine::GameObject* picture = nullptr;
        engine::Text* label = nullptr;
    };

    MapView& _map;
    engine::GameObject* _root = nullptr;
    engine::Text* _title = nullptr;
    std::vector<SkinButton> _buttons;
    std::optional<SkinID> _preview;
    std::size_t _shownBuilding = 0;
};

}  // namespace qb
