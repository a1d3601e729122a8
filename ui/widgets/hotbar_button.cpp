/*
 * Assembles the map's round buttons from nested rects and images, then keeps every slot placed,
 * scaled and faded frame by frame. Slots know of each other through one process-wide list that the
 * constructors fill and the destructor empties, while a second list holds the rectangles to keep
 * clear of; LateUpdate reads both. The autoshow behaviour turns entity events into Refresh, which
 * switches its object on or off. A slot on that object reads the same flag in Shown, so the column
 * closes up or makes room at the next Place.
 */
#include "ui/widgets/hotbar_button.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/widgets/layout_widgets.h"

namespace qb {

using namespace engine;

// ---- the button's look

namespace {

/// The fade of a button concealed under the finger, per second.
constexpr float kFadeSpeed = 6.f;

/// A picture that takes no taps: the emoji's own, else (a symbol the emoji font lacks) its text.
void AddGlyph(RectTransform* parent, const HotbarGlyph& glyph, int index) {
    RectTransform* rect = ui::AnchoredRect("Glyph" + std::to_string(index), parent, {0.5f, 0.5f}, glyph.at, {glyph.size, glyph.size});
    if (SpritePtr sprite = EmojiAtlas::Instance().Get(glyph.emoji)) {
        Image* image = ui::AddImage(rect, Color::white(), false);
        image->sprite(sprite);
        image->preserveAspect(true);
        return;
    }
    // The text is made smaller than its box: a glyph of size 100 gets a label of size 80.
    ui::AddLabel(rect, glyph.emoji, glyph.size * 0.8f)->raycastTarget(false);
}

}  // namespace

// Pieces are added back to front (shadow, rim, face with its gloss, icon), so the order of the
// calls matters. Only the invisible area image accepts raycasts; a decoration that did so too
// could take the tap in its place.
HotbarButtonParts BuildHotbarButton(RectTransform* root, const HotbarArt& art) {
    HotbarButtonParts parts;
    // The whole slot takes the tap, the plate under the disc included.
    Image* area = ui::AddImage(root, Color(1.f, 1.f, 1.f, 0.f), true);
    parts.button = root->gameObject()->AddComponent<Button>();
    parts.button->targetGraphic(area);
    // Anchored to the slot's top centre and moved down by half its size, 75 of 150, so the disc's
    // top edge meets the slot's.
    parts.disc = ui::AnchoredRect("Disc", root, {0.5f, 1.f}, {0.f, -kHotbarDisc * 0.5f}, {kHotbarDisc, kHotbarDisc});
    // A soft shadow under the disc lifts it off the map.
    RectTransform* shadow = ui::AnchoredRect("Shadow", parts.disc, {0.5f, 0.5f}, {0.f, -7.f}, {kHotbarDisc, kHotbarDisc});
    ui::AddImage(shadow, Color(0.f, 0.f, 0.f, 0.28f), false)->sprite(ArtKit::Circle(160, Color::white()));
    RectTransform* rim = ui::StretchRect("Rim", parts.disc);
    ui::AddImage(rim, art.rim, false)->sprite(ArtKit::Circle(160, Color::white()));
    // The face is 134 wide on a rim of 150, which leaves a ring 8 units wide showing all round.
    RectTransform* face = ui::AnchoredRect("Face", parts.disc, {0.5f, 0.5f}, {0.f, 0.f}, {kHotbarDisc - 16.f, kHotbarDisc - 16.f});
    ui::AddImage(face, art.disc, false)->sprite(ArtKit::Circle(160, Color::white()));
    // Light from above: a pale cap over the face's top half.
    RectTransform* gloss = ui::AnchoredRect("Gloss", face, {0.5f, 0.5f}, {0.f, 26.f}, {kHotbarDisc - 46.f, kHotbarDisc - 76.f});
    Image* glossImage = ui::AddImage(gloss, Color(1.f, 1.f, 1.f, 0.18f), false);
    glossImage->sprite(ArtKit::RoundedPanel(36, Color::white()));
    // Slicing keeps the panel's rounded corners undistorted at this size, 104 by 74.
    glossImage->type(Image::Type::Sliced);
    parts.icon = ui::StretchRect("Icon", parts.disc);
    // Later glyphs cover earlier ones. With no glyphs the icon holder is still made, so the caller
    // can put its own picture there.
    for (std::size_t i = 0; i < art.glyphs.size(); ++i) AddGlyph(parts.icon, art.glyphs[i], static_cast<int>(i));
    return parts;
}

RectTransform* AddHotbarBadgeDisc(RectTransform* root, const std::string& name, Color fill) {
    // On the disc's top-right rim.
    RectTransform* badge = ui::AnchoredRect(name, root, {0.5f, 1.f}, kHotbarBadgeAt, {62.f, 62.f});
    // A white disc of 62 under a fill of 52 leaves a white rim 5 units wide.
    ui::AddImage(badge, Color::white(), false)->sprite(ArtKit::Circle(72, Color::white()));
    RectTransform* inner = ui::AnchoredRect("Fill", badge, {0.5f, 0.5f}, {0.f, 0.f}, {52.f, 52.f});
    ui::AddImage(inner, fill, false)->sprite(ArtKit::Circle(72, Color::white()));
    return badge;
}

// The count starts empty but the disc under it is visible at once, so a caller with nothing to
// count has to hide the badge itself, not just clear the text.
Text* AddHotbarBadge(RectTransform* root, const std::string& name, Color fill) {
    RectTransform* badge = AddHotbarBadgeDisc(root, name, fill);
    Text* count = ui::AddLabel(ui::StretchRect("Count", badge), "", 34.f, Color::white());
    count->fontStyle(FontStyle::Bold);
    count->raycastTarget(false);
    return count;
}

RectTransform* AddHotbarPlate(RectTransform* root, Color fill) {
    // The plate spans 1 to 55 units above the slot's foot, and the disc's lower edge is at 50, so
    // the two overlap by 5.
    RectTransform* plate = ui::AnchoredRect("Plate", root, {0.5f, 0.f}, {0.f, 28.f}, {kHotbarSlotSize.x, 54.f});
    Image* image = ui::AddImage(plate, Color::white(), false);
    // Fill and border are painted into the sprite, which is why the image's own tint stays white.
    // A radius of 27 is half the height and gives fully round ends.
    image->sprite(ArtKit::RoundedPanel(27, fill, Color(1.f, 1.f, 1.f, 0.55f), 3));
    image->type(Image::Type::Sliced);
    return plate;
}

Text* AddHotbarPlateText(RectTransform* root, const std::string& name, const std::string& text) {
    // Same anchor and offset as the plate, but a sibling of it and not a child: call this after
    // AddHotbarPlate so the text lies on top.
    RectTransform* rect = ui::AnchoredRect(name, root, {0.5f, 0.f}, {0.f, 28.f}, {kHotbarSlotSize.x - 8.f, 54.f});
    Text* label = ui::AddLabel(rect, text, 32.f, Color::white());
    label->fontStyle(FontStyle::Bold);
    label->raycastTarget(false);
    return label;
}

RectTransform* AddHotbarHolder(Transform* canvas, const std::string& name) {
    RectTransform* holder = ui::StretchRect(name, canvas);
    holder->gameObject()->AddComponent<SafeArea>();
    return holder;
}

// ---- the slots

namespace {

// A function-local static exists from its first use, so a slot can register however early it is
// built. The pointers are not owned.
std::vector<HotbarSlot*>& Slots() {
    static std::vector<HotbarSlot*> slots;
    return slots;
}

// The owner pointer is only a key: it is compared and never dereferenced.
std::vector<std::pair<const void*, Rect>>& Clear() {
    static std::vector<std::pair<const void*, Rect>> rects;
    return rects;
}

}  // namespace

HotbarSlot::HotbarSlot(Column c, int o) : column(c), order(o) { Slots().push_back(this); }

// A copy has to register itself too, or Rank would miss it. The handle shownBy and the concealed
// flag are not taken over; they start at their defaults.
HotbarSlot::HotbarSlot(const HotbarSlot& other) : Behaviour(other), column(other.column), order(other.order) {
    Slots().push_back(this);
}

HotbarSlot::~HotbarSlot() {
    auto& slots = Slots();
    // Removal keeps the order of the remaining slots, on which Rank relies to settle ties.
    slots.erase(std::remove(slots.begin(), slots.end(), this), slots.end());
}

const std::vector<HotbarSlot*>& HotbarSlot::All() { return Slots(); }

void HotbarSlot::KeepClear(const void* owner, std::optional<Rect> screenRect) {
    auto& rects = Clear();
    // The owner's earlier rectangle goes first, so an owner has at most one. It stays in force
    // until the same owner calls again, so an owner that goes away must first pass nullopt.
    rects.erase(std::remove_if(rects.begin(), rects.end(), [owner](const auto& r) { return r.first == owner; }), rects.end());
    if (screenRect) rects.emplace_back(owner, *screenRect);
}

std::vector<Rect> HotbarSlot::ClearRects() {
    std::vector<Rect> out;
    for (const auto& r : Clear()) out.push_back(r.second);
    return out;
}

// The aspect ratio is compared with 1080 by 1920: 1440 by 1920 gives 0.75 / 0.5625 = 1.33, while
// 1920 by 1080 would give 3.16 and is held to kMaxGrowth. Narrower screens stay at 1, as does a
// canvas that has no size yet.
float HotbarSlot::Growth(float width, float height) {
    if (width <= 0.f || height <= 0.f) return 1.f;
    // Portrait is the layout's own shape; a wider screen shrinks the canvas's units on it.
    return std::clamp((width / height) / (1080.f / 1920.f), 1.f, kMaxGrowth);
}

// Both flags must be on when shownBy is set. The objects' own flags are read, not those of their
// parents.
bool HotbarSlot::Shown() const {
    const GameObject* own = gameObject();
    if (!own || !own->activeSelf()) return false;
    const GameObject* by = shownBy.get();
    return !by || by->activeSelf();
}

// Example: shown slots A, B and C of one column, made in that order with orders 1, 0 and 1, get
// ranks 1, 0 and 2. The slot's own visibility is not tested, so a hidden one gets the place it
// would take if shown.
int HotbarSlot::Rank() const {
    // Lower orders go first; among equals, the slot that came first.
    int rank = 0;
    bool before = true;
    for (const HotbarSlot* other : Slots()) {
        if (other == this) {
            before = false;
            continue;
        }
        if (other->column != column || !other->Shown()) continue;
        if (other->order < order || (other->order == order && before)) ++rank;
    }
    return rank;
}

Rect HotbarSlot::ScreenRect() const {
    auto* rect = dynamic_cast<const RectTransform*>(transform());
    if (!rect) return {};
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 are opposite ones; taking the minimum and maximum keeps width and height
    // from going negative if the rectangle is flipped.
    const float x0 = std::min(corners[0].x, corners[2].x), x1 = std::max(corners[0].x, corners[2].x);
    const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
    return {x0, y0, x1 - x0, y1 - y0};
}

void HotbarSlot::OnEnable() { Place(); }

void HotbarSlot::Place() {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    if (!rect) return;
    Canvas* canvas = GetComponentInParent<Canvas>(true);
    Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    // Without a root canvas the area is empty and Growth answers 1, so the slot is still placed.
    const Rect area = root && root->rectTransform() ? root->rectTransform()->rect() : Rect{};
    const float k = Growth(area.width, area.height);
    const float side = column == Column::Left ? 0.f : 1.f;
    // The anchors are set first because the position below is measured from them. Here and below,
    // a value is written only if it differs, so a button at rest leaves its transform alone.
    if (rect->anchorMin() != Vector2{side, 1.f} || rect->anchorMax() != Vector2{side, 1.f}) {
        rect->anchorMin({side, 1.f});
        rect->anchorMax({side, 1.f});
    }
    // Half a slot is added because the position is taken as the slot's centre, so the root needs a
    // centred pivot. At growth 1 the left column stands at x = 102 and the right at -102; rank 0
    // gets y = -285 and rank 1 y = -500. At growth 1.6, rank 1 gets -(185 + 315 * 1.6) = -689.
    const float x = (kMargin + kHotbarSlotSize.x * 0.5f) * k * (column == Column::Left ? 1.f : -1.f);
    // The goods bar keeps its height on every screen; only the buttons grow.
    const float y = -(kTop + (kHotbarSlotSize.y * 0.5f + static_cast<float>(Rank()) * kStep) * k);
    if (rect->anchoredPosition() != Vector2{x, y}) rect->anchoredPosition({x, y});
    if (rect->localScale().x != k) rect->localScale({k, k, 1.f});
}

void HotbarSlot::LateUpdate() {
    // Placing comes first so that the overlap test uses this frame's rectangle, not the last
    // one's.
    Place();
    // Under the finger the button fades out and lets taps through to what the finger shows.
    const Rect mine = ScreenRect();
    bool under = false;
    for (const auto& r : Clear()) under = under || mine.Overlaps(r.second);
    _concealed = under;
    auto* group = GetComponent<CanvasGroup>();
    if (!group) {
        // A slot that has never been covered gets no CanvasGroup.
        if (!under) return;
        group = gameObject()->AddComponent<CanvasGroup>();
    }
    const float target = under ? 0.f : 1.f;
    // Unscaled time lets the fade run on while game time is slowed or stopped. At 6 per second a
    // full fade takes about a sixth of a second.
    const float step = kFadeSpeed * Clock().unscaledDeltaTime();
    // The clamp lands alpha exactly on the target, after which the write below stops.
    const float alpha = group->alpha() < target ? std::min(target, group->alpha() + step) : std::max(target, group->alpha() - step);
    if (alpha != group->alpha()) group->alpha(alpha);
    // Taps switch over at once, without waiting for the fade to end.
    if (group->blocksRaycasts() == under) group->blocksRaycasts(!under);
    if (group->interactable() == under) group->interactable(!under);
}

void HotbarButtonAutoshowBehaviour::Start() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // The listeners need an entity of their own to sit on; it is kept so that OnDestroy can take
    // it away.
    _listener = profile.CreateEntity();
    _listener->AddAnyActiveListener(static_cast<IAnyActiveListener*>(this));
    _listener->AddAnyActiveRemovedListener(static_cast<IAnyActiveRemovedListener*>(this));
    // Events tell of changes only, so the state that already holds is read once here.
    Refresh();
}

