/*
 * Turns JSON text into the game's effect assets and the ripple's look. Shared reads the file once
 * and hands its text to Parse, which passes each named entry to Make and stores the result unless
 * it is null; Get then looks names up and Apply copies the ripple numbers onto a component. The
 * field helpers return a fallback in place of a bad value, so one mistake costs a field, a step or
 * an entry and not the whole set.
 */
#include "ui/effects/fx_settings.h"

#include <nlohmann/json.hpp>

#include "core/base/asset_root.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "ui/effects/ripple_effect.h"

namespace qb {

namespace {

using Json = nlohmann::json;

constexpr const char* kTag = "Fx";
constexpr const char* kFile = "settings/effects/effects.json";

// A missing key gives the fallback silently, while a value of another type is logged as well.
// contains() is false for anything but an object, so a stray number in a list of steps yields
// fallbacks and no exception.
float Number(const Json& j, const char* key, float fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    if (v.is_number()) return v.get<float>();
    Log::Error(kTag, where + ": '" + key + "' is not a number");
    return fallback;
}

/// [amplitude, phase, speed], as the constructor takes them.
SineParams Sine(const Json& j, const char* key, const std::string& where) {
    if (!j.contains(key)) return {};
    const Json& v = j[key];
    // The size test must come before the indexing, because reading past the end of a const array
    // is undefined. [2, 0, 3] gives a = 2, p = 0 and s = 3: the phase comes second, not the speed.
    if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
        return SineParams(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    Log::Error(kTag, where + ": '" + key + "' is not [amplitude, phase, speed]");
    return {};
}

engine::Vector3 Vec(const Json& j, const char* key, const std::string& where) {
    if (!j.contains(key)) return {};
    const Json& v = j[key];
    if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    Log::Error(kTag, where + ": '" + key + "' is not [x, y, z]");
    return {};
}

}  // namespace

FxDataPtr FxSettings::Make(const Json& e, const std::string& name) {
    // get<std::string>() throws on another type, so the type tests come first; an entry without a
    // usable kind ends at the unknown kind error below.
    const std::string kind = e.is_object() && e.contains("kind") && e["kind"].is_string() ? e["kind"].get<std::string>() : "";
    const std::string where = std::string(kFile) + " " + name;
    if (kind == "sine") {
        auto fx = std::make_shared<SineFxSO>();
        fx->X = Sine(e, "X", where), fx->Y = Sine(e, "Y", where), fx->Size = Sine(e, "Size", where);
        fx->SizeX = Sine(e, "SizeX", where), fx->SizeY = Sine(e, "SizeY", where);
        fx->ZRotation = Sine(e, "ZRotation", where), fx->skewH = Sine(e, "skewH", where);
        fx->skewW = Sine(e, "skewW", where), fx->alpha = Sine(e, "alpha", where);
        fx->X2 = Sine(e, "X2", where), fx->Y2 = Sine(e, "Y2", where), fx->Size2 = Sine(e, "Size2", where);
        fx->ZRotation2 = Sine(e, "ZRotation2", where);
        // Abs turns on only for a JSON true; a number or a text leaves it off without a message.
        fx->Abs = e.contains("Abs") && e["Abs"].is_boolean() && e["Abs"].get<bool>();
        fx->resetTime = Number(e, "resetTime", 0.2f, where);
        return fx;
    }
    if (kind == "tween") {
        auto fx = std::make_shared<TweenFxSO>();
        fx->loops = static_cast<int>(Number(e, "loops", -1.f, where));
        const int type = static_cast<int>(Number(e, "type", 1.f, where));
        // 0 restarts, 2 is incremental, and 1 or another number is yoyo, so an unknown value still
        // gives a valid loop type.
        fx->type = type == 0 ? tween::LoopType::Restart : type == 2 ? tween::LoopType::Incremental : tween::LoopType::Yoyo;
        if (e.contains("fxList") && e["fxList"].is_array())
            for (const Json& s : e["fxList"]) {
                const int t = static_cast<int>(Number(s, "type", 0.f, where));
                // The range is checked before the cast below, since t becomes a TweenType
                // unchanged and only 0 to 2 name one. A bad step is skipped alone; the ones around
                // it keep their order.
                if (t < 0 || t > 2) {
                    Log::Error(kTag, where + ": step type " + std::to_string(t) + " is none of move, scale, rotate; left out");
                    continue;
                }
                FxInlined step;
                step.value = Vec(s, "value", where);
                step.type = static_cast<FxInlined::TweenType>(t);
                step.ease = tween::EaseFromInt(static_cast<int>(Number(s, "ease", 1.f, where)));
                step.duration = Number(s, "duration", 1.f, where);
                step.startDelay = Number(s, "startDelay", 0.f, where);
                fx->fxList.push_back(step);
            }
        return fx;
    }
    if (kind == "tap") {
        auto fx = std::make_shared<TapFxSO>();
        fx->sin = Sine(e, "sin", where);
        fx->anticipatePower = Number(e, "anticipatePower", 0.f, where);
        fx->anticipateDuration = Number(e, "anticipateDuration", 1.f, where);
        fx->actionDuration = Number(e, "actionDuration", 1.f, where);
        fx->actionPower = Number(e, "actionPower", 1.f, where);
        fx->fallDuration = Number(e, "fallDuration", 1.f, where);
        return fx;
    }
    if (kind == "custom") {
        auto fx = std::make_shared<CustomTweenSample>();
        fx->sin = Sine(e, "sin", where);
        return fx;
    }
    Log::Error(kTag, where + ": unknown effect kind '" + kind + "'");
    return nullptr;
}

FxSettings FxSettings::Parse(const std::string& text, const std::string& source) {
    FxSettings settings;
    std::string problem;
    const std::optional<Json> root = JsonReader::TryParse(text, source, &problem);
    if (!root || !root->is_object()) {
        Log::Error(kTag, root ? source + ": not an object" : problem);
        return settings;
    }
    // A null effect is not stored, so Get reports its name as missing instead of returning a
    // stored null.
    if (root->contains("effects") && (*root)["effects"].is_object())
        for (const auto& [name, entry] : (*root)["effects"].items())
            if (FxDataPtr fx = Make(entry, name)) settings.effects_[name] = fx;
    if (root->contains("ripple") && (*root)["ripple"].is_object()) {
        const Json& r = (*root)["ripple"];
        const std::string where = source + " ripple";
        Ripple& out = settings.ripple_;
        // The fallback is the field's own default, so a ripple object that sets only speed leaves
        // the other four as they were.
        out.reflectionStrength = Number(r, "reflectionStrength", out.reflectionStrength, where);
        out.speed = Number(r, "speed", out.speed, where);
        out.power = Number(r, "power", out.power, where);
        out.radius = Number(r, "radius", out.radius, where);
        out.scale = Number(r, "scale", out.scale, where);
    }
    return settings;
}

const FxSettings& FxSettings::Shared() {
    // The static is initialised once, on the first call. Catching inside makes a failed read
    // final: an exception leaving the initialiser would make the next call try the file again.
    static const FxSettings settings = [] {
        const std::string path = AssetRoot::Join(kFile);
        try {
            return Parse(JsonReader::ReadFile(path), path);
        } catch (const std::exception& e) {
            Log::Error(kTag, std::string("no effects: ") + e.what());
            return FxSettings();
        }
    }();
    return settings;
}

FxDataPtr FxSettings::Get(const std::string& name) const {
    auto it = effects_.find(name);
    if (it != effects_.end()) return it->second;
    Log::Error(kTag, "no effect '" + name + "' in " + kFile);
    return nullptr;
}

void FxSettings::Apply(RippleEffect& r) const {
    r._reflectionStrength = ripple_.reflectionStrength;
    r._speed = ripple_.speed;
    r._power = ripple_.power;
    r._radius = ripple_.radius;
    r._scale = ripple_.scale;
}

}  // namespace qb
