/*
 * Turns values into label text in two steps: a format taken once from the label's own text, then a
 * write through updateText to the text components that were found. LazyInit finds them, sets
 * updateText and seeds the format; SetArguments stores the arguments, so UpdateString can draw the
 * same values again. The counter sends its numbers down the same path from tween callbacks, with
 * _lastValue holding the target rather than the number on screen. Tweens carry the transform or
 * image as their target so that later calls can kill them by object, and their callbacks test a
 * handle before they touch it.
 */
#include "ui/widgets/label_behaviour.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "core/base/errors.h"
#include "core/base/format.h"
#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "ui/framework/small_screens.h"

namespace qb {

using engine::Color;
using engine::Vector3;

namespace {

constexpr const char* kTag = "Label";

// Looked up on every call, so the shared formatter is used as soon as there is a Localization; the
// fallback is built once, on first need.
const l10n::SmartFormatter& Formatter() {
    if (l10n::Localization* strings = ui::Strings()) return strings->formatter();
    static const l10n::SmartFormatter fallback;
    return fallback;
}

// Puts each argument in as its ToString text, so a placeholder sees a string even for a number.
std::string Composite(const std::string& format, const std::vector<l10n::Value>& arguments) {
    std::vector<FormatArg> list;
    list.reserve(arguments.size());
    std::vector<std::string> texts;
    texts.reserve(arguments.size());
    for (const l10n::Value& v : arguments) texts.push_back(v.ToString());
    for (const std::string& t : texts) list.emplace_back(t);
    return FormatList(format, list.data(), list.size());
}

// Doubles each backslash and leaves other characters alone: the three characters a\b become a\\b.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\\') out += '\\';
    }
    return out;
}

}  // namespace

// The value must be finite and fit 64 bits, because the cast of its floor is undefined otherwise.
std::int64_t RoundHalfToEven(double value) {
    const double floor = std::floor(value);
    const double rest = value - floor;
    auto f = static_cast<std::int64_t>(floor);
    if (rest > 0.5) return f + 1;
    if (rest < 0.5) return f;
    // For a negative odd f the remainder is -1, so the test against 0 serves both signs: -2.5 has
    // floor -3 and rest 0.5, -3 is odd, and the result is -2.
    return (f % 2 == 0) ? f : f + 1;
}

// ---- label ----------------------------------------------------------------------------------

void LabelBehaviour::SetValue(const std::string& value) { SetArguments({l10n::Value(value)}); }

// Not virtual: a counter called through a LabelBehaviour pointer lands here and shows the number
// without counting to it.
void LabelBehaviour::SetValue(std::int32_t value) { SetArguments({l10n::Value(value)}); }

void LabelBehaviour::SetValue(const std::vector<std::int32_t>& values) {
    std::vector<l10n::Value> arguments;
    for (std::int32_t v : values) arguments.emplace_back(v);
    SetArguments(std::move(arguments));
}

// Works before Awake, since a missing format runs LazyInit first. If that throws because the
// object has no text component, the old arguments stay.
void LabelBehaviour::SetArguments(std::vector<l10n::Value> arguments) {
    if (!_format) LazyInit();
    _labelText = std::move(arguments);
    if (_format && updateText) updateText(FormatValue(*_format, _labelText));
}

void LabelBehaviour::SetFormat(const std::string& text, bool escape) {
    if (_format) return;
    const std::string source = escape ? Escaped(text) : text;
    try {
        // A trial run with two sample values finds out whether the text has a placeholder: "Level
        // {0}" gives "Level value", differs from its source and is kept. "Level" comes back
        // unchanged and ends up as "{0}", as does an empty text, so the label then shows the bare
        // value.
        const std::string probe = Format(source, std::string("value"), std::string("value2"));
        if (!source.empty() && probe != source) {
            _format = source;
            return;
        }
    } catch (const std::exception&) {
        // A text the plain formatter rejects shows only the value.
    }
    _format = "{0}";
}

