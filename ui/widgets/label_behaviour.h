#pragma once
// Labels that keep the format their own text was written with (the first placeholder text wins)
// and counters that punch and count to each new value.
//
//   auto* label = go->AddComponent<LabelBehaviour>();   // the object's text reads "Level {0}"
//   label->SetValue(5);                                  // shows "Level 5"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/render/color.h"
#include "platform/engine/ui/graphic.h"
#include "platform/l10n/l10n.h"
#include "platform/tween/tween.h"

namespace qb {

/// Nearest integer; exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
std::int64_t RoundHalfToEven(double value);

class LabelBehaviour : public engine::Behaviour {
public:
    /// A plain label (a Text that is not the rich kind), or none.
    engine::Handle<engine::Text> textLabel;
    /// A rich label, or none.
    engine::Handle<engine::TextMeshProUGUI> textMeshLabel;
    /// Writes the finished text; set by LazyInit.
    std::function<void(const std::string&)> updateText;

    void Awake() override { LazyInit(); }

    void SetValue(const std::string& value);
    void SetValue(std::int32_t value);
    void SetValue(const std::vector<std::int32_t>& values);
    void SetArguments(std::vector<l10n::Value> arguments);
    /// Keeps the first format it is given: a text with a placeholder, else "{0}".
    void SetFormat(const std::string& text, bool escape);
    std::string FormatValue(const std::string& format, const std::vector<l10n::Value>& arguments) const;
    std::string FormattedValue() const;
    /// A new text for the label (a language change): kept as the format only when none is set.
    void UpdateString(const std::string& text);
    /// Finds the text components and takes the format from their text; throws
    /// ArgumentNullException when the object has neither.
    void LazyInit();

    const std::optional<std::string>& format() const { return _format; }
    const std::vector<l10n::Value>& arguments() const { return _labelText; }
    std::string TypeName() const override { return "LabelBehaviour"; }

protected:
    std::optional<std::string> _format;
    std::vector<l10n::Value> _labelText;
};

class CounterBehaviour : public LabelBehaviour {
public:
    static constexpr float kDefaultDuration = 0.2f;

    /// Shows the value at once, ending any running count.
    void InitValue(std::int32_t value);
    /// Counts to the value in 0.2 s.
    void SetValue(std::int32_t value) { AnimateValue(value, kDefaultDuration); }
    /// Punches the scale by 5% (shrinks when the value falls) and counts from the old value.
    void AnimateValue(std::int32_t value, float duration);
    /// Shows the value at once and dips the scale to 0.85 at half time; runs even while set
    /// values are ignored.
    void SetValueWithPunch(std::int32_t value, float time);
    /// Tints the object's image towards the colour and back, with a bounce of the scale.
    void Blink(engine::Color color);
    void IgnoreValueSet(bool ignore) { _ignoreValueSet = ignore; }

    std::int32_t lastValue() const { return _lastValue; }
    const tween::TweenPtr& runningTween() const { return _tween; }
    std::string TypeName() const override { return "CounterBehaviour"; }

private:
    void Show(std::int64_t value);
    std::int32_t _lastValue = 0;
    tween::TweenPtr _tween;
    bool _ignoreValueSet = false;
};

}  // namespace qb
