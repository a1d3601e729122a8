#include "platform/engine/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "core/base/log.h"
#include "platform/engine/game_object.h"

namespace qb::engine {
namespace {

std::unordered_set<const Object*>& LiveObjects() {
    static std::unordered_set<const Object*> live;
    return live;
}

int NextId() {
    static int next = 0;
    return ++next;
}

}  // namespace

namespace detail {

void ThrowDestroyed(const std::type_info& type) {
    throw InvalidOperationException(std::string("The object of type '") + DemangledName(type) +
                                    "' has been destroyed but you are still trying to access it.");
}

const char* DemangledName(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::string> names;
    auto it = names.find(std::type_index(type));
    if (it != names.end()) return it->second.c_str();
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : type.name();
    std::free(raw);
    // The short name reads better in logs: drop the namespaces.
    if (auto colon = name.rfind("::"); colon != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(colon + 2);
    return names.emplace(std::type_index(type), std::move(name)).first->second.c_str();
}

}  // namespace detail

Object::Object() : id_(NextId()), life_(std::make_shared<detail::ObjectLife>()) {
    life_->object = this;
    LiveObjects().insert(this);
}

Object::Object(std::string name) : Object() { name_ = std::move(name); }

Object::Object(const Object& other) : Object() { name_ = other.name_; }

Object& Object::operator=(const Object& other) {
    name_ = other.name_;
    return *this;
}

Object::~Object() { MarkGone(); }

void Object::MarkGone() {
    if (life_) life_->object = nullptr;
    LiveObjects().erase(this);
}

bool Object::IsAlive(const Object* object) {
    return object != nullptr && LiveObjects().count(object) != 0;
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (object) object->ScheduleDestroy(delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
    if (object) object->DestroyNow();
}

void Object::ScheduleDestroy(float) {
    Log::Warning("engine", "Destroying assets is not permitted to avoid data loss: " + name_);
}

void Object::DestroyNow() { ScheduleDestroy(0.f); }

}  // namespace qb::engine
