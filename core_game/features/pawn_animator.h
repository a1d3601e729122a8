#pragma once
// The parameters an obstacle pawn is played by: bools and numbers it holds, triggers it passes on
// to the pawn's clips. Tests read what was set and how often each trigger fired.
#include <functional>
#include <map>
#include <string>

namespace qb {

class PawnAnimator {
public:
    using TriggerHandler = std::function<void(const std::string& name)>;
    using BoolHandler = std::function<void(const std::string& name, bool value)>;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name, int fallback = 0) const;
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name, float fallback = 0.f) const;
    void SetTrigger(const std::string& name);
    /// How often a trigger was set.
    int Fired(const std::string& name) const;

    TriggerHandler onTrigger;
    BoolHandler onBool;

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> fired_;
};

}  // namespace qb
