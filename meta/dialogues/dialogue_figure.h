#pragma once
// A dialogue speaker drawn from shapes and emoji: a little standing character in clothes of the
// person's colour, with the person's face emoji as its head.
//
//   Root (named after the person): Shadow, Body (legs, clothes, arms, hands), Head (face, hat).
// The window's emotions move and scale "Body" and "Head"; both sit on the root's bottom centre.
#include "meta/dialogues/dialogue_data.h"

namespace qb::engine {
class RectTransform;
class Transform;
}  // namespace qb::engine

namespace qb {

/// The figure's size on the reference screen (1080x1920); its bottom centre stands at `spot`.
inline constexpr float kFigureWidth = 440.f, kFigureHeight = 720.f;

/// Builds the person's figure under `placement`, hidden, and returns its root.
engine::RectTransform* BuildDialogueFigure(engine::Transform* placement, const PersonSO& person, float spotX, float spotY);

}  // namespace qb
