#pragma once
// Per-character text effects: every character of a label gets its own sequence of float tweens
// (scale, alpha, position) writing into a record, and the label draws each character through
// its record, the whole line bent along a curve. The effects live in the settings asset
// "ui/text_effects.json" by name; a screen puts a TextEffect on a title and plays it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/tween/tween.h"

namespace qb {

namespace engine {
class Text;
struct CharacterQuad;
}  // namespace engine

/// Keys with tangents, cubic Hermite between them, held flat past the ends.
struct TextEffectCurve {
    struct Key {
        float time = 0.f, value = 0.f, inTangent = 0.f, outTangent = 0.f;
    };
    std::vector<Key> keys;
    float Evaluate(float t) const;
    /// 0 at 0 to 1 at 1, straight.
    static TextEffectCurve Linear();
    /// [[time, value], [time, value, in, out], ...]; a key that is no array of 2 or 4 numbers throws.
    static TextEffectCurve FromJson(const nlohmann::json& json);
};

struct PropertyCurve {
    TextEffectCurve _curve;
    float _curveMul = 1.f;
    float Evaluate(float ratio) const { return _curve.keys.empty() ? 0.f : _curve.Evaluate(ratio) * _curveMul; }
};

enum class CharacterTweenType { ScaleX = 0, ScaleY = 1, Alpha = 2, PositionX = 3, PositionY = 4 };
enum class EmitterPauseStrategy { Linear = 0, Random = 1 };
/// Stored with an animation; nothing reads it.
enum class EmitterPositionStrategy { None = 0, FromTextCenter = 1 };

struct TextTween {
    float _pause = 0.f;  ///< seconds of extra delay
    float _time = 1.f;   ///< seconds
    TextEffectCurve _curve = TextEffectCurve::Linear();  ///< the ease
    float _value = 0.f;  ///< the end value
};

/// One character's animated values.
struct TE_CharacterAnimation {
    engine::Vector3 scale{1.f, 1.f, 1.f};
    float alpha = 1.f;  ///< vertex-colour units, 0..255
    engine::Vector3 position{1.f, 1.f, 1.f};
    tween::SequencePtr charSeq;
};
using TE_CharacterAnimations = std::vector<TE_CharacterAnimation>;

class TextEffect;

struct TextAnimation {
    bool _loop = false;  ///< each character's sequence plays 100 rounds
    EmitterPauseStrategy _emitterPauseStrategy = EmitterPauseStrategy::Linear;
    float _emitterPause = 0.f;  ///< seconds
    EmitterPositionStrategy _emitterPositionStrategy = EmitterPositionStrategy::None;
    std::vector<std::pair<CharacterTweenType, float>> _initialValues;
    std::vector<std::pair<CharacterTweenType, TextTween>> _tweens;

    static constexpr int kLoopRounds = 100;
    void AddAnimation(TextEffect& effect, const std::shared_ptr<TE_CharacterAnimations>& list) const;
};

class TextEffectSO {
public:
    PropertyCurve _textCurve;
    std::vector<std::pair<std::string, TextAnimation>> _animations;
    std::vector<std::string> _animationSequence;

    static constexpr const char* kAsset = "ui/text_effects.json";
    /// One effect of the asset's form; a malformed one throws FormatException naming source.
    static TextEffectSO FromJson(const nlohmann::json& json, const std::string& source);
    /// The named effect of kAsset, read once; null (logged) when the asset or the name is missing
    /// or malformed.
    static std::shared_ptr<const TextEffectSO> Find(const std::string& name);

    std::shared_ptr<TE_CharacterAnimations> RunDefault(TextEffect& effect) const;
    std::shared_ptr<TE_CharacterAnimations> RunByName(const std::string& name, TextEffect& effect) const;
    std::shared_ptr<TE_CharacterAnimations> ResetCreateCharacterAnimations(TextEffect& effect) const;
    float TextCurveEvaluate(float ratio) const { return _textCurve.Evaluate(ratio); }

private:
    const TextAnimation* Lookup(const std::string& name) const;
};

/// On a label: plays its effect's animations character by character.
class TextEffect : public engine::Behaviour {
public:
    std::shared_ptr<const TextEffectSO> _textEffectSO;

    /// Arms the default run: the label is hidden until its first animated frame.
    void PlayAnimation();
    /// Plays one named animation at once, keeping the values the last run left.
    void PlayAnimation(const std::string& name);
    const std::shared_ptr<TE_CharacterAnimations>& Animations() const { return _animations; }
    /// The label's characters (glyphs and pictures); 0 without a label.
    int CharacterCount() const;
    engine::Text* textComponent() const { return _textComponent; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    std::string TypeName() const override { return "TextEffect"; }

    /// The drawing of the characters (the label's per-character hook).
    void AnimateVertexColors(std::vector<engine::CharacterQuad>& quads) const;

private:
    void KillTweens();
    engine::Text* _textComponent = nullptr;
    bool _playAnimation = false;
    bool _reveal = false;
    std::shared_ptr<TE_CharacterAnimations> _animations;
    std::vector<float> _drawn;  ///< the records as last drawn, to redraw only on a change
};

}  // namespace qb
