/*
 * Animates a text character by character and bends it along a curve. TextEffectSO reads the
 * settings from JSON and starts animations; TextAnimation::AddAnimation builds tweens that write
 * scale, alpha and position into one record per character. TextEffect owns those records:
 * LateUpdate compares them with the last drawn values and asks for new vertices on a change, and
 * AnimateVertexColors, installed as the text's character modifier while enabled, applies them to
 * the quads. The tweens carry the effect as their target, which is how KillTweens finds them.
 */
#include "ui/widgets/text_effect.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/collections/list_extensions.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"

namespace qb {

using engine::Vector2;

namespace {

constexpr const char* kTag = "TextEffect";

// Gives tweens and first values one shared way to address a record's number. The last return
// serves a value outside the enum.
float& Field(TE_CharacterAnimation& r, CharacterTweenType type) {
    switch (type) {
        case CharacterTweenType::ScaleX: return r.scale.x;
        case CharacterTweenType::ScaleY: return r.scale.y;
        case CharacterTweenType::Alpha: return r.alpha;
        case CharacterTweenType::PositionX: return r.position.x;
        case CharacterTweenType::PositionY: return r.position.y;
    }
    return r.alpha;
}

CharacterTweenType TweenTypeFromName(const std::string& name, const std::string& source) {
    static const std::map<std::string, CharacterTweenType> names = {
        {"ScaleX", CharacterTweenType::ScaleX}, {"ScaleY", CharacterTweenType::ScaleY},
        {"Alpha", CharacterTweenType::Alpha}, {"PositionX", CharacterTweenType::PositionX},
        {"PositionY", CharacterTweenType::PositionY}};
    auto it = names.find(name);
    if (it == names.end()) throw FormatException(source + ": unknown character value \"" + name + "\"");
    return it->second;
}

// An absent key gives the fallback, while a present one of the wrong type throws. The finite test
// follows the narrowing, since a number such as 1e40 is valid in JSON but too large for a float.
float Number(const nlohmann::json& json, const char* key, float fallback, const std::string& source) {
    if (!json.contains(key)) return fallback;
    const nlohmann::json& v = json.at(key);
    if (!v.is_number()) throw FormatException(source + ": \"" + key + "\" is not a number");
    const float f = v.get<float>();
    if (!std::isfinite(f)) throw FormatException(source + ": \"" + key + "\" is not finite");
    return f;
}

/// The record's alpha truncated, of which the colour keeps the low byte.
std::uint8_t AlphaByte(float alpha) {
    if (!std::isfinite(alpha)) return 0;
    // Clamped first, because converting a float that does not fit the integer type is undefined.
    // Values wrap and do not saturate: 255.9 gives 255, 256 gives 0 and -1 gives 255.
    const auto whole = static_cast<long long>(std::clamp(alpha, -1e9f, 1e9f));
    return static_cast<std::uint8_t>(whole & 0xFF);
}

TextAnimation AnimationFromJson(const nlohmann::json& json, const std::string& source) {
    if (!json.is_object()) throw FormatException(source + ": an animation is not an object");
    TextAnimation a;
    a._loop = json.value("loop", false);
    const std::string pause = json.value("emitterPauseStrategy", std::string("Linear"));
    if (pause == "Linear") a._emitterPauseStrategy = EmitterPauseStrategy::Linear;
    else if (pause == "Random") a._emitterPauseStrategy = EmitterPauseStrategy::Random;
    else throw FormatException(source + ": unknown emitterPauseStrategy \"" + pause + "\"");
    a._emitterPause = Number(json, "emitterPause", 0.f, source);
    // Any other name means None without an error, unlike the pause strategy above.
    a._emitterPositionStrategy = json.value("emitterPositionStrategy", std::string("None")) == "FromTextCenter"
                                     ? EmitterPositionStrategy::FromTextCenter
                                     : EmitterPositionStrategy::None;
    if (json.contains("initialValues")) {
        for (const auto& [name, value] : json.at("initialValues").items()) {
            if (!value.is_number()) throw FormatException(source + ": initial value \"" + name + "\" is not a number");
            a._initialValues.emplace_back(TweenTypeFromName(name, source), value.get<float>());
        }
    }
    if (json.contains("tweens")) {
        for (const auto& [name, value] : json.at("tweens").items()) {
            if (!value.is_object()) throw FormatException(source + ": tween \"" + name + "\" is not an object");
            TextTween t;
            t._pause = Number(value, "pause", 0.f, source);
            t._time = Number(value, "time", 1.f, source);
            t._value = Number(value, "value", 0.f, source);
            if (value.contains("curve")) t._curve = TextEffectCurve::FromJson(value.at("curve"));
            a._tweens.emplace_back(TweenTypeFromName(name, source), std::move(t));
        }
    }
    return a;
}

}  // namespace

// ---- curves ----------------------------------------------------------------------------------

float TextEffectCurve::Evaluate(float t) const {
    // Times outside the keys hold the first or last value, and no keys at all give 0. Keys must be
    // sorted by time, which FromJson sees to.
    if (keys.empty()) return 0.f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    std::size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    const float dt = b.time - a.time;
    // Guards the division by dt below.
    if (!(dt > 0.f)) return b.value;
    const float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    // Cubic Hermite interpolation. Tangents are slopes per unit of time, so they are scaled by dt
    // to suit s, which runs from 0 to 1. For Linear() at 0.25 the terms are 0 + 0.140625 + 0.15625
    // - 0.046875 = 0.25.
    return (2.f * s3 - 3.f * s2 + 1.f) * a.value + (s3 - 2.f * s2 + s) * dt * a.outTangent +
           (-2.f * s3 + 3.f * s2) * b.value + (s3 - s2) * dt * b.inTangent;
}

TextEffectCurve TextEffectCurve::Linear() { return {{{0.f, 0.f, 1.f, 1.f}, {1.f, 1.f, 1.f, 1.f}}}; }

TextEffectCurve TextEffectCurve::FromJson(const nlohmann::json& json) {
    if (!json.is_array()) throw FormatException("a curve is not an array of keys");
    TextEffectCurve c;
    for (const nlohmann::json& k : json) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            throw FormatException("a curve key is not [time, value] or [time, value, in, out]");
        for (const nlohmann::json& n : k)
            if (!n.is_number() || !std::isfinite(n.get<float>())) throw FormatException("a curve key holds no number");
        Key key{k[0].get<float>(), k[1].get<float>()};
        // Two-number keys keep the tangents that Key starts with.
        if (k.size() == 4) key.inTangent = k[2].get<float>(), key.outTangent = k[3].get<float>();
        c.keys.push_back(key);
    }
    // Evaluate searches in time order. A stable sort keeps keys of equal time as written, which
    // matters because two such keys form a jump from the first value to the second.
    std::stable_sort(c.keys.begin(), c.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    return c;
}

// ---- the settings asset ----------------------------------------------------------------------

TextEffectSO TextEffectSO::FromJson(const nlohmann::json& json, const std::string& source) {
    if (!json.is_object()) throw FormatException(source + ": a text effect is not an object");
    TextEffectSO so;
    try {
        if (json.contains("textCurve")) so._textCurve._curve = TextEffectCurve::FromJson(json.at("textCurve"));
        so._textCurve._curveMul = Number(json, "curveMul", 1.f, source);
        if (json.contains("animations")) {
            for (const auto& [name, value] : json.at("animations").items())
                so._animations.emplace_back(name, AnimationFromJson(value, source + " \"" + name + "\""));
        }
        if (json.contains("animationSequence")) {
            for (const nlohmann::json& n : json.at("animationSequence")) {
                if (!n.is_string()) throw FormatException(source + ": an animationSequence entry is not a name");
                so._animationSequence.push_back(n.get<std::string>());
            }
        }
    } catch (const FormatException&) {
        // Format errors already carry their text and pass unchanged; errors thrown by the JSON
        // library are turned into the same type with the source in front.
        throw;
    } catch (const std::exception& e) {
        throw FormatException(source + ": " + e.what());
    }
    return so;
}

// Reads the asset once and remembers the outcome for each name asked for, failures included. An
// unknown or broken effect is thus logged once and gives null from then on, which callers have to
// expect.
std::shared_ptr<const TextEffectSO> TextEffectSO::Find(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const TextEffectSO>> cache;
    static bool read = false;
    static nlohmann::json asset;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (!read) {
        // Set before loading, so a failed read is not tried again. The asset then stays a null
        // JSON value, in which contains() finds nothing.
        read = true;
        std::optional<nlohmann::json> json = engine::AssetStore::Current().LoadJson(kAsset);
        if (json && json->is_object()) asset = std::move(*json);
        else Log::Error(kTag, std::string(kAsset) + " cannot be read; texts show without their effects");
    }
    std::shared_ptr<const TextEffectSO> so;
    if (!asset.contains(name)) {
        Log::Error(kTag, std::string(kAsset) + " has no effect \"" + name + "\"");
    } else {
        try {
            so = std::make_shared<const TextEffectSO>(FromJson(asset.at(name), std::string(kAsset) + " \"" + name + "\""));
        } catch (const std::exception& e) {
            Log::Error(kTag, e.what());
        }
    }
    cache[name] = so;
    return so;
}

const TextAnimation* TextEffectSO::Lookup(const std::string& name) const {
    for (const auto& [n, a] : _animations)
        if (n == name) return &a;
    return nullptr;
}

// Stops what runs on the effect and hands back the records to animate. An existing list is reused
// with its current values, and its size stays as it was. Its sequences are dropped because
// AddAnimation appends to a sequence it finds and creates one only where there is none.
std::shared_ptr<TE_CharacterAnimations> TextEffectSO::ResetCreateCharacterAnimations(TextEffect& effect) const {
    tween::Tweens::Kill(&effect, true);
    if (std::shared_ptr<TE_CharacterAnimations> list = effect.Animations()) {
        for (TE_CharacterAnimation& r : *list) r.charSeq.reset();
        return list;
    }
    return std::make_shared<TE_CharacterAnimations>(static_cast<std::size_t>(std::max(0, effect.CharacterCount())));
}

std::shared_ptr<TE_CharacterAnimations> TextEffectSO::RunDefault(TextEffect& effect) const {
    std::shared_ptr<TE_CharacterAnimations> list = ResetCreateCharacterAnimations(effect);
    // Names are added in order, so for each character the animations follow one another. An
    // unknown name is logged and skipped, and the rest still run.
    for (const std::string& name : _animationSequence) {
        if (const TextAnimation* a = Lookup(name)) a->AddAnimation(effect, list);
        else Log::Error(kTag, "TextEffectSO::RunDefault - Animation not found " + name);
    }
    return list;
}

std::shared_ptr<TE_CharacterAnimations> TextEffectSO::RunByName(const std::string& name, TextEffect& effect) const {
    std::shared_ptr<TE_CharacterAnimations> list = ResetCreateCharacterAnimations(effect);
    if (const TextAnimation* a = Lookup(name)) a->AddAnimation(effect, list);
    else Log::Error(kTag, "TextEffectSO::RunByName - Animation not found " + name);
    return list;
}

// ---- one animation over the characters -------------------------------------------------------

void TextAnimation::AddAnimation(TextEffect& effect, const std::shared_ptr<TE_CharacterAnimations>& list) const {
    if (!list) return;
    // The text may have changed its length since the list was made; the smaller count keeps both
    // in range.
    const int n = std::min(effect.CharacterCount(), static_cast<int>(list->size()));
    std::vector<float> shuffled;
    // The records own their sequences, and the sequences own these callbacks. A shared pointer in
    // a callback would close that circle and keep the list alive for as long as the sequences
    // exist.
    std::weak_ptr<TE_CharacterAnimations> weak = list;
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        tween::SequencePtr seq = tween::Tweens::NewSequence();
        std::vector<std::pair<CharacterTweenType, float>> initial = _initialValues;
        // First values are written when this animation's turn comes, not now, so they do not
        // disturb an animation that plays before it.
        seq->InsertCallback(0.f, [weak, at, initial] {
            if (auto l = weak.lock(); l && at < l->size())
                for (const auto& [type, value] : initial) Field((*l)[at], type) = value;
        });
        float delay = 0.f;
        if (_emitterPauseStrategy == EmitterPauseStrategy::Linear) {
            // Here the pause is the gap between neighbours: at 0.1, the character with index 3
            // waits 0.3.
            delay = _emitterPause * static_cast<float>(i);
        } else if (_emitterPauseStrategy == EmitterPauseStrategy::Random) {
            // Here the pause is the span shared by all characters: with 4 of them and a pause of
            // 1, the waits are 0, 0.25, 0.5 and 0.75 in shuffled order. The list is made for the
            // first character and reused, so no slot is given out twice.
            if (i == 0) {
                for (int k = 0; k < n; ++k) shuffled.push_back(_emitterPause / static_cast<float>(n) * static_cast<float>(k));
                ListExtensions::Shuffle(shuffled);
            }
            delay = shuffled[at];
        }
        for (const auto& [type, t] : _tweens) {
            const CharacterTweenType field = type;
            tween::SequencePtr part = tween::Tweens::NewSequence();
            // Each value gets its own sequence of wait and tween, inserted at 0, so the values of
            // one character run side by side with separate pauses.
            part->AppendInterval(delay + t._pause);
            auto value = tween::Tweens::To<float>(
                [weak, at, field] {
                    auto l = weak.lock();
                    return l && at < l->size() ? Field((*l)[at], field) : 0.f;
                },
                [weak, at, field](const float& v) {
                    if (auto l = weak.lock(); l && at < l->size()) Field((*l)[at], field) = v;
                },
                t._value, t._time);
            // The ease stays linear so that the curve alone shapes the progress. From 0 to 255, a
            // curve value of 0.5 gives an offset of 127.5; a curve above 1 overshoots the end.
            value->SetEase(tween::Ease::Linear);
            TextEffectCurve ease = t._curve;
            value->SetOffset([ease](float p, const float& start, const float& end) { return (end - start) * ease.Evaluate(p); });
            part->Append(value);
            seq->Insert(0.f, part);
        }
        // The loop is set on the character's whole sequence, with its first values and waits, and
        // not on the single tweens.
        if (_loop) seq->SetLoops(kLoopRounds);
        TE_CharacterAnimation& record = (*list)[at];
        // The first animation creates the character's sequence and later ones are appended to it.
        // The target must be set here, or killing by effect would miss the sequence.
        if (!record.charSeq) {
            record.charSeq = tween::Tweens::NewSequence();
            record.charSeq->SetTarget(&effect);
        }
        record.charSeq->Append(seq);
    }
}

