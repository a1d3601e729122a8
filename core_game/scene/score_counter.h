#pragma once
// The score widget's fixed text line: a child "ScoreCounterText" that shows the level's number
// and its asset name. A developer's text: hidden while playing; the cheat panel shows it.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace qb {

class ScoreCounter final : public engine::Behaviour {
public:
    static constexpr const char* kTextObject = "ScoreCounterText";
    /// Makes the counter under `parent` (world units below its centre), its text hidden.
    static ScoreCounter* Create(engine::GameObject* parent, float below);
    /// The text of the counter's line, drawn when it changed (hidden ones too).
    void ChangeText(const std::string& text);
    const std::string& text() const { return text_; }
    engine::GameObject* textObject() const;
    std::string TypeName() const override { return "ScoreCounter"; }

private:
    std::string text_;
};

}  // namespace qb
