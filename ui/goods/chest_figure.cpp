#include "ui/goods/chest_figure.h"

#include <cstdint>

#include "platform/engine/game_object.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/widgets/animation_sequence.h"
#include "ui/widgets/ui_skeleton.h"

namespace qb {

using namespace qb::engine;

namespace {

/// The wood and the straps of a chest kind: a red gift box, chests darker and richer with rank.
struct ChestLook {
    std::uint32_t body, lid, straps;
};

ChestLook LookOf(PresentType type) {
    switch (type) {
        case PresentType::Giftbox: return {0xD64541, 0xE8604C, 0xF7DC6F};
        case PresentType::Chest_1: return {0x9C5B2E, 0xB86B38, 0xBFC5CC};
        case PresentType::Chest_2: return {0x9C5B2E, 0xB86B38, 0xF2C14E};
        case PresentType::Chest_3: return {0x6C3483, 0x8E44AD, 0xF2C14E};
        case PresentType::Chest_4: return {0x1E8449, 0x28B463, 0xF2C14E};
        case PresentType::Chest_5: return {0x1F618D, 0x2E86C1, 0xF7DC6F};
        case PresentType::Chest_6: return {0x922B21, 0xB03A2E, 0xF7DC6F};
        default: return {0x212F3D, 0x34495E, 0xF4D03F};
    }
}

void Paint(RectTransform* figure, const char* bone, Color color) {
    Transform* t = figure ? figure->Find(bone) : nullptr;
    if (auto* image = t ? t->gameObject()->GetComponent<Image>() : nullptr) image->color(color);
}

}  // namespace

void TintChestFigure(RectTransform* figure, PresentType type) {
    const ChestLook look = LookOf(type);
    Paint(figure, "body", Color::FromHex(look.body));
    Paint(figure, "lid_wood", Color::FromHex(look.lid));
    for (const char* strap : {"strap_l", "strap_r", "lid_strap_l", "lid_strap_r"}) Paint(figure, strap, Color::FromHex(look.straps));
}

void GrayChestFigure(RectTransform* figure, Color gray) {
    for (const char* part : {"body", "rim", "lid_wood", "strap_l", "strap_r", "lid_strap_l", "lid_strap_r", "lock"})
        Paint(figure, part, gray);
}

RectTransform* AddChestFigure(RectTransform* parent, PresentType type, bool frozen) {
    RectTransform* rig = AddSkeletonFigure(parent, kChestFigureAsset, {});
    if (!rig) return nullptr;
    // The chest plays what its owner says, not the idle list of a mascot.
    if (auto* idler = rig->gameObject()->GetComponent<AnimationSequence>()) Object::DestroyImmediate(idler);
    TintChestFigure(rig, type);
    auto* spine = rig->gameObject()->GetComponent<SkeletonAnimation>();
    spine->AnimationState().ClearTrack(0);
    spine->AnimationState().SetAnimation(0, "open", false);
    spine->timeScale = 0.000001f;
    // The first frame of the opening is the setup pose: the lid shut.
    spine->freeze = frozen;
    return rig;
}

}  // namespace qb