// ---- the component ---------------------------------------------------------------------------

void TextEffect::Awake() { _textComponent = GetComponent<engine::Text>(); }

int TextEffect::CharacterCount() const { return _textComponent ? _textComponent->characterCount() : 0; }

void TextEffect::KillTweens() { tween::Tweens::Kill(this, true); }

void TextEffect::OnEnable() {
    if (!_textComponent) _textComponent = GetComponent<engine::Text>();
    KillTweens();
    // Records from an earlier run are dropped on enabling, so the text starts out plain and Update
    // may build a new list.
    _animations.reset();
    _drawn.clear();
    if (_textComponent) {
        _textComponent->characterModifier([this](std::vector<engine::CharacterQuad>& quads) { AnimateVertexColors(quads); });
    }
}

void TextEffect::OnDisable() {
    KillTweens();
    // The modifier holds a bare pointer to this component, so it must not stay on the text after
    // disabling.
    if (_textComponent) _textComponent->characterModifier(nullptr);
}

void TextEffect::OnDestroy() { KillTweens(); }

// Only arms the run and makes the text transparent. Update starts the animation later, once there
// are characters, so the text is not seen in its final state beforehand.
void TextEffect::PlayAnimation() {
    gameObject()->SetActive(true);
    _playAnimation = true;
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    group->alpha(0.f);
}