void HotbarButtonAutoshowBehaviour::OnDestroy() {
    // Destroying the entity ends its listening, so no event reaches this behaviour after it has
    // gone. An entity no longer enabled is left alone.
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

// The entity passed in may belong to another popup; Refresh looks up its own record by id and
// ignores it. Events arrive through the listener entity, so an object that was switched off can be
// switched on again.
void HotbarButtonAutoshowBehaviour::OnAnyActive(ProfileEntity*) { Refresh(); }
void HotbarButtonAutoshowBehaviour::OnAnyActiveRemoved(ProfileEntity*) { Refresh(); }

void HotbarButtonAutoshowBehaviour::Refresh() {
    ProfileEntity* e = Contexts::sharedInstance().profile().GetEntityWithUIAutoshowID(_autoshowId);
    if (e) {
        gameObject()->SetActive(e->hasUIAutoshowPopup());
        // A record without an end time counts as ending now, so no time is left to show.
        _endTimeOffer = e->hasEndTime() ? e->endTime().value : DateTime::Now();
    } else {
        gameObject()->SetActive(false);
    }
    if (auto* own = gameObject()->GetComponent<TimePanel>()) own->SetValue(_endTimeOffer);
    if (TimePanel* other = _panel.get()) other->SetValue(_endTimeOffer);
    // Runs last, so whatever it sets on the button stands until the next refresh.
    if (onRefresh) onRefresh(e);
}

void HotbarButtonAutoshowBehaviour::UI_Pressed() {
    // The record is looked up afresh, since it or its popup may have gone since the last refresh.
    ProfileEntity* e = Contexts::sharedInstance().profile().GetEntityWithUIAutoshowID(_autoshowId);
    if (!e || !e->hasUIAutoshowPopup()) return;
    // The game's UI frame (the button stands on a scene's canvas, not under the frame).
    IUIService* service = ServicesInstance::UI();
    IUIFrame* frame = service ? service->ui() : nullptr;
    if (!frame) frame = gameObject()->GetComponentInParent<UIFrame>(true);
    if (!frame) {
        Log::Warning("UI", "no UI frame to open " + e->uIAutoshowPopup().screenId);
        return;
    }
    frame->OpenWindow(e->uIAutoshowPopup().screenId, e->uIAutoshowPopup().screenProperties);
}

}  // namespace qb
