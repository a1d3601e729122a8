#pragma once
// Console variables: the store behind the game's tunable values and remote configuration.
// One instance per name; each is bound to one manage entity with `CVar`, found through the
// "CVar" index or made on first use, that lives for the whole run.
#include <cstdint>
#include <string>

#include "model/types/cvar_value.h"

namespace qb {

class ManageContext;
class ManageEntity;

class CVar {
public:
    /// The variable of `name` in the root's manage context; the same instance for the same name.
    static CVar& Declare(const std::string& name);
    /// The variable of `name` in the given manage context (tools and tests).
    static CVar& Declare(ManageContext& manage, const std::string& name);

    const std::string& name() const { return name_; }
    /// The variable's entity: the one the "CVar" index finds for the name, or a new one with
    /// `CVar` (the name, no value).
    ManageEntity* entity();
    bool hasValue();
    const CVarValue& value();

    /// Writes a value: replaces `CVar` (same name, new value), which raises its events.
    void Set(CVarValue value);
    void Set(const char* value) { Set(CVarValue(std::string(value))); }
    /// Writes a value fetched from remote configuration: sets `Remcfg` on the entity first.
    void SetRemote(CVarValue value);

    // Typed reads. With no value, the caller's default is stored first and then read back, so
    // the first default given wins. A stored value that does not convert (malformed remote
    // text, a number out of range, a text read of a non-text value) gives the caller's
    // default and a logged warning; the stored value is left as it is.
    std::string GetString(const std::string& defaultValue);
    double GetDouble(double defaultValue);
    std::int64_t GetLong(std::int64_t defaultValue);
    std::int32_t GetInt(std::int32_t defaultValue);
    bool GetBool(bool defaultValue);

    CVar(const CVar&) = delete;
    CVar& operator=(const CVar&) = delete;

private:
    CVar(ManageContext* manage, std::string name) : manage_(manage), name_(std::move(name)) {}
    ManageContext& manage();
    void Fallback(const char* kind);

    ManageContext* manage_;  // nullptr: the root's manage context
    std::string name_;
};

}  // namespace qb
