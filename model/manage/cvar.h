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
struct CVarComponent;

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
    void SetValue(CVarValue value);
    void SetValue(const char* value) { SetValue(CVarValue(std::string(value))); }
    /// Writes a value fetched from remote configuration: sets `Remcfg` on the entity first.
    void SetRemote(CVarValue value);

    // Typed reads. With no value, the caller's default is stored first and then read back, so
    // the first default given wins. A stored value that does not convert to the reader's type (a
    // remote text that does not parse, a number out of the type's range) throws FormatException
    // or OverflowException to the reader, naming the variable; the stored value stays. A text
    // read of a value that is not a text gives the caller's default, with a warning.
    std::string ValueOrDefault(const std::string& defaultValue);
    std::string ValueOrDefault(const char* defaultValue) { return ValueOrDefault(std::string(defaultValue)); }
    double ValueOrDefault(double defaultValue);
    std::int64_t ValueOrDefault(std::int64_t defaultValue);
    std::int32_t ValueOrDefault(std::int32_t defaultValue);
    bool ValueOrDefault(bool defaultValue);

    CVar(const CVar&) = delete;
    CVar& operator=(const CVar&) = delete;

private:
    CVar(ManageContext* manage, std::string name) : manage_(manage), name_(std::move(name)) {}
    ManageContext& manage();
    /// Stores the default when there is no value yet; the component to read.
    const CVarComponent& ValueOrDefaultInternal(CVarValue defaultValue);

    ManageContext* manage_;  // nullptr: the root's manage context
    std::string name_;
};

}  // namespace qb
