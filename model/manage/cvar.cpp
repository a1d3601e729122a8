#include "model/manage/cvar.h"

#include <map>
#include <memory>
#include <utility>

#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

using Key = std::pair<ManageContext*, std::string>;

std::map<Key, std::unique_ptr<CVar>>& Table() {
    static std::map<Key, std::unique_ptr<CVar>> table;
    return table;
}

}  // namespace

CVar& CVar::Declare(const std::string& name) {
    auto& slot = Table()[Key(nullptr, name)];
    if (!slot) slot.reset(new CVar(nullptr, name));
    return *slot;
}

CVar& CVar::Declare(ManageContext& manage, const std::string& name) {
    auto& slot = Table()[Key(&manage, name)];
    if (!slot) slot.reset(new CVar(&manage, name));
    return *slot;
}

ManageContext& CVar::manage() { return manage_ ? *manage_ : Contexts::sharedInstance().manage(); }

ManageEntity* CVar::entity() {
    ManageContext& context = manage();
    // Looked up each time rather than cached: the index is a hash lookup, and a reset context
    // never leaves a stale entity behind.
    if (ManageEntity* found = context.GetEntityWithCVar(name_)) return found;
    ManageEntity* created = context.CreateEntity();
    created->AddCVar(name_, CVarValue{});
    return created;
}

bool CVar::hasValue() { return HasValue(entity()->cVar().value); }

const CVarValue& CVar::value() { return entity()->cVar().value; }

void CVar::Set(CVarValue value) { entity()->ReplaceCVar(name_, value); }

void CVar::SetRemote(CVarValue value) {
    ManageEntity* e = entity();
    e->isRemcfg(true);
    e->ReplaceCVar(name_, value);
}

void CVar::Fallback(const char* kind) {
    Log::Warning("CVar", "console variable '" + name_ + "' holds '" + ToString(value()) +
                             "', which is not " + kind + "; using the default");
}

std::string CVar::GetString(const std::string& defaultValue) {
    if (!hasValue()) Set(defaultValue);
    if (auto text = entity()->cVar().ToStringValue()) return *text;
    Fallback("a text");
    return defaultValue;
}

double CVar::GetDouble(double defaultValue) {
    if (!hasValue()) Set(defaultValue);
    double out = 0;
    if (entity()->cVar().TryToDouble(out)) return out;
    Fallback("a number");
    return defaultValue;
}

std::int64_t CVar::GetLong(std::int64_t defaultValue) {
    if (!hasValue()) Set(defaultValue);
    std::int64_t out = 0;
    if (entity()->cVar().TryToLong(out)) return out;
    Fallback("a long integer");
    return defaultValue;
}

std::int32_t CVar::GetInt(std::int32_t defaultValue) {
    if (!hasValue()) Set(defaultValue);
    std::int32_t out = 0;
    if (entity()->cVar().TryToInt(out)) return out;
    Fallback("an integer");
    return defaultValue;
}

bool CVar::GetBool(bool defaultValue) {
    if (!hasValue()) Set(defaultValue);
    bool out = false;
    if (entity()->cVar().TryToBool(out)) return out;
    Fallback("a boolean");
    return defaultValue;
}

}  // namespace qb