// Runs at once, without waiting for Update and without touching the canvas group.
void TextEffect::PlayAnimation(const std::string& name) {
    KillTweens();
    if (_textEffectSO) _animations = _textEffectSO->RunByName(name, *this);
}

void TextEffect::Update() {
    // The record list is sized from the character count, so starting waits until that is above
    // zero.
    if (_playAnimation && !_animations && CharacterCount() > 0) {
        KillTweens();
        if (_textEffectSO) _animations = _textEffectSO->RunDefault(*this);
        _playAnimation = false;
        // Set even without settings, so a text with no effect still becomes visible.
        _reveal = true;
    }
}

void TextEffect::LateUpdate() {
    // Shown from the frame in which the records took their first values.
    if (_reveal) {
        _reveal = false;
        if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha(1.f);
    }
    if (!_textComponent) return;
    // A flat copy of five numbers per record is compared with the one last drawn, so the mesh is
    // rebuilt only while something moves. Without records both are empty and nothing is asked for.
    std::vector<float> now;
    if (_animations) {
        now.reserve(_animations->size() * 5);
        for (const TE_CharacterAnimation& r : *_animations)
            now.insert(now.end(), {r.scale.x, r.scale.y, r.alpha, r.position.x, r.position.y});
    }
    if (now != _drawn) {
        _drawn = std::move(now);
        _textComponent->SetVerticesDirty();
    }
}

