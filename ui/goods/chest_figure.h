#pragma once
// The chest as a skeletal figure ("skeletons/chest.json"): its "open" clip lifts the lid and
// raises the event that throws the rewards, "idle" breathes with the lid up. Each present kind
// has its own wood and straps.
#include "economy/goods/goods_ids.h"
#include "platform/engine/render/color.h"

namespace qb::engine {
class RectTransform;
}

namespace qb {

constexpr const char* kChestFigureAsset = "skeletons/chest.json";

/// A chest figure filling `parent` in the look of `type`. `frozen`: it stands still on the first
/// frame of its opening (a chest icon). Null, logged, when the figure cannot be read.
engine::RectTransform* AddChestFigure(engine::RectTransform* parent, PresentType type, bool frozen);
/// Paints a chest figure made by AddChestFigure in the look of `type`.
void TintChestFigure(engine::RectTransform* figure, PresentType type);
/// Paints every part of a chest figure in one colour (a chest out of reach).
void GrayChestFigure(engine::RectTransform* figure, engine::Color gray);

}  // namespace qb
