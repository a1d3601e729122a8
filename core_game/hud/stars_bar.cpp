#include "core_game/hud/stars_bar.h"

#include <cmath>

namespace qb {

void StarsBar::InitScore(float s1, float s2, float s3) {
    const bool changed = s1 != _scoreFor1Star || s2 != _scoreFor2Star || s3 != _scoreFor3Star;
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
    if (stars > _howmanystars && onStarCollected) onStarCollected(stars);
    _howmanystars = stars;
}

int StarsBar::GetRealStarCount() const { return StarsFor(fullness_); }

void StarsBar::Update(float dt) {
    if (curfullness_ != fullness_) {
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
            lit_[k] = true;
            if (onStarLit) onStarLit(k);
        }
    }
}

}  // namespace qb
