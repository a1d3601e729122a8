/*
 * Keeps a registry of named scene factories and a queue of load and unload operations. Requests
 * only check the name and queue an operation; Tick, called once per frame, works on the front one
 * and does the real work through Build or Unload. It then finishes the operation, which fires its
 * callbacks. The scenes themselves live in the World, which this code asks afresh for each lookup.
 */
#include "platform/engine/scene.h"

#include <algorithm>

#include "core/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace qb::engine {

void AsyncOperation::completed(std::function<void(AsyncOperation&)> callback) {
    if (!callback) return;
    if (done_) callback(*this);
    else callbacks_.push_back(std::move(callback));
}

// The state is set and the list moved out before any callback runs. A callback that calls
// completed() again is therefore served at once and doesn't grow the list being walked.
void AsyncOperation::Finish() {
    progress_ = 1.f;
    done_ = true;
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& cb : callbacks) {
        try {
            cb(*this);
        } catch (const std::exception& e) {
            Log::Error("engine", "Scene operation callback failed: " + std::string(e.what()));
        }
    }
}

SceneManager::SceneManager(World& world) : world_(world) {}
SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Current() {
    Engine* e = Engine::Current();
    if (!e) throw InvalidOperationException("No engine is running");
    return e->scenes();
}

void SceneManager::RegisterScene(std::string name, Factory factory) {
    // Replacing a factory leaves order_ alone, so the scene keeps its build index.
    for (auto& [n, f] : factories_)
        if (n == name) {
            f = std::move(factory);
            return;
        }
    // Copied here because the next line moves the name away.
    order_.push_back(name);
    factories_.emplace_back(std::move(name), std::move(factory));
}

bool SceneManager::HasScene(std::string_view name) const {
    return std::find(order_.begin(), order_.end(), name) != order_.end();
}

Scene* SceneManager::GetActiveScene() const { return world_.activeScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    world_.activeScene(scene);
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    // When several loaded scenes share a name, the first in the world's list is returned.
    for (const auto& s : world_.scenes())
        if (s->name() == name && s->isLoaded()) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : world_.scenes())
        if (s->isLoaded() && s->name() != "DontDestroyOnLoad") out.push_back(s.get());
    return out;
}

Scene* SceneManager::Build(const std::string& name, LoadSceneMode mode, std::string* error) {
    auto it = std::find_if(factories_.begin(), factories_.end(), [&](const auto& p) { return p.first == name; });
    if (it == factories_.end()) return nullptr;
    std::vector<Scene*> old;
    // Collected before NewScene, or the new scene would be in the list and be unloaded with the
    // others.
    if (mode == LoadSceneMode::Single) old = loadedScenes();
    // With "Menu" and then "Game" registered, "Game" gets index 1.
    int buildIndex = static_cast<int>(std::find(order_.begin(), order_.end(), name) - order_.begin());
    Scene* scene = world_.NewScene(name, buildIndex);
    // Old scenes go first, so the new scene's objects never see them.
    for (Scene* s : old) Unload(s);
    if (mode == LoadSceneMode::Single || !world_.activeScene()) world_.activeScene(scene);
    // Runs a copy, so a factory that registers scenes can't replace or move the function being
    // executed.
    Factory factory = it->second;
    try {
        world_.BuildInto(scene, [&] { factory(*scene); });
    } catch (const std::exception& e) {
        // A throwing factory doesn't undo the load: the scene stays, and the listeners below still
        // hear of it.
        Log::Error("engine", "Scene '" + name + "' failed to build: " + e.what());
        if (error) *error = e.what();
    }
    // Walks a copy of the list; a listener added during the loop first hears the next load.
    for (auto& cb : std::vector<SceneCallback>(loaded_)) {
        try {
            cb(*scene, mode);
        } catch (const std::exception& e) {
            Log::Error("engine", "sceneLoaded listener failed: " + std::string(e.what()));
        }
    }
    return scene;
}

void SceneManager::Unload(Scene* scene) {
    Scene copy(scene->name(), scene->buildIndex(), scene->handle());
    world_.RemoveScene(scene);
    copy.loaded_ = false;
    for (auto& cb : std::vector<UnloadCallback>(unloaded_)) {
        try {
            cb(copy);
        } catch (const std::exception& e) {
            Log::Error("engine", "sceneUnloaded listener failed: " + std::string(e.what()));
        }
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    if (!HasScene(name)) {
        Log::Error("engine", "Scene '" + std::string(name) +
                                 "' couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    op->mode_ = mode;
    op->framesLeft_ = loadFrames_;
    op->framesTotal_ = loadFrames_;
    ops_.push_back(op);
    return op;
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!HasScene(name)) {
        Log::Error("engine", "Scene '" + std::string(name) +
                                 "' couldn't be loaded because it has not been added to the build settings");
        return false;
    }
    // Built at the start of the next frame: building now could destroy the caller's own object.
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    op->mode_ = mode;
    // Zero frames skips the countdown in Tick, so the scene is built as soon as this operation
    // reaches the front.
    op->framesLeft_ = 0;
    ops_.push_back(op);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* scene = GetSceneByName(name);
    if (!scene || loadedScenes().size() <= 1) {
        Log::Error("engine", "Scene '" + std::string(name) + "' cannot be unloaded (not loaded, or the last scene)");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    op->unload_ = true;
    op->framesLeft_ = 1;
    ops_.push_back(op);
    return op;
}

void SceneManager::Tick() {
    // One operation at a time, in the order asked, like the engine's loading queue.
    if (ops_.empty()) return;
    std::shared_ptr<AsyncOperation> op = ops_.front();
    if (op->framesLeft_ > 0) {
        --op->framesLeft_;
        // With 3 frames, successive ticks give progress 0.3, 0.6 and 0.9; the third falls through
        // and builds in the same call.
        float done = 1.f - static_cast<float>(op->framesLeft_) / static_cast<float>(std::max(1, op->framesTotal_));
        op->progress_ = op->unload_ ? done * 0.9f : std::min(0.9f, done * 0.9f);
        if (op->framesLeft_ > 0) return;
    }
    // A load held here stays at the front, so everything queued behind it waits too. Unloads
    // ignore the flag.
    if (!op->unload_ && !op->allowActivation_) {
        op->progress_ = 0.9f;
        return;
    }
    // Removed before the work starts, because factories and callbacks may queue more operations
    // and reallocate ops_. The local shared pointer keeps this one alive until Finish returns.
    ops_.erase(ops_.begin());
    if (op->unload_) {
        // Looked up again by name, since the scene may have gone while the request was queued.
        if (Scene* s = GetSceneByName(op->sceneName_)) Unload(s);
    } else {
        Build(op->sceneName_, op->mode_, &op->error_);
    }
    op->Finish();
}

}  // namespace qb::engine
