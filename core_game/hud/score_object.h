#pragma once
// A floating score text of the core screen ("+30" over a special tile, "X2" over a combo): it
// rises a little, fades out and removes its own object. The score widget copies one per score
// change the field shows.
#include <functional>
#include <string>

#include "platform/engine/component.h"

namespace qb {

class ScoreObject final : public engine::Behaviour {
public:
    /// Seconds from appearing to going.
    float _lifetime = 0.9f;
    /// World units it rises over its life.
    float _rise = 0.6f;
    /// Font size of the rendered text, pixels.
    float _fontSize = 56.f;
    /// While it answers true the text stands still (the board under a window).
    std::function<bool()> paused;

    /// Renders the text into the object's sprite renderer (added when missing).
    void ChangeText(const std::string& text);
    const std::string& text() const { return text_; }
    /// Seconds shown so far.
    float age() const { return age_; }

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "ScoreObject"; }

private:
    std::string text_;
    float age_ = 0.f;
    float startY_ = 0.f;
};

}  // namespace qb