// Tries three ways in turn: the localization formatter, the plain Composite, then the first
// argument's text, or an empty string without arguments. A standard exception from either
// formatter is logged here and does not reach the caller.
std::string LabelBehaviour::FormatValue(const std::string& format, const std::vector<l10n::Value>& arguments) const {
    try {
        l10n::Args args;
        args.indexed = arguments;
        return Formatter().Format(format, args);
    } catch (const std::exception& e) {
        Log::Error(kTag, "label " + (gameObject() ? gameObject()->name() : std::string("?")) + ": " + e.what());
    }
    try {
        return Composite(format, arguments);
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string("label format unusable: ") + e.what());
        return arguments.empty() ? std::string() : arguments.front().ToString();
    }
}

std::string LabelBehaviour::FormattedValue() const {
    if (engine::TextMeshProUGUI* rich = textMeshLabel.get()) return rich->text();
    if (engine::Text* plain = textLabel.get()) return plain->text();
    return std::string();
}

// Draws the last arguments again, so no new value is needed; before the first SetArguments that
// list is empty.
void LabelBehaviour::UpdateString(const std::string& text) {
    SetFormat(text, false);
    if (_format && updateText) updateText(FormatValue(*_format, _labelText));
}

void LabelBehaviour::LazyInit() {
    engine::GameObject* go = gameObject();
    // The cast test is needed because a rich label is also a Text and would otherwise be taken for
    // the plain one. The loop does not stop at a match, so the last plain Text wins; a handle that
    // is already set is kept.
    if (!textLabel.get() && go)
        for (engine::Text* t : go->GetComponents<engine::Text>())
            if (!dynamic_cast<engine::TextMeshProUGUI*>(t)) textLabel = t;
    if (!textMeshLabel.get() && go) textMeshLabel = go->GetComponent<engine::TextMeshProUGUI>();
    // The lambdas below capture these copies, not the members, so changing textLabel or
    // textMeshLabel later does not redirect updateText until LazyInit runs again.
    engine::Handle<engine::Text> plain = textLabel;
    engine::Handle<engine::TextMeshProUGUI> rich = textMeshLabel;
    std::string source;
    if (plain.get() && rich.get()) {
        // With both kinds present the rich text supplies the format, and the plain one is simply
        // overwritten.
        source = rich->text();
        updateText = [plain, rich](const std::string& s) {
            if (auto* p = plain.get()) p->text(s);
            if (auto* r = rich.get()) r->text(s);
        };
    } else if (plain.get()) {
        source = plain->text();
        updateText = [plain](const std::string& s) {
            if (auto* p = plain.get()) p->text(s);
        };
    } else if (rich.get()) {
        source = rich->text();
        updateText = [rich](const std::string& s) {
            if (auto* r = rich.get()) r->text(s);
        };
    } else {
        throw ArgumentNullException("Please, specify label for object " + (go ? go->name() : std::string()));
    }
    // LazyInit may run twice, first from SetArguments and then from Awake. By then the text may
    // read "Level 5", and only the early return in SetFormat keeps "Level {0}" as the format.
    SetFormat(source, true);
}

// ---- counter --------------------------------------------------------------------------------

void CounterBehaviour::Show(std::int64_t value) { LabelBehaviour::SetValue(static_cast<std::int32_t>(value)); }

void CounterBehaviour::InitValue(std::int32_t value) {
    if (_ignoreValueSet) return;
    // Ended before the new value is shown, so that nothing the old count still writes can replace
    // it.
    tween::Tweens::Kill(transform(), true);
    _lastValue = value;
    Show(value);
}

void CounterBehaviour::AnimateValue(std::int32_t value, float duration) {
    if (_ignoreValueSet) return;
    // 64 bits: the step from one end of the 32-bit range to the other must not wrap.
    const std::int64_t diff = static_cast<std::int64_t>(value) - _lastValue;
    // The count starts from the last target, not from the number on screen: a count from 10 to 20
    // cut short by 25 goes on from 20.
    _lastValue = value;
    engine::Transform* t = transform();
    tween::Tweens::Kill(t, true);
    const float s = diff >= 0 ? 0.05f : -0.05f;
    engine::Handle<engine::Transform> target(t);
    auto punch = tween::Tweens::Punch<Vector3>(
        [target]() { return target.get() ? target->localScale() : Vector3{1.f, 1.f, 1.f}; },
        [target](const Vector3& v) {
            if (auto* tr = target.get()) tr->localScale(v);
        },
        Vector3{s, s, s}, duration, 10, 1.f);
    punch->SetTarget(t);
    engine::Handle<CounterBehaviour> self(this);
    // A bare pointer, because the callback belongs to the tween: an owning pointer captured here
    // would make the tween keep itself alive.
    tween::Tween* raw = punch.get();
    punch->OnUpdate([self, raw, value, diff]() {
        CounterBehaviour* c = self.get();
        if (!c) return;
        const float length = raw->Duration(false);
        const double p = length > 0.f ? std::min(1.0, static_cast<double>(raw->Elapsed()) / length) : 1.0;
        // Counts back from the target, so p = 1 gives the value exactly. From 10 to 20 at p =
        // 0.25: 20 - 0.75 * 10 = 12.5, shown as 12.
        c->Show(RoundHalfToEven(static_cast<double>(value) - (1.0 - p) * static_cast<double>(diff)));
    });
    punch->OnComplete([self, value]() {
        if (CounterBehaviour* c = self.get()) c->Show(value);
    });
    _tween = punch;
}

