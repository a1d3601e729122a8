#pragma once
// The skin panel ("SkinPanel"): the chosen object's name, one plate per priced skin (its picture
// and price, the chosen one glowing), and Close / Apply. A plate previews its skin on the object;
// Apply keeps it (a free switch to an owned skin, a purchase of one not owned); Close shows the
// skin on show before again. While the panel is up the bottom panel makes way.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/ids/ids.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_properties.h"

namespace qb::engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace qb::engine

namespace qb {

class ISkinableObject;

class UISkinPanelProperties : public PanelProperties {
public:
    /// The object whose skins are shown.
    std::shared_ptr<ISkinableObject> item;
    /// Told whether the choice was applied (true) or the panel closed (false).
    std::function<void(bool)> onResult;
};

class UISkinPanelController final : public PanelController<UISkinPanelProperties> {
public:
    /// The panel's objects on `canvas`, hidden.
    static UISkinPanelController* Build(engine::Transform* canvas);

    /// A plate shows its skin on the object, nothing more: the choice is the player's to apply.
    void Choose(int k);
    /// The skin on show is kept: switched to when owned, bought when not (a refusal shows the old one again).
    void Apply();
    /// The skin on show when the panel opened comes back.
    void Close();
    /// The object whose skins are shown; null while none.
    ISkinableObject* item() const { return _item.get(); }
    /// The skins the plates show, in order.
    const std::vector<SkinID>& skins() const { return _skins; }

    void Update() override;
    std::string TypeName() const override { return "UISkinPanelController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    struct SkinButton {
        engine::Image* glow = nullptr;
        engine::Image* image = nullptr;
        engine::GameObject* picture = nullptr;
        engine::Text* label = nullptr;
    };
    void Refresh();
    /// The result is told once per opening: by the buttons, or by a hide from elsewhere.
    void Settle(bool applied);

    engine::Text* _title = nullptr;
    std::vector<SkinButton> _buttons;
    std::shared_ptr<ISkinableObject> _item;
    std::function<void(bool)> _onResult;
    /// The skin on show when the panel opened, and the one chosen since.
    SkinID _currentSkinId;
    std::optional<SkinID> _chosen;
    std::vector<SkinID> _skins;
    bool _settled = true;
    /// The bottom panel was up when this panel came: it comes back when this one goes.
    bool _bottomHidden = false;
};

}  // namespace qb
