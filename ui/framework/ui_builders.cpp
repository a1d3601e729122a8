/*
 * Builds small UI elements in code: the rect helpers create a new object under a parent, and the
 * others add a graphic or a button to a rect that already exists. The two kinds are meant to be
 * chained, a rect first and its content second, as AddButton does for its label. ParseColor stands
 * apart and turns hex text into a colour.
 */
#include "ui/framework/ui_builders.h"

#include <cstdlib>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb::ui {

using namespace qb::engine;

RectTransform* StretchRect(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchorMin({0.f, 0.f});
    rect->anchorMax({1.f, 1.f});
    rect->pivot({0.5f, 0.5f});
    // With the anchors on the parent's corners, a zero size delta means exactly the parent's size,
    // and the rect follows when the parent is resized.
    rect->sizeDelta({0.f, 0.f});
    rect->anchoredPosition({0.f, 0.f});
    return rect;
}

RectTransform* AnchoredRect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchorMin(anchor);
    // Both anchors are the same point, so the size is absolute and does not depend on the parent;
    // the position is the offset of the rect's centre from that point.
    rect->anchorMax(anchor);
    rect->pivot({0.5f, 0.5f});
    rect->sizeDelta(size);
    rect->anchoredPosition(position);
    return rect;
}

Image* AddImage(RectTransform* rect, Color color, bool raycastTarget) {
    auto* image = rect->gameObject()->AddComponent<Image>();
    image->color(color);
    image->raycastTarget(raycastTarget);
    return image;
}

Text* AddLabel(RectTransform* rect, const std::string& text, float fontSize, Color color) {
    auto* label = rect->gameObject()->AddComponent<Text>();
    label->text(text);
    label->fontSize(fontSize);
    label->color(color);
    label->alignment(TextAnchor::MiddleCenter);
    // A label lets taps through, so a button's text does not block the background behind it.
    label->raycastTarget(false);
    return label;
}

Button* AddButton(RectTransform* rect, Color color, const std::string& label, float fontSize) {
    // The background takes the taps and is also the graphic the button acts on, so it must exist
    // before the button is set up.
    Image* background = AddImage(rect, color, true);
    auto* button = rect->gameObject()->AddComponent<Button>();
    button->targetGraphic(background);
    if (!label.empty()) AddLabel(StretchRect("Label", rect), label, fontSize);
    return button;
}

Color ParseColor(const std::string& text, Color fallback) {
    // Accepts "#RRGGBB" or "#RRGGBBAA". The length is checked first, so the first character exists
    // when it is read.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return fallback;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    // Parsing stops at the first character that is not a hex digit; anything left over gives the
    // fallback.
    if (end == nullptr || *end != '\0') return fallback;
    // Six digits get a full alpha appended: "#8E2434" becomes 8E2434FF, that is 142, 36, 52 and
    // 255.
    if (text.size() == 7) v = (v << 8) | 0xffu;
    return Color::FromBytes(static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                            static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v));
}

}  // namespace qb::ui
