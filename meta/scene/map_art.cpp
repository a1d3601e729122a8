/*
 * Turns lists of picture layers into canvas images and composes the fixed list for an empty
 * building plot. DrawArt makes one child per layer under a zero-sized root, so layer positions are
 * offsets from a single point and list order is the order of creation. SiteArt only supplies
 * layers; drawing them is left to DrawArt.
 */
#include "meta/scene/map_art.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {

using namespace qb::engine;

namespace {

/// Rounded corners that suit a shape of this size: a few cached radii serve every panel.
int PanelRadius(float w, float h) {
    // The shorter side decides: a stake of 8 by 34 counts as 8 and gets radius 4.
    const float m = std::min(w, h);
    if (m < 20.f) return 4;
    if (m < 48.f) return 8;
    if (m < 120.f) return 16;
    return 40;
}

}  // namespace

GameObject* DrawArt(Transform* parent, const std::string& name, const ArtLayers& layers, float scale) {
    GameObject* root = GameObject::Create(name, parent);
    auto* rt = root->AddComponent<RectTransform>();
    rt->sizeDelta({0.f, 0.f});
    for (const ArtLayer& a : layers) {
        GameObject* go = GameObject::Create(a.emoji.empty() ? a.shape : a.emoji, rt);
        auto* r = go->AddComponent<RectTransform>();
        r->sizeDelta({a.w * scale, a.h * scale});
        r->anchoredPosition({a.x * scale, a.y * scale});
        if (a.angle != 0.f) r->localEulerAngles({0.f, 0.f, a.angle});
        auto* image = go->AddComponent<Image>();
        image->raycastTarget(false);
        // An emoji takes precedence over the shape. It is tinted white to keep its own colours, so
        // of the layer's colour settings only alpha counts.
        if (!a.emoji.empty()) {
            image->sprite(EmojiAtlas::Instance().Get(a.emoji));
            image->preserveAspect(true);
            image->color(Color(1.f, 1.f, 1.f, a.alpha));
        } else {
            Color c = Color::FromHex(a.color);
            c.a = a.alpha;
            // Any shape name other than "disc" is drawn as a rounded panel.
            if (a.shape == "disc") {
                // One circle is stretched to the layer's size, so 220 by 120 gives an ellipse.
                image->sprite(ArtKit::Circle(128));
            } else {
                // The radius follows the scaled size, and slicing keeps the corners from being
                // stretched.
                image->sprite(ArtKit::RoundedPanel(PanelRadius(a.w * scale, a.h * scale)));
                image->type(Image::Type::Sliced);
            }
            image->color(c);
        }
    }
    return root;
}

const ArtLayers& SiteArt() {
    // Composed on the first call and kept, so the returned reference stays valid.
    static const ArtLayers site = [] {
        auto shape = [](const char* s, float x, float y, float w, float h, unsigned color, float alpha = 1.f) {
            ArtLayer a;
            a.shape = s;
            a.x = x, a.y = y, a.w = w, a.h = h, a.color = color, a.alpha = alpha;
            return a;
        };
        auto emoji = [](const char* e, float x, float y, float w) {
            ArtLayer a;
            a.emoji = e;
            a.x = x, a.y = y, a.w = a.h = w;
            return a;
        };
        ArtLayers l;
        // The faint black disc comes first to lie beneath the plot as its shadow.
        l.push_back(shape("disc", 0.f, -40.f, 220.f, 120.f, 0x000000, 0.12f));
        l.push_back(shape("disc", 0.f, -34.f, 200.f, 104.f, 0xB98B5A));
        l.push_back(shape("disc", -30.f, -30.f, 90.f, 40.f, 0xA27446));
        // The stakes and the rope round the plot.
        for (float x : {-88.f, -30.f, 30.f, 88.f}) l.push_back(shape("panel", x, -48.f, 8.f, 34.f, 0x7A5230));
        // The rope spans -92 to 92, exactly the outer edges of the end stakes: 88 plus half their
        // width of 8.
        l.push_back(shape("panel", 0.f, -38.f, 184.f, 5.f, 0xF2E4C0));
        l.push_back(emoji("🧱", -50.f, -14.f, 46.f));
        l.push_back(emoji("🪵", 48.f, -22.f, 44.f));
        l.push_back(emoji("🚧", 0.f, -2.f, 64.f));
        return l;
    }();
    return site;
}

}  // namespace qb
