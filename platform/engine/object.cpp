/*
 * Tracks the identity and lifetime of engine objects. Construction gives each object a fresh id, a
 * life block that handles share, and an entry in a process-wide table of live addresses; the other
 * constructors delegate to the default one, so none skips these steps. MarkGone reverses the last
 * two by clearing the block and dropping the address. Destroy and DestroyImmediate only forward to
 * virtual methods, whose base versions refuse with a warning.
 */
#include "platform/engine/object.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/base/log.h"
#include "platform/engine/game_object.h"

namespace qb::engine {
namespace {

// The addresses of the objects alive now. Every object made or destroyed passes through it,
// so it keeps them in one open-addressed table (no node to allocate per object).
class LiveSet {
public:
    void insert(const Object* p) {
        // Keeps the table at most half full, so a probe always meets an empty slot and the loops
        // end. The first insert grows it from nothing to 1024 slots, the 513th entry to 2048.
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        std::size_t i = Home(p);
        while (slots_[i] && slots_[i] != p) i = (i + 1) & mask_;
        if (!slots_[i]) {
            slots_[i] = p;
            ++count_;
        }
    }
    bool contains(const Object* p) const {
        // Before the first insert there are no slots to index.
        if (slots_.empty()) return false;
        for (std::size_t i = Home(p); slots_[i]; i = (i + 1) & mask_)
            if (slots_[i] == p) return true;
        return false;
    }
    // An absent address is ignored, so calling MarkGone early and again from the destructor is
    // harmless.
    void erase(const Object* p) {
        if (slots_.empty()) return;
        std::size_t i = Home(p);
        while (slots_[i] != p) {
            if (!slots_[i]) return;
            i = (i + 1) & mask_;
        }
        // Close the gap: a later entry moves back unless its home lies after the gap and at
        // or before its own place.
        for (std::size_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
            const std::size_t home = Home(slots_[j]);
            // The second form handles a probe run that wraps past the table's end. With the gap at
            // 5 and an entry at 7, home 6 stays but home 4 moves to 5, and 7 becomes the gap.
            // Leaving the hole instead would hide later entries from contains.
            const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = nullptr;
        --count_;
    }

private:
    std::size_t Home(const Object* p) const {
        auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
        // Alignment leaves the low address bits nearly constant, so higher bits are mixed in
        // before the mask keeps the low ones. The mask needs a power-of-two table size, which Grow
        // maintains.
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return static_cast<std::size_t>(x) & mask_;
    }
    void Grow() {
        std::vector<const Object*> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, nullptr);
        // Must be set before reinserting, since Home uses it; count_ restarts at zero because
        // insert counts each entry again.
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Object* p : old)
            if (p) insert(p);
    }

    std::vector<const Object*> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

LiveSet& LiveObjects() {
    // Never destroyed: objects held by other statics still leave it at exit.
    static LiveSet* live = new LiveSet;
    return *live;
}

int NextId() {
    static int next = 0;
    // Ids start at 1, so 0 never belongs to an object.
    return ++next;
}

}  // namespace

namespace detail {

void ThrowDestroyed(const std::type_info& type) {
    throw InvalidOperationException(std::string("The object of type '") + DemangledName(type) +
                                    "' has been destroyed but you are still trying to access it.");
}

const char* DemangledName(const std::type_info& type) {
    // Names stay cached for the life of the process. Map nodes do not move on a rehash and none is
    // erased, so the returned pointers stay valid.
    static std::unordered_map<std::type_index, std::string> names;
    auto it = names.find(std::type_index(type));
    if (it != names.end()) return it->second.c_str();
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : type.name();
    // The demangler allocates with malloc, so the buffer is freed here, after its text was copied;
    // on failure raw is null and free does nothing.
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

// Delegating gives the copy its own life block. Sharing the source's block would let the death of
// one object clear the handles of both.
Object::Object(const Object& other) : Object() { name_ = other.name_; }

Object& Object::operator=(const Object& other) {
    name_ = other.name_;
    return *this;
}

// Runs after the derived destructors, so handles read non-null during those unless a derived class
// called MarkGone earlier.
Object::~Object() { MarkGone(); }

void Object::MarkGone() {
    if (life_) life_->object = nullptr;
    LiveObjects().erase(this);
}

bool Object::IsAlive(const Object* object) {
    return object != nullptr && LiveObjects().contains(object);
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

// Goes through the virtual call, so a class that overrides only ScheduleDestroy handles both kinds
// of request there.
void Object::DestroyNow() { ScheduleDestroy(0.f); }

}  // namespace qb::engine
