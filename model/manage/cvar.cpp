/*
 * Hands out one object per context and name, and keeps the value itself on an entity of that
 * context. Every read and write goes through entity(), which finds or creates that entity, so even
 * a plain query such as hasValue can create one. Typed reads store the default if nothing is
 * there, then convert whatever is stored.
 */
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

// Entries are never erased, so the references Declare returns stay valid as the table grows.
std::map<Key, std::unique_ptr<CVar>>& Table() {
    static std::map<Key, std::unique_ptr<CVar>> table;
    return table;
}

}  // namespace

CVar& CVar::Declare(const std::string& name) {
    // The null context is a key of its own. Declaring the same name with the root's context passed
    // explicitly gives a second object, but both reach the same entity.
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

void CVar::SetValue(CVarValue value) { entity()->ReplaceCVar(name_, value); }

void CVar::SetRemote(CVarValue value) {
    ManageEntity* e = entity();
    // Flagged before the replace, so listeners woken by the new value already see it as remote.
    e->isRemcfg(true);
    e->ReplaceCVar(name_, value);
}

const CVarComponent& CVar::ValueOrDefaultInternal(CVarValue defaultValue) {
    // A first read with default 5 stores 5, and a later read with default 7 still gets 5.
    if (!hasValue()) SetValue(std::move(defaultValue));
    return entity()->cVar();
}

std::string CVar::ValueOrDefault(const std::string& defaultValue) {
    const CVarComponent& c = ValueOrDefaultInternal(defaultValue);
    if (auto text = c.ToStringValue()) return *text;
    Log::Warning("CVar", "console variable '" + name_ + "' holds '" + ToString(c.value) + "', which is not a text; using the default");
    // The default is returned but not stored, so a variable holding a number keeps it and warns
    // again on the next text read.
    return defaultValue;
}

double CVar::ValueOrDefault(double defaultValue) { return ValueOrDefaultInternal(defaultValue).ToDouble(); }

std::int64_t CVar::ValueOrDefault(std::int64_t defaultValue) { return ValueOrDefaultInternal(defaultValue).ToLong(); }

std::int32_t CVar::ValueOrDefault(std::int32_t defaultValue) { return ValueOrDefaultInternal(defaultValue).ToInt(); }

bool CVar::ValueOrDefault(bool defaultValue) { return ValueOrDefaultInternal(defaultValue).ToBool(); }

}  // namespace qb
