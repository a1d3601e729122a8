#pragma once
// Assets by name and by reference, loaded on demand and cached until released.
// Text and JSON come from the assets folder (a setting, else the game's asset root, see
// core/base/asset_root.h); other kinds (object templates, settings objects) are built
// by factories registered under a name.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/object.h"

namespace qb::engine {

class TextAsset : public Object {
public:
    TextAsset(std::string name, std::string text) : Object(std::move(name)), text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class AssetStore;

/// One asynchronous load; done on a later frame, on the main thread.
class AssetLoad {
public:
    bool isDone() const { return done_; }
    bool succeeded() const { return done_ && asset_ != nullptr; }
    const std::string& key() const { return key_; }
    template <class T>
    std::shared_ptr<T> result() const {
        return type_ == std::type_index(typeid(T)) ? std::static_pointer_cast<T>(asset_) : nullptr;
    }
    /// Called once when done (at once if already done).
    void completed(std::function<void(AssetLoad&)> callback);

private:
    friend class AssetStore;
    std::string key_;
    std::type_index type_ = typeid(void);
    std::shared_ptr<void> asset_;
    bool done_ = false;
    std::vector<std::function<void(AssetLoad&)>> callbacks_;
};

class AssetStore {
public:
    /// `root` empty: found by FindRoot.
    explicit AssetStore(std::string root = {});
    ~AssetStore();

    /// The running engine's store (a default one without an engine).
    static AssetStore& Current();
    /// The assets folder for a setting: the setting when given, else the game's asset root.
    static std::string FindRoot(const std::string& setting);
    const std::string& root() const { return root_; }

    /// A text file under the root ("levels/pack.json"), or a text registered under that name.
    /// Null, with an error logged, when missing.
    std::shared_ptr<TextAsset> LoadText(std::string_view name);
    /// The parsed JSON of LoadText; nullopt (logged) when missing or malformed.
    std::optional<nlohmann::json> LoadJson(std::string_view name);
    bool Exists(std::string_view name) const;
    /// An in-memory text, found before the files.
    void RegisterText(std::string name, std::string text);

    /// A named asset of type T built by `factory` on first load.
    template <class T>
    void Register(std::string name, std::function<std::shared_ptr<T>()> factory) {
        factories_[Key{std::type_index(typeid(T)), std::move(name)}] = [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); };
    }
    /// The cached asset or a new one from its factory (TextAsset also from files); null (logged) when unknown.
    template <class T>
    std::shared_ptr<T> Load(std::string_view name) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), name));
    }
    /// Starts a load that completes on the next Tick.
    template <class T>
    std::shared_ptr<AssetLoad> LoadAsync(std::string_view name) {
        return LoadAsyncErased(std::type_index(typeid(T)), name);
    }
    /// Drops the cached entry (holders keep their pointers).
    void Release(std::string_view name);
    void ReleaseAll();
    int cachedCount() const { return static_cast<int>(cache_.size()); }
    bool IsCached(std::string_view name) const;

    /// Completes pending asynchronous loads (called once a frame).
    void Tick();

private:
    struct Key {
        std::type_index type;
        std::string name;
        bool operator<(const Key& o) const { return type != o.type ? type < o.type : name < o.name; }
    };
    std::shared_ptr<void> LoadErased(std::type_index type, std::string_view name);
    std::shared_ptr<AssetLoad> LoadAsyncErased(std::type_index type, std::string_view name);
    std::optional<std::string> ReadText(std::string_view name) const;

    std::string root_;
    std::map<Key, std::function<std::shared_ptr<void>()>> factories_;
    std::map<Key, std::shared_ptr<void>> cache_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::vector<std::shared_ptr<AssetLoad>> pending_;
};

/// A reference to an asset by key, loaded on demand and released by its holder.
class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string key) : key_(std::move(key)) {}
    const std::string& RuntimeKey() const { return key_; }
    bool RuntimeKeyIsValid() const { return !key_.empty(); }

    /// Starts loading (once; later calls return the same operation).
    template <class T>
    std::shared_ptr<AssetLoad> LoadAssetAsync() {
        if (!op_) op_ = AssetStore::Current().LoadAsync<T>(key_);
        return op_;
    }
    /// The loaded asset, or null before the load is done.
    template <class T>
    std::shared_ptr<T> Asset() const {
        return op_ ? op_->result<T>() : nullptr;
    }
    bool IsValid() const { return op_ != nullptr; }
    /// Forgets the load and lets the store drop the asset.
    void ReleaseAsset();

private:
    std::string key_;
    std::shared_ptr<AssetLoad> op_;
};

}  // namespace qb::engine
