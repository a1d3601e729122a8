/*
 * Builds the map's small UI nodes in layers. MakeRect creates the object with its size and
 * position, the panel, label and icon builders put one graphic on it, and the button builders add
 * a click on top of a panel. Each builder hangs its object under the given parent and returns a
 * plain pointer, so the caller can go on adjusting what it got.
 */
#include "meta/scene/map_widgets.h"

#include "app/language/language.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb::map_ui {

using namespace qb::engine;

std::string Text(const std::string& key, const l10n::Args& args) {
    return LocalizationService::Instance().Get("map", key, args);
}

RectTransform* MakeRect(Transform* parent, const std::string& name, Vector2 size, Vector2 position) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta(size);
    rt->anchoredPosition(position);
    return rt;
}

Image* MakePanel(Transform* parent, const std::string& name, Vector2 size, Vector2 position, unsigned fill, int radius) {
    auto* image = MakeRect(parent, name, size, position)->gameObject()->AddComponent<Image>();
    image->sprite(ArtKit::RoundedPanel(radius, Color::FromHex(fill)));
    // Sliced keeps the rounded corners at their radius when the plate is stretched to its size.
    image->type(Image::Type::Sliced);
    return image;
}

// engine::Text is spelled out because plain Text in this namespace is the string lookup above.
engine::Text* MakeLabel(Transform* parent, const std::string& name, Vector2 size, Vector2 position, float fontSize) {
    auto* label = MakeRect(parent, name, size, position)->gameObject()->AddComponent<engine::Text>();
    label->fontSize(fontSize);
    label->alignment(TextAnchor::MiddleCenter);
    // Text laid over a button must not take the press meant for the plate beneath it.
    label->raycastTarget(false);
    return label;
}

Button* MakeButton(Transform* parent, const std::string& name, Vector2 size, Vector2 position, unsigned fill,
                   std::function<void()> onClick) {
    Image* image = MakePanel(parent, name, size, position, fill);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->onClick().AddListener(std::move(onClick));
    return button;
}

Image* MakeIcon(Transform* parent, const std::string& name, const std::string& emoji, float size, Vector2 position) {
    auto* icon = MakeRect(parent, name, {size, size}, position)->gameObject()->AddComponent<Image>();
    icon->sprite(EmojiAtlas::Instance().Get(emoji));
    icon->preserveAspect(true);
    icon->raycastTarget(false);
    return icon;
}

Button* MakeIconButton(Transform* parent, const std::string& name, const std::string& emoji, const std::string& caption,
                       Vector2 position, unsigned fill, unsigned rim, std::function<void()> onClick) {
    Button* button = MakeButton(parent, name, {170.f, 170.f}, position, fill, std::move(onClick));
    // Swaps MakeButton's plain plate for a rimmed one; the image stays sliced.
    button->GetComponent<Image>()->sprite(ArtKit::RoundedPanel(24, Color::FromHex(fill), Color::FromHex(rim), 6));
    // The picture spans -30 to 66 vertically and the caption -80 to -36, so they never overlap.
    MakeIcon(button->transform(), "Icon", emoji, 96.f, {0.f, 18.f});
    MakeLabel(button->transform(), "Label", {170.f, 44.f}, {0.f, -58.f}, 28.f)->text(caption);
    return button;
}

}  // namespace qb::map_ui
