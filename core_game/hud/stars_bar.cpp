/*
 * Turns a progress value into a target fill and a star count, and lets a shown fill glide after
 * that target. SetProgress acts on the target at once and reports earned stars; Update moves the
 * shown fill and lights stars from it, so a star is counted before it is seen to light. A star
 * that lights may start a tween sequence that writes its pose into fill_. Those sequences hold
 * pointers into this bar, which is why copying, assigning and destroying treat appear_ separately.
 */
#include "core_game/hud/stars_bar.h"

#include <cmath>

#include "platform/tween/tween.h"

namespace qb {

using tween::Ease;
using tween::Tweens;

// appear_ is left out on purpose: a shared sequence would go on writing into the other bar's
// fill_. A copy taken mid-sequence keeps the pose reached so far.
StarsBar::StarsBar(const StarsBar& other)
    : _rightIndent(other._rightIndent),
      _animatedStarFill(other._animatedStarFill),
      _starFillCycle(other._starFillCycle),
      onStarLit(other.onStarLit),
      onStarEffect(other.onStarEffect),
      onStarCollected(other.onStarCollected),
      fullness_(other.fullness_),
      curfullness_(other.curfullness_),
      _howmanystars(other._howmanystars),
      _scoreFor1Star(other._scoreFor1Star),
      _scoreFor2Star(other._scoreFor2Star),
      _scoreFor3Star(other._scoreFor3Star),
      _star1Fullness(other._star1Fullness),
      _star2Fullness(other._star2Fullness),
      _star3Fullness(other._star3Fullness),
      lit_(other.lit_),
      fill_(other.fill_) {}

StarsBar& StarsBar::operator=(const StarsBar& other) {
    if (this == &other) return *this;
    // The old sequences must stop first, or they would keep writing over the poses assigned below.
    for (int k = 0; k < 3; ++k) StopAppear(k);
    StarsBar copy(other);
    _rightIndent = copy._rightIndent;
    _animatedStarFill = copy._animatedStarFill;
    _starFillCycle = copy._starFillCycle;
    onStarLit = std::move(copy.onStarLit);
    onStarEffect = std::move(copy.onStarEffect);
    onStarCollected = std::move(copy.onStarCollected);
    fullness_ = copy.fullness_;
    curfullness_ = copy.curfullness_;
    _howmanystars = copy._howmanystars;
    _scoreFor1Star = copy._scoreFor1Star;
    _scoreFor2Star = copy._scoreFor2Star;
    _scoreFor3Star = copy._scoreFor3Star;
    _star1Fullness = copy._star1Fullness;
    _star2Fullness = copy._star2Fullness;
    _star3Fullness = copy._star3Fullness;
    lit_ = copy.lit_;
    fill_ = copy.fill_;
    return *this;
}

// The appear tweens write into this bar: they must not outlive it.
StarsBar::~StarsBar() {
    for (int k = 0; k < 3; ++k) StopAppear(k);
}

// False both for a star that has no sequence and for one whose sequence has ended.
bool StarsBar::starAppearing(int k) const { return appear_[k] && appear_[k]->IsActive(); }

void StarsBar::StopAppear(int k) {
    if (appear_[k]) appear_[k]->Kill(false);
    appear_[k].reset();
}

void StarsBar::PlayAppear(int k) {
    // A star that went dark and lights again starts over rather than fighting its old sequence.
    StopAppear(k);
    // The tweens capture this reference, so the pose must stay at the same address while the
    // sequence runs. The scale is not reset here: a restarted star grows from the scale it had.
    StarFillPose& f = fill_[k];
    f.animationTime = 0.f;  // setup pose
    f.loop = true;
    f.animationTimeScale = kAppearTimeScale;
    auto scaleTo = [&f](float to, float seconds, Ease ease) {
        auto t = Tweens::To<float>([&f] { return f.scale; }, [&f](const float& v) { f.scale = v; }, to, seconds);
        t->SetEase(ease);
        return t;
    };
    auto seq = Tweens::NewSequence();
    seq->timeScale = kAppearTimeScale;
    seq->SetTarget(this);
    // In sequence time the star grows to 0.28 in 0.5 s and shrinks back to 0.09 in another 0.5 s.
    // At time scale 1.5 the whole takes 1 / 1.5 = 0.67 s.
    seq->Append(scaleTo(0.28f, 0.5f, Ease::OutQuint));
    auto cycle = Tweens::To<float>([&f] { return f.animationTime; }, [&f](const float& v) { f.animationTime = v; },
                                   _starFillCycle, 0.5f);
    cycle->SetEase(Ease::OutQuint);
    // Joined, so the animation's one cycle runs alongside the growth and both end before the
    // callback below freezes the pose at time 0.
    seq->Join(cycle);
    seq->AppendCallback([&f] {
        f.loop = false;
        f.animationTimeScale = 0.f;
        f.animationTime = 0.f;
    });
    seq->Append(scaleTo(0.09f, 0.5f, Ease::InOutCubic));
    // Placed at an absolute sequence time, shortly before the growth ends: 0.45 / 1.5 = 0.3 s
    // after the star lit.
    seq->InsertCallback(kStarEffectAt, [this, k] {
        if (onStarEffect) onStarEffect(k);
    });
    appear_[k] = seq;
}

void StarsBar::InitScore(float s1, float s2, float s3) {
    const bool changed = s1 != _scoreFor1Star || s2 != _scoreFor2Star || s3 != _scoreFor3Star;
    // The indent cancels out in the ratios below: scores 500, 1000 and 2000 give star fills of
    // 0.25 and 0.5, with the third star at 0.9.
    _scoreFor1Star = s1 / _rightIndent;
    _scoreFor2Star = s2 / _rightIndent;
    _scoreFor3Star = s3 / _rightIndent;
    if (!changed) return;
    // A zero 3-star score leaves the ratios undefined; keep every star at the right indent.
    _star1Fullness = _scoreFor3Star != 0.f ? _scoreFor1Star / _scoreFor3Star : _rightIndent;
    _star2Fullness = _scoreFor3Star != 0.f ? _scoreFor2Star / _scoreFor3Star : _rightIndent;
    _star3Fullness = _rightIndent;
    _howmanystars = 0;
}

float StarsBar::StarX(int k) const {
    // Stars spread over the right-indent share of the bar, starting at its left edge.
    const float c = 0.5f - 0.5f * _rightIndent;
    const float r = k == 0 ? _star1Fullness : k == 1 ? _star2Fullness : 1.f;
    // With an indent of 0.9, c is 0.05: a star at ratio 0.25 sits at 0.05 + 0.225 = 0.275, and the
    // third star at 0.95.
    return c + _rightIndent * r;
}

int StarsBar::StarsFor(float p) const {
    if (p >= _star3Fullness) return 3;
    if (p >= _star2Fullness) return 2;
    if (p >= _star1Fullness) return 1;
    return 0;
}

void StarsBar::SetProgress(float p) {
    p = std::fmin(p, 1.f);
    if (std::fabs(p) < 0.035f && p != 0.f) p = 0.035f;
    else p = std::fabs(p);
    fullness_ = p;
    const int stars = StarsFor(p);
    // A jump from 0 to 2 stars calls this once, with 2. The stored count changes afterwards, so
    // HowManyStars() still gives the old count inside the callback.
    if (stars > _howmanystars && onStarCollected) onStarCollected(stars);
    _howmanystars = stars;
}

int StarsBar::GetRealStarCount() const { return StarsFor(fullness_); }

void StarsBar::Update(float dt) {
    if (curfullness_ != fullness_) {
        // Covers a share of the remaining gap, about 7% per frame at 60 frames a second, so the
        // fill slows as it nears the target. A dt above 0.25 s would overshoot, hence the clamp;
        // the 0.0025 snap ends the approach.
        const float step = (fullness_ - curfullness_) * dt * 4.f;
        float next = curfullness_ + step;
        if ((step > 0.f && next > fullness_) || (step < 0.f && next < fullness_)) next = fullness_;
        if (std::fabs(fullness_ - next) < 0.0025f) next = fullness_;
        curfullness_ = next;
    }
    for (int k = 0; k < 3; ++k) {
        if (curfullness_ < starFullness(k)) {
            lit_[k] = false;
            continue;
        }
        if (!lit_[k]) {
            // Marked before the callbacks run, so the star is reported once and not again until
            // its fill has dropped below the threshold.
            lit_[k] = true;
            if (_animatedStarFill) PlayAppear(k);
            if (onStarLit) onStarLit(k);
        }
    }
}

}  // namespace qb
