#pragma once
// Scenes: named sets of root objects. A scene is built by a registered C++ factory when it is
// loaded; loading is asynchronous (progress over a few frames), alone or additively.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"

namespace qb::engine {

class GameObject;
class World;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    const std::string& name() const { return name_; }
    /// Position in the registration order; -1 for scenes not built from a factory.
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    /// Unique per loaded instance.
    int handle() const { return handle_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    /// Root objects in their sibling order (destroy-pending ones included until the frame ends).
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

    Scene(std::string name, int buildIndex, int handle) : name_(std::move(name)), buildIndex_(buildIndex), handle_(handle) {}

private:
    friend class World;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    int handle_;
    bool loaded_ = true;
    std::vector<GameObject*> roots_;
};

/// The progress of one load or unload; done after the scene is built (or removed).
class AsyncOperation {
public:
    /// 0..0.9 while loading, 0.9 while waiting for activation, 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// When false, a load stops at 0.9 until set true.
    bool allowSceneActivation() const { return allowActivation_; }
    void allowSceneActivation(bool value) { allowActivation_ = value; }
    /// Set when the scene's factory threw; the scene then holds what it built before.
    const std::string& error() const { return error_; }
    /// Called once, when done (at once if already done).
    void completed(std::function<void(AsyncOperation&)> callback);
    const std::string& sceneName() const { return sceneName_; }

private:
    friend class SceneManager;
    std::string sceneName_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    bool unload_ = false;
    int framesLeft_ = 0;
    int framesTotal_ = 1;
    float progress_ = 0.f;
    bool done_ = false;
    bool allowActivation_ = true;
    std::string error_;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
    void Finish();
};

class SceneManager {
public:
    using Factory = std::function<void(Scene&)>;
    using SceneCallback = std::function<void(Scene&, LoadSceneMode)>;
    using UnloadCallback = std::function<void(Scene&)>;

    explicit SceneManager(World& world);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// The scene manager of the running engine (throws InvalidOperationException when none).
    static SceneManager& Current();

    /// Registers (or replaces) the factory that builds a scene. Objects it creates go into the scene.
    void RegisterScene(std::string name, Factory factory);
    bool HasScene(std::string_view name) const;
    const std::vector<std::string>& sceneNames() const { return order_; }

    /// Starts loading; progress moves over `loadFrames` frames, then the scene is built at the
    /// start of a frame. Single mode unloads every other scene except the kept-objects one.
    /// An unknown name logs an error and returns null.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Builds at the start of the next frame, after loads already queued. False for an unknown name.
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Removes a loaded scene over the next frame. Null when it is not loaded or is the last one.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    Scene* GetActiveScene() const;
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;
    /// Loaded scenes, in load order (the kept-objects scene excluded).
    std::vector<Scene*> loadedScenes() const;
    int sceneCount() const { return static_cast<int>(loadedScenes().size()); }

    /// Raised after a scene is built (its objects awake and enabled).
    void sceneLoaded(SceneCallback callback) { loaded_.push_back(std::move(callback)); }
    /// Raised after a scene's objects are removed.
    void sceneUnloaded(UnloadCallback callback) { unloaded_.push_back(std::move(callback)); }
    /// Frames a load takes before activation (at least 1).
    void loadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }
    int loadFrames() const { return loadFrames_; }
    bool busy() const { return !ops_.empty(); }

    /// Called by the frame loop at the start of every frame.
    void Tick();

private:
    Scene* Build(const std::string& name, LoadSceneMode mode, std::string* error);
    void Unload(Scene* scene);

    World& world_;
    std::vector<std::string> order_;
    std::vector<std::pair<std::string, Factory>> factories_;
    std::vector<std::shared_ptr<AsyncOperation>> ops_;
    std::vector<SceneCallback> loaded_;
    std::vector<UnloadCallback> unloaded_;
    int loadFrames_ = 3;
};

}  // namespace qb::engine