void TextEffect::AnimateVertexColors(std::vector<engine::CharacterQuad>& quads) const {
    if (quads.empty()) return;
    // The text's width: from the left of each line's first character to the right of each
    // line's last.
    float minX = quads.front().corners[0].x, maxX = quads.front().corners[2].x;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        // A change of line number marks where lines start and end; all lines share one width, so
        // they bend over the same stretch of the curve.
        const bool first = i == 0 || quads[i - 1].line != quads[i].line;
        const bool last = i + 1 == quads.size() || quads[i + 1].line != quads[i].line;
        if (first) minX = std::min(minX, quads[i].corners[0].x);
        if (last) maxX = std::max(maxX, quads[i].corners[2].x);
    }
    const float width = maxX - minX;
    // A single narrow character has no width to bend over: it stays level.
    auto ratio = [&](float x) { return width > 0.f ? (x - minX) / width : 0.f; };
    auto curve = [&](float x) { return _textEffectSO ? _textEffectSO->TextCurveEvaluate(ratio(x)) : 0.f; };
    for (std::size_t i = 0; i < quads.size(); ++i) {
        engine::CharacterQuad& q = quads[i];
        // The midpoint of corners 0 and 1 is the pivot for scaling and turning.
        const Vector2 c = (q.corners[0] + q.corners[1]) * 0.5f;
        const float left = q.corners[0].x, right = q.corners[2].x;
        // a and b are the curve's heights at the left edge and at the pivot; h is the rise across
        // the character, which sets its tilt.
        const float a = curve(left), b = curve(c.x), h = curve(right) - a;
        Vector2 dir(right - left, h);
        const float len = dir.magnitude();
        // A quad with neither width nor rise gets a zero direction and so no tilt, instead of a
        // division by zero.
        dir = len > 0.00001f ? dir * (1.f / len) : Vector2(0.f, 0.f);
        float angle = 0.f;
        if (const float m = dir.magnitude(); m >= 1e-15f) {
            // acos yields 0 to 180 degrees without a sign, so a falling curve is negated
            // afterwards. Width 10 and rise 10 give 45 degrees, a rise of -10 gives -45. The clamp
            // keeps rounding from pushing the argument past 1, where acos is NaN.
            angle = std::acos(std::clamp(dir.x / m, -1.f, 1.f)) * engine::Mathf::Rad2Deg;
            if (dir.y < 0.f) angle = -angle;
        }
        // Characters past the end of the list, or all of them before a run, have no record and
        // keep their scale and alpha.
        const TE_CharacterAnimation* r = _animations && i < _animations->size() ? &(*_animations)[i] : nullptr;
        const engine::Vector3 scale = r ? r->scale : engine::Vector3(1.f, 1.f, 1.f);
        const engine::Vector3 position = r ? r->position : engine::Vector3(1.f, 1.f, 1.f);
        const float rad = angle * engine::Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
        for (Vector2& v : q.corners) {
            const Vector2 local = v - c;
            const float sx = local.x * scale.x, sy = local.y * scale.y;
            // Order matters: scale, then turn, both around the pivot, then shift by curve height
            // and record position, and finally back to text coordinates. Scaling after the turn
            // would skew tilted characters.
            v = Vector2(cs * sx - sn * sy + position.x, sn * sx + cs * sy + b + position.y) + c;
        }
        if (r) q.alpha = AlphaByte(r->alpha);
    }
}

}  // namespace qb
