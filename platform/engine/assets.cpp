/*
 * Serves assets by type and name and keeps each one it manages to load in a cache shared by later
 * requests. A miss goes to the factory registered for that type and name, or for texts to a
 * registered text and then to a file under the root folder. Asynchronous requests only queue up;
 * Tick puts them through the same lookup and runs their callbacks. Failed loads are logged and
 * come back as null, not thrown.
 */
#include "platform/engine/assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/asset_root.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "platform/engine/engine.h"

namespace qb::engine {

namespace fs = std::filesystem;

// On a finished load the callback runs inside this call, before it returns; otherwise it waits for
// the Tick that finishes the load.
void AssetLoad::completed(std::function<void(AssetLoad&)> callback) {
    if (!callback) return;
    if (done_) callback(*this);
    else callbacks_.push_back(std::move(callback));
}

AssetStore::AssetStore(std::string root) : root_(root.empty() ? FindRoot({}) : std::move(root)) {}

AssetStore::~AssetStore() = default;

// Without a running engine, callers share one store that is built on the first such call.
AssetStore& AssetStore::Current() {
    if (Engine* e = Engine::Current()) return e->assets();
    static AssetStore fallback;
    return fallback;
}

std::string AssetStore::FindRoot(const std::string& setting) {
    if (!setting.empty()) return setting;
    return AssetRoot::Path();
}

std::optional<std::string> AssetStore::ReadText(std::string_view name) const {
    // A registered text hides the file of the same name.
    if (auto it = texts_.find(name); it != texts_.end()) return it->second;
    fs::path rel(name);
    // Names stay inside the assets folder.
    if (rel.is_absolute() || rel.lexically_normal().string().rfind("..", 0) == 0) return std::nullopt;
    std::ifstream in(fs::path(root_) / rel, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// A factory of whatever type counts, so true does not promise that the name loads as text. The
// error_code overload makes a file system failure read as "not there" without throwing.
bool AssetStore::Exists(std::string_view name) const {
    if (texts_.count(std::string(name))) return true;
    for (const auto& [key, f] : factories_)
        if (key.name == name) return true;
    std::error_code ec;
    fs::path rel(name);
    if (rel.is_absolute()) return false;
    return fs::is_regular_file(fs::path(root_) / rel, ec);
}

void AssetStore::RegisterText(std::string name, std::string text) {
    // Drops the asset built from the earlier text, which the cache would otherwise go on serving;
    // this has to happen before `name` is moved from. Holders of the old asset keep the old text.
    cache_.erase(Key{std::type_index(typeid(TextAsset)), name});
    texts_[std::move(name)] = std::move(text);
}

std::shared_ptr<TextAsset> AssetStore::LoadText(std::string_view name) { return Load<TextAsset>(name); }

// The JSON is parsed anew on each call and belongs to the caller. A missing asset and malformed
// text both give nullopt.
std::optional<nlohmann::json> AssetStore::LoadJson(std::string_view name) {
    auto text = LoadText(name);
    if (!text) return std::nullopt;
    try {
        return JsonReader::Parse(text->text(), "asset '" + std::string(name) + "'");
    } catch (const std::exception& e) {
        Log::Error("engine", std::string("Asset refused: ") + e.what());
        return std::nullopt;
    }
}

std::shared_ptr<void> AssetStore::LoadErased(std::type_index type, std::string_view name) {
    Key key{type, std::string(name)};
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::shared_ptr<void> asset;
    // A factory has the last word for its key: if it throws or returns null, no file is tried.
    if (auto f = factories_.find(key); f != factories_.end()) {
        try {
            asset = f->second();
        } catch (const std::exception& e) {
            Log::Error("engine", "Asset '" + key.name + "' failed to build: " + e.what());
        }
    } else if (type == std::type_index(typeid(TextAsset))) {
        if (auto text = ReadText(name)) {
            // "settings/store/market.json" gives the asset name "market"; the cache key keeps the
            // full name.
            std::string base = fs::path(name).stem().string();
            asset = std::make_shared<TextAsset>(base, std::move(*text));
        }
    }
    // Failures are not cached, so a later request looks again and can succeed once the asset is
    // there.
    if (!asset) {
        Log::Error("engine", "Asset '" + key.name + "' not found (assets folder " + root_ + ")");
        return nullptr;
    }
    cache_[key] = asset;
    return asset;
}

std::shared_ptr<AssetLoad> AssetStore::LoadAsyncErased(std::type_index type, std::string_view name) {
    auto op = std::make_shared<AssetLoad>();
    op->key_ = std::string(name);
    op->type_ = type;
    pending_.push_back(op);
    return op;
}

void AssetStore::Tick() {
    // The batch is taken out first, so a load requested from a callback waits for the next Tick
    // and does not disturb this loop.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& op : pending) {
        op->asset_ = LoadErased(op->type_, op->key_);
        // Set before the callbacks run, so one added from inside a callback is called at once.
        // They run for a failed load too, with a null asset.
        op->done_ = true;
        auto callbacks = std::move(op->callbacks_);
        op->callbacks_.clear();
        for (auto& cb : callbacks) {
            try {
                cb(*op);
            } catch (const std::exception& e) {
                Log::Error("engine", "Asset load callback for '" + op->key_ + "' failed: " + e.what());
            }
        }
    }
}

// Drops the name under every type. Only the cache's share goes: whoever still holds the asset
// keeps it alive.
void AssetStore::Release(std::string_view name) {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->first.name == name) it = cache_.erase(it);
        else ++it;
    }
}

void AssetStore::ReleaseAll() {
    cache_.clear();
    // Loads still queued here are dropped without finishing, and their callbacks do not run.
    pending_.clear();
}

bool AssetStore::IsCached(std::string_view name) const {
    for (const auto& [key, v] : cache_)
        if (key.name == name) return true;
    return false;
}

void AssetReference::ReleaseAsset() {
    if (!op_) return;
    // Copied first, because the reset may destroy the load that owns the key.
    std::string key = op_->key();
    op_.reset();
    AssetStore::Current().Release(key);
}

}  // namespace qb::engine
