#include "meta/dialogues/dialogue_figure.h"

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/ui_builders.h"

namespace qb {
namespace {

using namespace qb::engine;

/// What a person wears. Anyone not listed wears a plain coat.
struct Outfit {
    bool sweater = false;   // a knitted sweater, skirt and apron instead of a coat and trousers
    bool chain = false;     // a chain of office over the coat
    const char* hat = "";   // an emoji on the head
    const char* holds = ""; // an emoji hanging from the inner hand
};

Outfit OutfitOf(const std::string& name) {
    if (name == "Mayor") return {false, true, "🎩", ""};
    if (name == "Keeper") return {true, false, "", "🏮"};
    return {};
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

/// Every part stands on its parent's bottom centre, so a figure's coordinates read from its feet.
RectTransform* Place(Transform* parent, const std::string& name, Vector2 at, Vector2 size, float degrees) {
    RectTransform* r = ui::AnchoredRect(name, parent, {0.5f, 0.f}, at, size);
    if (degrees != 0.f) r->localEulerAngles({0.f, 0.f, degrees});
    return r;
}

/// A rounded block; the radius is kept within half its shorter side so the slices fit.
Image* Block(Transform* parent, const std::string& name, Vector2 at, Vector2 size, Color c, int radius, float degrees = 0.f) {
    radius = std::max(2, std::min(radius, static_cast<int>(std::min(size.x, size.y) / 2.f)));
    Image* img = ui::AddImage(Place(parent, name, at, size, degrees), c, false);
    img->sprite(ArtKit::RoundedPanel(radius, Color::white()));
    img->type(Image::Type::Sliced);
    return img;
}

/// A disc, or an oval when the size is not square.
Image* Disc(Transform* parent, const std::string& name, Vector2 at, Vector2 size, Color c) {
    Image* img = ui::AddImage(Place(parent, name, at, size, 0.f), c, false);
    img->sprite(ArtKit::Circle(128, Color::white()));
    return img;
}

/// An emoji picture; nothing when the font has none.
Image* Emoji(Transform* parent, const std::string& name, Vector2 at, float size, const std::string& cluster, float degrees = 0.f) {
    if (cluster.empty()) return nullptr;
    SpritePtr sprite = EmojiAtlas::Instance().Get(cluster);
    if (!sprite) return nullptr;
    Image* img = ui::AddImage(Place(parent, name, at, {size, size}, degrees), Color::white(), false);
    img->sprite(sprite);
    img->preserveAspect(true);
    return img;
}

struct Palette {
    Color cloth, clothDark, clothLight, skin;
};

/// Arms hang a little away from the body; `side` is -1 (left) or +1 (right).
Vector2 Arm(Transform* body, const Palette& p, Color cuff, float side) {
    const float tilt = 7.f * side;
    Block(body, side < 0 ? "SleeveL" : "SleeveR", {170.f * side, 258.f}, {76.f, 210.f}, p.cloth, 38, tilt);
    Block(body, side < 0 ? "CuffL" : "CuffR", {182.f * side, 166.f}, {80.f, 28.f}, cuff, 14, tilt);
    const Vector2 hand{186.f * side, 136.f};
    Disc(body, side < 0 ? "HandL" : "HandR", hand, {64.f, 64.f}, p.skin);
    return hand;
}

void Coat(Transform* body, const Palette& p, const Outfit& o) {
    const Color trousers = Mix(p.cloth, Color::black(), 0.6f);
    const Color shoe = Color::FromHex(0x2E2018);
    for (float s : {-1.f, 1.f}) Block(body, s < 0 ? "LegL" : "LegR", {48.f * s, 90.f}, {80.f, 120.f}, trousers, 24);
    for (float s : {-1.f, 1.f}) Block(body, s < 0 ? "ShoeL" : "ShoeR", {58.f * s, 26.f}, {104.f, 46.f}, shoe, 22);
    Block(body, "Coat", {0.f, 255.f}, {300.f, 300.f}, p.cloth, 70);
    for (float s : {-1.f, 1.f}) Disc(body, s < 0 ? "ShoulderL" : "ShoulderR", {112.f * s, 352.f}, {122.f, 118.f}, p.cloth);
    Block(body, "Opening", {0.f, 140.f}, {8.f, 70.f}, p.clothDark, 4);
    Block(body, "Shirt", {0.f, 345.f}, {92.f, 120.f}, Color::FromHex(0xF7F3EA), 20);
    Block(body, "LapelL", {-40.f, 335.f}, {46.f, 150.f}, p.clothDark, 18, 20.f);
    Block(body, "LapelR", {40.f, 335.f}, {46.f, 150.f}, p.clothDark, 18, -20.f);
    const Color tie = Color::FromHex(0xB3263A);
    for (float s : {-1.f, 1.f}) Disc(body, s < 0 ? "BowL" : "BowR", {19.f * s, 390.f}, {40.f, 30.f}, tie);
    Disc(body, "Knot", {0.f, 390.f}, {20.f, 20.f}, Mix(tie, Color::black(), 0.3f));
    const Color gold = Color::FromHex(0xE8B83A), goldDark = Color::FromHex(0xA8801E);
    for (float y : {205.f, 155.f})
        for (float s : {-1.f, 1.f}) Disc(body, "Button", {30.f * s, y}, {22.f, 22.f}, gold);
    if (o.chain) {
        // Links hang from shoulder to shoulder to a medal on the chest.
        for (int i = -5; i <= 5; ++i) {
            const float x = 21.f * static_cast<float>(i);
            Disc(body, "Link", {x, 270.f + 0.0085f * x * x}, {20.f, 20.f}, i % 2 ? goldDark : gold);
        }
        Disc(body, "Medal", {0.f, 250.f}, {60.f, 60.f}, goldDark);
        Disc(body, "MedalFace", {0.f, 250.f}, {44.f, 44.f}, gold);
    }
    for (float s : {-1.f, 1.f}) Arm(body, p, Color::FromHex(0xF7F3EA), s);
}

void Sweater(Transform* body, const Palette& p) {
    const Color shoe = Color::FromHex(0x5A3A22), skirt = Color::FromHex(0x5B4A6E);
    const Color apron = Color::FromHex(0xF4EEDC), pocket = Color::FromHex(0xE2D7BE);
    for (float s : {-1.f, 1.f}) Block(body, s < 0 ? "ShoeL" : "ShoeR", {50.f * s, 22.f}, {92.f, 42.f}, shoe, 20);
    Block(body, "Skirt", {0.f, 100.f}, {280.f, 150.f}, skirt, 44);
    Block(body, "Sweater", {0.f, 260.f}, {292.f, 270.f}, p.cloth, 80);
    for (float s : {-1.f, 1.f}) Disc(body, s < 0 ? "ShoulderL" : "ShoulderR", {108.f * s, 350.f}, {118.f, 112.f}, p.cloth);
    // Knitted: cables down the front, a ribbed collar and hem.
    for (float s : {-1.f, 1.f})
        for (float y = 180.f; y <= 360.f; y += 26.f) Disc(body, "Cable", {82.f * s, y}, {20.f, 28.f}, p.clothLight);
    Block(body, "Hem", {0.f, 142.f}, {284.f, 34.f}, p.clothLight, 17);
    Block(body, "Collar", {0.f, 396.f}, {124.f, 40.f}, p.clothLight, 20);
    // The apron: straps, bib, waistband, a pocket and a scalloped hem.
    for (float s : {-1.f, 1.f}) Block(body, "Strap", {50.f * s, 345.f}, {16.f, 90.f}, apron, 8);
    Block(body, "Bib", {0.f, 282.f}, {128.f, 96.f}, apron, 20);
    Block(body, "Waistband", {0.f, 236.f}, {300.f, 16.f}, apron, 8);
    for (float x = -80.f; x <= 80.f; x += 20.f) Disc(body, "Lace", {x, 62.f}, {24.f, 24.f}, apron);
    Block(body, "Apron", {0.f, 152.f}, {196.f, 176.f}, apron, 36);
    Block(body, "Pocket", {0.f, 138.f}, {84.f, 52.f}, pocket, 14);
    // A knitted shawl over the shoulders, its ends pinned with a brooch.
    const Color shawl = Color::FromHex(0x5E7F4F), shawlLight = Color::FromHex(0x7E9E6B);
    Block(body, "ShawlEndL", {-34.f, 296.f}, {56.f, 120.f}, shawl, 24, 22.f);
    Block(body, "ShawlEndR", {34.f, 296.f}, {56.f, 120.f}, shawl, 24, -22.f);
    Block(body, "Shawl", {0.f, 364.f}, {330.f, 96.f}, shawl, 48);
    for (float y : {344.f, 378.f})
        for (float x = -119.f; x <= 119.f; x += 34.f) Disc(body, "Stitch", {x + (y > 360.f ? 17.f : 0.f), y}, {14.f, 20.f}, shawlLight);
    Disc(body, "Brooch", {0.f, 318.f}, {34.f, 34.f}, Color::FromHex(0xE8B83A));
}

}  // namespace

RectTransform* BuildDialogueFigure(Transform* placement, const PersonSO& person, float spotX, float spotY) {
    const Outfit outfit = OutfitOf(person.name);
    const Color cloth = Color::FromHex(person.body), skin = Color::FromHex(person.face);
    const Palette p{cloth, Mix(cloth, Color::black(), 0.3f), Mix(cloth, Color::white(), 0.3f), skin};
    RectTransform* root = ui::AnchoredRect(person.name, placement, {0.5f, 0.f}, {spotX, spotY + kFigureHeight / 2.f},
                                           {kFigureWidth, kFigureHeight});
    Disc(root, "Shadow", {0.f, 14.f}, {330.f, 46.f}, Color(0.f, 0.f, 0.f, 0.22f));

    // The body stands on the figure's feet and reaches up under the chin.
    RectTransform* body = ui::AnchoredRect("Body", root, {0.5f, 0.f}, {0.f, 230.f}, {kFigureWidth, 460.f});
    Block(body, "Neck", {0.f, 425.f}, {84.f, 80.f}, Mix(skin, Color::black(), 0.08f), 30);
    if (outfit.sweater) {
        Sweater(body, p);
        for (float s : {-1.f, 1.f}) {
            const Vector2 hand = Arm(body, p, p.clothLight, s);
            // The lamp hangs from the hand nearer the other speaker, clear of the screen's edge.
            const bool inner = (s > 0) == person.isLeftPlaced;
            if (inner && *outfit.holds) {
                Block(body, "Handle", {hand.x, hand.y - 30.f}, {6.f, 44.f}, Color::FromHex(0x3B2A1A), 3);
                Emoji(body, "Held", {hand.x, hand.y - 90.f}, 110.f, outfit.holds);
            }
        }
    } else {
        Coat(body, p, outfit);
    }

    // The face emoji is the head; without one, a plain head of the face colour.
    RectTransform* head = ui::AnchoredRect("Head", root, {0.5f, 0.f}, {0.f, 545.f}, {250.f, 250.f});
    if (!Emoji(head, "Face", {0.f, 125.f}, 250.f, person.look)) Disc(head, "Face", {0.f, 125.f}, {230.f, 230.f}, skin);
    Emoji(head, "Hat", {-8.f, 262.f}, 150.f, outfit.hat, 8.f);
    root->gameObject()->SetActive(false);
    return root;
}

}  // namespace qb
