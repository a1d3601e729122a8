#pragma once
// The map's hot bar: the round buttons along the screen's top corners (the pass and the contests
// on the left, the offers on the right), each with its picture, a badge and the time left on a
// plate under it. `HotbarSlot` stacks the shown buttons of a column, whatever canvas they stand
// on, and keeps them clear of the tutorial finger. Here too: the hotbar button that opens an
// autoshow popup and counts down the offer's end time; it shows only while its autoshow record
// has a popup.
//
//   HotbarButtonParts b = BuildHotbarButton(root, HotbarArt{...});   // root: a rect of kSlotSize
//   root->gameObject()->AddComponent<HotbarSlot>(HotbarSlot::Column::Left, 0);
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/values/date_time.h"
#include "model/profile/ProfileComponents.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/render/color.h"
#include "ui/widgets/time_panel.h"

namespace qb {

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

/// One picture of a button's icon, drawn back to front: an emoji `size` canvas units high, its
/// centre `at` from the disc's centre.
struct HotbarGlyph {
    std::string emoji;
    float size = 100.f;
    engine::Vector2 at{0.f, 0.f};
};

/// How a hot bar button looks: its disc, rim and picture.
struct HotbarArt {
    engine::Color disc = engine::Color::FromHex(0x7A46D9);
    engine::Color rim = engine::Color::FromHex(0xFFD34D);
    std::vector<HotbarGlyph> glyphs;
};

/// What `BuildHotbarButton` made: the tap area (the whole slot), the disc, the picture's holder.
struct HotbarButtonParts {
    engine::Button* button = nullptr;
    engine::RectTransform* disc = nullptr;
    engine::RectTransform* icon = nullptr;
};

/// A hot bar slot in canvas units at the portrait layout: the disc, its plate below it.
inline constexpr float kHotbarDisc = 150.f;
inline const engine::Vector2 kHotbarSlotSize{180.f, 200.f};

/// Makes `root` (a rect of `kHotbarSlotSize`) the game's hot bar button: a clear tap area over
/// the whole slot with the rimmed disc and its picture at the top.
HotbarButtonParts BuildHotbarButton(engine::RectTransform* root, const HotbarArt& art);
/// Where a badge's centre stands from the slot's top centre: on the disc's top-right rim.
inline const engine::Vector2 kHotbarBadgeAt{kHotbarDisc * 0.5f - 20.f, -24.f};
/// A badge's white-rimmed disc of `fill` at `kHotbarBadgeAt`, a child `name` of the slot's root.
engine::RectTransform* AddHotbarBadgeDisc(engine::RectTransform* root, const std::string& name, engine::Color fill);
/// A red disc with a white count ("Count") on the disc's top-right rim, a child `name` of the
/// slot's root; its text.
engine::Text* AddHotbarBadge(engine::RectTransform* root, const std::string& name = "Badge",
                             engine::Color fill = engine::Color::FromHex(0xD8342C));
/// The dark plate across the disc's foot ("Plate"); a text goes over it with
/// `AddHotbarPlateText`.
engine::RectTransform* AddHotbarPlate(engine::RectTransform* root,
                                      engine::Color fill = engine::Color(0.14f, 0.10f, 0.22f, 0.88f));
/// A label `name` over the plate (a time panel or a hint goes on its object); its text.
engine::Text* AddHotbarPlateText(engine::RectTransform* root, const std::string& name, const std::string& text = {});

/// A holder `name` for hot bar buttons on a scene's `canvas`: it covers the screen's safe area
/// (clear of a notch or a rounded corner, as the frame's own edge panels are), so the slots
/// under it stand from the safe area's corners.
engine::RectTransform* AddHotbarHolder(engine::Transform* canvas, const std::string& name);

/// Where a hot bar button stands. The shown buttons of a column stack from the top in `order`
/// under the goods bar, on whatever canvas each stands (their parents' top edge is the
/// canvas's top, their anchors the corner); on a wide screen the bar grows so its texts stay
/// readable. A button under a rectangle the bar is asked to keep clear of (the tutorial finger)
/// fades out and takes no taps until the rectangle has gone.
class HotbarSlot : public engine::Behaviour {
public:
    enum class Column { Left, Right };
    /// The goods bar's height and the gap under it, and one slot's step, in canvas units.
    static constexpr float kTop = 185.f;
    static constexpr float kStep = 215.f;
    static constexpr float kMargin = 12.f;
    /// The largest growth on a wide screen.
    static constexpr float kMaxGrowth = 1.6f;

    explicit HotbarSlot(Column column = Column::Left, int order = 0);
    HotbarSlot(const HotbarSlot& other);
    HotbarSlot& operator=(const HotbarSlot&) = delete;
    ~HotbarSlot() override;

    Column column = Column::Left;
    int order = 0;
    /// The object whose own active flag says the button shows (null: the slot's object).
    engine::Handle<engine::GameObject> shownBy;

    void LateUpdate() override;
    void OnEnable() override;
    /// The button is wanted on the bar (a hidden panel keeps its buttons' places).
    bool Shown() const;
    /// Its place among the shown buttons of its column, from 0 at the top.
    int Rank() const;
    /// Its rectangle on the screen (pixels, y up), plate and badge included.
    engine::Rect ScreenRect() const;
    /// Concealed under a rectangle to keep clear of.
    bool concealed() const { return _concealed; }
    /// Places it now (otherwise once a frame).
    void Place();

    /// The bar's growth for a canvas of `width` x `height` units: 1 on a portrait screen, up to
    /// `kMaxGrowth` on a wide one.
    static float Growth(float width, float height);
    /// The slots that exist, in the order they came.
    static const std::vector<HotbarSlot*>& All();
    /// Asks the bar to keep clear of `screenRect` (pixels, y up) for `owner`; nullopt lets go.
    static void KeepClear(const void* owner, std::optional<engine::Rect> screenRect);
    /// The rectangles asked for now.
    static std::vector<engine::Rect> ClearRects();
    std::string TypeName() const override { return "HotbarSlot"; }

private:
    bool _concealed = false;
};

class Contexts;
class ProfileEntity;

class HotbarButtonAutoshowBehaviour : public engine::Behaviour, public IAnyActiveListener, public IAnyActiveRemovedListener {
public:
    explicit HotbarButtonAutoshowBehaviour(std::string autoshowId = {}) : _autoshowId(std::move(autoshowId)) {}

    std::string _autoshowId;
    /// A time panel besides the one on the button's own object.
    engine::Handle<TimePanel> _panel;
    /// Told the record after each refresh (null when there is none), for what else the button shows.
    std::function<void(ProfileEntity*)> onRefresh;

    void Start() override;
    void OnDestroy() override;
    /// Opens the record's popup; nothing without a record or a popup.
    void UI_Pressed();
    void Refresh();
    void OnAnyActive(ProfileEntity* entity) override;
    void OnAnyActiveRemoved(ProfileEntity* entity) override;

    DateTime endTimeOffer() const { return _endTimeOffer; }
    std::string TypeName() const override { return "HotbarButtonAutoshowBehaviour"; }

private:
    ProfileEntity* _listener = nullptr;
    DateTime _endTimeOffer = DateTime::Now();
};

}  // namespace qb
