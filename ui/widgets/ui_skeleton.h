#pragma once
// Skeletons shown in the UI: the engine draws skeletons in the world, so a UI figure is a set of
// images, one per bone, that follow the posed bones of a skeleton on the same object.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace qb::skeleton {
class SkeletonData;
}
namespace qb::engine {
class RectTransform;
}

namespace qb {

/// Places the child rectangles named after bones at those bones (skeleton units are UI units),
/// less `origin`; the skeleton's own world sprites are kept off.
class UISkeletonBones : public engine::Behaviour {
public:
    UISkeletonBones() { executionOrder(1000); }  // after the skeleton has posed
    engine::Vector2 origin;
    void LateUpdate() override;
    std::string TypeName() const override { return "UISkeletonBones"; }
};

/// The setup pose's extent in skeleton units: every drawn slot is about 100 units wide at bone
/// scale 1, centred on its bone.
engine::Rect SetupBounds(const skeleton::SkeletonData& data);

/// A skeletal figure filling `parent` (fitted inside it), playing `animations` one after another.
/// Null, with the reason logged, when the skeleton cannot be read.
engine::RectTransform* AddSkeletonFigure(engine::RectTransform* parent, const std::string& asset,
                                         const std::vector<std::string>& animations);

}  // namespace qb
