#pragma once
// The tutor and mascot host: the tutors' view of the core scene and the objects they point at,
// the mascot by the score line (its reactions, its tile drop, its win and loss), the
// presentation finger and the win's confetti.
#include <functional>
#include <memory>
#include <string>

#include "core_game/field/field.h"
#include "core_game/tutorial/tutorials.h"
#include "platform/engine/game_object.h"

namespace qb {

class CatAnimations;
class DevoVarizBehaviour;
class Finger;

class TutorHost {
public:
    /// Builds the tutors, the mascot, the finger and the confetti once per scene visit (a
    /// restart keeps them).
    void Build(DevoVarizBehaviour* scene);
    /// The mascot in its place for the field's level: the regular pack's first levels keep it out
    /// of view, above the screen; the others show it whole inside the safe area.
    void PlaceMascot(const Field& field);
    /// The tutors stop reading the scene (it is going; they may outlive it by a frame).
    void Detach();

    Tutorials* tutorials() const { return tutorials_.get(); }
    const engine::Handle<Tutorials>& tutorialsHandle() const { return tutorials_; }
    CatAnimations* mascot() const { return cat_.get(); }
    Finger* finger() const { return finger_.get(); }
    /// The mascot's object (null before the build).
    engine::GameObject* MascotObject() const;

    /// The scene object of a tutor's target (see ITutorialScene::Target).
    engine::GameObject* Target(ITutorialScene::Target target) const;

    /// A field reaction played on the mascot.
    void Mascot(const std::string& animation);
    /// "cat_drop_tile" as an important animation of the mascot while it is shown (active and
    /// in view); the tile starts at the mascot's drop point.
    bool StartCatDropAnimation(std::function<void()> onCatDrop, Vec3& tilePosition);
    /// The won level: the mascot cheers and the confetti pops in.
    void Celebrate();
    /// The lost level: the mascot is sad.
    void Mourn();
    /// A restart: the confetti goes.
    void HideConfetti();

private:
    /// What the figure covers in its rest pose, from its origin (world units).
    static engine::Rect MascotReach(engine::GameObject* cat);
    /// By the score line, whole on the screen and inside the safe area.
    engine::Vector3 MascotPlaceOnScreen() const;

    DevoVarizBehaviour* scene_ = nullptr;
    std::unique_ptr<ITutorialScene> tutorialScene_;
    engine::Handle<Tutorials> tutorials_;
    engine::Handle<CatAnimations> cat_;
    engine::Handle<Finger> finger_;
    engine::GameObject* completeEffect_ = nullptr;
    engine::Vector3 mascotPlace_;  ///< by the score line
    engine::Rect mascotReach_;     ///< what the figure covers at rest, from its origin
    bool mascotInView_ = true;
};

}  // namespace qb
