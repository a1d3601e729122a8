#pragma once
// The stars bar of the core screen as numbers: a target fill set from the score, a shown fill
// that follows it, and up to three stars at thresholds. The third star lights at the right
// indent (0.9 of the bar), not at the full 3-star score. The scene draws it from `curfullness()`
// and `starLit(k)`, and poses a lit star's fill from `starFill(k)`; the field keeps the count it
// reports at the win.
#include <array>
#include <functional>
#include <memory>

namespace qb::tween {
class Sequence;
}

namespace qb {

/// The pose of a star's "StarFill" while it appears: the scale of its skeleton's transform and
/// its animation, as the scene applies them.
struct StarFillPose {
    float scale = 0.09f;
    /// Seconds into the animation's one cycle (the appear tween drives it).
    float animationTime = 0.f;
    bool loop = false;
    float animationTimeScale = 0.f;
};

class StarsBar {
public:
    StarsBar() = default;
    /// A copy takes the state, not the running appear tweens (those belong to the original).
    StarsBar(const StarsBar& other);
    StarsBar& operator=(const StarsBar& other);
    ~StarsBar();

    float _rightIndent = 0.9f;
    /// The fills are animated: a lit star plays the appear sequence on the tween loop.
    bool _animatedStarFill = true;
    /// Length of one cycle of the fill's animation, seconds.
    float _starFillCycle = 1.f;
    /// The appear sequence's own time scale.
    static constexpr float kAppearTimeScale = 1.5f;
    /// Sequence time (before the time scale) at which the star effect is spawned.
    static constexpr float kStarEffectAt = 0.45f;

    /// Thresholds of the level (points for 1, 2, 3 stars); the stars are laid out again when one
    /// of them changed.
    void InitScore(float scoreFor1Star, float scoreFor2Star, float scoreFor3Star);
    /// New target fill: at most 1; a tiny non-zero value shows a sliver of 0.035.
    void SetProgress(float progress);
    /// One frame: the shown fill follows the target and stars light or go dark.
    void Update(float dt);

    int HowManyStars() const { return _howmanystars; }
    /// The stars the target fill reaches now.
    int GetRealStarCount() const;
    void Cheat_SetStars(int stars) { _howmanystars = stars; }

    float fullness() const { return fullness_; }
    float curfullness() const { return curfullness_; }
    /// The fill at which star k (0..2) lights.
    float starFullness(int k) const { return k == 0 ? _star1Fullness : k == 1 ? _star2Fullness : _star3Fullness; }
    /// The star's place along the bar, 0 (left edge) .. 1 (right edge).
    float starPlace(int k) const { return StarX(k); }
    bool starLit(int k) const { return lit_[k]; }
    const StarFillPose& starFill(int k) const { return fill_[k]; }
    /// Where a flying star lands, as a place along the bar (0..1): the middle of the shown fill
    /// moved by `spread` (-1..1) times a fifth of the fill.
    float GetBarPosition(float spread) const { return 0.5f * curfullness_ + spread * curfullness_ / 5.f; }
    /// The appear sequence of star k is running.
    bool starAppearing(int k) const;

    /// Star k lights for the first time since it was dark (sound and effects).
    std::function<void(int star)> onStarLit;
    /// The star effect of star k, a little after it lit (animated fills only).
    std::function<void(int star)> onStarEffect;
    /// More stars were earned than before (analytics).
    std::function<void(int stars)> onStarCollected;

private:
    float StarX(int k) const;
    int StarsFor(float fill) const;
    void PlayAppear(int k);
    void StopAppear(int k);

    float fullness_ = 0.f;
    float curfullness_ = 0.f;
    int _howmanystars = 0;
    float _scoreFor1Star = 1000.f, _scoreFor2Star = 2000.f, _scoreFor3Star = 3000.f;
    float _star1Fullness = 0.f, _star2Fullness = 0.f, _star3Fullness = 0.9f;
    std::array<bool, 3> lit_{false, false, false};
    std::array<StarFillPose, 3> fill_{};
    std::array<std::shared_ptr<tween::Sequence>, 3> appear_{};
};

}  // namespace qb