void CounterBehaviour::SetValueWithPunch(std::int32_t value, float time) {
    _lastValue = value;
    Show(value);
    engine::Transform* t = transform();
    engine::Handle<engine::Transform> target(t);
    // The sequence holds nothing but an interval; it serves as a clock for the update callback
    // below.
    auto wait = tween::Tweens::NewSequence();
    wait->AppendInterval(time);
    wait->SetTarget(t);
    tween::Tween* raw = wait.get();
    wait->OnUpdate([target, raw]() {
        engine::Transform* tr = target.get();
        if (!tr) return;
        const float length = raw->Duration(false);
        const float p = length > 0.f ? std::min(1.f, raw->Elapsed() / length) : 1.f;
        // Moves the scale halfway from where it is to the curve 1 - 0.15 * sin(pi * p). At half
        // time the curve is at 0.85, so a scale of 0.95 becomes 0.9.
        const float x = ((1.f + 0.15f * std::sin(-std::numbers::pi_v<float> * p)) + tr->localScale().x) / 2.f;
        tr->localScale({x, x, 1.f});
    });
    _tween = wait;
}

void CounterBehaviour::Blink(Color color) {
    if (engine::Image* image = gameObject()->GetComponentInChildren<engine::Image>()) {
        // The earlier blink is ended before the colour is read, since the colour read here is the
        // one this blink returns to.
        tween::Tweens::Kill(image, true);
        const Color current = image->color();
        // Halfway to the given colour: red (1, 0, 0) on a white image peaks at (1, 0.5, 0.5).
        const Color mid{(color.r + current.r) / 2.f, (color.g + current.g) / 2.f, (color.b + current.b) / 2.f,
                        (color.a + current.a) / 2.f};
        engine::Handle<engine::Image> img(image);
        // One blend factor: 0 is the image's colour, 1 the blend of both.
        auto blend = std::make_shared<float>(0.f);
        auto get = [blend]() { return *blend; };
        auto set = [img, blend, current, mid](const float& f) {
            *blend = f;
            if (auto* i = img.get())
                i->color({current.r + (mid.r - current.r) * f, current.g + (mid.g - current.g) * f,
                          current.b + (mid.b - current.b) * f, current.a + (mid.a - current.a) * f});
        };
        auto seq = tween::Tweens::NewSequence();
        seq->Append(tween::Tweens::To<float>(get, set, 1.f, 0.35f));
        seq->Append(tween::Tweens::To<float>(get, set, 0.f, 0.35f));
        seq->SetTarget(image);
    }
    engine::Transform* t = transform();
    tween::Tweens::Kill(t, true);
    engine::Handle<engine::Transform> target(t);
    auto get = [target]() { return target.get() ? target->localScale() : Vector3{1.f, 1.f, 1.f}; };
    auto set = [target](const Vector3& v) {
        if (auto* tr = target.get()) tr->localScale(v);
    };
    auto seq = tween::Tweens::NewSequence();
    // Four steps of 0.175 s take 0.7 s, as long as the two 0.35 s halves of the tint. Without an
    // image the bounce runs alone.
    for (float s : {1.2f, 1.0f, 1.1f, 1.0f})
        seq->Append(tween::Tweens::To<Vector3>(get, set, Vector3{s, s, s}, 0.175f)->SetEase(tween::Ease::InOutSine));
    seq->SetTarget(t);
}

}  // namespace qb
